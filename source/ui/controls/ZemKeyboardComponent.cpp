/*
 * Builds and drives the bottom strip: KeyboardStripLayout::compute turns the strip's size into a
 * key width and bounds for both keyboards and both wheels, and resized applies them. A 500 ms
 * timer checks whether MPE is requested and swaps which keyboard is visible and each wheel's
 * mpeMode. A 33 ms NoteFollower copies the notes the MPE processor publishes into the on-screen
 * instrument. The wheel attachments report through displayForwarder, so they work even before
 * `display` is set.
 */
#include "ui/controls/ZemKeyboardComponent.h"

#include "engine/mpe/ZemMpeProcessor.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "ui/controls/ColourScaling.h"

#include <cmath>

namespace
{
constexpr float kNominalKeyWidth = 36.0f;

// Each channel 255 - (255 - c) / 1.1.
juce::Colour brightenedByATenth (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.1f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

} // namespace

KeyboardStripLayout KeyboardStripLayout::compute (int width, int height, bool modulationWheelVisible) noexcept
{
    KeyboardStripLayout layout;

    // A strip narrower than one key still gets one key of its own width, never a division by 0.
    const int keysAcross = juce::jmax (1, width / (int) kNominalKeyWidth);
    // Example: a width of 800 fits 800 / 36 = 22 keys, each 800 / 22 = 36.36 px wide, so the keys
    // fill the width; a width of 0 or less keeps 36.
    layout.keyWidth = width > 0 ? (float) width / (float) keysAcross : kNominalKeyWidth;

    // With the modulation wheel: 2 x 36.36 + 30 = 102.73, truncated to 102; without it, 36.36 + 20
    // gives 56.
    const float left = modulationWheelVisible ? 2.0f * layout.keyWidth + 30.0f : layout.keyWidth + 20.0f;
    // For an 800 x 100 strip the keyboard sits at x 102, y 2, with width 800 - 102 - 8 = 690 and
    // height 98; jmax keeps tiny strips from getting negative sizes.
    layout.keyboard = { (int) left, 2, juce::jmax (0, width - (int) left - 8), juce::jmax (0, height - 2) };
    layout.pitchWheel = { 10, layout.keyboard.getY(), (int) layout.keyWidth, layout.keyboard.getHeight() };
    // The modulation wheel sits one wheel width plus 10 px right of the pitch wheel: x 56 to 92
    // here, clear of the keyboard at 102.
    layout.modulationWheel = layout.pitchWheel.withX (layout.pitchWheel.getX() + (int) layout.keyWidth + 10);
    return layout;
}

void ZemKeyboardComponent::DisplayForwarder::showParameter (juce::String id, float value)
{
    // Until display is set, each call is dropped.
    if (owner.display != nullptr)
        owner.display->showParameter (id, value);
}

void ZemKeyboardComponent::DisplayForwarder::setText (juce::String name, juce::String value)
{
    if (owner.display != nullptr)
        owner.display->setText (name, value);
}

void ZemKeyboardComponent::DisplayForwarder::parameterChanged (juce::String id, float value)
{
    if (owner.display != nullptr)
        owner.display->parameterChanged (id, value);
}

// The instrument sends its MIDI to the core's message-thread input, and it must be built before
// mpeKeyboard, which takes it.
ZemKeyboardComponent::ZemKeyboardComponent (ZemCore& coreToUse, ZemDisplayParemterChangedCallback* displayToUse)
    : display (displayToUse),
      core (coreToUse),
      instrument ([&coreToUse] (const juce::MidiMessage& message) { return coreToUse.playFromMessageThread (message); }),
      midiKeyboard (coreToUse.keyboardState, coreToUse.keyboardStateMirror, juce::KeyboardComponentBase::horizontalKeyboard),
      mpeKeyboard (instrument, juce::KeyboardComponentBase::horizontalKeyboard)
{
    midiKeyboard.setOpaque (true);
    midiKeyboard.setBlackNoteLengthProportion (0.6f);
    midiKeyboard.setBlackNoteWidthProportion (0.75f);
    mpeKeyboard.setOpaque (true);
    mpeKeyboard.setBlackNoteLengthProportion (0.6f);
    mpeKeyboard.setBlackNoteWidthProportion (1.0f);

    setOpaque (true);

    for (juce::KeyboardComponentBase* keyboard : { (juce::KeyboardComponentBase*) &midiKeyboard, (juce::KeyboardComponentBase*) &mpeKeyboard })
    {
        keyboard->setOctaveForMiddleC (4);
        keyboard->setLowestVisibleKey (kLowestVisibleKey);
    }

    setKeyboardColours();

    for (juce::KeyboardComponentBase* keyboard : { (juce::KeyboardComponentBase*) &midiKeyboard, (juce::KeyboardComponentBase*) &mpeKeyboard })
    {
        // Clicking a key never takes keyboard focus from elsewhere.
        keyboard->setWantsKeyboardFocus (false);
        keyboard->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*keyboard);
    }

    addAndMakeVisible (pitchWheelSlider);
    addAndMakeVisible (modulationWheelSlider);
    // The modulation wheel starts hidden; the listener added next re-lays out the strip whenever
    // its visibility changes.
    modulationWheelSlider.setVisible (false);
    modulationWheelSlider.addComponentListener (this);

    auto& noHostTree = *core.getParams().noHostTreeState;
    modulationWheelAttachment = std::make_unique<ZemSliderAttachment> (noHostTree, ParameterIds::modulationwheel, modulationWheelSlider,
                                                                      &displayForwarder);
    pitchWheelAttachment = std::make_unique<ZemSliderAttachment> (noHostTree, ParameterIds::pitchwheel, pitchWheelSlider, &displayForwarder);
    pitchWheelSlider.springBack = true;

    setViewportIgnoreDragFlag (true);

    // Polling once now shows the right keyboard at once, rather than after the first 500 ms.
    timerCallback();
    startTimer (kModeCheckIntervalMs);
    noteFollower.startTimer (kNoteFollowIntervalMs);
}

ZemKeyboardComponent::~ZemKeyboardComponent()
{
    // The timers stop first so no poll runs during teardown; the attachments go while their
    // sliders and tree are still alive.
    noteFollower.stopTimer();
    stopTimer();
    modulationWheelSlider.removeComponentListener (this);
    modulationWheelAttachment.reset();
    pitchWheelAttachment.reset();
}

void ZemKeyboardComponent::setKeyboardColours()
{
    const auto scrollColour = brightenedByATenth (backgroundColour).withAlpha ((juce::uint8) 0);

    midiKeyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffb1b1b1));
    midiKeyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff080808));
    midiKeyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x10989898));
    midiKeyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0x40ffff98));
    midiKeyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, scrollColour);
    midiKeyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, scrollColour);
    midiKeyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, juce::Colour (0xff454545));
    midiKeyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x88000000));

    // The MPE keyboard draws white and black keys in one colour taken from the background.
    const auto keyColour = scaledRgb (backgroundColour, 1.0f / 1.1f);
    mpeKeyboard.setColour (juce::MPEKeyboardComponent::whiteNoteColourId, keyColour);
    mpeKeyboard.setColour (juce::MPEKeyboardComponent::blackNoteColourId, keyColour);
    mpeKeyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, backgroundColour.withAlpha ((juce::uint8) 0));
    mpeKeyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, juce::Colour (0x00787878));
    mpeKeyboard.setColour (juce::MPEKeyboardComponent::textLabelColourId, foregroundColour);
    mpeKeyboard.setColour (juce::MPEKeyboardComponent::noteCircleFillColourId, foregroundColour.withAlpha ((juce::uint8) 0x99));
    mpeKeyboard.setColour (juce::MPEKeyboardComponent::noteCircleOutlineColourId, foregroundColour);
}

void ZemKeyboardComponent::timerCallback()
{
    // Each mode poll also gives the instrument a chance to send the note-offs it held back.
    instrument.retryHeldBackNoteOffs();

    const bool mpe = core.getMpeProcessor().isMpeModeRequested();

    for (auto* wheel : { &modulationWheelSlider, &pitchWheelSlider })
    {
        // A wheel is repainted only when its mode actually changes.
        if (wheel->mpeMode != mpe)
        {
            wheel->mpeMode = mpe;
            wheel->repaint();
        }
    }

    // Leaving MPE while the MPE keyboard still shows releases its notes before it is hidden, so
    // none keeps sounding.
    if (! mpe && mpeKeyboard.isVisible())
        instrument.releaseAllHeldNotes();

    mpeKeyboard.setVisible (mpe);
    midiKeyboard.setVisible (! mpe);
}

void ZemKeyboardComponent::followProcessorNotes()
{
    // processorNotesSeen persists between polls for readIfChanged to compare against; the
    // instrument follows only when a change is reported.
    if (core.getMpeProcessor().noteSnapshot.readIfChanged (processorNotes, processorNotesSeen))
        instrument.follow (processorNotes);
}

void ZemKeyboardComponent::componentVisibilityChanged (juce::Component&)
{
    resized();
}

void ZemKeyboardComponent::resized()
{
    const auto layout = KeyboardStripLayout::compute (getWidth(), getHeight(), modulationWheelSlider.isVisible());

    for (juce::KeyboardComponentBase* keyboard : { (juce::KeyboardComponentBase*) &midiKeyboard, (juce::KeyboardComponentBase*) &mpeKeyboard })
    {
        // Both keyboards share these bounds; only one is visible at a time.
        keyboard->setBounds (layout.keyboard);
        keyboard->setKeyWidth (layout.keyWidth);
        keyboard->setScrollButtonWidth (1);
    }

    pitchWheelSlider.setBounds (layout.pitchWheel);
    modulationWheelSlider.setBounds (layout.modulationWheel);

    // This is set again after the key width changes, so the strip still begins at note 36.
    midiKeyboard.setLowestVisibleKey (kLowestVisibleKey);
    mpeKeyboard.setLowestVisibleKey (kLowestVisibleKey);
}

void ZemKeyboardComponent::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    // The strip is opaque, so the fill reaches one pixel past every edge.
    g.fillRect (-1, -1, getWidth() + 2, getHeight() + 2);

    const auto keyboard = midiKeyboard.getBounds();
    g.setColour (foregroundColour.withAlpha ((juce::uint8) 0x99));
    // The frame starts 2 px left of and above the keyboard and is 5 px wider, so a rim shows above
    // it and at both ends; both keyboards share these bounds.
    g.fillRoundedRectangle ((float) keyboard.getX() - 2.0f, (float) keyboard.getY() - 2.0f, (float) keyboard.getWidth() + 5.0f,
                            (float) keyboard.getHeight(), 4.0f);
}
