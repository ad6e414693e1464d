// The VST2-API plug-in (ZEM-Grumblor.so, built on FST) loaded through JUCE's VST2 hosting: the same
// processor as the VST3, so it has to show the same identity, parameters, programs, state and sound.
#include "HostedPlugin.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <functional>

#include <pluginterfaces/vst2.x/aeffectx.h>

// The generated headers carry the layouts JUCE's VST2 code writes into; with FST's own layouts
// JUCE writes past these structs in both the plug-in and the host.
static_assert (sizeof (VstPinProperties) == 128);
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * sizeof (VstSpeakerProperties));
static_assert (kVstPinIsActive == 1 && kVstPinIsStereo == 2 && kVstPinUseSpeaker == 4);

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadVst2 (double sampleRateHz, int blockSize)
{
    return HostedPlugin::load (sampleRateHz, blockSize, HostedFormat::vst2);
}
} // namespace

TEST (Vst2Plugin, DescribesItselfWithItsIdentity)
{
    const auto description = HostedPlugin::describe (HostedFormat::vst2);
    EXPECT_EQ (description.descriptiveName, "ZEM Grumblor"); // the plug-in's own name; `name` is the file's
    EXPECT_EQ (description.manufacturerName, "ZEM-Brasko");
    EXPECT_TRUE (description.version.startsWith ("4.0.1")) << description.version;
    EXPECT_EQ (description.uniqueId, 0x67526d62); // the plug-in code 'gRmb'
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// With FST's pin flags (all 0) a host reads the two outputs as two unrelated mono channels.
TEST (Vst2Plugin, OffersItsOutputsAsOneStereoPair)
{
    auto plugin = loadVst2 (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Vst2Plugin, ShowsTheParametersAndProgramOfTheVst3)
{
    auto vst2 = loadVst2 (44100.0, 512);
    auto vst3 = HostedPlugin::load (44100.0, 512);
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (vst2->getName(), "ZEM Grumblor");

    // The VST3 adds bypass and MIDI controller parameters after the 75 of the plug-in; VST2 has neither.
    const auto& parameters = vst2->getParameters();
    ASSERT_EQ (parameters.size(), 75);
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* inVst3 = vst3->getParameters()[i];
        SCOPED_TRACE (inVst3->getName (100));
        EXPECT_EQ (parameters[i]->getName (100), inVst3->getName (100));
        EXPECT_NEAR (parameters[i]->getValue(), inVst3->getValue(), 1.0e-6f);
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), inVst3->getCurrentValueAsText());
    }

    // Both have loaded the default preset. VST2 always lists at least one program: the current one.
    ASSERT_GE (vst2->getNumPrograms(), 1);
    EXPECT_EQ (vst2->getProgramName (vst2->getCurrentProgram()), "default");
}

TEST (Vst2Plugin, PlaysANoteEchoesItAndFollowsVolumeAutomation)
{
    auto plugin = loadVst2 (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 7);
    plugin->processBlock (block, midi);
    int echoedNoteOns = 0;
    for (const auto event : midi)
        echoedNoteOns += event.getMessage().isNoteOn() && event.getMessage().getNoteNumber() == 57 ? 1 : 0;
    EXPECT_EQ (echoedNoteOns, 1) << "the played note comes back as MIDI output";

    const auto loud = renderThrough (*plugin, {}, 24000, 512);
    EXPECT_GT (peakOf (loud, 12000), 0.01f);

    auto* volume = findParameter (*plugin, "Volume");
    ASSERT_NE (volume, nullptr);
    volume->setValueNotifyingHost (0.0f);
    const auto quiet = renderThrough (*plugin, {}, 24000, 512);
    EXPECT_LT (peakOf (quiet, 12000), 1.0e-4f); // the smoothed gain has reached 0
}

TEST (Vst2Plugin, StateRestoresIntoAnotherInstanceAndSavesIdentically)
{
    auto first = loadVst2 (48000.0, 256);
    ASSERT_NE (first, nullptr);
    const std::pair<const char*, float> settings[] { { "Arp Mode", 4.0f / 6.0f }, { "Main Sync Mode", 2.0f / 3.0f },
                                                     { "Filter Cutoff", 0.3141f }, { "Arp / Seq Length", 37.5f / 96.0f } };
    for (const auto& [name, value] : settings)
        findParameter (*first, name)->setValueNotifyingHost (value);
    renderThrough (*first, {}, 256, 256);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    auto second = loadVst2 (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    for (const auto& [name, value] : settings)
        EXPECT_NEAR (findParameter (*second, name)->getValue(), value, 1.0e-6f) << name;

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_TRUE (again == saved);
}

namespace
{
// A transport that the test moves before each block.
struct MovingPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

// The note-ons the plug-in sends back, within numSamples, while it plays the events of `midi`
// (positions counted from the start) in whole blocks; before each block `beforeBlock` gets its
// first sample.
std::vector<int> noteOnsPlaying (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi, int numSamples,
                                 int blockSize, const std::function<void (int)>& beforeBlock = {})
{
    std::vector<int> noteOns;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < numSamples; start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);
        juce::MidiBuffer blockMidi;
        blockMidi.addEvents (midi, start, blockSize, -start);
        block.clear();
        plugin.processBlock (block, blockMidi);
        for (const auto event : blockMidi)
            if (event.getMessage().isNoteOn() && start + event.samplePosition < numSamples)
                noteOns.push_back (start + event.samplePosition);
    }
    return noteOns;
}
} // namespace

// A host that sends MIDI clock makes the arpeggiator step on the clock master's grid: from the first
// clock after Start, every N clocks, where a host transport at the same tempo steps it. A VST2 host
// passes every short MIDI message; the VST3 format has no event for MIDI clock (its hosts give the
// tempo and position instead), so only this format can carry it.
TEST (Vst2Plugin, ArpeggiatorOnMidiClockStepsWhereTheHostTransportStepsIt)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, numSamples = 48000, clockSpacing = 1000; // 120 BPM: 24 clocks per beat
    struct Case { const char* division; int row; };
    for (const auto& c : { Case { "1/8", 0 }, Case { "1/16.", 1 }, Case { "1/8T", 2 }, Case { "1/16", 3 } })
    {
        SCOPED_TRACE (c.division);
        const auto play = [&] (float syncMode, const juce::MidiBuffer& extra, juce::AudioPlayHead* transport,
                               const std::function<void (int)>& beforeBlock)
        {
            auto plugin = loadVst2 (rate, blockSize);
            EXPECT_NE (plugin, nullptr);
            if (plugin == nullptr)
                return std::vector<int> {};
            plugin->setPlayHead (transport);
            findParameter (*plugin, "Arp Enabled")->setValueNotifyingHost (1.0f);
            findParameter (*plugin, "Arp / Seq Sync Enabled")->setValueNotifyingHost (1.0f);
            findParameter (*plugin, "Main Sync Mode")->setValueNotifyingHost (syncMode / 3.0f);
            findParameter (*plugin, "Arp / Seq Tempo")->setValueNotifyingHost ((float) c.row / 11.0f);
            juce::MidiBuffer midi (extra);
            for (const int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            return noteOnsPlaying (*plugin, midi, numSamples, blockSize, beforeBlock);
        };

        MovingPlayHead transport;
        const auto hostSteps = play (1.0f, {}, &transport, [&transport] (int sample)
        {
            transport.position.setBpm (120.0);
            transport.position.setIsPlaying (true);
            transport.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
            transport.position.setPpqPosition ((double) sample / 24000.0);
        });

        juce::MidiBuffer clocks;
        clocks.addEvent (juce::MidiMessage::midiStart(), 0);
        for (int at = 0; at < numSamples; at += clockSpacing)
            clocks.addEvent (juce::MidiMessage::midiClock(), at);
        const auto clockSteps = play (2.0f, clocks, nullptr, {});

        ASSERT_GE (hostSteps.size(), 4u);
        EXPECT_EQ (hostSteps.front(), 0);
        EXPECT_EQ (clockSteps, hostSteps);
    }
}

// Run under AddressSanitizer in CI: with FST's layouts, loading the plug-in writes past JUCE's
// speaker-arrangement blocks and pin properties on both sides of the interface.
TEST (Vst2Plugin, SurvivesBeingCreatedAndDestroyedRepeatedly)
{
    for (int i = 0; i < 20; ++i)
    {
        auto plugin = loadVst2 (44100.0, 128);
        ASSERT_NE (plugin, nullptr);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        renderThrough (*plugin, midi, 256, 128);
    }
}

TEST (Vst2Plugin, SoundsTheSameAsTheVst3)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const auto phrase = busyPhrase (rate, 6.0);
    const int numSamples = (int) (rate * 6.0);

    auto vst2 = loadVst2 (rate, blockSize);
    auto vst3 = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);
    // The default preset with a few changes that a preset could hold, made the same way in both.
    for (const auto& [name, value] : { std::pair { "Filter Resonance", 0.6f }, { "Distortion", 0.4f }, { "Lfo Waveform", 0.5f } })
    {
        findParameter (*vst2, name)->setValueNotifyingHost (value);
        findParameter (*vst3, name)->setValueNotifyingHost (value);
    }

    const auto fromVst2 = renderThrough (*vst2, phrase, numSamples, blockSize);
    const auto fromVst3 = renderThrough (*vst3, phrase, numSamples, blockSize);
    EXPECT_GT (peakOf (fromVst2), 0.01f);
    ASSERT_EQ (fromVst2.size(), fromVst3.size());
    size_t firstDifference = 0;
    while (firstDifference < fromVst2.size() && fromVst2[firstDifference] == fromVst3[firstDifference])
        ++firstDifference;
    EXPECT_EQ (firstDifference, fromVst2.size()) << "the formats part at sample " << firstDifference;
}

// A host opens the plug-in's window through the VST2 API's editor calls and keeps its message loop
// running while it shows.
TEST (Vst2Plugin, OpensItsEditorInAHostWindow)
{
    auto plugin = loadVst2 (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    if (! plugin->hasEditor())
        GTEST_SKIP() << "the plug-in offers no editor";

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);
    EXPECT_TRUE (editor->isOnDesktop());
    EXPECT_EQ (hostXErrorCount(), 0) << "X errors while the editor was open";
    editor.reset();
    runMessageLoopFor (100); // where an X error about the closed window would come in
    renderThrough (*plugin, {}, 512, 512); // the plug-in plays on once its window has closed
}
