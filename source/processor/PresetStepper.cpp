/*
 * Turns the presetup and presetdown parameters into steps through the preset files. The listener
 * only records a pending step of +1 or -1. servePresetStep later searches the folder and loads the
 * file, so the listener callback never touches files. Steps are held back while MIDI learn is
 * armed.
 */
#include "processor/PresetStepper.h"

#include "engine/synth/ParameterCurves.h"
#include "processor/settings/PresetFileSearch.h"

namespace
{
// The value as the engine's handlers see it: a non-finite value is the default, the rest is kept
// within the parameter's range.
float sanitisedValue (ParameterIndex index, float value)
{
    // ParameterIndex follows the table's row order, so it serves directly as the row position.
    const auto& row = kParameterTable[(size_t) index];
    return ParameterCurves::sanitise (value, row.defaultValue, row.maxValue);
}
} // namespace

PresetStepper::PresetStepper (Params& p, PresetSelectorInterface& selector)
    : params (p), presetSelector (selector)
{
    // Only the host tree is listened to.
    params.treeState->addParameterListener (ParameterIds::presetup, this);
    params.treeState->addParameterListener (ParameterIds::presetdown, this);
}

PresetStepper::~PresetStepper()
{
    params.treeState->removeParameterListener (ParameterIds::presetup, this);
    params.treeState->removeParameterListener (ParameterIds::presetdown, this);
}

void PresetStepper::parameterChanged (const juce::String& parameterId, float value)
{
    const bool up = parameterId == ParameterIds::presetup;
    // Only a value of exactly 1 records a step. A later press overwrites one not yet served, so
    // two quick presses of up make one step, and up followed by down leaves -1.
    if (sanitisedValue (up ? ParameterIndex::presetup : ParameterIndex::presetdown, value) == 1.0f)
        pendingStep.store (up ? 1 : -1, std::memory_order_relaxed);
}

juce::Array<juce::File> PresetStepper::collectPresetFiles (PresetSelectorInterface& selector)
{
    auto files = PresetFileSearch::findFilesBelow (juce::File (selector.getPresetsDirectory()), "*." + presetExtension);
    // Sorting in natural order fixes the sequence that up and down walk through, so a name ending
    // in 2 comes before one ending in 10. Folders are not put first.
    juce::File::NaturalFileComparator byNaturalPath { false };
    files.sort (byNaturalPath);
    return files;
}

void PresetStepper::servePresetStep()
{
    // While learn is armed, the pending step is kept rather than dropped, and it is served once
    // learn is off.
    const bool midiLearnArmed = sanitisedValue (ParameterIndex::midilearn, params.getValue (ParameterIds::midilearn)) > 0.5f;
    if (pendingStep.load (std::memory_order_relaxed) == 0 || midiLearnArmed)
        return;

    // The exchange reads the step and clears it in one operation.
    const int step = pendingStep.exchange (0, std::memory_order_relaxed);
    const auto files = collectPresetFiles (presetSelector);
    const auto current = presetSelector.getCurrentPresetPath();

    // The current preset is matched by exact full path. With no match, currentIndex stays -1: a
    // step up then starts from the first file, and a step down starts at -2 and loads nothing.
    int currentIndex = -1;
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName() == current)
        {
            currentIndex = i;
            break;
        }

    // A file that does not load (damaged, or not a preset) is passed over to the next that does.
    for (int target = currentIndex + step; target >= 0 && target < files.size(); target += step)
        if (presetSelector.loadPresetFile (files.getReference (target), true, false))
            break;
}
