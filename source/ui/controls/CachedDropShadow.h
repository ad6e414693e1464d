#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// One drop shadow: colour (its alpha is the shadow's strength), blur radius, offset from the path
// and spread (pixels the shadow grows on every side before blurring; negative shrinks it).
struct ShadowParameters
{
    juce::Colour colour;
    int radius = 0;
    juce::Point<int> offset;
    int spread = 0;
};

// Blurred drop shadows of a path, cached: `render` blurs the path's shadows once into 8-bit masks
// at the pixel scale it draws at and afterwards only fills the colours through those masks, until
// the path or the scale changes. Meant for shadows drawn on every paint of a control (a fader
// handle) and for layers built once per layout (the main panel's shadow image).
//
//     CachedDropShadow handleShadow { { juce::Colour (0x77000000), 8, { 4, 4 }, 0 } };
//     handleShadow.render (g, handlePath, true);
//
// Message thread only, like the painting it serves.
class CachedDropShadow
{
public:
    CachedDropShadow (std::initializer_list<ShadowParameters> shadowList);
    explicit CachedDropShadow (const ShadowParameters& shadow);

    // Draws the shadows under `path` (in g's coordinates) beneath whatever is drawn next.
    // lowQuality renders at one mask pixel per unit; otherwise at g's physical pixel scale.
    void render (juce::Graphics& g, const juce::Path& path, bool lowQuality = false);

    // A new colour needs no new blur; another radius, offset or spread does, at the next render.
    void setColour (size_t index, juce::Colour newColour);
    void setShadow (size_t index, const ShadowParameters& shadow);

    const std::vector<ShadowParameters>& getShadows() const noexcept { return shadows; }

    // How many times the masks were blurred so far (each time the path or the scale changed).
    int getRenderCount() const noexcept { return renderCount; }

private:
    struct BlurredMask
    {
        juce::Image mask;               // single channel, one pixel per device pixel
        juce::Point<int> topLeftPixels; // mask origin in device pixels of the path's coordinates
    };

    void renderMasks (const juce::Path& path, float pixelScale);

    std::vector<ShadowParameters> shadows;
    std::vector<BlurredMask> masks;
    juce::Path renderedPath;
    float renderedScale = 0.0f;
    bool masksValid = false;
    int renderCount = 0;
};
