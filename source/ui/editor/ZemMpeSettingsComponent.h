#pragma once

#include "ui/controls/MelatoninShadow.h"
#include "ui/controls/ZemMomentaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZemMpeProcessor;
class ZemPropertiesBase;

// A knob of the MPE panel: an arc over a shaded body, with its caption below.
class ZemMpeSliderComponent : public juce::Slider
{
public:
    explicit ZemMpeSliderComponent (const juce::String& captionText);

    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    juce::String caption;
    MelatoninShadow shadow { { juce::Colour (0x46000000), 16, { 0, 18 }, 0 }, { juce::Colour (0x46000000), 6, { 0, 6 }, 0 } };
};

// The pressure-curve knob: the knob with the curve it gives drawn inside.
class ZemSkewKnobComponent : public ZemMpeSliderComponent
{
public:
    using ZemMpeSliderComponent::ZemMpeSliderComponent;
    void paint (juce::Graphics& g) override;

    // The curve's height (0..0.5) at x (0..1) for a knob value.
    static float curve (float x, float value) noexcept;
};

// A flat toggle button of the MPE panel; momentary ones are on only while held.
class ZemMpeButtonComponent : public ZemMomentaryButton
{
public:
    ZemMpeButtonComponent (const juce::String& captionText, bool isMomentary);

    juce::String caption;

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};

// The MPE settings panel that floats over the main panel: MPE on and off, the expression
// settings, and the lock that keeps them when presets load. It reloads its controls when shown and
// on every action message of the processor ("StateChanged" after a load).
//
// The settings are atomics of the processor and the mode switch is a request the audio thread
// serves (it releases the notes there too), so nothing here writes what the audio thread reads
// in the middle of its work. Message thread only.
class ZemMpeSettingsComponent : public juce::Component,
                                public juce::ActionListener
{
public:
    ZemMpeSettingsComponent (ZemPropertiesBase& properties, ZemMpeProcessor& processor, juce::Component& parent, int width, int height);
    ~ZemMpeSettingsComponent() override;

    void refreshFromProcessor();
    void actionListenerCallback (const juce::String& message) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the panel in front in its parent, or hides it.
    void toggle();
    void hide();

    ZemMpeProcessor& mpeProcessor;
    juce::Component& parentComponent;
    std::unique_ptr<ZemMpeSliderComponent> crossfade1Slider, crossfade2Slider, riseSlider, fallSlider;
    std::unique_ptr<ZemMpeButtonComponent> bipolarTimbreButton;
    std::unique_ptr<ZemSkewKnobComponent> pressureSkewKnob;
    std::unique_ptr<ZemMpeButtonComponent> onButton, closeButton, lockButton;

private:
    void switchMpe (bool on);
};
