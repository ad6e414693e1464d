#include "processor/ZemCore.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemMidiProcessorBase.h"
#include "processor/state/StateDocument.h"

StateContext ZemCore::makeStateContext()
{
    return { *params,
             synthEngine->getVoiceController().getArpSeq().getPattern(),
             synthEngine->getEngineState().tuning,
             *mpeProcessor,
             [this] { sendChangeMessage(); },
             [this] { dropMidiChangesOlderThanTheLoad(); } };
}

void ZemCore::dropMidiChangesOlderThanTheLoad()
{
    // Wheels and learned controllers moved before the load would otherwise arrive after it and undo
    // it. A wheel's parameter may already have held the value the document brings, so the loaded
    // value is handed to the sound too, which MIDI moved meanwhile.
    midiProcessor->discardQueuedChanges();
    for (const auto* id : { &ParameterIds::pitchwheel, &ParameterIds::modulationwheel })
        synthEngine->parameterChanged (*id, params->getValue (*id));
}

juce::XmlElement ZemCore::createStateXml (juce::String newProgramName)
{
    const juce::ScopedLock lock (stateLock);
    auto context = makeStateContext();
    return StateDocument::create (context, newProgramName);
}

void ZemCore::applyStateXml (const juce::XmlElement& document, const juce::String& newProgramName, bool sequencerOnly)
{
    const juce::ScopedLock lock (stateLock);
    auto context = makeStateContext();
    StateDocument::apply (context, &document, newProgramName, sequencerOnly);
}

void ZemCore::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    auto context = makeStateContext();
    StateDocument::save (context, destData);
}

void ZemCore::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);
    auto context = makeStateContext();
    StateDocument::restore (context, data, sizeInBytes);
}
