/*
 * Shows the current program name in the preset strip and, on a mouse press, builds a popup menu of
 * fixed actions followed by every preset file below the presets folder. Each opening empties
 * menuPresetPaths and refills it with the id of every tree item. The menu's answer arrives later
 * through menuResultHandler and is turned back into a file through that same map. handleMenuResult
 * sends each fixed id to its own action and ids from firstPresetFileId up to loadPresetOfTree,
 * then rereads the name. The actions dereference core, which handleMenuResult checks first.
 */
#include "ui/presets/PresetChooser.h"

#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/presets/PresetFiles.h"

namespace
{
// Natural order, so "Pad 2" comes before "Pad 10".
juce::Array<juce::File> naturallySorted (juce::Array<juce::File> files)
{
    if (files.size() >= 2)
    {
        juce::File::NaturalFileComparator comparator (false);
        files.sort (comparator);
    }
    return files;
}

juce::AudioProcessorParameter* parameterOf (ZemCore& core, const juce::String& id) { return core.getParams().getParameter (id); }
} // namespace

PresetChooser::PresetChooser() = default;

PresetChooser::~PresetChooser() = default;

// --- The name field --------------------------------------------------------------------------

void PresetChooser::paint (juce::Graphics& g)
{
    const auto caption = findColour (ZemColourIds::captionColourId);
    // The background is the caption colour blended three quarters of the way toward the panel
    // colour, so text drawn in the full caption colour stands out from it.
    g.fillAll (caption.interpolatedWith (findColour (ZemColourIds::panelColourId), 0.75f));

    auto font = makeFont ("Verdana", 18.0f);
    font.setHorizontalScale (0.8f);
    g.setColour (caption);
    g.setFont (font);
    // A name too long for the field is squeezed (to half its width at most) rather than cut at
    // both ends.
    g.drawFittedText (presetName, getLocalBounds(), juce::Justification::centred, 1, 0.5f);
}

void PresetChooser::refreshPresetName()
{
    if (core == nullptr)
        return;

    const auto name = core->getCurrentProgramName();
    if (name.equalsIgnoreCase (presetName))
        return;

    presetName = name;
    repaint();
}

// --- Building the menu -----------------------------------------------------------------------

PresetChooser::MenuTicks PresetChooser::readMenuTicks (ZemCore& processor)
{
    auto& settings = processor.getProperties();
    const auto& engineState = processor.getSynthEngine().getEngineState();
    // The audio output tick shows the engine's engineOff state, which toggleAudioOutput changes
    // through its parameter.
    return { settings.isMidiProgramChangeDisabled(), settings.isMidiOutputDisabled(), engineState.engineOff,
             engineState.tuning.mtsEnabled, engineState.tuning.locked };
}

juce::PopupMenu PresetChooser::buildMenu (const MenuTicks& ticks,
                                          const juce::String& presetsFolder,
                                          const juce::String& extension,
                                          const juce::String& currentPath,
                                          std::map<int, juce::String>& pathsById)
{
    juce::PopupMenu menu;
    menu.addItem (savePresetId, "Save Preset...");
    menu.addItem (loadPresetId, "Load Preset...");
    menu.addItem (setDefaultPresetId, "Set as Default Preset");
    menu.addItem (loadDefaultPresetId, "Load Default Preset");
    menu.addItem (disableProgramChangeId, "Disable MIDI Prg Change", true, ticks.programChangeDisabled);
    menu.addItem (disableMidiOutputId, "Disable MIDI output", true, ticks.midiOutputDisabled);
    menu.addItem (disableAudioOutputId, "Disable audio output", true, ticks.audioOutputDisabled);

    juce::PopupMenu microtuning;
    microtuning.addItem (loadTuningFileId, "Load *.tun file...");
    microtuning.addItem (resetTuningId, "Reset tuning");
    microtuning.addItem (mtsId, "MTS", true, ticks.mtsEnabled);
    microtuning.addItem (lockTuningId, "Lock tuning", true, ticks.tuningLocked);
    menu.addSubMenu ("Microtuning", microtuning);

    menu.addSeparator();
    menu.addItem (showPresetsFolderId, "Show Presets Folder...");
    menu.addItem (restoreEditorSizeId, "Restore original plug-in size");
    menu.addSeparator();

    // Both counters start at zero on every build, so the tree's ids restart at firstPresetFileId
    // each time the menu opens.
    int folderCounter = 0, itemCounter = 0;
    addPresetFolderToMenu (menu, pathsById, presetsFolder, extension, currentPath, folderCounter, itemCounter);
    return menu;
}

void PresetChooser::addPresetFolderToMenu (juce::PopupMenu& menu,
                                           std::map<int, juce::String>& pathsById,
                                           juce::String folderPath,
                                           juce::String extension,
                                           juce::String currentPath,
                                           int& folderCounter,
                                           int& itemCounter)
{
    // An empty presets path gives no tree and uses none of the folder budget.
    if (folderPath.isEmpty())
        return;

    folderPath = juce::File::addTrailingSeparator (folderPath);

    // Bounds the work in very large trees (or a tree that links back into itself): every folder
    // past the limit stays unread.
    if (folderCounter++ >= kMaxExpandedFolders)
        return;

    const juce::File folder (folderPath);
    const bool hasCurrent = currentPath.isNotEmpty();

    // Files come before subfolders and take their ids first. With three files in the presets
    // folder they get 100, 101 and 102, and the first file of the first subfolder gets 103.
    for (const auto& file : naturallySorted (folder.findChildFiles (juce::File::findFiles, false, "*." + extension)))
    {
        const int id = firstPresetFileId + itemCounter++;
        const auto path = file.getFullPathName();
        menu.addItem (id, file.getFileNameWithoutExtension(), true, hasCurrent && currentPath.equalsIgnoreCase (path));
        pathsById[id] = path;
    }

    for (const auto& subfolder : naturallySorted (folder.findChildFiles (juce::File::findDirectories, false, "*")))
    {
        juce::PopupMenu submenu;
        addPresetFolderToMenu (submenu, pathsById, subfolder.getFullPathName(), extension, currentPath, folderCounter, itemCounter);
        // The trailing separator keeps a folder "Bass" from being ticked for a preset in "Bass2".
        // This prefix test heeds case, unlike the file tick.
        const bool holdsCurrent = hasCurrent && currentPath.startsWith (juce::File::addTrailingSeparator (subfolder.getFullPathName()));
        menu.addSubMenu (subfolder.getFileName(), submenu, true, nullptr, holdsCurrent);
    }
}

void PresetChooser::mouseDown (const juce::MouseEvent&)
{
    if (core == nullptr)
        return;

    // buildMenu only adds to the map, so it is emptied here; ids from an earlier opening must not
    // survive.
    menuPresetPaths.clear();
    currentPresetPath = core->getCurrentPresetPath();

    auto menu = buildMenu (readMenuTicks (*core), core->getPresetsDirectory(), core->getProperties().presetFileExtension,
                           currentPresetPath, menuPresetPaths);

    // The menu is never narrower than the name field.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                        juce::ModalCallbackFunction::forComponent (menuResultHandler, this));
}

// --- The choice ------------------------------------------------------------------------------

void PresetChooser::menuResultHandler (int result, PresetChooser* chooser)
{
    if (chooser != nullptr)
        chooser->handleMenuResult (result);
}

void PresetChooser::handleMenuResult (int result)
{
    if (result == 0 || core == nullptr)
        return;

    switch (result)
    {
        case savePresetId: browser.presetSave (core); break;
        case loadPresetId: browser.presetLoad (core, false); break;
        case loadDefaultPresetId: loadDefaultPreset(); break;
        case setDefaultPresetId: setAsDefaultPreset(); break;
        case showPresetsFolderId: showPresetsFolder(); break;
        case lockTuningId: toggleTuningLock(); break;
        case disableProgramChangeId: toggleProgramChange(); break;
        case mtsId: toggleMts(); break;
        case loadTuningFileId: browser.scalaTuningLoad (core); break;
        case resetTuningId: resetTuning(); break;
        case restoreEditorSizeId: restoreEditorSize(); break;
        case disableAudioOutputId: toggleAudioOutput(); break;
        case disableMidiOutputId: toggleMidiOutput(); break;
        default:
            // An id that is neither a fixed item nor in the tree range, such as 6 or 10, does
            // nothing.
            if (result >= firstPresetFileId)
                loadPresetOfTree (result);
            break;
    }

    // Runs after every chosen item, whatever the action did; refreshPresetName repaints only when
    // the name really changed.
    refreshPresetName();
}

void PresetChooser::loadDefaultPreset()
{
    const juce::File defaultPreset (core->getProperties().getDefaultPresetPath());

    // A default path that is empty or names no existing file falls through to resetting every
    // parameter.
    if (defaultPreset != juce::File() && defaultPreset.exists())
    {
        browser.loadOrReport (*core, defaultPreset, false, false);
        return;
    }

    // No default preset: every parameter of both trees back to its default.
    for (juce::HashMap<juce::String, juce::AudioParameterFloat*>::Iterator entry (core->getParams().parametersById); entry.next();)
    {
        juce::AudioProcessorParameter& parameter = *entry.getValue();
        // Each reset goes through setValueNotifyingHost, so the host is told of the change as
        // well.
        parameter.setValueNotifyingHost (parameter.getDefaultValue());
    }

    // Program 0 is then made current, and the refresh that follows shows its name.
    core->setCurrentProgram (0);
}

void PresetChooser::setAsDefaultPreset()
{
    const auto extension = core->getProperties().presetFileExtension;
    const auto target = juce::File (core->getProperties().getPresetsDirectory()).getChildFile ("default." + extension);
    // Saves the current state as XML to "default.<extension>" in the presets folder, replacing any
    // earlier default, and on failure leaves the old file as it was.
    const auto written = PresetFiles::replaceWithTextSafely (target, core->createStateXml ({}).toString());

    // A failure is shown only when the browser has a reportProblem handler; without one it goes
    // unseen.
    if (written.failed() && browser.reportProblem)
        browser.reportProblem ("The default preset was not saved. " + written.getErrorMessage());
}

void PresetChooser::showPresetsFolder() { folderOpener.open (juce::File (core->getPresetsDirectory())); }

void PresetChooser::toggleTuningLock()
{
    auto& tuning = core->getSynthEngine().getEngineState().tuning;
    // Flips the engine state directly; no parameter and no host are involved.
    tuning.locked = ! tuning.locked;
}

void PresetChooser::toggleProgramChange()
{
    auto& settings = core->getProperties();
    settings.setMidiProgramChangeDisabled (! settings.isMidiProgramChangeDisabled());
}

void PresetChooser::toggleMts()
{
    const bool on = core->getSynthEngine().getEngineState().tuning.mtsEnabled;
    // MTS is switched through its parameter, with the current state read from the engine, so the
    // host sees the change.
    parameterOf (*core, ParameterIds::mtsEnabled)->setValueNotifyingHost (on ? 0.0f : 1.0f);
}

void PresetChooser::resetTuning() { core->getSynthEngine().getEngineState().tuning.reset(); }

void PresetChooser::restoreEditorSize()
{
    core->getProperties().setEditorScale (1.0f);

    // The window sizes itself from the stored scale.
    if (resizeEditorWindow)
        resizeEditorWindow();
}

void PresetChooser::toggleAudioOutput()
{
    auto* engineOff = parameterOf (*core, ParameterIds::engineoff);
    // Any value above 0 means the engine is off, and the toggle then writes 0; otherwise it writes
    // 1.
    engineOff->setValueNotifyingHost (engineOff->getValue() > 0.0f ? 0.0f : 1.0f);
}

void PresetChooser::toggleMidiOutput()
{
    auto& settings = core->getProperties();
    settings.setMidiOutputDisabled (! settings.isMidiOutputDisabled());
}

void PresetChooser::loadPresetOfTree (int itemId)
{
    const auto found = menuPresetPaths.find (itemId);
    // An id that is not in the latest opening's map is ignored.
    if (found != menuPresetPaths.end())
        browser.loadOrReport (*core, juce::File (found->second), true, false);
}
