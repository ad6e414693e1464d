#pragma once

#include <juce_core/juce_core.h>

// How everything outside the processor loads, names and saves presets. The setters only store;
// callers that show the name or path poll the getters.
class IZemLoadPresetBrowser
{
public:
    virtual ~IZemLoadPresetBrowser() = default;

    // Loads the preset file at the path, taking the file name as program name. Returns false,
    // changing nothing, when the file holds no state document.
    virtual bool loadPreset (juce::String path) = 0;
    // Full path of the preset file that counts as current; empty for none.
    virtual juce::String getCurrentPresetPath() = 0;
    virtual juce::String getCurrentProgramName() = 0;
    virtual void setCurrentPresetPath (juce::String path) = 0;
    virtual void setCurrentProgramName (juce::String name) = 0;
};

class PresetSelectorInterface : public IZemLoadPresetBrowser
{
public:
    // The presets folder's full path, ending with a separator.
    virtual juce::String getPresetsDirectory() = 0;
    // Reads a preset file and applies it; unless sequencerOnly, it becomes the current preset.
    // A file that cannot be read or holds no state document changes nothing and returns false.
    virtual bool loadPresetFile (juce::File file, bool useFileNameAsProgramName, bool sequencerOnly) = 0;
    // The state document of the current state; a non-empty name first becomes the program name.
    virtual juce::XmlElement createStateXml (juce::String newProgramName) = 0;
};
