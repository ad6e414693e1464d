#include "PresetLookup.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// A presets folder with a bank's shape: nested folders, one name used twice, and files that are
// not presets.
struct PresetsFolder
{
    PresetsFolder()
    {
        for (const auto* path : { "default.grumblor", "Basses/Mono/Rubber Bass.grumblor", "Basses/Mono/Finger Bass.grumblor",
                                  "Basses/Deep Sub/Sub Floor.grumblor", "Leads/Rubber Bass.grumblor", "Leads/notes.txt",
                                  "Leads/Sub Floor.grumblor.bak" })
            writeTextFile (root.getChildFile (path), "<zem/>");
    }
    ~PresetsFolder() { root.deleteRecursively(); }

    const juce::File root = createUniqueTemporaryFolder ("zem-render-presets");
};
} // namespace

TEST (RenderPresetLookup, FindsAPresetByItsNameWithOrWithoutExtensionAndFolders)
{
    PresetsFolder folder;
    struct Case { const char* name; const char* found; /* null: none */ };
    const Case cases[] {
        { "Finger Bass", "Basses/Mono/Finger Bass.grumblor" },
        { "Finger Bass.grumblor", "Basses/Mono/Finger Bass.grumblor" },
        { "Mono/Finger Bass", "Basses/Mono/Finger Bass.grumblor" },
        { "Basses/Mono/Finger Bass.grumblor", "Basses/Mono/Finger Bass.grumblor" },
        { "Sub Floor", "Basses/Deep Sub/Sub Floor.grumblor" }, // the backup file is no preset
        { "Leads/Rubber Bass", "Leads/Rubber Bass.grumblor" },
        { "default", "default.grumblor" },
        { "ono/Finger Bass", nullptr }, // folder names match whole
        { "inger Bass", nullptr },
        { "Basses/Finger Bass", nullptr }, // the folders are the ones right above the preset
        { "Basses/Mono", nullptr },
        { "notes", nullptr },
        { ".grumblor", nullptr },
        { "finger bass", juce::File::areFileNamesCaseSensitive() ? nullptr : "Basses/Mono/Finger Bass.grumblor" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        const auto found = PresetLookup::findOne (c.name, folder.root, error);
        if (c.found == nullptr)
        {
            EXPECT_EQ (found, juce::File());
            EXPECT_TRUE (error.contains ("no preset file or preset named '" + juce::String (c.name) + "' in " + folder.root.getFullPathName()))
                << error;
        }
        else
        {
            EXPECT_EQ (found, folder.root.getChildFile (c.found)) << error;
        }
    }
}

TEST (RenderPresetLookup, ANameThatFitsSeveralPresetsListsThemInsteadOfPickingOne)
{
    PresetsFolder folder;
    const auto matches = PresetLookup::findByName ("Rubber Bass.grumblor", folder.root);
    EXPECT_EQ (matches.names, juce::StringArray ({ "Basses/Mono/Rubber Bass", "Leads/Rubber Bass" }));

    juce::String error;
    EXPECT_EQ (PresetLookup::findOne ("Rubber Bass", folder.root, error), juce::File());
    EXPECT_EQ (error, "'Rubber Bass' names 2 presets; give one with its folder:\n  Basses/Mono/Rubber Bass\n  Leads/Rubber Bass");
}

TEST (RenderPresetLookup, ListsTheBankAsFolderAndNameLinesInListingOrder)
{
    PresetsFolder folder;
    EXPECT_EQ (PresetLookup::bankNames (folder.root),
               juce::StringArray ({ "Basses/Deep Sub/Sub Floor", "Basses/Mono/Finger Bass", "Basses/Mono/Rubber Bass", "default",
                                    "Leads/Rubber Bass" }));
    EXPECT_TRUE (PresetLookup::bankNames (folder.root.getChildFile ("missing")).isEmpty());
}

TEST (RenderPresetLookup, LooksInThePresetsFolderOfThePluginItRenders)
{
    ScopedTemporaryHome home;
    const auto plugins = home.scratch ("plugins");
    const auto bundle = plugins.getChildFile ("ZEM-Grumblor.vst3");
    bundle.getChildFile ("Contents/x86_64-linux").createDirectory();

    // No folder beside the bundle: the one in the settings folder, filled with the factory bank
    // just as the plug-in fills it on its first start.
    const auto inSettings = home.configHome().getChildFile ("Brasko/ZEM-Grumblor/presets");
    EXPECT_EQ (PresetLookup::presetsFolderFor (bundle), inSettings);
    juce::String error;
    EXPECT_EQ (PresetLookup::findOne ("Rubber Bass", inSettings, error), inSettings.getChildFile ("Basses/Mono/Rubber Bass.grumblor")) << error;

    // A presets folder beside the bundle comes first, for the plug-in and so for the tool.
    const auto besideBundle = plugins.getChildFile ("ZEM-Grumblor/presets");
    besideBundle.createDirectory();
    EXPECT_EQ (PresetLookup::presetsFolderFor (bundle), besideBundle);
}
