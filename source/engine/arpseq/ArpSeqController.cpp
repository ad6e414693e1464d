#include "engine/arpseq/ArpSeqController.h"

#include "engine/state/EngineState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int kRecordedRootNote = 60;
constexpr int kSlideHeldCount = 2;
} // namespace

ArpSeqController::ArpSeqController (EngineState& state, MidiOutputQueue& midiOutput, float sampleRateHz)
    : engineState (state),
      clock (sampleRateHz),
      arpeggiator (state, midiOutput, sampleRateHz),
      sequencer (state, midiOutput, sampleRateHz)
{
    SynthVoice* const voices[] { &sequencer.getVoiceToRender(), &arpeggiator.getVoiceToRender() };
    block.takeOn (voices, 2);
    recordRestart();
    restart();
}

void ArpSeqController::prepare (float sampleRateHz) noexcept
{
    clock.prepare (sampleRateHz);
    block.prepare();
    arpeggiator.prepare (clock.getSampleRate());
    sequencer.prepare (clock.getSampleRate());
}

void ArpSeqController::updateRate (float rateNorm, PublishedRate& rateText) noexcept
{
    engineState.arpSeqTempo = rateNorm;
    clock.updateRate (rateNorm, engineState.arpSeqSyncEnabled, engineState.tempo.get(), rateText);
}

void ArpSeqController::requestRelease() noexcept
{
    arpeggiator.requestRelease();
    sequencer.requestRelease();
    pattern.markChanged();
}

void ArpSeqController::serveTakenRequests() noexcept
{
    if (requests.takeRecordRestart())
        recordRestart();
    if (requests.takeResetSteps())
        pattern.resetSteps();
    if (const int mode = requests.takeMode(); mode != ArpSeqRequests::kNone)
        arpeggiator.setMode (EngineModes::fromIndex<ArpMode> (mode));
    if (const int hold = requests.takeHold(); hold != ArpSeqRequests::kNone)
        applyHold (hold != 0);
    for (int pauses = requests.takePauseRecords(); pauses > 0; --pauses)
        recordPause();
}

void ArpSeqController::applyHold (bool hold) noexcept
{
    arpeggiator.setHold (hold);
    sequencer.setHold (hold);
    if (! hold)
    {
        arpeggiator.requestRelease();
        sequencer.requestRelease();
    }
}

void ArpSeqController::restart() noexcept
{
    stepIndex = 0;
    currentStepIndex = 0;
    nextStepIndex = 0;
    pattern.markChanged();
}

void ArpSeqController::recordRestart() noexcept
{
    restart();
    arpeggiator.requestRelease();
    sequencer.requestRelease();
}

void ArpSeqController::advanceStep() noexcept
{
    // The index may be left beyond a step count that was lowered meanwhile: that step still
    // plays, and the advance after it returns to step 0.
    const int index = SeqPattern::clampIndex (stepIndex);
    currentStepIndex = index;
    pattern.setPlayingStep (index);
    stepIndex = index + 1 < pattern.getNumberOfSteps() ? index + 1 : 0;
    nextStepIndex = stepIndex;
}

void ArpSeqController::noteOn (int note) noexcept
{
    serveRequests();
    // A release asked for while a player was off (at construction, or a panic meanwhile) would
    // otherwise wait for the player's first sample and swallow the key pressed now.
    arpeggiator.serveReleaseRequest();
    sequencer.serveReleaseRequest();

    const bool arpOn = engineState.arpEnabled;
    const bool seqOn = engineState.seqEnabled;
    const bool arpWasEmpty = arpeggiator.getPlayLength() <= 0;
    const bool seqWasEmpty = ! sequencer.hasHeldNotes();

    if (((arpWasEmpty && arpOn) || (seqWasEmpty && seqOn)) && ! engineState.seqRecord)
        restart();

    const bool hostMode = engineState.mainSyncMode == SyncMode::host;
    clock.setHostMode (hostMode);

    sequencer.noteOn (note);
    arpeggiator.noteOn (note);

    // A player starting from silence restarts the clock. In host mode the key plays its step at
    // once, so the arpeggio lines up with the host's grid from the next boundary on.
    bool played = false;
    if (arpWasEmpty && arpOn)
    {
        clock.restart();
        if (hostMode)
        {
            arpeggiator.playNextStep (pattern.step (currentStepIndex));
            played = true;
        }
    }
    if (seqWasEmpty && seqOn)
    {
        clock.restart();
        if (hostMode)
        {
            sequencer.playStep (pattern.step (currentStepIndex));
            played = true;
        }
    }
    if (played)
        advanceStep();
}

void ArpSeqController::noteOff (int note) noexcept
{
    serveRequests();
    arpeggiator.noteOff (note);
    sequencer.noteOff (note);
}

void ArpSeqController::externalStepFromNote() noexcept
{
    clock.triggerExternalStep();
    pattern.markChanged();
}

void ArpSeqController::recordNote (int note, float velocityNorm, int heldCount) noexcept
{
    serveRequests();
    advanceStep();
    auto& step = pattern.step (currentStepIndex);
    step.noteOffset = SeqStep::clampNoteOffset (note - kRecordedRootNote);
    step.velocity = SeqStep::clampNorm (velocityNorm, SeqStep::kDefaultVelocityNorm);
    step.pause = false;
    step.slide = heldCount == kSlideHeldCount;
    pattern.noteStepsRecorded();
    pattern.markChanged();
}

void ArpSeqController::recordPause() noexcept
{
    advanceStep();
    auto& step = pattern.step (currentStepIndex);
    step.noteOffset = 0;
    step.velocity = 1.0f;
    step.pause = true;
    step.slide = false;
    pattern.noteStepsRecorded();
    pattern.markChanged();
}

void ArpSeqController::renderVoices (SynthVoice* const* voices, int count, float& sum) noexcept
{
    const VoiceSampleInputs inputs { &engineState.snapshot, engineState.pitchInstability.getOutputSemitones() };
    block.render (voices, count, &inputs, &sum, 1);
}

double ArpSeqController::shuffleDelaySteps (const SeqStep& nextStep) const noexcept
{
    // Odd steps wait up to half a step, growing with the square of the shuffle amount.
    const auto shuffle = (double) engineState.shuffle;
    const auto shuffleNorm = std::isfinite (shuffle) ? std::clamp (shuffle, 0.0, 1.0) : 0.0;
    return nextStep.oddStep ? shuffleNorm * shuffleNorm * 0.5 : 0.0;
}

bool ArpSeqController::processSample (float& sum) noexcept
{
    serveRequests();

    const auto& nextStep = pattern.step (nextStepIndex);
    const bool fired = clock.tick (shuffleDelaySteps (nextStep));
    const bool release = clock.gateLengthRunsOut (pattern.step (currentStepIndex), fired);

    // Both voices are rendered together, the sequencer's first, which sums as rendering each
    // after its player's step. Only a note the arpeggiator starts must wait for the sequencer's
    // voice: both may follow the same key's MPE record, which that voice advances first.
    std::array<SynthVoice*, 2> voices {};
    int voiceCount = 0;
    bool played = false;
    if (engineState.seqEnabled)
    {
        if (fired && sequencer.hasHeldNotes())
            played = sequencer.playStep (nextStep) || played;
        else if (release)
            sequencer.release();
        sequencer.serveReleaseRequest();
        voices[(std::size_t) voiceCount++] = &sequencer.getVoiceToRender();
    }
    if (engineState.arpEnabled)
    {
        if (fired && arpeggiator.getPlayLength() > 0)
        {
            renderVoices (voices.data(), voiceCount, sum);
            voiceCount = 0;
            played = arpeggiator.playNextStep (nextStep) || played;
        }
        else if (release)
        {
            arpeggiator.releaseForGateLength();
        }
        arpeggiator.serveReleaseRequest();
        voices[(std::size_t) voiceCount++] = &arpeggiator.getVoiceToRender();
    }
    renderVoices (voices.data(), voiceCount, sum);

    if (played)
        advanceStep();
    return played && engineState.lfoTrigger;
}

bool ArpSeqController::takeQuietSample() noexcept
{
    // What waits to be served is served by processSample, at the sample it would be served at.
    if (pattern.isHandOverPending() || requests.isAnyPending() || sequencer.isReleaseRequested() || arpeggiator.isReleaseRequested())
        return false;
    return clock.tickWithoutEvent (shuffleDelaySteps (pattern.step (nextStepIndex)), pattern.step (currentStepIndex));
}

int ArpSeqController::voicesToRender (std::array<SynthVoice*, 2>& voices) noexcept
{
    int voiceCount = 0;
    if (engineState.seqEnabled)
        voices[(std::size_t) voiceCount++] = &sequencer.getVoiceToRender();
    if (engineState.arpEnabled)
        voices[(std::size_t) voiceCount++] = &arpeggiator.getVoiceToRender();
    return voiceCount;
}

void ArpSeqController::renderBlock (const VoiceSampleInputs* inputs, float* sums, int count) noexcept
{
    std::array<SynthVoice*, 2> voices {};
    block.render (voices.data(), voicesToRender (voices), inputs, sums, count);
}

bool ArpSeqController::sleepsThrough (bool engineOff) noexcept
{
    std::array<SynthVoice*, 2> voices {};
    const int voiceCount = voicesToRender (voices);
    for (int i = 0; i < voiceCount; ++i)
    {
        const auto& voice = *voices[(std::size_t) i];
        const double filterEnvelope = voice.getFilterEnvelope().getValue();
        if (! voice.isSilentWith (engineOff) || filterEnvelope != 0.0 || std::signbit (filterEnvelope))
            return false;
    }
    return true;
}
