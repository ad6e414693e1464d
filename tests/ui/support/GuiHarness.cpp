/*
 * Provides helpers for GUI tests. A component is rendered into a Shot at a scale and may be saved
 * as a PNG, and pixels or areas of a Shot are checked against a colour with a per-channel
 * tolerance. Mouse, wheel and key events are sent through the target's peer, so the target must be
 * on screen, which OnScreen arranges. All events share one clock that only moves forward. Probes
 * registered by name can be run in a child copy of the test executable, and failure messages point
 * to a saved picture of the shot.
 */
#include "support/GuiHarness.h"
#include "support/WindowManagerAtoms.h"

#include <map>
#include <string>

namespace gui
{
namespace
{
// Gives the colour as lowercase hex with alpha, so failure messages show expected and found
// colours in the same form.
juce::String describe (juce::Colour c)
{
    return "0x" + c.toDisplayString (true).toLowerCase();
}

// Each of the four channels must lie within the tolerance; a tolerance of 0 demands an exact
// match.
bool matches (juce::Colour found, juce::Colour expected, int tolerance)
{
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
    return close (found.getAlpha(), expected.getAlpha()) && close (found.getRed(), expected.getRed())
           && close (found.getGreen(), expected.getGreen()) && close (found.getBlue(), expected.getBlue());
}

// Used to name failure pictures; gives "unnamed" when no test is running.
juce::String currentTestName()
{
    if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
        return juce::String (info->test_suite_name()) + "." + info->name();
    return "unnamed";
}

juce::File pngFileFor (const juce::String& name, float scale)
{
    const auto scaleText = juce::String (scale, scale == std::floor (scale) ? 0 : 2);
    return screenshotFolder().getChildFile (juce::File::createLegalFileName (name) + "@" + scaleText + "x.png");
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old PNG is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

// A shot rendered without a name is saved when a probe on it fails, so there is a picture to open.
juce::String pictureOf (const Shot& shot)
{
    // A shot made by snapshot already has its file; only an unnamed shot is written out here.
    if (shot.png != juce::File())
        return shot.png.getFullPathName();

    const auto file = pngFileFor (currentTestName() + "-failed", shot.scale);
    return savePng (shot.image, file) ? file.getFullPathName() : juce::String ("(could not be saved)");
}

juce::Rectangle<int> imageAreaOf (const Shot& shot, juce::Rectangle<int> area)
{
    // Turns an area in component units into image pixels, rounded outward and clipped to the
    // image. For example, {1, 1, 2, 2} at scale 1.5 covers 1.5 to 4.5 and becomes {1, 1, 4, 4}.
    return area.toFloat().transformedBy (juce::AffineTransform::scale (shot.scale)).getSmallestIntegerContainer()
        .getIntersection (shot.image.getBounds());
}

// 0 means the clock has not been started; all synthetic events share this clock, so their times
// always increase.
juce::int64 eventClockMs = 0;

// The first call seeds the clock from the wall clock; each call then moves it on by the given
// step, so the gaps between events are exactly the ones the callers choose.
juce::int64 advanceEventClock (int milliseconds)
{
    if (eventClockMs == 0)
        eventClockMs = juce::Time::currentTimeMillis();
    eventClockMs += milliseconds;
    return eventClockMs;
}

// Adds the left button when the caller gave no button, so presses and drags default to a left
// click.
juce::ModifierKeys withButton (juce::ModifierKeys mods)
{
    return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
}

void sendMouse (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods, int clockStepMs)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
    {
        ADD_FAILURE() << "mouse event for a component that is not on screen: wrap it in a gui::OnScreen first";
        return;
    }

    // The peer wants coordinates relative to its own component. The global modifier state is set
    // to match, so code that reads currentModifiers during the event agrees with the event.
    const auto positionInPeer = peer->getComponent().getLocalPoint (&target, p);
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInPeer, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            advanceEventClock (clockStepMs));
}

std::map<std::string, int (*)()>& probes()
{
    // A function-local static, so ProbeRegistration objects built during static initialisation in
    // other files find the map already constructed.
    static std::map<std::string, int (*)()> registered;
    return registered;
}
} // namespace

void prepareDisplay()
{
    createWindowManagerAtoms();
}

juce::File screenshotFolder()
{
    // The folder comes from the ZEM_SCREENSHOT_DIR build definition and is created on each call if
    // it is missing.
    const juce::File folder (ZEM_SCREENSHOT_DIR);
    folder.createDirectory();
    return folder;
}

juce::Colour Shot::at (int x, int y) const
{
    // Samples the image pixel under the centre of the logical pixel: x = 3 at scale 2 gives
    // floor(3.5 * 2) = 7, and at scale 1.5 gives floor(5.25) = 5.
    const auto px = (int) std::floor (((float) x + 0.5f) * scale);
    const auto py = (int) std::floor (((float) y + 0.5f) * scale);
    return image.getPixelAt (px, py);
}

Shot render (juce::Component& component, float scale)
{
    Shot shot;
    shot.scale = scale;
    // Renders the component's whole local bounds, children included, at the given scale.
    shot.image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    return shot;
}

Shot snapshot (juce::Component& component, const juce::String& name, float scale)
{
    auto shot = render (component, scale);
    const auto file = pngFileFor (name, scale);
    // A failed save is reported but the shot is still returned, with no png, so the probes that
    // follow still run.
    if (savePng (shot.image, file))
        shot.png = file;
    else
        ADD_FAILURE() << "could not write " << file.getFullPathName();
    return shot;
}

std::vector<Shot> snapshots (juce::Component& component, const juce::String& name)
{
    return { snapshot (component, name, 1.0f), snapshot (component, name, 2.0f) };
}

testing::AssertionResult pixelIs (const Shot& shot, juce::Point<int> p, juce::Colour expected, int tolerance)
{
    const auto found = shot.at (p);
    if (matches (found, expected, tolerance))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") at scale " << shot.scale << " is "
                                       << describe (found) << ", expected " << describe (expected) << " (tolerance "
                                       << tolerance << "); picture: " << pictureOf (shot);
}

int countPixels (const Shot& shot, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    // The area is clipped to the image first, so an area lying outside the image counts 0 pixels.
    const auto pixels = imageAreaOf (shot, area);
    const juce::Image::BitmapData data (shot.image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (test (data.getPixelColour (x, y)))
                ++count;
    return count;
}

namespace
{
testing::AssertionResult areaResult (const Shot& shot, juce::Rectangle<int> area, juce::Colour expected,
                                     int tolerance, const char* what, bool ok, int matching)
{
    if (ok)
        return testing::AssertionSuccess();

    const auto total = imageAreaOf (shot, area).getWidth() * imageAreaOf (shot, area).getHeight();
    return testing::AssertionFailure() << "area " << area.toString() << " at scale " << shot.scale << ": " << matching
                                       << " of " << total << " pixels are " << describe (expected) << " (tolerance "
                                       << tolerance << "), expected " << what << "; picture: " << pictureOf (shot);
}
} // namespace

testing::AssertionResult areaIs (const Shot& shot, juce::Rectangle<int> area, juce::Colour expected, int tolerance)
{
    const auto pixels = imageAreaOf (shot, area);
    const auto matching = countPixels (shot, area, [&] (juce::Colour c) { return matches (c, expected, tolerance); });
    const auto total = pixels.getWidth() * pixels.getHeight();
    // total must be above 0, so an area that misses the image entirely fails instead of passing
    // with nothing checked.
    return areaResult (shot, area, expected, tolerance, "all", total > 0 && matching == total, matching);
}

testing::AssertionResult areaHas (const Shot& shot, juce::Rectangle<int> area, juce::Colour expected, int tolerance)
{
    const auto matching = countPixels (shot, area, [&] (juce::Colour c) { return matches (c, expected, tolerance); });
    return areaResult (shot, area, expected, tolerance, "at least one", matching > 0, matching);
}

testing::AssertionResult areaLacks (const Shot& shot, juce::Rectangle<int> area, juce::Colour expected, int tolerance)
{
    const auto matching = countPixels (shot, area, [&] (juce::Colour c) { return matches (c, expected, tolerance); });
    return areaResult (shot, area, expected, tolerance, "none", matching == 0, matching);
}

OnScreen::OnScreen (juce::Component& component)
{
    // The component's top-level parent is put on the desktop only if it was not there already;
    // addedHere records this so the destructor removes only what was added here.
    topLevel = component.getTopLevelComponent();
    if (! topLevel->isOnDesktop())
    {
        topLevel->addToDesktop (0);
        addedHere = true;
    }
    topLevel->setVisible (true);
}

OnScreen::~OnScreen()
{
    if (topLevel == nullptr)
        return;

    // Let go of any button a test left held, so the next test starts with the mouse up.
    if (auto* peer = topLevel->getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -10.0f, -10.0f }, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                advanceEventClock (1000));
    juce::ModifierKeys::currentModifiers = {};

    if (addedHere)
        topLevel->removeFromDesktop();
}

void mouseMove (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    // Buttons are stripped, so this is a move and never a drag.
    sendMouse (target, p, mods.withoutMouseButtons(), 20);
}

void mouseDown (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    // Move there first, as a real pointer would, so the component sees the mouse enter.
    sendMouse (target, p, mods.withoutMouseButtons(), 1000);
    // The press comes 1 ms after the move, at the same point.
    sendMouse (target, p, withButton (mods), 1);
}

void mouseDrag (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    sendMouse (target, p, withButton (mods), 20);
}

void mouseUp (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    sendMouse (target, p, mods.withoutMouseButtons(), 20);
}

void click (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    mouseDown (target, p, mods);
    mouseUp (target, p, mods);
}

void click (juce::Component& target, juce::ModifierKeys mods)
{
    click (target, target.getLocalBounds().toFloat().getCentre(), mods);
}

void doubleClick (juce::Component& target, juce::Point<float> p, juce::ModifierKeys mods)
{
    click (target, p, mods);
    // A second press and release at the same point, 50 ms after the first release.
    sendMouse (target, p, withButton (mods), 50);
    sendMouse (target, p, mods.withoutMouseButtons(), 20);
}

void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods, int steps)
{
    mouseDown (target, from, mods);
    // A steps value below 1 is treated as 1. For example, 4 steps from (0, 0) to (8, 0) drag
    // through x = 2, 4, 6 and 8 before the release at (8, 0).
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        mouseDrag (target, from + (to - from) * ((float) i / (float) juce::jmax (1, steps)), mods);
    mouseUp (target, to, mods);
}

void wheel (juce::Component& target, juce::Point<float> p, float deltaY, float deltaX)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
    {
        ADD_FAILURE() << "wheel event for a component that is not on screen: wrap it in a gui::OnScreen first";
        return;
    }
    // Moves there first, so the target sees the pointer before the wheel event arrives.
    mouseMove (target, p);
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->getComponent().getLocalPoint (&target, p), advanceEventClock (20), details);
}

bool pressKey (juce::Component& target, const juce::KeyPress& key)
{
    const auto previousModifiers = juce::ModifierKeys::currentModifiers;
    // The key's modifiers stand as the global state while the key is handled, and the old state is
    // put back afterwards.
    juce::ModifierKeys::currentModifiers = key.getModifiers();

    bool used = false;
    auto* peer = target.getPeer();
    if (peer != nullptr && target.getWantsKeyboardFocus())
        target.grabKeyboardFocus();

    // A component that holds focus gets the key through its peer, as a real keystroke would reach
    // it. Otherwise the key is offered to the target and then to each parent in turn until one
    // uses it; the SafePointer ends the walk if a handler deletes the component.
    if (peer != nullptr && target.hasKeyboardFocus (false))
    {
        used = peer->handleKeyPress (key);
    }
    else
    {
        for (juce::Component::SafePointer<juce::Component> c (&target); c != nullptr && ! used;
             c = c->getParentComponent())
            used = c->keyPressed (key);
    }

    juce::ModifierKeys::currentModifiers = previousModifiers;
    return used;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Images with different bounds never match; otherwise every pixel must be identical, with no
    // tolerance.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

bool typeText (juce::Component& target, const juce::String& text)
{
    bool allUsed = true;
    for (const auto character : text)
        allUsed = pressKey (target, juce::KeyPress ((int) character, juce::ModifierKeys(), character)) && allUsed;
    return allUsed;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

int runProbeInChildProcess (const juce::String& name, juce::String& output, int timeoutMs)
{
    // Starts this same executable again with "--zem-probe=name", which the child handles through
    // runProbeFromCommandLine. Returns -1 if the child cannot be started or does not finish within
    // the timeout; otherwise returns its exit code, with its output in output.
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { executable.getFullPathName(), "--zem-probe=" + name }))
    {
        output = "could not start " + executable.getFullPathName();
        return -1;
    }

    output = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (timeoutMs))
    {
        child.kill();
        return -1;
    }
    return (int) child.getExitCode();
}

ProbeRegistration::ProbeRegistration (const char* name, int (*probe)())
{
    // A second registration under the same name replaces the first.
    probes()[name] = probe;
}

bool runProbeFromCommandLine (int argc, char** argv, int& exitCode)
{
    const juce::String prefix ("--zem-probe=");
    // Only the first argument with the prefix is used: "--zem-probe=foo" runs the probe named
    // "foo". An unknown name prints a message and sets exit code 2. Either way the function
    // returns true, so the caller knows a probe was asked for; without the prefix it returns
    // false.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (! argument.startsWith (prefix))
            continue;

        const auto found = probes().find (argument.substring (prefix.length()).toStdString());
        if (found == probes().end())
        {
            std::fprintf (stderr, "no probe named %s\n", argument.toRawUTF8());
            exitCode = 2;
        }
        else
        {
            exitCode = found->second();
        }
        return true;
    }
    return false;
}
} // namespace gui
