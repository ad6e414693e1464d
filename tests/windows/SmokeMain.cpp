// A small Windows host that loads the built plug-in the way a DAW would and checks that it works
// there: the VST3, or the VST2-API plug-in (built on FST) when given a .dll. Cross-built with MinGW
// and run under Wine by tools/windows/smoke-test.sh.
//
//   zem_windows_smoke <.vst3 bundle, the DLL inside it, or ZEM-Grumblor.dll> [--expect-sound] [--expect-state]
//                     [--editor-picture <.png file>]
//
// Prints one line per check and exits non-zero when any fails.

#include "SmokeChecks.h"
#include "SmokeReport.h"

#include <iostream>

namespace
{
// JUCE's Windows host opens the DLL inside the bundle, not the bundle folder.
juce::File pluginDllIn (const juce::File& given)
{
    if (! given.isDirectory())
        return given;
    return given.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (given.getFileName());
}

int runChecks (const SmokeChecks::Options& options)
{
    SmokeReport report;
    juce::VST3PluginFormat vst3Format;
    juce::VSTPluginFormat vst2Format;
    juce::AudioPluginFormat& format = options.vst2 ? static_cast<juce::AudioPluginFormat&> (vst2Format) : vst3Format;

    if (auto description = SmokeChecks::checkIdentity (format, options.pluginFile, report))
    {
        if (auto plugin = SmokeChecks::load (format, *description, report))
        {
            const auto ownParameters = SmokeChecks::checkParameters (*plugin, options.vst2, report);
            SmokeChecks::checkBuses (*plugin, report);
            SmokeChecks::checkRendering (*plugin, options.expectSound, report);
            SmokeChecks::checkEditor (*plugin, options.editorPicture, report);
            SmokeChecks::checkAutomationAndState (*plugin, format, *description, ownParameters, options.expectState, report);
        }
    }

    report.printSummary();
    return report.failures() == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    SmokeChecks::Options options;
    juce::String pluginPath, picturePath;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--expect-sound")
            options.expectSound = true;
        else if (argument == "--expect-state")
            options.expectState = true;
        else if (argument == "--editor-picture" && i + 1 < argc)
            picturePath = argv[++i];
        else if (! argument.startsWith ("--") && pluginPath.isEmpty())
            pluginPath = argument;
        else
        {
            std::cerr << "unknown argument: " << argv[i] << std::endl;
            return 2;
        }
    }

    if (pluginPath.isEmpty())
    {
        std::cerr << "usage: zem_windows_smoke <ZEM-Grumblor.vst3 | ZEM-Grumblor.dll> [--expect-sound] [--expect-state] "
                     "[--editor-picture <.png file>]" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    options.pluginFile = pluginDllIn (juce::File::getCurrentWorkingDirectory().getChildFile (pluginPath));
    options.vst2 = options.pluginFile.hasFileExtension ("dll");
    if (picturePath.isNotEmpty())
        options.editorPicture = juce::File::getCurrentWorkingDirectory().getChildFile (picturePath);
    return runChecks (options);
}
