#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The splash overlay: shows one picture at its natural size and takes itself off its parent when
// clicked (it is not deleted; the owner can add it again).
class LogoPanel : public juce::Component
{
public:
    LogoPanel();
    ~LogoPanel() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Image image;
    // The component that holds the panel; when unset, whatever parent it has. Watched, so a parent
    // deleted first is never touched.
    juce::Component::SafePointer<juce::Component> parent;

private:
    bool reportedNoParent = false;
};
