#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What one run of the render tool does, as read from its command line.
struct RenderOptions
{
    juce::File pluginBundle;      // the VST3 bundle to host
    juce::File presetFile;        // none: the plug-in keeps the default preset it loads itself
    juce::String presetName;      // a preset of the bank, to be looked up by name, when no file has this path
    juce::File midiFile;          // none: the built-in demo phrase
    juce::File outputFile;        // the WAV file to write
    double sampleRateHz = 48000.0;
    int blockSizeSamples = 512;
    int bitsPerSample = 24;       // 16 or 24 (integer PCM) or 32 (float)
    double lengthSec = 0.0;       // 0: the phrase, then a release tail
    std::optional<double> tempoBpm; // none: the MIDI file's first tempo, else 120
    bool listPresets = false;     // print the bank's presets instead of rendering
    bool showHelp = false;
};

// The outcome of parsing: the options, or an error text meant for the user.
struct ParsedRenderOptions
{
    RenderOptions options;
    juce::String error; // empty when the command line was good
    bool ok() const noexcept { return error.isEmpty(); }
};

namespace RenderCommandLine
{
constexpr double kMinSampleRateHz = 8000.0;
constexpr double kMaxSampleRateHz = 384000.0;
constexpr int kMaxBlockSizeSamples = 16384;
constexpr double kMaxLengthSec = 3600.0;
constexpr double kMinTempoBpm = 1.0;
constexpr double kMaxTempoBpm = 999.0;

// Parses the arguments that follow the program name. Relative paths are taken from
// workingDirectory; the plug-in bundle defaults to defaultBundle. Files to be read must exist
// (the bundle as a folder or file, the MIDI file as a file). A preset that is no file is taken
// as a preset's name, unless it is an absolute path.
ParsedRenderOptions parse (const juce::StringArray& arguments, const juce::File& workingDirectory, const juce::File& defaultBundle);

// The usage text printed by --help and after a command-line error.
juce::String usage (const juce::String& programName, const juce::File& defaultBundle);
} // namespace RenderCommandLine
