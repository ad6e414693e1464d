#pragma once

#include "engine/lfo/Lfo.h"
#include "engine/state/EngineState.h"
#include "params/PublishedRate.h"

#include <memory>

// An LFO wired to its own engine state (no tuning master) and rate text, as the engine wires it.
struct LfoTestRig
{
    explicit LfoTestRig (double sampleRateHz = 44100.0)
    {
        lfo.prepare ((float) sampleRateHz);
    }

    void setFreeRate (float rateNorm)
    {
        state.lfoSync = false;
        state.lfoRate = rateNorm;
        lfo.updateRate();
    }

    void setSyncedRate (int divisionIndex, double tempoBpm)
    {
        state.lfoSync = true;
        state.lfoRate = (float) divisionIndex / 31.0f;
        state.tempo = tempoBpm;
        lfo.updateRate();
    }

    EngineState state { std::unique_ptr<MtsClient>() };
    PublishedRate rateText;
    Lfo lfo { state, rateText };
};
