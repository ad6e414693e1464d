#pragma once

#include "engine/dsp/LaneMath.h"
#include "engine/dsp/NoiseGenerator.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/state/EngineModes.h"
#include "engine/voice/BlepGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// What the oscillator reads from the engine each sample. The voice fills it from the engine state,
// so the oscillator itself can be tested and timed without one.
struct DcoSettings
{
    float pitchInstabilitySemitones = 0.0f;
    float pwmDepth = 0.0f;       // 0..1
    PwmMode pwmMode = PwmMode::envelope;
    float lfoTriangle = 0.0f;    // −1..1
    SubOscMode subOscMode = SubOscMode::twoOctavesDownPulses;
    bool whiteNoise = false;
    bool noiseFloor = false;
    float pulseVolume = 0.0f, sawVolume = 0.0f, subOscVolume = 0.0f, noiseVolume = 0.0f;
};

class Dco;

// The state of eight oscillators, one row per value with one lane per oscillator: oscillator j
// keeps its values in lane j of every row for as long as it lives (a lone one in its own rows, a
// voice block's in the block's). Dco::step reads and writes one lane (a float) or all eight (a
// vector) alike.
struct DcoRows
{
    static constexpr int kLanes = 8;
    static constexpr int kTaps = blep::kTaps;
    static constexpr auto kRowLength = (std::size_t) kLanes, kRingLength = (std::size_t) (kTaps * kLanes);

    // Kept between samples: the pitch jitter, phases, the pulses' polarities (1 high, −1 low), the
    // noise's low-pass stages and generator, and the pending corrections of the pulses, the saw and
    // the subs (slot k of every lane in one row of kLanes, the current slot at ringIndex; the second
    // sub's ring only moves while the sub mode uses it).
    alignas (32) float jitter[kRowLength] {};
    alignas (32) float phase[kRowLength] {}, halfPhase[kRowLength] {}, quarterPhase[kRowLength] {};
    alignas (32) float pulsePolarity[kRowLength] {}, subPolarity[kRowLength] {}, sub2Polarity[kRowLength] {};
    alignas (32) float stage1[kRowLength] {}, stage2[kRowLength] {};
    alignas (32) int32_t seed[kRowLength] {};
    alignas (32) float pulseRing[kRingLength] {}, sawRing[kRingLength] {}, subRing[kRingLength] {}, sub2Ring[kRingLength] {};
    int ringIndex = 0, sub2RingIndex = 0;
    float noiseCoefficient = 0.0f; // the noise low-pass's, the same for all

    // The rings move on for all lanes at once. A lane that does not step in a sample keeps its
    // corrections where they are, which the moving index then leaves behind: the lanes in
    // alignedLanes (bit j for lane j) stepped in the rows' last sample; the others stopped at the
    // indices kept here, and alignRings turns their rings to the index when they step again.
    int alignedLanes = 0;
    int stoppedAt[kLanes] {}, sub2StoppedAt[kLanes] {};

    // The frequencies (kept: the oscillators' latest), and in a sample with a jump in a lane, the
    // values its corrections need and which lanes have which jump.
    alignas (32) float frequency[kRowLength] {}, mainThreshold[kRowLength] {}, subFrequency[kRowLength] {}, subPhase[kRowLength] {},
        subThreshold[kRowLength] {}, sub2Threshold[kRowLength] {}, increment[kRowLength] {};
    int mainWraps = 0, mainFalls = 0, subWraps = 0, subFalls = 0, sub2Falls = 0; // lane j in bit j

    // The outputs (kept: the oscillators' latest outputs).
    alignas (32) float pulseOut[kRowLength] {}, sawOut[kRowLength] {}, subOut[kRowLength] {}, noiseOut[kRowLength] {};
};

// The voice's sound source: one main phase drives a band-limited pulse (with pulse-width
// modulation) and a band-limited saw, the phases one and two octaves down drive the sub-oscillator,
// and a noise source adds white or low-passed noise. Each source's latest sample stays readable
// for the filter's frequency modulation.
//
// The pitch carries a tiny random jitter (up to ±0.01 semitone) that changes once per cycle, as a
// free-running analogue oscillator does; the jitter and the noise share one generator.
//
// The per-sample step (step, in DcoStep.h) is written once over a lane type, as the ladder's is: a
// float for one oscillator's lane (process), a vector for a voice block's eight (VoiceLanes.cpp).
// The state the step moves lives in a lane of DcoRows (see there); the jitter's smoother stays here.
class Dco
{
public:
    Dco();
    Dco (const Dco& other) noexcept;
    Dco& operator= (const Dco& other) noexcept;

    void prepare (float sampleRateHz) noexcept;

    // All phases, pending corrections, noise and jitter back to construction; keeps the rate.
    void reset() noexcept;

    // What a rate change has always restarted, and only that: the pitch jitter and the noise's
    // first low-pass stage. The phases run on.
    void restartAfterRateChange() noexcept;

    // One sample: adds the mix to sample. pitchSemitones on the MIDI note scale (69 = 440 Hz);
    // envelope is the filter envelope's value, used by the envelope pulse-width mode.
    void process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept;

    // At a note start from idle: brings the sub phases back in line with the main phase when they
    // have drifted by less than kRealignWithin of a cycle.
    void realignSubPhases() noexcept;

    // The latest values.
    float getPulseOut() const noexcept { return rows->pulseOut[lane]; }
    float getSawOut() const noexcept { return rows->sawOut[lane]; }
    float getSubOut() const noexcept { return rows->subOut[lane]; }
    float getNoiseOut() const noexcept { return rows->noiseOut[lane]; }
    float getFrequencyHz() const noexcept { return rows->frequency[lane]; }

    // The oscillator's state into lane j of rows, where it stays: the voice block's lanes. A voice
    // block steps the oscillators in its lanes; process is for one in its own rows.
    void moveToLane (DcoRows& rows, int j) noexcept;

    // Test seam: the spectrum tests need a perfectly periodic tone.
    void setPitchJitterEnabled (bool enabled) noexcept { pitchJitterEnabled = enabled; }

    // One sample of the oscillators in the rows, over a lane type V: a float for lane j (members:
    // the oscillator), a vector for all eight (j = 0; members: the oscillator in each lane, null
    // where none). runsBits and runs say which lanes step (bit j; a mask in each lane, a float's
    // true); the others keep their state. Returns the mixes. nextWhite (seeds, runsBits, runs) moves
    // the stepping lanes' noise generators on and returns their white samples, in the lane type's
    // own way. Defined in DcoStep.h; the AVX file instantiates it for its own lane type.
    template <typename V, typename M, typename NextWhite>
    static V step (DcoRows& rows, int j, Dco* const* members, int runsBits, M runs, V pitchSemitones, V envelope, const DcoSettings& settings,
                   NextWhite&& nextWhite) noexcept;

    // Before a step of the rows' lanes in runsBits: turns the rings of lanes that step again after a
    // pause to the rows' index, and notes where the others stopped.
    static void alignRings (DcoRows& rows, int runsBits) noexcept;

    // The corrections of the jumps step found, one oscillator at a time, into the rows' rings (out
    // of line: called in a few samples in a hundred). Lane j + i for bit i.
    static void correctJumps (DcoRows& rows, int j, Dco* const* members, int runsBits, bool twoSubs) noexcept;

private:
    // ---- the constants of the step ---------------------------------------------------------------
    // Pitch to frequency: 440 Hz × 2^((pitch − 69) / 12), with 1/12 and 69/12 as floats.
    static constexpr float kConcertPitchHz = 440.0f; // note 69, A above middle C
    static constexpr float kOctavesPerSemitone = 0.0833333358f; // 1/12 rounded to a float
    static constexpr float kConcertNoteInOctaves = 5.75f;      // 69/12, exact in a float

    // The phase increment's limits: below one wrap per two samples (the pulse and the saw need at
    // least two samples a cycle to jump and come back), and above zero, so the phase always moves
    // and the jumps' delays (phase over frequency) never divide by zero.
    static constexpr float kMostIncrement = 0.5f;
    static constexpr float kLeastIncrement = 1.0e-7f;

    // The sub phases run at a half and a quarter of the main phase's rate: one and two octaves down.
    static constexpr float kOneOctaveDown = 0.5f;
    static constexpr float kTwoOctavesDown = 0.25f;

    // The pulse's width (its share of the cycle at the low level) with no modulation: a hair short
    // of square, so the pulse keeps a trace of even harmonics; a value of the sound, which the stored
    // renders hold.
    static constexpr float kRestPulseWidth = 0.496f;
    // Once the depth is above zero, the width starts from the rest width a thousandth wider (the
    // float product 0.496f × 1.001f); a value of the sound, which the stored renders hold.
    static constexpr float kModulatedPulseWidth = 0.496496022f;
    // The modulation widens the pulse by twice the rest width times its amount, so the fullest
    // modulation (kFullModulation) takes the width to about 0.98 of the cycle: the pulse thins out
    // but never vanishes.
    static constexpr float kModulationScale = 0.992f;
    // The most the envelope and the LFO modulate by at full depth: the envelope at its peak, the
    // LFO's triangle at its top (its −1..1 maps onto 0..kFullModulation, so half of it scales the
    // triangle and half is its offset).
    static constexpr float kFullModulation = 0.49f;
    static constexpr float kLfoModulationHalf = 0.245f;
    // The manual mode at full depth reaches a little less far than the envelope or the LFO (a width
    // of about 0.96); a value of the sound, which the stored renders hold.
    static constexpr float kManualModulation = 0.47f;

    // The sub pulses' widths, each as a share of the sub's own cycle. The sub phases run at a half
    // and a quarter of the main phase's rate, so the main phase wraps as they pass their even
    // shares; each width lies a hair past its share, so that the sub falls just after that wrap and
    // never in a tie with it that the rounding of the two phases would settle either way. The
    // margins differ from sub to sub and are part of the sound (the stored renders hold them).
    // "-2 Octave": a square two octaves down, half its cycle wide.
    static constexpr float kSubTwoOctavesDownWidth = 0.500069976f;
    // "-1 Octave": a square one octave down, half its cycle wide.
    static constexpr float kSubOneOctaveDownWidth = 0.500100017f;
    // "-2 Oct/50%PW": two pulses two octaves down, a quarter and three quarters of the cycle wide.
    static constexpr float kSubQuarterPulseWidth = 0.250070006f;
    static constexpr float kSubThreeQuartersPulseWidth = 0.750699997f;
    // "-2 Oct/50%PW" mixes the quarter-wide pulse in at a quarter of the three-quarters-wide one's
    // level, with both inverted: the narrow pulse only colours the wide one.
    static constexpr float kQuarterPulseShare = -0.25f;

    // The saw: its phase less kSawCentre swings around zero; the delayed step correction adds a DC
    // of about kSawCorrectionDc times the increment, which the saw takes out again.
    static constexpr double kSawCentre = 0.5;
    static constexpr double kSawCorrectionDc = 0.45 * 16.0;

    // The mix: the noise source's samples are its generator's doubled; the saw and the sub sit at
    // these levels against the pulse's 1; the noise never falls fully silent, a floor of its level
    // (the larger one with the noise-floor switch on) keeps a trace of it in the mix.
    static constexpr float kNoiseScale = 2.0f;
    static constexpr float kSawGain = 1.2f;
    static constexpr float kSubGain = 0.65f;
    static constexpr float kNoiseFloor = 1.0e-9f;
    static constexpr float kRaisedNoiseFloor = 1.0e-8f;

    // The jitter's target per seed: the seed's full range (±2^31) onto ±0.01 semitone.
    static constexpr float kJitterPerSeed = 4.65661277e-12f;

    // How far (in cycles) the sub phases may have drifted from the main phase for a note start to
    // bring them back in line; further off, they are left where they are.
    static constexpr float kRealignWithin = 0.6f;

    // ---- the per-sample formulas, each once over a lane type (see LaneMath.h) ----------------------
    template <typename V>
    static V frequencyFor (V pitchSemitones, V jitter, float instabilitySemitones) noexcept
    {
        return V (kConcertPitchHz)
               * lanes::pow2 ((V (instabilitySemitones) + pitchSemitones + jitter) * V (kOctavesPerSemitone) - V (kConcertNoteInOctaves));
    }

    template <typename V>
    V incrementFor (V frequency) const noexcept
    {
        using lanes::lessThan, lanes::select; // or the lane type's own, found by argument-dependent lookup
        const V raw = frequency * V (inverseSampleRate);
        const V belowMost = select (lessThan (V (kMostIncrement), raw), V (kMostIncrement), raw);
        return select (lessThan (belowMost, V (kLeastIncrement)), V (kLeastIncrement), belowMost);
    }

    template <typename V>
    static V pulseWidthFor (V envelope, const DcoSettings& settings) noexcept;

    template <typename V>
    static V sawOutput (V correction, V sawPhase, V increment) noexcept
    {
        using lanes::sumInDouble;
        return sumInDouble (correction, sawPhase, -kSawCentre, -kSawCorrectionDc, increment);
    }

    template <typename V>
    static V twoSubPulses (V quarterWide, V threeQuartersWide) noexcept
    {
        return V (kQuarterPulseShare) * quarterWide - threeQuartersWide;
    }

    template <typename V>
    static V mix (V noiseOutput, V pulseOutput, V sawOutput, V subOutput, const DcoSettings& settings) noexcept
    {
        const float noiseFloor = settings.noiseFloor ? kRaisedNoiseFloor : kNoiseFloor;
        return noiseOutput * V (settings.noiseVolume + noiseFloor) + pulseOutput * V (settings.pulseVolume)
               + V (kSawGain) * sawOutput * V (settings.sawVolume) + V (kSubGain) * subOutput * V (settings.subOscVolume);
    }

    // The sub pulses of a sample: their frequency, phase, thresholds and polarities, and which lanes
    // wrap or fall (bit j for lane j).
    template <typename V>
    struct SubPulses
    {
        V frequency, phase, threshold, sub2Threshold, polarity, sub2Polarity;
        int wrapBits, fallBits, sub2FallBits;
        bool twoSubs;
    };
    template <typename V>
    static SubPulses<V> subPulses (DcoRows& rows, int j, V frequency, V halfPhase, V quarterPhase, float inverseSampleRate, SubOscMode mode) noexcept;

    // The second half of step, once the jumps' corrections are in the rings: the outputs and the mix.
    template <typename V, typename M, typename NextWhite>
    static V mixStep (DcoRows& rows, int j, int runsBits, M runs, V pulsePolarity, V subPolarity, V sub2Polarity, V sawPhase, V increment,
                      bool twoSubs, const DcoSettings& settings, NextWhite&& nextWhite) noexcept;

    // The state of construction (phases at 0, pulses high, no pending corrections, the noise from
    // seed 1), keeping the rate.
    void clearState() noexcept;

    // The pitch jitter's next target, from the seed the main phase's wrap moved the generator to.
    void moveJitter (int32_t seed) noexcept
    {
        if (pitchJitterEnabled)
            jitterSmoother.process ((float) seed * kJitterPerSeed);
    }

    // Where the oscillator's state lives: its own rows (lane 0) until a voice block takes it on.
    DcoRows own;
    DcoRows* rows = &own;
    int lane = 0;
    // The jitter row mirrors the smoother's state.
    OnePoleSmoother jitterSmoother { 3.0f };

    float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f;
    bool pitchJitterEnabled = true;
};

template <typename V>
inline V Dco::pulseWidthFor (V envelope, const DcoSettings& settings) noexcept
{
    const float depth = settings.pwmDepth;
    if (! (depth > 0.0f))
        return V (kRestPulseWidth);

    V modulation;
    switch (settings.pwmMode)
    {
        case PwmMode::manual: modulation = V (kManualModulation * depth); break;
        case PwmMode::lfo: modulation = V ((kLfoModulationHalf * settings.lfoTriangle + kLfoModulationHalf) * depth); break;
        case PwmMode::envelope:
        default: modulation = V (kFullModulation) * envelope * V (depth); break;
    }
    return V (kModulatedPulseWidth) + V (kModulationScale) * modulation;
}

#include "engine/voice/DcoStep.h"
