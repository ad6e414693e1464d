/*
 * Tests RenderCommandLine::parse, which turns argument tokens into RenderOptions resolved against
 * a working folder and a default plug-in bundle, and RenderCommandLine::usage. Each test builds a
 * CommandLineFolder, whose files and folders let path options resolve or fail, and splits a
 * command string into tokens. It then checks the defaults, the value that one option form sets, or
 * that a bad value gives a failing result whose error names it.
 */
#include "RenderOptions.h"
#include "support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A working folder with a preset file, a MIDI file and a stand-in plug-in bundle, deleted afterwards.
struct CommandLineFolder
{
    CommandLineFolder()
    {
        root.createDirectory();
        // Makes "-p bass.grumblor" resolve to an existing preset file rather than a preset name.
        root.getChildFile ("bass.grumblor").replaceWithText ("<zem/>");
        // Lets "--midi line.mid" resolve to an existing file, while "missing.mid" does not.
        root.getChildFile ("line.mid").replaceWithText ("MThd");
        // The default plug-in bundle; it has to exist so "--plugin=ZEM-Grumblor.vst3" is accepted,
        // while "nowhere.vst3" is refused.
        bundle().createDirectory();
        // An existing folder: "-p out" then reads as a preset name, "-o out" is refused as a
        // folder and "-o out/take.wav" is accepted.
        root.getChildFile ("out").createDirectory();
    }
    ~CommandLineFolder() { root.deleteRecursively(); }

    juce::File bundle() const { return root.getChildFile ("ZEM-Grumblor.vst3"); }

    ParsedRenderOptions parse (const juce::String& commandLine) const
    {
        // Splits on spaces and keeps quoted text together; removing empty strings makes an empty
        // command line give no arguments at all.
        auto arguments = juce::StringArray::fromTokens (commandLine, " ", "\"");
        arguments.removeEmptyStrings();
        // The working folder resolves relative paths, and the bundle is the plug-in used when no
        // --plugin is given.
        return RenderCommandLine::parse (arguments, root, bundle());
    }

    const juce::File root = createUniqueTemporaryFolder ("zem-render-args");
};
} // namespace

TEST (RenderCommandLine, WithoutOptionsRendersTheDemoThroughTheBuiltPluginIntoTheWorkingFolder)
{
    CommandLineFolder folder;
    // No arguments: every field below must hold its default.
    const auto parsed = folder.parse ("");
    ASSERT_TRUE (parsed.ok()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.pluginBundle, folder.bundle());
    EXPECT_EQ (o.presetFile, juce::File());
    EXPECT_EQ (o.presetName, juce::String());
    EXPECT_FALSE (o.listPresets);
    EXPECT_EQ (o.midiFile, juce::File());
    // Without -o the output goes into the working folder under a fixed name.
    EXPECT_EQ (o.outputFile, folder.root.getChildFile ("zem-demo.wav"));
    EXPECT_EQ (o.sampleRateHz, 48000.0);
    EXPECT_EQ (o.blockSizeSamples, 512);
    EXPECT_EQ (o.bitsPerSample, 24);
    EXPECT_EQ (o.lengthSec, 0.0);
    EXPECT_FALSE (o.tempoBpm.has_value());
    EXPECT_FALSE (o.showHelp);
}

TEST (RenderCommandLine, ReadsEveryOptionInShortLongAndInlineForms)
{
    CommandLineFolder folder;
    struct Case
    {
        const char* commandLine;
        // A std::function, so each case can hold its own lambda that checks only the field its
        // option sets, with the folder at hand for path options.
        std::function<bool (const RenderOptions&, const CommandLineFolder&)> holds;
    };
    const Case cases[] {
        { "-r 96000", [] (const RenderOptions& o, const auto&) { return o.sampleRateHz == 96000.0; } },
        { "--rate=44100.5", [] (const RenderOptions& o, const auto&) { return o.sampleRateHz == 44100.5; } },
        { "-b 1", [] (const RenderOptions& o, const auto&) { return o.blockSizeSamples == 1; } },
        { "--block 16384", [] (const RenderOptions& o, const auto&) { return o.blockSizeSamples == 16384; } },
        { "--bits 32", [] (const RenderOptions& o, const auto&) { return o.bitsPerSample == 32; } },
        { "-s 2.5", [] (const RenderOptions& o, const auto&) { return o.lengthSec == 2.5; } },
        { "--tempo=87", [] (const RenderOptions& o, const auto&) { return o.tempoBpm == 87.0; } },
        { "-p bass.grumblor", [] (const RenderOptions& o, const auto& f) { return o.presetFile == f.root.getChildFile ("bass.grumblor") && o.presetName.isEmpty(); } },
        // Not a file here: a preset's name, looked up in the presets folder once the plug-in is known.
        { "--preset Basses/Mono/bass", [] (const RenderOptions& o, const auto&) { return o.presetName == "Basses/Mono/bass" && o.presetFile == juce::File(); } },
        { "-p out", [] (const RenderOptions& o, const auto&) { return o.presetName == "out"; } }, // a folder is not a preset file
        { "--list-presets", [] (const RenderOptions& o, const auto&) { return o.listPresets; } },
        { "--midi line.mid", [] (const RenderOptions& o, const auto& f) { return o.midiFile == f.root.getChildFile ("line.mid"); } },
        { "-o out/take.wav", [] (const RenderOptions& o, const auto& f) { return o.outputFile == f.root.getChildFile ("out/take.wav"); } },
        { "--plugin=ZEM-Grumblor.vst3", [] (const RenderOptions& o, const auto& f) { return o.pluginBundle == f.bundle(); } },
        { "--help", [] (const RenderOptions& o, const auto&) { return o.showHelp; } },
        { "-r 44100 -r 22050", [] (const RenderOptions& o, const auto&) { return o.sampleRateHz == 22050.0; } }, // the last one counts
    };
    // Each case is parsed on its own, so only the options in its command line differ from the
    // defaults.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        const auto parsed = folder.parse (c.commandLine);
        // A failed parse stops the test, since the check below would read options that were not
        // filled in.
        ASSERT_TRUE (parsed.ok()) << parsed.error;
        EXPECT_TRUE (c.holds (parsed.options, folder));
    }
}

TEST (RenderCommandLine, RefusesBadInputWithAMessageThatNamesIt)
{
    CommandLineFolder folder;
    struct Case
    {
        const char* commandLine;
        const char* errorMentions;
    };
    // The limits are probed just outside the accepted values seen above: rates 7999 and 384001,
    // block sizes 0 and 16385 (1 and 16384 pass), lengths 0 and 3601, bit depth 20 against 24 and
    // 32, and tempo 0.5 against 87. A bare word such as "take.wav" is reported as an unknown
    // option.
    const Case cases[] {
        { "--rate 48k", "bad sample rate '48k'" },
        { "--rate 0", "bad sample rate" },
        { "--rate -48000", "bad sample rate" },
        { "--rate 7999", "bad sample rate" },
        { "--rate 384001", "bad sample rate" },
        { "--rate nan", "bad sample rate" },
        { "--rate inf", "bad sample rate" },
        { "--rate=", "bad sample rate ''" },
        { "--rate", "needs a value" },
        { "-b 0", "bad block size" },
        { "-b 64.5", "bad block size" },
        { "-b 16385", "bad block size" },
        { "--bits 20", "bad bit depth" },
        { "-s 0", "bad length" },
        { "-s 3601", "bad length" },
        { "-t 0.5", "bad tempo" },
        { "-p /nowhere/missing.grumblor", "preset file not found: /nowhere/missing.grumblor" }, // a path, never a name
        { "--preset=", "needs a preset's file or name" },
        { "-m missing.mid", "MIDI file not found" },
        { "-o out", "output is a folder" },
        { "--plugin nowhere.vst3", "plug-in not found" },
        { "--loud", "unknown option '--loud'" },
        { "take.wav", "unknown option 'take.wav'" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        const auto parsed = folder.parse (c.commandLine);
        // Both are checked: the result must fail, and the message must name the bad input so the
        // user can find it.
        EXPECT_FALSE (parsed.ok());
        EXPECT_TRUE (parsed.error.contains (c.errorMentions)) << parsed.error;
    }
}

TEST (RenderCommandLine, UsageNamesEveryOptionAndTheDefaultPlugin)
{
    // The usage text gets the program name and the default bundle; the bundle does not need to
    // exist for the text to name it.
    const auto text = RenderCommandLine::usage ("zem_render", juce::File ("/opt/ZEM-Grumblor.vst3"));
    for (const auto* option : { "--preset", "--list-presets", "--midi", "--output", "--rate", "--block", "--seconds", "--tempo", "--bits", "--plugin", "--help" })
        EXPECT_TRUE (text.contains (option)) << option;
    EXPECT_TRUE (text.contains ("/opt/ZEM-Grumblor.vst3"));
}
