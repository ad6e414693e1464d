/*
 * Checks PresetChooser::buildMenu by flattening the PopupMenu it builds into one text line per
 * entry, so a whole menu can be compared with one expected list. The fixed items come first, with
 * their ids and ticks, followed by two separators. After them comes a tree of preset files read
 * from the folder passed in; each file item's id is mapped to its full path through the out map.
 * The checks cover natural ordering, files listed before subfolders, depth-first id numbering,
 * ticking along the path of the current preset, and the limit on how many folders are expanded.
 */
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "support/TemporaryHome.h"
#include "ui/presets/PresetChooser.h"

#include <gtest/gtest.h>

namespace
{
// One line per menu entry: indentation for the submenu depth, the id (or "-" for a submenu), "x"
// when ticked and "off" when disabled, then the text. Separators show as "---".
void describe (const juce::PopupMenu& menu, juce::StringArray& lines, int depth = 0)
{
    // Items are visited in menu order and each submenu is expanded right after its own line, so
    // the lines follow the depth-first layout of the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const auto indent = juce::String::repeatedString ("  ", depth);

        if (item.isSeparator)
        {
            lines.add (indent + "---");
            continue;
        }

        // A submenu with no items is reported as "off" just like a disabled item, so "Empty" shows
        // as off whether or not buildMenu disabled it.
        const bool enabled = item.isEnabled && (item.subMenu == nullptr || item.subMenu->getNumItems() > 0);
        // For example, ticked item 9 becomes "9 x Disable MIDI Prg Change" and a submenu becomes
        // "- Microtuning".
        lines.add (indent + (item.subMenu != nullptr ? juce::String ("-") : juce::String (item.itemID))
                   + (item.isTicked ? " x" : "") + (enabled ? "" : " off") + " " + item.text);

        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, depth + 1);
    }
}

juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines;
}

// The tree part of a described menu: everything after the second separator.
juce::StringArray treeOf (const juce::StringArray& lines)
{
    // The second search starts just past the first separator. In the fixed part shown below, the
    // separators are at indices 12 and 15, so removing the first 16 lines leaves only the tree.
    const int secondSeparator = lines.indexOf ("---", false, lines.indexOf ("---") + 1);
    juce::StringArray tree (lines);
    tree.removeRange (0, secondSeparator + 1);
    return tree;
}

// Creates the parent folders too, so nested paths such as Bass/Deep/A.grumblor can be written in
// one call.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<zem/>");
}
} // namespace

TEST (PresetMenu, FixedItemsComeFirstWithTheirIdsAndTicks)
{
    // MenuTicks takes five flags. The third case shows that the second flag ticks item 17 and the
    // fifth ticks item 8 inside the Microtuning submenu.
    const struct
    {
        PresetChooser::MenuTicks ticks;
        juce::StringArray expected;
    } cases[] {
        { {},
          { "1 Save Preset...", "2 Load Preset...", "4 Set as Default Preset", "3 Load Default Preset",
            "9 Disable MIDI Prg Change", "17 Disable MIDI output", "16 Disable audio output", "- Microtuning",
            "  13 Load *.tun file...", "  14 Reset tuning", "  12 MTS", "  8 Lock tuning", "---",
            "5 Show Presets Folder...", "15 Restore original plug-in size", "---" } },
        { { true, true, true, true, true },
          { "1 Save Preset...", "2 Load Preset...", "4 Set as Default Preset", "3 Load Default Preset",
            "9 x Disable MIDI Prg Change", "17 x Disable MIDI output", "16 x Disable audio output", "- Microtuning",
            "  13 Load *.tun file...", "  14 Reset tuning", "  12 x MTS", "  8 x Lock tuning", "---",
            "5 Show Presets Folder...", "15 Restore original plug-in size", "---" } },
        { { false, true, false, false, true },
          { "1 Save Preset...", "2 Load Preset...", "4 Set as Default Preset", "3 Load Default Preset",
            "9 Disable MIDI Prg Change", "17 x Disable MIDI output", "16 Disable audio output", "- Microtuning",
            "  13 Load *.tun file...", "  14 Reset tuning", "  12 MTS", "  8 x Lock tuning", "---",
            "5 Show Presets Folder...", "15 Restore original plug-in size", "---" } },
    };

    for (const auto& c : cases)
    {
        std::map<int, juce::String> paths;
        // No folder: no tree.
        EXPECT_EQ (describe (PresetChooser::buildMenu (c.ticks, {}, presetExtension, {}, paths)), c.expected);
        EXPECT_TRUE (paths.empty());
    }
}

// notes.txt is left out because of its extension. Tree ids start at 100 and are given depth-first,
// with the files of each folder before its subfolders: B2, B9 and B10 get 100 to 102, Bass/Sub
// gets 103, Deep/A and Deep/B get 104 and 105, and Pads/Warm gets 106.
TEST (PresetMenu, TreeListsFilesInNaturalOrderBeforeSubfoldersWithDepthFirstIdsAndTicks)
{
    const auto root = createUniqueTemporaryFolder ("zem-preset-menu");
    const auto presets = root.getChildFile ("presets");
    for (const auto* name : { "B10", "B9", "B2" })
        touch (presets.getChildFile (juce::String (name) + ".grumblor"));
    touch (presets.getChildFile ("notes.txt"));
    touch (presets.getChildFile ("Bass").getChildFile ("Sub.grumblor"));
    touch (presets.getChildFile ("Bass").getChildFile ("Deep").getChildFile ("A.grumblor"));
    touch (presets.getChildFile ("Bass").getChildFile ("Deep").getChildFile ("B.grumblor"));
    presets.getChildFile ("Empty").createDirectory();
    touch (presets.getChildFile ("Pads").getChildFile ("Warm.grumblor"));

    const auto deepA = presets.getChildFile ("Bass/Deep/A.grumblor").getFullPathName();

    const struct
    {
        const char* what;
        juce::String currentPath;
        juce::StringArray expected;
    } cases[] {
        { "no current preset", {},
          { "100 B2", "101 B9", "102 B10", "- Bass", "  103 Sub", "  - Deep", "    104 A", "    105 B", "- off Empty", "- Pads",
            "  106 Warm" } },
        { "current preset deep in the tree", deepA,
          { "100 B2", "101 B9", "102 B10", "- x Bass", "  103 Sub", "  - x Deep", "    104 x A", "    105 B", "- off Empty",
            "- Pads", "  106 Warm" } },
        { "current path differing in case ticks the file only", deepA.toLowerCase(),
          { "100 B2", "101 B9", "102 B10", "- Bass", "  103 Sub", "  - Deep", "    104 x A", "    105 B", "- off Empty",
            "- Pads", "  106 Warm" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::map<int, juce::String> paths;
        const auto menu = PresetChooser::buildMenu ({}, presets.getFullPathName(), presetExtension, c.currentPath, paths);
        EXPECT_EQ (treeOf (describe (menu)), c.expected);

        // One id for each of the seven preset files; the submenus themselves get none.
        ASSERT_EQ (paths.size(), 7u);
        EXPECT_EQ (paths[100], presets.getChildFile ("B2.grumblor").getFullPathName());
        EXPECT_EQ (paths[104], deepA);
        EXPECT_EQ (paths[106], presets.getChildFile ("Pads/Warm.grumblor").getFullPathName());
    }

    root.deleteRecursively();
}

TEST (PresetMenu, FoldersPastTheLimitShowAsEmptySubmenus)
{
    const auto root = createUniqueTemporaryFolder ("zem-preset-menu-cap");
    // The subfolders number one more than kMaxExpandedFolders; counting the presets folder itself,
    // that makes two folders more than the limit.
    const int numSubfolders = PresetChooser::kMaxExpandedFolders + 1; // the presets folder is one more
    for (int i = 1; i <= numSubfolders; ++i)
        touch (root.getChildFile ("f" + juce::String (i)).getChildFile ("p.grumblor"));

    std::map<int, juce::String> paths;
    const auto tree = treeOf (describe (PresetChooser::buildMenu ({}, root.getFullPathName(), presetExtension, {}, paths)));

    // The presets folder and the first 1000 subfolders are read; the last two are not.
    EXPECT_EQ ((int) paths.size(), PresetChooser::kMaxExpandedFolders - 1);
    // Each folder that is read gives two lines, its submenu and its "p" item, and the folders come
    // in natural order. So f1000 sits at index 1998, its item has id 100 + 999 = 1099, and f1001
    // and f1002 follow as empty submenus.
    EXPECT_EQ (tree[0], "- f1");
    EXPECT_EQ (tree[1], "  100 p");
    EXPECT_EQ (tree[2 * 1000 - 2], "- f1000");
    EXPECT_EQ (tree[2 * 1000 - 1], "  1099 p");
    EXPECT_EQ (tree[2 * 1000], "- off f1001");
    EXPECT_EQ (tree[2 * 1000 + 1], "- off f1002");
    EXPECT_EQ (tree.size(), 2 * 1000 + 2);

    root.deleteRecursively();
}
