#pragma once

#include "SmokeReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The checks a Windows host would make first when it meets the plug-in: what it is called, which
// parameters it shows, whether it plays, follows automation and restores its own state. Each
// check reports to the SmokeReport and carries on where it sensibly can.
namespace SmokeChecks
{
struct Options
{
    juce::File pluginFile;    // the VST3 DLL inside the bundle (JUCE's Windows VST3 host wants that path) or the VST2-API DLL
    bool vst2 = false;        // pluginFile is the VST2-API plug-in (built on FST), hosted through JUCE's VST2 hosting
    bool expectSound = false; // also require that the notes are heard, not only finite output
    bool expectState = false; // also require that the plug-in saves state that carries parameters
    juce::File editorPicture; // where to save the picture of the open editor, when given
};

constexpr double sampleRateHz = 48000.0;
constexpr int blockSizeSamples = 256;
constexpr int ownParameterCount = 75;

// Finds the plug-in in the file and checks its name, vendor and version; null when not found.
// The VST2 format names the description after the file and reads the plug-in's name separately.
std::unique_ptr<juce::PluginDescription> checkIdentity (juce::AudioPluginFormat&, const juce::File& pluginFile, SmokeReport&);

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat&, const juce::PluginDescription&, SmokeReport&);

// The plug-in's own parameters come first, then, in the VST3 only, the ones JUCE's VST3 client adds
// ("Bypass" and the "MIDI CC c|n" parameters). Returns how many of the plug-in's own there are.
int checkParameters (juce::AudioPluginInstance&, bool vst2, SmokeReport&);

void checkBuses (juce::AudioPluginInstance&, SmokeReport&);

void checkRendering (juce::AudioPluginInstance&, bool expectSound, SmokeReport&);

// Opens the editor in a window on the desktop, lets it paint and run its timers, and checks on the
// screen that it shows what it only shows when its text and its sequencer are drawn. The picture
// is saved when a file is given.
void checkEditor (juce::AudioPluginInstance&, const juce::File& picture, SmokeReport&);

// Automates one continuous parameter, then saves the state and restores it into a second
// instance. With expectState every parameter value, the automated one included, must come across;
// without it differences are only reported, as the state document is not complete yet.
void checkAutomationAndState (juce::AudioPluginInstance&, juce::AudioPluginFormat&, const juce::PluginDescription&,
                              int ownParameters, bool expectState, SmokeReport&);
} // namespace SmokeChecks
