#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The faces carried inside the plug-in and which logical typeface name gets which. Hosts differ
// in the fonts they have installed, so every font the editor draws comes from these files.
class ZemTypefaces
{
public:
    enum class Face
    {
        regular,    // DejaVu Sans: "default" and every name not listed below
        bold,       // DejaVu Sans Bold: "dejavubold" and "Verdana"
        narrow,     // Liberation Sans Narrow: "arial", the tight captions
        heavy       // Lato Black: "arialbolt"
    };

    // Exact, case-sensitive match on the whole name; the font's style flags are not consulted.
    static Face faceForTypefaceName (const juce::String& typefaceName) noexcept;

    // The embedded font file's name, as the build took it from the system's font packages.
    static const char* fileNameOf (Face face) noexcept;

    // The typeface of an embedded face, created on first use and then handed out unchanged.
    juce::Typeface::Ptr get (Face face);

private:
    std::array<juce::Typeface::Ptr, 4> typefaces;
};
