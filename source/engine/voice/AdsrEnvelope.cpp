#include "engine/voice/AdsrEnvelope.h"

#include <algorithm>

void AdsrEnvelope::prepare (float rateHz) noexcept
{
    const double sampleRateHz = rateHz;
    timeBase = 3.5 * sampleRateHz;
    lastAttack = lastDecay = lastRelease = -1.0;
    // 20 at 44.1 kHz: the quick release takes about 19 samples there, the same time at other rates.
    quickReleaseCoefficient = sampleRateHz * 0.00045351473922902497;
}

void AdsrEnvelope::retrigger() noexcept
{
    const bool sounding = state == quickRelease || state == attack || state == decaySustain;
    state = (sounding && value > 0.0) ? quickRelease : attack;
}

inline void AdsrEnvelope::updateCoefficients (double attackControl, double decayControl, double releaseControl) noexcept
{
    // The divisions and products are cheap, but they run only when a control moves so that a
    // sustained note costs one division per sample.
    if (attackControl != lastAttack)
    {
        lastAttack = attackControl;
        attackCoefficient = (attackControl * 1.4 + 0.00028) * timeBase;
    }
    if (decayControl != lastDecay)
    {
        lastDecay = decayControl;
        decayCoefficient = (decayControl * 2.5 + 0.0005) * timeBase;
    }
    if (releaseControl != lastRelease)
    {
        lastRelease = releaseControl;
        releaseCoefficient = (releaseControl * 2.8 + 0.000224) * timeBase;
    }
}

void AdsrEnvelope::releaseStep() noexcept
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

double AdsrEnvelope::process (bool gate, double attackControl, double decayControl, double sustainLevel, double releaseControl) noexcept
{
    updateCoefficients (attackControl, decayControl, releaseControl);

    if (! gate)
    {
        state = release;
        releaseStep();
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
            releaseStep();
            break;
        case idle:
            break;
        default: // decay and sustain (a stray 2 counts as this state too)
        {
            const double g = decayCoefficient * (value > 0.8 ? 4.84 - 4.8 * value : 0.8);
            value = std::max ((sustainLevel - 0.000001 + value * g) / (g + 1.0), sustainLevel);
            break;
        }
    }
    return value;
}
