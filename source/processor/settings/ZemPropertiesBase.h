#pragma once

#include "processor/settings/FactoryBank.h"
#include "processor/settings/SettingsStore.h"

#include <juce_core/juce_core.h>

// The plug-in's settings service, one per plug-in instance: the user settings (shared by every
// instance and plug-in format), the presets folder, the default preset, the factory presets, the
// editor scale and the two MIDI switches.
//
// Construction opens the settings, puts the placeholder into "specialPresetsDirectory" unless it
// holds an absolute path, and writes out the factory presets when the presets folder holds no
// subfolder. Everything runs on the message thread except the two MIDI-switch getters, which the
// audio thread may call.
class ZemPropertiesBase
{
public:
    // Where the plug-in's own files are; tests point these at temporary folders.
    struct Places
    {
        // The folder that holds the plug-in file or bundle; File() when unknown.
        juce::File pluginFolder;

        static Places ofRunningPlugin();
    };

    ZemPropertiesBase (const Places& places, const FactoryBank& factoryBank);
    virtual ~ZemPropertiesBase();

    // Full path of the presets folder, ending with a separator. The first that applies:
    // "<pluginFolder>/ZEM-Grumblor/presets" when that folder exists; the absolute, existing,
    // writable folder in "specialPresetsDirectory"; "ZEM-Grumblor/presets" beside the settings
    // file, created if missing (its path is returned even when it cannot be created).
    virtual juce::String getPresetsDirectory();

    // Writes the factory bank below the presets folder when construction found it needed;
    // existing files are never replaced.
    virtual void installFactoryPresets();

    // Stores the text and writes the settings file at once.
    virtual void setValue (const juce::String& key, const juce::String& value);
    virtual juce::String getValue (const juce::String& key, const juce::String& defaultValue = {});

    bool containsKey (const juce::String& key) const;
    // "1"/"0" switches such as "keyboardvisible".
    bool getBoolValue (const juce::String& key, bool defaultValue) const;

    // Full path of the first "default.grumblor" below the presets folder, or empty.
    juce::String getDefaultPresetPath();

    // Stores the editor's scale factor, clamped to 0.1..6.
    void setEditorScale (float scale);
    // The stored scale, clamped to 0.1..6; defaultScale when absent or not a number.
    float getEditorScale() const;

    // Audio-thread safe: plain atomic reads, never the settings file's lock.
    bool isMidiOutputDisabled() const noexcept { return store->isMidiOutputDisabled(); }
    bool isMidiProgramChangeDisabled() const noexcept { return store->isMidiProgramChangeDisabled(); }

    // The preset menu's switches; they apply to every instance of the process at once.
    void setMidiOutputDisabled (bool disabled);
    void setMidiProgramChangeDisabled (bool disabled);

    bool areFactoryPresetsNeeded() const noexcept { return factoryPresetsNeeded; }
    juce::File getSettingsFile() const { return store->getFile(); }

    const juce::String scaleKey { "scale" };
    const juce::String specialPresetsDirectoryKey { "specialPresetsDirectory" };
    const juce::String applicationName;
    const juce::String presetFileExtension; // without its dot

    static constexpr float defaultScale = 1.0f;
    static constexpr float minEditorScale = 0.1f;
    static constexpr float maxEditorScale = 6.0f;

    // Texts that "specialPresetsDirectory" holds until the user enters a folder.
    static const juce::String placeholderWhenAbsent;
    static const juce::String placeholderText;

private:
    void replaceNonAbsolutePresetsDirectorySetting();

    juce::SharedResourcePointer<ZemSettingsStore> store;
    const Places places;
    const FactoryBank factoryBank;
    bool factoryPresetsNeeded = false;

    JUCE_DECLARE_NON_COPYABLE (ZemPropertiesBase)
};
