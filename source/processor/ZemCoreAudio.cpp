#include "processor/ZemCore.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/lfo/Lfo.h"
#include "engine/midi/MidiOutputQueue.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/ManualVoiceController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemMidiProcessorBase.h"
#include "processor/settings/ZemProperties.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool isUsableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm >= 1.0 && bpm <= 999.0;
}
} // namespace

void ZemCore::prepareToPlay (double sampleRateHz, int)
{
    applySampleRate ((float) sampleRateHz);
    synthEngine->getEngineState().pitchBend = 0.0f;
}

void ZemCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport();

    // A host that breaks its promise and sends more samples than it prepared for may hand over
    // channels that hold only the prepared count (the VST3 wrapper's own buffers are that size):
    // writing further would corrupt memory that is not ours. Those samples stay as they are; the
    // MIDI of the whole block is still played, its late events at the last sample written.
    const int preparedSamples = getBlockSize();
    const int numSamples = preparedSamples > 0 ? std::min (buffer.getNumSamples(), preparedSamples) : buffer.getNumSamples();
    buffer.clear (0, numSamples);

    followSampleRate();
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
    messageThreadMidi.drain ([this] (const juce::MidiMessage& message) { handleMidiEvent (message); });
    midiProcessor->beginMidiBlock (midi);
    followHost();

    if (getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        // In full once a block (it also learns the audio thread), then per sample only when pending.
        if (numSamples > 0)
            mpeProcessor->serveRequests();
        // The voices in blocks of samples between the MIDI events, the output stage over runs of
        // samples (see SynthEngine::renderVoices).
        constexpr int kRunSamples = 64;
        SynthEngine::VoiceOutput run[kRunSamples];
        for (int first = 0; first < numSamples; first += kRunSamples)
        {
            const int count = std::min (kRunSamples, numSamples - first);
            for (int j = 0; j < count;)
            {
                const int i = first + j;
                mpeProcessor->servePendingRequests();
                if (mpeProcessor->takeModeChanged())
                    queueParameter (ParameterIds::pitchwheel, 0.5f); // the wheel carried the master bend

                // The last sample also takes the events of samples the block cannot hold.
                const int dueBy = i + 1 < numSamples ? i : std::numeric_limits<int>::max();
                while (midiProcessor->takeEventDueAt (dueBy, currentMidiMessage))
                    handleMidiEvent (currentMidiMessage);

                // The samples before the next event's (or the block's last, which takes the late
                // ones) need none of the work above as long as nothing waits for the MPE processor;
                // its events may have left a mode change or a request for the next sample.
                int quietEnd = count;
                if (midiProcessor->hasPendingEvent)
                    quietEnd = std::min (count, std::min (midiProcessor->pendingEventPosition, numSamples - 1) - first);
                if (mpeProcessor->isModeChangePending())
                    quietEnd = j + 1;

                do
                {
                    const int rendered = synthEngine->renderVoices (run + j, std::max (1, quietEnd - j));
                    for (int k = 0; k < rendered; ++k)
                        midiOutputQueue->advanceSample();
                    j += rendered;
                } while (j < quietEnd && ! mpeProcessor->hasPendingRequests());
            }
            synthEngine->finishSamples (run, left + first, count);
            std::copy (left + first, left + first + count, right + first);
        }
    }

    synthEngine->getVoiceController().getArpSeq().getPattern().publishSteps();
    mpeProcessor->publishNotes();

    midi.clear();
    if (! properties->isMidiOutputDisabled())
        midiOutputQueue->copyToHost (midi);
    midiOutputQueue->reset();
}

void ZemCore::followSampleRate()
{
    // The rate arrives with prepareToPlay; this catches a host that changes it without calling that.
    applySampleRate ((float) getSampleRate());
}

void ZemCore::applySampleRate (float hostRate)
{
    // Compared in the precision it is kept in, so a rate such as 44100.5 is no change every block.
    if (hostRate == sampleRate)
        return;

    sampleRate = hostRate;
    synthEngine->prepare (hostRate);
    mpeProcessor->prepare (hostRate);
    setCurrentProgram (0);
}

void ZemCore::followHost()
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();
    if (! position.hasValue())
        return;

    const double bpm = position->getBpm().orFallback (120.0);
    if (! isUsableTempo (bpm))
        return;

    auto& state = synthEngine->getEngineState();
    if (state.mainSyncMode == SyncMode::host)
    {
        if (! state.arpSeqSyncEnabled)
            return;

        const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
        synthEngine->getVoiceController().getArpSeq().getClock().followHostTransport (bpm,
                                                                                     position->getIsPlaying(),
                                                                                     signature.numerator > 0 && signature.denominator > 0,
                                                                                     position->getPpqPosition().orFallback (0.0));
        return;
    }

    // Compared as float, so a tempo such as 133.333... does not retune the clock every block.
    if ((float) bpm == lastBpm)
        return;

    lastBpm = (float) bpm;
    state.tempo = lastBpm;
    synthEngine->updateArpSeqRate (state.arpSeqTempo);
    synthEngine->getLfo().updateRate();
}

bool ZemCore::isExternalStepNote (int channel) const noexcept
{
    const auto& state = synthEngine->getEngineState();
    return channel == 16 && state.mainSyncMode == SyncMode::external16 && (state.arpEnabled || state.seqEnabled) && state.arpSeqSyncEnabled;
}

void ZemCore::queueParameter (const juce::String& parameterId, float normalisedValue)
{
    // The wheels sound at the event's sample; their parameters follow later.
    auto& state = synthEngine->getEngineState();
    if (parameterId == ParameterIds::pitchwheel)
        state.pitchBend = 2.0f * juce::jlimit (0.0f, 1.0f, normalisedValue) - 1.0f;
    else if (parameterId == ParameterIds::modulationwheel)
        state.modulationWheel = juce::jlimit (0.0f, 1.0f, normalisedValue);

    midiProcessor->queueParameterChange (parameterId, normalisedValue, ! isNonRealtime());
}

void ZemCore::handleMidiEvent (const juce::MidiMessage& message)
{
    mpeProcessor->processNextMidiEvent (message);

    const bool mpeMode = mpeProcessor->isMpeMode();
    auto& state = synthEngine->getEngineState();
    auto& voices = synthEngine->getVoiceController();
    auto& arpSeq = voices.getArpSeq();
    const auto* bytes = message.getRawData();
    const int channel = message.getChannel();

    if (message.isNoteOn())
    {
        if (isExternalStepNote (channel))
            arpSeq.externalStepFromNote();
        else if (mpeMode)
            queueParameter (ParameterIds::pitchwheel, mpeProcessor->masterPitchbend.load (std::memory_order_relaxed));
        else
        {
            voices.noteOn (channel, message.getNoteNumber(), (float) bytes[2] / 127.0f);
            if (state.lfoTrigger)
                synthEngine->getLfo().trigger();
        }

        if (state.seqRecord)
            recordChangePending = true;
        return;
    }

    if (message.isNoteOff())
    {
        if (! isExternalStepNote (channel) && ! mpeMode)
            voices.noteOff (message.getNoteNumber());
        return;
    }

    if (message.isController())
    {
        handleController (channel, message.getControllerNumber(), message.getControllerValue(), mpeMode);
        return;
    }

    if (message.isPitchWheel())
    {
        const float value = mpeMode ? mpeProcessor->masterPitchbend.load (std::memory_order_relaxed)
                                    : (float) message.getPitchWheelValue() / 16383.0f;
        queueParameter (ParameterIds::pitchwheel, value);
        return;
    }

    if (message.isProgramChange())
    {
        if (! properties->isMidiProgramChangeDisabled())
            pendingProgramNumber = message.getProgramChangeNumber();
        return;
    }

    if (state.mainSyncMode != SyncMode::midiClock)
        return;

    if (message.isMidiClock())
        arpSeq.getClock().midiClockTick();
    else if (message.isMidiStart() || message.isMidiContinue())
        arpSeq.getClock().midiClockRestart();
}

void ZemCore::handleController (int channel, int controller, int value, bool mpeMode)
{
    auto& state = synthEngine->getEngineState();
    auto& voices = synthEngine->getVoiceController();
    const float normalised = (float) value / 127.0f;

    if (controller == 120 || controller == 123)
    {
        voices.requestReleaseAll();
        voices.getArpSeq().getPattern().markChanged();
    }
    else if (controller == 64)
    {
        const bool pedalDown = value >= 64;
        if (state.arpEnabled)
            voices.getArpSeq().requestHold (pedalDown || state.arpSeqHold);
        else
            voices.getManualVoices().setSustain (pedalDown);
    }
    else if (controller == 1)
    {
        queueParameter (ParameterIds::modulationwheel, normalised);
    }

    // MIDI learn and learned controllers: in MPE mode only the master channel's controllers.
    if (mpeMode && channel != 1)
        return;

    if (state.midiLearnArmed)
    {
        const int target = synthEngine->getLastChangedParameterIndex();
        if (target >= 0 && target < kNumParameters)
        {
            for (auto& entry : params->midiMap)
                if (entry.load (std::memory_order_relaxed) == target)
                    entry.store (0, std::memory_order_relaxed);
            params->midiMap[(size_t) controller].store (target, std::memory_order_relaxed);
        }
    }

    // Entry 0 means unmapped; a stored document may name an index that no parameter has.
    const int mapped = params->midiMap[(size_t) controller].load (std::memory_order_relaxed);
    if (mapped > 0 && mapped < kNumParameters)
        if (auto* parameter = params->getParameterByIndex (mapped))
            queueParameter (parameter->paramID, normalised);
}
