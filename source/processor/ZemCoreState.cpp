#include "processor/ZemCore.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/state/StateDocument.h"

StateContext ZemCore::makeStateContext()
{
    return { *params,
             synthEngine->getVoiceController().getArpSeq().getPattern(),
             synthEngine->getEngineState().tuning,
             *mpeProcessor,
             [this] { sendChangeMessage(); } };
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
