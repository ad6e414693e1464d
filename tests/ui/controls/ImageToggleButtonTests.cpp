#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/ImageToggleButton.h"

#include <memory>

namespace
{
const juce::Colour kLitRed (0xffaa0000), kDarkRed (0xff450000);

// The LED's middle: (20, 10) in the large picture, (11, 7) in the small one.
juce::Point<int> ledMiddle (bool small) { return small ? juce::Point<int> (11, 7) : juce::Point<int> (20, 10); }

std::unique_ptr<ImageToggleButton> makeSwitch (bool small, bool on = false)
{
    auto b = std::make_unique<ImageToggleButton>();
    b->smallStyle = small;
    b->setClickingTogglesState (true);
    b->setToggleState (on, juce::dontSendNotification);
    b->setBounds (0, 0, small ? 30 : 50, small ? 26 : 45);
    return b;
}
} // namespace

TEST (ImageToggleButton, DrawsTheLedAndKeyCapForEachState)
{
    struct Case { bool small, on; const char* name; };
    const Case cases[] { { false, true, "large_on" }, { false, false, "large_off" }, { true, true, "small_on" }, { true, false, "small_off" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto button = makeSwitch (c.small, c.on);
        Backdrop backdrop (*button, button->getBounds());
        const auto middle = ledMiddle (c.small) + juce::Point<int> (10, 10);

        for (const auto& shot : gui::snapshots (backdrop, juce::String ("ImageToggleButton_") + c.name))
        {
            // The large LED lies a little in the key cap's shadow.
            EXPECT_TRUE (gui::pixelIs (shot, middle, c.on ? kLitRed : kDarkRed, c.small ? 1 : 6));
            if (! c.small)
            {
                // The grey key cap under the LED, its gradient running from light to dark.
                EXPECT_TRUE (gui::pixelIs (shot, { 10 + 6, 10 + 21 }, juce::Colour (0xff97999b), 6));
                EXPECT_TRUE (gui::pixelIs (shot, { 10 + 34, 10 + 29 }, juce::Colour (0xff808283), 6));
            }
        }

        // The glow of a lit LED spreads around it.
        const auto shot = gui::render (backdrop);
        const auto beside = shot.at (middle + juce::Point<int> (0, 6));
        EXPECT_EQ (beside.getRed() > beside.getGreen() + 20, c.on);
    }
}

TEST (ImageToggleButton, ButtonsOfEverySizeShareOneRenderingOfTheLeds)
{
    const auto rendersBefore = ImageToggleButton::getLedRenderCount();

    auto first = makeSwitch (false, true);
    auto second = makeSwitch (true, true);
    const auto firstShot = gui::render (*first);
    const auto secondShot = gui::render (*second);

    EXPECT_LE (ImageToggleButton::getLedRenderCount() - rendersBefore, 1); // at most once (another test may have left them)
    const auto afterBoth = ImageToggleButton::getLedRenderCount();

    // The same LED in both forms (the large one a little in its key cap's shadow).
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
        {
            const juce::Point<int> step (dx, dy);
            EXPECT_TRUE (gui::pixelIs (firstShot, ledMiddle (false) + step, secondShot.at (ledMiddle (true) + step), 10));
        }

    // Repainting draws from the cache.
    gui::render (*first);
    gui::render (*second);
    EXPECT_EQ (ImageToggleButton::getLedRenderCount(), afterBoth);

    // The last buttons go, and the pictures with them: the next button renders them anew.
    first.reset();
    second.reset();
    auto third = makeSwitch (true, true);
    const auto thirdShot = gui::render (*third);
    EXPECT_EQ (ImageToggleButton::getLedRenderCount(), afterBoth + 1);
    EXPECT_EQ (thirdShot.at (ledMiddle (true)), secondShot.at (ledMiddle (true)));
}

TEST (ImageToggleButton, GreenOffLedsAreKeptApartFromRedOnes)
{
    auto red = makeSwitch (true, false);
    auto green = makeSwitch (true, false);
    green->greenWhenOff = true;

    const auto redShot = gui::render (*red);
    const auto greenShot = gui::render (*green);
    EXPECT_TRUE (gui::pixelIs (redShot, ledMiddle (true), kDarkRed, 1));
    const auto greenMiddle = greenShot.at (ledMiddle (true));
    EXPECT_GT (greenMiddle.getGreen(), greenMiddle.getRed() + 60);
    EXPECT_TRUE (gui::pixelIs (gui::render (*red), ledMiddle (true), kDarkRed, 1));
}

TEST (ImageToggleButton, ClicksToggleAndFlashingTurnsBackOffAfter200Ms)
{
    auto plain = makeSwitch (false);
    {
        gui::OnScreen screen (*plain);
        gui::click (*plain);
        EXPECT_TRUE (plain->getToggleState());
        gui::runMessageLoop (300);
        EXPECT_TRUE (plain->getToggleState());
        gui::click (*plain);
        EXPECT_FALSE (plain->getToggleState());
    }

    auto flashing = makeSwitch (false);
    flashing->flashOnClick = true;
    ClickRecorder clicks (*flashing);
    gui::OnScreen screen (*flashing);
    gui::click (*flashing);
    EXPECT_TRUE (flashing->getToggleState());
    waitUntil ([&] { return ! flashing->getToggleState(); }); // the flash ends on a timer
    EXPECT_FALSE (flashing->getToggleState());
    EXPECT_EQ (clicks.states, (std::vector<bool> { true })); // falling back off sends nothing
}
