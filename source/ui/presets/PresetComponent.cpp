/*
 * Lays out the name chooser between two arrow buttons and, in connect, binds all three to a
 * processor. Until connect runs, the chooser has no processor and ignores clicks.
 */
#include "ui/presets/PresetComponent.h"

#include "params/SharedConstants.h"
#include "processor/ZemCore.h"

PresetComponent::PresetComponent()
{
    leftArrow.setDirection (true);
    rightArrow.setDirection (false);
    addAndMakeVisible (chooser);
    addAndMakeVisible (leftArrow);
    addAndMakeVisible (rightArrow);
}

PresetComponent::~PresetComponent() = default;

void PresetComponent::connect (ZemCore& core, std::function<void()> resizeEditorWindow)
{
    chooser.core = &core;
    chooser.resizeEditorWindow = std::move (resizeEditorWindow);

    auto& tree = *core.getParams().treeState;
    leftAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ParameterIds::presetdown, leftArrow);
    rightAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ParameterIds::presetup, rightArrow);

    chooser.refreshPresetName();
}

void PresetComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    leftArrow.setBounds (0, 0, h, h);
    rightArrow.setBounds (w - h, 0, h, h);
    // At w = 300 and h = 30 the arrows cover 0 to 30 and 270 to 300, and the chooser spans 29 to
    // 271.
    chooser.setBounds (h - 1, 0, w - 2 * h + 2, h);
}
