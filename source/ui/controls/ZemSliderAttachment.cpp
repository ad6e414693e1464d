/*
 * Binds the slider through the framework's SliderAttachment, registers itself as the slider's
 * display callback when the slider implements ZemSetOnDisplay, and listens to the slider. Mouse
 * entry arrives through show and value changes through sliderValueChanged; both forward the
 * parameter ID and the slider's current value to the display, if one is set. The destructor undoes
 * the two registrations.
 */
#include "ui/controls/ZemSliderAttachment.h"

#include "ui/controls/ZemSetOnDisplay.h"

ZemSliderAttachment::ZemSliderAttachment (juce::AudioProcessorValueTreeState& treeState,
                                          const juce::String& parameterIdToUse,
                                          juce::Slider& sliderToUse,
                                          ZemDisplayParemterChangedCallback* displayToUse)
    : attachment (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (treeState, parameterIdToUse, sliderToUse)),
      parameterId (parameterIdToUse),
      display (displayToUse),
      slider (sliderToUse)
{
    // A slider without ZemSetOnDisplay still reports value changes through the listener, but never
    // reports mouse entry.
    if (auto* settable = dynamic_cast<ZemSetOnDisplay*> (&slider))
        settable->set (this);

    slider.addListener (this);
}

ZemSliderAttachment::~ZemSliderAttachment()
{
    slider.removeListener (this);

    if (auto* settable = dynamic_cast<ZemSetOnDisplay*> (&slider))
        settable->set (nullptr);

    attachment.reset();
}

void ZemSliderAttachment::show (juce::Slider&)
{
    // The value comes from the bound slider, not from the argument.
    if (display != nullptr)
        display->showParameter (parameterId, (float) slider.getValue());
}

void ZemSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (display != nullptr)
        display->parameterChanged (parameterId, (float) slider.getValue());
}
