#pragma once

#include "engine/dsp/LaneMath.h"
#include "engine/dsp/NoiseGenerator.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/state/EngineModes.h"
#include "engine/voice/BlepGenerators.h"

#include <algorithm>
#include <cmath>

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

// The state of up to eight oscillators stepped side by side (Dco::processLanes), one row per value,
// lane i for oscillator i. A group's state stays in its rows from sample to sample while the same
// oscillators step together, and goes back into the oscillators when the group changes or anything
// else touches one of them (Dco::leaveLanes). Where a row is written by one part and read by the
// next, the comment says.
struct DcoLaneRows
{
    static constexpr int kLanes = 8;
    static constexpr int kTaps = blep::kTaps;

    // The oscillators in the lanes (none while count is 0), and each one's pitch and filter
    // envelope for this sample (the SSE lanes load them from here).
    Dco* members[kLanes] {};
    int count = 0;
    alignas (32) float pitch[kLanes], envelope[kLanes];

    // Kept between samples: the pitch jitter, phases, pulse levels, the noise's low-pass stages and
    // generator, and the pending corrections of the pulses, the saw and the subs (slot k of every
    // lane in one row of kLanes, the current slot at ringIndex; the second sub's ring only moves
    // while the sub mode uses it).
    alignas (32) float jitter[kLanes];
    alignas (32) float phase[kLanes], halfPhase[kLanes], quarterPhase[kLanes];
    alignas (32) float pulseLevel[kLanes], subLevel[kLanes], sub2Level[kLanes];
    alignas (32) float stage1[kLanes], stage2[kLanes];
    alignas (32) int32_t seed[kLanes];
    alignas (32) float pulseRing[kTaps * kLanes], sawRing[kTaps * kLanes], subRing[kTaps * kLanes], sub2Ring[kTaps * kLanes];
    int ringIndex = 0, sub2RingIndex = 0;
    float noiseCoefficient = 0.0f; // the noise low-pass's, the same for all

    // The frequencies (kept: the oscillators' latest), and in a sample with a jump in a lane, the
    // values its corrections need and which lanes have which jump.
    alignas (32) float frequency[kLanes], mainThreshold[kLanes], subFrequency[kLanes], subPhase[kLanes], subThreshold[kLanes],
        sub2Threshold[kLanes], increment[kLanes];
    int mainWraps, mainFalls, subWraps, subFalls, sub2Falls; // lane i in bit i

    // The outputs (kept: the oscillators' latest outputs; the SSE lanes' mix goes through sample).
    alignas (32) float pulseOut[kLanes], sawOut[kLanes], subOut[kLanes], noiseOut[kLanes], sample[kLanes];
};

// The voice's sound source: one main phase drives a band-limited pulse (with pulse-width
// modulation) and a band-limited saw, the phases one and two octaves down drive the sub-oscillator,
// and a noise source adds white or low-passed noise. Each source's latest sample stays readable
// for the filter's frequency modulation.
//
// The pitch carries a tiny random jitter (up to ±0.01 semitone) that changes once per cycle, as a
// free-running analogue oscillator does; the jitter and the noise share one generator.
class Dco
{
public:
    Dco();
    ~Dco() { leaveLanes(); }

    void prepare (float sampleRateHz) noexcept;

    // All phases, pending corrections, noise and jitter back to construction; keeps the rate.
    void reset() noexcept;

    // What a rate change has always restarted, and only that: the pitch jitter and the noise's
    // first low-pass stage. The phases run on.
    void restartAfterRateChange() noexcept;

    // One sample: adds the mix to sample. pitchSemitones on the MIDI note scale (69 = 440 Hz);
    // envelope is the filter envelope's value, used by the envelope pulse-width mode.
    void process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept;

    // Steps count distinct oscillators one sample each, side by side in vector lanes (eight in one
    // AVX register where the processor has it): the same as setting samples[i] to 0 and calling
    // process (samples[i], pitchSemitones[i], envelopes[i], settings) on each in turn. The jumps of
    // the pulses and the saw (about one per cycle) are found in the lanes and corrected one
    // oscillator at a time, so only the lanes that have one pay for it. The oscillators' state stays
    // in the lanes while the same oscillators step together; the lane step still has a cost of its
    // own: for fewer than kFewestForLanes oscillators process is cheaper.
    static constexpr int kFewestForLanes = 3;
    static void processLanes (Dco* const* oscillators, int count, const float* pitchSemitones, const float* envelopes, float* samples,
                              const DcoSettings& settings) noexcept;

    // At a note start from idle: brings the sub phases back in line with the main phase when they
    // have drifted by less than 0.6 of a cycle.
    void realignSubPhases() noexcept;

    // While the oscillator steps in a group's lanes, its latest values are read from there.
    float getPulseOut() const noexcept { return link.home != nullptr ? link.home->pulseOut[link.lane] : pulseOut; }
    float getSawOut() const noexcept { return link.home != nullptr ? link.home->sawOut[link.lane] : sawOut; }
    float getSubOut() const noexcept { return link.home != nullptr ? link.home->subOut[link.lane] : subOut; }
    float getNoiseOut() const noexcept { return link.home != nullptr ? link.home->noiseOut[link.lane] : noiseOut; }
    float getFrequencyHz() const noexcept { return link.home != nullptr ? link.home->frequency[link.lane] : frequencyHz; }

    // Test seam: the spectrum tests need a perfectly periodic tone.
    void setPitchJitterEnabled (bool enabled) noexcept { pitchJitterEnabled = enabled; }

private:
    // The per-sample formulas, each once over a lane type (see LaneMath.h): float for one
    // oscillator, a vector type for several side by side.
    template <typename V>
    static V frequencyFor (V pitchSemitones, V jitter, float instabilitySemitones) noexcept
    {
        return V (440.0f) * lanes::pow2 ((V (instabilitySemitones) + pitchSemitones + jitter) * V (0.0833333358f) - V (5.75f));
    }

    // Limits keep the phase moving and below one wrap per sample whatever the pitch.
    template <typename V>
    V incrementFor (V frequency) const noexcept
    {
        using lanes::lessThan, lanes::select; // or the lane type's own, found by argument-dependent lookup
        const V raw = frequency * V (inverseSampleRate);
        const V belowHalf = select (lessThan (V (0.5f), raw), V (0.5f), raw);
        return select (lessThan (belowHalf, V (1.0e-7f)), V (1.0e-7f), belowHalf);
    }

    template <typename V>
    static V pulseWidthFor (V envelope, const DcoSettings& settings) noexcept;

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

    // The correction term takes out most of the DC that the delayed step correction adds.
    template <typename V>
    static V sawOutput (V correction, V sawPhase, V increment) noexcept
    {
        using lanes::sumInDouble;
        return sumInDouble (correction, sawPhase, -0.5, -(0.45 * 16.0), increment);
    }

    // The two sub pulses of the "pulses" mode, a quarter and three quarters wide, into one output.
    template <typename V>
    static V twoSubPulses (V quarterWide, V threeQuartersWide) noexcept
    {
        return V (-0.25f) * quarterWide - threeQuartersWide;
    }

    // The noise never falls fully silent: a tiny floor keeps a trace of it in the mix.
    template <typename V>
    static V mix (V noiseOutput, V pulseOutput, V sawOutput, V subOutput, const DcoSettings& settings) noexcept
    {
        const float noiseFloor = settings.noiseFloor ? 1.0e-8f : 1.0e-9f;
        return noiseOutput * V (settings.noiseVolume + noiseFloor) + pulseOutput * V (settings.pulseVolume)
               + V (1.2f) * sawOutput * V (settings.sawVolume) + V (0.65f) * subOutput * V (settings.subOscVolume);
    }

    // processLanes group by group, each entering its rows first where it steps in other rows now.
    static void processGroups (Dco* const* oscillators, int count, const float* pitchSemitones, const float* envelopes, float* samples,
                               const DcoSettings& settings) noexcept;

    // The lane step of a group of up to eight in SSE lanes (where the processor has no AVX).
    static void stepInSseLanes (DcoLaneRows& rows, const float* pitchSemitones, const float* envelopes, float* samples,
                                const DcoSettings& settings) noexcept;

    // A group's state into its rows (those of its first oscillator), and back into all of its
    // oscillators, which then step on their own again. Everything that reads or changes an
    // oscillator's state other than the lane step and the output getters leaves the lanes first.
    static void enterLanes (DcoLaneRows& rows, Dco* const* group, int lanes) noexcept;
    static void dissolve (DcoLaneRows& rows) noexcept;
    void leaveLanes() noexcept { LaneLink::leave (link); }

public:
    // The vector step of processLanes, over a lane type V of 4 or 8 lanes (defined in DcoLanes.h;
    // the AVX file instantiates it for its own lane type), and the corrections of the jumps it finds,
    // one oscillator at a time (out of line: called in a few samples in a hundred).
    template <typename V, typename NextWhite>
    static V stepLanes (DcoLaneRows& rows, V pitch, V envelope, const Dco& first, const DcoSettings& settings, NextWhite&& nextWhite) noexcept;
    static void correctLaneJumps (DcoLaneRows& rows, bool twoSubs) noexcept;

private:
    template <typename V, typename NextWhite>
    static V mixLanes (DcoLaneRows& rows, V pulseLevel, V subLevel, V sub2Level, V sawPhase, V increment, const DcoSettings& settings,
                       NextWhite&& nextWhite) noexcept;

private:
    // The width scale of BlepPulse at this oscillator's rate.
    template <typename V>
    V widthScaleFor (V frequency) const noexcept
    {
        return BlepPulse::widthScaleFor (frequency, inverseSampleRate);
    }

    // The sub pulses' jumps of this sample into their rings (the first at the shared index); returns
    // whether the mode uses the second one.
    bool subJumps (SubOscMode mode, int index) noexcept;

    // What the main phase's wrap starts, in both the single and the lane step: the saw's jump (its
    // delay in samples), and the pitch jitter's next target (one per cycle; the seed's full range is ±0.01 semitone).
    float sawWrapDelay (float wrappedPhase, float frequency) const noexcept { return wrappedPhase * sampleRate / frequency; }
    void moveJitterOnWrap() noexcept { moveJitter (noise.nextSeed()); }
    void moveJitter (int32_t seed) noexcept
    {
        if (pitchJitterEnabled)
            jitterSmoother.process ((float) seed * 4.65661277e-12f);
    }

    // The rows this oscillator's state is in while it steps in a group (and its lane there), and
    // the rows of the group it leads. A copy starts on its own: copying (declared first, so before
    // any other member) brings both oscillators' state out of their lanes first.
    struct LaneLink
    {
        DcoLaneRows* home = nullptr;
        int lane = 0;
        DcoLaneRows own;

        LaneLink() = default;
        LaneLink (const LaneLink& other) noexcept { leave (other); }
        LaneLink& operator= (const LaneLink& other) noexcept
        {
            leave (*this);
            leave (other);
            return *this;
        }
        static void leave (const LaneLink& link) noexcept
        {
            if (link.home != nullptr)
                Dco::dissolve (*link.home);
        }
    };
    LaneLink link;

    OnePoleSmoother jitterSmoother { 3.0f };
    NoiseGenerator noise;

    // The band-limited pulse, saw and sub pulses (see BlepPulse): the levels of the pulses, and each
    // one's ring of pending corrections (BlepRing's slots). The first three rings move on together,
    // at one index; the second sub's only while the sub mode uses it.
    float pulseLevel = 1.0f, subLevel = 1.0f, sub2Level = 1.0f;
    float pulseRing[blep::kTaps] {}, sawRing[blep::kTaps] {}, subRing[blep::kTaps] {}, sub2Ring[blep::kTaps] {};
    int ringIndex = 0, sub2RingIndex = 0;

    float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f, halfPhase = 0.0f, quarterPhase = 0.0f;
    float frequencyHz = 0.0f;
    float pulseOut = 0.0f, sawOut = 0.0f, subOut = 0.0f, noiseOut = 0.0f;
    bool pitchJitterEnabled = true;
};

template <typename V>
inline V Dco::pulseWidthFor (V envelope, const DcoSettings& settings) noexcept
{
    const float depth = settings.pwmDepth;
    if (! (depth > 0.0f))
        return V (0.496f);

    V modulation;
    switch (settings.pwmMode)
    {
        case PwmMode::manual: modulation = V (0.47f * depth); break;
        case PwmMode::lfo: modulation = V ((0.245f * settings.lfoTriangle + 0.245f) * depth); break;
        case PwmMode::envelope:
        default: modulation = V (0.49f) * envelope * V (depth); break;
    }
    return V (0.496496022f) + V (0.992f) * modulation;
}

inline bool Dco::subJumps (SubOscMode mode, int index) noexcept
{
    const auto into = [] (float* ring, int at) {
        return [ring, at] (float sign, float delaySamples) { BlepRing::addStep (ring, 1, at, sign, delaySamples); };
    };
    switch (mode)
    {
        case SubOscMode::twoOctavesDown:
        {
            const float subFrequencyHz = frequencyHz * 0.25f;
            BlepPulse::jumps (
                quarterPhase, subFrequencyHz, [&] { return BlepPulse::thresholdFor (kSubTwoOctavesDownWidth, widthScaleFor (subFrequencyHz)); },
                sampleRate, subLevel, into (subRing, index));
            return false;
        }
        case SubOscMode::oneOctaveDown:
        {
            const float subFrequencyHz = frequencyHz * 0.5f;
            BlepPulse::jumps (
                halfPhase, subFrequencyHz, [&] { return BlepPulse::thresholdFor (kSubOneOctaveDownWidth, widthScaleFor (subFrequencyHz)); },
                sampleRate, subLevel, into (subRing, index));
            return false;
        }
        case SubOscMode::twoOctavesDownPulses:
        default:
        {
            // Two pulses two octaves down, a quarter and three quarters wide: a square-like sub
            // with a distinct hollow colour. Same frequency, so one width scale serves both; it is
            // only needed while one of them may fall (a wrap sets both high).
            const float subFrequencyHz = frequencyHz * 0.25f;
            float widthScale = 0.0f;
            if (quarterPhase >= 1.0f || subLevel == 1.0f || sub2Level == 1.0f)
                widthScale = widthScaleFor (subFrequencyHz);
            BlepPulse::jumps (quarterPhase, subFrequencyHz, [widthScale] { return BlepPulse::thresholdFor (kSubQuarterPulseWidth, widthScale); },
                              sampleRate, subLevel, into (subRing, index));
            BlepPulse::jumps (quarterPhase, subFrequencyHz, [widthScale] { return BlepPulse::thresholdFor (kSubThreeQuartersPulseWidth, widthScale); },
                              sampleRate, sub2Level, into (sub2Ring, sub2RingIndex));
            return true;
        }
    }
}

// The per-sample step is inlined into the voice, which fills the settings just before: they then
// stay in registers instead of passing through memory. GCC judges the step too large to inline on
// its own, so it is asked to.
#if defined(__GNUC__) || defined(__clang__)
__attribute__ ((always_inline))
#endif
inline void Dco::process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept
{
    leaveLanes();
    frequencyHz = frequencyFor (pitchSemitones, jitterSmoother.getState(), settings.pitchInstabilitySemitones);
    const float inc = incrementFor (frequencyHz);

    phase += inc;
    halfPhase += inc * 0.5f;
    quarterPhase += inc * 0.25f;

    // This sample's jumps into the rings, then the rings move on (BlepRing::advance) and the
    // corrections due now make the outputs.
    const int index = ringIndex;
    BlepPulse::jumps (
        phase, frequencyHz, [&] { return BlepPulse::thresholdFor (pulseWidthFor (envelope, settings), widthScaleFor (frequencyHz)); },
        sampleRate, pulseLevel, [this, index] (float sign, float delaySamples) {
                          BlepRing::addStep (pulseRing, 1, index, sign, delaySamples);
                      });
    float sawPhase = phase;
    if (phase >= 1.0f)
    {
        sawPhase = phase - 1.0f;
        BlepRing::addStep (sawRing, 1, index, 1.0f, sawWrapDelay (sawPhase, frequencyHz));
    }
    const bool twoSubs = subJumps (settings.subOscMode, index);

    constexpr int kLast = blep::kTaps - 1;
    pulseRing[index] = sawRing[index] = subRing[index] = 0.0f;
    const int next = (index + 1) & kLast;
    ringIndex = next;
    pulseOut = BlepPulse::output (pulseRing[next], pulseLevel);
    sawOut = sawOutput (sawRing[next], sawPhase, inc);
    float subOutput = BlepPulse::output (subRing[next], subLevel);
    if (twoSubs)
    {
        sub2Ring[sub2RingIndex] = 0.0f;
        sub2RingIndex = (sub2RingIndex + 1) & kLast;
        subOutput = twoSubPulses (subOutput, BlepPulse::output (sub2Ring[sub2RingIndex], sub2Level));
    }
    subOut = subOutput;

    if (phase >= 1.0f)
    {
        moveJitterOnWrap();
        phase -= 1.0f;
    }
    if (halfPhase >= 1.0f)
        halfPhase -= 1.0f;
    if (quarterPhase >= 1.0f)
        quarterPhase -= 1.0f;

    noiseOut = 2.0f * (settings.whiteNoise ? noise.nextWhite() : noise.nextLowpassed());
    sample += mix (noiseOut, pulseOut, sawOut, subOut, settings);
}
