#include "engine/voice/AdsrEnvelope.h"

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
