/*
 * Tests the offline renderer against the built VST3 plug-in. Each test points the configuration
 * folder at a scratch folder, loads and prepares the plug-in, then drives OfflineRender::render
 * over the demo phrase. One test writes a 32-bit WAV file and reads it back to check that its
 * format and levels match the SignalStats the render returned. Another renders at three block
 * sizes and compares the levels. A third checks the error texts for a folder without a plug-in and
 * for a WAV path whose folder is missing.
 */
#include "DemoPhrase.h"
#include "OfflineRender.h"
#include "support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A temporary folder that the hosted plug-in takes as the user's configuration folder, so its
// settings and presets never touch the machine's; also holds the test's files.
class RenderScratch
{
public:
    RenderScratch()
    {
        // Keeps the earlier value so the destructor can put it back; an empty optional means the
        // variable was unset and is then removed again.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        root.createDirectory();
        // Must happen before the plug-in is loaded, so every test builds its RenderScratch first;
        // the "config" child itself is not created here.
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }
    ~RenderScratch()
    {
        if (previous.has_value())
            setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        // The environment is restored before the folder goes, so nothing is left pointing at a
        // deleted path.
        root.deleteRecursively();
    }

    // Initialised before the constructor body runs, which is what lets that body create the
    // directory.
    const juce::File root = createUniqueTemporaryFolder ("zem-render-host");

private:
    std::optional<std::string> previous;
};

// Uses a non-fatal EXPECT because gtest's fatal ASSERTs only work in void functions; callers
// ASSERT on the returned pointer instead.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double sampleRateHz, int blockSize)
{
    juce::String error;
    auto plugin = OfflineRender::loadVst3 (juce::File (ZEM_VST3_BUNDLE_PATH), sampleRateHz, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (sampleRateHz, blockSize);
    }
    return plugin;
}
} // namespace

TEST (HostedRender, WritesTheDemoThroughTheBuiltPluginToAWavFileWithTheMeasuredLevels)
{
    RenderScratch scratch;
    const auto output = scratch.root.getChildFile ("demo.wav");
    // 1 MiB is more than the 2 × 88200 × 4 = 705600 bytes of samples written below, so bytes left
    // behind from this older file would show up.
    output.replaceWithData (std::string (1 << 20, 'x').data(), 1 << 20); // an older, longer file is replaced
    constexpr double kRateHz = 44100.0;
    // Two seconds at 44100 Hz.
    constexpr juce::int64 kNumSamples = 88200;

    auto plugin = loadPrepared (kRateHz, 512);
    ASSERT_NE (plugin, nullptr);
    juce::String error;
    auto writer = OfflineRender::createWavWriter (output, kRateHz, plugin->getTotalNumOutputChannels(), 32, error);
    ASSERT_NE (writer, nullptr) << error;
    const auto stats = OfflineRender::render (*plugin, DemoPhrase::make(), 120.0, kNumSamples, kRateHz, 512, writer.get());
    // Destroying the writer finishes the WAV file, so it must happen before the reader opens it.
    writer.reset();

    EXPECT_GT (stats.peak(), 0.01f);
    EXPECT_EQ (stats.nanSamples() + stats.infiniteSamples(), 0);
    // The count covers both channels: 2 × 88200 = 176400.
    EXPECT_EQ (stats.totalSamples(), 2 * kNumSamples);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (output), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, kNumSamples);
    EXPECT_EQ (reader->sampleRate, kRateHz);
    EXPECT_TRUE (reader->usesFloatingPointData);
    juce::AudioBuffer<float> readBack (2, (int) kNumSamples);
    ASSERT_TRUE (reader->read (&readBack, 0, (int) kNumSamples, 0, true, true));
    SignalStats fromFile;
    fromFile.add (readBack, (int) kNumSamples);
    // The peak can be compared exactly because 32-bit float samples read back unchanged; the RMS
    // is a sum and gets a tolerance.
    EXPECT_EQ (fromFile.peak(), stats.peak());
    EXPECT_NEAR (fromFile.rms(), stats.rms(), 1.0e-12);
}

TEST (HostedRender, BlockSizeDoesNotChangeWhatIsRendered)
{
    RenderScratch scratch;
    constexpr double kRateHz = 48000.0;
    const auto demo = DemoPhrase::make();
    std::optional<SignalStats> reference;
    // 97 is prime and divides neither the length nor the other sizes, so blocks end at different
    // places; the first size sets the reference.
    for (const int blockSize : { 4096, 97, 1 })
    {
        SCOPED_TRACE (blockSize);
        // A fresh plug-in for each size, so no state from an earlier render carries over.
        auto plugin = loadPrepared (kRateHz, blockSize);
        ASSERT_NE (plugin, nullptr);
        // 72000 samples is 1.5 s at 48000 Hz; with no writer only the levels are measured.
        const auto stats = OfflineRender::render (*plugin, demo, 120.0, 72000, kRateHz, blockSize, nullptr);
        EXPECT_GT (stats.peak(), 0.01f);
        if (! reference)
            reference = stats;
        else
        {
            EXPECT_EQ (stats.peak(), reference->peak());
            EXPECT_NEAR (stats.rms(), reference->rms(), 1.0e-9); // sums taken in another order
        }
    }
}

TEST (HostedRender, ReportsWhatWentWrongWithThePluginOrTheOutput)
{
    RenderScratch scratch;
    juce::String error;
    // The scratch root holds no bundle, so loading fails and the error must name the folder.
    EXPECT_EQ (OfflineRender::loadVst3 (scratch.root, 48000.0, 512, error), nullptr);
    EXPECT_TRUE (error.contains ("no VST3 plug-in found in " + scratch.root.getFullPathName())) << error;

    error.clear();
    // The "missing" folder is never created, so the writer cannot be made.
    EXPECT_EQ (OfflineRender::createWavWriter (scratch.root.getChildFile ("missing/take.wav"), 48000.0, 2, 24, error), nullptr);
    EXPECT_TRUE (error.contains ("its folder does not exist")) << error;
}
