#pragma once

#include "ui/presets/TuningFileReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TuningTable;
class ZemCore;

// The preset and tuning file actions behind the system's file dialogs: save the current state as
// a preset, load a preset (whole or only its sequencer part) and load a ".tun" tuning. Any editor
// component can hold one; each holds at most the dialog of its latest action.
//
// Each dialog's completion is a function of its own that takes the chosen file, so it can be
// called without a dialog. Message thread only.
class PresetBrowser
{
public:
    PresetBrowser();
    ~PresetBrowser();

    // Starts the save dialog in the current preset's folder (else the presets folder) with the
    // program name filled in; the dialog asks before it overwrites.
    void presetSave (ZemCore* core);
    // Starts the load dialog in the presets folder.
    void presetLoad (ZemCore* core, bool sequencerOnly);
    // Starts the tuning dialog where the last tuning file came from (else the presets folder).
    void scalaTuningLoad (ZemCore* core);

    // Save completion. File() (cancel) does nothing. The preset goes to the chosen file with the
    // lower-case preset extension (see PresetFiles::withPresetExtension); its name without the
    // extension becomes the program name. A failed write keeps the old file and the old program
    // name and reports the problem. When that file is not the one the dialog confirmed and
    // exists, the user is asked first and the file is written only on yes. Returns whether the
    // file was written now.
    bool savePresetTo (ZemCore* core, const juce::File& chosen);
    // Load completion. File() (cancel) does nothing; otherwise the file is loaded as the
    // processor's loadPresetFile gives it, with the file name as program name.
    void loadPresetFrom (ZemCore* core, const juce::File& chosen, bool sequencerOnly);
    // Loads a preset file the user picked; one that does not load (unreadable, damaged, not a
    // preset) changes nothing and is reported. Returns whether it loaded.
    bool loadOrReport (ZemCore& core, const juce::File& file, bool useFileNameAsProgramName, bool sequencerOnly);
    // What the user is told when a file picked as a preset did not load.
    static juce::String notLoadedMessage (const juce::File& file);
    // Tuning completion. File() (cancel) does nothing. A file that cannot be read, is too large
    // or holds no tuning section is reported and changes nothing; otherwise the table takes every
    // pitch, the file name with its extension and is unlocked. Either way the file's place is
    // remembered for the next dialog.
    void readTuningFile (ZemCore* core, const juce::File& chosen);

    // Where the dialogs start.
    static juce::File saveDialogStartFile (ZemCore& core);
    static juce::File loadDialogStartFolder (ZemCore& core);
    static juce::File tuningDialogStartFile (ZemCore& core);

    // Hands a read tuning to the table. Each entry is an atomic of its own and is written straight
    // to its new pitch, so a note started meanwhile takes a whole old or new pitch, never an
    // intermediate equal-tempered one.
    static void applyTuning (TuningTable& tuning, const TuningFileReader::Contents& contents, const juce::String& name);

    // Tells the user about a failed action; shows a message box unless replaced (tests do).
    std::function<void (const juce::String& message)> reportProblem;

    // Shows a chooser asynchronously and hands the chosen file (File() on cancel) to the
    // completion. Shows the system's dialog unless replaced: tests stand in for the user here.
    using Completion = std::function<void (const juce::File& chosen)>;
    std::function<void (juce::FileChooser& chooser, int flags, Completion completion)> launchChooser;

    // Asks whether an existing file may be overwritten, with the question the save dialog asks,
    // and hands the answer on later. Shows a message box unless replaced (tests do).
    using Answer = std::function<void (bool overwrite)>;
    std::function<void (const juce::File& existing, Answer answer)> askToOverwrite;

    // The chooser of the latest action; replacing it closes and deletes the previous one.
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    bool writePreset (ZemCore& core, const juce::File& target);
    void launch (std::unique_ptr<juce::FileChooser> chooser, int flags, Completion completion);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowser)
    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
