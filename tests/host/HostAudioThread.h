#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

// A host's audio thread: processes stereo blocks through the plug-in on a thread of its own, one
// after another with a short pause between them, until stopped. Each block carries the MIDI that
// `midiForBlock` adds for its number (0, 1, 2...). Every output sample is checked to be finite.
class HostAudioThread
{
public:
    using MidiForBlock = std::function<void (int block, juce::MidiBuffer& midi)>;

    HostAudioThread (juce::AudioPluginInstance& pluginToPlay, int blockSizeToUse, std::chrono::microseconds pauseToUse,
                     MidiForBlock midiForBlockToUse)
        : plugin (pluginToPlay),
          blockSize (blockSizeToUse),
          pause (pauseToUse),
          midiForBlock (std::move (midiForBlockToUse)),
          thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const noexcept { return blocksProcessed.load(); }
    bool allFinite() const noexcept { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int block = 0; running; ++block)
        {
            juce::MidiBuffer midi;
            midiForBlock (block, midi);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        finite = false;
            blocksProcessed = block + 1;
            std::this_thread::sleep_for (pause);
        }
    }

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    const std::chrono::microseconds pause;
    const MidiForBlock midiForBlock;
    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::atomic<int> blocksProcessed { 0 };
    std::thread thread; // last: it starts once everything it uses is set up
};

// A four-note chord held for three quarters of every `period` blocks: on at the first block of
// each period, off at block 3/4 of it.
inline HostAudioThread::MidiForBlock heldChord (int period)
{
    return [period] (int block, juce::MidiBuffer& midi)
    {
        if (block % period == 0)
            for (const int note : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        if (block % period == period * 3 / 4)
            for (const int note : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    };
}
