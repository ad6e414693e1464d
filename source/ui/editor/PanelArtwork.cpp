/*
 * Paints the main panel's fixed background: a gradient, section frames, fader and knob scales,
 * captions, pictograms and connector lines. The helpers in PanelArtwork each draw one element from
 * the coordinates they are given. ZemScalableComponent::paintPanelArtwork calls them in numbered
 * stages, taking most positions from the bounds of the panel's parts found by name, so the artwork
 * follows the layout table. Later stages paint over earlier ones, which is why the background
 * comes first.
 */
#include "ui/editor/PanelArtwork.h"

#include "ui/controls/ZemColourIds.h"
#include "ui/editor/ZemScalableComponent.h"

#include <cmath>

namespace PanelArtwork
{
namespace
{
// One shared stroke, 1.5 pixels wide with mitered joins and butt ends, used for all polylines,
// brackets and connectors.
const juce::PathStrokeType kStroke (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

// Starts a sub-path at the first point and joins each later point with a line, giving one open
// polyline. An empty list strokes an empty path.
void strokePolyline (juce::Graphics& g, std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto point : points)
    {
        if (first)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
        first = false;
    }
    g.strokePath (p, kStroke);
}

void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, juce::Justification j)
{
    // The final true lets drawText cut the text with an ellipsis when it does not fit the box.
    g.drawText (s, juce::Rectangle<float> (x, y, w, h), j, true);
}
} // namespace

// Every panel font is bold. horizontalScale narrows it, as with the 0.8 used for captions.
juce::Font font (const juce::String& typefaceName, float height, float horizontalScale)
{
    juce::Font f (typefaceName, height, juce::Font::bold);
    f.setHorizontalScale (horizontalScale);
    return f;
}

void drawSectionFrame (juce::Graphics& g, juce::Colour lineColour, juce::Colour titleColour, juce::Colour barColour, const juce::String& title,
                       float x, float y, float width, float height, bool bottomBar, bool extendRight, bool extendLeft, bool titleBar,
                       float bottomBarHeight)
{
    // Without extension the title bar is inset 1 pixel on each side (x + 1, width - 2). extendLeft
    // shifts the full-width bar to start at x - 1, and extendRight lets it run 1 pixel past x +
    // width, so it meets the next frame.
    const float bx = extendLeft ? x - 1.0f : x + 1.0f;
    const float bw = (extendLeft || extendRight) ? width : width - 2.0f;
    g.setColour (barColour);
    if (titleBar)
        g.fillRect (bx, y, bw, 32.0f);
    if (bottomBar)
    {
        // An extension flag adds a second full-width fill shifted the same way, which covers the
        // 1-pixel inset on that side.
        const float by = y + height - bottomBarHeight;
        g.fillRect (x + 1.0f, by, width - 2.0f, bottomBarHeight);
        if (extendRight)
            g.fillRect (x + 1.0f, by, width, bottomBarHeight);
        if (extendLeft)
            g.fillRect (x - 1.0f, by, width, bottomBarHeight);
    }
    g.setColour (titleColour);
    g.setFont (font ("Verdana", 14.0f));
    if (title.isNotEmpty())
        text (g, title, bx, y, bw, 32.0f, juce::Justification::centred);

    g.setColour (lineColour);
    // The side lines are 2 pixels wide, centred on x and on x + width, and run from below the
    // 32-pixel title bar. They stop bottomBarHeight above the foot whether or not the bottom bar
    // is drawn: 235 - 4 - 32 = 199 for a top-row frame. Adjacent frames share an edge, so one
    // frame's right line coincides with the next frame's left line.
    const float lineHeight = height - bottomBarHeight - 32.0f;
    g.fillRect (x - 1.0f, y + 32.0f, 2.0f, lineHeight);
    g.fillRect (x - 1.0f + width, y + 32.0f, 2.0f, lineHeight);
}

void drawFaderScale (juce::Graphics& g, juce::Colour tickColour, juce::Colour labelColour, juce::Rectangle<int> fader, int spanX,
                     int spanWidth, const juce::String& labelTop, const juce::String& labelMiddle, const juce::String& labelBottom)
{
    // Eleven lines split the fader height less 49 into tenths. For a 127-high fader, step is 7.8,
    // so at y 110 the lines run from 131 to 209, with each label box 9 pixels above its line.
    const double step = (fader.getHeight() - 49) * 0.1;
    const int lineLeft = fader.getX() - 6;
    // The scale runs from 6 pixels left of the first fader to 10 short of the span's right edge.
    // For pulsevolume at 472 to suboscvolume at 536 (40 wide), that is 466 to 566, with the
    // right-hand labels in 556 to 566.
    const int lineRight = spanX + spanWidth - 10;
    g.setFont (font ("arial", 8.0f));
    for (int i = 0; i <= 10; ++i)
    {
        const int lineY = fader.getY() + 21 + (int) (i * step);
        const int labelY = (int) (fader.getY() + 12 + i * step);
        g.setColour (tickColour);
        if (i == 0 || i == 5 || i == 10)
        {
            g.setColour (labelColour);
            const auto& label = i == 0 ? labelTop : (i == 5 ? labelMiddle : labelBottom);
            g.drawText (label, juce::Rectangle<int> (lineLeft, labelY, 10, 10), juce::Justification::centredLeft, true);
            g.drawText (label, juce::Rectangle<int> (spanX + spanWidth - 20, labelY, 10, 10), juce::Justification::centredRight, true);
        }
        // Skips the line when its width would be zero or negative, for example when an empty span
        // rectangle puts lineRight at -10.
        if (lineRight > lineLeft)
            g.fillRect (lineLeft, lineY, lineRight - lineLeft, 1);
    }
}

void drawKnobScale (juce::Graphics& g, juce::Rectangle<int> knob, juce::Colour colour, int kind)
{
    g.setColour (colour);
    const float cx = (float) (knob.getX() + knob.getWidth() / 2);
    // The width is used for both axes, so the centre is taken as if the knob were square from its
    // top-left corner.
    const float cy = (float) (knob.getY() + knob.getWidth() / 2);
    const float r = 0.55f * (float) knob.getWidth();

    auto tick = [&] (int l, float step, float thickness)
    {
        // Angles start at -2.355, so 13 ticks of 0.3925 span -2.355 to +2.355, a sweep centred on
        // the top. dx is the sine, and the root gives the cosine's magnitude, which is negated for
        // angles within about ±1.57 so those ticks point upward. For a 44-wide knob r is 24.2, and
        // each tick runs from 30% of r out to r.
        const float a = (float) l * step - 2.355f;
        const float dx = r * std::sin (a);
        float dy = std::sqrt (juce::jmax (0.0f, r * r - dx * dx));
        if (a > -1.57f && a < 1.57f)
            dy = -dy;
        g.drawLine (cx + 0.3f * dx, cy + 0.3f * dy, cx + dx, cy + dy, thickness);
    };

    const auto w = (float) knob.getWidth();
    // kind chooses the scale. 12 gives 13 ticks, heavier at both ends and the middle, with 0 and
    // 10 at the sides. 4 gives the ticks at steps 2 to 5 of 0.673, about -1.01 to +1.01 rad. 2
    // gives only the two end ticks, a flat and a sharp sign, and an arc. Any other kind draws
    // nothing.
    if (kind == 12)
    {
        for (int l = 0; l <= 12; ++l)
            tick (l, 0.3925f, (l == 0 || l == 6 || l == 12) ? 2.0f : 1.0f);
        g.setFont (font ("arial", 8.0f));
        // The number labels sit half a knob width right and left of the centre and 13 pixels below
        // it.
        g.drawText ("10", juce::Rectangle<int> ((int) (cx - 5.0f + w * 0.5f), (int) cy + 13, 10, 10), juce::Justification::centred, true);
        g.drawText ("0", juce::Rectangle<int> ((int) (cx - 5.0f - w * 0.5f), (int) cy + 13, 10, 10), juce::Justification::centred, true);
    }
    else if (kind == 4)
    {
        for (int l = 2; l <= 5; ++l)
            tick (l, 0.6728571f, 1.0f);
    }
    else if (kind == 2)
    {
        tick (0, 0.3925f, 1.0f);
        tick (12, 0.3925f, 1.0f);
        g.setFont (font ("arialbolt", 12.0f));
        g.drawText ("#", juce::Rectangle<int> ((int) (cx - 5.0f + w * 0.5f), (int) cy + 14, 10, 10), juce::Justification::centred, true);
        g.drawText ("b", juce::Rectangle<int> ((int) (cx - 5.0f - w * 0.5f), (int) cy + 14, 10, 10), juce::Justification::centred, true);
        juce::Path arc;
        // The arc lies 2 pixels outside the knob and runs from -2.155 to 2.155 rad, 0.2 short of
        // the end ticks on each side. JUCE's addArc measures these angles clockwise from twelve
        // o'clock.
        arc.addArc ((float) knob.getX() - 2.0f, (float) knob.getY() - 2.0f, w + 4.0f, (float) knob.getHeight() + 4.0f, -2.155f, 2.155f, true);
        g.strokePath (arc, juce::PathStrokeType (1.5f));
    }
}

void drawCaptionBelow (juce::Graphics& g, juce::Rectangle<int> control, const juce::String& s, int dy, int dx)
{
    g.setFont (font ("Verdana", 11.0f, 0.8f));
    // The box is 10 pixels wider on each side, and its top is the control's bottom + dy - 8. With
    // dy 0 the caption starts 8 pixels above the bottom edge; negative dy moves it further up.
    g.drawText (s, juce::Rectangle<int> (control.getX() + dx - 10, control.getBottom() + dy - 8, control.getWidth() + 20, 20),
                juce::Justification::centredTop, true);
}

void drawTriangleIcon (juce::Graphics& g, float x, float y, float s)
{
    // A zigzag 2.25 s wide and s tall that starts and ends at mid-height.
    strokePolyline (g, { { x, y + s / 2 }, { x + 0.75f * s, y }, { x + 1.5f * s, y + s }, { x + 2.25f * s, y + s / 2 } });
}

void drawSquareIcon (juce::Graphics& g, float x, float y, float s)
{
    // A square-wave outline 2 s wide and s tall, ending on a rising edge.
    strokePolyline (g, { { x, y + s }, { x, y }, { x + s, y }, { x + s, y + s }, { x + 2 * s, y + s }, { x + 2 * s, y } });
}

void drawPulseIcon (juce::Graphics& g, float x, float y, bool withModulation)
{
    // A 14-by-7 pulse whose high part is 3.5 wide. With modulation, dashed lines continue the top
    // to 8.4 and drop there, marking a second, wider pulse.
    strokePolyline (g, { { x, y + 7 }, { x, y }, { x + 3.5f, y }, { x + 3.5f, y + 7 }, { x + 14, y + 7 }, { x + 14, y } });
    if (withModulation)
    {
        const float dashes[] { 0.5f, 0.5f };
        g.drawDashedLine ({ x + 3.5f, y, x + 8.4f, y }, dashes, 2, 1.5f);
        g.drawDashedLine ({ x + 8.4f, y, x + 8.4f, y + 7 }, dashes, 2, 1.5f);
    }
}

void drawSelectorBracket (juce::Graphics& g, float x, bool pointLeft)
{
    // b sets the direction: prongs reach 10 pixels right, or left with pointLeft. The y values are
    // absolute, with a straight middle prong at 172.5 and outer prongs that step at half length to
    // 143 and 202, so the bracket fits only faders at the table's y of 110.
    const float b = pointLeft ? -10.0f : 10.0f;
    juce::Path p;
    p.startNewSubPath (x, 172.5f);
    p.lineTo (x + b, 172.5f);
    p.startNewSubPath (x, 159.0f);
    p.lineTo (x + b / 2, 159.0f);
    p.lineTo (x + b / 2, 143.0f);
    p.lineTo (x + b, 143.0f);
    p.startNewSubPath (x, 186.0f);
    p.lineTo (x + b / 2, 186.0f);
    p.lineTo (x + b / 2, 202.0f);
    p.lineTo (x + b, 202.0f);
    g.strokePath (p, kStroke);
}

void drawEnvelopeIcon (juce::Graphics& g, float x, float y)
{
    // An envelope outline 15 wide that rises 6 above y, falls to a flat stretch and returns to y.
    strokePolyline (g, { { x, y }, { x + 3, y - 6 }, { x + 6, y - 3 }, { x + 13, y - 3 }, { x + 15, y } });
}
} // namespace PanelArtwork

void ZemScalableComponent::paintPanelArtwork (juce::Graphics& g)
{
    using namespace PanelArtwork;
    using J = juce::Justification;

    // c105, c106 and c107 are the panel, frame and caption colours. The background uses a darker
    // and a lighter shade of the panel colour.
    const auto c105 = findColour (ZemColourIds::panelColourId);
    const auto c106 = findColour (ZemColourIds::frameColourId);
    const auto c107 = findColour (ZemColourIds::captionColourId);
    const auto tickColour = c107.withAlpha ((juce::uint8) 0xcc);
    const auto labelColour = c107.withAlpha ((juce::uint8) 0xff);
    const auto dark = c105.darker (0.1f);
    const auto light = c105.brighter (0.06f);

    // Looks a part up by name on every call. A part that is not found gives an empty rectangle at
    // 0,0, so its artwork lands at the top-left instead of failing.
    auto bounds = [this] (const char* name)
    {
        auto* part = findPart (name);
        return part != nullptr ? part->getBounds() : juce::Rectangle<int>();
    };

    // 1. Background.
    backgroundGradient = juce::ColourGradient (dark, 100.0f, 50.0f, dark, (float) getWidth() - 200.0f, (float) getHeight() - 50.0f, false);
    backgroundGradient.addColour (0.5, light);
    g.setGradientFill (backgroundGradient);
    g.fillAll();

    // 2. Section frames: titles in the panel colour on bars of the frame colour.
    struct Frame
    {
        const char* title;
        float x, y, w, h;
        bool titleBar, bottomBar, extendLeft, extendRight;
    };
    // Each frame starts where the previous one in its row ends (27 + 78 = 105, 105 + 126 = 231,
    // and so on), with the top row at y 53 and the lower row at 284. The first frame of each row
    // extends left; ENV and the arpeggiator frame extend right.
    static const Frame frames[] {
        { "", 27, 53, 78, 235, true, false, true, false },
        { "MODULATOR", 105, 53, 126, 235, true, false, false, false },
        { "VCO", 231, 53, 224, 235, true, false, false, false },
        { "SOURCE MIXER", 455, 53, 222, 235, true, false, false, false },
        { "VCF", 677, 53, 204, 235, true, false, false, false },
        { "VCA", 881, 53, 58, 235, true, false, false, false },
        { "ENV", 939, 53, 226, 235, true, false, false, true },
        { "", 27, 284, 204, 238, true, true, true, false },
        { "PITCH / MOD", 231, 284, 120, 238, true, true, false, false },
        { "VELOCITY", 351, 284, 92, 238, true, true, false, false },
        { "ARPEGGIATOR / SEQUENCER", 443, 284, 722, 238, true, true, false, true },
    };
    for (const auto& f : frames)
        drawSectionFrame (g, c106, c105, c106, f.title, f.x, f.y, f.w, f.h, f.bottomBar, f.extendRight, f.extendLeft, f.titleBar, 4.0f);
    // With the keyboard shown, an extra untitled frame gets a 32-pixel bottom bar and reaches y
    // 712, the bottom of the keyboard strip's rectangle.
    if (keyboardVisible)
        drawSectionFrame (g, c106, c105, c106, {}, 27, 460, 204, 252, true, true, true, false, 32.0f);

    // 3. Fader scales, one per group, running on to the group's last fader.
    static const std::pair<const char*, const char*> faderGroups[] {
        { "lforate", "lforate" },
        { "dcolfovalue", "dcolfovalue" },
        { "dcopwmvalue", "dcopwmvalue" },
        { "pulsevolume", "suboscvolume" },
        { "noisevolume", "noisevolume" },
        { "filtercutoff", "filterresonance" },
        { "filterenvelopevalue", "filterkeyboardvalue" },
        { "adsrattack", "adsrrelease" },
        { "controlbenderdco", "controlbendermodulation" },
        { "controlvelocityenvelope", "controlvelocityvolume" },
    };
    // For a one-fader group the same name appears twice, so the span is that fader's own bounds.
    for (const auto& [first, last] : faderGroups)
    {
        const auto span = bounds (last);
        drawFaderScale (g, tickColour, labelColour, bounds (first), span.getX(), span.getWidth(), "10", "5", "0");
    }

    // 4. Knob scales.
    for (const char* name : { "volume", "portamentointensity", "distortionamount", "arpseqtempo", "arpseqlength" })
        drawKnobScale (g, bounds (name), c107, 12);
    // Kind 4 matches the knobs the layout table gives four frames.
    drawKnobScale (g, bounds ("lfowaveform"), c107, 4);
    drawKnobScale (g, bounds ("dcorange"), c107, 4);
    drawKnobScale (g, bounds ("masterfinetune"), c107, 2);

    // 5. Captions.
    g.setColour (c107);
    g.setFont (font ("Verdana", 11.0f, 0.8f));
    const auto sync = bounds ("mainsyncmode");
    // These two lines sit 10 pixels right of the sync combo box and 10 pixels apart, so they
    // follow it when the keyboard strip moves it.
    g.drawText ("ARPEGGIATOR / SEQ", juce::Rectangle<int> (sync.getRight() + 10, sync.getY() + 2, 200, 20), J::topLeft, true);
    g.drawText ("SYNC MODE", juce::Rectangle<int> (sync.getRight() + 10, sync.getY() + 12, 200, 20), J::topLeft, true);
    // The remaining top-row captions use fixed coordinates instead of part bounds.
    g.drawText ("TUNE", juce::Rectangle<int> (54, 94, 100, 20), J::topLeft, true);
    g.drawText ("LFO/CLK", juce::Rectangle<int> (112, 89, 100, 20), J::topLeft, true);
    g.drawText ("RATE", juce::Rectangle<int> (112, 98, 100, 20), J::topLeft, true);
    g.drawText ("WAVEFORM", juce::Rectangle<int> (162, 94, 100, 20), J::topLeft, true);

    // The caption box is 100 wide and starts offset pixels left of the control, so its centre is
    // 50 - offset right of the control's x: 12 by default, 30 for SUB OSC. For filtercutoff at 692
    // the box spans 654 to 754.
    auto above = [&] (const char* name, const char* caption, int offset = 38)
    { g.drawText (caption, juce::Rectangle<int> (bounds (name).getX() - offset, 94, 100, 20), J::centredTop, true); };
    above ("dcolfovalue", "MOD");
    g.drawText ("RANGE", juce::Rectangle<int> (299, 94, 100, 20), J::topLeft, true);
    above ("dcopwmvalue", "PW");
    above ("suboscvolume", "SUB OSC", 20);
    above ("noisevolume", "NOISE");
    above ("filtercutoff", "FREQ");
    above ("filterresonance", "RES");
    above ("filterenvelopevalue", "ENV");
    above ("filtermodulationvalue", "MOD");
    above ("filterkeyboardvalue", "KYB");
    above ("adsrattack", "A");
    above ("adsrdecay", "D");
    above ("adsrsustain", "S");
    above ("adsrrelease", "R");

    // Two caption rows over the bender and velocity faders: names 14 pixels above the VCO bender
    // and the MPE labels 8 pixels higher. With the table's y of 368 these rows fall at 354 and
    // 346.
    const int nameRow = bounds ("controlbenderdco").getY() - 14;
    const int mpeRow = bounds ("controlbenderdco").getY() - 22;
    auto lower = [&] (const char* name, const char* caption, int row)
    { g.drawText (caption, juce::Rectangle<int> (bounds (name).getX() - 38, row, 100, 20), J::centredTop, true); };
    lower ("controlbenderdco", "VCO", nameRow);
    lower ("controlbenderfilter", "MPE 1", mpeRow);
    lower ("controlbenderfilter", "VCF", nameRow);
    lower ("controlbendermodulation", "MOD", nameRow);
    lower ("controlvelocityenvelope", "ENV", nameRow);
    lower ("controlvelocityvolume", "MPE 2", mpeRow);
    lower ("controlvelocityvolume", "VOL", nameRow);
    const auto tempo = bounds ("arpseqtempo");
    // TEMPO takes only the tempo knob's x and width; its y is fixed at 480.
    g.drawText ("TEMPO", juce::Rectangle<int> (tempo.getX(), 480, tempo.getWidth(), 20), J::centredTop, true);

    // 6. Captions below controls.
    struct Below
    {
        const char* control;
        const char* caption;
        int dy, dx;
    };
    // For a 44-high knob, dy -52 puts the caption's top 16 pixels above the knob. For a 14-high
    // horizontal knob, -22 does the same for the position marks, and 12 puts the name 4 pixels
    // below it. octavetranspose and portamentomode therefore appear twice, once per line.
    static const Below belowCaptions[] {
        { "arpseqsyncenabled", "SYNC", -53, -4 }, { "arpseqtempo", "RATE", -52, 0 },
        { "arpseqlength", "STEPS", -52, 0 },      { "arpenabled", "ARP", -48, -4 },
        { "seqenabled", "SEQ", -53, -4 },         { "lfosync", "SYNC", 0, -4 },
        { "lfotrigger", "TRIG", 0, -4 },          { "lfoinverted", "INV", 0, -4 },
        { "volume", "VOLUME", -52, 0 },           { "portamentointensity", "PORTAMENTO", -52, 0 },
        { "distortionamount", "DISTORTION", -52, 0 }, { "octavetranspose", "L    N    H", -22, 0 },
        { "portamentomode", "AUTO OFF  ON", -22, 0 }, { "octavetranspose", "TRANSPOSE", 12, 0 },
        { "portamentomode", "PORTAMENTO", 12, 0 },
    };
    for (const auto& b : belowCaptions)
        drawCaptionBelow (g, bounds (b.control), b.caption, b.dy, b.dx);

    // 7. The dark strip and the small captions beside the small toggles.
    g.setFont (font ("Verdana", 10.0f, 0.8f));
    g.setColour (dark);
    // The strip spans x 232 to 1164 and y 245 to 284, ending where the lower frames begin, and is
    // painted before the small captions drawn next.
    g.fillRect (232, 245, 932, 39);
    g.setColour (c107);
    auto twoLines = [&] (const char* name, const char* first, const char* second)
    {
        // Two-line captions start 24 pixels right of the small switch's x and use fixed rows at y
        // 250 and 258.
        const int x = bounds (name).getX() + 24;
        g.drawText (first, juce::Rectangle<int> (x, 250, 100, 20), J::topLeft, true);
        g.drawText (second, juce::Rectangle<int> (x, 258, 100, 20), J::topLeft, true);
    };
    twoLines ("dcolfovaluesnap", "SNAP TO", "NOTE");
    g.drawText ("FILTER FM", bounds ("fmintensity"), J::centred, true);
    twoLines ("whitenoiseenabled", "WHITE", "NOISE");
    twoLines ("filtervolumecorrection", "VOLUME", "COMP");
    twoLines ("filterenvelopevaluefullrange", "FULL RANGE", "ENVELOPE");
    twoLines ("adsrdecklick", "DE-CLICK", "ATTACK / RELEASE");
    // SWING is drawn in the panel colour, centred in the shuffle bar's bounds.
    g.setColour (c105);
    g.drawText ("SWING", bounds ("arpseqshuffle"), J::centred, true);

    // 8. Pictograms, their labels and connectors.
    g.setColour (c107);
    auto label = [&] (const char* s, int x, int y, int w, int h, J j = J::topLeft)
    { g.drawText (s, juce::Rectangle<int> (x, y, w, h), j, true); };

    // The waveform pictograms and the VCO footage labels use fixed coordinates around their knobs.
    drawTriangleIcon (g, 159, 153, 5);
    drawSquareIcon (g, 173, 144, 5);
    label ("RANDOM", 192, 141, 100, 20);
    label ("NOISE", 202, 151, 100, 20);

    label ("16'", 286, 150, 100, 20);
    label ("8'", 304, 140, 100, 20);
    label ("4'", 320, 140, 100, 20);
    label ("2'", 336, 150, 100, 20);

    const auto pwm = bounds ("dcopwmmode");
    // The pulse-width pictograms take x from the dcopwmmode fader but use fixed y values, matching
    // a fader at the table's y of 110.
    drawPulseIcon (g, (float) pwm.getX() + 4, 96, true);
    drawSelectorBracket (g, (float) pwm.getRight() - 18, false);
    label ("LFO", pwm.getRight() - 6, 138, 20, 20);
    label ("MAN", pwm.getRight() - 6, 168, 20, 20);
    label ("ENV", pwm.getRight() - 6, 197, 20, 20);
    drawTriangleIcon (g, (float) pwm.getRight() - 6, 149, 7);
    drawEnvelopeIcon (g, (float) pwm.getRight() - 6, 215);

    const auto sub = bounds ("suboscmode");
    drawSelectorBracket (g, (float) sub.getRight() - 18, false);
    label ("1 OCT", sub.getRight() - 6, 138, 30, 20);
    label ("2 OCT", sub.getRight() - 6, 168, 30, 20);
    label ("2 OCT", sub.getRight() - 6, 197, 30, 20);
    drawSquareIcon (g, (float) sub.getRight() - 6, 149, 7);
    drawSquareIcon (g, (float) sub.getRight() - 6, 178, 7);
    drawPulseIcon (g, (float) sub.getRight() - 6, 208, false);

    drawPulseIcon (g, (float) bounds ("pulsevolume").getX() + 4, 96, false);
    const auto saw = (float) bounds ("sawvolume").getX();
    strokePolyline (g, { { saw + 4, 103 }, { saw + 18, 96 }, { saw + 18, 103 } });
    // A fixed bracket from x 369 to 404, 8 pixels deep, placed without any part lookup.
    strokePolyline (g, { { 369, 229 }, { 369, 237 }, { 404, 237 }, { 404, 229 } });

    const auto vca = (float) bounds ("vcamode").getX();
    label ("ENV", (int) vca - 18, 150, 20, 20);
    label ("GATE", (int) vca - 18, 173, 20, 20);
    drawEnvelopeIcon (g, vca - 18, 169);
    // A gate pictogram: a pulse 10 wide and 7 high between two short flat ends.
    strokePolyline (g, { { vca - 18, 192 }, { vca - 15, 192 }, { vca - 15, 185 }, { vca - 5, 185 }, { vca - 5, 192 }, { vca - 2, 192 } });

    const auto adsr = bounds ("adsrmode");
    // pointLeft opens the bracket toward the labels. The labels are right-aligned in boxes that
    // end 10 pixels before the fader's x.
    drawSelectorBracket (g, (float) adsr.getX() + 2, true);
    label ("GATE", adsr.getX() - 40, 131, 30, 20, J::topRight);
    label ("+   ", adsr.getX() - 40, 138, 30, 20, J::topRight);
    label ("TRIG", adsr.getX() - 40, 145, 30, 20, J::topRight);
    label ("GATE", adsr.getX() - 40, 168, 30, 20, J::topRight);
    label ("LFO", adsr.getX() - 40, 197, 30, 20, J::topRight);

    {
        const auto fmPulse = bounds ("fmpulse"), fmSaw = bounds ("fmsaw"), fmSub = bounds ("fmsubosc"), fmNoise = bounds ("fmnoise");
        const auto fmIntensity = bounds ("fmintensity").toFloat();
        // With the table's bounds this chain runs at y 238. Each FM switch connects from its x +
        // 22 to 1 pixel before the next switch. A drop then goes from 587 (20 past the
        // sub-oscillator switch's right edge at 567) down to the FM intensity bar's centre at 265,
        // and left to 574, 2 past the bar's right edge.
        const float y = (float) fmNoise.getY() + 8;
        juce::Path p;
        p.startNewSubPath ((float) fmPulse.getX() + 22, y);
        p.lineTo ((float) fmSaw.getX() - 1, y);
        p.startNewSubPath ((float) fmSaw.getX() + 22, y);
        p.lineTo ((float) fmSub.getX() - 1, y);
        p.startNewSubPath ((float) fmSub.getX() + 22, y);
        p.lineTo ((float) fmNoise.getX() - 1, y);
        p.startNewSubPath ((float) fmSub.getRight() + 20, y);
        p.lineTo ((float) fmSub.getRight() + 20, fmIntensity.getCentreY());
        p.lineTo (fmIntensity.getRight() + 2, fmIntensity.getCentreY());
        g.strokePath (p, PanelArtwork::kStroke);
    }
    {
        const auto porta = bounds ("portamentointensity").toFloat();
        const auto mode = (float) bounds ("portamentomode").getY();
        const float cx = porta.getCentreX();
        juce::Path p;
        // A stem runs from 2 below the portamento knob to 20 above the mode switch, then a 40-wide
        // bracket with 4-pixel ends. For the knob at x 108, the centre is 130 and the stem runs
        // from 601 to 616.
        p.startNewSubPath (cx, porta.getBottom() + 2);
        p.lineTo (cx, mode - 20);
        p.startNewSubPath (cx - 20, mode - 16);
        p.lineTo (cx - 20, mode - 20);
        p.lineTo (cx + 20, mode - 20);
        p.lineTo (cx + 20, mode - 16);
        g.strokePath (p, PanelArtwork::kStroke);
    }
    {
        const auto arp = bounds ("arpenabled").toFloat();
        const auto mode = bounds ("arpmode").toFloat();
        // An elbow runs from 6 right of the arpeggiator switch's centre, 6 above it, across to the
        // mode box's centre and down to 2 above the box. With the table's bounds that is (483,
        // 397) to (527, 397) to (527, 409).
        strokePolyline (g, { { arp.getCentreX() + 6, arp.getY() - 6 }, { mode.getCentreX(), arp.getY() - 6 }, { mode.getCentreX(), mode.getY() - 2 } });
    }
}
