#pragma once

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define ZEM_ADSR_PAIR_SSE 1
#else
    #define ZEM_ADSR_PAIR_SSE 0
#endif

// One ADSR envelope of a voice, in double precision. Each segment is a one-pole step towards a
// target with a shape of its own: the attack aims at 1.6 and stops at 1.0 so it ends in finite
// time with a steep top; the decay is fastest just below the peak; the release speeds up towards
// the end and overshoots zero slightly so it ends in finite time too; a quick release fades a
// sounding voice down to 0.4 before a retriggered attack, so a new note does not click.
//
// Times are given as the engine's 0..1 control values; the coefficients scale them by the sample
// rate, so a segment lasts the same time in seconds at every rate.
class AdsrEnvelope
{
public:
    enum State : int
    {
        quickRelease = -1,
        attack = 0,
        decaySustain = 1,
        release = 3,
        idle = 4,
    };

    void prepare (float sampleRateHz) noexcept;

    // Idle at 0, keeping the rate.
    void reset() noexcept
    {
        state = idle;
        value = 0.0;
    }

    // Restarts the attack from the current value; a sounding envelope first passes the quick release.
    void retrigger() noexcept;

    // One step. Returns the new value (0 .. 1).
    double process (bool gate, double attackControl, double decayControl, double sustainLevel, double releaseControl) noexcept
    {
        return process (gate, attackControl, decayControl, sustainLevel, decayFloorFor (sustainLevel), releaseControl);
    }

    // The same, with the decay's aim just below the sustain level (decayFloorFor) worked out once by
    // a caller that steps several envelopes with one sustain level.
    double process (bool gate, double attackControl, double decayControl, double sustainLevel, double decayFloor, double releaseControl) noexcept;
    static double decayFloorFor (double sustainLevel) noexcept { return sustainLevel - 0.000001; }

    // Steps two envelopes with an open gate that both hold in decay and sustain (a sounding voice's
    // filter and amplitude envelopes, nearly all the time) side by side in the lanes of one vector:
    // the same as first.process (true, .., firstDecay, firstSustain, firstFloor, ..) and then
    // second's. Returns false, stepping neither, while either is in another segment.
    static bool stepBothInDecay (AdsrEnvelope& first, double firstDecay, double firstSustain, double firstFloor, AdsrEnvelope& second,
                                 double secondDecay, double secondSustain, double secondFloor) noexcept;

    bool isIdle() const noexcept { return state == idle; }
    int getState() const noexcept { return state; }
    double getValue() const noexcept { return value; }

    // The voice silences the filter envelope on its idle path.
    void setValue (double newValue) noexcept { value = newValue; }

    // Ends the quick release after one step (the de-click switch and "Gate" mode).
    bool deClick = false;

private:
    void updateAttack (double attackControl) noexcept;
    void updateDecay (double decayControl) noexcept;
    void updateRelease (double releaseControl) noexcept;
    void decayStep (double sustainLevel, double decayFloor) noexcept;
    void releaseStep() noexcept;

    int state = idle;
    double timeBase = 3.5 * 44100.0;
    double lastAttack = -1.0, lastDecay = -1.0, lastRelease = -1.0;
    double value = 0.0;
    double attackCoefficient = 0.0, decayCoefficient = 0.0, releaseCoefficient = 0.0;
    double quickReleaseCoefficient = 20.0;
};

// The per-sample step is inline: each voice runs it twice a sample, and its callers pass
// controls the compiler can then keep in registers.
//
// Each segment's coefficient is worked out again only when its control moved, and only when the
// segment runs: a coefficient depends on nothing but its control, so it always has the value of the
// latest control where it is used, and a sustained note checks one control instead of three.
inline void AdsrEnvelope::updateAttack (double attackControl) noexcept
{
    if (attackControl != lastAttack)
    {
        lastAttack = attackControl;
        attackCoefficient = (attackControl * 1.4 + 0.00028) * timeBase;
    }
}

inline void AdsrEnvelope::updateDecay (double decayControl) noexcept
{
    if (decayControl != lastDecay)
    {
        lastDecay = decayControl;
        decayCoefficient = (decayControl * 2.5 + 0.0005) * timeBase;
    }
}

inline void AdsrEnvelope::updateRelease (double releaseControl) noexcept
{
    if (releaseControl != lastRelease)
    {
        lastRelease = releaseControl;
        releaseCoefficient = (releaseControl * 2.8 + 0.000224) * timeBase;
    }
}

inline void AdsrEnvelope::decayStep (double sustainLevel, double decayFloor) noexcept
{
    const double g = decayCoefficient * (value > 0.8 ? 4.84 - 4.8 * value : 0.8);
    value = std::max ((decayFloor + value * g) / (g + 1.0), sustainLevel);
}

inline bool AdsrEnvelope::stepBothInDecay (AdsrEnvelope& first, double firstDecay, double firstSustain, double firstFloor, AdsrEnvelope& second,
                                           double secondDecay, double secondSustain, double secondFloor) noexcept
{
    if (first.state != decaySustain || second.state != decaySustain)
        return false;
    first.updateDecay (firstDecay);
    second.updateDecay (secondDecay);
#if ZEM_ADSR_PAIR_SSE
    // decayStep in two lanes (the first envelope in the low one), operation for operation; the
    // segment's shape is picked by a mask, and the max keeps std::max's choice for a NaN.
    const __m128d value = _mm_set_pd (second.value, first.value);
    const __m128d above = _mm_cmplt_pd (_mm_set1_pd (0.8), value);
    const __m128d steep = _mm_sub_pd (_mm_set1_pd (4.84), _mm_mul_pd (_mm_set1_pd (4.8), value));
    const __m128d shape = _mm_or_pd (_mm_and_pd (above, steep), _mm_andnot_pd (above, _mm_set1_pd (0.8)));
    const __m128d g = _mm_mul_pd (_mm_set_pd (second.decayCoefficient, first.decayCoefficient), shape);
    const __m128d aim = _mm_div_pd (_mm_add_pd (_mm_set_pd (secondFloor, firstFloor), _mm_mul_pd (value, g)), _mm_add_pd (g, _mm_set1_pd (1.0)));
    const __m128d result = _mm_max_pd (_mm_set_pd (secondSustain, firstSustain), aim);
    first.value = _mm_cvtsd_f64 (result);
    second.value = _mm_cvtsd_f64 (_mm_unpackhi_pd (result, result));
#else
    first.decayStep (firstSustain, firstFloor);
    second.decayStep (secondSustain, secondFloor);
#endif
    return true;
}

inline void AdsrEnvelope::releaseStep() noexcept
{
    const double f = value;
    const double inverse = 1.0 - f;
    const double g = (inverse * inverse * inverse * -0.4 + 0.6) * releaseCoefficient;
    value = (f * g - 0.0001) / (g + 1.0);
    if (value <= 0.0)
    {
        state = idle;
        value = 0.0;
    }
}

inline double AdsrEnvelope::process (bool gate, double attackControl, double decayControl, double sustainLevel, double decayFloor,
                                     double releaseControl) noexcept
{
    if (! gate)
    {
        state = release;
        updateRelease (releaseControl);
        releaseStep();
        return value;
    }

    // The decay and sustain segment first: a held note spends nearly all its time there.
    if (state == decaySustain)
    {
        updateDecay (decayControl);
        decayStep (sustainLevel, decayFloor);
        return value;
    }

    switch (state)
    {
        case quickRelease:
        {
            const double q = quickReleaseCoefficient;
            value = value * q / (q + 1.0);
            if (value <= 0.4 || deClick)
                state = attack;
            break;
        }
        case attack:
        {
            updateAttack (attackControl);
            const double g = 0.8 * attackCoefficient;
            value = (value * g + 1.6) / (g + 1.0);
            if (value >= 1.0)
            {
                state = decaySustain;
                value = 1.0;
            }
            break;
        }
        case release:
            // An open gate does not restart a releasing envelope; only retrigger() does.
            updateRelease (releaseControl);
            releaseStep();
            break;
        case idle:
            break;
        default: // a stray 2 counts as decay and sustain
            updateDecay (decayControl);
            decayStep (sustainLevel, decayFloor);
            break;
    }
    return value;
}
