/*
 * Plays loaded instances through renderThrough and checks the sound that comes out: a held note is
 * heard and volume automation silences it, two instances play independently, repeated loading and
 * unloading survives, the output is identical whatever the block size, and saved state restores
 * into another instance. Each test loads fresh instances at the sample rate and block size it
 * names.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Vst3Plugin, PlaysANoteAndFollowsVolumeAutomation)
{
    auto plugin = HostedPlugin::load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);
    const auto loud = renderThrough (*plugin, midi, 24000, 512);
    // 24000 samples at 48 kHz is half a second of the note.
    EXPECT_GT (peakOf (loud, 12000), 0.01f);

    auto* volume = findParameter (*plugin, "Volume");
    ASSERT_NE (volume, nullptr);
    // No note-off was sent, so only the volume at 0 can make the next half-second quiet.
    volume->setValueNotifyingHost (0.0f);
    const auto quiet = renderThrough (*plugin, {}, 24000, 512);
    EXPECT_LT (peakOf (quiet, 12000), 1.0e-4f); // the smoothed gain has reached 0
}

TEST (Vst3Plugin, TwoInstancesPlaySideBySide)
{
    auto first = HostedPlugin::load (44100.0, 256);
    auto second = HostedPlugin::load (44100.0, 256);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::MidiBuffer firstMidi, secondMidi;
    // The notes 45 and 69 are 24 semitones apart, so the two outputs differ if the instances keep
    // their own voices.
    firstMidi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
    secondMidi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    // 40 blocks of 256 samples are 10240 samples, about 0.23 s at 44.1 kHz, rendered alternately
    // so both instances are live at once; MIDI is sent only with block 0.
    for (int block = 0; block < 40; ++block)
    {
        const auto a = renderThrough (*first, block == 0 ? firstMidi : juce::MidiBuffer(), 256, 256);
        const auto b = renderThrough (*second, block == 0 ? secondMidi : juce::MidiBuffer(), 256, 256);
        if (block == 39)
        {
            EXPECT_GT (peakOf (a), 0.01f);
            EXPECT_GT (peakOf (b), 0.01f);
            EXPECT_NE (a, b);
        }
    }
}

TEST (Vst3Plugin, SurvivesBeingCreatedAndDestroyedRepeatedly)
{
    // Twenty rounds of load, play and destroy, each note starting 3 samples into the block.
    for (int i = 0; i < 20; ++i)
    {
        auto plugin = HostedPlugin::load (44100.0, 128);
        ASSERT_NE (plugin, nullptr);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        renderThrough (*plugin, midi, 256, 128);
    }
}

TEST (Vst3Plugin, RendersTheSameWhateverTheBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto phrase = busyPhrase (rate, 10.0);
        // Ten seconds at each rate, for example 441000 samples at 44.1 kHz.
        const int numSamples = (int) (rate * 10.0);

        std::vector<float> reference;
        // The 4096-sample render becomes the reference; the comparison is exact, so 64 and
        // single-sample blocks must give bit-identical floats.
        for (const int blockSize : { 4096, 64, 1 })
        {
            SCOPED_TRACE (blockSize);
            auto plugin = HostedPlugin::load (rate, blockSize);
            ASSERT_NE (plugin, nullptr);
            const auto rendered = renderThrough (*plugin, phrase, numSamples, blockSize);

            for (const float sample : rendered)
                ASSERT_TRUE (std::isfinite (sample));
            EXPECT_GT (peakOf (rendered), 0.01f);

            if (reference.empty())
                reference = rendered;
            else
                EXPECT_TRUE (rendered == reference) << "block size changed the sound";
        }
    }
}

TEST (Vst3Plugin, StateRestoresIntoAnotherInstanceAndSavesIdentically)
{
    auto first = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (first, nullptr);
    // The values are normalized parameter values, checked after the restore within 1e-6.
    const std::pair<const char*, float> settings[] { { "Arp Mode", 4.0f / 6.0f }, { "Main Sync Mode", 2.0f / 3.0f },
                                                     { "Filter Cutoff", 0.3141f }, { "Arp / Seq Length", 37.5f / 96.0f } };
    for (const auto& [name, value] : settings)
        findParameter (*first, name)->setValueNotifyingHost (value);
    renderThrough (*first, {}, 256, 256); // the host hands the changes over with a block

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    for (const auto& [name, value] : settings)
        EXPECT_NEAR (findParameter (*second, name)->getValue(), value, 1.0e-6f) << name;

    juce::MemoryBlock again;
    second->getStateInformation (again);
    // The second save must match the first byte for byte, not only in the parameter values.
    EXPECT_TRUE (again == saved);
}
