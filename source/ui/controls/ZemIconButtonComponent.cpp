/*
 * Turns one SVG text into three stacked drawables, recoloured from black into the normal, pressed
 * and hover colours, and shows the right ones through refreshIcons, which each mouse callback and
 * state change calls. setIconColour recolours in place by replacing the colour each drawable holds
 * now, so the three colour fields must always match what the drawables contain.
 */
#include "ui/controls/ZemIconButtonComponent.h"

namespace
{
constexpr float kFiveSevenths = 0.71428573f;
constexpr float kTenElevenths = 0.9090909f;

// Each of red, green and blue c becomes 255 - (255 - c) x factor (truncated); alpha is kept.
juce::Colour towardsWhite (juce::Colour c, float factor)
{
    // The cast truncates: with factor 5/7 a channel of 64 gives 255 - 191 x 5/7 = 118.57, stored
    // as 118.
    auto channel = [factor] (juce::uint8 v) { return (juce::uint8) (255.0f - (float) (255 - v) * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

std::unique_ptr<juce::Drawable> parseIcon (const juce::XmlElement* svg)
{
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}

void replaceIn (juce::Drawable* icon, juce::Colour from, juce::Colour to)
{
    if (icon != nullptr)
        icon->replaceColour (from, to);
}
} // namespace

juce::Colour ZemIconButtonComponent::lightened (juce::Colour c)
{
    return towardsWhite (c, kFiveSevenths);
}

juce::Colour ZemIconButtonComponent::darkened (juce::Colour c)
{
    // This truncates too: 255 x 5/7 = 182.14 becomes 182.
    auto channel = [] (juce::uint8 v) { return (juce::uint8) ((float) v * kFiveSevenths); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

ZemIconButtonComponent::ZemIconButtonComponent (const juce::String& svgText, juce::Colour newDownColour, juce::Colour newNormalColour, bool shouldBeMomentary)
    : ZemButton ({}, shouldBeMomentary)
{
    onColour = juce::Colour (0x00ffffff);

    // The XML is parsed once, but each icon gets its own drawable so each can be recoloured alone.
    const auto svg = juce::parseXML (svgText);
    normalIcon = parseIcon (svg.get());
    downIcon = parseIcon (svg.get());
    hoverIcon = parseIcon (svg.get());

    // Either all three icons exist or none does, which is why refreshIcons checks only normalIcon.
    if (normalIcon == nullptr || downIcon == nullptr || hoverIcon == nullptr)
    {
        DBG ("ZemIconButtonComponent: the icon's SVG is missing or unreadable; the button draws nothing");
        normalIcon.reset();
        downIcon.reset();
        hoverIcon.reset();
    }

    // Children added later lie on top, so the hover icon covers the normal icon when both show.
    for (auto* icon : { normalIcon.get(), downIcon.get(), hoverIcon.get() })
        if (icon != nullptr)
            addAndMakeVisible (icon);

    const juce::Colour black (0xff000000);
    normalColour = newNormalColour;
    downColour = newDownColour;
    // Here the hover colour comes from the down colour, while setIconColour derives it from the
    // new normal colour instead.
    hoverColour = lightened (newDownColour);
    replaceIn (normalIcon.get(), black, normalColour);
    replaceIn (downIcon.get(), black, downColour);
    replaceIn (hoverIcon.get(), black, hoverColour);

    refreshIcons();
}

ZemIconButtonComponent::~ZemIconButtonComponent()
{
    // The icons are children; they must go before the members that own them are destroyed.
    removeAllChildren();
}

void ZemIconButtonComponent::setIconColour (juce::Colour newColour)
{
    if (newColour == normalColour)
        return;

    const auto newDown = darkened (newColour);
    const auto newHover = lightened (newColour);
    // The old colours are replaced before the fields change, because replaceColour must find the
    // colour each drawable holds now.
    replaceIn (normalIcon.get(), normalColour, newColour);
    replaceIn (downIcon.get(), downColour, newDown);
    replaceIn (hoverIcon.get(), hoverColour, newHover);

    normalColour = newColour;
    downColour = newDown;
    hoverColour = newHover;
    repaint();
}

void ZemIconButtonComponent::refreshIcons()
{
    if (normalIcon == nullptr)
        return;

    normalIcon->setVisible (false);
    downIcon->setVisible (false);
    hoverIcon->setVisible (false);

    const auto on = getToggleState();

    // An off, enabled button under the mouse shows the hover icon over the normal one; an on
    // button shows only the down icon.
    if (isMouseOver && isEnabled() && ! on)
        hoverIcon->setVisible (true);

    (on ? downIcon : normalIcon)->setVisible (true);
    repaint();
}

void ZemIconButtonComponent::mouseEnter (const juce::MouseEvent& e)
{
    isMouseOver = true;
    refreshIcons();
    ZemButton::mouseEnter (e);
}

void ZemIconButtonComponent::mouseExit (const juce::MouseEvent& e)
{
    isMouseOver = false;
    refreshIcons();
    ZemButton::mouseExit (e);
}

void ZemIconButtonComponent::mouseDown (const juce::MouseEvent& e)
{
    // Clearing the flag hides the hover icon while the button is pressed; only the next mouseEnter
    // sets it again.
    isMouseOver = false;
    refreshIcons();
    ZemButton::mouseDown (e);
}

void ZemIconButtonComponent::mouseUp (const juce::MouseEvent& e)
{
    refreshIcons();
    ZemButton::mouseUp (e);
}

void ZemIconButtonComponent::buttonStateChanged()
{
    ZemButton::buttonStateChanged();
    refreshIcons();
}

void ZemIconButtonComponent::resized()
{
    const auto area = getLocalBounds().toFloat();

    for (auto* icon : { normalIcon.get(), downIcon.get(), hoverIcon.get() })
        if (icon != nullptr)
        {
            icon->setBounds (getLocalBounds());
            icon->setTransformToFit (area, juce::RectanglePlacement::centred);
        }
}

void ZemIconButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    // The constructor makes onColour fully transparent, so by default only the icons are seen.
    if (onColour.getAlpha() == 0)
        return;

    const auto over = isMouseOver && isEnabled();
    // Under the mouse the face moves a tenth towards white: a channel of 100 becomes 255 - 155 x
    // 10/11 = 114.09, so 114.
    g.setColour (over ? towardsWhite (onColour, kTenElevenths) : onColour);
    g.fillRect (getLocalBounds());
}
