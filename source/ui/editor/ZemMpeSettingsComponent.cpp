/*
 * Draws and wires the floating MPE settings panel. Its knobs and buttons write into the
 * processor's settings atomics from their onValueChange and onClick callbacks.
 * refreshFromProcessor copies those atomics back into the controls when toggle shows the panel and
 * on every action message from the processor. The ON button goes through switchMpe, which asks the
 * processor to change mode, calls its optional callback and releases notes. The panel is not a
 * child of its parent until toggle adds it, and hide or the close button takes it out again.
 * ZemSkewKnobComponent paints the base knob first, then draws the pressure curve its value selects
 * inside it.
 */
#include "ui/editor/ZemMpeSettingsComponent.h"

#include "engine/mpe/ZemMpeProcessor.h"
#include "params/SharedConstants.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <cmath>

namespace
{
// Fill and frame colours of the panel's rounded background, used only by
// ZemMpeSettingsComponent::paint.
constexpr juce::uint32 kPanelArgb = 0xff232323;
constexpr juce::uint32 kFrameArgb = 0xff666666;
// Fixed panel size set in the constructor; the layout in resized assumes this width, e.g.
// closeButton at 590 - 90 = 500.
constexpr int kWidth = 590;
constexpr int kHeight = 400;

// Every caption in this file is drawn this way, so text that is too long is squeezed or wrapped to
// at most maxLines lines instead of being clipped.
void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
                  int maxLines, float height)
{
    g.setFont (makeFont ("default", height));
    g.drawFittedText (text, area, justification, maxLines);
}

// One stroke shared by the faint track and the value arc, so the arc lies exactly over the track.
juce::PathStrokeType knobStroke()
{
    return { 6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

// --- Knobs -------------------------------------------------------------------------------------

ZemMpeSliderComponent::ZemMpeSliderComponent (const juce::String& captionText) : caption (captionText)
{
    // Knobs are turned by vertical drags, show no number box and step in hundredths over 0..1,
    // which is the range the settings atomics expect.
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.01);
    // The knob is cached as an image, so its costly gradients and shadow are only redrawn when the
    // knob itself is repainted.
    setBufferedToImage (true);
}

// A wheel turn reaches the slider only while the pointer is over this knob; in every other case
// the event is dropped here.
void ZemMpeSliderComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isMouseOver())
        juce::Slider::mouseWheelMove (e, wheel);
}

// The caption, track, value arc and shaded body are all laid out from the component's size.
void ZemMpeSliderComponent::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // p is the value as a fraction 0..1 of the range and sets how far the arc sweeps.
    const float p = (float) valueToProportionOfLength (getValue());
    // cy is taken from the width, so the dial sits in a width-sized square at the top and the
    // extra height holds the caption. For the panel's 120x160 knobs: cx = cy = 60, m = 120, radius
    // = 38.4.
    const float cx = w / 2.0f, cy = w / 2.0f, m = juce::jmin (w, h), radius = 0.32f * m;
    const juce::Colour light (mpeLightColour);

    g.setColour (light);
    // The caption box starts 60 px above the bottom and is 80 px tall, so it reaches past the
    // knob's lower edge and that part is clipped.
    drawCaption (g, caption, { 0, getHeight() - 60, getWidth(), 80 }, juce::Justification::centredTop, 3, 18.0f);

    juce::Path track;
    // The track runs from about -135 degrees to +135 degrees, with 0 straight up. Its fixed end
    // points are 0.32 * sin(135 degrees), about 0.2265 of m, from the centre, the same fraction as
    // the radius, so the stepped polyline closes exactly on the arc's ends.
    track.startNewSubPath (cx - 0.22654428f * m, cy + 0.22600372f * m);
    for (float a = -2.305f; a < 2.355f; a += 0.05f)
        track.lineTo (cx + radius * std::sin (a), cy - radius * std::cos (a));
    track.lineTo (cx + 0.22654428f * m, cy + 0.22600372f * m);
    g.setColour (light.withAlpha ((juce::uint8) 0x33));
    g.strokePath (track, knobStroke());

    juce::Path arc;
    // The arc starts at -2.355 rad and sweeps 4.71 * p. So p = 0 draws nothing, p = 0.5 ends
    // straight up, and p = 1 ends at +2.355 rad, over the whole track.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, -2.355f, 4.71f * p - 2.355f, true);
    g.setColour (light);
    g.strokePath (arc, knobStroke());

    const auto c1 = findColour (juce::Slider::textBoxTextColourId);
    const auto c2 = findColour (juce::Slider::backgroundColourId);
    // The body sits 9 px inside the arc's radius, leaving a gap for the 6 px stroke. For a
    // 120-wide knob its radius is 29.4.
    const float bodyRadius = radius - 9.0f;
    const juce::Rectangle<float> body (cx - bodyRadius, cy - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);
    juce::Path bodyPath;
    bodyPath.addEllipse (body);
    // The drop shadow is rendered before the body fill, so the body covers the shadow's inner part
    // and only the outer edge shows.
    shadow.render (g, bodyPath);
    g.setColour (c1.interpolatedWith (c2, 0.5f));
    g.fillPath (bodyPath);

    const auto brightest = [] (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); };
    // The brightest channel of each colour decides which is the lighter one. The body gradient's
    // end weights are then chosen so its top stays the lighter end whichever way round the colours
    // are.
    const bool lighterBackground = brightest (c2) > brightest (c1);
    const auto top = c1.interpolatedWith (c2, lighterBackground ? 0.9f : 0.8f);
    const auto bottom = c1.interpolatedWith (c2, lighterBackground ? 0.7f : 0.9f);
    const auto inner = body.reduced (0.5f);
    g.setGradientFill ({ top.withMultipliedSaturation (0.9f), cx, inner.getY(), bottom.withMultipliedSaturation (0.9f), cx, inner.getBottom(), false });
    g.fillEllipse (inner);

    // A 1 px rim goes from a light top to a dark bottom, drawn last so it lies over the filled
    // body.
    g.setGradientFill ({ juce::Colour (0x99ffffff), cx, body.getY(), juce::Colour (0x99121212), cx, body.getBottom(), false });
    g.drawEllipse (body, 1.0f);
}

float ZemSkewKnobComponent::curve (float x, float v) noexcept
{
    if (v <= 0.5f)
        return x * ((0.5f - v) * x + v);
    return (v - 0.5f) * (1.0f - (1.0f - x) * (1.0f - x)) + (1.0f - v) * x;
}

void ZemSkewKnobComponent::paint (juce::Graphics& g)
{
    // The plain knob is painted first, so the curve box lies on top of its body.
    ZemMpeSliderComponent::paint (g);

    const float w = (float) getWidth(), m = (float) juce::jmin (getWidth(), getHeight());
    // The box is centred on the dial and sized from its radius. For 120x160: x0 = y0 = 19, bw =
    // 82, bh = 72 and the baseline yb = 91.
    const int x0 = (int) ((w - 0.64f * m) / 2.0f - 2.0f);
    const int y0 = (int) (w / 2.0f - 2.0f - 0.32f * m);
    const int bw = getWidth() - 2 * x0;
    const int bh = (int) (0.88f * (float) bw);
    const int yb = y0 + bh;
    // Returns before drawing when the knob is too small for a box with positive size.
    if (bw <= 0 || bh <= 0)
        return;

    g.setColour (juce::Colour (mpeDarkColour));
    g.fillRect (x0 - 1, y0 - 1, bw + 2, bh + 2);

    const float value = (float) getValue();
    juce::Path line;
    line.startNewSubPath ((float) x0, (float) yb);
    // curve never exceeds 0.5, so scaling it by 2 * bh puts the top of the box at the curve's
    // maximum.
    for (int i = 0; i < bw; ++i)
        line.lineTo ((float) (x0 + i), (float) yb - 2.0f * (float) bh * curve ((float) i / (float) bw, value));
    g.setColour (juce::Colour (mpeCurveColour));
    // The line is stroked before it is closed down to the baseline, so the closing edges only show
    // in the translucent fill and never as a bright stroke.
    g.strokePath (line, juce::PathStrokeType (2.0f));
    line.lineTo ((float) (x0 - 1 + bw), (float) yb);
    line.closeSubPath();
    g.setColour (juce::Colour (mpeCurveColour).withAlpha ((juce::uint8) 0x33));
    g.fillPath (line);
}

// --- Buttons -----------------------------------------------------------------------------------

ZemMpeButtonComponent::ZemMpeButtonComponent (const juce::String& captionText, bool isMomentary) : caption (captionText)
{
    setButtonText (captionText);
    momentary = isMomentary;
    // Every click toggles the state, which the panel's onClick handlers read right after.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

// The highlight and pressed flags are ignored, so only the toggle state changes how the button
// looks.
void ZemMpeButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    const juce::Colour light (mpeLightColour), dark (mpeDarkColour);
    // On is filled nearer the light colour with dark text, and off nearer the dark colour with
    // light text.
    g.setColour (light.interpolatedWith (dark, on ? 0.3f : 0.8f));
    g.fillRect (getLocalBounds());
    g.setColour (on ? dark : light);
    drawCaption (g, caption, getLocalBounds(), juce::Justification::centred, 2, 18.0f);
}

// --- The panel ---------------------------------------------------------------------------------

ZemMpeSettingsComponent::ZemMpeSettingsComponent (ZemPropertiesBase&, ZemMpeProcessor& processor, juce::Component& parent, int, int)
    : mpeProcessor (processor),
      parentComponent (parent)
{
    // Each knob's callback writes into a processor atomic, so a drag takes effect without going
    // through the parameter tree.
    auto& settings = mpeProcessor.settings;
    const auto knob = [this] (std::unique_ptr<ZemMpeSliderComponent>& slot, const char* caption, std::atomic<float>& field)
    {
        slot = std::make_unique<ZemMpeSliderComponent> (caption);
        auto* slider = slot.get();
        // The callback holds the slider's raw pointer and a reference to the processor's field, so
        // it relies on the processor outliving this panel.
        slider->onValueChange = [slider, &field] { field.store ((float) slider->getValue()); };
        addAndMakeVisible (*slider);
    };
    knob (crossfade1Slider, "MPE 1\nPRESSURE\nTIMBRE MIX", settings.crossfade1);
    knob (crossfade2Slider, "MPE 2\nPRESSURE\nTIMBRE MIX", settings.crossfade2);
    knob (riseSlider, "RISE\nSPEED", settings.rise);
    knob (fallSlider, "FALL\nSPEED", settings.fall);

    bipolarTimbreButton = std::make_unique<ZemMpeButtonComponent> ("BIPOLAR\nTIMBRE", false);
    bipolarTimbreButton->onClick = [this] { mpeProcessor.settings.bipolarTimbre.store (bipolarTimbreButton->getToggleState()); };
    addAndMakeVisible (*bipolarTimbreButton);

    pressureSkewKnob = std::make_unique<ZemSkewKnobComponent> ("PRESSURE\nSKEW");
    pressureSkewKnob->onValueChange = [this] { mpeProcessor.settings.pressureScale.store ((float) pressureSkewKnob->getValue()); };
    addAndMakeVisible (*pressureSkewKnob);

    onButton = std::make_unique<ZemMpeButtonComponent> ("ON", false);
    onButton->onClick = [this] { switchMpe (onButton->getToggleState()); };
    addAndMakeVisible (*onButton);

    closeButton = std::make_unique<ZemMpeButtonComponent> ("X", true);
    // Hides only on the click that turns the button on. hide then sets it back to off without a
    // notification, so the next click hides again.
    closeButton->onClick = [this] { if (closeButton->getToggleState()) hide(); };
    addAndMakeVisible (*closeButton);

    lockButton = std::make_unique<ZemMpeButtonComponent> ("LOCK", false);
    lockButton->onClick = [this] { mpeProcessor.settingsLocked.store (lockButton->getToggleState()); };
    addAndMakeVisible (*lockButton);

    setSize (kWidth, kHeight);
    // Centres the panel in its parent; an owner that sets bounds afterwards replaces this
    // position.
    setCentrePosition (parentComponent.getWidth() / 2, parentComponent.getHeight() / 2);
    // Every action message from the processor now reloads the controls. The destructor must remove
    // the listener so the processor never calls a destroyed panel.
    mpeProcessor.addActionListener (this);
}

ZemMpeSettingsComponent::~ZemMpeSettingsComponent()
{
    mpeProcessor.removeActionListener (this);
}

void ZemMpeSettingsComponent::switchMpe (bool on)
{
    // Requests only: the audio thread switches the instrument and releases every note itself,
    // before its next sample, so no note-off is sent from here.
    if (on)
        mpeProcessor.enableMpeMode (mpeProcessor.settings.pitchbendRange.load());
    else
        mpeProcessor.enableLegacyMode();
    // The callback is optional and is only called when one has been set.
    if (mpeProcessor.mpeEnabledCallback)
        mpeProcessor.mpeEnabledCallback (on);
    mpeProcessor.releaseAllNotes();
}

void ZemMpeSettingsComponent::refreshFromProcessor()
{
    auto& settings = mpeProcessor.settings;
    // The toggle is set without a notification, so reloading it never runs switchMpe again.
    onButton->setToggleState (mpeProcessor.isMpeModeRequested(), juce::dontSendNotification);
    // A setValue with an unchanged value sends nothing. A changed one is sent later from the
    // message loop, and onValueChange then stores the same loaded value back into its atomic.
    crossfade1Slider->setValue (settings.crossfade1.load(), juce::sendNotificationAsync);
    crossfade2Slider->setValue (settings.crossfade2.load(), juce::sendNotificationAsync);
    riseSlider->setValue (settings.rise.load(), juce::sendNotificationAsync);
    fallSlider->setValue (settings.fall.load(), juce::sendNotificationAsync);
    bipolarTimbreButton->setToggleState (settings.bipolarTimbre.load(), juce::dontSendNotification);
    // The skew knob and the bipolar button are set silently, so reloading them writes nothing
    // back.
    pressureSkewKnob->setValue (settings.pressureScale.load(), juce::dontSendNotification);
}

// The message text is ignored, so every message from the processor causes a full reload.
void ZemMpeSettingsComponent::actionListenerCallback (const juce::String&)
{
    refreshFromProcessor();
}

void ZemMpeSettingsComponent::toggle()
{
    // Shown means a child of the panel here, so that a panel whose window is not on screen yet
    // still toggles.
    if (getParentComponent() == &parentComponent)
    {
        hide();
        return;
    }
    setVisible (true);
    parentComponent.addAndMakeVisible (this);
    // toFront(false) brings the panel above its siblings without taking keyboard focus.
    toFront (false);
    // Refreshed after showing, so the controls reflect settings changed while the panel was
    // hidden.
    refreshFromProcessor();
}

void ZemMpeSettingsComponent::hide()
{
    // Resets the momentary close button even when the panel is already hidden, so the next click
    // on it still reads as on.
    closeButton->setToggleState (false, juce::dontSendNotification);
    if (getParentComponent() == &parentComponent)
        parentComponent.removeChildComponent (this);
}

void ZemMpeSettingsComponent::resized()
{
    const int w = getWidth();
    // Two rows of 160: ON and BIPOLAR on the left, the two mix knobs above RISE and FALL, and the
    // skew knob at x = 450 spanning both rows' top. With width 590, X sits at x = 500 and LOCK at
    // x = 386.
    onButton->setBounds (50, 100, 100, 80);
    bipolarTimbreButton->setBounds (onButton->getBounds().translated (0, 160));
    crossfade1Slider->setBounds (onButton->getRight() + 20, onButton->getY() - 30, 120, 160);
    crossfade2Slider->setBounds (crossfade1Slider->getRight() + 20, crossfade1Slider->getY(), 120, 160);
    riseSlider->setBounds (crossfade1Slider->getBounds().translated (0, 160));
    fallSlider->setBounds (crossfade2Slider->getBounds().translated (0, 160));
    pressureSkewKnob->setBounds (crossfade2Slider->getRight() + 20, crossfade2Slider->getY(), 120, 160);
    pressureSkewKnob->setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    closeButton->setBounds (w - 90, 20, 50, 50);
    lockButton->setBounds (closeButton->getX() - 114, 20, 110, 50);
}

void ZemMpeSettingsComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (kPanelArgb));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 10.0f);
    g.setColour (juce::Colour (kFrameArgb));
    // The frame is inset by 1 px, and jmax keeps its size from going negative on a panel narrower
    // or shorter than 2 px.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), 10.0f, 1.0f);
    g.setColour (juce::Colour (mpeLightColour));
    drawCaption (g, "MPE SETTINGS", { 50, 20, w, 60 }, juce::Justification::topLeft, 2, 40.0f);
}
