#include "ui/presets/PresetFiles.h"

namespace PresetFiles
{
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto dotted = "." + extension;

    if (chosen.getFileExtension().equalsIgnoreCase (dotted))
        return chosen.withFileExtension (extension);

    return juce::File (chosen.getFullPathName() + dotted);
}

juce::Result replaceWithTextSafely (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("Could not write \"" + target.getFullPathName() + "\": " + why); };

    if (target.isDirectory())
        return failure ("a folder of that name exists");
    if (! folder.isDirectory())
        return failure ("the folder does not exist");

    juce::Random random;
    juce::File temporary;
    do
        temporary = folder.getChildFile ("." + target.getFileName() + ".tmp" + juce::String::toHexString (random.nextInt()));
    while (temporary.exists());

    juce::String writeProblem;
    {
        juce::FileOutputStream stream (temporary);

        if (! stream.openedOk())
            return failure (stream.getStatus().getErrorMessage());

        const bool written = stream.writeText (text, false, false, nullptr);
        stream.flush(); // also waits until the data is on the disk

        if (stream.getStatus().failed())
            writeProblem = stream.getStatus().getErrorMessage();
        else if (! written)
            writeProblem = "the disk may be full";
    } // closed before it is deleted or renamed, which some systems require

    if (writeProblem.isNotEmpty())
    {
        temporary.deleteFile();
        return failure (writeProblem);
    }

    // replaceFileIn renames over the target, so it never goes missing on the way (moveFileTo would
    // delete it first).
    if (! temporary.replaceFileIn (target))
    {
        temporary.deleteFile();
        return failure ("the file could not be replaced");
    }

    return juce::Result::ok();
}
} // namespace PresetFiles
