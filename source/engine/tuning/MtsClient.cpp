/*
 * Connects the plug-in to an MTS-ESP tuning master through a dynamically loaded client library.
 * The default constructor loads the library from a path, binds its functions into an
 * MtsFunctionTable and keeps the library only when the table is complete; the other constructor
 * takes a ready table. Registration, deregistration and every query first check that the table is
 * complete, and the queries fall back to no retuning and the plug-in's own scale name.
 */
#include "engine/tuning/MtsClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Longest scale name taken from a master; a name without a terminator must not be read forever.
constexpr size_t kMaxScaleNameBytes = 256;

float equalTemperedFrequencyHz (int midiNote) noexcept
{
    // Reference pitch for twelve-tone equal temperament: note 69 is 440 Hz and each semitone is a
    // factor of 2^(1/12), so note 81 gives 880 Hz.
    return 440.0f * std::exp2 ((float) (midiNote - 69) / 12.0f);
}
} // namespace

juce::String MtsClient::getLibraryPath()
{
    // An empty variable counts as unset.
    if (const char* overridePath = std::getenv (kLibraryPathVariable); overridePath != nullptr && *overridePath != 0)
        return juce::String::fromUTF8 (overridePath);
    return kDefaultLibraryPath;
}

MtsClient::MtsClient()
{
    const auto path = getLibraryPath();
    // A relative or missing path skips loading, and the client still constructs, unbound.
    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
    {
        auto candidate = std::make_unique<juce::DynamicLibrary>();
        if (candidate->open (path))
        {
            auto* lib = candidate.get();
            functions = MtsFunctionTable::bind ([lib] (const char* name) { return lib->getFunction (name); });
            // Without a complete table the candidate unloads at scope end; every use of functions
            // checks isComplete first.
            if (functions.isComplete())
                library = std::move (candidate);
        }
    }
    registerWithLibrary();
}

MtsClient::MtsClient (const MtsFunctionTable& boundFunctions)
    : functions (boundFunctions.isComplete() ? boundFunctions : MtsFunctionTable {})
{
    registerWithLibrary();
}

MtsClient::~MtsClient()
{
    if (functions.isComplete())
        functions.deregisterClient();
}

void MtsClient::registerWithLibrary()
{
    if (functions.isComplete())
        functions.registerClient();
}

bool MtsClient::hasMaster() const noexcept
{
    return functions.isComplete() && functions.hasMaster();
}

float MtsClient::retuningSemitones (int midiNote) const noexcept
{
    if (! hasMaster())
        return 0.0f;

    const double* frequenciesHz = functions.getTuningTable();
    if (frequenciesHz == nullptr)
        return 0.0f;

    const int note = std::clamp (midiNote, 0, 127);
    const double masterHz = frequenciesHz[note];
    if (! (std::isfinite (masterHz) && masterHz > 0.0))
        return 0.0f;

    // For example, a master reporting 880 Hz for note 69 gives 12 × log2(2) = +12 semitones.
    const double semitones = 12.0 * std::log2 (masterHz / (double) equalTemperedFrequencyHz (note));
    return (float) std::clamp (semitones, (double) -kMaxRetuningSemitones, (double) kMaxRetuningSemitones);
}

juce::String MtsClient::getScaleName() const
{
    if (! hasMaster())
        return kOwnScaleName;

    const char* masterName = functions.getScaleName();
    if (masterName == nullptr)
        return kOwnScaleName;

    // The read stops at kMaxScaleNameBytes even when no terminator comes first.
    const auto length = strnlen (masterName, kMaxScaleNameBytes);
    return juce::String::fromUTF8 (masterName, (int) length);
}
