/*
 * Serialises the current session into the document that StateDocument::apply reads back. create
 * builds a root stamped with program 0 and the current version, then the preset metadata and one
 * program element. That element holds the program's identity, every host parameter's normalised
 * value, and the sequencer, tuning and MPE settings, while the MIDI map goes on the root. save is
 * create with no new name, turned into binary.
 */
#include "processor/state/StateDocument.h"

#include "engine/mpe/ZemMpeProcessor.h"
#include "params/Params.h"
#include "processor/state/DocumentParameters.h"
#include "processor/state/MidiMapDocument.h"
#include "processor/state/MpeSettingsDocument.h"
#include "processor/state/PresetMetadataDocument.h"
#include "processor/state/SequencerDocument.h"
#include "processor/state/StateXmlNames.h"
#include "processor/state/TuningDocument.h"

juce::XmlElement StateDocument::create (StateContext& context, const juce::String& newProgramName)
{
    auto& params = context.params;

    juce::XmlElement root (StateXmlNames::root);
    root.setAttribute (StateXmlNames::curProgram, 0);
    // Stamped 3.0, above every migration threshold (the highest is 1.99), so reading this document
    // back runs no migration.
    root.setAttribute (StateXmlNames::version, StateXmlNames::kCurrentVersion);
    PresetMetadataDocument::writeTo (root, params.presetMetadata);

    // The new name is stored in params, so it stays the session's name after this document is
    // written.
    if (newProgramName.isNotEmpty())
        params.programName = newProgramName;

    // Only one program element, since the reader looks only at the first child of programs.
    auto* program = root.createNewChildElement (StateXmlNames::programs)->createNewChildElement (StateXmlNames::program);
    program->setAttribute (StateXmlNames::path, params.currentPresetPath);
    program->setAttribute (StateXmlNames::programName, params.programName);
    program->setAttribute (StateXmlNames::category, params.category);

    // The lock belongs to the session, not to the sound: a preset must not lock whoever loads it.
    for (int index = 0; index < kNumHostParameters; ++index)
    {
        const auto* parameter = params.getParameterByIndex (index);
        if (parameter == nullptr || parameter->getParameterID() == ParameterIds::arpseqlock)
            continue;
        program->setAttribute (parameter->getParameterID(), (double) DocumentParameters::normalisedValueOf (*parameter));
    }

    SequencerDocument::appendTo (*program, context.pattern);
    TuningDocument::appendTo (*program, context.tuning);
    MpeSettingsDocument::appendTo (*program, context.mpe.settings);
    // On the root rather than the program, where the reader's readMidiMap looks for it.
    MidiMapDocument::appendTo (root, params);
    return root;
}

void StateDocument::save (StateContext& context, juce::MemoryBlock& destination)
{
    // An empty name leaves params.programName as it is.
    toBinary (create (context, {}), destination);
}
