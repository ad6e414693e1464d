#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing pieces of the main panel's artwork: section frames, scales, captions and the small
// pictograms of waveforms and switch positions. Each leaves the context's colour and font changed.
// All geometry is in canvas units.
namespace PanelArtwork
{
void drawSectionFrame (juce::Graphics& g, juce::Colour lineColour, juce::Colour titleColour, juce::Colour barColour, const juce::String& title,
                       float x, float y, float width, float height, bool bottomBar, bool extendRight, bool extendLeft, bool titleBar,
                       float bottomBarHeight);

// Eleven ticks down the fader, labelled at the top, middle and bottom; the ticks run on to the
// right end of the span, so one scale serves a whole row of faders.
void drawFaderScale (juce::Graphics& g, juce::Colour tickColour, juce::Colour labelColour, juce::Rectangle<int> fader, int spanX,
                     int spanWidth, const juce::String& labelTop, const juce::String& labelMiddle, const juce::String& labelBottom);

// kind 12: thirteen ticks with "0" and "10"; kind 4: four inner ticks; kind 2: the two end ticks,
// a flat and a sharp sign and an arc (the fine-tune knob).
void drawKnobScale (juce::Graphics& g, juce::Rectangle<int> knob, juce::Colour colour, int kind);

void drawCaptionBelow (juce::Graphics& g, juce::Rectangle<int> control, const juce::String& text, int dy, int dx);

void drawTriangleIcon (juce::Graphics& g, float x, float y, float size);
void drawSquareIcon (juce::Graphics& g, float x, float y, float size);
void drawPulseIcon (juce::Graphics& g, float x, float y, bool withModulation);
void drawSelectorBracket (juce::Graphics& g, float x, bool pointLeft);
void drawEnvelopeIcon (juce::Graphics& g, float x, float y);

// The artwork's fonts: bold faces by name, resolved to the embedded fonts by the look and feel.
juce::Font font (const juce::String& typefaceName, float height, float horizontalScale = 1.0f);
} // namespace PanelArtwork
