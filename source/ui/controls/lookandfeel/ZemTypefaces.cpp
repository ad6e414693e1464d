/*
 * Maps logical typeface names to four font files embedded in the binary, and loads each one as a
 * typeface on first request. faceForTypefaceName picks the Face, embeddedFileOf gives that face's
 * file name and bytes, and get keeps each created typeface in an array slot indexed by the enum
 * value.
 */
#include "ui/controls/lookandfeel/ZemTypefaces.h"

#include "ZemUiData.h"

namespace
{
struct EmbeddedFile
{
    const char* fileName;
    const char* data;
    int size;
};

EmbeddedFile embeddedFileOf (ZemTypefaces::Face face) noexcept
{
    switch (face)
    {
        case ZemTypefaces::Face::bold:
            return { "DejaVuSans-Bold.ttf", ZemUiData::DejaVuSansBold_ttf, ZemUiData::DejaVuSansBold_ttfSize };
        case ZemTypefaces::Face::narrow:
            return { "LiberationSansNarrow-Regular.ttf", ZemUiData::LiberationSansNarrowRegular_ttf,
                     ZemUiData::LiberationSansNarrowRegular_ttfSize };
        case ZemTypefaces::Face::heavy:
            return { "Lato-Black.ttf", ZemUiData::LatoBlack_ttf, ZemUiData::LatoBlack_ttfSize };
        case ZemTypefaces::Face::regular:
            break;
    }
    // Face::regular breaks out to here, and so would any value outside the enum, so every call
    // returns a file.
    return { "DejaVuSans.ttf", ZemUiData::DejaVuSans_ttf, ZemUiData::DejaVuSans_ttfSize };
}
} // namespace

ZemTypefaces::Face ZemTypefaces::faceForTypefaceName (const juce::String& typefaceName) noexcept
{
    if (typefaceName == "arial")
        return Face::narrow;
    if (typefaceName == "arialbolt")
        return Face::heavy;
    if (typefaceName == "dejavubold" || typefaceName == "Verdana")
        return Face::bold;
    return Face::regular;
}

const char* ZemTypefaces::fileNameOf (Face face) noexcept
{
    return embeddedFileOf (face).fileName;
}

juce::Typeface::Ptr ZemTypefaces::get (Face face)
{
    // The four enum values, 0 to 3, index the four slots; binding a reference stores the typeface
    // created below in its slot for later calls.
    auto& typeface = typefaces[static_cast<std::size_t> (face)];
    if (typeface == nullptr)
    {
        const auto file = embeddedFileOf (face);
        typeface = juce::Typeface::createSystemTypefaceFor (file.data, static_cast<std::size_t> (file.size));
    }
    return typeface;
}
