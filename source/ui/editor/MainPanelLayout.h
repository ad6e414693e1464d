#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Every part of the main panel that stands at a fixed place on the 1192-wide canvas, in the order
// in which the panel adds them (a later part lies above an earlier one): its name (the parameter
// ID for a bound control, else the panel member's name), what kind of control it is, caption and
// style, and its final bounds with the keyboard strip shown and hidden. The panel lays itself out
// from this table; the editor tests check the built panel against it.
namespace MainPanelLayout
{
constexpr int kCanvasWidth = 1192;
constexpr int kCanvasHeightWithKeyboard = 722;
constexpr int kCanvasHeightWithoutKeyboard = 556;

enum class Kind
{
    knob,           // rotary, drawn in frameCount positions
    horizontalKnob, // three-position horizontal switch
    fader,          // vertical fader with steps and a colour type
    toggleSwitch,   // switch with an LED, big or small
    button,         // caption button, toggling or momentary
    smallSlider,    // boxed bar slider
    comboBox,
    label,          // read-out
    iconButton,     // top-bar icon
    logo,           // drawable, takes no clicks
    panel           // child panel or read-out component
};

enum class Binding
{
    none,
    slider,
    button,
    comboBox
};

struct Control
{
    juce::String name;
    Kind kind;
    Binding binding;
    const char* caption;        // buttons
    int frameCount;             // knobs
    int steps;                  // faders: 0 continuous
    int colourType;             // faders: 0, 1, 2
    int snapDivisions;          // faders: shift-drag snaps to this many steps (0: none)
    bool small;                 // switches
    bool momentary;             // buttons
    bool invisible;             // buttons that take clicks but draw nothing
    std::uint32_t outlineArgb;  // labels
    const char* text;           // labels: initial text
    juce::Rectangle<int> withKeyboard;
    juce::Rectangle<int> withoutKeyboard;

    const juce::Rectangle<int>& bounds (bool keyboardVisible) const noexcept { return keyboardVisible ? withKeyboard : withoutKeyboard; }
};

// The table, built on first use.
const std::vector<Control>& controls();

// The row of a name, or nullptr.
const Control* find (const juce::String& name);

struct ComboItem
{
    const char* text;
    int id;
};

// Items of the two combo boxes in list order; their attachments map by position.
const std::vector<ComboItem>& syncModeItems();
const std::vector<ComboItem>& arpModeItems();

// Bounds of the editor's keyboard button (both keyboard states).
const juce::Rectangle<int> keyboardButtonBounds { 1068, 526, 100, 24 };
// The MPE settings panel: its size, and its centre on the canvas, before its 0.8 scale.
const juce::Rectangle<int> mpeSettingsBounds { 596 - 295, 361 - 200, 590, 400 };
// The splash picture, centred near the canvas's middle.
const juce::Point<int> logoPanelCentre { 596, 278 };

inline int canvasHeight (bool keyboardVisible) noexcept { return keyboardVisible ? kCanvasHeightWithKeyboard : kCanvasHeightWithoutKeyboard; }
} // namespace MainPanelLayout
