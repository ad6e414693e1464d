#include "ui/controls/ZemMidiKeyboardComponent.h"

namespace
{
const juce::DropShadow kTopShadow { juce::Colour (0x66000000), 28, { 0, 8 } };
const juce::DropShadow kEndShadow { juce::Colour (0x66000000), 17, { 0, 0 } };
const juce::DropShadow kBlackKeyShadow { juce::Colour (0x45000000), 6, { 4, 4 } };
constexpr int kBlackKeyShadowMargin = 10;

juce::Path rectanglePath (float x, float y, float w, float h)
{
    juce::Path path;
    path.addRectangle (x, y, w, h);
    return path;
}
} // namespace

ZemMidiKeyboardComponent::ZemMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation)
    : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation)
{
}

ZemMidiKeyboardComponent::~ZemMidiKeyboardComponent()
{
    juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
}

void ZemMidiKeyboardComponent::buildEdgeShadows()
{
    const int width = getWidth();
    const int height = getHeight();

    if (width <= 0 || height <= 0)
    {
        edgeShadowImage = {};
        return;
    }

    // The shapes lie mostly outside the keyboard; what falls inside is the shaded band.
    edgeShadowImage = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (edgeShadowImage);
    kTopShadow.drawForPath (g, rectanglePath (-20.0f, -30.0f, (float) width + 40.0f, 40.0f));
    kEndShadow.drawForPath (g, rectanglePath (-6.0f, -6.0f, 12.0f, (float) height + 12.0f));
    kEndShadow.drawForPath (g, rectanglePath ((float) width - 6.0f, -6.0f, 12.0f, (float) height + 12.0f));
}

void ZemMidiKeyboardComponent::paint (juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint (g);

    if (edgeShadowImage.isValid())
        g.drawImageAt (edgeShadowImage, 0, 0);

    // Transparent with the strip's colours: the keyboard shows no scroll buttons.
    g.setColour (findColour (upDownButtonBackgroundColourId).darker (0.1f));
    g.fillRect (0, 0, getWidth(), 2);
}

bool ZemMidiKeyboardComponent::keyStateChanged (bool isKeyDown)
{
    return juce::MidiKeyboardComponent::keyStateChanged (isKeyDown);
}

void ZemMidiKeyboardComponent::focusLost (FocusChangeType cause)
{
    juce::MidiKeyboardComponent::focusLost (cause);
}

void ZemMidiKeyboardComponent::resized()
{
    blackKeyShadowImage = {};
    juce::MidiKeyboardComponent::resized();
    buildEdgeShadows();
}

void ZemMidiKeyboardComponent::visibilityChanged()
{
    // Hidden while a key is held (the MPE keyboard took its place): release the key.
    if (! isVisible())
        juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
}

void ZemMidiKeyboardComponent::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    if (area.isEmpty() || getLocalBounds().isEmpty() || ! area.intersects (getLocalBounds().toFloat()))
        return;

    if (! blackKeyShadowImage.isValid())
    {
        const int width = juce::jmax (1, (int) area.getWidth() + 2 * kBlackKeyShadowMargin);
        const int height = juce::jmax (1, (int) area.getHeight() + 2 * kBlackKeyShadowMargin);
        blackKeyShadowImage = juce::Image (juce::Image::ARGB, width, height, true);

        juce::Graphics shadowGraphics (blackKeyShadowImage);
        juce::Path key;
        key.addRoundedRectangle ((float) kBlackKeyShadowMargin, (float) kBlackKeyShadowMargin, area.getWidth(), area.getHeight(), 2.0f);
        kBlackKeyShadow.drawForPath (shadowGraphics, key);
    }

    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);

    // A pressed key sits lower and casts no shadow.
    if (! isDown)
        g.drawImageAt (blackKeyShadowImage, (int) area.getX() - kBlackKeyShadowMargin, (int) area.getY() - kBlackKeyShadowMargin);
}
