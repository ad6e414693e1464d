#pragma once

#include "engine/tuning/MtsFunctionTable.h"

#include <juce_core/juce_core.h>

#include <memory>

// This plug-in instance's connection to an MTS-ESP tuning master. It registers with the client
// library on construction and deregisters on destruction. Without the library, or with one that
// lacks a function, it answers as an unconnected client: no master, retuning 0, its own scale name.
class MtsClient
{
public:
    // Loads the client library from kDefaultLibraryPath, or from the file named by the environment
    // variable kLibraryPathVariable when that is set to an absolute path (tests point it at a fake
    // library). A relative path is refused rather than searched for.
    MtsClient();

    // Uses already bound functions; an incomplete table counts as no library.
    explicit MtsClient (const MtsFunctionTable& functions);

    ~MtsClient();

    MtsClient (const MtsClient&) = delete;
    MtsClient& operator= (const MtsClient&) = delete;

    bool isLibraryBound() const noexcept { return functions.isComplete(); }

    // Whether a master is connected. Audio-thread safe.
    bool hasMaster() const noexcept;

    // Retuning of a MIDI note in semitones relative to twelve-tone equal temperament at 440 Hz:
    // 12 × log2 (f / f12). Notes outside 0..127 are clamped. 0 without a master, and 0 when the
    // master reports a frequency that is not finite and positive; otherwise limited to
    // ±kMaxRetuningSemitones. Audio-thread safe: no allocation, no lock.
    float retuningSemitones (int midiNote) const noexcept;

    // The master's scale name while one is connected, else "12-TET". Message thread.
    juce::String getScaleName() const;

    static constexpr const char* kDefaultLibraryPath = "/usr/local/lib/libMTS.so";
    static constexpr const char* kLibraryPathVariable = "ZEM_MTS_LIBRARY";
    static constexpr const char* kOwnScaleName = "12-TET";
    static constexpr float kMaxRetuningSemitones = 128.0f;

    // The library file that the default constructor loads.
    static juce::String getLibraryPath();

private:
    void registerWithLibrary();

    std::unique_ptr<juce::DynamicLibrary> library; // keeps the bound functions loaded
    MtsFunctionTable functions;
};
