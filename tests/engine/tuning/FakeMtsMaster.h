#pragma once

#include "engine/tuning/MtsFunctionTable.h"

#include <array>
#include <cmath>

// A tuning master played in-process through plain functions, for tests of the MTS-ESP client.
// One fake at a time: the functions share static state, which each test resets with reset().
struct FakeMtsMaster
{
    static inline bool masterConnected = true;
    static inline bool tableAvailable = true;
    static inline const char* scaleName = "Fake Scale";
    static inline int registeredClients = 0;
    static inline std::array<double, 128> frequenciesHz {};

    static void reset()
    {
        masterConnected = true;
        tableAvailable = true;
        scaleName = "Fake Scale";
        registeredClients = 0;
        for (int n = 0; n < 128; ++n)
            frequenciesHz[(size_t) n] = 440.0 * std::exp2 ((n - 69) / 12.0);
    }

    static MtsFunctionTable functions()
    {
        MtsFunctionTable t;
        t.registerClient = [] { ++registeredClients; };
        t.deregisterClient = [] { --registeredClients; };
        t.hasMaster = [] { return masterConnected; };
        t.shouldFilterNote = [] (char, char) { return false; };
        t.shouldFilterNoteMultiChannel = [] (char, char) { return false; };
        t.getTuningTable = []() -> const double* { return tableAvailable ? frequenciesHz.data() : nullptr; };
        t.getMultiChannelTuningTable = [] (char) -> const double* { return frequenciesHz.data(); };
        t.useMultiChannelTuning = [] (char) { return false; };
        t.getScaleName = [] { return scaleName; };
        return t;
    }
};
