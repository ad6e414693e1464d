#pragma once

#include <juce_core/juce_core.h>
#include "support/UniqueTemporaryFolder.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

// A fresh temporary folder that stands in for the user's home for the lifetime of the object:
// HOME and XDG_CONFIG_HOME point into it, so settings files and presets folders never touch the
// machine's real ones. The previous values come back and the folder is deleted afterwards.
// Every settings object must be destroyed before this is.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
        : root (createUniqueTemporaryFolder ("zem-settings-test")),
          oldHome (read ("HOME")),
          oldConfigHome (read ("XDG_CONFIG_HOME"))
    {
        root.createDirectory();
        home().createDirectory();
        setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
        setConfigHome (configHome());
    }

    ~ScopedTemporaryHome()
    {
        restore ("HOME", oldHome);
        restore ("XDG_CONFIG_HOME", oldConfigHome);
        root.deleteRecursively();
    }

    juce::File home() const { return root.getChildFile ("home"); }
    juce::File configHome() const { return root.getChildFile ("config"); }
    // A folder of the test's own, for plug-in folders, preset folders and the like.
    juce::File scratch (const juce::String& name) const
    {
        auto folder = root.getChildFile ("scratch").getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    static void setConfigHome (const juce::File& folder) { setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
    static void setConfigHomeText (const char* text) { setenv ("XDG_CONFIG_HOME", text, 1); }
    static void clearConfigHome() { unsetenv ("XDG_CONFIG_HOME"); }

private:
    static std::optional<std::string> read (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);
        return std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    const juce::File root;
    const std::optional<std::string> oldHome, oldConfigHome;
};

// Writes a small text file, creating its folder.
inline void writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Creates a symbolic link at `link` pointing to `target`.
inline bool makeLink (const juce::File& target, const juce::File& link)
{
    return target.createSymbolicLink (link, true);
}

namespace juce
{
// Lets GoogleTest show the texts of a StringArray that differs from the expected one.
inline void PrintTo (const StringArray& array, std::ostream* os)
{
    *os << "{ \"" << array.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce
