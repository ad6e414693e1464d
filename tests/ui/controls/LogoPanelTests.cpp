/*
 * Tests LogoPanel, which draws its image at its own size and takes itself out of its parent on a
 * mouse press. Test images are either painted in code or taken from ZemArtwork. The gui helpers
 * render snapshots, put a component on screen and send mouse events, and the pixel checks sample a
 * background corner and the picture's centre.
 */
#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/LogoPanel.h"
#include "ui/controls/ZemArtwork.h"

#include <memory>

namespace
{
juce::Image makeSplash()
{
    // A 46 x 44 dark background with a red ellipse centred on 23, 22, the pixel checked below; the
    // pixel at 2, 2 lies outside the ellipse.
    juce::Image image (juce::Image::ARGB, 46, 44, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202830));
    g.setColour (juce::Colour (0xffed1f24));
    g.fillEllipse (8.0f, 8.0f, 30.0f, 28.0f);
    return image;
}
} // namespace

TEST (LogoPanel, ShowsItsImageAndLeavesItsParentWhenClicked)
{
    juce::Component panel;
    panel.setBounds (0, 0, 120, 80);
    LogoPanel logo;
    logo.image = makeSplash();
    logo.parent = &panel;
    logo.setBounds (logo.image.getBounds());
    panel.addAndMakeVisible (logo);

    for (const auto& shot : gui::snapshots (logo, "LogoPanel"))
    {
        EXPECT_TRUE (gui::pixelIs (shot, { 2, 2 }, juce::Colour (0xff202830)));
        EXPECT_TRUE (gui::pixelIs (shot, { 23, 22 }, juce::Colour (0xffed1f24)));
    }

    gui::OnScreen screen (panel);
    gui::mouseDown (logo, { 10.0f, 10.0f });
    EXPECT_EQ (logo.getParentComponent(), nullptr);
    // The release goes to the panel because the logo has already left it on the press.
    gui::mouseUp (panel, { 10.0f, 10.0f });
    EXPECT_EQ (panel.getComponentAt (10, 10), &panel); // a second click cannot reach it

    // Adding the logo back needs no reset, since the image survives the click.
    panel.addAndMakeVisible (logo); // shown again: the same picture
    EXPECT_TRUE (gui::pixelIs (gui::render (logo), { 23, 22 }, juce::Colour (0xffed1f24)));
}

TEST (LogoPanel, ShowsTheSplashPictureAtItsOwnSize)
{
    juce::Component panel;
    panel.setBounds (0, 0, 600, 500);
    LogoPanel logo;
    logo.image = ZemArtwork::splashImage();
    logo.parent = &panel;
    logo.setSize (logo.image.getWidth(), logo.image.getHeight());
    panel.addAndMakeVisible (logo);

    // Asserted so that the centre sample at 230, 222 is never read from a picture of another size.
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 460, 445));
    for (const auto& shot : gui::snapshots (logo, "LogoPanel_splash"))
        EXPECT_TRUE (gui::pixelIs (shot, { 230, 222 }, logo.image.getPixelAt (230, 222), 2));
}

TEST (LogoPanel, WithoutImageOrParentDrawsNothingAndSurvivesClicks)
{
    LogoPanel logo;
    logo.setBounds (0, 0, 40, 30);
    EXPECT_TRUE (gui::areaIs (gui::render (logo), { 0, 0, 40, 30 }, juce::Colours::transparentBlack));

    {
        gui::OnScreen screen (logo); // on the desktop with no parent at all
        gui::click (logo);
        gui::click (logo);
    }

    // A parent deleted before the panel is never touched; the panel's real parent is used instead.
    juce::Component holder;
    holder.setBounds (0, 0, 100, 100);
    {
        auto gone = std::make_unique<juce::Component>();
        logo.parent = gone.get();
    }
    holder.addAndMakeVisible (logo);
    gui::OnScreen screen (holder);
    gui::mouseDown (logo, { 5.0f, 5.0f });
    EXPECT_EQ (logo.getParentComponent(), nullptr);
    gui::mouseUp (holder, { 5.0f, 5.0f });
}
