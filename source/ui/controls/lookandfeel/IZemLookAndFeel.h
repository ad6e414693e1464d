#pragma once

#include <juce_graphics/juce_graphics.h>

// The two colours a look-and-feel family answers for its panels' own drawing. Objects are never
// deleted through this interface, so its destructor is protected rather than virtual.
class IZemLookAndFeel
{
public:
    virtual juce::Colour getTextColour() = 0;
    virtual juce::Colour getBackgroundColour() = 0;

protected:
    ~IZemLookAndFeel() = default;
};
