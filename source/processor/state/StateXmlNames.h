#pragma once

#include <juce_core/juce_core.h>

// Element and attribute names of the state document. Presets written by every earlier version use
// these exact texts, so they never change; element names are looked up ignoring case.
namespace StateXmlNames
{
inline const juce::String root { "zem" };
inline const juce::String curProgram { "curprogram" };
inline const juce::String version { "version" };

inline const juce::String programs { "programs" };
inline const juce::String program { "program" };
inline const juce::String path { "path" };
inline const juce::String programName { "programname" };
inline const juce::String category { "category" };

inline const juce::String sequencer { "sequencer" };
inline const juce::String numberOfSteps { "numberofsteps" };
inline const juce::String step { "step" };
inline const juce::String noteOffset { "noteoffset" };
inline const juce::String pause { "pause" };
inline const juce::String slide { "slide" };
inline const juce::String slideAdsr { "slideadsr" };
inline const juce::String velocity { "velocity" };
inline const juce::String length { "length" };

inline const juce::String tuningTable { "tuningtable" };
inline const juce::String tuningName { "name" };
inline const juce::String entry { "entry" };
inline const juce::String tuning { "tuning" };

inline const juce::String mpeSettings { "MpeSettings" };
inline const juce::String crossfade1 { "crossfade1" };
inline const juce::String crossfade2 { "crossfade2" };
inline const juce::String rise { "rise" };
inline const juce::String fall { "fall" };
inline const juce::String bipolarTimbre { "bipolarTimbre" };
inline const juce::String pressureScale { "pressureScale" };

inline const juce::String midiMap { "midimap" };
inline const juce::String map { "map" };
inline const juce::String param { "param" };
inline const juce::String controllerNumber { "controllernumber" };

// The version this writer stamps on every document.
constexpr double kCurrentVersion = 3.0;
} // namespace StateXmlNames
