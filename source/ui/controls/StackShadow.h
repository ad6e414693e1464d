#pragma once

#include <juce_graphics/juce_graphics.h>

// Soft shadows and glows drawn at paint time. A painter fills in the record on the stack and calls
// one operation with a path:
//
//     StackShadow { juce::Colour (0xffaa0000), 0, 0, 7, 0 }.drawDropShadow (g, ledPath);
//
// Each operation renders the path into an 8-bit mask no larger than the clip (plus the blur
// margin), blurs it with stackBlurSingleChannel and fills the colour through it. Nothing is
// cached: what must not be redrawn on every paint belongs in a cached image or a CachedDropShadow.
// Coordinates are those of the Graphics; the mask has one pixel per unit.
struct StackShadow
{
    juce::Colour colour;
    int offsetX = 0, offsetY = 0;
    int radius = 0; // blur radius in pixels; 0..2 blur as 2, above 254 as 254
    int spread = 0; // pixels the path grows (drop) or shrinks (inner) in width and height

    // The blurred path, grown by spread and moved by the offset, under the path.
    void drawDropShadow (juce::Graphics& g, const juce::Path& path) const;

    // A shadow that hugs the inside of the outline and fades towards the middle; never drawn
    // outside the path.
    void drawInnerShadow (juce::Graphics& g, const juce::Path& path) const;

    // The blurred stroke of the path (curved joints, rounded ends), moved by the offset. The
    // shadow area follows the path's bounds, so a stroke wider than 2 radius + 2 is cut at the
    // mask's edge.
    void drawStrokedShadow (juce::Graphics& g, const juce::Path& path, float thickness) const;

    // Blurs a single-channel image in place with this record's radius.
    void blurImage (juce::Image& image) const;
};

// StackBlur on one byte per pixel of a single-channel image (also a clipped sub-image), in place:
// a horizontal pass over every row, then a vertical pass over every column, each with a running
// stack of 2 r + 1 samples, pixels beyond the edges repeating the edge pixel. The radius is taken
// as unsigned: above 254 (or negative) it blurs as 254, below 3 as 2. Images of another format are
// left alone.
void stackBlurSingleChannel (juce::Image& image, int radius);
