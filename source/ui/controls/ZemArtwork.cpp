/*
 * Maps each icon and logo enum to its embedded bytes and turns them into SVG text or a parsed
 * Drawable. Every public call runs enum to Resource to text, and for drawables on through XML. The
 * splash is decoded once into a singleton that lives until JUCE shuts down; the noise tile is
 * decoded on every call.
 */
#include "ui/controls/ZemArtwork.h"

#include "ZemUiData.h"

namespace
{
// A pointer and byte count into the embedded binary data; the struct owns nothing.
struct Resource
{
    const char* data;
    int size;
};

Resource resourceOf (ZemArtwork::Icon icon) noexcept
{
    using ZemArtwork::Icon;
    // bin, and any value outside the enum, falls through to the delete icon after the switch.
    switch (icon)
    {
        case Icon::document:  return { ZemUiData::insert_drive_file24px_svg, ZemUiData::insert_drive_file24px_svgSize };
        case Icon::floppy:    return { ZemUiData::save24px_svg, ZemUiData::save24px_svgSize };
        case Icon::undo:      return { ZemUiData::undo24px_svg, ZemUiData::undo24px_svgSize };
        case Icon::redo:      return { ZemUiData::redo24px_svg, ZemUiData::redo24px_svgSize };
        case Icon::star:      return { ZemUiData::star24px_svg, ZemUiData::star24px_svgSize };
        case Icon::magnifier: return { ZemUiData::search24px_svg, ZemUiData::search24px_svgSize };
        case Icon::copy:      return { ZemUiData::content_copy24px_svg, ZemUiData::content_copy24px_svgSize };
        case Icon::bin:       break;
    }
    return { ZemUiData::delete24px_svg, ZemUiData::delete24px_svgSize };
}

Resource resourceOf (ZemArtwork::Logo logo) noexcept
{
    // Every value other than maker yields the product logo.
    if (logo == ZemArtwork::Logo::maker)
        return { ZemUiData::zem_svg, ZemUiData::zem_svgSize };
    return { ZemUiData::grumblor_svg, ZemUiData::grumblor_svgSize };
}

juce::String textOf (Resource resource)
{
    return juce::String::fromUTF8 (resource.data, resource.size);
}

std::unique_ptr<juce::Drawable> drawableOf (Resource resource)
{
    // A parse failure asserts in debug builds; otherwise the function returns nullptr.
    const auto xml = juce::parseXML (textOf (resource));
    jassert (xml != nullptr);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}
} // namespace

namespace ZemArtwork
{
juce::String svgText (Icon icon) { return textOf (resourceOf (icon)); }
juce::String svgText (Logo logo) { return textOf (resourceOf (logo)); }

std::unique_ptr<juce::Drawable> createDrawable (Icon icon) { return drawableOf (resourceOf (icon)); }
std::unique_ptr<juce::Drawable> createDrawable (Logo logo) { return drawableOf (resourceOf (logo)); }

namespace
{
// The decoded splash, kept until JUCE shuts down. Not in the framework's image cache, whose timer
// would still run when a host unloads the plug-in, off the message thread.
struct SplashHolder : private juce::DeletedAtShutdown
{
    // Clears the singleton pointer while DeletedAtShutdown deletes the holder, so a later
    // getInstance builds a new holder instead of returning the deleted one.
    ~SplashHolder() override { clearSingletonInstance(); }
    // Decoded when the first getInstance constructs the holder.
    juce::Image image = juce::ImageFileFormat::loadFrom (ZemUiData::splash_png, static_cast<std::size_t> (ZemUiData::splash_pngSize));
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SplashHolder)
};
JUCE_IMPLEMENT_SINGLETON (SplashHolder)
} // namespace

juce::Image splashImage()
{
    return SplashHolder::getInstance()->image;
}

juce::Image noiseTile()
{
    // Each call decodes the PNG again.
    return juce::ImageFileFormat::loadFrom (ZemUiData::noise_png, static_cast<std::size_t> (ZemUiData::noise_pngSize));
}
} // namespace ZemArtwork
