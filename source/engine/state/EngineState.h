#pragma once

#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/VcoPitchInstability.h"
#include "engine/state/EngineModes.h"
#include "engine/state/ParameterSnapshot.h"
#include "engine/state/RelaxedAtomic.h"
#include "engine/state/TempoBpm.h"
#include "engine/tuning/TuningTable.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class ZemMpeProcessor;

// The one record the whole engine reads: every parameter in the unit and curve the DSP code uses,
// the LFO outputs of the current sample, bend, tempo, mode flags, the pitch instability and the
// tuning table. Parameter listeners write the mapped fields from whatever thread changes a
// parameter while the audio thread reads them; each field stands alone, so relaxed atomics make
// the exchange well defined without a lock. What the voices read every sample the audio thread
// reads from its plain snapshot instead, copied after any of those fields changed, together with
// the smoothed copies of a few of them. The smoothers, the snapshot and the pitch instability
// belong to the audio thread (and to whoever changes the sample rate).
struct EngineState
{
    // Tuning table with a client bound to the installed MTS-ESP library.
    EngineState();
    // Tuning table with the given MTS-ESP client (tests use a fake master; null: none).
    explicit EngineState (std::unique_ptr<MtsClient> mtsClient);

    EngineState (const EngineState&) = delete;
    EngineState& operator= (const EngineState&) = delete;

    // Re-times the six smoothers (their states return to 0) and the pitch instability.
    // rateHz <= 0 or non-finite counts as 44100 Hz.
    void prepare (float rateHz) noexcept;

    // Copies the watched values into the snapshot if any of them changed since the last copy.
    // Audio thread, once per sample before the voices run (advanceParameterSmoothers does it).
    void refreshSnapshot() noexcept
    {
        if (parametersChanged.take())
            copySnapshot();
    }

    // Refreshes the snapshot, then steps the five envelope/filter smoothers towards their
    // parameters, written to the snapshot (only the audio thread reads them). The volume smoother
    // is stepped separately, at the end of the sample. Once a step leaves all five where they were,
    // the next ones would too: they are not stepped again until the snapshot or the rate changes.
    void advanceParameterSmoothers() noexcept
    {
        refreshSnapshot();
        advanceSmoothersOnly();
    }
    // advanceParameterSmoothers without the look for changed values: for the samples of a block of
    // samples after its first, the block ending where a value changed (parameterChangePending).
    void advanceSmoothersOnly() noexcept
    {
        if (! controlSmoothersSettled)
            stepControlSmoothers();
    }
    // Whether a value the snapshot copies changed since the last copy (one relaxed load).
    bool parameterChangePending() const noexcept { return parametersChanged.isRaised(); }
    // Counts the copies into the snapshot: while it stands, only the values made every sample
    // have changed in the snapshot.
    std::uint32_t getSnapshotCopies() const noexcept { return snapshotCopies; }

    // Steps the volume smoother towards `volume` and returns the output gain.
    float nextVolumeGain() noexcept { return volumeSmoother.process (snapshot.volumeGain); }

    // The LFO's outputs of a sample, for the voices of the next one.
    void setLfoOutputs (float value, float triangle, float sine) noexcept
    {
        lfoValue.storeUnwatched (value);
        lfoTriangle.storeUnwatched (triangle);
        lfoSine.storeUnwatched (sine);
        snapshot.lfoOutputBipolar = value;
        snapshot.lfoTriangleBipolar = triangle;
        snapshot.lfoSineBipolar = sine;
    }

    static constexpr float kVolumeSmoothingSamples = 1000.0f;
    static constexpr float kControlSmoothingSamples = 500.0f;

    OnePoleSmoother volumeSmoother { kVolumeSmoothingSamples };
    OnePoleSmoother attackSmoother { kControlSmoothingSamples };
    OnePoleSmoother decaySmoother { kControlSmoothingSamples };
    OnePoleSmoother sustainSmoother { kControlSmoothingSamples };
    OnePoleSmoother fmIntensitySmoother { kControlSmoothingSamples };
    OnePoleSmoother keyboardTrackingSmoother { kControlSmoothingSamples };

    // Beats per minute for synced LFO and arpeggiator/sequencer rates; refuses values outside 1..999.
    TempoBpm tempo;
    VcoPitchInstability pitchInstability;

    // Raised by every store into the values the snapshot copies (those initialised with it).
    ChangeFlag parametersChanged;
    // The audio thread's plain copy: see ParameterSnapshot.
    ParameterSnapshot snapshot;

    RelaxedAtomic<float> lfoValue { parametersChanged, 0.0f };
    RelaxedAtomic<float> lfoTriangle { parametersChanged, 0.0f };
    RelaxedAtomic<float> lfoSine { parametersChanged, 0.0f };
    RelaxedAtomic<float> pitchBend { parametersChanged, 0.0f };        // -1..1; in MPE mode also the master bend
    RelaxedAtomic<float> octaveTranspose { parametersChanged, 0.0f };  // semitones: -12, 0 or 12
    RelaxedAtomic<float> attack { parametersChanged, 0.0f };
    RelaxedAtomic<float> decay { parametersChanged, 0.0f };
    RelaxedAtomic<float> sustain { parametersChanged, 0.0f };           // 0..1
    RelaxedAtomic<float> release { parametersChanged, 0.0f };           // not smoothed
    RelaxedAtomic<float> resonance { parametersChanged, 0.0f };         // 0..1
    RelaxedAtomic<SubOscMode> subOscMode { parametersChanged, SubOscMode::twoOctavesDownPulses };
    RelaxedAtomic<float> dcoRange { parametersChanged, 0.0f };          // semitones: -24, -12, 0 or 12
    RelaxedAtomic<bool> lfoWrapped { false };        // the LFO phase wrapped on this sample
    RelaxedAtomic<bool> filterVolumeCorrection { parametersChanged, false };
    RelaxedAtomic<bool> filter12db { parametersChanged, false };        // two-pole output
    RelaxedAtomic<float> filterEnvelopeAmount { parametersChanged, 0.0f };
    RelaxedAtomic<float> modulationWheel { parametersChanged, 0.0f };   // 0..1
    RelaxedAtomic<float> dcoLfoDepth { parametersChanged, 0.0f };       // semitones 0..24
    RelaxedAtomic<bool> arpSeqSyncEnabled { false };
    RelaxedAtomic<bool> arpEnabled { false };
    RelaxedAtomic<bool> seqEnabled { false };
    RelaxedAtomic<float> lfoRate { 0.0f };           // raw "lforate"
    RelaxedAtomic<bool> lfoTrigger { false };
    RelaxedAtomic<bool> lfoSync { false };
    RelaxedAtomic<float> shuffle { 0.0f };           // raw "arpseqshuffle"
    RelaxedAtomic<bool> midiLearnArmed { false };
    RelaxedAtomic<bool> midiLock { false };
    RelaxedAtomic<PortamentoMode> portamentoMode { parametersChanged, PortamentoMode::automatic };
    RelaxedAtomic<bool> arpSeqHold { false };
    RelaxedAtomic<SyncMode> mainSyncMode { SyncMode::trigger };
    RelaxedAtomic<bool> arpSeqLock { false };
    RelaxedAtomic<float> arpSeqTempo { 0.0f };       // raw "arpseqtempo"
    RelaxedAtomic<bool> polyMode { false };
    RelaxedAtomic<bool> seqRecord { false };
    RelaxedAtomic<bool> seqPauseRecord { false };
    RelaxedAtomic<bool> adsrDeclick { parametersChanged, false };
    RelaxedAtomic<bool> vcaMode { parametersChanged, false };           // false "Gate", true "Envelope"
    RelaxedAtomic<float> portamentoIntensity { parametersChanged, 0.0f };
    RelaxedAtomic<bool> portamentoLinear { parametersChanged, false };
    RelaxedAtomic<float> velocityVolume { parametersChanged, 0.0f };
    RelaxedAtomic<AdsrMode> adsrMode { AdsrMode::lfo };
    RelaxedAtomic<bool> fmPulse { parametersChanged, false };
    RelaxedAtomic<bool> fmSaw { parametersChanged, false };
    RelaxedAtomic<bool> fmSubOsc { parametersChanged, false };
    RelaxedAtomic<bool> fmNoise { parametersChanged, false };
    RelaxedAtomic<bool> dcoLfoSnap { false };        // dcoLfoDepth in whole semitones
    RelaxedAtomic<float> volume { parametersChanged, 0.0f };            // master gain 0..136.8
    RelaxedAtomic<float> cutoff { parametersChanged, 0.0f };            // raw "filtercutoff"
    RelaxedAtomic<float> fmIntensity { parametersChanged, 0.0f };
    RelaxedAtomic<float> keyboardTracking { parametersChanged, 0.0f };  // raw "filterkeyboardvalue"
    RelaxedAtomic<float> pwmDepth { parametersChanged, 0.0f };
    RelaxedAtomic<bool> filterEnvelopeFullRange { false };
    RelaxedAtomic<float> filterLfoDepth { parametersChanged, 0.0f };    // 0..0.5
    RelaxedAtomic<float> benderFilter { parametersChanged, 0.0f };
    RelaxedAtomic<float> benderDco { parametersChanged, 0.0f };         // 12 × this is the bend range in semitones
    RelaxedAtomic<float> benderModulation { parametersChanged, 0.0f };
    RelaxedAtomic<float> fineTune { parametersChanged, 0.0f };          // raw; the voice uses v - 0.5 semitones
    RelaxedAtomic<PwmMode> pwmMode { parametersChanged, PwmMode::envelope };
    RelaxedAtomic<bool> whiteNoise { parametersChanged, false };
    RelaxedAtomic<float> pulseVolume { parametersChanged, 0.0f };
    RelaxedAtomic<float> sawVolume { parametersChanged, 0.0f };
    RelaxedAtomic<float> noiseVolume { parametersChanged, 0.0f };
    RelaxedAtomic<float> distortion { parametersChanged, 0.0f };        // raw "distortionamount"
    RelaxedAtomic<float> subOscVolume { parametersChanged, 0.0f };
    RelaxedAtomic<bool> noiseFloor { parametersChanged, false };
    RelaxedAtomic<float> velocityEnvelope { parametersChanged, 0.0f };
    RelaxedAtomic<bool> engineOff { parametersChanged, false };         // the voices render silence
    RelaxedAtomic<bool> mpeEnabled { parametersChanged, false };

    TuningTable tuning;

    // Set once by the processor after it builds the MPE processor; not owned. Null until then.
    RelaxedAtomic<ZemMpeProcessor*> mpeProcessor { nullptr };

private:
    void copySnapshot() noexcept;
    void stepControlSmoothers() noexcept;

    bool controlSmoothersSettled = false; // the five would not move: their targets and states hold
    std::uint32_t snapshotCopies = 0;
};
