#include "processor/settings/FactoryBank.h"
#include "ui/presets/PresetListScan.h"

#include <benchmark/benchmark.h>

// How long the preset browser's list scan takes for a large collection: 5,000 presets made from
// the factory bank's documents, in 10 sound banks of 10 tag folders each, a few with a favourite.
// The scan runs on the browser's worker thread; the aim is well under a second, so that the table
// fills soon after the browser opens.
namespace
{
class LargePresetFolder
{
public:
    static constexpr int kNumPresets = 5000;

    LargePresetFolder()
    {
        const auto bank = FactoryBank::embedded();
        const auto programs = juce::parseXML (juce::String::fromUTF8 (bank.data, (int) bank.sizeBytes));
        juce::StringArray documents;
        if (programs != nullptr)
            for (auto* preset : programs->getChildIterator())
                documents.add (preset->toString());
        if (documents.isEmpty())
            documents.add ("<zem version=\"3.0\"/>");

        for (int i = 0; i < kNumPresets; ++i)
        {
            const auto file = root.getChildFile ("Bank " + juce::String (i % 10)).getChildFile ("Tag " + juce::String ((i / 10) % 10))
                                  .getChildFile ("Preset " + juce::String (i) + ".grumblor");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (documents[i % documents.size()]);
            if (i % 50 == 0)
                favouriteKeys.add ("Bank " + juce::String (i % 10) + " Tag " + juce::String ((i / 10) % 10) + " Preset " + juce::String (i));
        }
    }

    ~LargePresetFolder() { root.deleteRecursively(); }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zem-scan-bench", {}, false);
    juce::StringArray favouriteKeys;
};

LargePresetFolder& largeFolder()
{
    static LargePresetFolder folder;
    return folder;
}

void PresetListScan_ListAndRead5000Presets (benchmark::State& state)
{
    auto& folder = largeFolder();
    const FavouriteKeys favourites (folder.favouriteKeys);
    const std::atomic<bool> cancelled { false };

    for (auto _ : state)
    {
        const auto files = PresetListScan::findPresetFiles (folder.root, "grumblor");
        auto result = PresetListScan::scan (files, folder.root, favourites, cancelled);
        benchmark::DoNotOptimize (result);
        if (! result.has_value() || result->entries.size() != LargePresetFolder::kNumPresets)
            state.SkipWithError ("the scan did not find every preset");
    }
    state.counters["presets"] = LargePresetFolder::kNumPresets;
}
BENCHMARK (PresetListScan_ListAndRead5000Presets)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
