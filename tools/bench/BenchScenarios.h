#pragma once

#include "params/SharedConstants.h"

#include <utility>
#include <vector>

// What the bench plays: each case sets a few parameters (values on their own ranges) on top of
// the factory default preset and holds a few keys for the whole run.
struct BenchScenario
{
    const char* name;
    std::vector<std::pair<juce::String, float>> parameters;
    std::vector<int> heldNotes;
};

inline std::vector<BenchScenario> benchScenarios()
{
    using namespace ParameterIds;
    // Every case states all the switches it depends on, so the default preset cannot change them.
    const std::vector<std::pair<juce::String, float>> plain { { engineoff, 0.0f }, { arpenabled, 0.0f }, { seqenabled, 0.0f },
                                                              { distortionamount, 0.0f } };
    const auto with = [&plain] (std::vector<std::pair<juce::String, float>> changes)
    {
        auto all = plain;
        all.insert (all.end(), changes.begin(), changes.end());
        return all;
    };
    const std::vector<int> sixNoteChord { 45, 52, 57, 60, 64, 69 };

    return {
        { "no notes", with ({ { polymode, 0.0f } }), {} },
        // Silence through the distortion: it should cost what silence without it costs.
        { "no notes, distortion on", with ({ { polymode, 0.0f }, { distortionamount, 0.8f } }), {} },
        // The players with no keys: their clock runs, their voices sleep.
        { "no notes, arp + seq on", with ({ { polymode, 0.0f }, { arpenabled, 1.0f }, { seqenabled, 1.0f } }), {} },
        { "one mono note", with ({ { polymode, 0.0f } }), { 45 } },
        { "six-voice poly chord", with ({ { polymode, 1.0f } }), sixNoteChord },
        { "six voices, distortion on", with ({ { polymode, 1.0f }, { distortionamount, 0.8f } }), sixNoteChord },
        // Mono mode hands held keys to both players; each plays on its own voice from the clock.
        { "arpeggiator + sequencer", with ({ { polymode, 0.0f }, { arpenabled, 1.0f }, { seqenabled, 1.0f } }), { 45, 52, 57 } },
    };
}
