#include "params/ParameterTable.h"
#include "processor/ZemCore.h"
#include "processor/settings/FactoryBank.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The factory bank is content a musician keeps: every entry must load into the plug-in and play
// at a sane level, and none may duplicate another.
namespace
{
constexpr double kRateHz = 48000.0;
constexpr int kBlockSize = 256;
constexpr int kRenderSamples = (int) (kRateHz * 2.2);
constexpr int kReleaseAtSample = (int) (kRateHz * 1.6);

std::unique_ptr<juce::XmlElement> embeddedBank()
{
    const auto bank = FactoryBank::embedded();
    return juce::XmlDocument::parse (juce::String::createStringFromData (bank.data, (int) bank.sizeBytes));
}

const juce::XmlElement* programOf (const juce::XmlElement& entry)
{
    const auto* programs = entry.getChildByName ("programs");
    return programs != nullptr ? programs->getFirstChildElement() : nullptr;
}

float gainToDb (float gain) { return 20.0f * std::log10 (std::max (gain, 1.0e-9f)); }

struct Rendered
{
    juce::String path;
    std::vector<float> left;
    float peakDb = 0.0f;
    double wholeMean = 0.0;
    double tailMean = 0.0;
    bool finite = true;
};

// What a musician would do with the entry: hold a chord for the arpeggiator, one key for the
// sequencer, a short phrase (with a legato pair, so glides are heard) otherwise.
juce::MidiBuffer phraseFor (const juce::String& path, const juce::XmlElement& program)
{
    const bool poly = program.getDoubleAttribute ("polymode") > 0.5;
    const bool arp = ! poly && program.getDoubleAttribute ("arpenabled") > 0.5;
    const bool seq = ! poly && program.getDoubleAttribute ("seqenabled") > 0.5;
    const int root = path.startsWith ("Basses/") ? 36 : path.contains ("/Drums/") ? 48 : 60;
    const int velocity = 100;

    juce::MidiBuffer midi;
    const auto hold = [&] (int note, int onSample, int offSample) {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), onSample);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), offSample);
    };

    if (arp)
        for (int offset : { 0, 3, 7, 12 })
            hold (root - 12 + offset, 0, kReleaseAtSample);
    else if (seq)
        hold (root - 12, 0, kReleaseAtSample);
    else if (poly)
    {
        for (int offset : { 0, 4, 7, 11 })
            hold (root - 12 + offset, 0, (int) (kRateHz * 0.8));
        for (int offset : { 5, 9, 12, 16 })
            hold (root - 12 + offset, (int) (kRateHz * 0.8), kReleaseAtSample);
    }
    else
    {
        const int s = (int) (kRateHz * 0.25);
        hold (root, 0, s);
        hold (root + 3, s, 2 * s);
        hold (root + 7, 2 * s, 3 * s + s / 2); // overlaps the next note: a legato step
        hold (root + 12, 3 * s, 5 * s);
        hold (root + 10, 5 * s, kReleaseAtSample);
    }
    return midi;
}

Rendered render (const juce::XmlElement& entry)
{
    Rendered result;
    result.path = entry.getStringAttribute ("path");

    auto core = std::make_unique<ZemCore>();
    core->setRateAndBufferSizeDetails (kRateHz, kBlockSize);
    core->prepareToPlay (kRateHz, kBlockSize);
    // The musician picks the preset in a running instance.
    {
        juce::AudioBuffer<float> silence (2, kBlockSize);
        juce::MidiBuffer none;
        core->processBlock (silence, none);
    }
    core->applyStateXml (entry, {}, false);

    const auto midi = phraseFor (result.path, *programOf (entry));
    result.left.reserve ((size_t) kRenderSamples);
    double sum = 0.0, tailSum = 0.0;
    const int tailStart = kRenderSamples - (int) (kRateHz * 0.5);
    float peak = 0.0f;

    juce::AudioBuffer<float> block (2, kBlockSize);
    for (int start = 0; start < kRenderSamples; start += kBlockSize)
    {
        const int length = std::min (kBlockSize, kRenderSamples - start);
        block.setSize (2, length, false, false, true);
        block.clear();
        juce::MidiBuffer blockMidi;
        blockMidi.addEvents (midi, start, length, -start);
        core->processBlock (block, blockMidi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const float x = block.getSample (channel, i);
                result.finite = result.finite && std::isfinite (x);
                peak = std::max (peak, std::abs (x));
            }
        for (int i = 0; i < length; ++i)
        {
            const float x = block.getSample (0, i);
            result.left.push_back (x);
            sum += x;
            if (start + i >= tailStart)
                tailSum += x;
        }
    }
    result.peakDb = gainToDb (peak);
    result.wholeMean = sum / kRenderSamples;
    result.tailMean = tailSum / (kRenderSamples - tailStart);
    return result;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace

TEST (FactoryBankContent, HasADefaultAndFiveFoldersOfCompletePresets)
{
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);

    std::set<juce::String> topFolders;
    int entries = 0, oldVersion = 0, inSubfolders = 0;
    for (auto* entry : bank->getChildIterator())
    {
        ++entries;
        const auto path = entry->getStringAttribute ("path");
        SCOPED_TRACE (path);
        const auto parts = juce::StringArray::fromTokens (path, "/", "");
        if (parts.size() > 1)
            topFolders.insert (parts[0]);
        inSubfolders += parts.size() > 2 ? 1 : 0;

        const auto version = entry->getStringAttribute ("version");
        EXPECT_TRUE (version == "3.0" || version == "1.1");
        oldVersion += version == "1.1" ? 1 : 0;

        EXPECT_EQ (entry->getStringAttribute ("author"), "ZEM-Brasko");
        EXPECT_TRUE (entry->getStringAttribute ("description").isNotEmpty());
        EXPECT_TRUE (entry->getStringAttribute ("soundbank").isNotEmpty());
        EXPECT_TRUE (entry->getStringAttribute ("tags").isNotEmpty());
        EXPECT_EQ (entry->getStringAttribute ("presetName") + ".grumblor", parts[parts.size() - 1]);

        // Every sound parameter is named, so a preset never inherits a value from the one before.
        const auto* program = programOf (*entry);
        ASSERT_NE (program, nullptr);
        for (const auto& row : kParameterTable)
        {
            const juce::String id (row.id);
            if (id == "arpseqlock" || id == "pitchwheel" || id == "modulationwheel")
                continue;
            ASSERT_TRUE (program->hasAttribute (id)) << id.toStdString();
            const auto value = program->getDoubleAttribute (id);
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << id.toStdString();
        }
        EXPECT_FALSE (program->hasAttribute ("arpseqlock"));
    }

    EXPECT_GE (entries, 100);
    EXPECT_EQ (topFolders.size(), 5u);
    EXPECT_GT (inSubfolders, 0);
    EXPECT_GE (oldVersion, 3) << "old entries keep the migrations exercised on every load";
    EXPECT_LT (oldVersion, entries / 4);
}

// Session switches (record, learn, lock, engine off, preset stepping) are never stored on, or
// loading a preset would start recording or silence the plug-in.
TEST (FactoryBankContent, NoPresetSwitchesOnASessionControl)
{
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);
    for (auto* entry : bank->getChildIterator())
        for (const char* id : { "midilearn", "midilearndelete", "panic", "seqrecord", "resetseq", "seqpauserecord", "engineoff",
                                "presetup", "presetdown", "midilock", "mtsEnabled", "loadsequencerpreset" })
            EXPECT_EQ (programOf (*entry)->getDoubleAttribute (id, -1.0), 0.0) << entry->getStringAttribute ("path") << " " << id;
}

TEST (FactoryBankContent, ANewInstanceStartsWithTheDefaultPreset)
{
    const ScopedTemporaryHome home;
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);
    const auto* defaultEntry = bank->getChildByAttribute ("path", "default.grumblor");
    ASSERT_NE (defaultEntry, nullptr);

    ZemCore core;
    EXPECT_EQ (core.getCurrentProgramName(), "default");
    for (const auto& row : kParameterTable)
    {
        const juce::String id (row.id);
        if (! programOf (*defaultEntry)->hasAttribute (id))
            continue;
        EXPECT_NEAR (core.getParams().getValue (id), programOf (*defaultEntry)->getDoubleAttribute (id), 1.0e-6) << id;
    }
}

TEST (FactoryBankRender, EveryPresetPlaysAtASaneLevelAndSoundsUnlikeTheOthers)
{
    const ScopedTemporaryHome home;
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);

    std::vector<Rendered> rendered;
    for (auto* entry : bank->getChildIterator())
        rendered.push_back (render (*entry));

    float lowest = 0.0f, highest = -200.0f;
    for (const auto& r : rendered)
    {
        SCOPED_TRACE (r.path);
        EXPECT_TRUE (r.finite);
        EXPECT_GE (r.peakDb, -20.0f);
        EXPECT_LE (r.peakDb, -1.0f);
        // One percent of full scale (-40 dBFS): far above what a played note leaves as its
        // average, far below an offset that would thump when the preset is switched.
        EXPECT_LT (std::abs (r.wholeMean), 0.01);
        EXPECT_LT (std::abs (r.tailMean), 0.01);
        lowest = std::min (lowest, r.peakDb);
        highest = std::max (highest, r.peakDb);
        if (std::getenv ("ZEM_BANK_LEVELS") != nullptr)
            std::printf ("%7.2f dB  mean %+.5f tail %+.5f  %s\n", r.peakDb, r.wholeMean, r.tailMean, r.path.toRawUTF8());
    }
    std::printf ("factory bank: %d presets, peaks %.2f to %.2f dBFS\n", (int) rendered.size(), lowest, highest);

    // -60 dB: a difference any listener would need to strain for is still a different preset.
    for (size_t a = 0; a < rendered.size(); ++a)
        for (size_t b = a + 1; b < rendered.size(); ++b)
            EXPECT_GT (largestDifference (rendered[a].left, rendered[b].left), 1.0e-3f)
                << rendered[a].path << " sounds the same as " << rendered[b].path;
}

// A preset (or a host's saved session) applied to a fresh instance before its first audio block
// must keep its sequencer pattern. Today the pattern-reset request raised while the default
// preset is loaded at construction is served at the first block and wipes the loaded pattern;
// enable once the engine serves or drops that request before audio starts.
TEST (FactoryBankRender, APatternLoadedBeforeTheFirstBlockSurvivesIt)
{
    const ScopedTemporaryHome home;
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);
    const auto* entry = bank->getChildByAttribute ("path", "Arps and Sequences/Sequences/Minor Drive.grumblor");
    ASSERT_NE (entry, nullptr);

    ZemCore core;
    core.prepareToPlay (kRateHz, kBlockSize);
    core.applyStateXml (*entry, {}, false);
    const auto before = core.createStateXml ({});
    juce::AudioBuffer<float> block (2, kBlockSize);
    juce::MidiBuffer none;
    core.processBlock (block, none);
    const auto after = core.createStateXml ({});
    EXPECT_TRUE (programOf (before)->getChildByName ("sequencer")->isEquivalentTo (programOf (after)->getChildByName ("sequencer"), false));
}
