/*
 * Turns parameter changes into engine values and requests, and renders the engine's output either
 * one sample at a time or in sub-blocks. deliverAllParameters hooks the engine to the tree that
 * holds each parameter and sends every current value through parameterChanged. parameterChanged
 * maps the id to its table row, sanitises the value and hands it to handleParameter. The handlers
 * write EngineState fields or post requests to the voice controller, the arpeggiator/sequencer and
 * the LFO. On the audio side, renderVoices fills VoiceOutput records (voice sum, distortion
 * amount, volume gain), and finishSamples turns a run of them into output through the distortion
 * and the master gain.
 */
#include "engine/synth/SynthEngine.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/lfo/Lfo.h"
#include "engine/notes/ManualVoiceController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/state/MidiEcho.h"
#include "engine/synth/ParameterCurves.h"
#include "engine/tuning/MtsClient.h"
#include "engine/voice/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN, infinities, zero and negative rates all become 44100 Hz, so every part prepared from
// sampleRateHz gets a usable rate. For example, 48000 passes through, while 0 or -1 becomes 44100.
float sanitisedSampleRate (float rateHz) noexcept
{
    return std::isfinite (rateHz) && rateHz > 0.0f ? rateHz : 44100.0f;
}

// The two wheels are looked up in params.noHostTreeState and every other id in params.treeState;
// treeFor relies on this split when it registers listeners.
bool isWheel (const juce::String& parameterId)
{
    return parameterId == ParameterIds::pitchwheel || parameterId == ParameterIds::modulationwheel;
}
} // namespace

// Delegates with a default-constructed MtsClient, which tries to load the client library itself.
SynthEngine::SynthEngine (Params& p, MidiOutputQueue& midiOutput, float rateHz)
    : SynthEngine (p, midiOutput, rateHz, std::make_unique<MtsClient>())
{
}

// Initialisers run in member declaration order. The controller and LFO are made in the body, where
// engineState and the sanitised sampleRateHz are already set.
SynthEngine::SynthEngine (Params& p, MidiOutputQueue& midiOutput, float rateHz, std::unique_ptr<MtsClient> mtsClient)
    : engineState (std::make_unique<EngineState> (std::move (mtsClient))),
      params (p),
      sampleRateHz (sanitisedSampleRate (rateHz))
{
    voiceController = std::make_unique<VoiceController> (*engineState, sampleRateHz, midiOutput);
    lfo = std::make_unique<Lfo> (*engineState, params.lfoRateText);

    // Maps each table id to its row index. parameterChanged casts that index straight to
    // ParameterIndex, so row k must be the enum value k.
    for (int index = 0; index < kNumParameters; ++index)
        indexById.set (kParameterTable[(size_t) index].id, index);
}

SynthEngine::~SynthEngine()
{
    // Detach first, so that no parameter change can reach a half-destroyed engine.
    for (juce::HashMap<juce::String, juce::AudioParameterFloat*>::Iterator it (params.parametersById); it.next();)
    {
        // Removes the listener from both trees for every id, not only from the tree treeFor would
        // pick, so each registration deliverAllParameters made is undone whichever tree it went
        // to.
        params.treeState->removeParameterListener (it.getKey(), this);
        params.noHostTreeState->removeParameterListener (it.getKey(), this);
    }
}

juce::AudioProcessorValueTreeState& SynthEngine::treeFor (const juce::String& parameterId) const
{
    return isWheel (parameterId) ? *params.noHostTreeState : *params.treeState;
}

// The engine state, LFO and voices each take the sanitised rate before arpseqtempo is delivered
// again, so the arp/seq rate is worked out after the parts have the new rate.
void SynthEngine::prepare (float rateHz)
{
    sampleRateHz = sanitisedSampleRate (rateHz);
    engineState->prepare (sampleRateHz);
    lfo->prepare (sampleRateHz);
    voiceController->prepare (sampleRateHz);
    parameterChanged (ParameterIds::arpseqtempo, params.getValue (ParameterIds::arpseqtempo));
}

void SynthEngine::deliverAllParameters()
{
    for (juce::HashMap<juce::String, juce::AudioParameterFloat*>::Iterator it (params.parametersById); it.next();)
    {
        const auto id = it.getKey();
        // Registration and first delivery share one pass: each id is hooked to its own tree, then
        // its current value goes through parameterChanged exactly as a later change would.
        treeFor (id).addParameterListener (id, this);
        parameterChanged (id, params.getValue (id));
    }

    // The delivery asks for a pattern reset and a release of every voice, as those handlers act on
    // any value. No audio runs yet, so they are served now: left for the audio thread, they would
    // wipe the pattern of the default preset that the processor loads next.
    voiceController->getArpSeq().serveRequests();
    voiceController->getManualVoices().serveResetRequest();
}

void SynthEngine::parameterChanged (const juce::String& parameterId, float value)
{
    // contains is checked first because a juce::HashMap lookup of a missing key yields a default
    // int, which would read as row 0 and reach the first parameter's handler.
    const int index = indexById.contains (parameterId) ? indexById[parameterId] : -1;
    if (index < 0)
    {
        jassertfalse; // every parameter the engine listens to is in the table
        return;
    }

    // A document may carry "nan" or values outside the range: the handlers see a sane value.
    const auto& row = kParameterTable[(size_t) index];
    // The row's default and maximum are what sanitise falls back on and clamps to; the handlers
    // then assume v lies on 0..max.
    handleParameter ((ParameterIndex) index, ParameterCurves::sanitise (value, row.defaultValue, row.maxValue));
    // Stored after the handler with relaxed ordering, so a reader gets a recent index but no
    // ordering against the handler's own stores.
    lastChangedParameterIndex.store (index, std::memory_order_relaxed);
}

void SynthEngine::updateArpSeqRate (float rateNorm) noexcept
{
    voiceController->getArpSeq().updateRate (rateNorm, params.arpSeqTempoText);
}

void SynthEngine::updateDcoLfoDepth()
{
    // The depth combines the value, read back from params, with the snap flag held in the engine
    // state. Whichever of the two changes, the depth is worked out again from both.
    engineState->dcoLfoDepth = ParameterCurves::dcoLfoDepthSemitones (params.getValue (ParameterIds::dcolfovalue), engineState->dcoLfoSnap);
}

void SynthEngine::updateFilterEnvelopeAmount()
{
    // Full range counts as on from exactly 0.5 upward. Either parameter of the pair recomputes the
    // amount from both current values in params.
    const bool fullRange = params.getValue (ParameterIds::filterenvelopevaluefullrange) >= 0.5f;
    engineState->filterEnvelopeFullRange = fullRange;
    engineState->filterEnvelopeAmount = ParameterCurves::filterEnvelopeAmount (params.getValue (ParameterIds::filterenvelopevalue), fullRange);
}

void SynthEngine::handleParameter (ParameterIndex index, float v)
{
    using ParameterCurves::roundedIndex;
    auto& state = *engineState;
    auto& arpSeq = voiceController->getArpSeq();
    // The two thresholds differ only at exactly 0.5: there on is false and onFromHalf is true.
    // Each case picks the one it uses.
    const bool on = v > 0.5f;
    const bool onFromHalf = v >= 0.5f;

    switch (index)
    {
        // These ids leave the engine untouched when they change.
        case ParameterIndex::modulation:
        case ParameterIndex::arpseqsyncmode:
        case ParameterIndex::loadsequencerpreset:
        case ParameterIndex::presetup:   // the processor's preset stepper listens to the arrows
        case ParameterIndex::presetdown:
            break;

        case ParameterIndex::volume: state.volume = ParameterCurves::volumeGain (v); break;
        case ParameterIndex::masterfinetune: state.fineTune = v; break;
        case ParameterIndex::octavetranspose:
        {
            // Rounds 2v to the nearest position 0, 1 or 2, giving -12, 0 or +12 semitones. For
            // example, v = 0.3 gives (int) 1.1 = 1, which is 0 semitones. A position outside 0..2
            // leaves the previous transpose in place.
            const int i = (int) (2.0 * (double) v + 0.5);
            if (i >= 0 && i <= 2)
                state.octaveTranspose = (float) (12 * (i - 1));
            break;
        }
        case ParameterIndex::portamentomode: state.portamentoMode = EngineModes::fromIndex<PortamentoMode> (roundedIndex (v, 2.0f)); break;
        case ParameterIndex::portamentointensity: state.portamentoIntensity = v; break;
        case ParameterIndex::midilearn: state.midiLearnArmed = on; break;
        case ParameterIndex::midilearndelete:
            // Clears every MIDI mapping slot with an independent relaxed store of 0.
            for (auto& entry : params.midiMap)
                entry.store (0, std::memory_order_relaxed);
            break;
        case ParameterIndex::midilock: state.midiLock = on; break;
        case ParameterIndex::polymode:
            voiceController->getManualVoices().setPolyMode (v > 0.0f);
            state.polyMode = on;
            break;
        case ParameterIndex::panic:
            voiceController->requestReleaseAll();
            arpSeq.getPattern().markChanged();
            break;
        // Rate, trigger and sync each store into the shared state first and then call updateRate,
        // so the LFO, which was built on that state, recomputes from the new value.
        case ParameterIndex::lforate:
            state.lfoRate = v;
            lfo->updateRate();
            break;
        case ParameterIndex::lfowaveform: lfo->setWaveform (EngineModes::fromIndex<LfoWaveform> (roundedIndex (v, 3.0f))); break;
        case ParameterIndex::lfotrigger:
            state.lfoTrigger = on;
            lfo->updateRate();
            break;
        case ParameterIndex::lfosync:
            state.lfoSync = on;
            lfo->updateRate();
            break;
        case ParameterIndex::lfoinverted: lfo->setInverted (on); break;
        case ParameterIndex::dcolfovalue: updateDcoLfoDepth(); break;
        // The snap flag is stored before updateDcoLfoDepth reads it from the state.
        case ParameterIndex::dcolfovaluesnap:
            state.dcoLfoSnap = on;
            updateDcoLfoDepth();
            break;
        case ParameterIndex::dcopwmvalue: state.pwmDepth = ParameterCurves::pwmDepth (v); break;
        case ParameterIndex::dcopwmmode: state.pwmMode = EngineModes::fromIndex<PwmMode> (roundedIndex (v, 2.0f)); break;
        case ParameterIndex::dcorange:
        {
            // Four positions map to 12 × (i - 2): -24, -12, 0 and +12 semitones. An index outside
            // 0..3 keeps the previous range.
            const int i = roundedIndex (v, 3.0f);
            if (i >= 0 && i <= 3)
                state.dcoRange = (float) (12 * (i - 2));
            break;
        }
        case ParameterIndex::pulsevolume: state.pulseVolume = v; break;
        case ParameterIndex::sawvolume: state.sawVolume = v; break;
        case ParameterIndex::suboscvolume: state.subOscVolume = v; break;
        case ParameterIndex::suboscmode: state.subOscMode = EngineModes::fromIndex<SubOscMode> (roundedIndex (v, 2.0f)); break;
        case ParameterIndex::noisevolume: state.noiseVolume = v; break;
        case ParameterIndex::whitenoiseenabled: state.whiteNoise = on; break;
        case ParameterIndex::filtercutoff: state.cutoff = v; break;
        case ParameterIndex::filterresonance: state.resonance = ParameterCurves::powerOfTwoMinusOne (v); break;
        case ParameterIndex::filterenvelopevalue:
        case ParameterIndex::filterenvelopevaluefullrange: updateFilterEnvelopeAmount(); break;
        case ParameterIndex::filtermodulationvalue: state.filterLfoDepth = ParameterCurves::filterLfoDepth (v); break;
        case ParameterIndex::filterkeyboardvalue: state.keyboardTracking = v; break;
        case ParameterIndex::filtervolumecorrection: state.filterVolumeCorrection = on; break;
        case ParameterIndex::vcamode: state.vcaMode = on; break;
        case ParameterIndex::adsrmode: state.adsrMode = EngineModes::fromIndex<AdsrMode> (roundedIndex (v, 2.0f)); break;
        case ParameterIndex::adsrattack: state.attack = ParameterCurves::attackDecayTime (v); break;
        case ParameterIndex::adsrdecay: state.decay = ParameterCurves::attackDecayTime (v); break;
        case ParameterIndex::adsrsustain: state.sustain = v; break;
        case ParameterIndex::adsrrelease: state.release = ParameterCurves::releaseTime (v); break;
        case ParameterIndex::controlbenderfilter: state.benderFilter = v; break;
        case ParameterIndex::controlbenderdco: state.benderDco = v; break;
        case ParameterIndex::controlbendermodulation: state.benderModulation = v; break;
        case ParameterIndex::controlvelocityvolume: state.velocityVolume = v; break;
        case ParameterIndex::controlvelocityenvelope: state.velocityEnvelope = v; break;
        case ParameterIndex::arpseqlock: state.arpSeqLock = on; break;
        case ParameterIndex::arpseqhold:
            state.arpSeqHold = on;
            // Hold is both stored in the state and passed to the arp/seq as a request.
            arpSeq.requestHold (on);
            break;
        case ParameterIndex::arpseqsyncenabled:
            state.arpSeqSyncEnabled = on;
            // Switching sync recomputes the rate from the tempo value currently in params, after
            // the new sync flag is stored.
            updateArpSeqRate (params.getValue (ParameterIds::arpseqtempo));
            break;
        case ParameterIndex::arpseqtempo: updateArpSeqRate (v); break;
        case ParameterIndex::arpseqlength:
            // The step count is set and the pattern is then marked changed.
            arpSeq.getPattern().setNumberOfSteps (ParameterCurves::sequencerStepCount (v));
            arpSeq.getPattern().markChanged();
            break;
        case ParameterIndex::arpenabled: state.arpEnabled = on; break;
        case ParameterIndex::arpmode: arpSeq.requestArpMode (EngineModes::fromIndex<ArpMode> (roundedIndex (v, 1.0f))); break;
        case ParameterIndex::seqenabled: state.seqEnabled = on; break;
        case ParameterIndex::seqrecord:
            state.seqRecord = on;
            // Every delivery of an on value asks for a record restart, a repeated one included;
            // off only stores the flag.
            if (on)
                arpSeq.requestRecordRestart();
            break;
        case ParameterIndex::portamentolinear: state.portamentoLinear = on; break;
        case ParameterIndex::resetseq:
            // Handed over in order with pattern loads, so that a reset a preset load's parameters
            // ask for comes before the pattern the load hands over.
            arpSeq.getPattern().requestReset();
            break;
        case ParameterIndex::mainsyncmode:
        {
            const auto mode = EngineModes::fromIndex<SyncMode> (roundedIndex (v, 1.0f));
            state.mainSyncMode = mode;
            // The clock counts external steps for MIDI clock and external16, follows the host only
            // in host mode, and does neither in any other mode.
            arpSeq.getClock().setExternalSteps (mode == SyncMode::midiClock || mode == SyncMode::external16);
            arpSeq.getClock().setHostMode (mode == SyncMode::host);
            break;
        }
        case ParameterIndex::adsrdecklick: state.adsrDeclick = on; break;
        case ParameterIndex::arpseqshuffle: state.shuffle = v; break;
        case ParameterIndex::noisefloor: state.noiseFloor = on; break;
        case ParameterIndex::fmpulse: state.fmPulse = on; break;
        case ParameterIndex::fmsaw: state.fmSaw = on; break;
        case ParameterIndex::fmsubosc: state.fmSubOsc = on; break;
        case ParameterIndex::fmnoise: state.fmNoise = on; break;
        case ParameterIndex::fmintensity: state.fmIntensity = v; break;
        case ParameterIndex::seqpauserecord:
            state.seqPauseRecord = on;
            // pauseRecordHeld turns the level into an edge: after the first on, further on values
            // do nothing until an off arrives. A request goes out only while recording is on. For
            // example, the sequence on, on, off, on sends at most two pause requests.
            if (! on)
                pauseRecordHeld = false;
            else if (! pauseRecordHeld)
            {
                pauseRecordHeld = true;
                if (state.seqRecord)
                    arpSeq.requestPauseRecord();
            }
            break;
        case ParameterIndex::engineoff: state.engineOff = onFromHalf; break;
        case ParameterIndex::mpeEnabled: state.mpeEnabled = onFromHalf; break;
        case ParameterIndex::mtsEnabled: state.tuning.mtsEnabled = onFromHalf; break;
        case ParameterIndex::distortionamount: state.distortion = v; break;
        case ParameterIndex::filter12db: state.filter12db = onFromHalf; break;
        // MIDI moved the sound already, at its sample; only other sources (the editor) move it here.
        case ParameterIndex::pitchwheel:
            if (! MidiEcho::isBeingDelivered())
                state.pitchBend = 2.0f * v - 1.0f;
            break;
        case ParameterIndex::modulationwheel:
            if (! MidiEcho::isBeingDelivered())
                state.modulationWheel = v;
            break;
    }
}

float SynthEngine::processSample() noexcept
{
    // A single VoiceOutput on the stack is passed through finishSamples as a run of one, the same
    // output stage a longer run uses.
    VoiceOutput voices;
    renderVoices (voices);
    float output;
    finishSamples (&voices, &output, 1);
    return output;
}

void SynthEngine::renderVoices (VoiceOutput& output) noexcept
{
    auto& state = *engineState;
    output.voiceSum = 0.0f;

    // Smoothers and pitch instability advance before the voices read them. When renderSample
    // reports true, the LFO is triggered before it steps, so the restart shows in this sample's
    // LFO tick. The volume gain is read last.
    state.advanceParameterSmoothers();
    state.pitchInstability.processSample();

    if (voiceController->renderSample (output.voiceSum))
        lfo->trigger();

    output.distortionAmount = state.snapshot.distortionAmountNorm;
    lfo->processSample();
    output.volumeGain = state.nextVolumeGain();
}

int SynthEngine::renderVoices (VoiceOutput* outputs, int count) noexcept
{
    // Each sample's engine values in turn, kept for the voices: nothing the voices do reaches them.
    // The block ends before a sample on which something changes a voice or a value changes: that
    // sample renders alone, or starts the next block. While every voice sleeps there is nothing to
    // keep, and unless the LFO gate is asked at each sample only the LFO's last tick is read.
    auto& state = *engineState;
    // With count or the cap at 1 the loop never runs, n stays 0, and the single-sample path below
    // renders one sample.
    const int maxSamples = std::min (count, VoiceBlock::kMaxSamples);
    bool silent = false, lfoUnheard = false;
    int n = 0;
    while (n < maxSamples && maxSamples > 1)
    {
        if (n == 0)
        {
            // takeQuietSample can refuse even the first sample. Only the first sample runs the
            // full parameter advance and the silence and LFO checks, so a change taken in here
            // holds for the whole block.
            if (! voiceController->takeQuietSample (true))
                break;
            state.advanceParameterSmoothers();
            silent = voiceController->blockIsSilent (state.snapshot.engineOff);
            lfoUnheard = silent && ! voiceController->quietSamplesReadLfo();
            // A new snapshot copy since the last block means the kept slots hold outdated values,
            // so each slot is filled in full again from slot 0.
            if (keptSnapshotsCopy != state.getSnapshotCopies())
            {
                keptSnapshotsCopy = state.getSnapshotCopies();
                keptSnapshotsValid = 0;
            }
        }
        else
        {
            // A pending parameter change ends the block before this sample, so that sample becomes
            // the first sample of a later call, where the full advance takes the change in.
            if (state.parameterChangePending() || ! voiceController->takeQuietSample (false))
                break;
            state.advanceSmoothersOnly();
        }
        auto& output = outputs[n];
        state.pitchInstability.processSample();
        if (! silent)
        {
            auto& kept = blockSnapshots[(std::size_t) n];
            // Slots below keptSnapshotsValid already hold this copy's values, so only the values
            // made every sample are refreshed; a slot reached for the first time takes the whole
            // snapshot. For example, after a 16-sample block with no new copy, the next block's
            // first 16 slots take only the per-sample values.
            if (n < keptSnapshotsValid)
                kept.takeValuesMadeEverySample (state.snapshot);
            else
            {
                kept = state.snapshot;
                keptSnapshotsValid = n + 1;
            }
            // The voices read the kept slot, not state.snapshot, because the snapshot moves on
            // with each later sample of the block.
            blockInputs[(std::size_t) n] = { &kept, state.pitchInstability.getOutputSemitones() };
        }
        output.voiceSum = 0.0f;
        output.distortionAmount = state.snapshot.distortionAmountNorm;
        if (! lfoUnheard)
            lfo->processSample();
        output.volumeGain = state.nextVolumeGain();
        ++n;
    }
    if (lfoUnheard)
        lfo->processSamplesUnheard (n);
    if (n == 0)
    {
        renderVoices (outputs[0]);
        return 1;
    }

    if (silent)
    {
        // The voice sums were set to 0 in the loop, so a silent block only advances the voices'
        // bookkeeping.
        voiceController->skipBlock();
        return n;
    }
    // The sums start at zero before renderBlock writes the voices into them; the result is then
    // copied into each sample's record.
    std::fill_n (blockSums.begin(), n, 0.0f);
    voiceController->renderBlock (blockInputs.data(), blockSums.data(), n);
    for (int i = 0; i < n; ++i)
        outputs[i].voiceSum = blockSums[(std::size_t) i];
    return n;
}

void SynthEngine::finishSamples (const VoiceOutput* voices, float* output, int count) noexcept
{
    // The distortion works through the whole run in place, the samples with amount 0 untouched.
    constexpr int kRunSamples = 64;
    // Runs of at most 64 fit fixed stack arrays, so count can be any size. For example, 150
    // samples go through as runs of 64, 64 and 22.
    for (int first = 0; first < count; first += kRunSamples)
    {
        const int n = count - first < kRunSamples ? count - first : kRunSamples;
        float samples[kRunSamples], amounts[kRunSamples];
        for (int i = 0; i < n; ++i)
        {
            // The distortion and its resamplers are tuned for the voice sum at 300 times its level.
            samples[i] = voices[first + i].voiceSum * 300.0f;
            amounts[i] = voices[first + i].distortionAmount;
        }
        distortion.processRun (samples, amounts, n);
        for (int i = 0; i < n; ++i)
        {
            // Multiplying by the float nearest 1/300 undoes the ×300 scaling, and then each
            // sample's own volume gain is applied.
            const float x = samples[i] * 0.00333333341f;
            output[first + i] = x * voices[first + i].volumeGain;
        }
    }
}
