/*
 * Drives the preset chooser's menu actions against a real processor and checks what they do to
 * settings, parameters, tuning, the presets folder and the shown name. Each test uses a fixture
 * whose processor lives in a temporary home with its presets folder pointed at a folder of its
 * own, so handleMenuResult can be called with menu ids directly, as a menu selection would. File
 * dialogs, the folder opener and the editor-resize callback are replaced by hooks the tests set,
 * and problems the browser reports are collected for checking. Two tests put the chooser on screen
 * and compare snapshots of the menu and the name field.
 */
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "support/GuiHarness.h"
#include "support/TemporaryHome.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/presets/PresetChooser.h"

#include <gtest/gtest.h>

namespace
{
// A chooser wired to a processor in a temporary home, its presets folder pointed at a folder of
// the test's own, and its problem reports collected.
class PresetChooserActions : public testing::Test
{
protected:
    // Points the processor's presets folder at the test's own folder before the chooser is given
    // the processor, and routes problem reports into problems so tests can count and inspect them.
    PresetChooserActions()
    {
        core->getProperties().setValue ("specialPresetsDirectory", presets.getFullPathName());
        chooser.core = core.get();
        chooser.browser.reportProblem = [this] (const juce::String& message) { problems.add (message); };
    }

    ~PresetChooserActions() override
    {
        // The chooser is unhooked before the processor is destroyed, so it never holds a pointer
        // to a deleted core.
        chooser.core = nullptr;
        core.reset();
    }

    // Reads the normalised value, 0 to 1, through the base parameter interface.
    float parameter (const juce::String& id)
    {
        const juce::AudioProcessorParameter& p = *core->getParams().getParameter (id);
        return p.getValue();
    }

    void setParameter (const juce::String& id, float normalised)
    {
        // setValueNotifyingHost takes a normalised value, so 0.25 is a quarter of the way through
        // the parameter's range, not 0.25 in its own units.
        core->getParams().getParameter (id)->setValueNotifyingHost (normalised);
    }

    TuningTable& tuning() { return core->getSynthEngine().getEngineState().tuning; }
    // Read from the processor afresh each time, so a check after an action sees the state that
    // action left.
    PresetChooser::MenuTicks ticks() { return PresetChooser::readMenuTicks (*core); }

    // Opens the menu's tree as the chooser's mouse press does, without showing it.
    void readTree()
    {
        // Cleared first so ids from an earlier build cannot stay in the map that later selections
        // are looked up in.
        chooser.menuPresetPaths.clear();
        chooser.currentPresetPath = core->getCurrentPresetPath();
        PresetChooser::buildMenu (ticks(), core->getPresetsDirectory(), presetExtension, chooser.currentPresetPath,
                                  chooser.menuPresetPaths);
    }

    ScopedTemporaryHome home; // first: outlives the processor
    std::unique_ptr<ZemCore> core { std::make_unique<ZemCore>() };
    // A folder inside the temporary home; the constructor stores its full path as the presets
    // setting.
    juce::File presets { home.scratch ("my presets") };
    PresetChooser chooser;
    juce::StringArray problems;
};
} // namespace

TEST_F (PresetChooserActions, SwitchItemsFlipTheirStateStoreItAsTheSettingsReaderExpectsAndTickIt)
{
    auto& properties = core->getProperties();
    const juce::File settingsFile = properties.getSettingsFile();

    // One row per switch item: its menu id, the settings key it is stored under, the two stored
    // spellings and the MenuTicks member that shows its tick. The spellings differ per key
    // ("true"/"false" against "1"/"0"), so each row states the form the start-up reader expects.
    const struct
    {
        int id;
        const char* key; // empty: not a user setting
        const char* storedWhenOn;
        const char* storedWhenOff;
        bool PresetChooser::MenuTicks::*tick;
    } cases[] {
        { PresetChooser::disableProgramChangeId, "midiprogramchangedisabled", "true", "false", &PresetChooser::MenuTicks::programChangeDisabled },
        { PresetChooser::disableMidiOutputId, "midioutputdisabled", "1", "0", &PresetChooser::MenuTicks::midiOutputDisabled },
        { PresetChooser::disableAudioOutputId, "", "", "", &PresetChooser::MenuTicks::audioOutputDisabled },
        { PresetChooser::mtsId, "", "", "", &PresetChooser::MenuTicks::mtsEnabled },
        { PresetChooser::lockTuningId, "", "", "", &PresetChooser::MenuTicks::tuningLocked },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Every switch starts off in a fresh processor; each is then selected twice, so it must
        // turn on, then off, and end where it began.
        ASSERT_FALSE (ticks().*c.tick);

        for (const bool on : { true, false })
        {
            chooser.handleMenuResult (c.id);
            EXPECT_EQ (ticks().*c.tick, on);

            // Rows with an empty key have no settings entry, so only the file check is skipped for
            // them.
            if (*c.key != 0)
            {
                // Written to the file at once, in the form the start-up reader expects.
                const auto onDisk = juce::parseXML (settingsFile);
                ASSERT_NE (onDisk, nullptr);
                // The settings file keeps one element per value, with name and val attributes; the
                // entry is found by its name.
                const auto* value = onDisk->getChildByAttribute ("name", c.key);
                ASSERT_NE (value, nullptr);
                EXPECT_EQ (value->getStringAttribute ("val"), on ? c.storedWhenOn : c.storedWhenOff);
            }
        }
    }

    // The two parameters went back to 0 as well.
    EXPECT_EQ (parameter (ParameterIds::engineoff), 0.0f);
    EXPECT_EQ (parameter (ParameterIds::mtsEnabled), 0.0f);
}

TEST_F (PresetChooserActions, ResetTuningRestoresEqualTemperamentEvenWhenLocked)
{
    tuning().setEntry (60, 60.5f);
    tuning().name = "scale.tun";
    tuning().locked = true;

    // Reset works through the lock: the table goes back to identity and loses its name, but the
    // locked flag itself stays set.
    chooser.handleMenuResult (PresetChooser::resetTuningId);

    EXPECT_TRUE (tuning().isIdentity());
    EXPECT_EQ (tuning().name, "");
    EXPECT_TRUE (tuning().locked);
}

TEST_F (PresetChooserActions, DefaultPresetIsWrittenAtTheTopOfThePresetsFolderAndLoadedBack)
{
    const auto defaultFile = presets.getChildFile ("default.grumblor");
    // An existing default with other text must be replaced, not kept beside the new one.
    defaultFile.replaceWithText ("an older default");

    setParameter (ParameterIds::filtercutoff, 0.25f);
    chooser.handleMenuResult (PresetChooser::setDefaultPresetId);
    // The stored text must equal a fresh state document built with an empty name.
    EXPECT_EQ (defaultFile.loadFileAsString(), core->createStateXml ({}).toString());
    // findChildFiles with false does not descend, so the count checks only the top of the folder.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    setParameter (ParameterIds::filtercutoff, 0.75f);
    // Loading the default must bring back the 0.25 saved in it over the 0.75 set just before.
    chooser.handleMenuResult (PresetChooser::loadDefaultPresetId);
    EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.25f);
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetChooserActions, LoadDefaultWithoutADefaultPresetResetsEveryParameter)
{
    core->setCurrentProgramName ("Kept");
    setParameter (ParameterIds::filtercutoff, 0.123f);
    setParameter (ParameterIds::pitchwheel, 0.9f);

    // With no default file in the presets folder, loading the default resets every parameter to
    // its default value but keeps the program name.
    chooser.handleMenuResult (PresetChooser::loadDefaultPresetId);

    // parametersById maps each float parameter by id; the key is streamed into any failure message
    // so the wrong parameter is named.
    for (juce::HashMap<juce::String, juce::AudioParameterFloat*>::Iterator entry (core->getParams().parametersById); entry.next();)
    {
        const juce::AudioProcessorParameter& p = *entry.getValue();
        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << entry.getKey();
    }
    EXPECT_EQ (core->getCurrentProgramName(), "Kept");
}

TEST_F (PresetChooserActions, TreeItemLoadsThePathTheMenuShowedAndTheNameFollows)
{
    // Three files in one subfolder: a real preset whose stored name differs from its file name,
    // one deleted after the tree is read, and a file with a foreign root element.
    const auto file = presets.getChildFile ("Bass").getChildFile ("Growl.grumblor");
    file.getParentDirectory().createDirectory();
    setParameter (ParameterIds::filtercutoff, 0.25f);
    // Saved with cutoff 0.25 and then moved to 0.75, so a successful load shows in the parameter.
    file.replaceWithText (core->createStateXml ("Something else").toString());
    const auto gone = file.getSiblingFile ("Gone.grumblor");
    gone.replaceWithText (core->createStateXml ("Gone").toString());
    const auto foreign = file.getSiblingFile ("Noise.grumblor");
    foreign.replaceWithText ("<svg><programs><program filtercutoff=\"0.5\"/></programs></svg>");
    setParameter (ParameterIds::filtercutoff, 0.75f);

    readTree();
    // Finds the id the tree gave a file by scanning the id-to-path map; -1 means the file was not
    // listed.
    const auto idOf = [this] (const juce::File& f)
    {
        for (const auto& [id, path] : chooser.menuPresetPaths)
            if (path == f.getFullPathName())
                return id;
        return -1;
    };
    // Ids below firstPresetFileId belong to the fixed items, so a preset's id must be at least
    // that.
    ASSERT_GE (idOf (file), PresetChooser::firstPresetFileId);

    chooser.handleMenuResult (idOf (file));
    EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.25f);
    EXPECT_EQ (core->getCurrentPresetPath(), file.getFullPathName());
    // The shown name comes from the file name, not from the "Something else" stored inside the
    // file.
    EXPECT_EQ (chooser.getPresetName(), "Growl");
    EXPECT_TRUE (problems.isEmpty());

    // A file that is not a preset, or one gone since the menu opened: nothing changes, and the
    // user is told which file it was.
    gone.deleteFile();
    setParameter (ParameterIds::filtercutoff, 0.5f);
    for (const auto& failing : { foreign, gone })
    {
        problems.clear();
        chooser.handleMenuResult (idOf (failing));
        EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.5f);
        EXPECT_EQ (core->getCurrentPresetPath(), file.getFullPathName());
        EXPECT_EQ (chooser.getPresetName(), "Growl");
        ASSERT_EQ (problems.size(), 1);
        EXPECT_TRUE (problems[0].contains (failing.getFullPathName())) << problems[0];
    }
}

TEST_F (PresetChooserActions, NameFieldFollowsTheProgramNameButNotACaseChangeOrADismissedMenu)
{
    core->setCurrentProgramName ("Lead");
    chooser.refreshPresetName();
    EXPECT_EQ (chooser.getPresetName(), "Lead");

    core->setCurrentProgramName ("LEAD");
    chooser.refreshPresetName();
    // A change only in letter case leaves the field as it was.
    EXPECT_EQ (chooser.getPresetName(), "Lead");

    core->setCurrentProgramName ("Pad");
    // Id 0 is what a dismissed popup menu returns; it leaves the name alone, while a real action
    // such as locking the tuning refreshes it.
    chooser.handleMenuResult (0);
    EXPECT_EQ (chooser.getPresetName(), "Lead");
    chooser.handleMenuResult (PresetChooser::lockTuningId);
    EXPECT_EQ (chooser.getPresetName(), "Pad");
}

TEST_F (PresetChooserActions, RestoreSizeStoresScaleOneAndAsksTheEditorWindowToResize)
{
    core->getProperties().setEditorScale (2.0f);
    // Without an editor window only the scale is stored.
    chooser.handleMenuResult (PresetChooser::restoreEditorSizeId);
    EXPECT_EQ (core->getProperties().getEditorScale(), 1.0f);

    core->getProperties().setEditorScale (2.0f);
    std::vector<float> scalesSeen;
    // The callback records the scale it sees, which shows the scale is stored before the window is
    // asked to resize, and that it is asked exactly once.
    chooser.resizeEditorWindow = [&] { scalesSeen.push_back (core->getProperties().getEditorScale()); };
    chooser.handleMenuResult (PresetChooser::restoreEditorSizeId);
    EXPECT_EQ (scalesSeen, std::vector<float> { 1.0f });
}

TEST_F (PresetChooserActions, ShowPresetsFolderHandsAHostileFolderNameToTheOpenerAsOneArgument)
{
    // The name mixes quotes, a semicolon and command substitution; if a shell parsed it, files
    // named pwned or pwned2 would appear beside it.
    const auto hostile = home.scratch ("it's \"mine\"; touch pwned $(touch pwned2)");
    core->getProperties().setValue ("specialPresetsDirectory", hostile.getFullPathName());

    const auto record = home.scratch ("opener").getChildFile ("record");
    const auto launcher = record.getSiblingFile ("fake-opener");
    // The launcher is a small shell script that writes its argument count and its first argument,
    // one per line, into record.
    launcher.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n");
    launcher.setExecutePermission (true);
    chooser.folderOpener.setLauncher (launcher.getFullPathName());

    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder is moved to the name's parent so relative names pwned and pwned2 would
    // land where the checks below look.
    hostile.getParentDirectory().setAsCurrentWorkingDirectory();
    chooser.handleMenuResult (PresetChooser::showPresetsFolderId);
    // The opener runs as a separate process; waiting until none is running makes sure record is
    // written before it is read.
    waitUntil ([&] { return chooser.folderOpener.getNumRunning() == 0; });
    previousWorkingFolder.setAsCurrentWorkingDirectory();

    // Exactly one argument, holding the full path unchanged.
    EXPECT_EQ (record.loadFileAsString(), "1\n" + hostile.getFullPathName());
    EXPECT_FALSE (hostile.getSiblingFile ("pwned").exists());
    EXPECT_FALSE (hostile.getSiblingFile ("pwned2").exists());
}

TEST_F (PresetChooserActions, FileItemsStartTheirDialogsAndActOnTheChosenFile)
{
    int launchedFlags = 0;
    PresetBrowser::Completion complete;
    // The launch hook stores the flags and the completion instead of showing a dialog; calling
    // complete later plays the user's choice.
    chooser.browser.launchChooser = [&] (juce::FileChooser&, int flags, PresetBrowser::Completion completion)
    {
        launchedFlags = flags;
        complete = std::move (completion);
    };

    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    constexpr int openFlags = Flags::openMode | Flags::canSelectFiles;

    // Save: the dialog warns before overwriting; the chosen name gets the extension.
    setParameter (ParameterIds::filtercutoff, 0.25f);
    chooser.handleMenuResult (PresetChooser::savePresetId);
    EXPECT_EQ (launchedFlags, Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting);
    ASSERT_TRUE (complete);
    // Chosen without the extension; the save adds it.
    complete (presets.getChildFile ("Chosen"));
    const auto saved = presets.getChildFile ("Chosen.grumblor");
    EXPECT_TRUE (saved.existsAsFile());

    // Load: the whole preset, under its file name.
    setParameter (ParameterIds::filtercutoff, 0.75f);
    // Cleared before each action, so the ASSERT_TRUE after it proves this action stored a new
    // completion.
    complete = nullptr;
    chooser.handleMenuResult (PresetChooser::loadPresetId);
    EXPECT_EQ (launchedFlags, openFlags);
    ASSERT_TRUE (complete);
    complete (saved);
    EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.25f);
    EXPECT_EQ (core->getCurrentPresetPath(), saved.getFullPathName());

    // Tuning file.
    const auto tun = home.scratch ("tunings").getChildFile ("quarter.tun");
    // The expectations below read "note 60=6050" as 60.5 for note 60.
    tun.replaceWithText ("[Tuning]\nnote 60=6050\n");
    complete = nullptr;
    chooser.handleMenuResult (PresetChooser::loadTuningFileId);
    EXPECT_EQ (launchedFlags, openFlags);
    ASSERT_TRUE (complete);
    complete (tun);
    EXPECT_EQ (tuning().getEntry (60), 60.5f);
    EXPECT_EQ (tuning().name, "quarter.tun");

    ASSERT_NE (chooser.browser.fileChooser, nullptr); // the last one, kept until the next action
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetChooserActions, PressOnTheNameOpensTheMenuBelowTheFieldWithTheTreeTicked)
{
    // Six presets across nested folders, each a state document with an empty name; menuPresetPaths
    // must later hold all six.
    for (const auto* path : { "Init.grumblor", "Bass/Rubber Bass.grumblor", "Bass/Deep/Sub Floor.grumblor",
                              "Bass/Deep/Sub Floor 2.grumblor", "Leads/Saw Lead.grumblor", "Pads/Warm Pad.grumblor" })
    {
        const auto file = presets.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (core->createStateXml ({}).toString());
    }
    const auto current = presets.getChildFile ("Bass/Deep/Sub Floor.grumblor");
    // Makes Sub Floor the current preset, which the tree must tick along with the folders leading
    // to it.
    core->loadPresetFile (current, true, false);
    tuning().locked = true;

    chooser.setBounds (0, 0, 246, 28);
    chooser.refreshPresetName();
    gui::OnScreen screen (chooser);
    // A bare Xvfb gives no window the focus, and a menu closes at once when nothing of the
    // process has it.
    chooser.setWantsKeyboardFocus (true);
    chooser.grabKeyboardFocus();
    // Held, not clicked: the harness's event clock would make the release look late enough to
    // dismiss the menu, which a real quick click does not.
    gui::mouseDown (chooser, { 120.0f, 14.0f });

    juce::Component* menu = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    // The popup is a separate desktop window named "menu"; the loop scans the desktop until one of
    // them is showing.
    waitUntil ([&] {
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isShowing())
                menu = window;
        return menu != nullptr;
    });

    ASSERT_NE (menu, nullptr);
    // The menu is at least as wide as the field it opens below.
    EXPECT_GE (menu->getWidth(), chooser.getWidth());
    EXPECT_EQ (chooser.currentPresetPath, current.getFullPathName());
    EXPECT_EQ (chooser.menuPresetPaths.size(), 6u);
    gui::snapshots (*menu, "PresetMenu");


    // Dismissed before the mouse is released, so the release cannot pick an item.
    juce::PopupMenu::dismissAllActiveMenus();
    gui::runMessageLoop (50);
    gui::mouseUp (chooser, { 120.0f, 14.0f });
    EXPECT_EQ (chooser.getPresetName(), "Sub Floor"); // a dismissed menu changes nothing

    // The ticked submenus on the way to the current preset, as a hover would open them.
    std::map<int, juce::String> paths;
    // The same tree is rebuilt outside the chooser so its Bass submenu can be shown on its own, as
    // hovering over it would.
    auto tree = PresetChooser::buildMenu (ticks(), presets.getFullPathName(), presetExtension, current.getFullPathName(), paths);
    for (juce::PopupMenu::MenuItemIterator it (tree); it.next();)
    {
        if (it.getItem().text != "Bass")
            continue;
        // New windows are counted on the desktop; the submenu is taken to be the last one added.
        const auto before = desktop.getNumComponents();
        it.getItem().subMenu->showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 200, 10, 10 }).withTargetComponent (&chooser));
        waitUntil ([&] { return desktop.getNumComponents() > before; });
        ASSERT_GT (desktop.getNumComponents(), before);
        gui::snapshots (*desktop.getComponent (desktop.getNumComponents() - 1), "PresetMenu_Bass");
        juce::PopupMenu::dismissAllActiveMenus();
        gui::runMessageLoop (50);
    }
}

TEST_F (PresetChooserActions, NameFieldShowsTheNameCentredOnItsColour)
{
    const auto caption = chooser.findColour (ZemColourIds::captionColourId);
    // The field background is the caption colour mixed three quarters of the way toward the panel
    // colour.
    const auto field = caption.interpolatedWith (chooser.findColour (ZemColourIds::panelColourId), 0.75f);

    chooser.setBounds (0, 0, 246, 28);
    core->setCurrentProgramName ("Rubber Bass");
    chooser.refreshPresetName();

    for (const auto& shot : gui::snapshots (chooser, "PresetNameField"))
    {
        // Both corners carry the field colour within a tolerance of 1; the caption colour appears
        // in the middle strip and in neither 40-pixel end, so the name is centred.
        EXPECT_TRUE (gui::pixelIs (shot, { 3, 3 }, field, 1));
        EXPECT_TRUE (gui::pixelIs (shot, { 242, 24 }, field, 1));
        EXPECT_TRUE (gui::areaHas (shot, { 83, 6, 80, 16 }, caption, 8));
        EXPECT_TRUE (gui::areaLacks (shot, { 0, 0, 40, 28 }, caption, 8));
        EXPECT_TRUE (gui::areaLacks (shot, { 206, 0, 40, 28 }, caption, 8));
    }

    // Too long for the field: squeezed, not cut at both ends.
    core->setCurrentProgramName ("A Long Preset Name That Barely Fits");
    chooser.refreshPresetName();
    for (const auto& shot : gui::snapshots (chooser, "PresetNameField_long"))
    {
        // A long name reaches into both 20-pixel ends, so it is squeezed to fit rather than cut.
        EXPECT_TRUE (gui::areaHas (shot, { 0, 6, 20, 16 }, caption, 8));
        EXPECT_TRUE (gui::areaHas (shot, { 226, 6, 20, 16 }, caption, 8));
    }
}
