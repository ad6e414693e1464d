/*
 * Turns EngineState's rate, sync and tempo settings into the oscillator's increment and the
 * published rate text, then on each tick runs the oscillator and publishes its outputs back to
 * EngineState. Both the constructor and prepare end in updateRate, so the increment always matches
 * the current sample rate.
 */
#include "engine/lfo/Lfo.h"

#include "engine/lfo/LfoRate.h"
#include "engine/state/EngineState.h"
#include "params/PublishedRate.h"

Lfo::Lfo (EngineState& state, PublishedRate& text)
    : engineState (state), rateText (text)
{
    // The oscillator starts at its default sample rate; prepare recomputes the rate once the real
    // one is known.
    updateRate();
}

void Lfo::updateRate() noexcept
{
    const double rateNorm = engineState.lfoRate;
    double newRateHz = 0.0;

    if (engineState.lfoSync)
    {
        // EngineState already refuses tempos outside 1..999 BPM; checked again because a zero or
        // non-finite tempo here would stop the LFO or poison its phase.
        const double tempoBpm = engineState.tempo.get();
        // Example: rateNorm 0.75 picks index floor(31 × 0.75 + 0.5) = 23, "1/4" at 1/60 Hz per
        // BPM, so 120 BPM gives 2 Hz.
        const auto& division = LfoRate::division (LfoRate::divisionIndex (rateNorm));
        newRateHz = (TempoBpm::isAcceptable (tempoBpm) ? tempoBpm : (double) TempoBpm::kDefaultBpm) * division.hzPerBpm;
        rateText.publishDivision (division.text);
    }
    else
    {
        newRateHz = LfoRate::freeRateHz (rateNorm);
        rateText.publishFree ((float) newRateHz);
    }

    rateHz.store (newRateHz, std::memory_order_relaxed);
    oscillator.setRateHz (newRateHz);
}

void Lfo::processSample() noexcept
{
    const double value = oscillator.processSample (waveform.load (std::memory_order_relaxed));
    // Only the chosen waveform is signed; the sine and triangle published below stay unsigned.
    output = (double) sign.load (std::memory_order_relaxed) * value;

    engineState.setLfoOutputs ((float) output, (float) oscillator.getTriangleValue(), (float) oscillator.getSineValue());
    engineState.lfoWrapped.storeUnwatched (oscillator.hasWrapped());
}

void Lfo::processSamplesUnheard (int count) noexcept
{
    const auto chosen = waveform.load (std::memory_order_relaxed);
    // Starts at 1 so that count − 1 ticks are skipped and the last is a full tick that publishes
    // outputs; a count of 0 or less still runs that one tick.
    for (int i = 1; i < count; ++i)
        oscillator.skipSample (chosen);
    processSample();
}

void Lfo::trigger() noexcept
{
    oscillator.restart();
}

void Lfo::prepare (float sampleRateHz) noexcept
{
    oscillator.prepare (sampleRateHz);
    // The order matters: the increment is worked out from the sample rate that the oscillator has
    // just taken.
    updateRate();
}
