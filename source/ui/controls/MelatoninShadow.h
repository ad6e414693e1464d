#pragma once

#include "ui/controls/CachedDropShadow.h"

// The editor's cached drop shadow behind knobs, faders, keyboards and panels: a list of shadows
// (colour, radius, offset, spread) rendered under a path and re-blurred only when the path or the
// scale changes.
//
//     MelatoninShadow shadow { { juce::Colour (0x46000000), 16, { 0, 18 }, 0 },
//                              { juce::Colour (0x46000000), 6, { 0, 3 }, 0 } };
//     shadow.render (g, knobPath);
class MelatoninShadow : public CachedDropShadow
{
public:
    using CachedDropShadow::CachedDropShadow;
};
