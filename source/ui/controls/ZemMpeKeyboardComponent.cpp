#include "ui/controls/ZemMpeKeyboardComponent.h"

#include "ui/controls/ColourScaling.h"

namespace
{
// Keys are a shade darker than the colour they are given.
juce::Colour keyFill (juce::Colour c)
{
    return scaledRgb (c, 1.0f / 1.02f);
}
} // namespace

ZemMpeKeyboardComponent::ZemMpeKeyboardComponent (juce::MPEInstrument& instrumentToPlay, Orientation keyboardOrientation)
    : juce::MPEKeyboardComponent (instrumentToPlay, keyboardOrientation)
{
}

ZemMpeKeyboardComponent::~ZemMpeKeyboardComponent() = default;

void ZemMpeKeyboardComponent::drawWhiteKey (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area)
{
    // The key's top corners lie above the component, so only its bottom corners show rounded.
    const juce::Rectangle<float> key (area.getX(), area.getY() - 4.0f, area.getWidth(), area.getHeight() + 3.0f);
    const auto outline = findColour (textLabelColourId).withAlpha ((juce::uint8) 0x99);

    g.setColour (keyFill (findColour (blackNoteColourId)));
    g.fillRoundedRectangle (key, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (key, 4.0f, 1.0f);

    if (midiNoteNumber % 12 != 0)
        return;

    g.setFont (juce::Font (juce::jmin (getKeyWidth() * 0.9f, 12.0f)).withHorizontalScale (0.8f));
    g.drawText (juce::MidiMessage::getMidiNoteName (midiNoteNumber, true, true, getOctaveForMiddleC()),
                juce::Rectangle<float> (area.getX() + 1.0f, area.getY(), juce::jmax (0.0f, area.getWidth() - 1.0f),
                                        juce::jmax (0.0f, area.getHeight() - 2.0f)),
                juce::Justification::centredBottom, false);
}

void ZemMpeKeyboardComponent::drawBlackKey (int, juce::Graphics& g, juce::Rectangle<float> area)
{
    // Reaches a sixth of its length below the framework's black-key length.
    const auto key = area.translated (0.0f, area.getHeight() / 6.0f);

    g.setColour (keyFill (findColour (blackNoteColourId)));
    g.fillRoundedRectangle (key, 4.0f);
    g.setColour (findColour (textLabelColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (key, 4.0f, 1.0f);
}
