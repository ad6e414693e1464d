#pragma once

#include "support/TemporaryHome.h"

#include <juce_core/juce_core.h>

// Small valid preset files, as the browser's scan reads them: a document whose root element may
// carry metadata attributes, holding one program named after the file.
inline void writePreset (const juce::File& file, const juce::String& rootAttributes = {})
{
    writeTextFile (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zem version=\"3.0\" " + rootAttributes
                             + "><programs><program name=\"" + file.getFileNameWithoutExtension() + "\"/></programs></zem>\r\n");
}

// Many small presets, for scans that take a while: "Bank 0".."Bank 9", each with the tag folders
// "Tag 0".."Tag 9", the presets numbered across them.
inline void writeLargeBank (const juce::File& presets, int count)
{
    for (int i = 0; i < count; ++i)
        writePreset (presets.getChildFile ("Bank " + juce::String (i % 10)).getChildFile ("Tag " + juce::String ((i / 10) % 10))
                         .getChildFile ("Preset " + juce::String (i) + ".grumblor"));
}
