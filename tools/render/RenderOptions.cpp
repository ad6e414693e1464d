/*
 * Turns the arguments that follow the program name into RenderOptions. Each value is checked as it
 * is read, and parsing stops at the first error, whose text is returned in ParsedRenderOptions. A
 * long option may carry its value inline ("--rate=44100"); otherwise the value is the next
 * argument. An option given twice keeps its last value. Number parsing is strict, so a typo is
 * refused instead of being read as a partial number. usage builds the help text from the same
 * limits that parse checks.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The whole text must be one finite number: "48k", "1e", " 48000" or "" are refused rather than
// read as their leading digits, so a typo never renders at a rate the user did not ask for.
std::optional<double> parseNumber (const juce::String& text)
{
    // strtod reads a NUL-terminated byte string, hence the copy to std::string.
    const auto utf8 = text.toStdString();
    // strtod would skip leading spaces itself, so they are refused here; trailing ones fail the
    // end check below.
    if (utf8.empty() || std::isspace ((unsigned char) utf8.front()))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // end must reach the last byte: "48k" stops at 'k' and is refused. "inf" and "nan" parse but
    // fail isfinite.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto value = parseNumber (text);
    // Refuses fractions such as "512.5" and magnitudes above a billion, so the cast to int cannot
    // overflow; "1e3" is accepted as 1000.
    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;
    return (int) *value;
}

juce::String rangeText (double low, double high)
{
    // Printed with no decimals: the rate limits read "8000 to 384000".
    return juce::String (low, 0) + " to " + juce::String (high, 0);
}

juce::File resolve (const juce::File& workingDirectory, const juce::String& path)
{
    // getChildFile keeps an absolute path as it is and resolves a relative one against the working
    // directory.
    return workingDirectory.getChildFile (path);
}
} // namespace

namespace RenderCommandLine
{
ParsedRenderOptions parse (const juce::StringArray& arguments, const juce::File& workingDirectory, const juce::File& defaultBundle)
{
    ParsedRenderOptions result;
    auto& options = result.options;
    // Only the defaults that depend on the caller's folders are set here; the rest come from
    // RenderOptions's initialisers.
    options.pluginBundle = defaultBundle;
    options.outputFile = workingDirectory.getChildFile ("zem-demo.wav");

    // Captures result by reference, so each error path returns the options parsed so far along
    // with the message. A non-empty error is what ok() reports as failure.
    const auto fail = [&result] (const juce::String& message)
    {
        result.error = message;
        return result;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto name = arguments[i];
        juce::String value;
        bool hasInlineValue = false;
        // Only long options are split at '=': "--rate=44100" gives "--rate" and "44100".
        // "-r=44100" stays whole and is refused as unknown, and "--rate=" yields an empty inline
        // value.
        if (name.startsWith ("--") && name.containsChar ('='))
        {
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // The '=' split happens first, so "--help=x" still counts as --help.
        if (name == "-h" || name == "--help")
        {
            options.showHelp = true;
            continue;
        }
        if (name == "--list-presets")
        {
            options.listPresets = true;
            continue;
        }

        static const juce::StringArray valued { "-p", "--preset", "-m", "--midi", "-o", "--output", "--plugin", "-r", "--rate",
                                                "-b", "--block", "-s", "--seconds", "-t", "--tempo", "--bits" };
        // The message quotes the whole argument, including any "=value" part.
        if (! valued.contains (name))
            return fail ("unknown option '" + arguments[i] + "'");

        if (! hasInlineValue)
        {
            // A value option given last on the line is an error. Otherwise the next argument is
            // taken as the value, even if it starts with '-'.
            if (i + 1 >= arguments.size())
                return fail ("option " + name + " needs a value");
            value = arguments[++i];
        }

        if (name == "-p" || name == "--preset")
        {
            if (value.isEmpty())
                return fail ("option " + name + " needs a preset's file or name");
            // Users name a preset as the bank shows it more often than by its path; a name is
            // looked up once the plug-in, and so its presets folder, is known.
            const auto file = resolve (workingDirectory, value);
            const bool isFile = file.existsAsFile();
            // A relative value that names no existing file becomes a preset name, such as
            // "Mono/Rubber Bass". An absolute value must be an existing file.
            if (! isFile && juce::File::isAbsolutePath (value))
                return fail ("preset file not found: " + file.getFullPathName());
            // Both fields are written each time, so a later --preset replaces an earlier one,
            // whether it was a file or a name.
            options.presetFile = isFile ? file : juce::File();
            options.presetName = isFile ? juce::String() : value;
        }
        else if (name == "-m" || name == "--midi")
        {
            // Checked now, so a bad MIDI path is reported before the plug-in is loaded.
            options.midiFile = resolve (workingDirectory, value);
            if (! options.midiFile.existsAsFile())
                return fail ("MIDI file not found: " + options.midiFile.getFullPathName());
        }
        else if (name == "-o" || name == "--output")
        {
            if (value.isEmpty())
                return fail ("option " + name + " needs a file name");
            options.outputFile = resolve (workingDirectory, value);
            // Only an existing folder is refused; whether the file can be written is not checked
            // here.
            if (options.outputFile.isDirectory())
                return fail ("output is a folder, not a file: " + options.outputFile.getFullPathName());
        }
        else if (name == "--plugin")
        {
            // Existence is checked once after the loop, so the default bundle and this one are
            // checked the same way.
            options.pluginBundle = resolve (workingDirectory, value);
        }
        else if (name == "-r" || name == "--rate")
        {
            const auto rate = parseNumber (value);
            // "44100" passes; "4000" is below 8000 and is refused.
            if (! rate || *rate < kMinSampleRateHz || *rate > kMaxSampleRateHz)
                return fail ("bad sample rate '" + value + "': give Hz from " + rangeText (kMinSampleRateHz, kMaxSampleRateHz));
            options.sampleRateHz = *rate;
        }
        else if (name == "-b" || name == "--block")
        {
            const auto block = parseWholeNumber (value);
            if (! block || *block < 1 || *block > kMaxBlockSizeSamples)
                return fail ("bad block size '" + value + "': give samples from 1 to " + juce::String (kMaxBlockSizeSamples));
            options.blockSizeSamples = *block;
        }
        else if (name == "-s" || name == "--seconds")
        {
            const auto seconds = parseNumber (value);
            // Zero is refused because lengthSec 0 means "the phrase plus the release tail", which
            // is what omitting the option gives.
            if (! seconds || *seconds <= 0.0 || *seconds > kMaxLengthSec)
                return fail ("bad length '" + value + "': give seconds above 0, at most " + juce::String (kMaxLengthSec, 0));
            options.lengthSec = *seconds;
        }
        else if (name == "-t" || name == "--tempo")
        {
            const auto tempo = parseNumber (value);
            if (! tempo || *tempo < kMinTempoBpm || *tempo > kMaxTempoBpm)
                return fail ("bad tempo '" + value + "': give BPM from " + rangeText (kMinTempoBpm, kMaxTempoBpm));
            options.tempoBpm = *tempo;
        }
        else if (name == "--bits")
        {
            const auto bits = parseWholeNumber (value);
            // 32 selects float samples; any other whole number is refused.
            if (! bits || (*bits != 16 && *bits != 24 && *bits != 32))
                return fail ("bad bit depth '" + value + "': give 16, 24 or 32 (float)");
            options.bitsPerSample = *bits;
        }
    }

    // Checked after the loop, so --plugin counts wherever it appears. Skipped for --help, so help
    // still prints when the default bundle is missing.
    if (! options.showHelp && ! options.pluginBundle.exists())
        return fail ("plug-in not found: " + options.pluginBundle.getFullPathName() + " (build it, or name one with --plugin)");

    return result;
}

juce::String usage (const juce::String& programName, const juce::File& defaultBundle)
{
    juce::String text;
    // The ranges shown come from the same constants parse checks against, so help and validation
    // agree.
    text << "Usage: " << programName << " [options]\n"
         << "Renders ZEM Grumblor through its VST3 plug-in, as a host would, into a WAV file,\n"
         << "and prints the peak and RMS levels, the count of NaN samples and the time taken.\n"
         << "\n"
         << "  -p, --preset NAME   preset to load: a file, or a preset's name as the bank shows it, with as\n"
         << "                      much of its folder as tells it apart (default: the plug-in's default preset)\n"
         << "      --list-presets  print the presets of the plug-in's presets folder and stop\n"
         << "  -m, --midi FILE     standard MIDI file to play (default: a built-in demo phrase)\n"
         << "  -o, --output FILE   WAV file to write (default: zem-demo.wav)\n"
         << "  -r, --rate HZ       sample rate, " << rangeText (kMinSampleRateHz, kMaxSampleRateHz) << " (default: 48000)\n"
         << "  -b, --block N       block size in samples, 1 to " << kMaxBlockSizeSamples << " (default: 512)\n"
         << "  -s, --seconds S     length to render (default: the phrase and a release tail)\n"
         << "  -t, --tempo BPM     host tempo (default: the MIDI file's first tempo, else 120)\n"
         << "      --bits N        16, 24 or 32 (float) bits per sample (default: 24)\n"
         << "      --plugin PATH   the VST3 bundle (default: " << defaultBundle.getFullPathName() << ")\n"
         << "  -h, --help          this text\n";
    return text;
}
} // namespace RenderCommandLine
