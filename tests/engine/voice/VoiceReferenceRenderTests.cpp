#include "VoiceReferenceScenarios.h"
// The stored renderings use the scenario constants above.
#include "VoiceReferenceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

// The voice's output is pinned to renderings stored when its sound was last judged right. Speed
// work may reorder single-precision arithmetic, so samples may move by rounding, but never by more
// than -100 dBFS. Near self-oscillation the ladder carries rounding differences along: merely
// replacing the approximate reciprocal of the stage gains by an exact division moves these
// renderings by up to about 1e-6 (-120 dBFS), as does a different CPU's reciprocal estimate.
namespace
{
constexpr float kTolerance = 1.0e-5f; // -100 dBFS

struct Summary
{
    float peak = 0.0f;
    float rms = 0.0f;
};

Summary summarise (const std::vector<float>& samples)
{
    Summary s;
    double energy = 0.0;
    for (const float x : samples)
    {
        s.peak = std::max (s.peak, std::abs (x));
        energy += (double) x * (double) x;
    }
    s.rms = (float) std::sqrt (energy / (double) samples.size());
    return s;
}

// A 64-bit FNV-1a fingerprint of every sample's bits: the smallest change of any sample shows.
std::uint64_t fingerprint (const std::vector<float>& samples)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const float x : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        for (int byte = 0; byte < 4; ++byte, bits >>= 8)
            hash = (hash ^ (bits & 0xffu)) * 0x100000001b3ull;
    }
    return hash;
}

// Fingerprints of the renderings as they are now, one "name hex" line each; written on purpose with
//   ZEM_VOICE_FINGERPRINTS_OUT=tests/engine/voice/VoiceReferenceFingerprints.txt zem_tests
//     --gtest_also_run_disabled_tests --gtest_filter='VoiceReferenceRender.DISABLED_*'
std::string fingerprintTable()
{
    std::string table;
    for (const auto& scenario : voice_reference::scenarios())
    {
        char line[128];
        std::snprintf (line, sizeof line, "%s %016llx\n", scenario.name, (unsigned long long) fingerprint (renderScenario (scenario)));
        table += line;
    }
    return table;
}
} // namespace

TEST (VoiceReferenceRender, EveryScenarioMatchesItsStoredRendering)
{
    const auto all = voice_reference::scenarios();
    ASSERT_EQ (all.size(), std::size (voice_reference::kStored));

    for (size_t n = 0; n < all.size(); ++n)
    {
        SCOPED_TRACE (all[n].name);
        const auto& stored = voice_reference::kStored[n];
        const auto rendered = renderScenario (all[n]);
        const auto summary = summarise (rendered);

        // A rendering that went silent or blew up would pass a loose comparison of a few values.
        EXPECT_GT (summary.peak, 1.0e-3f);
        EXPECT_NEAR (summary.peak, stored.peak, kTolerance);
        EXPECT_NEAR (summary.rms, stored.rms, kTolerance);

        float worst = 0.0f;
        int worstIndex = -1;
        for (int i = 0, k = 0; i < voice_reference::kScenarioSamples; i += voice_reference::kStoredStride, ++k)
        {
            const float difference = std::abs (rendered[(size_t) i] - stored.samples[k]);
            if (! (difference <= worst))
            {
                worst = difference;
                worstIndex = i;
            }
        }
        EXPECT_LE (worst, kTolerance) << "largest difference at sample " << worstIndex;
    }
}

// The tolerance above allows for arithmetic reordered on purpose; work that only makes the engine
// faster must not even do that, and this comparison holds it to the bit.
TEST (VoiceReferenceRender, EveryScenarioMatchesItsStoredFingerprintBitForBit)
{
    std::ifstream file (ZEM_VOICE_FINGERPRINTS_PATH);
    ASSERT_TRUE (file.good()) << ZEM_VOICE_FINGERPRINTS_PATH;
    const std::string stored ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    EXPECT_EQ (fingerprintTable(), stored);
}

TEST (VoiceReferenceRender, DISABLED_WriteStoredFingerprints)
{
    const char* path = std::getenv ("ZEM_VOICE_FINGERPRINTS_OUT");
    ASSERT_NE (path, nullptr);
    std::ofstream file (path);
    file << fingerprintTable();
    ASSERT_TRUE (file.good());
}

TEST (VoiceReferenceRender, RenderingIsRepeatable)
{
    const auto scenario = voice_reference::scenarios().front();
    EXPECT_EQ (renderScenario (scenario), renderScenario (scenario));
}

// Writes VoiceReferenceData.h from the voice as it is now; run only on purpose, after the sound
// has been judged right:
//   ZEM_VOICE_REFERENCE_OUT=tests/engine/voice/VoiceReferenceData.h zem_tests
//     --gtest_also_run_disabled_tests --gtest_filter='VoiceReferenceRender.DISABLED_*'
TEST (VoiceReferenceRender, DISABLED_WriteStoredRenderings)
{
    const char* path = std::getenv ("ZEM_VOICE_REFERENCE_OUT");
    ASSERT_NE (path, nullptr);
    FILE* file = std::fopen (path, "w");
    ASSERT_NE (file, nullptr);

    std::fprintf (file, "#pragma once\n\n// Written by VoiceReferenceRender.DISABLED_WriteStoredRenderings; do not edit by hand.\n"
                        "namespace voice_reference\n{\nstruct StoredRendering\n{\n    float peak, rms;\n"
                        "    float samples[(kScenarioSamples + kStoredStride - 1) / kStoredStride];\n};\n\n"
                        "inline constexpr StoredRendering kStored[] = {\n");
    for (const auto& scenario : voice_reference::scenarios())
    {
        const auto rendered = renderScenario (scenario);
        const auto summary = summarise (rendered);
        std::fprintf (file, "    // %s\n    { %.9g, %.9g, {", scenario.name, (double) summary.peak, (double) summary.rms);
        int column = 0;
        for (int i = 0; i < voice_reference::kScenarioSamples; i += voice_reference::kStoredStride)
        {
            const char* separator = column == 0 ? "\n        " : (column % 8 == 0 ? ",\n        " : ", ");
            std::fprintf (file, "%s%.9g", separator, (double) rendered[(size_t) i]);
            ++column;
        }
        std::fprintf (file, " } },\n");
    }
    std::fprintf (file, "};\n} // namespace voice_reference\n");
    std::fclose (file);
}
