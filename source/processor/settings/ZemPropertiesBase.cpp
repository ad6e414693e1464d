#include "processor/settings/ZemPropertiesBase.h"

#include "params/SharedConstants.h"
#include "processor/settings/FactoryPresetInstaller.h"
#include "processor/settings/PresetFileSearch.h"
#include "processor/settings/SettingsPlaces.h"

#include <cmath>

const juce::String ZemPropertiesBase::placeholderWhenAbsent { "enter presets directory path here!" };
const juce::String ZemPropertiesBase::placeholderText { "enter presets directory path here (needs write permissions)!" };

ZemPropertiesBase::Places ZemPropertiesBase::Places::ofRunningPlugin()
{
    return { SettingsPlaces::folderHoldingPlugin (SettingsPlaces::runningModuleFile()) };
}

ZemPropertiesBase::ZemPropertiesBase (const Places& placesToUse, const FactoryBank& bank)
    : applicationName (SettingsPlaces::applicationName),
      presetFileExtension (presetExtension),
      places (placesToUse),
      factoryBank (bank)
{
    // The store may have been opened by an instance created long ago; take in what other
    // processes wrote since.
    store->reload();

    replaceNonAbsolutePresetsDirectorySetting();

    // Looking the folder up may create the fallback folder; it is empty then and so still needs
    // the factory presets.
    factoryPresetsNeeded = ! PresetFileSearch::holdsSubfolder (juce::File (getPresetsDirectory()));

    installFactoryPresets();
}

ZemPropertiesBase::~ZemPropertiesBase() = default;

void ZemPropertiesBase::replaceNonAbsolutePresetsDirectorySetting()
{
    // A relative path would be resolved against whatever the host's working folder is, so only an
    // absolute path is kept; anything else shows the user what to enter instead.
    const auto value = store->getValue (specialPresetsDirectoryKey, placeholderWhenAbsent);

    if (! juce::File::isAbsolutePath (value))
        store->setValue (specialPresetsDirectoryKey, placeholderText);
}

juce::String ZemPropertiesBase::getPresetsDirectory()
{
    if (places.pluginFolder != juce::File())
    {
        const auto besidePlugin = places.pluginFolder.getChildFile (applicationName).getChildFile ("presets");

        if (besidePlugin.isDirectory())
            return juce::File::addTrailingSeparator (besidePlugin.getFullPathName());
    }

    const auto special = store->getValue (specialPresetsDirectoryKey, {});

    if (juce::File::isAbsolutePath (special))
    {
        const juce::File specialFolder (special);

        if (specialFolder.isDirectory() && specialFolder.hasWriteAccess())
            return juce::File::addTrailingSeparator (specialFolder.getFullPathName());
    }

    const auto fallback = getSettingsFile().getParentDirectory().getChildFile (applicationName).getChildFile ("presets");
    fallback.createDirectory(); // a failure leaves a folder that simply holds no presets
    return juce::File::addTrailingSeparator (fallback.getFullPathName());
}

void ZemPropertiesBase::installFactoryPresets()
{
    if (factoryBank.data == nullptr || factoryBank.sizeBytes == 0)
        return;

    const juce::File presetsFolder (getPresetsDirectory());

    // Parsing the bank is the costly part, so it is skipped at every ordinary start.
    if (! factoryPresetsNeeded)
        return;

    FactoryPresetInstaller::installBank (factoryBank.data, factoryBank.sizeBytes, presetsFolder);
}

void ZemPropertiesBase::setValue (const juce::String& key, const juce::String& value)
{
    store->setValue (key, value);
}

juce::String ZemPropertiesBase::getValue (const juce::String& key, const juce::String& defaultValue)
{
    return store->getValue (key, defaultValue);
}

bool ZemPropertiesBase::containsKey (const juce::String& key) const { return store->containsKey (key); }

bool ZemPropertiesBase::getBoolValue (const juce::String& key, bool defaultValue) const
{
    return store->getBoolValue (key, defaultValue);
}

juce::String ZemPropertiesBase::getDefaultPresetPath()
{
    const auto found = PresetFileSearch::findFirstFileBelow (juce::File (getPresetsDirectory()),
                                                             "default." + presetFileExtension);
    return found == juce::File() ? juce::String() : found.getFullPathName();
}

void ZemPropertiesBase::setEditorScale (float scale)
{
    // A non-number would pass both clamps unchanged and later size the editor to nothing.
    const auto clamped = std::isfinite (scale) ? juce::jmax (juce::jmin (scale, maxEditorScale), minEditorScale)
                                               : defaultScale;
    // Written in the framework's form for doubles ("2.0"), as readers elsewhere expect.
    store->setValue (scaleKey, juce::var (static_cast<double> (clamped)).toString());
}

float ZemPropertiesBase::getEditorScale() const
{
    const auto scale = static_cast<float> (store->getDoubleValue (scaleKey, defaultScale));
    return std::isfinite (scale) ? juce::jlimit (minEditorScale, maxEditorScale, scale) : defaultScale;
}

void ZemPropertiesBase::setMidiOutputDisabled (bool disabled)
{
    store->setValue (SettingsKeys::midiOutputDisabled, disabled ? "1" : "0");
}

void ZemPropertiesBase::setMidiProgramChangeDisabled (bool disabled)
{
    store->setValue (SettingsKeys::midiProgramChangeDisabled, disabled ? "true" : "false");
}
