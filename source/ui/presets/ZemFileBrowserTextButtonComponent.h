#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The flat text button of the preset browser's bottom row ("-", "+", "RELOAD", "OPEN FOLDER...",
// "CLOSE"): a dark box with a centred caption sized by the browser scale. With flashEnabled, a
// click turns the toggle state on, without a notification, for 200 ms after the last click, so
// the owner's handlers, which act only while the state is on, see every click. The owner sets the
// three members directly and repaints after changing them.
class ZemFileBrowserTextButtonComponent : public juce::Button,
                                          public juce::Timer
{
public:
    ZemFileBrowserTextButtonComponent();
    ~ZemFileBrowserTextButtonComponent() override;

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void timerCallback() override;

    static constexpr int kFlashMs = 200;
    static constexpr juce::uint32 kLightArgb = 0xffaaaaaa;
    static constexpr juce::uint32 kDarkArgb = 0xff121212;
    static constexpr juce::uint32 kDisabledTextArgb = 0xff777777;

    bool flashEnabled = false;
    juce::String caption;
    float scale = 1.0f; // text height 19 x scale

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemFileBrowserTextButtonComponent)
};
