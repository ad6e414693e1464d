#include "../editor/EditorTestRig.h"

#include "support/GuiHarness.h"
#include "support/ScreenGrab.h"
#include "ui/presets/PresetChooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The dialogs the framework draws itself (file choosers where the platform has none, the question
// before a file is overwritten, message boxes), opened the way a user opens them, in two colour
// themes: their texts must stand out from what lies behind them, and a closed dialog must leave
// nothing of itself on the editor.
namespace
{
// Deadlines only bound how long a real failure takes to report; a loaded machine meets them.
constexpr int kDeadlineMs = 60000;

template <typename Condition>
bool waitFor (Condition done)
{
    return EditorTestRig::runMessageLoopUntil (done, kDeadlineMs);
}

// --- Contrast, as accessibility guidelines measure it --------------------------------------------

double relativeLuminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const auto v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

constexpr double kReadableContrast = 4.5;

// The text of an area reads when it has a good number of pixels (a glyph's cores, not a stray
// line) that stand off the area's background, its most common colour, by the readable ratio.
testing::AssertionResult readable (const gui::Shot& shot, juce::Rectangle<int> area, const juce::String& what)
{
    std::map<juce::uint32, int> counts;
    const auto pixels = area.getIntersection ({ (int) ((float) shot.image.getWidth() / shot.scale),
                                                (int) ((float) shot.image.getHeight() / shot.scale) });
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            ++counts[shot.at (x, y).getARGB()];
    if (counts.empty())
        return testing::AssertionFailure() << what << ": the area " << area.toString() << " lies outside the picture";

    juce::uint32 background = 0;
    int most = 0;
    for (const auto& [argb, count] : counts)
        if (count > most)
            std::tie (background, most) = std::tie (argb, count);

    double best = 1.0;
    int standingOff = 0;
    for (const auto& [argb, count] : counts)
    {
        const auto ratio = contrastRatio (juce::Colour (argb), juce::Colour (background));
        best = juce::jmax (best, ratio);
        if (ratio >= kReadableContrast)
            standingOff += count;
    }

    const auto name = shot.png.getFileName().isNotEmpty() ? shot.png.getFileName() : juce::String ("(not saved)");
    if (standingOff >= 8)
        return testing::AssertionSuccess() << what << ": " << standingOff << " pixels at " << kReadableContrast << ":1 or more";
    return testing::AssertionFailure() << what << " does not read in " << name << ": in " << area.toString()
                                       << " on background #" << juce::String::toHexString (background)
                                       << " the best contrast is " << best << ":1 (" << standingOff << " pixels reach "
                                       << kReadableContrast << ":1)";
}

// --- Finding what a dialog shows -----------------------------------------------------------------

template <typename Type>
Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches = [] (Type&) { return true; })
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            if (matches (*typed))
                return typed;
        if (auto* found = findChild<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

juce::Button* buttonCalled (juce::Component& window, const juce::String& caption)
{
    return findChild<juce::Button> (window, [&] (juce::Button& b) { return b.isShowing() && b.getButtonText() == caption; });
}

// The modal window of this type that is on screen, once there is one.
template <typename Window>
Window* waitForDialog()
{
    Window* found = nullptr;
    waitFor ([&]
             {
                 found = dynamic_cast<Window*> (juce::Component::getCurrentlyModalComponent());
                 return found != nullptr && found->isShowing();
             });
    return found;
}

bool waitUntilClosed (juce::Component::SafePointer<juce::Component> dialog)
{
    return waitFor ([&] { return dialog == nullptr || ! dialog->isShowing(); });
}

// An area of a component in the coordinates of the window it is in.
juce::Rectangle<int> areaIn (juce::Component& window, juce::Component& part, juce::Rectangle<int> area)
{
    return window.getLocalArea (&part, area);
}

juce::Rectangle<int> areaIn (juce::Component& window, juce::Component& part)
{
    return areaIn (window, part, part.getLocalBounds());
}

// The caption of a button: inside its frame and rounded corners.
juce::Rectangle<int> captionArea (juce::Component& window, juce::Button& button)
{
    return areaIn (window, button).reduced (4, 3);
}

// --- The scene ----------------------------------------------------------------------------------

// An editor on screen in a colour theme, with a presets folder holding two presets and a file
// that is not one, and a tunings folder with a tuning the dialog starts on.
struct DialogScene
{
    explicit DialogScene (int theme, bool keyboardShown = false)
    {
        rig.settings().setValue ("backgroundColourType", juce::String (theme));
        rig.settings().setValue ("keyboardvisible", keyboardShown ? "1" : "0");
        presetsFolder = juce::File (rig.core->getPresetsDirectory());
        presetsFolder.createDirectory();
        // Writing a preset names the program after it; the panel keeps showing the first name.
        const auto programName = rig.core->getCurrentProgramName();
        for (const auto* name : { "Alpha Bass", "Brass Pad" })
            presetsFolder.getChildFile (juce::String (name) + ".grumblor").replaceWithText (rig.core->createStateXml (name).toString());
        rig.core->setCurrentProgramName (programName);
        presetsFolder.getChildFile ("Broken.grumblor").replaceWithText ("this is not a preset");

        auto tunings = rig.home.scratch ("tunings");
        tunings.createDirectory();
        tuning = tunings.getChildFile ("Just.tun");
        tuning.replaceWithText ("[Tuning]\nnote 69=6950\n");
        tunings.getChildFile ("Pythagorean.tun").replaceWithText ("[Tuning]\nnote 60=6000\n");
        rig.settings().setValue ("tuningDirectory", juce::File::addTrailingSeparator (tuning.getFullPathName()));

        rig.open();
        screen = std::make_unique<gui::OnScreen> (*rig.editor);
        EditorTestRig::runMessageLoopUntil ([&] { return rig.panel().lfoRateLabel.getText().isNotEmpty(); }, kDeadlineMs);
    }

    ~DialogScene()
    {
        // Close whatever a failed test left open, before the editor goes.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            EditorTestRig::runMessageLoop (50);
            if (modal == juce::Component::getCurrentlyModalComponent())
                break;
        }
        screen.reset();
    }

    PresetChooser& chooser() { return rig.panel().presetComponent.chooser; }

    // Chooses an item of the preset menu as the user does.
    void choose (int menuItem) { chooser().handleMenuResult (menuItem); }

    EditorTestRig rig;
    std::unique_ptr<gui::OnScreen> screen;
    juce::File presetsFolder, tuning;
};

// The file list of a file dialog, once it has read its folder and shows at least `files` rows.
juce::FileListComponent* loadedFileList (juce::FileChooserDialogBox& dialog, int files)
{
    juce::FileListComponent* list = nullptr;
    waitFor ([&]
             {
                 list = findChild<juce::FileListComponent> (dialog);
                 return list != nullptr && list->getModel() != nullptr && list->getModel()->getNumRows() >= files;
             });
    return list;
}

// Selects a file in the list, once the list has it, and returns its row.
int selectFile (juce::FileListComponent& list, const juce::File& file)
{
    waitFor ([&]
             {
                 list.setSelectedFile (file);
                 return list.getSelectedFile (0) == file;
             });
    return list.getSelectedRow();
}

juce::Rectangle<int> rowArea (juce::FileChooserDialogBox& dialog, juce::FileListComponent& list, int row)
{
    auto area = list.getRowPosition (row, true);
    area.setWidth (list.getVisibleRowWidth());
    return areaIn (dialog, list, area);
}

// The parts of a file row as the dialogs draw it: the name right of the icon, then the size and
// the date in the last 30 % of the row.
struct RowParts
{
    juce::Rectangle<int> name, size, date;
};

RowParts rowParts (juce::Rectangle<int> row)
{
    const auto w = row.getWidth();
    return { row.withTrimmedLeft (32).withWidth ((int) (w * 0.7f) - 32),
             row.withTrimmedLeft ((int) (w * 0.7f)).withWidth ((int) (w * 0.1f)),
             row.withTrimmedLeft ((int) (w * 0.8f)) };
}

const int kThemes[] { 0, 1 };

juce::String shotName (const char* dialog, int theme) { return juce::String ("Dialog_") + dialog + "_theme" + juce::String (theme); }
} // namespace

// Load, save and tuning dialogs: the rows of the file list (name, size, date; the selected row),
// the folder box, the file name box, the title and the buttons all read.
TEST (DialogLook, FileDialogsReadInTwoThemes)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own file dialog is used here, which the plug-in does not draw";

    struct Case
    {
        const char* name;
        int menuItem;
        const char* actionCaption;
        int files;
    };
    const Case cases[] {
        { "load", PresetChooser::loadPresetId, "Open", 3 },
        { "save", PresetChooser::savePresetId, "Save", 3 },
        { "tuning", PresetChooser::loadTuningFileId, "Open", 2 },
    };

    for (const auto theme : kThemes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " dialog, theme " + juce::String (theme));
            DialogScene scene (theme);
            scene.choose (c.menuItem);

            auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
            ASSERT_NE (dialog, nullptr) << "no file dialog opened";
            juce::Component::SafePointer<juce::Component> open (dialog);
            auto* list = loadedFileList (*dialog, c.files);
            ASSERT_NE (list, nullptr) << "the file list never showed its files";

            const auto folder = c.menuItem == PresetChooser::loadTuningFileId ? scene.tuning.getParentDirectory() : scene.presetsFolder;
            const auto first = folder.getChildFile (c.menuItem == PresetChooser::loadTuningFileId ? "Just.tun" : "Alpha Bass.grumblor");
            const auto second = folder.getChildFile (c.menuItem == PresetChooser::loadTuningFileId ? "Pythagorean.tun" : "Brass Pad.grumblor");
            const int plainRow = selectFile (*list, first);
            const int selectedRow = selectFile (*list, second);
            ASSERT_GE (plainRow, 0);
            ASSERT_GE (selectedRow, 0);
            gui::runMessageLoop (100);

            const auto shot = gui::snapshot (*dialog, shotName (c.name, theme));

            const auto plain = rowParts (rowArea (*dialog, *list, plainRow));
            EXPECT_TRUE (readable (shot, plain.name, "a file's name"));
            EXPECT_TRUE (readable (shot, plain.size, "a file's size"));
            EXPECT_TRUE (readable (shot, plain.date, "a file's date"));
            const auto selected = rowParts (rowArea (*dialog, *list, selectedRow));
            EXPECT_TRUE (readable (shot, selected.name, "the selected file's name"));
            EXPECT_TRUE (readable (shot, selected.date, "the selected file's date"));

            auto* pathBox = findChild<juce::ComboBox> (*dialog);
            auto* nameBox = findChild<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return e.isShowing(); });
            auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
            ASSERT_NE (pathBox, nullptr);
            ASSERT_NE (nameBox, nullptr);
            ASSERT_NE (browser, nullptr);
            EXPECT_TRUE (readable (shot, areaIn (*dialog, *pathBox).reduced (2), "the folder box"));
            EXPECT_TRUE (readable (shot, areaIn (*dialog, *nameBox).reduced (2), "the file name box"));
            // The title above the folder box.
            EXPECT_TRUE (readable (shot, dialog->getLocalBounds().withBottom (areaIn (*dialog, *browser).getY()).reduced (4, 2),
                                   "the title"));

            auto* action = buttonCalled (*dialog, c.actionCaption);
            auto* cancel = buttonCalled (*dialog, "Cancel");
            ASSERT_NE (action, nullptr);
            ASSERT_NE (cancel, nullptr);
            EXPECT_TRUE (readable (shot, captionArea (*dialog, *action), juce::String ("the \"") + c.actionCaption + "\" button"));
            EXPECT_TRUE (readable (shot, captionArea (*dialog, *cancel), "the \"Cancel\" button"));
            if (c.menuItem == PresetChooser::savePresetId)
            {
                auto* newFolder = buttonCalled (*dialog, "New Folder");
                ASSERT_NE (newFolder, nullptr);
                EXPECT_TRUE (readable (shot, captionArea (*dialog, *newFolder), "the \"New Folder\" button"));
            }

            gui::click (*cancel);
            EXPECT_TRUE (waitUntilClosed (open));
        }
}

namespace
{
// The panel's picture once the read-outs its timers fill in have stopped changing.
juce::Image settledPicture (ZemScalableComponent& panel, float scale)
{
    auto last = gui::render (panel, scale).image;
    EditorTestRig::runMessageLoopUntil ([&] {
        EditorTestRig::runMessageLoop (200);
        auto again = gui::render (panel, scale).image;
        const auto settled = gui::sameImage (again, last);
        last = again;
        return settled;
    }, kDeadlineMs);
    return last;
}
} // namespace

// The dialogs take nothing from the panel and give it nothing: in every theme, at scale 1 and 2,
// the panel looks the same before a file dialog and a message box opened and after they closed.
TEST (DialogLook, ThePanelLooksAsItDidAroundDialogsInEveryTheme)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own file dialog is used here, which the plug-in does not draw";

    for (int theme = 0; theme < 5; ++theme)
    {
        SCOPED_TRACE ("theme " + juce::String (theme));
        DialogScene scene (theme, true);
        auto& panel = scene.rig.panel();
        const juce::Image before[] { settledPicture (panel, 1.0f), settledPicture (panel, 2.0f) };

        scene.choose (PresetChooser::loadPresetId);
        auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        auto* list = loadedFileList (*dialog, 3);
        ASSERT_NE (list, nullptr);
        selectFile (*list, scene.presetsFolder.getChildFile ("Broken.grumblor"));
        gui::click (*buttonCalled (*dialog, "Open"));
        auto* message = waitForDialog<juce::AlertWindow>();
        ASSERT_NE (message, nullptr);
        juce::Component::SafePointer<juce::Component> shown (message);
        gui::click (*buttonCalled (*message, "OK"));
        ASSERT_TRUE (waitUntilClosed (shown));

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto after = settledPicture (panel, scale);
            gui::snapshot (panel, "PanelTheme" + juce::String (theme), scale);
            EXPECT_TRUE (gui::sameImage (after, before[scale > 1.0f ? 1 : 0])) << "scale " << scale;
        }
    }
}

namespace
{
// The message of a message box: what lies above its buttons, less the title at the top.
juce::Rectangle<int> messageArea (juce::AlertWindow& alert)
{
    int buttonsTop = alert.getHeight();
    for (auto* child : alert.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            buttonsTop = juce::jmin (buttonsTop, child->getY());
    auto area = alert.getLocalBounds().withBottom (buttonsTop).reduced (8, 0);
    return area.withTrimmedTop ((int) ((float) area.getHeight() * 0.4f));
}

// Probes a message box's text and the captions of its buttons, then presses the button named
// `press`.
void probeAlertAndPress (juce::AlertWindow& alert, const juce::String& picture, const juce::StringArray& captions,
                         const juce::String& press)
{
    gui::runMessageLoop (100);
    const auto shot = gui::snapshot (alert, picture);
    EXPECT_TRUE (readable (shot, messageArea (alert), "the message"));
    for (const auto& caption : captions)
    {
        auto* button = buttonCalled (alert, caption);
        ASSERT_NE (button, nullptr) << "no \"" << caption << "\" button";
        EXPECT_TRUE (readable (shot, captionArea (alert, *button), "the \"" + caption + "\" button"));
    }
    juce::Component::SafePointer<juce::Component> open (&alert);
    gui::click (*buttonCalled (alert, press));
    EXPECT_TRUE (waitUntilClosed (open));
}
} // namespace

// The question the save dialog asks before it overwrites a file, the one it asks for a new
// folder's name, and the message box that says a picked file was not loaded: text and buttons read.
TEST (DialogLook, QuestionsAndMessagesReadInTwoThemes)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own file dialog is used here, which the plug-in does not draw";

    for (const auto theme : kThemes)
    {
        SCOPED_TRACE ("theme " + juce::String (theme));
        DialogScene scene (theme);

        // Save over an existing preset: the dialog asks first.
        scene.choose (PresetChooser::savePresetId);
        auto* saveDialog = waitForDialog<juce::FileChooserDialogBox>();
        ASSERT_NE (saveDialog, nullptr);
        auto* saveList = loadedFileList (*saveDialog, 3);
        ASSERT_NE (saveList, nullptr);
        selectFile (*saveList, scene.presetsFolder.getChildFile ("Alpha Bass.grumblor"));
        gui::click (*buttonCalled (*saveDialog, "Save"));
        auto* overwrite = waitForDialog<juce::AlertWindow>();
        ASSERT_NE (overwrite, nullptr) << "no question before overwriting";
        probeAlertAndPress (*overwrite, shotName ("overwrite", theme), { "Overwrite", "Cancel" }, "Cancel");

        // A new folder's name.
        gui::click (*buttonCalled (*saveDialog, "New Folder"));
        auto* newFolder = waitForDialog<juce::AlertWindow>();
        ASSERT_NE (newFolder, nullptr) << "no question for the new folder's name";
        probeAlertAndPress (*newFolder, shotName ("newFolder", theme), { "Create Folder", "Cancel" }, "Cancel");

        juce::Component::SafePointer<juce::Component> saveOpen (saveDialog);
        gui::click (*buttonCalled (*saveDialog, "Cancel"));
        ASSERT_TRUE (waitUntilClosed (saveOpen));

        // Open a file that is not a preset: a message box says so.
        scene.choose (PresetChooser::loadPresetId);
        auto* loadDialog = waitForDialog<juce::FileChooserDialogBox>();
        ASSERT_NE (loadDialog, nullptr);
        auto* loadList = loadedFileList (*loadDialog, 3);
        ASSERT_NE (loadList, nullptr);
        selectFile (*loadList, scene.presetsFolder.getChildFile ("Broken.grumblor"));
        gui::click (*buttonCalled (*loadDialog, "Open"));
        auto* message = waitForDialog<juce::AlertWindow>();
        ASSERT_NE (message, nullptr) << "no message about the file that was not loaded";
        probeAlertAndPress (*message, shotName ("notLoaded", theme), { "OK" }, "OK");
    }
}

namespace
{
// The share of pixels in which two pictures of the same size agree (each channel within 8).
double agreement (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getBounds().isEmpty())
        return 0.0;
    int same = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            same += std::abs (p.getRed() - q.getRed()) <= 8 && std::abs (p.getGreen() - q.getGreen()) <= 8
                    && std::abs (p.getBlue() - q.getBlue()) <= 8;
        }
    return same / (double) (a.getWidth() * a.getHeight());
}

// Whether the screen shows, in an area of the screen, what the component draws there: the live
// picture of a window against a fresh rendering of it, both taken again on every look.
bool screenShows (juce::Component& component, juce::Rectangle<int> screenArea, double& lastAgreement)
{
    const auto grabbed = gui::grabScreen (screenArea);
    if (! grabbed.has_value())
        return false;
    const auto local = component.getLocalArea (nullptr, screenArea);
    const auto rendered = gui::render (component).image.getClippedImage (local);
    lastAgreement = agreement (*grabbed, rendered.convertedToFormat (juce::Image::RGB));
    return lastAgreement >= 0.97;
}
} // namespace

// However a file dialog closes (a file opened or the dialog cancelled, the tuning dialog or the
// preset dialog), the screen shows the editor again where the dialog was: the editor repaints
// what the closed dialog uncovered.
TEST (DialogLook, AClosedDialogLeavesNothingOfItselfOnTheEditor)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own file dialog is used here, which the plug-in does not draw";
    if (! gui::grabScreen ({ 0, 0, 1, 1 }).has_value())
        GTEST_SKIP() << "the screen cannot be read back here";

    struct Case
    {
        const char* name;
        int menuItem;
        const char* file; // selected before the button is pressed
        const char* button;
        bool thenMessage; // the file does not load, and a message box says so
    };
    const Case cases[] {
        { "tuning, Open", PresetChooser::loadTuningFileId, "Just.tun", "Open", false },
        { "tuning, Cancel", PresetChooser::loadTuningFileId, nullptr, "Cancel", false },
        { "preset, Open", PresetChooser::loadPresetId, "Alpha Bass.grumblor", "Open", false },
        { "preset, Cancel", PresetChooser::loadPresetId, nullptr, "Cancel", false },
        { "preset not loaded, message box OK", PresetChooser::loadPresetId, "Broken.grumblor", "Open", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogScene scene (0);
        auto& editor = *scene.rig.editor;
        scene.choose (c.menuItem);

        auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        auto* list = loadedFileList (*dialog, 2);
        ASSERT_NE (list, nullptr);
        if (c.file != nullptr)
        {
            const auto folder = c.menuItem == PresetChooser::loadTuningFileId ? scene.tuning.getParentDirectory() : scene.presetsFolder;
            selectFile (*list, folder.getChildFile (c.file));
        }

        auto covered = dialog->getScreenBounds().getIntersection (editor.getScreenBounds());
        ASSERT_FALSE (covered.isEmpty()) << "the dialog does not lie over the editor";
        double seen = 0.0;
        ASSERT_TRUE (waitFor ([&] { return screenShows (*dialog, dialog->getScreenBounds(), seen); }))
            << "the dialog never showed on screen (" << seen * 100.0 << " % of its pixels)";

        juce::Component::SafePointer<juce::Component> open (dialog);
        gui::click (*buttonCalled (*dialog, c.button));
        ASSERT_TRUE (waitUntilClosed (open));

        if (c.thenMessage)
        {
            auto* message = waitForDialog<juce::AlertWindow>();
            ASSERT_NE (message, nullptr) << "no message box";
            const auto messageArea = message->getScreenBounds().getIntersection (editor.getScreenBounds());
            ASSERT_FALSE (messageArea.isEmpty()) << "the message box does not lie over the editor";
            ASSERT_TRUE (waitFor ([&] { return screenShows (*message, message->getScreenBounds(), seen); }))
                << "the message box never showed on screen (" << seen * 100.0 << " % of its pixels)";
            juce::Component::SafePointer<juce::Component> shown (message);
            gui::click (*buttonCalled (*message, "OK"));
            ASSERT_TRUE (waitUntilClosed (shown));
            covered = covered.getUnion (messageArea);
        }

        const auto back = waitFor ([&] { return screenShows (editor, covered, seen); });
        if (! back)
            if (const auto grabbed = gui::grabScreen (covered))
                juce::PNGImageFormat().writeImageToStream (*grabbed, *gui::screenshotFolder()
                                                                          .getChildFile ("DialogLook_staleScreen.png")
                                                                          .createOutputStream());
        EXPECT_TRUE (back) << "where the dialog was, the screen shows the editor in only " << seen * 100.0
                           << " % of the pixels (the screen as it stood: DialogLook_staleScreen.png)";
    }
}

namespace
{
// An X server of the test's own without shared memory (MIT-SHM), started for the lifetime of the
// object: there JUCE's paints send no completion events, so a window hears of nothing but what the
// server itself sends it. No display when Xvfb cannot be started.
class ServerWithoutSharedMemory
{
public:
    ServerWithoutSharedMemory()
    {
        if (! server.start (juce::StringArray { "Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                                "-noreset", "-extension", "MIT-SHM" },
                            juce::ChildProcess::wantStdOut))
            return;
        // The server writes its display number once it accepts clients.
        juce::String number;
        char c = 0;
        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            number += juce::String::charToString ((juce::juce_wchar) (juce::uint8) c);
        if (number.trim().containsOnly ("0123456789") && number.trim().isNotEmpty())
            display = ":" + number.trim();
    }

    ~ServerWithoutSharedMemory() { server.kill(); }

    juce::String display;

private:
    juce::ChildProcess server;
};
} // namespace

// The same on a server without shared memory, where nothing but the dialog's closing can tell the
// editor to repaint: run in a process of its own on such a server.
TEST (DialogLook, AClosedDialogLeavesNothingOfItselfOnAServerWithoutSharedMemory)
{
    if (juce::String (getenv ("ZEM_DIALOG_TEST_CHILD")) == "1")
        GTEST_SKIP() << "already the child process";
    ServerWithoutSharedMemory server;
    if (server.display.isEmpty())
        GTEST_SKIP() << "no Xvfb to start a server without shared memory";

    const juce::String previousDisplay (getenv ("DISPLAY"));
    setenv ("DISPLAY", server.display.toRawUTF8(), 1);
    setenv ("ZEM_DIALOG_TEST_CHILD", "1", 1);
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray {
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=DialogLook.AClosedDialogLeavesNothingOfItselfOnTheEditor" });
    setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
    unsetenv ("ZEM_DIALOG_TEST_CHILD");
    ASSERT_TRUE (started);

    // Read as it comes, so the child never blocks on a full pipe; the deadline only bounds a hang.
    juce::String output;
    const auto end = juce::Time::getMillisecondCounter() + 300000u;
    char buffer[4096];
    while (child.isRunning() && juce::Time::getMillisecondCounter() < end)
        if (const auto n = child.readProcessOutput (buffer, (int) sizeof (buffer)); n > 0)
            output += juce::String::fromUTF8 (buffer, n);
    output += child.readAllProcessOutput();
    if (child.isRunning())
        child.kill();

    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
