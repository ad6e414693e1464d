// What a host's message thread does to a plug-in while its audio thread plays: parameters moved,
// states saved and restored, programs changed, controllers learned and deleted, the editor opened
// and closed. The output must stay finite; under ThreadSanitizer
// (tools/run-thread-sanitizer-tests.sh) no data race may be reported outside JUCE.
#include "HostAudioThread.h"
#include "HostedPlugin.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

namespace
{
// The host's audio thread's MIDI: chords, a sequence of controller moves (for learning), bends and
// now and then a program change (which loads a preset on the plug-in's message thread).
void chordsControllersAndBends (int block, juce::MidiBuffer& midi)
{
    if (block % 40 == 0)
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 3);
    if (block % 40 == 30)
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 5);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + block % 8, block % 128), 17);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 97) % 16384), 40);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (block * 5) % 128), 60);
    if (block % 50 == 25)
        midi.addEvent (juce::MidiMessage::programChange (1, (block / 50) % 4), 90);
}
} // namespace

TEST (Vst3Threads, TheMessageThreadChangesEverythingWhileAudioPlays)
{
    auto plugin = HostedPlugin::load (48000.0, 128);
    ASSERT_NE (plugin, nullptr);
    auto* learn = findParameter (*plugin, "Midi Learn");
    auto* learnDelete = findParameter (*plugin, "Midi Learn Delete");
    ASSERT_TRUE (learn != nullptr && learnDelete != nullptr);

    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : plugin->getParameters())
        if (parameter->isAutomatable() && parameter != plugin->getBypassParameter())
            automatable.add (parameter);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    HostAudioThread audio (*plugin, 128, std::chrono::microseconds (200), chordsControllersAndBends);
    juce::Random random (83);
    for (int round = 0; round < 40; ++round)
    {
        for (int i = 0; i < 20; ++i)
            automatable[random.nextInt (automatable.size())]->setValueNotifyingHost (random.nextFloat());

        learn->setValueNotifyingHost (1.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        learn->setValueNotifyingHost (0.0f);
        if (round % 5 == 4)
        {
            learnDelete->setValueNotifyingHost (1.0f);
            learnDelete->setValueNotifyingHost (0.0f);
        }

        if (plugin->getNumPrograms() > 1)
            plugin->setCurrentProgram (random.nextInt (plugin->getNumPrograms()));

        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation ((round % 2) == 0 ? saved.getData() : state.getData(), (int) ((round % 2) == 0 ? saved.getSize() : state.getSize()));

        if (round % 10 == 0)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            closeEditor (editor);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // The audio thread played beside all of it; a loaded machine may hold it back, not stop it.
    waitUntil ([&] { return audio.blocks() > 40; });
    audio.stop();
    EXPECT_GT (audio.blocks(), 40);
    EXPECT_TRUE (audio.allFinite());
}
