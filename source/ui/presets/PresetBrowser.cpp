/*
 * Runs preset saving, preset loading and tuning loading through asynchronous file choosers. Each
 * public action builds a chooser with a start place from the static helpers and hands it to
 * launch, which keeps it in fileChooser and shows it through launchChooser. The chosen file then
 * reaches savePresetTo, loadPresetFrom or readTuningFile, which treat File() as cancel and
 * otherwise do the work; failures go to reportProblem. The three function members default to
 * message boxes and system dialogs. savePresetTo waits on askToOverwrite when the name with the
 * extension added hits an existing file.
 */
#include "ui/presets/PresetBrowser.h"

#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/controls/lookandfeel/ZemDialogLookAndFeel.h"
#include "ui/presets/PresetFiles.h"

namespace
{
// Builds the chooser's filter from the configured extension; an extension "abc" gives "*.abc".
juce::String presetWildcard (ZemCore& core) { return "*." + core.getProperties().presetFileExtension; }
} // namespace

PresetBrowser::PresetBrowser()
    : reportProblem ([] (const juce::String& message)
                     { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "ZEM Grumblor", message); }),
      launchChooser ([] (juce::FileChooser& chooser, int flags, Completion completion)
                     {
                         // The chooser dies with its PresetBrowser (or the next action), and with
                         // it any pending callback. Where the framework draws the dialog itself, it
                         // takes the dialogs' look rather than the panel's.
                         ZemDialogs::dressWhatOpens ([&chooser, flags, &completion]
                                                     {
                                                         // getResult gives File() when the user cancels, and
                                                         // every completion here treats that as doing
                                                         // nothing.
                                                         chooser.launchAsync (flags, [completion = std::move (completion)] (const juce::FileChooser& done)
                                                                              { completion (done.getResult()); });
                                                     });
                     }),
      askToOverwrite ([] (const juce::File& existing, Answer answer)
                      {
                          const auto options = juce::MessageBoxOptions()
                                                   .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                   .withTitle (TRANS ("File already exists"))
                                                   .withMessage (TRANS ("There's already a file called: FLNM").replace ("FLNM", existing.getFullPathName())
                                                                 + "\n\n" + TRANS ("Are you sure you want to overwrite it?"))
                                                   .withButton (TRANS ("Overwrite"))
                                                   .withButton (TRANS ("Cancel"));
                          // The first button, Overwrite, gives 1 and so a yes; Cancel answers no.
                          juce::AlertWindow::showAsync (options, [answer = std::move (answer)] (int result) { answer (result == 1); });
                      })
{
}

PresetBrowser::~PresetBrowser() = default;

void PresetBrowser::launch (std::unique_ptr<juce::FileChooser> chooser, int flags, Completion completion)
{
    // Storing the new chooser first deletes any previous one, together with its pending
    // completion. The chooser has to stay alive here because launchAsync returns at once.
    fileChooser = std::move (chooser);
    launchChooser (*fileChooser, flags, std::move (completion));
}

// --- Saving --------------------------------------------------------------------------------------

juce::File PresetBrowser::saveDialogStartFile (ZemCore& core)
{
    // The presets folder is the fallback when no preset was ever saved or when its file has gone.
    auto folder = juce::File (core.getPresetsDirectory());
    const auto currentPath = core.getCurrentPresetPath();

    if (currentPath.isNotEmpty() && juce::File (currentPath).exists())
        folder = juce::File (currentPath).getParentDirectory();

    // The name comes from a document and may hold separators; the proposal stays in the folder.
    const auto name = core.getCurrentProgramName().removeCharacters ("/\\");
    // Example: the program name "Lead/Bass" with extension "abc" proposes "LeadBass.abc" in that
    // folder.
    return folder.getChildFile (name + "." + core.getProperties().presetFileExtension);
}

void PresetBrowser::presetSave (ZemCore* core)
{
    if (core == nullptr)
        return;

    // warnAboutOverwriting makes the dialog confirm only the name as typed. savePresetTo covers
    // the name once the extension is added.
    launch (std::make_unique<juce::FileChooser> ("Save preset.", saveDialogStartFile (*core), presetWildcard (*core), true),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            [this, core] (const juce::File& chosen) { savePresetTo (core, chosen); });
}

bool PresetBrowser::savePresetTo (ZemCore* core, const juce::File& chosen)
{
    if (core == nullptr || chosen == juce::File())
        return false;

    // When the typed name lacks the extension, target differs from chosen, and the dialog's
    // overwrite warning never covered target.
    const auto target = PresetFiles::withPresetExtension (chosen, core->getProperties().presetFileExtension);

    // The dialog asked only about the name as typed. File's comparison follows the file system's
    // rule for case, so a name the dialog already asked about is not asked about twice.
    if (target != chosen && target.existsAsFile())
    {
        // Without an asker, nothing is written and false is returned.
        if (askToOverwrite)
        {
            // The answer can arrive after the browser is gone; the weak reference turns a late yes
            // into nothing.
            juce::WeakReference<PresetBrowser> self (this);
            askToOverwrite (target, [self, core, target] (bool overwrite)
                            {
                                if (overwrite && self != nullptr)
                                    self->writePreset (*core, target);
                            });
        }
        // false here only means nothing was written yet; a later yes writes through writePreset.
        return false;
    }

    return writePreset (*core, target);
}

bool PresetBrowser::writePreset (ZemCore& core, const juce::File& target)
{
    // Kept because createStateXml is handed the file's base name as the preset name. Restoring
    // this name undoes that when the file is not written.
    const auto previousName = core.getCurrentProgramName();
    const auto document = core.createStateXml (target.getFileNameWithoutExtension());
    // The whole state document is turned into text and replaces the target in one step through
    // PresetFiles.
    const auto written = PresetFiles::replaceWithTextSafely (target, document.toString());

    if (written.failed())
    {
        // The program must not take the name of a preset that was never written.
        core.setCurrentProgramName (previousName);
        // Without a reporter, the failure shows only in the false result.
        if (reportProblem)
            reportProblem ("The preset was not saved. " + written.getErrorMessage());
        return false;
    }

    return true;
}

// --- Loading -------------------------------------------------------------------------------------

juce::File PresetBrowser::loadDialogStartFolder (ZemCore& core) { return juce::File (core.getPresetsDirectory()); }

void PresetBrowser::presetLoad (ZemCore* core, bool sequencerOnly)
{
    if (core == nullptr)
        return;

    // No overwrite flag: the load dialog only opens existing files.
    launch (std::make_unique<juce::FileChooser> ("Please choose a valid preset.", loadDialogStartFolder (*core), presetWildcard (*core), true),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [this, core, sequencerOnly] (const juce::File& chosen) { loadPresetFrom (core, chosen, sequencerOnly); });
}

void PresetBrowser::loadPresetFrom (ZemCore* core, const juce::File& chosen, bool sequencerOnly)
{
    if (core == nullptr || chosen == juce::File())
        return;

    // true makes the chosen file's name the program name.
    loadOrReport (*core, chosen, true, sequencerOnly);
}

bool PresetBrowser::loadOrReport (ZemCore& core, const juce::File& file, bool useFileNameAsProgramName, bool sequencerOnly)
{
    // Both flags go straight to the processor, and only its result decides whether the failure
    // message appears.
    const bool loaded = core.loadPresetFile (file, useFileNameAsProgramName, sequencerOnly);
    if (! loaded && reportProblem)
        reportProblem (notLoadedMessage (file));
    return loaded;
}

juce::String PresetBrowser::notLoadedMessage (const juce::File& file)
{
    // Example: a file at /x/Pad.abc gives: The preset was not loaded: "/x/Pad.abc" cannot be read
    // or is not a preset.
    return "The preset was not loaded: \"" + file.getFullPathName() + "\" cannot be read or is not a preset.";
}

// --- Tuning files --------------------------------------------------------------------------------

juce::File PresetBrowser::tuningDialogStartFile (ZemCore& core)
{
    auto& properties = core.getProperties();

    // An absent setting goes straight to the presets folder.
    if (properties.containsKey (SettingsKeys::tuningDirectory))
    {
        // The path is checked for being absolute before a File is built from it, since juce::File
        // expects absolute paths. An empty, relative or vanished path falls back to the presets
        // folder.
        const auto stored = properties.getValue (SettingsKeys::tuningDirectory);
        // The setting holds the last tuning file's path (with a trailing separator, as other
        // versions of the plug-in write it); starting on that file opens its folder.
        if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).exists())
            return juce::File (stored);
    }

    return juce::File (properties.getPresetsDirectory());
}

void PresetBrowser::scalaTuningLoad (ZemCore* core)
{
    if (core == nullptr)
        return;

    // The filter is fixed to ".tun" files, whatever the preset extension is.
    launch (std::make_unique<juce::FileChooser> ("Please choose a tun file.", tuningDialogStartFile (*core), "*.tun", true),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [this, core] (const juce::File& chosen) { readTuningFile (core, chosen); });
}

void PresetBrowser::applyTuning (TuningTable& tuning, const TuningFileReader::Contents& contents, const juce::String& name)
{
    // The table is unlocked, then each of its kNumNotes entries takes the file's pitch in
    // semitones for that note, and last it takes the name.
    tuning.locked = false;
    for (int note = 0; note < TuningTable::kNumNotes; ++note)
        tuning.setEntry (note, contents.pitchesSemitones[(size_t) note]);
    tuning.name = name;
}

void PresetBrowser::readTuningFile (ZemCore* core, const juce::File& chosen)
{
    if (core == nullptr || chosen == juce::File())
        return;

    // read yields either ok with the contents or a problem text for the user.
    const auto result = TuningFileReader::read (chosen);

    if (result.ok)
        applyTuning (core->getSynthEngine().getEngineState().tuning, result.contents, chosen.getFileName());
    else if (reportProblem)
        reportProblem ("The tuning was not loaded. " + result.problem);

    // This runs after success and failure alike, so the next tuning dialog starts beside the file
    // just picked, even a bad one.
    core->getProperties().setValue (SettingsKeys::tuningDirectory, juce::File::addTrailingSeparator (chosen.getFullPathName()));
}
