/*
 * Drives the momentary and toggle buttons with simulated mouse events and renders their faces. A
 * list of factories builds each momentary kind as its owner would. A rig puts the button in a
 * group inside a window, so a test can end a press by hiding or removing the button or an
 * ancestor. The momentary test crosses every kind with every ending and expects one on and one
 * off. The remaining tests check a bound preset-step parameter, toggling on release, and the
 * colours each face draws.
 */
#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/ZemArrowButton.h"
#include "ui/controls/ZemButton.h"
#include "ui/controls/ZemButtonComponent.h"
#include "ui/controls/ZemIconButtonComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace
{
// A 24 x 24 SVG whose only paint is a 16 x 16 black square.
const char* const kSquareIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M4 4h16v16H4z" fill="#000000"/></svg>)";

// Every kind of button the editor makes momentary, as its owner sets it up.
struct MomentaryKind
{
    const char* name;
    std::function<std::unique_ptr<ZemMomentaryButton>()> make;
};

const std::vector<MomentaryKind>& momentaryKinds()
{
    // Built once as a function-local static, with each factory returning a fresh button through
    // the base pointer; for the text and icon kinds the last argument true selects momentary,
    // since the toggle test passes false, and the arrow is momentary from construction.
    static const std::vector<MomentaryKind> kinds {
        { "ZemButtonComponent", [] { auto b = std::make_unique<ZemButtonComponent>(); b->setText ("PANIC", true); return std::unique_ptr<ZemMomentaryButton> (std::move (b)); } },
        { "ZemButton", [] { return std::unique_ptr<ZemMomentaryButton> (std::make_unique<ZemButton> ("YES", true)); } },
        { "ZemArrowButton", [] { auto b = std::make_unique<ZemArrowButton>(); b->setDirection (true); return std::unique_ptr<ZemMomentaryButton> (std::move (b)); } },
        { "ZemIconButtonComponent", [] { return std::unique_ptr<ZemMomentaryButton> (std::make_unique<ZemIconButtonComponent> (kSquareIcon, juce::Colour (0xff797979), juce::Colour (0xffaaaaaa), true)); } },
    };
    return kinds;
}

// A window-sized panel with a group inside it holding the button, so the tests can hide or remove
// either the button or an ancestor while it is held.
struct Rig
{
    // Window and group both sit at the origin at 200 x 100, so the button at 20,20 has the same
    // position in window coordinates.
    explicit Rig (ZemMomentaryButton& b) : button (b)
    {
        window.setBounds (0, 0, 200, 100);
        group.setBounds (0, 0, 200, 100);
        button.setBounds (20, 20, 60, 28);
        group.addAndMakeVisible (button);
        window.addAndMakeVisible (group);
    }

    ZemMomentaryButton& button;
    juce::Component window, group;
};

const juce::Point<float> kOnButton { 30.0f, 14.0f }; // in the button's own coordinates
} // namespace

TEST (MomentaryButtons, GiveExactlyOneOnAndOneOffWhateverEndsThePress)
{
    struct Ending
    {
        const char* name;
        std::function<void (Rig&)> end;
    };
    // The first three endings finish with a mouse-up; the last four hide, detach or close with no
    // mouse-up at all, and the button must still release.
    const Ending endings[] {
        { "release on the button", [] (Rig& r) { gui::mouseUp (r.button, kOnButton); } },
        { "drag off, release outside", [] (Rig& r) {
              gui::mouseDrag (r.button, { 150.0f, 90.0f });
              gui::mouseUp (r.button, { 150.0f, 90.0f }); } },
        { "second press, then release", [] (Rig& r) {
              // The right button goes down too while the left is held (straight to the window:
              // the harness would move the pointer with the buttons up first).
              auto* peer = r.window.getPeer();
              // Sends a press with both left and right buttons at the button's point, converted
              // into window coordinates.
              peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, r.window.getLocalPoint (&r.button, kOnButton),
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier),
                                      juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                      juce::Time::currentTimeMillis() + 100000);
              gui::mouseUp (r.button, kOnButton); } },
        { "button hidden", [] (Rig& r) { r.button.setVisible (false); } },
        { "button removed from its parent", [] (Rig& r) { r.group.removeChildComponent (&r.button); } },
        { "parent hidden", [] (Rig& r) { r.group.setVisible (false); } },
        { "window closed", [] (Rig& r) {
              r.window.removeFromDesktop();
              // The button finds itself let go at its next check of the held press, on a timer.
              waitUntil ([&r] { return ! r.button.getToggleState() && ! r.button.mouseIsDown; }); } },
    };

    // Crosses every kind with every ending, 4 x 7 = 28 runs, each with a fresh button, rig and
    // recorder.
    for (const auto& kind : momentaryKinds())
        for (const auto& ending : endings)
        {
            SCOPED_TRACE (testing::Message() << kind.name << ": " << ending.name);
            auto button = kind.make();
            Rig rig (*button);
            ClickRecorder clicks (*button);
            {
                // The screen scope closes before the click states are compared, so an extra on or
                // off caused by taking the window off screen would also be caught.
                gui::OnScreen screen (rig.window);
                gui::mouseDown (*button, kOnButton);
                EXPECT_TRUE (button->getToggleState());
                EXPECT_TRUE (button->mouseIsDown);
                ending.end (rig);
                EXPECT_FALSE (button->getToggleState());
                EXPECT_FALSE (button->mouseIsDown);
            }
            // Exactly true then false; a missing release or a duplicate one changes the list.
            EXPECT_EQ (clicks.states, (std::vector<bool> { true, false }));
        }
}

TEST (MomentaryButtons, ABoundPresetStepParameterNeverStaysAtOne)
{
    // The preset strip binds its arrows to "presetdown" and "presetup" by button attachments.
    juce::AudioParameterFloat presetUp ("presetup", "Preset Up", 0.0f, 1.0f, 0.0f);
    ZemArrowButton arrow;
    arrow.setDirection (false);
    Rig rig (arrow);
    // The attachment carries the button's toggle state into the parameter, so a press reads as 1
    // and a release as 0.
    juce::ButtonParameterAttachment attachment (presetUp, arrow);

    gui::OnScreen screen (rig.window);
    gui::mouseDown (arrow, kOnButton);
    EXPECT_EQ (presetUp.get(), 1.0f);
    gui::mouseUp (arrow, kOnButton);
    EXPECT_EQ (presetUp.get(), 0.0f);

    gui::mouseDown (arrow, kOnButton);
    EXPECT_EQ (presetUp.get(), 1.0f);
    arrow.setVisible (false); // the strip hid it while held: the mouse-up will never come
    // Hiding alone must bring the value back to 0.
    EXPECT_EQ (presetUp.get(), 0.0f);
}

TEST (ToggleButtons, FlipOnEveryClickAndFollowTheMouse)
{
    ZemButtonComponent caption;
    caption.setText ("POLY", false);
    ZemButton plain ("RELOAD", false);
    ZemIconButtonComponent icon (kSquareIcon, juce::Colour (0xff0ba9e3), juce::Colour (0xff3d3d3d), false);

    // Each of the three was built with false as its momentary flag.
    for (ZemMomentaryButton* button : { (ZemMomentaryButton*) &caption, (ZemMomentaryButton*) &plain, (ZemMomentaryButton*) &icon })
    {
        Rig rig (*button);
        ClickRecorder clicks (*button);
        gui::OnScreen screen (rig.window);

        gui::mouseDown (*button, kOnButton);
        EXPECT_TRUE (button->mouseIsDown);
        EXPECT_FALSE (button->getToggleState()); // a toggle acts on release, as the framework's button
        gui::mouseUp (*button, kOnButton);
        EXPECT_FALSE (button->mouseIsDown);

        gui::click (*button, kOnButton);
        gui::click (*button, kOnButton);
        // The first press and release turned it on, then the two clicks turned it off and on
        // again, giving three recorded states.
        EXPECT_EQ (clicks.states, (std::vector<bool> { true, false, true }));
    }
}

TEST (ZemButtonComponent, DrawsItsFaceFromTheThemeColours)
{
    ZemButtonComponent button;
    button.setText ("POLY", false);
    Backdrop backdrop (button, { 0, 0, 80, 24 });

    const auto panel = button.findColour (ZemColourIds::panelColourId);
    const auto caption = button.findColour (ZemColourIds::captionColourId);
    // The off face is the caption moved 75 percent toward the panel; the on face moves that back
    // 60 percent toward the caption.
    const auto offFace = caption.interpolatedWith (panel, 0.75f);
    const auto onFace = offFace.interpolatedWith (caption, 0.6f);

    for (const auto& shot : gui::snapshots (backdrop, "ZemButtonComponent_off"))
    {
        EXPECT_TRUE (gui::pixelIs (shot, { 13, 22 }, offFace, 1));
        EXPECT_TRUE (gui::areaHas (shot, { 30, 14, 40, 16 }, caption, 40)); // the caption, in the caption colour
    }

    button.setToggleState (true, juce::dontSendNotification);
    for (const auto& shot : gui::snapshots (backdrop, "ZemButtonComponent_on"))
    {
        EXPECT_TRUE (gui::pixelIs (shot, { 13, 22 }, onFace, 1));
        EXPECT_TRUE (gui::areaHas (shot, { 30, 14, 40, 16 }, panel, 40));
        EXPECT_TRUE (gui::pixelIs (shot, { 10, 10 }, panel, 40)); // rounded corner shows the panel
    }

    // A theme change shows at the next paint: the colours are read on every paint.
    button.setColour (ZemColourIds::captionColourId, juce::Colour (0xff0000ff));
    const auto shot = gui::render (backdrop);
    // The expected face is recomputed from the new blue caption through the same two blends.
    EXPECT_TRUE (gui::pixelIs (shot, { 13, 22 }, juce::Colour (0xff0000ff).interpolatedWith (panel, 0.75f).interpolatedWith (juce::Colour (0xff0000ff), 0.6f), 1));
}

TEST (ZemButtonComponent, InvisibleDrawsNothingButTakesClicks)
{
    ZemButtonComponent button;
    button.setText ("XX", true);
    // With invisible set, the button paints nothing over its 240 x 40 area but still receives the
    // click.
    button.invisible = true;
    button.setBounds (0, 0, 240, 40);
    ClickRecorder clicks (button);

    for (const auto& shot : gui::snapshots (button, "ZemButtonComponent_invisible"))
        EXPECT_TRUE (gui::areaIs (shot, { 0, 0, 240, 40 }, juce::Colours::transparentBlack));

    gui::OnScreen screen (button);
    gui::click (button);
    EXPECT_EQ (clicks.states, (std::vector<bool> { true, false }));
}

TEST (ZemButton, LightFaceWhenOnDarkFaceWhenOff)
{
    ZemButton button ("CANCEL", false);
    Backdrop backdrop (button, { 0, 0, 120, 40 });
    const juce::Colour on (0xff1c1c1e), off (0xffa0a0a0);

    for (const auto& shot : gui::snapshots (backdrop, "ZemButton_off"))
    {
        // Off, the face lies 80 percent of the way to the dark on colour, with light text; on, it
        // lies only 30 percent of the way, giving a light face with dark text.
        EXPECT_TRUE (gui::pixelIs (shot, { 12, 12 }, off.interpolatedWith (on, 0.8f), 1));
        EXPECT_TRUE (gui::areaHas (shot, { 40, 20, 50, 20 }, off, 40));
    }

    button.setToggleState (true, juce::dontSendNotification);
    for (const auto& shot : gui::snapshots (backdrop, "ZemButton_on"))
    {
        EXPECT_TRUE (gui::pixelIs (shot, { 12, 12 }, off.interpolatedWith (on, 0.3f), 1));
        EXPECT_TRUE (gui::areaHas (shot, { 40, 20, 50, 20 }, on, 40));
    }

    // setOnColour changes the blend target, so the on face becomes the off colour blended 30
    // percent toward blue.
    button.setOnColour (juce::Colour (0xff0000ff));
    EXPECT_TRUE (gui::pixelIs (gui::render (backdrop), { 12, 12 }, off.interpolatedWith (juce::Colour (0xff0000ff), 0.3f), 1));
}
