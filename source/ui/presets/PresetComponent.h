#pragma once

#include "ui/controls/ZemArrowButton.h"
#include "ui/presets/PresetChooser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZemCore;

// The preset strip at the top of the main panel: the name field with the preset menu between a
// left arrow (previous preset) and a right arrow (next preset). The arrows are bound to
// "presetdown" and "presetup", which read 1 while an arrow is held; the engine steps through the
// preset files when one of them does.
class PresetComponent : public juce::Component
{
public:
    // Points the arrows and adds the three children.
    PresetComponent();
    ~PresetComponent() override;

    // Wires the strip to a processor: the chooser's processor and editor window, and the arrows'
    // attachments in the host parameter tree. Shows the current name at once.
    void connect (ZemCore& core, std::function<void()> resizeEditorWindow);

    // Arrows h x h at both ends, the name field between them overlapping each by one pixel.
    void resized() override;

    // Destroyed in reverse: the attachments first, then the arrows, then the chooser, so that no
    // attachment outlives its button.
    PresetChooser chooser;
    ZemArrowButton leftArrow;
    ZemArrowButton rightArrow;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> leftAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> rightAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};
