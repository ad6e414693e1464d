#include "DemoPhrase.h"
#include "OfflineRender.h"
#include "PresetLookup.h"
#include "PresetState.h"
#include "support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

// Every factory preset plays the demo phrase through the built plug-in, and the rendering is
// compared bit for bit with one stored when the sound was last judged right. Speed work on the
// engine must leave these alone: a fingerprint of every output sample's bits tells the smallest
// change apart. After a change of sound that is meant, the table is written again on purpose:
//   ZEM_FACTORY_RENDER_OUT=tools/render/tests/FactoryRenderFingerprints.txt zem_render_tests
//     --gtest_also_run_disabled_tests --gtest_filter='FactoryRenderReference.DISABLED_*'
namespace
{
constexpr double kRateHz = 48000.0;
constexpr int kBlockSize = 256;
constexpr double kSeconds = 3.0; // the bass line's first bars, with its glides and accents

// Takes what the renderer writes and keeps a 64-bit FNV-1a fingerprint of the samples' bits,
// channel by channel in each block.
class FingerprintWriter final : public juce::AudioFormatWriter
{
public:
    explicit FingerprintWriter (int channels)
        : juce::AudioFormatWriter (nullptr, "fingerprint", kRateHz, (unsigned int) channels, 32)
    {
        usesFloatingPointData = true;
    }

    bool write (const int** samples, int numSamples) override
    {
        for (unsigned int channel = 0; channel < numChannels && samples[channel] != nullptr; ++channel)
            for (int i = 0; i < numSamples; ++i)
            {
                auto bits = (std::uint32_t) samples[channel][i];
                for (int byte = 0; byte < 4; ++byte, bits >>= 8)
                    hash = (hash ^ (bits & 0xffu)) * 0x100000001b3ull;
            }
        return true;
    }

    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// A configuration folder of the test's own, so the factory bank is written fresh and no user's
// presets take part.
class Scratch
{
public:
    Scratch()
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        root.createDirectory();
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }
    ~Scratch()
    {
        if (previous.has_value())
            setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        root.deleteRecursively();
    }

    const juce::File root = createUniqueTemporaryFolder ("zem-factory-render");

private:
    std::optional<std::string> previous;
};

// Fingerprints of every factory preset's rendering, by the name the bank shows.
std::map<juce::String, juce::String> renderEveryPreset()
{
    const juce::File bundle (ZEM_VST3_BUNDLE_PATH);
    const auto folder = PresetLookup::presetsFolderFor (bundle);
    std::map<juce::String, juce::String> fingerprints;
    const auto phrase = DemoPhrase::make();

    for (const auto& name : PresetLookup::bankNames (folder))
    {
        juce::String error;
        const auto file = PresetLookup::findOne (name, folder, error);
        auto preset = PresetState::readPresetFile (file, error);
        EXPECT_NE (preset, nullptr) << name << ": " << error;
        auto plugin = OfflineRender::loadVst3 (bundle, kRateHz, kBlockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (preset == nullptr || plugin == nullptr)
            continue;

        const auto state = PresetState::toHostedVst3State (PresetState::toPluginState (*preset));
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (kRateHz, kBlockSize);
        FingerprintWriter writer (plugin->getTotalNumOutputChannels());
        const auto stats = OfflineRender::render (*plugin, phrase, phrase.tempoBpm, (juce::int64) (kSeconds * kRateHz), kRateHz, kBlockSize, &writer);
        plugin->releaseResources();
        EXPECT_EQ (stats.nanSamples() + stats.infiniteSamples(), 0) << name;
        fingerprints[name] = juce::String::toHexString ((juce::int64) writer.hash).paddedLeft ('0', 16);
    }
    return fingerprints;
}

juce::File storedTable()
{
    return juce::File (ZEM_RENDER_TESTS_SOURCE_DIR).getChildFile ("FactoryRenderFingerprints.txt");
}
} // namespace

TEST (FactoryRenderReference, EveryFactoryPresetRendersBitForBitAsStored)
{
    juce::StringArray lines;
    lines.addLines (storedTable().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GT (lines.size(), 0) << storedTable().getFullPathName();

    Scratch scratch;
    const auto rendered = renderEveryPreset();
    EXPECT_EQ ((size_t) lines.size(), rendered.size()) << "the factory bank has changed: write the table again";

    for (const auto& line : lines)
    {
        const auto stored = line.upToFirstOccurrenceOf (" ", false, false);
        const auto name = line.fromFirstOccurrenceOf (" ", false, false);
        const auto found = rendered.find (name);
        if (found == rendered.end())
            ADD_FAILURE() << name << " is no longer in the factory bank";
        else
            EXPECT_EQ (found->second, stored) << name << " no longer renders as it did";
    }
}

TEST (FactoryRenderReference, DISABLED_WriteStoredFingerprints)
{
    const char* path = std::getenv ("ZEM_FACTORY_RENDER_OUT");
    ASSERT_NE (path, nullptr);
    Scratch scratch;
    juce::String text;
    for (const auto& [name, fingerprint] : renderEveryPreset())
        text << fingerprint << " " << name << "\n";
    ASSERT_TRUE (juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (path)).replaceWithText (text));
}
