#include "support/GuiHarness.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// What an editor's main panel does with the look and feel: takes the instance, writes its theme
// into it, makes it the default; its widgets then draw through it until the editor closes.
struct EditorStandIn : juce::Component
{
    explicit EditorStandIn (juce::Colour themePanelColour)
    {
        ZemLookAndFeel::getInstance()->setColour (ZemColourIds::panelColourId, themePanelColour);
        ZemLookAndFeel::makeDefault();
        setSize (200, 60);
        box.setBounds (10, 10, 120, 24);
        header.addColumn ("Name", 1, 100);
        header.setBounds (0, 36, 200, 24);
        addAndMakeVisible (box);
        addAndMakeVisible (header);
    }

    juce::ComboBox box;
    juce::TableHeaderComponent header;
};

const juce::Colour kDefaultPanel (0xff919090), kFirstTheme (0xff383333), kSecondTheme (0xff174782);

// Runs in a child process: JUCE starts and shuts down around two editors the way a host loads
// the plug-in, opens and closes two editors and unloads it, then the same process loads it again.
int unloadLikeAHost()
{
    {
        juce::ScopedJuceInitialiser_GUI juce;
        {
            auto first = std::make_unique<EditorStandIn> (kFirstTheme);
            EditorStandIn second (kSecondTheme);
            (void) first->createComponentSnapshot (first->getLocalBounds());
            first.reset();
            (void) second.createComponentSnapshot (second.getLocalBounds());
        }
        if (ZemLookAndFeel::getInstanceWithoutCreating() == nullptr)
        {
            std::puts ("the look and feel was deleted while the plug-in was still loaded");
            return 3;
        }
    }

    if (ZemLookAndFeel::getInstanceWithoutCreating() != nullptr)
    {
        std::puts ("the look and feel outlived JUCE's shutdown");
        return 1;
    }

    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto* again = ZemLookAndFeel::getInstance();
        if (again->findColour (ZemColourIds::panelColourId) != kDefaultPanel)
        {
            std::puts ("a look and feel made after a reload kept the old theme");
            return 4;
        }
        EditorStandIn third (kFirstTheme);
        (void) third.createComponentSnapshot (third.getLocalBounds());
    }

    if (ZemLookAndFeel::getInstanceWithoutCreating() != nullptr)
    {
        std::puts ("the look and feel outlived the second shutdown");
        return 1;
    }

    std::puts ("unloaded cleanly twice");
    return 0;
}

const gui::ProbeRegistration unloadProbe { "lookAndFeelUnload", unloadLikeAHost };
} // namespace

TEST (ZemLookAndFeelLifetime, EditorsOfOneProcessShareOneInstanceAndItsColours)
{
    auto* instance = ZemLookAndFeel::getInstance();

    auto first = std::make_unique<EditorStandIn> (kFirstTheme);
    EXPECT_EQ (ZemLookAndFeel::getInstance(), instance);
    EXPECT_EQ (first->findColour (ZemColourIds::panelColourId), kFirstTheme);

    // A second editor finds the colours the first one left until it applies its own theme.
    EXPECT_EQ (ZemLookAndFeel::getInstance()->findColour (ZemColourIds::panelColourId), kFirstTheme);
    auto second = std::make_unique<EditorStandIn> (kSecondTheme);
    EXPECT_EQ (ZemLookAndFeel::getInstance(), instance);
    EXPECT_EQ (first->findColour (ZemColourIds::panelColourId), kSecondTheme);

    // Closing one editor leaves the instance, its colours and its place as the default.
    first.reset();
    EXPECT_EQ (ZemLookAndFeel::getInstanceWithoutCreating(), instance);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), instance);
    EXPECT_EQ (second->findColour (ZemColourIds::panelColourId), kSecondTheme);
    gui::snapshots (*second, "LookAndFeel_secondEditor");
    second.reset();

    instance->setColour (ZemColourIds::panelColourId, kDefaultPanel);
}

TEST (ZemLookAndFeelLifetime, IsDeletedWhenJuceShutsDownAndMadeAgainOnReload)
{
    juce::String output;
    EXPECT_EQ (gui::runProbeInChildProcess ("lookAndFeelUnload", output), 0) << output;
    EXPECT_TRUE (output.contains ("unloaded cleanly twice")) << output;
    EXPECT_FALSE (output.containsIgnoreCase ("leaked")) << output;
    EXPECT_FALSE (output.containsIgnoreCase ("assertion")) << output;
}
