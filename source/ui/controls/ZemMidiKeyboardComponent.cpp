/*
 * Gives the framework keyboard a state of its own and the processor's notes to draw. Keys played
 * change ownState, whose Forwarder listener passes each note on to the processor's keyboard state.
 * A 20 Hz poll compares the mirror with notesShownDown and repaints the keys that changed. Both
 * draw methods treat a key as down when either the mouse or the mirror holds it.
 */
#include "ui/controls/ZemMidiKeyboardComponent.h"

#include "ui/controls/ColourScaling.h"
#include "ui/controls/StackShadow.h"

namespace
{
constexpr int kBlackKeyShadowMargin = 10;

juce::Path rectanglePath (float x, float y, float w, float h)
{
    juce::Path path;
    path.addRectangle (x, y, w, h);
    return path;
}
} // namespace

ZemMidiKeyboardComponent::ZemMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState, const KeyboardStateMirror& shownNotesToUse,
                                                    Orientation keyboardOrientation)
    : juce::MidiKeyboardComponent (ownState, keyboardOrientation),
      forwarder (keyboardState),
      shownNotes (shownNotesToUse)
{
    ownState.addListener (&forwarder);
    poll.startTimerHz (20);
}

ZemMidiKeyboardComponent::~ZemMidiKeyboardComponent()
{
    poll.stopTimer();
    // Releasing the keys the mouse holds sends note-offs through ownState and the forwarder, so
    // this must come before the listener is removed.
    juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
    ownState.removeListener (&forwarder);
}

void ZemMidiKeyboardComponent::Forwarder::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    playedInto.noteOn (channel, note, velocity);
}

void ZemMidiKeyboardComponent::Forwarder::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    playedInto.noteOff (channel, note, velocity);
}

bool ZemMidiKeyboardComponent::isShownDown (int midiNoteNumber) const noexcept
{
    // Only channels in the keyboard's display mask count.
    return shownNotes.isNoteOnForChannels (getMidiChannelsToDisplay(), midiNoteNumber);
}

void ZemMidiKeyboardComponent::showHeldNotes()
{
    // The range is clamped to 0..127 so the bitset index stays in range, whatever range the
    // keyboard shows.
    for (int note = juce::jmax (0, getRangeStart()); note <= juce::jmin (127, getRangeEnd()); ++note)
    {
        const bool down = isShownDown (note);
        if (notesShownDown[(size_t) note] != down)
        {
            notesShownDown[(size_t) note] = down;
            // Only keys whose state flipped are repainted.
            repaint (getRectangleForKey (note).getSmallestIntegerContainer());
        }
    }
}

void ZemMidiKeyboardComponent::paint (juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint (g);

    // The shapes lie mostly outside the keyboard; what falls inside is the shaded band.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The top path spans y -30 to 10, so only its lowest 10 px lie on the keyboard; the end paths
    // reach 6 px in from each side.
    topShadow.render (g, rectanglePath (-20.0f, -30.0f, w + 40.0f, 40.0f));
    leftShadow.render (g, rectanglePath (-6.0f, -6.0f, 12.0f, h + 12.0f));
    rightShadow.render (g, rectanglePath (w - 6.0f, -6.0f, 12.0f, h + 12.0f));

    // Transparent with the strip's colours: the keyboard shows no scroll buttons.
    g.setColour (scaledRgb (findColour (upDownButtonBackgroundColourId), 1.0f / 1.1f));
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
    // Clearing the image makes the next black key drawn rebuild the shadow at the new key size.
    blackKeyShadowImage = {};
    juce::MidiKeyboardComponent::resized();
}

void ZemMidiKeyboardComponent::visibilityChanged()
{
    // Hidden while a key is held (the MPE keyboard took its place): release the key.
    if (! isVisible())
        juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
}

void ZemMidiKeyboardComponent::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                              bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // A note held only by the host or the processor also draws as pressed.
    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown || isShownDown (midiNoteNumber), isOver,
                                                lineColour, textColour);
}

void ZemMidiKeyboardComponent::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    isDown = isDown || isShownDown (midiNoteNumber);

    // Empty or off-screen keys return before any image is built.
    if (area.isEmpty() || getLocalBounds().isEmpty() || ! area.intersects (getLocalBounds().toFloat()))
        return;

    if (! blackKeyShadowImage.isValid())
    {
        // The image is the key plus 10 px on each side: a 27 x 60 key gives a 47 x 80 image, and
        // jmax keeps it at least 1 x 1.
        const int width = juce::jmax (1, (int) area.getWidth() + 2 * kBlackKeyShadowMargin);
        const int height = juce::jmax (1, (int) area.getHeight() + 2 * kBlackKeyShadowMargin);
        blackKeyShadowImage = juce::Image (juce::Image::ARGB, width, height, true);

        juce::Graphics shadowGraphics (blackKeyShadowImage);
        juce::Path key;
        // The key shape sits at the margin, matching the 10 px offset the image is drawn at below.
        key.addRoundedRectangle ((float) kBlackKeyShadowMargin, (float) kBlackKeyShadowMargin, area.getWidth(), area.getHeight(), 2.0f);
        StackShadow { juce::Colour (0x45000000), 4, 4, 6, 0 }.drawDropShadow (shadowGraphics, key);
    }

    // This uses the isDown widened above, so notes held in the mirror look pressed and skip their
    // shadow.
    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);

    // A pressed key sits lower and casts no shadow.
    if (! isDown)
        g.drawImageAt (blackKeyShadowImage, (int) area.getX() - kBlackKeyShadowMargin, (int) area.getY() - kBlackKeyShadowMargin);
}
