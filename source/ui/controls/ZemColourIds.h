#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The program's own colour ids. The colour themes write them into the one ZemLookAndFeel, and
// every painter reads them afresh with findColour on its own component, which falls back to the
// look and feel's table; a theme change therefore shows at the next repaint.
// The numbers are kept as they are: they sit in the same table as JUCE's own ids.
namespace ZemColourIds
{
    // Written by every theme but read by no painter.
    constexpr int themeSpare99Id  = 99;
    constexpr int themeSpare100Id = 100;
    constexpr int themeSpare101Id = 101;
    constexpr int themeSpare102Id = 102;
    constexpr int themeSpare103Id = 103;
    constexpr int themeSpare104Id = 104;

    // Panel base: fills of text buttons, faders, combo boxes, arrow buttons, the tempo LED, the
    // preset name field, the sequencer and its steps, the MIDI drag-out field and the artwork.
    constexpr int panelColourId = 105;
    // Lines and frames of the panel artwork; the themes also tint the logos with it.
    constexpr int frameColourId = 106;
    // Captions and accents: text of buttons, combo boxes, arrow buttons, name fields, titles.
    constexpr int captionColourId = 107;

    constexpr int themeSpare110Id = 110;

    // Labels of a sequencer step.
    constexpr int stepTextColourId = 112;

    constexpr int themeSpare113Id = 113;
    constexpr int themeSpare114Id = 114;
    constexpr int themeSpare115Id = 115;

    // Fill of a whole sequencer step while it is shown dimmed.
    constexpr int stepDimmedColourId = 116;
    // Value bar of a sequencer step while note lengths are edited.
    constexpr int stepLengthColourId = 117;
    // Value bar while velocities are edited; at half opacity the top strip of the playing step.
    constexpr int stepVelocityColourId = 118;

    struct DefaultColour
    {
        int id;
        juce::uint32 argb;
    };

    // What every id holds before a theme is applied: the colours of the first theme, so that a
    // control painted before the editor's set-up (or in a test) draws as it will in the panel
    // instead of hitting a missing colour.
    constexpr std::array<DefaultColour, 17> kDefaultColours { {
        { themeSpare99Id, 0xff919090 },
        { themeSpare100Id, 0xff919090 },
        { themeSpare101Id, 0xff919090 },
        { themeSpare102Id, 0xff919090 },
        { themeSpare103Id, 0xff919090 },
        { themeSpare104Id, 0xff919090 },
        { panelColourId, 0xff919090 },
        { frameColourId, 0xff424141 },
        { captionColourId, 0xff333232 },
        { themeSpare110Id, 0xff919090 },
        { stepTextColourId, 0xff333232 },
        { themeSpare113Id, 0xff919090 },
        { themeSpare114Id, 0xff919090 },
        { themeSpare115Id, 0xff919090 },
        { stepDimmedColourId, 0x000a0a0a },
        { stepLengthColourId, 0xff000066 },
        { stepVelocityColourId, 0xff660000 },
    } };
} // namespace ZemColourIds
