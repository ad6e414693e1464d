#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZemButton;

// The preset browser's in-window confirmation: a translucent veil over the whole owner with a
// centred dark box holding a question and one row of caption buttons. It adds itself to the owner
// on construction and takes every click until a button is pressed; the press (not the release)
// calls onResult with the button's index and then takes the dialog off the owner. The creator
// owns it and may delete or replace it at any time, also from within onResult.
class ZemDialogComponent : public juce::Component,
                           public juce::Button::Listener
{
public:
    // owner: the component covered (not owned); scale sizes the box (600 x 300 at scale 1);
    // textHeight is the height of the question's and the buttons' text.
    ZemDialogComponent (juce::Component* owner, const juce::String& message, const juce::StringArray& captions,
                        float scale, float textHeight);
    ~ZemDialogComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr juce::uint32 kVeilArgb = 0x66000000;
    static constexpr juce::uint32 kBoxArgb = 0xff121212;
    static constexpr juce::uint32 kTextArgb = 0xffaaaaaa;

    juce::Component* owner;
    juce::String message;
    int boxWidth;
    int boxHeight;
    juce::OwnedArray<ZemButton> buttons; // in caption order: the index onResult receives
    juce::Rectangle<int> boxBounds;
    float textHeight;
    int buttonHeight;
    std::function<void (int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemDialogComponent)
};
