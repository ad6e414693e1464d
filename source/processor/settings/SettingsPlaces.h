#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files on this machine. Every plug-in format and every instance
// computes the same places, which is how they come to share one settings file and one presets
// folder.
namespace SettingsPlaces
{
// Names the settings file and the presets folders are built from.
inline const juce::String applicationName { "ZEM-Grumblor" };
inline const juce::String settingsFolderName { "Brasko" };
inline const juce::String settingsFileSuffix { "xml" };

// The user's configuration folder: $XDG_CONFIG_HOME when it names an absolute path, otherwise the
// framework's user application-data folder (~/.config on Linux).
juce::File userConfigFolder();

// The user settings file, "ZEM-Grumblor.xml" in the folder "Brasko" of userConfigFolder().
juce::File userSettingsFile();

// The file of the running plug-in module (the shared library, not the host's executable).
juce::File runningModuleFile();

// The folder a plug-in file sits in. A module inside a bundle ("X.vst3/Contents/<arch>/X.so")
// gives the folder that holds the bundle, because users see and manage the bundle as one file.
juce::File folderHoldingPlugin (const juce::File& moduleFile);
} // namespace SettingsPlaces
