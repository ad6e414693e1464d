#pragma once

#include "support/Waiting.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// What editor tests use to see and drive a component. The test executable's main starts JUCE's
// GUI subsystem and makes ZemLookAndFeel the default look and feel, so components built in a test
// draw exactly as in the plug-in.
//
//     MyControl control;
//     control.setBounds (0, 0, 80, 40);
//     const auto shots = gui::snapshots (control, "MyControl_idle");     // PNGs at scale 1 and 2
//     for (const auto& shot : shots)
//         EXPECT_TRUE (gui::pixelIs (shot, { 3, 3 }, juce::Colour (0xff919090)));
//
//     gui::OnScreen screen (control);                                     // real event dispatch
//     gui::click (control, { 40, 20 });
//     gui::drag (control, { 40, 30 }, { 40, 10 }, juce::ModifierKeys::shiftModifier);
//
// Probes take points and areas in the component's own coordinates, whatever the scale of the
// shot; a failed probe names the PNG to look at. PNGs go to the build tree's screens folder.
namespace gui
{
// build/<dir>/screens, created on first use.
juce::File screenshotFolder();

// A rendering of a component at a scale (1 = one image pixel per component pixel). `png` is the
// file it was saved to, or none for a shot rendered without a name.
struct Shot
{
    juce::Image image;
    float scale = 1.0f;
    juce::File png;

    // The image pixel at the centre of component pixel (x, y).
    juce::Colour at (int x, int y) const;
    juce::Colour at (juce::Point<int> p) const { return at (p.x, p.y); }
};

// Renders the component's whole bounds with its children (createComponentSnapshot).
Shot render (juce::Component& component, float scale = 1.0f);

// Renders and saves the shot as "<name>@<scale>x.png" in the screens folder.
Shot snapshot (juce::Component& component, const juce::String& name, float scale = 1.0f);

// Renders and saves at scale 1 and at scale 2 ("<name>@1x.png", "<name>@2x.png").
std::vector<Shot> snapshots (juce::Component& component, const juce::String& name);

// Pixel probes. Tolerance is the largest difference allowed in any of the four channels.
// A shot without a file is saved (named after the running test) before the failure is reported.
testing::AssertionResult pixelIs (const Shot&, juce::Point<int> p, juce::Colour expected, int tolerance = 0);
// Every pixel of the area matches.
testing::AssertionResult areaIs (const Shot&, juce::Rectangle<int> area, juce::Colour expected, int tolerance = 0);
// At least one pixel of the area matches.
testing::AssertionResult areaHas (const Shot&, juce::Rectangle<int> area, juce::Colour expected, int tolerance = 0);
// No pixel of the area matches.
testing::AssertionResult areaLacks (const Shot&, juce::Rectangle<int> area, juce::Colour expected, int tolerance = 0);

// Number of pixels (in image pixels) of the area for which the test holds.
int countPixels (const Shot&, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test);

// Shows a component in a desktop window (under Xvfb in CI) for the lifetime of this object, so
// that mouse events reach it the way a host's window delivers them: hit testing, hover, mouse
// capture, click counting. A component that has a parent puts its top-level ancestor on screen.
class OnScreen
{
public:
    explicit OnScreen (juce::Component& component);
    ~OnScreen();

private:
    juce::Component::SafePointer<juce::Component> topLevel;
    bool addedHere = false;
    JUCE_DECLARE_NON_COPYABLE (OnScreen)
};

// Mouse events at a point in the target's own coordinates, through the window of an OnScreen.
// `mods` are the keyboard modifiers held (shift, ctrl, alt, command); the left button is added for
// down and drag unless another button is named. Separate clicks are spaced a second apart on the
// event clock, so two clicks never count as a double click unless doubleClick is used.
void mouseMove (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
void mouseDown (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
void mouseDrag (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
void mouseUp (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
void click (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
void click (juce::Component& target, juce::ModifierKeys mods = {});  // at the centre
void doubleClick (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods = {});
// Down at `from`, `steps` drag events along the line, up at `to`.
void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {},
           int steps = 8);
void wheel (juce::Component& target, juce::Point<float> p, float deltaY, float deltaX = 0.0f);

// A key press for the target: given focus when it accepts it (and shown by an OnScreen), the key
// goes through the window like a typed key (key listeners, then keyPressed up the parents);
// otherwise keyPressed is called on the target and then on its parents until one uses it.
// Returns whether a component used the key.
bool pressKey (juce::Component& target, const juce::KeyPress& key);

// Types each character of the text as a key press (see pressKey). Returns whether every key was used.
bool typeText (juce::Component& target, const juce::String& text);

// Whether the two images have the same size and every pixel alike.
bool sameImage (const juce::Image& a, const juce::Image& b);

// Runs the message loop for a while. What timers, async updates and repaints bring is waited for
// with waitUntil (support/Waiting.h) instead, which a loaded machine cannot outrun; this is for a
// check that something does not happen, or for letting the editor settle before a picture.
void runMessageLoop (int milliseconds);

// Runs this test executable again in a child process with the probe registered under `name` in
// place of the tests (for what must happen in a fresh process, such as JUCE shutting down).
// Returns the probe's exit code (-1 when it could not run or timed out); its output goes to `output`.
int runProbeInChildProcess (const juce::String& name, juce::String& output, int timeoutMs = 60000);

// Registers a probe: a function run instead of the tests when the executable is started with
// --zem-probe=<name>. Its result is the process's exit code. Register with a static object:
//     static const gui::ProbeRegistration unloadProbe { "lookAndFeelUnload", [] { ...; return 0; } };
struct ProbeRegistration
{
    ProbeRegistration (const char* name, int (*probe)());
};

// For the test main, before JUCE starts: makes a bare Xvfb look like a desktop to JUCE.
void prepareDisplay();

// For the test main: runs the probe named on the command line, or returns false when none is.
bool runProbeFromCommandLine (int argc, char** argv, int& exitCode);
} // namespace gui
