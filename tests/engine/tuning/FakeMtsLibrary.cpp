// A stand-in for the MTS-ESP client library, built as a loadable module so that the tests can
// exercise the real run-time loading path. Built twice: complete, and without the scale-name
// function (ZEM_FAKE_MTS_INCOMPLETE) to play a library that lacks a symbol.
#include <cmath>

namespace
{
int registeredClients = 0;
double frequenciesHz[128];
} // namespace

extern "C"
{
__attribute__ ((visibility ("default"))) int ZemFakeMts_registeredClients() { return registeredClients; }

__attribute__ ((visibility ("default"))) void MTS_RegisterClient() { ++registeredClients; }
__attribute__ ((visibility ("default"))) void MTS_DeregisterClient() { --registeredClients; }
__attribute__ ((visibility ("default"))) bool MTS_HasMaster() { return true; }
__attribute__ ((visibility ("default"))) bool MTS_ShouldFilterNote (char, char) { return false; }
__attribute__ ((visibility ("default"))) bool MTS_ShouldFilterNoteMultiChannel (char, char) { return false; }

// Equal temperament except the A above middle C, which the master raises to 450 Hz.
__attribute__ ((visibility ("default"))) const double* MTS_GetTuningTable()
{
    for (int n = 0; n < 128; ++n)
        frequenciesHz[n] = 440.0 * std::exp2 ((n - 69) / 12.0);
    frequenciesHz[69] = 450.0;
    return frequenciesHz;
}

__attribute__ ((visibility ("default"))) const double* MTS_GetMultiChannelTuningTable (char) { return MTS_GetTuningTable(); }
__attribute__ ((visibility ("default"))) bool MTS_UseMultiChannelTuning (char) { return false; }

#ifndef ZEM_FAKE_MTS_INCOMPLETE
__attribute__ ((visibility ("default"))) const char* MTS_GetScaleName() { return "Fake Library Scale"; }
#endif
}
