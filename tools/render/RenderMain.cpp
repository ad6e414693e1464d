/*
 * Runs one render from the command line. The options are parsed first. Then help or the preset
 * list is printed, or a phrase (the demo or a MIDI file) and an optional preset are loaded. The
 * VST3 is then hosted and its output is streamed into a WAV writer, and the file, levels and
 * timing are reported. Inputs are checked before the plug-in is loaded, and each failure returns
 * an exit code: 2 for bad input, 1 when the plug-in or the output cannot be used.
 */
#include "DemoPhrase.h"
#include "MidiFilePhrase.h"
#include "OfflineRender.h"
#include "PresetLookup.h"
#include "PresetState.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

// Renders the plug-in through JUCE's VST3 hosting into a WAV file: a new user hears the
// instrument without a host, and a developer gets levels and timing of a real hosted run.
namespace
{
constexpr int kExitRendered = 0;
constexpr int kExitFailed = 1;   // the plug-in or the output could not be used
constexpr int kExitBadInput = 2; // the command line or an input file was wrong
// Added after the phrase's last event when no --seconds is given, so notes still sounding can
// decay.
constexpr double kReleaseTailSec = 2.0;

const char* const kProgramName = "zem_render";

// Prints the message under the program's name on stderr and returns the exit code, so each caller
// can return the result directly.
int failWith (const juce::String& message, int exitCode)
{
    std::cerr << kProgramName << ": " << message << std::endl;
    return exitCode;
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}
} // namespace

int main (int argc, char** argv)
{
    // The VST3 host creates and talks to the plug-in on the message thread: this one.
    juce::ScopedJuceInitialiser_GUI juce;
    // Taken before parsing, so the closing "in all" time covers start-up, loading and writing as
    // well as rendering.
    const auto startTicks = juce::Time::getHighResolutionTicks();

    // The bundle path comes from a preprocessor definition; --plugin replaces it.
    const juce::File defaultBundle (ZEM_VST3_BUNDLE_PATH);
    juce::StringArray arguments;
    // Starts at 1 to skip argv[0], the program name; each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = RenderCommandLine::parse (arguments, juce::File::getCurrentWorkingDirectory(), defaultBundle);
    if (! parsed.ok())
    {
        std::cerr << kProgramName << ": " << parsed.error << "\nRun '" << kProgramName << " --help' for the options.\n";
        return kExitBadInput;
    }
    const auto& options = parsed.options;
    // Checked before --list-presets, so help wins when both are given.
    if (options.showHelp)
    {
        std::cout << RenderCommandLine::usage (kProgramName, defaultBundle);
        return kExitRendered;
    }

    if (options.listPresets)
    {
        // The folder depends on the bundle, so a --plugin anywhere on the line changes which
        // presets are listed.
        for (const auto& name : PresetLookup::bankNames (PresetLookup::presetsFolderFor (options.pluginBundle)))
            std::cout << name << "\n";
        return kExitRendered;
    }

    juce::String error;
    // An empty midiFile means no --midi was given; only the MIDI file path can leave error set and
    // return no phrase.
    std::optional<TimedPhrase> phrase = options.midiFile == juce::File() ? DemoPhrase::make() : MidiFilePhrase::load (options.midiFile, error);
    if (! phrase)
        return failWith (error, kExitBadInput);

    auto presetFile = options.presetFile;
    // A name is looked up only now, because its folder depends on --plugin. parse leaves at most
    // one of presetFile and presetName non-empty.
    if (options.presetName.isNotEmpty())
        if (presetFile = PresetLookup::findOne (options.presetName, PresetLookup::presetsFolderFor (options.pluginBundle), error);
            presetFile == juce::File())
            return failWith (error, kExitBadInput);
    std::unique_ptr<juce::XmlElement> preset;
    // The preset is read before the plug-in is hosted, so a bad preset is reported without loading
    // the plug-in.
    if (presetFile != juce::File())
        if (preset = PresetState::readPresetFile (presetFile, error); preset == nullptr)
            return failWith (error, kExitBadInput);

    const double tempoBpm = options.tempoBpm.value_or (phrase->tempoBpm);
    // For example, a phrase whose last event is at 6 s renders 8 s unless --seconds gives a
    // length.
    const double lengthSec = options.lengthSec > 0.0 ? options.lengthSec : phrase->endSec() + kReleaseTailSec;
    // parse caps --seconds, but a MIDI file's own length is only checked here.
    if (lengthSec > RenderCommandLine::kMaxLengthSec)
        return failWith ("the phrase runs " + juce::String (lengthSec, 0) + " s; render at most "
                             + juce::String (RenderCommandLine::kMaxLengthSec, 0) + " s of it with --seconds",
                         kExitBadInput);
    // Rounded to the nearest sample: 8 s at 44100 Hz gives 352800 samples.
    const auto numSamples = (juce::int64) std::llround (lengthSec * options.sampleRateHz);

    auto plugin = OfflineRender::loadVst3 (options.pluginBundle, options.sampleRateHz, options.blockSizeSamples, error);
    if (plugin == nullptr)
        return failWith (error, kExitFailed);

    // With no preset, no state is set, and the plug-in keeps the default it loads itself.
    if (preset != nullptr)
    {
        const auto state = PresetState::toHostedVst3State (PresetState::toPluginState (*preset));
        plugin->setStateInformation (state.getData(), (int) state.getSize());
    }
    // The plug-in gets the preset state first, then is marked offline, and only then prepared with
    // the rate and block size the render uses.
    plugin->setNonRealtime (true);
    plugin->prepareToPlay (options.sampleRateHz, options.blockSizeSamples);

    // The channel count comes from the plug-in's output buses, so its layout decides how many
    // channels the file has.
    auto writer = OfflineRender::createWavWriter (options.outputFile, options.sampleRateHz, plugin->getTotalNumOutputChannels(),
                                                  options.bitsPerSample, error);
    if (writer == nullptr)
        return failWith (error, kExitFailed);

    // Timed apart from start-up, so the realtime factor reflects processing only.
    const auto renderStartTicks = juce::Time::getHighResolutionTicks();
    const auto stats = OfflineRender::render (*plugin, *phrase, tempoBpm, numSamples, options.sampleRateHz, options.blockSizeSamples, writer.get());
    const double renderSec = secondsSince (renderStartTicks);
    writer.reset(); // completes the file's header
    // The plug-in is released and destroyed before the report is printed.
    plugin->releaseResources();
    plugin.reset();

    // The realtime factor is guarded against a render time of 0, which would otherwise divide by
    // zero.
    std::cout << "Wrote " << options.outputFile.getFullPathName() << "\n"
              << "  source:  " << (options.midiFile == juce::File() ? juce::String ("demo phrase") : options.midiFile.getFullPathName())
              << ", preset: " << (preset == nullptr ? juce::String ("the plug-in's default") : presetFile.getFullPathName()) << "\n"
              << "  audio:   " << juce::String (lengthSec, 2) << " s at " << juce::String (options.sampleRateHz, 0) << " Hz, "
              << options.blockSizeSamples << "-sample blocks, " << juce::String (tempoBpm, 1) << " BPM\n"
              << "  peak:    " << formatDbfs (stats.peakDbfs()) << "\n"
              << "  RMS:     " << formatDbfs (stats.rmsDbfs()) << "\n"
              << "  NaN:     " << stats.nanSamples() << " samples (infinite: " << stats.infiniteSamples() << ")\n"
              << "  time:    " << juce::String (renderSec, 3) << " s to render ("
              << juce::String (renderSec > 0.0 ? lengthSec / renderSec : 0.0, 1) << "x realtime), "
              << juce::String (secondsSince (startTicks), 3) << " s in all\n";
    // Integer PCM cuts samples beyond full scale, while 32-bit float stores them as they are; a
    // peak of 1.2 is clipped at 16 or 24 bits.
    if (stats.peak() > 1.0f && options.bitsPerSample != 32)
        std::cout << "  note:    the peak is above full scale and clips in the file; --bits 32 keeps it\n";
    return kExitRendered;
}
