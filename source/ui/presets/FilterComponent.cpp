/*
 * A selectable chip that shows a label, cut short when it is long. sizeFor measures the label in
 * the chip's font, and each click flips selected, repaints and notifies the change listeners.
 */
#include "ui/presets/FilterComponent.h"

FilterComponent::FilterComponent (const juce::String& keyToUse, const juce::String& labelToShow, const juce::Font& fontToUse)
    : key (keyToUse),
      label (shortenedLabel (labelToShow)),
      font (fontToUse)
{
}

FilterComponent::~FilterComponent() = default;

juce::Rectangle<int> FilterComponent::sizeFor (float scale) const
{
    // The width is 40 scaled pixels plus the label's width. At scale 1 with a 60 px label this
    // gives 100 by 32; the casts drop any fraction.
    return { (int) (40.0f * scale + font.getStringWidthFloat (label)), (int) (32.0f * scale) };
}

juce::String FilterComponent::shortenedLabel (const juce::String& text)
{
    // Labels of up to 28 characters stay whole. A 30-character label becomes "..." plus its last
    // 28 characters, 31 in all.
    if (text.length() <= kLongestLabel)
        return text;
    return ("..." + text.getLastCharacters (kLongestLabel)).trim();
}

void FilterComponent::mouseUp (const juce::MouseEvent&)
{
    selected = ! selected;
    repaint();
    sendChangeMessage();
}

void FilterComponent::paint (juce::Graphics& g)
{
    const auto labelColour = findColour (juce::Label::textColourId);
    g.fillAll (selected ? labelColour : juce::Colour (kUnselectedArgb));
    g.setColour (selected ? juce::Colour (kSelectedTextArgb) : labelColour);
    g.setFont (font);
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}
