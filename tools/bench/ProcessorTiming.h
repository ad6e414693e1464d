#pragma once

#include "BenchScenarios.h"

// Times one case on a fresh processor, as a host drives it: blocks of a fixed size with the held
// keys sent in the first block. Only the measuring thread's CPU time counts, so figures read
// as single-thread cost whatever else the machine runs.
struct TimingResult
{
    double realtimeFactor = 0.0;       // audio seconds per CPU second, in the fastest run
    double medianRealtimeFactor = 0.0; // the same in the median run
    double nsPerSample = 0.0;          // CPU time per sample frame (both channels), fastest run
    float peak = 0.0f;           // over the timed runs, linear: shows the case really sounds
};

struct TimingSetup
{
    double sampleRateHz = 48000.0;
    int blockSizeSamples = 512;
    double warmUpSec = 0.5;      // lets envelopes reach their sustain and players start
    double runSec = 1.0;         // one timed run
    int runs = 5;                // both the fastest and the median run are reported
};

TimingResult timeScenario (const BenchScenario& scenario, const TimingSetup& setup);

// Times one voice filter on its own (resampling up, four ladder steps, resampling down) on a saw:
// the part of a mono note that no other work can overlap, as each ladder step waits on the last.
TimingResult timeLoneFilter (const TimingSetup& setup);

// Times a lone ladder's four oversampled steps a sample and nothing else: the chain of dependent
// operations a mono note cannot go below.
TimingResult timeLadderSteps (const TimingSetup& setup);
