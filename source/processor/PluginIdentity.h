#pragma once

// What hosts are told about the plug-in; the build files use the same values.
namespace PluginIdentity
{
constexpr const char* name = "ZEM Grumblor";
constexpr const char* vendor = "ZEM-Brasko";
constexpr const char* version = "4.0.1";
constexpr const char* applicationName = "ZEM-Grumblor"; // settings file, presets folder, tree type
} // namespace PluginIdentity
