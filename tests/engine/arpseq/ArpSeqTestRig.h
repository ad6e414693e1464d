#pragma once

#include "engine/arpseq/ArpSeqController.h"
#include "engine/arpseq/ArpSeqRate.h"
#include "engine/midi/MidiOutputQueue.h"
#include "engine/state/EngineState.h"
#include "params/PublishedRate.h"

#include <cstring>
#include <vector>

// An arpeggiator/sequencer controller with its engine state and MIDI output queue, driven sample
// by sample the way the processor drives it, collecting the echoed notes at absolute sample
// positions.
class ArpSeqTestRig
{
public:
    struct Echo
    {
        long long sample;
        bool isNoteOn;
        int note;
        int velocity;
    };

    explicit ArpSeqTestRig (float sampleRateHz = 48000.0f)
        : state (nullptr), controller (state, queue, sampleRateHz)
    {
        state.prepare (sampleRateHz);
        // The construction leaves release requests pending; serve them before the test starts.
        run (1);
        echoes.clear();
        now = 0;
    }

    static float divisionNorm (const char* name)
    {
        for (size_t i = 0; i < ArpSeqRate::kDivisions.size(); ++i)
            if (std::strcmp (ArpSeqRate::kDivisions[i].name, name) == 0)
                return (float) i / 11.0f;
        return -1.0f;
    }

    void useSyncedRate (const char* division, double tempoBpm)
    {
        state.arpSeqSyncEnabled = true;
        state.tempo = tempoBpm;
        controller.updateRate (divisionNorm (division), rateText);
    }

    void useFreeRate (float rateNorm)
    {
        state.arpSeqSyncEnabled = false;
        controller.updateRate (rateNorm, rateText);
    }

    // Renders numSamples, handing the echoes over in blocks as the processor does.
    void run (long long numSamples)
    {
        for (long long i = 0; i < numSamples; ++i)
            renderOneSample();
        drain();
    }

    // Renders whole blocks, giving the clock the host's position at the start of each, as the
    // processor does in "HOST" mode with sync on while the host plays.
    void runWithHost (long long numSamples, int blockSize, double tempoBpm, double sampleRateHz)
    {
        const double samplesPerBeat = sampleRateHz * 60.0 / tempoBpm;
        for (long long done = 0; done < numSamples; done += blockSize)
        {
            controller.getClock().followHostTransport (tempoBpm, true, true, (double) now / samplesPerBeat);
            for (int i = 0; i < blockSize; ++i)
                renderOneSample();
            drain();
        }
    }

    std::vector<Echo> noteOns() const { return filtered (true); }
    std::vector<Echo> noteOffs() const { return filtered (false); }

    std::vector<int> noteOnNotes() const
    {
        std::vector<int> notes;
        for (const auto& e : noteOns())
            notes.push_back (e.note);
        return notes;
    }

    std::vector<long long> noteOnSamples() const
    {
        std::vector<long long> samples;
        for (const auto& e : noteOns())
            samples.push_back (e.sample);
        return samples;
    }

    EngineState state;
    MidiOutputQueue queue;
    ArpSeqController controller;
    PublishedRate rateText;
    std::vector<Echo> echoes;
    long long now = 0;
    int lfoRestarts = 0;

private:
    static constexpr int kQueueBlockSize = 512;

    void renderOneSample()
    {
        state.refreshSnapshot();
        float sum = 0.0f;
        if (controller.processSample (sum))
            ++lfoRestarts;
        queue.advanceSample();
        ++now;
        if (queue.getSamplePosition() >= kQueueBlockSize)
            drain();
    }

    void drain()
    {
        const long long blockStart = now - queue.getSamplePosition();
        for (int i = 0; i < queue.getNumEvents(); ++i)
        {
            const auto& e = queue.getEvent (i);
            echoes.push_back ({ blockStart + e.samplePosition, (e.bytes[0] & 0xF0) == 0x90, e.bytes[1], e.bytes[2] });
        }
        queue.reset();
    }

    std::vector<Echo> filtered (bool wantNoteOn) const
    {
        std::vector<Echo> result;
        for (const auto& e : echoes)
            if (e.isNoteOn == wantNoteOn)
                result.push_back (e);
        return result;
    }
};
