#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's embedded artwork. The panels and buttons take it from here rather than from the
// binary-data symbols, so the resource names live in one place.
namespace ZemArtwork
{
enum class Icon
{
    document,   // "insert_drive_file-24px.svg": opens the preset browser
    floppy,     // "save-24px.svg"
    undo,       // "undo-24px.svg"
    redo,       // "redo-24px.svg"
    star,       // "star-24px.svg": favourites
    magnifier,  // "search-24px.svg"
    copy,       // "content_copy-24px.svg"
    bin         // "delete-24px.svg"
};

enum class Logo
{
    maker,    // "zem.svg", 104 x 53.333 units
    product   // "grumblor.svg", 338.983 x 52.497 units
};

// Every icon is a 24 x 24 SVG filled in this colour only, so that replacing it recolours all of it.
constexpr juce::uint32 kIconArgb = 0xff000000;
// Every logo is filled in this colour only; the panel replaces it by its theme's frame colour.
constexpr juce::uint32 kLogoArgb = 0xffed1f24;

// The SVG text, as ZemIconButtonComponent and Drawable::createFromSVG take it.
juce::String svgText (Icon icon);
juce::String svgText (Logo logo);

// A drawable parsed from the SVG text; never null for the embedded files.
std::unique_ptr<juce::Drawable> createDrawable (Icon icon);
std::unique_ptr<juce::Drawable> createDrawable (Logo logo);

// The 460 x 445 splash picture, decoded once through the framework's image cache.
juce::Image splashImage();

// The 60 x 60 noise tile, decoded afresh on each call (the panel keeps its own copy).
juce::Image noiseTile();
} // namespace ZemArtwork
