#pragma once

#include "engine/mpe/ZemMpeInterface.h"

#include <vector>

// A note target that remembers what reached it, for tests of the code that sends notes.
struct RecordingNoteTarget final : ZemMpeInterface
{
    struct Event
    {
        bool isNoteOn;
        int channel;
        int note;
        float velocity;
    };

    void noteOn (int midiChannel, int noteNumber, float velocityNorm) override
    {
        events.push_back ({ true, midiChannel, noteNumber, velocityNorm });
    }

    void noteOff (int noteNumber) override { events.push_back ({ false, 0, noteNumber, 0.0f }); }

    bool isMonophonic() const override { return false; }

    int countNoteOffs() const
    {
        int count = 0;
        for (const auto& e : events)
            count += e.isNoteOn ? 0 : 1;
        return count;
    }

    std::vector<Event> events;
};
