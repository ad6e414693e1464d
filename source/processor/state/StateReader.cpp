#include "processor/state/StateDocument.h"

#include "engine/arpseq/SeqPattern.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/tuning/TuningTable.h"
#include "params/Params.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/DocumentParameters.h"
#include "processor/state/MpeSettingsDocument.h"
#include "processor/state/PresetMetadataDocument.h"
#include "processor/state/SequencerDocument.h"
#include "processor/state/StateMigrations.h"
#include "processor/state/StateXmlNames.h"
#include "processor/state/TuningDocument.h"

#include <cmath>

namespace
{
namespace Ids = ParameterIds;
using DocumentParameters::setNotifyingHost;

constexpr double kVersionWithoutAttribute = 1.0;

void sendChangeMessage (StateContext& context)
{
    if (context.sendChangeMessage)
        context.sendChangeMessage();
}

// Narrowed to float on purpose: the migrations compare this float with double thresholds.
float readVersion (const juce::XmlElement& root)
{
    const double version = DocumentNumbers::readFinite (root, StateXmlNames::version).value_or (kVersionWithoutAttribute);
    return DocumentNumbers::toFloat (version);
}

// Controls and one-shot actions that a document must never trigger or change.
bool isNeverRestored (const juce::String& id)
{
    return id == Ids::arpseqlock || id == Ids::midilock || id == Ids::presetup || id == Ids::presetdown
           || id == Ids::midilearn || id == Ids::midilearndelete;
}

// What the arpeggiator/sequencer lock keeps while a document loads.
bool isHeldByArpSeqLock (const juce::String& id)
{
    return id == Ids::arpenabled || id == Ids::seqenabled || id == Ids::arpseqsyncenabled || id == Ids::arpmode
           || id == Ids::arpseqtempo || id == Ids::arpseqhold || id == Ids::arpseqlength || id == Ids::arpseqshuffle;
}

// Parameters that older documents do not have; off unless the document says otherwise.
void resetParametersOldDocumentsLack (Params& params)
{
    for (const auto* id : { &Ids::fmsaw, &Ids::fmnoise, &Ids::fmpulse, &Ids::fmsubosc, &Ids::fmintensity, &Ids::distortionamount, &Ids::filter12db })
        setNotifyingHost (params, *id, 0.0);
}

void readProgramIdentity (Params& params, const juce::XmlElement& program)
{
    params.programName = program.getStringAttribute (StateXmlNames::programName, "Not Saved");
    params.category = program.getStringAttribute (StateXmlNames::category, "No category");
    // A host's saved state carries the path of the preset it was made from; it only counts when no
    // preset file is current, so that loading a file keeps that file's path.
    if (params.currentPresetPath.isEmpty())
        params.currentPresetPath = program.getStringAttribute (StateXmlNames::path, params.currentPresetPath);
}

// Every parameter takes its attribute; a missing attribute re-sends the current value, so the host
// and listeners hear of every parameter on every load.
void readParameters (Params& params, const juce::XmlElement& program, bool tuningLocked)
{
    const bool arpSeqLocked = params.getValue (Ids::arpseqlock) != 0.0f;

    for (int index = 0; index < kNumHostParameters; ++index)
    {
        auto* parameter = params.getParameterByIndex (index);
        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();
        if (isNeverRestored (id) || (arpSeqLocked && isHeldByArpSeqLock (id)) || (tuningLocked && id == Ids::mtsEnabled))
            continue;

        const auto value = DocumentNumbers::readFinite (program, id);
        setNotifyingHost (params, id, value.has_value() ? *value : (double) DocumentParameters::normalisedValueOf (*parameter));
    }
}

void readSequencerTuningAndMpe (StateContext& context, const juce::XmlElement& program, float version, bool includeSequencer)
{
    if (includeSequencer)
    {
        if (const auto* sequencer = program.getChildByName (StateXmlNames::sequencer))
            SequencerDocument::apply (*sequencer, context.pattern, version);
        context.pattern.markChanged();
    }

    TuningDocument::apply (program.getChildByName (StateXmlNames::tuningTable), context.tuning);

    if (! context.mpe.settingsLocked.load())
        MpeSettingsDocument::apply (program.getChildByName (StateXmlNames::mpeSettings), context.mpe.settings);
    context.mpe.sendStateChanged();
}
} // namespace

bool StateDocument::holdsAProgram (const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (StateXmlNames::root))
        return false;
    const auto* programs = xml->getChildByName (StateXmlNames::programs);
    return programs != nullptr && programs->getFirstChildElement() != nullptr;
}

void StateDocument::apply (StateContext& context, const juce::XmlElement* xml, const juce::String& newProgramName, bool sequencerOnly)
{
    auto& params = context.params;

    if (xml == nullptr || ! xml->hasTagName (StateXmlNames::root))
    {
        sendChangeMessage (context);
        return;
    }

    const float version = readVersion (*xml);

    PresetMetadataDocument::clear (params.presetMetadata);
    readPresetMetadata (xml, params.presetMetadata);

    const auto* programs = xml->getChildByName (StateXmlNames::programs);
    if (programs == nullptr)
    {
        sendChangeMessage (context);
        return;
    }
    const auto* program = programs->getFirstChildElement();
    if (program == nullptr)
        return;

    bool includeSequencer = true;
    if (! sequencerOnly)
    {
        const bool tuningLocked = context.tuning.locked;
        resetParametersOldDocumentsLack (params);

        if (program->hasTagName (StateXmlNames::program))
        {
            readProgramIdentity (params, *program);
            readParameters (params, *program, tuningLocked);
            StateMigrations::apply (params, *program, version);
            setNotifyingHost (params, Ids::panic, 0.0);
            if (context.parametersLoaded)
                context.parametersLoaded();
        }

        if (! DocumentParameters::isOn (params, Ids::midilock))
            readMidiMap (*xml, params);

        if (newProgramName.isNotEmpty())
            params.programName = newProgramName;

        includeSequencer = ! DocumentParameters::isOn (params, Ids::arpseqlock);
    }

    readSequencerTuningAndMpe (context, *program, version, includeSequencer);

    // Selecting program 0 marks the pattern changed, so the sequencer editor redraws even when the
    // lock kept the pattern.
    context.pattern.markChanged();
    sendChangeMessage (context);
}
