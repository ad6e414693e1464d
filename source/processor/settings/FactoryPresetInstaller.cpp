#include "processor/settings/FactoryPresetInstaller.h"

namespace
{
// Name an entry without a "path" attribute is written under; the first such entry claims it and
// the rest find it existing.
const juce::String kPathOfUnnamedEntry { "Not Saved" };

bool isOutsideRelativePath (const juce::String& path)
{
    // Backslashes count as separators too: a bank made on Windows may carry them, and on Windows
    // they are separators whatever the bank's author meant.
    const auto segments = juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", {});

    return path.trim().isEmpty()
        || juce::File::isAbsolutePath (path)
        || path.startsWithChar ('/') || path.startsWithChar ('\\') || path.startsWithChar ('~')
        || (path.length() >= 2 && path[1] == ':') // a Windows drive letter
        || segments.contains ("..");
}

// Whether the target or any folder between it and the presets folder is a symbolic link, through
// which a write could land outside the presets folder.
bool passesThroughLink (const juce::File& presetsFolder, const juce::File& target)
{
    for (auto f = target; f != presetsFolder && f.isAChildOf (presetsFolder); f = f.getParentDirectory())
        if (f.isSymbolicLink())
            return true;

    return false;
}
} // namespace

namespace FactoryPresetInstaller
{
juce::File targetFileFor (const juce::File& presetsFolder, const juce::String& relativePath)
{
    if (isOutsideRelativePath (relativePath))
        return {};

    const auto target = presetsFolder.getChildFile (relativePath.replaceCharacter ('\\', '/'));

    if (! target.isAChildOf (presetsFolder) || passesThroughLink (presetsFolder, target))
        return {};

    return target;
}

int installBank (const void* bankData, std::size_t bankSizeBytes, const juce::File& presetsFolder)
{
    if (bankData == nullptr || bankSizeBytes == 0)
        return 0;

    const auto bank = juce::XmlDocument::parse (juce::String::createStringFromData (bankData, (int) bankSizeBytes));

    if (bank == nullptr || ! bank->getTagName().equalsIgnoreCase ("programs"))
        return 0;

    int numWritten = 0;

    for (auto* entry : bank->getChildIterator())
    {
        const auto target = targetFileFor (presetsFolder, entry->getStringAttribute ("path", kPathOfUnnamedEntry));

        if (target == juce::File())
            continue;

        // A failure here shows up as a failed write below; each entry stands alone.
        target.getParentDirectory().createDirectory();

        // Never replace a file: the user may have edited a factory preset, the default one above all.
        if (target.exists())
            continue;

        if (entry->writeTo (target))
            ++numWritten;
    }

    return numWritten;
}
} // namespace FactoryPresetInstaller
