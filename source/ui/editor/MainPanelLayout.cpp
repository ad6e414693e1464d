/*
 * Builds the main panel's layout table once and answers lookups into it. Small factory functions
 * fill one Control row per kind, all through make, which zeroes every kind-specific field.
 * buildTable pushes the rows in the order the panel adds its parts, so a later row lies above an
 * earlier one. controls() keeps the finished vector in a function-local static, find scans it by
 * name, and the two item lists give the combo boxes their texts and ids.
 */
#include "ui/editor/MainPanelLayout.h"

#include "params/SharedConstants.h"

namespace MainPanelLayout
{
namespace
{
using R = juce::Rectangle<int>;
namespace P = ParameterIds;

// Outline colours of the read-out labels.
constexpr std::uint32_t kGreyOutline = 0xcc323232;
// This and the steps outline both have a zero alpha byte, so labels using them show no visible
// outline.
constexpr std::uint32_t kNoOutline = 0x00323232;
constexpr std::uint32_t kStepsOutline = 0x00b4b4b4;

// The brace list follows Control's field order. caption and text start as empty strings, and every
// count, flag and outline starts as zero or false. The helpers below then set only their own
// fields.
Control make (const juce::String& name, Kind kind, Binding binding, R withKeyboard, R withoutKeyboard)
{
    Control c { name, kind, binding, "", 0, 0, 0, 0, false, false, false, 0, "", withKeyboard, withoutKeyboard };
    return c;
}

// An empty hidden rectangle means the knob stays put when the keyboard strip hides, so r is
// reused. For example, masterfinetune keeps {44, 152, 44, 44} in both states.
Control knob (const juce::String& id, int frameCount, R r, R hidden = {})
{
    auto c = make (id, Kind::knob, Binding::slider, r, hidden.isEmpty() ? r : hidden);
    c.frameCount = frameCount;
    return c;
}

// Horizontal knobs always draw three frames and always pass their own hidden bounds, because both
// of them sit in the group that moves with the keyboard strip.
Control horizontalKnob (const juce::String& id, R r, R hidden)
{
    auto c = make (id, Kind::horizontalKnob, Binding::slider, r, hidden);
    c.frameCount = 3;
    return c;
}

// Faders use r for both keyboard states, so none of them moves. A steps value of 0 means a
// continuous fader.
Control fader (const juce::String& id, int steps, int colourType, R r)
{
    auto c = make (id, Kind::fader, Binding::slider, r, r);
    c.steps = steps;
    c.colourType = colourType;
    return c;
}

Control bigSwitch (const juce::String& id, R r) { return make (id, Kind::toggleSwitch, Binding::button, r, r); }

Control smallSwitch (const juce::String& id, R r)
{
    auto c = make (id, Kind::toggleSwitch, Binding::button, r, r);
    c.small = true;
    return c;
}

// Binding::none rows are buttons owned by the panel without a parameter, named after the member.
// momentary marks buttons that do not latch, such as PANIC and CLEAR.
Control button (const juce::String& name, Binding binding, const char* caption, bool momentary, R r, R hidden = {})
{
    auto c = make (name, Kind::button, binding, r, hidden.isEmpty() ? r : hidden);
    c.caption = caption;
    c.momentary = momentary;
    return c;
}

Control smallSlider (const juce::String& id, R r) { return make (id, Kind::smallSlider, Binding::slider, r, r); }

Control comboBox (const juce::String& id, R r, R hidden = {}) { return make (id, Kind::comboBox, Binding::comboBox, r, hidden.isEmpty() ? r : hidden); }

Control label (const juce::String& name, std::uint32_t outline, const char* text, R r, R hidden = {})
{
    auto c = make (name, Kind::label, Binding::none, r, hidden.isEmpty() ? r : hidden);
    c.outlineArgb = outline;
    c.text = text;
    return c;
}

// Parts carry only a name, a kind and bounds, with no binding, so style() is never needed for
// them.
Control part (const juce::String& name, Kind kind, R r, R hidden = {}) { return make (name, kind, Binding::none, r, hidden.isEmpty() ? r : hidden); }

std::vector<Control> buildTable()
{
    std::vector<Control> t;
    // The read-out first (the panel's constructor adds it), then the preset strip.
    t.push_back (part ("display", Kind::panel, { 33, 324, 192, 80 }, { 33, 324, 192, 46 }));
    t.push_back (part ("presetComponent", Kind::panel, { 466, 13, 300, 28 }));

    // Fine tune and the top bar. The invisible MPE button lies above the MPE switch and takes
    // its clicks.
    t.push_back (knob (P::masterfinetune, 1000, { 44, 152, 44, 44 }));
    t.push_back (label ("fineTuneLabel", kGreyOutline, "0", { 44, 206, 45, 17 }));
    t.push_back (button (P::mpeEnabled, Binding::button, "MPE", false, { 421, 13, 40, 28 }));
    // No factory takes the invisible flag, so it is set on the copy before the push. The row has
    // the same bounds as the mpeEnabled row pushed just before it.
    auto mpePanelButton = button ("mpePanelButton", Binding::none, "MPE", false, { 421, 13, 40, 28 });
    mpePanelButton.invisible = true;
    t.push_back (mpePanelButton);
    t.push_back (part ("browserButton", Kind::iconButton, { 771, 14, 24, 26 }));
    t.push_back (part ("saveButton", Kind::iconButton, { 795, 13, 24, 29 }));
    t.push_back (part ("undoButton", Kind::iconButton, { 826, 14, 20, 26 }));
    t.push_back (part ("redoButton", Kind::iconButton, { 849, 14, 20, 26 }));
    t.push_back (button (P::midilearn, Binding::button, "MIDI LEARN", false, { 874, 13, 70, 28 }));
    t.push_back (button (P::midilearndelete, Binding::button, "CLEAR", true, { 949, 13, 40, 28 }));
    t.push_back (button (P::midilock, Binding::button, "LOCK", false, { 994, 13, 40, 28 }));
    t.push_back (button ("colourButton", Binding::none, "COLOR", true, { 1108, 13, 60, 28 }));

    // Volume, glide and performance: this group moves with the keyboard strip.
    t.push_back (knob (P::volume, 1000, { 44, 555, 44, 44 }, { 44, 395, 44, 44 }));
    t.push_back (horizontalKnob (P::octavetranspose, { 44, 636, 44, 14 }, { 44, 476, 44, 14 }));
    t.push_back (horizontalKnob (P::portamentomode, { 108, 636, 44, 14 }, { 108, 476, 44, 14 }));
    t.push_back (knob (P::portamentointensity, 1000, { 108, 555, 44, 44 }, { 108, 395, 44, 44 }));
    t.push_back (knob (P::distortionamount, 1000, { 172, 555, 44, 44 }, { 172, 395, 44, 44 }));
    t.push_back (button (P::portamentolinear, Binding::button, "LINEAR", false, { 166, 632, 54, 24 }, { 166, 472, 54, 24 }));
    t.push_back (button (P::polymode, Binding::button, "POLY", false, { 33, 418, 80, 24 }, { 295, 526, 60, 24 }));
    t.push_back (button (P::noisefloor, Binding::button, "NOISE FLOOR", false, { 33, 444, 80, 24 }, { 360, 526, 80, 24 }));
    t.push_back (comboBox (P::mainsyncmode, { 33, 480, 80, 24 }, { 445, 526, 80, 24 }));
    t.push_back (button (P::panic, Binding::button, "PANIC", true, { 165, 418, 60, 45 }, { 230, 526, 60, 24 }));

    // LFO and oscillator.
    t.push_back (fader (P::lforate, 0, 0, { 121, 110, 40, 127 }));
    // Four frames here, so style() gives this knob the fixed four-position drag distance.
    t.push_back (knob (P::lfowaveform, 4, { 166, 152, 44, 44 }));
    t.push_back (bigSwitch (P::lfosync, { 113, 227, 50, 45 }));
    t.push_back (bigSwitch (P::lfotrigger, { 149, 227, 50, 45 }));
    t.push_back (bigSwitch (P::lfoinverted, { 185, 227, 50, 45 }));
    t.push_back (label ("lfoRateLabel", kGreyOutline, "-", { 167, 206, 45, 17 }));
    t.push_back (part ("tempoLed", Kind::panel, { 177, 116, 22, 20 }));
    t.push_back (fader (P::dcolfovalue, 0, 0, { 247, 110, 40, 127 }));
    t.push_back (fader (P::dcopwmvalue, 0, 1, { 358, 110, 40, 127 }));
    t.push_back (knob (P::dcorange, 4, { 293, 152, 44, 44 }));
    // dcopwmmode and suboscmode are three-step faders, beside which the artwork draws selector
    // brackets.
    t.push_back (fader (P::dcopwmmode, 3, 0, { 393, 110, 40, 127 }));
    t.push_back (smallSwitch (P::dcolfovaluesnap, { 247, 251, 30, 26 }));

    // Mixer and FM: the faders stand 32 apart, the noise fader 68 after the sub-oscillator mode.
    t.push_back (fader (P::pulsevolume, 0, 0, { 472, 110, 40, 127 }));
    t.push_back (fader (P::sawvolume, 0, 0, { 504, 110, 40, 127 }));
    t.push_back (fader (P::suboscvolume, 0, 0, { 536, 110, 40, 127 }));
    t.push_back (fader (P::suboscmode, 3, 1, { 568, 110, 40, 127 }));
    t.push_back (fader (P::noisevolume, 0, 0, { 636, 110, 40, 127 }));
    t.push_back (smallSwitch (P::fmpulse, { 472, 230, 31, 26 }));
    t.push_back (smallSwitch (P::fmsaw, { 504, 230, 31, 26 }));
    t.push_back (smallSwitch (P::fmsubosc, { 536, 230, 31, 26 }));
    t.push_back (smallSwitch (P::fmnoise, { 636, 230, 31, 26 }));
    t.push_back (smallSlider (P::fmintensity, { 472, 251, 100, 28 }));
    t.push_back (smallSwitch (P::whitenoiseenabled, { 636, 251, 31, 26 }));

    // Filter.
    t.push_back (fader (P::filtercutoff, 0, 0, { 692, 110, 40, 127 }));
    t.push_back (fader (P::filterresonance, 0, 0, { 724, 110, 40, 127 }));
    t.push_back (fader (P::filterenvelopevalue, 0, 2, { 776, 110, 40, 127 }));
    t.push_back (fader (P::filtermodulationvalue, 0, 2, { 808, 110, 40, 127 }));
    t.push_back (fader (P::filterkeyboardvalue, 0, 2, { 840, 110, 40, 127 }));
    t.push_back (smallSwitch (P::filterenvelopevaluefullrange, { 776, 251, 31, 26 }));
    t.push_back (smallSwitch (P::filtervolumecorrection, { 692, 251, 31, 26 }));

    // VCA and envelope.
    t.push_back (fader (P::vcamode, 2, 1, { 908, 110, 40, 127 }));
    t.push_back (fader (P::adsrmode, 3, 1, { 976, 110, 40, 127 }));
    t.push_back (fader (P::adsrattack, 0, 0, { 1028, 110, 40, 127 }));
    t.push_back (fader (P::adsrdecay, 0, 0, { 1060, 110, 40, 127 }));
    t.push_back (fader (P::adsrsustain, 0, 0, { 1092, 110, 40, 127 }));
    t.push_back (fader (P::adsrrelease, 0, 0, { 1124, 110, 40, 127 }));
    t.push_back (smallSwitch (P::adsrdecklick, { 1028, 251, 31, 26 }));

    // Bender and velocity.
    // Shift-dragging the bend range snaps it to whole semitones of its 12.
    auto benderDco = fader (P::controlbenderdco, 0, 1, { 247, 368, 40, 127 });
    benderDco.snapDivisions = 12;
    t.push_back (benderDco);
    t.push_back (fader (P::controlbenderfilter, 0, 1, { 279, 368, 40, 127 }));
    t.push_back (fader (P::controlbendermodulation, 0, 1, { 311, 368, 40, 127 }));
    t.push_back (fader (P::controlvelocityenvelope, 0, 2, { 367, 368, 40, 127 }));
    t.push_back (fader (P::controlvelocityvolume, 0, 2, { 399, 368, 40, 127 }));

    // Arpeggiator and sequencer ("12 dB" is set up here but stands above the filter).
    t.push_back (button (P::arpseqlock, Binding::button, "LOCK", false, { 452, 288, 40, 24 }));
    t.push_back (button (P::arpseqhold, Binding::button, "HOLD", false, { 496, 288, 40, 24 }));
    t.push_back (button (P::filter12db, Binding::button, "12 dB", false, { 692, 57, 40, 24 }));
    t.push_back (bigSwitch (P::arpseqsyncenabled, { 506, 343, 50, 45 }));
    t.push_back (knob (P::arpseqtempo, 1000, { 452, 343, 44, 44 }));
    t.push_back (label ("tempoLabel", kNoOutline, "-", { 506, 376, 40, 17 }));
    t.push_back (label ("stepsLabel", kStepsOutline, "-", { 702, 486, 58, 17 }));
    t.push_back (knob (P::arpseqlength, 1000, { 506, 464, 44, 44 }));
    t.push_back (bigSwitch (P::arpenabled, { 452, 403, 50, 45 }));
    t.push_back (comboBox (P::arpmode, { 498, 411, 58, 24 }));
    t.push_back (bigSwitch (P::seqenabled, { 452, 464, 50, 45 }));
    t.push_back (button (P::resetseq, Binding::button, "RESET", true, { 776, 481, 60, 28 }));
    t.push_back (button (P::seqrecord, Binding::button, "REC", false, { 840, 481, 60, 28 }));
    t.push_back (button (P::seqpauserecord, Binding::button, "PAUSE", true, { 904, 481, 60, 28 }));
    t.push_back (button ("loadSequencerButton", Binding::none, "LOAD", true, { 968, 481, 60, 28 }));
    t.push_back (button ("editLengthButton", Binding::none, "EDIT NOTE LENGTH", false, { 568, 481, 124, 28 }));
    t.push_back (part ("midiExport", Kind::panel, { 1032, 481, 124, 28 }));

    // The tuning read-out starts with empty text. With the keyboard hidden it moves right and
    // narrows from 300 to 170 wide, sharing the y 526 row with the moved buttons.
    t.push_back (label ("tuningLabel", kNoOutline, "", { 320, 526, 300, 24 }, { 625, 526, 170, 24 }));

    // Added after the rest: the invisible button over the logos, the shuffle bar, the logos
    // (which take no clicks, so the button below them gets them), the sequencer editor and the
    // keyboard strip.
    auto logoButton = button ("logoButton", Binding::none, "XX", true, { 0, 0, 240, 40 });
    logoButton.invisible = true;
    t.push_back (logoButton);
    t.push_back (smallSlider (P::arpseqshuffle, { 1035, 286, 120, 28 }));
    t.push_back (part ("makerLogo", Kind::logo, { 25, 20, 109, 100 }));
    t.push_back (part ("productLogo", Kind::logo, { 128, 20, 220, 100 }));
    t.push_back (part ("sequencer", Kind::panel, { 568, 325, 588, 150 }));
    // Its single rectangle spans y 554 to 712, inside the 722-high canvas. With the keyboard
    // hidden the canvas is only 556 high, so nearly all of it lies outside.
    t.push_back (part ("keyboardPanel", Kind::panel, { 238, 554, 932, 158 }));
    return t;
}
} // namespace

const std::vector<Control>& controls()
{
    // The function-local static is built on the first call, with thread-safe initialisation in
    // C++11. The returned reference and find's pointers stay valid for the rest of the program.
    static const std::vector<Control> table = buildTable();
    return table;
}

const Control* find (const juce::String& name)
{
    // A linear scan in table order: the first row with the name wins, and nullptr comes back when
    // none matches.
    for (const auto& c : controls())
        if (c.name == name)
            return &c;
    return nullptr;
}

const std::vector<ComboItem>& syncModeItems()
{
    // Ids run from 1 to 4 in list order. Because the attachment maps by position, reordering this
    // list would change which mode each entry selects.
    static const std::vector<ComboItem> items { { "TRIGGER", 1 }, { "HOST", 2 }, { "MIDI CLK", 3 }, { "EXT 16", 4 } };
    return items;
}

const std::vector<ComboItem>& arpModeItems()
{
    // The attachment maps by position (item n selects "arpmode" n), so the items stand in the
    // order of the arpeggiator's modes: 4 plays the held notes latest first, 5 at random, 6 in
    // the order they were pressed. Each item's id is its mode + 1.
    static const std::vector<ComboItem> items { { "UP", 1 }, { "U&D", 2 }, { "U&D II", 3 }, { "DOWN", 4 }, { "AS PL R", 5 }, { "RND", 6 }, { "AS PL", 7 } };
    return items;
}
} // namespace MainPanelLayout
