#include "support/GuiHarness.h"
#include "ui/editor/EditorTestRig.h"

#include <gtest/gtest.h>

// A momentary button held while the editor closes never sees its mouse-up; the parameter it drives
// must still go back to 0, or "presetup" would go on stepping presets and "panic" stay on.
TEST (MainPanel, ClosingTheEditorWhileAButtonIsHeldLetsItsParameterGoBack)
{
    struct Case { const char* parameterId; bool windowGoesFirst; };
    const Case cases[] { { "presetup", false }, { "presetdown", true }, { "panic", false }, { "panic", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.parameterId << (c.windowGoesFirst ? ", window closed first" : ""));
        EditorTestRig rig;
        rig.open();
        auto& panel = rig.panel();
        juce::Button* button = nullptr;
        if (juce::String (c.parameterId) == "presetup")
            button = &panel.presetComponent.rightArrow;
        else if (juce::String (c.parameterId) == "presetdown")
            button = &panel.presetComponent.leftArrow;
        else
            button = dynamic_cast<juce::Button*> (panel.findPart (c.parameterId));
        ASSERT_NE (button, nullptr);

        gui::OnScreen screen (*rig.editor);
        gui::mouseDown (*button, button->getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (rig.plainValue (c.parameterId), 1.0f);

        if (c.windowGoesFirst)
            rig.editor->removeFromDesktop(); // a host closes the window, then deletes the editor
        rig.editor.reset();

        EXPECT_EQ (rig.plainValue (c.parameterId), 0.0f);
    }
}
