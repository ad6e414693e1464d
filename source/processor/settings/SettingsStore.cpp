#include "processor/settings/SettingsStore.h"

#include "params/SharedConstants.h"
#include "processor/settings/SettingsPlaces.h"

ZemSettingsStore::ZemSettingsStore() : ZemSettingsStore (SettingsPlaces::userSettingsFile()) {}

ZemSettingsStore::ZemSettingsStore (const juce::File& settingsFile)
    : file (settingsFile, makeOptions())
{
    const juce::ScopedLock sl (file.getLock());
    refreshMidiSwitches();
}

ZemSettingsStore::~ZemSettingsStore() = default;

juce::PropertiesFile::Options ZemSettingsStore::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = SettingsPlaces::applicationName;
    options.filenameSuffix = SettingsPlaces::settingsFileSuffix;
    options.folderName = SettingsPlaces::settingsFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    // Every write saves at once (see setValue); a deferred save could only write a copy that is
    // older than the file by then.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File ZemSettingsStore::getFile() const { return file.getFile(); }

juce::String ZemSettingsStore::getValue (const juce::String& key, const juce::String& defaultValue) const
{
    return file.getValue (key, defaultValue);
}

bool ZemSettingsStore::containsKey (const juce::String& key) const { return file.containsKey (key); }

bool ZemSettingsStore::getBoolValue (const juce::String& key, bool defaultValue) const
{
    return file.getBoolValue (key, defaultValue);
}

double ZemSettingsStore::getDoubleValue (const juce::String& key, double defaultValue) const
{
    return file.getDoubleValue (key, defaultValue);
}

bool ZemSettingsStore::setValue (const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (file.getLock());

    // Another plug-in format or host process may have written the file since it was read; without
    // this, saving our copy would silently undo that change.
    file.reload();
    file.setValue (key, value);
    refreshMidiSwitches();

    // Saved at once rather than after the framework's delay: a later reload would otherwise
    // replace the unsaved value with the file's older one.
    return file.saveIfNeeded();
}

void ZemSettingsStore::reload()
{
    const juce::ScopedLock sl (file.getLock());
    file.reload();
    refreshMidiSwitches();
}

void ZemSettingsStore::refreshMidiSwitches()
{
    // The two switches are stored in different forms: output as "1"/"0", program change as the
    // text "true"/"false" (only "true", in any case, switches it on).
    midiOutputDisabled.store (file.getBoolValue (SettingsKeys::midiOutputDisabled, false),
                              std::memory_order_relaxed);
    midiProgramChangeDisabled.store (file.containsKey (SettingsKeys::midiProgramChangeDisabled)
                                         && file.getValue (SettingsKeys::midiProgramChangeDisabled)
                                                .equalsIgnoreCase ("true"),
                                     std::memory_order_relaxed);
}
