/*
 * Walks folder trees depth-first for preset files. A Walk holds one search's state: the wildcard,
 * whether to stop at the first match, the matches so far and the canonical path of every folder
 * already entered, so a folder reached again through a link is skipped. findFilesBelow and
 * findFirstFileBelow each build a fresh Walk and start it only when the given folder is a
 * directory. holdsSubfolder only asks whether a first folder entry exists.
 */
#include "processor/settings/PresetFileSearch.h"

#include <filesystem>
#include <set>
#include <string>

namespace
{
// The folder's path with every link resolved, or empty when it cannot be resolved.
std::string realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
    return error ? std::string() : real.u8string();
}

class Walk
{
public:
    Walk (const juce::String& wildcardToMatch, bool stopAtFirstMatch)
        : wildcard (wildcardToMatch), stopAtFirst (stopAtFirstMatch) {}

    void visit (const juce::File& folder)
    {
        const auto realPath = realPathOf (folder);

        // A folder whose real path cannot be resolved is skipped, and insert reports false for a
        // path already entered, which ends link cycles.
        if (realPath.empty() || ! visitedFolders.insert (realPath).second)
            return;

        const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            // Checked before each entry, so once a first-match search finds a file, every
            // enclosing visit returns too.
            if (isDone())
                return;

            const auto& file = entry.getFile();

            if (entry.isDirectory())
                visit (file);
            else if (file.getFileName().matchesWildcard (wildcard, ignoreCase))
                found.add (file);
        }
    }

    bool isDone() const { return stopAtFirst && ! found.isEmpty(); }

    juce::Array<juce::File> found;

private:
    const juce::String wildcard;
    const bool stopAtFirst;
    std::set<std::string> visitedFolders;
};
} // namespace

namespace PresetFileSearch
{
juce::Array<juce::File> findFilesBelow (const juce::File& folder, const juce::String& wildcard)
{
    Walk walk (wildcard, false);

    if (folder.isDirectory())
        walk.visit (folder);

    return walk.found;
}

juce::File findFirstFileBelow (const juce::File& folder, const juce::String& wildcard)
{
    Walk walk (wildcard, true);

    if (folder.isDirectory())
        walk.visit (folder);

    return walk.found.isEmpty() ? juce::File() : walk.found.getFirst();
}

bool holdsSubfolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    for ([[maybe_unused]] const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        return true;

    return false;
}
} // namespace PresetFileSearch
