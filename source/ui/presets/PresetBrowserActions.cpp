/*
 * File operations behind the preset browser's rename, duplicate, delete and metadata edits, each
 * returning a Result whose error names the action and the file. Renames, copies and deletes, where
 * a delete moves the file aside under a ".deleted" name, first check that the source still exists.
 * They then pick a free name through createUniqueFile or temporarySibling and check that the
 * target is free before moving. Metadata edits parse the preset as XML, change only the flagged
 * root attributes and write it back through PresetFiles.
 */
#include "ui/presets/PresetBrowserActions.h"

#include "processor/state/OutsideText.h"
#include "ui/presets/PresetFiles.h"

namespace PresetBrowserActions
{
namespace
{
juce::Result failure (const juce::String& what, const juce::File& file, const juce::String& why)
{
    // Example: ("Renaming", Pad.abc, "x") gives: Renaming "Pad.abc" failed: x
    return juce::Result::fail (what + " \"" + file.getFileName() + "\" failed: " + why);
}

// A hidden name in the same folder that no preset wildcard matches.
juce::File temporarySibling (const juce::File& file)
{
    // For "Pad.abc" this gives ".Pad.abc.tmp" followed by hex digits. The leading dot hides the
    // file and the trailing text keeps it from matching "*.abc"; the loop draws again until the
    // name is free.
    juce::Random random;
    juce::File temporary;
    do
        temporary = file.getParentDirectory().getChildFile ("." + file.getFileName() + ".tmp"
                                                            + juce::String::toHexString (random.nextInt()));
    while (temporary.exists());
    return temporary;
}
} // namespace

bool isPresetFile (const juce::String& path)
{
    // The path must be absolute before a File is built from it; an empty or relative path gives
    // false.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::File createUniqueFile (const juce::File& file)
{
    // A free name is returned unchanged.
    if (! file.exists())
        return file;

    // Tries 999 candidates, "_000" to "_998": "Pad.abc" becomes "Pad_000.abc", then "Pad_001.abc".
    // When all are taken, the result is File().
    for (int n = 0; n < 999; ++n)
    {
        const auto candidate = file.getSiblingFile (file.getFileNameWithoutExtension() + "_"
                                                    + juce::String (n).paddedLeft ('0', 3) + file.getFileExtension());
        if (! candidate.exists())
            return candidate;
    }
    return {};
}

juce::Result checkPresetName (const juce::String& name)
{
    // Every check runs on the trimmed name, which is the form renamePreset uses for the new file.
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return juce::Result::fail ("A preset needs a name.");
    if (trimmed.containsAnyOf ("/\\"))
        return juce::Result::fail ("A preset name cannot hold \"/\" or \"\\\".");
    if (trimmed.startsWithChar ('.'))
        return juce::Result::fail ("A preset name cannot start with a dot.");
    // Rejects codes below 0x20 and DEL (0x7f); every other character passes.
    for (auto c : trimmed)
        if (c < 0x20 || c == 0x7f)
            return juce::Result::fail ("A preset name cannot hold control characters.");
    return juce::Result::ok();
}

juce::Result renamePreset (const juce::File& preset, const juce::String& newName, juce::File& renamed)
{
    if (! preset.existsAsFile())
        return failure ("Renaming", preset, "the file is no longer there.");

    const auto check = checkPresetName (newName);
    if (check.failed())
        return failure ("Renaming", preset, check.getErrorMessage());

    // The old extension is kept, so only the base name changes.
    const auto target = preset.getSiblingFile (newName.trim() + preset.getFileExtension());

    // Only a change of letter case may name the file itself on a system that ignores case.
    const bool sameFile = target == preset;
    // moveFileTo would replace an existing target, so any other file of that name stops the
    // rename.
    if (target.exists() && ! sameFile)
        return failure ("Renaming", preset, "\"" + target.getFileName() + "\" already exists.");

    // The very same path means nothing changes, and the rename succeeds.
    if (sameFile && target.getFullPathName() == preset.getFullPathName())
    {
        renamed = preset;
        return juce::Result::ok();
    }

    if (sameFile)
    {
        // The case-only rename goes through a free intermediate name, never over a file.
        const auto step = temporarySibling (preset);
        // Example: "pad.abc" to "Pad.abc" where the file system ignores case. The first move frees
        // the name, and the second gives it the new case.
        if (! preset.moveFileTo (step))
            return failure ("Renaming", preset, "the file could not be moved.");
        if (! step.moveFileTo (target))
        {
            // The file goes back to its old name, so it is not left under the hidden one.
            step.moveFileTo (preset);
            return failure ("Renaming", preset, "the file could not be moved.");
        }
    }
    else if (! preset.moveFileTo (target))
    {
        return failure ("Renaming", preset, "the file could not be moved.");
    }

    renamed = target;
    return juce::Result::ok();
}

juce::Result duplicatePreset (const juce::File& preset, juce::File& copy)
{
    if (! preset.existsAsFile())
        return failure ("Duplicating", preset, "the file is no longer there.");

    // Example: "Pad.abc" is duplicated as "Pad_000.abc" when that name is free.
    const auto target = createUniqueFile (preset);
    if (target == juce::File())
        return failure ("Duplicating", preset, "no free name is left next to it.");

    // The copy is made under a hidden name and moved to the visible name only once copyFileTo
    // succeeds.
    const auto temporary = temporarySibling (preset);
    if (! preset.copyFileTo (temporary))
    {
        // Removes whatever part of the copy was written.
        temporary.deleteFile();
        return failure ("Duplicating", preset, "the copy could not be written.");
    }
    // The target was free a moment ago; should it have appeared since, it is not replaced.
    if (target.exists() || ! temporary.moveFileTo (target))
    {
        temporary.deleteFile();
        return failure ("Duplicating", preset, "the copy could not be named.");
    }

    copy = target;
    return juce::Result::ok();
}

juce::Result moveAside (const juce::File& preset, juce::File& movedTo)
{
    if (! preset.existsAsFile())
        return failure ("Deleting", preset, "the file is no longer there.");

    // "Pad.abc" goes to "Pad.abc.deleted", or to "Pad.abc_000.deleted" when that is taken, since
    // ".deleted" counts as the extension.
    const auto target = createUniqueFile (preset.getSiblingFile (preset.getFileName() + ".deleted"));
    if (target == juce::File())
        return failure ("Deleting", preset, "no free name is left to move it aside.");

    // Checked again just before the move, because moveFileTo would replace a file that appeared in
    // the meantime.
    if (target.exists() || ! preset.moveFileTo (target))
        return failure ("Deleting", preset, "the file could not be moved aside.");

    movedTo = target;
    return juce::Result::ok();
}

juce::String normaliseTags (const juce::String& text)
{
    // Commas and semicolons become spaces. Example: "Bass, bass;Pad  " turns into "Bass Pad".
    const auto blanked = text.replace (",", " ").replace (";", " ").trim();
    if (blanked.isEmpty())
        return {};

    juce::StringArray tags;
    // Runs of spaces leave empty tokens; they are removed below.
    tags.addTokens (blanked, " ", "");
    tags.trim();
    // Duplicates are compared ignoring case, and the first spelling stays.
    tags.removeDuplicates (true);
    tags.removeEmptyStrings (true);
    return tags.joinIntoString (" ");
}

juce::Result writeMetadata (const juce::File& preset, const MetadataEdit& edit)
{
    if (! preset.existsAsFile())
        return failure ("Saving", preset, "the file is no longer there.");
    if (! preset.hasWriteAccess())
        return failure ("Saving", preset, "the file is write-protected.");

    juce::XmlDocument document (OutsideText::ofFile (preset));
    auto root = document.getDocumentElement();
    // A parse error rejects the file even when a root element came out.
    if (root == nullptr || document.getLastParseError().isNotEmpty())
        return failure ("Saving", preset, "it is not a readable preset.");

    // Only the flagged fields change, and the other attributes and child elements are written back
    // as they were parsed.
    if (edit.setAuthor)
        root->setAttribute ("author", edit.author.trim());
    if (edit.setSoundbank)
        root->setAttribute ("soundbank", edit.soundbank.trim());
    if (edit.setTags)
        root->setAttribute ("tags", normaliseTags (edit.tags));
    if (edit.setDescription)
        root->setAttribute ("description", edit.description.trim());

    // The preset is replaced with the edited root's text; a failure keeps PresetFiles' message in
    // the Result.
    const auto written = PresetFiles::replaceWithTextSafely (preset, root->toString());
    if (written.failed())
        return failure ("Saving", preset, written.getErrorMessage());
    return juce::Result::ok();
}
} // namespace PresetBrowserActions
