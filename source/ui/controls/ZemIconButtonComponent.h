#pragma once

#include "ui/controls/ZemButton.h"

#include <memory>

// A button that shows an SVG icon in three colours: normal, mouse over and pressed. The icon's
// opaque black is what gets recoloured, so the SVG must be drawn in pure black. Its own face is
// invisible (transparent on-colour) unless an owner sets one with setOnColour.
//
// A missing or unreadable SVG leaves the button without icons: it still takes clicks and draws
// nothing (a debug build says so once).
class ZemIconButtonComponent : public ZemButton
{
public:
    // downColour shows while the button is on (pressed or toggled), normalColour while off; the
    // hover icon is downColour lightened (each channel 255 - (255 - c) x 5/7).
    ZemIconButtonComponent (const juce::String& svgText, juce::Colour downColour, juce::Colour normalColour, bool momentary);
    ~ZemIconButtonComponent() override;

    // The theme's icon colour: normal icon newColour, pressed icon darkened (channels x 5/7), hover
    // icon lightened. The same colour again changes nothing.
    void setIconColour (juce::Colour newColour);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    static juce::Colour lightened (juce::Colour c); // 255 - (255 - c) x 5/7 per channel, alpha kept
    static juce::Colour darkened (juce::Colour c);  // c x 5/7 per channel, alpha kept

    std::unique_ptr<juce::Drawable> normalIcon, hoverIcon, downIcon;
    juce::Colour normalColour, hoverColour, downColour;
    bool isMouseOver = false;

protected:
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void buttonStateChanged() override;

private:
    void refreshIcons();
};
