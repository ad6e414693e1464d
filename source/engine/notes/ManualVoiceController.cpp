#include "engine/notes/ManualVoiceController.h"

#include "engine/state/EngineState.h"
#include "engine/state/TakeRequest.h"
#include "engine/voice/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
float sanitiseVelocity (float velocityNorm) noexcept
{
    return std::isfinite (velocityNorm) ? std::clamp (velocityNorm, 0.0f, 1.0f) : 0.0f;
}
} // namespace

ManualVoiceController::ManualVoiceController (EngineState& state, float sampleRateHz, MidiOutputQueue* midiOutput)
    : engineState (state)
{
    for (size_t i = 0; i < voices.size(); ++i)
    {
        voices[i] = std::make_unique<SynthVoice> (sampleRateHz, &engineState, midiOutput);
        voicePointers[i] = voices[i].get();
    }
    block.takeOn (voicePointers.data(), kNumVoices);
}

ManualVoiceController::~ManualVoiceController() = default;

//==============================================================================
int ManualVoiceController::noteOn (int note, float velocityNorm) noexcept
{
    // A reset asked for before this key (a "panic", the start-up delivery of the parameters) is
    // served first; served at the next sample instead, it would silence the key just pressed.
    serveResetRequest();

    const auto velocity = sanitiseVelocity (velocityNorm);
    return voiceCount.load() < 2 ? monoNoteOn (note, velocity) : polyNoteOn (note, velocity);
}

int ManualVoiceController::monoNoteOn (int note, float velocityNorm) noexcept
{
    const auto wasHeld = ! noteStack.isEmpty();
    noteStack.insertFront (note);

    // In "Gate" mode a key pressed while another is held moves the voice without restarting its
    // envelopes; the other modes strike every key.
    const auto legato = engineState.adsrMode.load() == AdsrMode::gate && wasHeld;
    wake (0);
    auto& voice = *voices[0];
    voice.legato = legato;
    voice.noteOn (note, note, false, velocityNorm, legato);
    return noteStack.size();
}

int ManualVoiceController::polyNoteOn (int note, float velocityNorm) noexcept
{
    const auto voicesInUse = std::min (voiceCount.load(), kNumVoices);

    for (int i = 0; i < kNumVoices; ++i)
        if (voices[(std::size_t) i]->isIdle())
            allocationList.remove (i);

    int chosen = 0;
    auto legato = false;

    if (allocationList.isEmpty())
    {
        allocationList.moveToFront (0);
    }
    else
    {
        legato = engineState.adsrMode.load() == AdsrMode::gate;
        chosen = pickPolyVoice (note, voicesInUse);
    }

    wake (chosen);
    auto& voice = *voices[(std::size_t) chosen];
    voice.legato = legato;
    voice.noteOn (note, note, false, velocityNorm, legato);
    return allocationList.size();
}

int ManualVoiceController::pickPolyVoice (int note, int voicesInUse) noexcept
{
    // 1. The voice already playing this note (released or not) keeps its place in the list.
    for (int position = 0; position < allocationList.size(); ++position)
        if (voices[(std::size_t) allocationList[position]]->currentNote == note)
            return allocationList[position];

    // 2. The lowest free voice.
    for (int i = 0; i < voicesInUse; ++i)
    {
        if (voices[(std::size_t) i]->isIdle())
        {
            allocationList.moveToFront (i);
            return i;
        }
    }

    // 3. Steal the released voice started longest ago: its key is already up.
    for (int position = allocationList.size() - 1; position >= 0; --position)
    {
        const auto candidate = allocationList[position];
        if (! voices[(std::size_t) candidate]->gate)
        {
            allocationList.moveToFront (candidate);
            return candidate;
        }
    }

    // 4. Steal the voice started longest ago.
    const auto oldest = allocationList.back();
    allocationList.moveToFront (oldest);
    return oldest;
}

void ManualVoiceController::noteOff (int note) noexcept
{
    if (voiceCount.load() >= 2)
    {
        for (int i = 0; i < kNumVoices; ++i)
        {
            if (voices[(std::size_t) i]->currentNote == note)
            {
                wake (i);
                voices[(std::size_t) i]->releaseWithEcho();
            }
        }
        return;
    }

    wake (0);
    auto& voice = *voices[0];
    if (noteStack.isEmpty())
    {
        // Any key ends a note that outlived its stack (a reset in mono mode keeps the voice).
        voice.releaseWithEcho();
        return;
    }

    noteStack.removeFirst (note);

    if (noteStack.isEmpty())
    {
        voice.releaseWithEcho();
        return;
    }

    // Back to the most recent key still held, gliding, at the voice's own velocity. When the
    // released key was not the sounding one nothing is heard to change.
    const auto previous = noteStack.front();
    if (voice.currentNote != previous)
        voice.noteOn (previous, previous, true, voice.velocity, engineState.adsrMode.load() == AdsrMode::gate);
}

//==============================================================================
void ManualVoiceController::setPolyMode (bool polyOn) noexcept
{
    const auto count = polyOn ? kPolyVoices : 1;
    if (voiceCount.load() != count)
    {
        voiceCount = count;
        requestReset();
    }
}

void ManualVoiceController::serveReset() noexcept
{
    if (! takeRequest (resetRequest, false))
        return;

    const auto releaseAll = releaseAllRequest.exchange (false);
    const auto first = isMonophonic() && ! releaseAll ? 1 : 0;

    for (int i = first; i < kNumVoices; ++i)
        voices[(std::size_t) i]->releaseWithEcho();

    noteStack.clear();
    wakeAll();
}

void ManualVoiceController::setSustain (bool pedalDown) noexcept
{
    if (pedalDown == sustain)
        return;

    sustain = pedalDown;
    for (auto& voice : voices)
        voice->sustained = pedalDown;
    wakeAll();
}

//==============================================================================
void ManualVoiceController::updateLfoGate() noexcept
{
    const float s = engineState.lfoSine;
    if (s > 0.0f)
    {
        if (! lfoPositive)
        {
            lfoRetriggerDone = false;
            lfoPositive = true;
        }
        else
        {
            lfoRetriggerDone = true;
        }
    }
    else
    {
        lfoPositive = false;
    }
}

void ManualVoiceController::renderSample (float& sum) noexcept
{
    const auto lfoGated = engineState.adsrMode.load() == AdsrMode::lfo;
    if (lfoGated)
        updateLfoGate();

    serveResetRequest();

    // While the sine stays above zero after its retrigger there is nothing to do for any voice.
    if (lfoGated && (engineState.lfoSine <= 0.0f || ! lfoRetriggerDone))
    {
        const float s = engineState.lfoSine;
        for (int i = 0; i < kNumVoices; ++i)
        {
            auto& voice = *voices[(std::size_t) i];
            if (! (voice.gate || voice.sustained))
                continue;
            if (s > 0.0f && ! lfoRetriggerDone)
            {
                wake (i);
                voice.retriggerFromLfoGate();
            }
            else if (s <= 0.0f)
            {
                wake (i);
                voice.lfoGateClosed = true;
            }
        }
    }

    const bool engineOff = engineState.snapshot.engineOff;
    if (engineOff != engineOffSeen)
    {
        engineOffSeen = engineOff;
        wakeAll();
    }

    const VoiceSampleInputs inputs { &engineState.snapshot, engineState.pitchInstability.getOutputSemitones() };
    renderAwakeVoices (&inputs, &sum, 1);
}

bool ManualVoiceController::takeQuietSample (bool firstOfBlock) noexcept
{
    if (isResetPending())
        return false;
    const bool lfoGated = engineState.adsrMode.load() == AdsrMode::lfo;
    if (firstOfBlock)
        blockLfoGated = lfoGated;
    else if (lfoGated != blockLfoGated)
        return false;
    if (! lfoGated)
        return true;

    // renderSample's gate work on this sample: the retrigger where the sine turns positive, and
    // while it is at or below zero the closing of every held voice. A voice closed already stays
    // as it is, and waking it changes nothing: it would have something to do only if it had been
    // changed since it was last rendered.
    const float s = engineState.lfoSine;
    if (s > 0.0f && ! lfoPositive)
        return false;
    if (s <= 0.0f)
        for (const auto& voice : voices)
            if ((voice->gate || voice->sustained) && ! voice->lfoGateClosed)
                return false;
    updateLfoGate();
    return true;
}

void ManualVoiceController::renderBlock (const VoiceSampleInputs* inputs, float* sums, int count) noexcept
{
    // A voice the engine switch wakes within the block renders from the block's start: until the
    // switch, it is silent, and a silent voice's sample changes nothing.
    for (int i = 0; i < count; ++i)
    {
        const bool engineOff = inputs[i].snapshot->engineOff;
        if (engineOff != engineOffSeen)
        {
            engineOffSeen = engineOff;
            wakeAll();
        }
    }
    renderAwakeVoices (inputs, sums, count);
}

void ManualVoiceController::renderAwakeVoices (const VoiceSampleInputs* inputs, float* sums, int count) noexcept
{
    // The awake ones together, the sum added in voice order, so it equals rendering all twelve one
    // by one. A voice silent now is rendered once more (which keeps it silent) and then not looked
    // at until it is woken.
    const bool engineOff = inputs[count - 1].snapshot->engineOff;
    std::array<SynthVoice*, kNumVoices> awake;
    int awakeCount = 0;
    int i = 0;
    for (auto bits = awakeVoices; bits != 0; bits >>= 1, ++i)
    {
        if ((bits & 1u) == 0)
            continue;
        auto* voice = voicePointers[(std::size_t) i];
        if (voice->isSilentWith (engineOff))
            awakeVoices &= ~(1u << i);
        awake[(std::size_t) awakeCount++] = voice;
    }
    if (awakeCount > 0)
        block.render (awake.data(), awakeCount, inputs, sums, count);
}

void ManualVoiceController::prepare (float sampleRateHz) noexcept
{
    block.prepare();
    wakeAll();
    for (auto& voice : voices)
    {
        voice->prepare (sampleRateHz);
        voice->restartAfterRateChange();
    }
}
