#pragma once

namespace juce
{
class Slider;
}

// What a slider calls when the mouse enters it, so that the display shows its parameter.
class ZemShowOnDisplayCallback
{
public:
    virtual ~ZemShowOnDisplayCallback() = default;

    virtual void show (juce::Slider& slider) = 0;
};
