#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The two built plug-ins a host can load: ZEM-Grumblor.vst3 through JUCE's VST3 hosting, and the
// VST2-API plug-in ZEM-Grumblor.so (built on FST) through JUCE's VST2 hosting, compiled against the
// same generated headers as the plug-in.
enum class HostedFormat
{
    vst3,
    vst2
};

struct HostedPlugin
{
    // The plug-in's description as the format reads it; fails the test when none is found.
    static juce::PluginDescription describe (HostedFormat format = HostedFormat::vst3);

    // A new instance, prepared for playing at the given rate and block size.
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRateHz = 44100.0, int blockSize = 512,
                                                            HostedFormat format = HostedFormat::vst3);
};

// X errors reported in this process since the tests started. Hosts install an X error handler of
// their own and carry on: Xlib's default handler ends the process on any error. One comes by
// itself when a host's JUCE closes a VST2 editor: the host may still have a request to clear the
// plug-in's window in its connection's buffer when the plug-in, on its own connection, destroys
// that window, and the server then answers the request with BadWindow. Each error is also printed.
int hostXErrorCount();

// Closes a plug-in's editor window as a careful host does. On Linux, JUCE 7.0.5's window embedding
// answers each resize of the plug-in's window with a call it posts for later, holding a plain
// pointer to the host's embedding; a window deleted while such a call waits in the queue makes it
// run on freed memory. So the window first lets go of the plug-in's window (no call is posted after
// that), the message queue runs up to a marker posted behind every call already waiting, and only
// then is the window deleted.
void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor);

// Renders numSamples through the hosted plug-in in blocks, with `midi` positions counted from
// the start. Returns the left channel; fails the test when the right channel differs.
std::vector<float> renderThrough (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi, int numSamples, int blockSize);

float peakOf (const std::vector<float>& samples, size_t from = 0);

// The parameter with that name; fails the test and returns nullptr when there is none.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// A busy phrase: overlapping notes across the keyboard, sustain pedal and an all-notes-off.
juce::MidiBuffer busyPhrase (double sampleRateHz, double seconds);

// Presses and releases the left mouse button at `position` (in the plug-in window's pixels) in the
// plug-in's own window inside a hosted editor, as the window system delivers a user's click. The
// plug-in sees it when the message loop runs next. Returns false when the editor shows no
// plug-in window (it must be on the desktop) or there is no display.
bool clickInPluginWindow (juce::AudioProcessorEditor& editor, juce::Point<int> position);
