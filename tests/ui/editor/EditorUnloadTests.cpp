#include "support/GuiHarness.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/EditorTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// Runs in a child process, as a host would use the plug-in: two instances with an editor each,
// the first editor closed while the second stays open, then both instances deleted and JUCE shut
// down as when the module unloads.
int twoEditorsThenUnload()
{
    {
        juce::ScopedJuceInitialiser_GUI juce;
        {
            EditorTestRig first, second;
            first.open();
            auto* shared = ZemLookAndFeel::getInstance();
            const auto firstPanelColour = shared->findColour (ZemColourIds::panelColourId);

            second.open();
            if (ZemLookAndFeel::getInstance() != shared)
            {
                std::puts ("the second editor made a second look and feel");
                return 2;
            }

            (void) first.editor->createComponentSnapshot (first.editor->getLocalBounds());
            first.editor.reset();
            first.core.reset();
            (void) second.editor->createComponentSnapshot (second.editor->getLocalBounds());

            if (shared->findColour (ZemColourIds::panelColourId) != firstPanelColour)
            {
                std::puts ("closing an editor changed the shared colours");
                return 3;
            }
        }
        if (ZemLookAndFeel::getInstanceWithoutCreating() == nullptr)
        {
            std::puts ("the look and feel went away before the module unloaded");
            return 4;
        }
        // A host may shut JUCE down off the message thread, where the default may not change.
        if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == ZemLookAndFeel::getInstanceWithoutCreating())
        {
            std::puts ("the look and feel was still the default once the last editor had closed");
            return 5;
        }
    }

    if (ZemLookAndFeel::getInstanceWithoutCreating() != nullptr)
    {
        std::puts ("the look and feel outlived the module");
        return 1;
    }
    std::puts ("two editors opened and closed, module unloaded cleanly");
    return 0;
}

const gui::ProbeRegistration editorUnloadProbe { "twoEditorsThenUnload", twoEditorsThenUnload };
} // namespace

TEST (EditorUnload, TwoEditorsShareTheLookAndFeelWhichGoesWithTheModule)
{
    juce::String output;
    EXPECT_EQ (gui::runProbeInChildProcess ("twoEditorsThenUnload", output), 0) << output;
    EXPECT_TRUE (output.contains ("unloaded cleanly")) << output;
}
