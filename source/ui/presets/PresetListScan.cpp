#include "ui/presets/PresetListScan.h"

#include "processor/settings/PresetFileSearch.h"
#include "processor/state/OutsideText.h"
#include "processor/state/StateDocument.h"

#include <vector>

namespace PresetListScan
{
juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, const juce::String& extension)
{
    auto files = PresetFileSearch::findFilesBelow (presetsFolder, "*." + extension);
    juce::File::NaturalFileComparator byNaturalPath { false };
    files.sort (byNaturalPath);
    return files;
}

juce::String getRelativeFolder (const juce::File& presetsFolder, const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (folder == presetsFolder)
        return ".";

    // The scan's files were found below the presets folder, so their paths start with it; cutting
    // the prefix spares a file-system query per file that getRelativePathFrom makes.
    const auto prefix = juce::File::addTrailingSeparator (presetsFolder.getFullPathName());
    const auto folderPath = folder.getFullPathName();
    if (folderPath.startsWith (prefix))
        return folderPath.substring (prefix.length());

    return folder.getRelativePathFrom (presetsFolder);
}

void fillFromFolders (PresetMetadata& record, const juce::String& relativeFolder)
{
    juce::StringArray parts;
    parts.addTokens (relativeFolder, juce::String::charToString (juce::File::getSeparatorChar()), "");
    const int n = parts.size();

    const auto blankForCurrentFolder = [] (const juce::String& text) { return text.equalsIgnoreCase (".") ? juce::String() : text; };

    juce::String soundbank, folder;
    if (n == 1 || n == 2)
    {
        soundbank = parts[0];
        folder = parts[0];
    }
    else if (n >= 3)
    {
        for (int i = 0; i < n - 1; ++i)
            soundbank << parts[i] << ' ';
        soundbank = soundbank.trim();
        folder = parts[n - 2];
    }

    record.soundbank = blankForCurrentFolder (soundbank);
    record.folder = blankForCurrentFolder (folder);
    record.tags.clear();
    record.tags.add (n >= 2 ? parts[n - 1] : juce::String());
}

void readPresetFileMetadata (PresetMetadata& record)
{
    if (record.path.isEmpty())
        return;

    const juce::File file (record.path);
    juce::FileInputStream in (file);
    if (! in.openedOk() || file.isDirectory())
        return;

    // The metadata are attributes of the root element, so only its start tag is parsed: five times
    // faster than the whole document for a bank of thousands of presets.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data);
    juce::XmlDocument document (OutsideText::fromBytes (data.getData(), data.getSize()));
    const auto root = document.getDocumentElement (true);
    StateDocument::readPresetMetadata (root.get(), record);
}

PresetMetadata makeRecord (const juce::File& presetsFolder, const juce::File& file, int index, const FavouriteKeys& favourites)
{
    PresetMetadata record;
    record.index = index;
    record.path = file.getFullPathName();
    record.relativePath = getRelativeFolder (presetsFolder, file);
    record.name = file.getFileNameWithoutExtension();
    fillFromFolders (record, record.relativePath);
    readPresetFileMetadata (record);
    record.favourite = favourites.contains (record.getFavouriteKey());
    return record;
}

std::optional<Result> scan (const juce::Array<juce::File>& files, const juce::File& presetsFolder,
                            const FavouriteKeys& favourites, const std::atomic<bool>& cancelled)
{
    Result result;
    result.entries.ensureStorageAllocated (files.size());
    std::vector<bool> keyMatched ((size_t) favourites.getKeys().size(), false);

    for (int i = 0; i < files.size(); ++i)
    {
        if (cancelled.load (std::memory_order_relaxed))
            return std::nullopt;

        auto record = makeRecord (presetsFolder, files.getReference (i), i, favourites);

        if (const int key = favourites.indexOf (record.getFavouriteKey()); key >= 0)
            keyMatched[(size_t) key] = true;

        result.entries.add (std::move (record));
    }

    // indexOf names the first of keys that differ only in case, so a later spelling of a matched
    // key counts as matched too.
    const auto& keys = favourites.getKeys();
    for (int k = 0; k < keys.size(); ++k)
        if (! keyMatched[(size_t) favourites.indexOf (keys[k])])
            result.unmatchedFavouriteKeys.add (keys[k]);

    return result;
}
} // namespace PresetListScan
