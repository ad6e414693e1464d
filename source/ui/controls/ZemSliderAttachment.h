#pragma once

#include "ui/controls/ZemDisplayParemterChangedCallback.h"
#include "ui/controls/ZemShowOnDisplayCallback.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Binds a slider to its parameter by ID and reports to the display: the mouse entering the
// slider shows the parameter, and every change of the slider's value updates the display while
// that parameter is shown. The slider must implement ZemSetOnDisplay to report mouse entry.
//
// The display may be null or not yet constructed when the attachment is made (the keyboard strip
// is built before the panel's display): it is only called when the user touches a slider.
class ZemSliderAttachment final : private juce::Slider::Listener,
                                  public ZemShowOnDisplayCallback
{
public:
    ZemSliderAttachment (juce::AudioProcessorValueTreeState& treeState,
                         const juce::String& parameterId,
                         juce::Slider& slider,
                         ZemDisplayParemterChangedCallback* display);
    // Stops listening and clears the slider's display callback before the inner attachment goes,
    // so the slider never calls an attachment that no longer exists.
    ~ZemSliderAttachment() override;

    void show (juce::Slider& slider) override;

    const juce::String& getParameterId() const noexcept { return parameterId; }

private:
    void sliderValueChanged (juce::Slider* changed) override;

    // Declared first so that it is destroyed last, after the listener is gone.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    const juce::String parameterId; // a copy: the caller's string may be a temporary
    ZemDisplayParemterChangedCallback* display;
    juce::Slider& slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemSliderAttachment)
};
