/*
 * Loads the built plug-in through JUCE's VST3 or VST2 hosting and gives the tests helpers around
 * it: finding its description and a prepared instance, rendering MIDI through it block by block,
 * reading peaks, finding parameters by name, building a random phrase and closing an editor. Two
 * namespace-scope initialisers run before any test does: one points HOME and XDG_CONFIG_HOME at
 * the tests' own directory, and the other installs an X error handler that counts and prints
 * errors instead of ending the process.
 */
#include "HostedPlugin.h"
#include "support/Waiting.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Settings and presets of every instance the tests load go to a home of the tests' own, whatever
// the environment that runs them says.
const bool homeIsTheTestsOwn = []
{
    // The last argument 1 overwrites whatever value the environment already holds.
    setenv ("HOME", ZEM_HOST_TEST_HOME, 1);
    setenv ("XDG_CONFIG_HOME", ZEM_HOST_TEST_HOME "/config", 1);
    return true;
}();

std::atomic<int> xErrors { 0 };

// Returning normally lets the process carry on; hostXErrorCount reads the running total.
int countAndPrintXError (Display* display, XErrorEvent* event)
{
    char text[80] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error in the host: %s, request %d, resource 0x%lx\n", text, (int) event->request_code,
                  (unsigned long) event->resourceid);
    ++xErrors;
    return 0;
}

const bool hostKeepsRunningOnXErrors = []
{
    XSetErrorHandler (countAndPrintXError);
    return true;
}();

juce::AudioPluginFormat& formatFor (HostedFormat format)
{
    // Function-local statics, so each format object is made once, on first use, and every describe
    // and load shares it.
    static juce::VST3PluginFormat vst3;
    static juce::VSTPluginFormat vst2;
    if (format == HostedFormat::vst2)
        return vst2;
    return vst3;
}

const char* pathOf (HostedFormat format)
{
    return format == HostedFormat::vst2 ? ZEM_VST2_PLUGIN_PATH : ZEM_VST3_BUNDLE_PATH;
}
} // namespace

int hostXErrorCount()
{
    return xErrors.load();
}

void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;

#if JUCE_LINUX
    for (auto* child : editor->getChildren())
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
            embedding->removeClient();
#endif

    EXPECT_TRUE (handlePostedMessages()) << "the message thread never came to what was posted before the editor closed";
    editor.reset();
}

juce::PluginDescription HostedPlugin::describe (HostedFormat format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    formatFor (format).findAllTypesForFile (found, pathOf (format));
    // A file that yields no description or more than one fails the test; with none, an empty
    // description comes back.
    EXPECT_EQ (found.size(), 1) << "no plug-in found in " << pathOf (format);
    return found.isEmpty() ? juce::PluginDescription {} : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double sampleRateHz, int blockSize, HostedFormat format)
{
    juce::String error;
    // On failure the format fills error, which the expectation below prints.
    auto instance = formatFor (format).createInstanceFromDescription (describe (format), sampleRateHz, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    if (instance != nullptr)
    {
        // Buses are enabled before prepareToPlay, so the instance is prepared with its full
        // channel layout.
        instance->enableAllBuses();
        instance->prepareToPlay (sampleRateHz, blockSize);
    }
    return instance;
}

std::vector<float> renderThrough (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi, int numSamples, int blockSize)
{
    std::vector<float> left;
    left.reserve ((size_t) numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block is shortened: 1000 samples in blocks of 512 give lengths 512 and 488.
        const int length = std::min (blockSize, numSamples - start);
        // The last argument keeps the buffer's storage when a block shrinks, and clear() hands the
        // plug-in silence to write into.
        block.setSize (2, length, false, false, true);
        block.clear();
        juce::MidiBuffer blockMidi;
        // Takes the events in [start, start + length) and shifts them by -start: an event at
        // sample 700 with blocks of 512 lands at position 188 of the second block.
        blockMidi.addEvents (midi, start, length, -start);
        plugin.processBlock (block, blockMidi);
        for (int i = 0; i < length; ++i)
        {
            EXPECT_EQ (block.getSample (0, i), block.getSample (1, i));
            left.push_back (block.getSample (0, i));
        }
    }
    return left;
}

// Returns 0 when from is at or past the end.
float peakOf (const std::vector<float>& samples, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

juce::MidiBuffer busyPhrase (double sampleRateHz, double seconds)
{
    juce::MidiBuffer midi;
    juce::Random random (1234);
    const int length = (int) (sampleRateHz * seconds);
    // The fixed seed makes the phrase the same on every run. Gaps between onsets run from 1 sample
    // up to 0.15 s (1 to 7200 samples at 48000 Hz), notes from 24 to 107 and velocities from 1 to
    // 127.
    for (int position = 0; position < length; position += 1 + random.nextInt ((int) (sampleRateHz * 0.15)))
    {
        const int note = 24 + random.nextInt (84);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127))), position);
        // The note-off comes less than a second after the onset, clamped to the phrase's last
        // sample.
        midi.addEvent (juce::MidiMessage::noteOff (1, note), std::min (length - 1, position + random.nextInt ((int) sampleRateHz)));
        // About one onset in 20 also moves the sustain pedal (controller 64), and one in 100 sends
        // all-notes-off (controller 123).
        if (random.nextInt (20) == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0), position);
        if (random.nextInt (100) == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), position);
    }
    return midi;
}
