/*
 * Checks the built main panel against the MainPanelLayout table and its bindings: every part's
 * bounds in both keyboard states, the chained rules the places follow, the number of controls
 * bound to parameters and that each attachment works in both directions. Further tests cover the
 * combo box captions, invisible buttons that take clicks over what they cover, the cached shadow
 * layer, an idle editor that repaints nothing, the hover display and the preset browser's first
 * scan. Parts are found by component ID through the panel's findPart, which the layout table's row
 * names match. Tests that need real mouse events or paints put the editor on screen first; the
 * rest work on the panel while it is unshown.
 */
#include "ui/editor/EditorTestRig.h"
#include "support/GuiHarness.h"
#include "ui/editor/MainPanelLayout.h"
#include "ui/presets/ZemPresetBrowserComponent.h"

#include <gtest/gtest.h>

#include <map>

using MainPanelLayout::Binding;
using MainPanelLayout::Kind;

namespace
{
// The keyboard setting is written before open(), since the rig holds settings that must be in
// place when the editor is built.
EditorTestRig& openWithKeyboard (EditorTestRig& rig, bool shown)
{
    rig.settings().setValue ("keyboardvisible", shown ? "1" : "0");
    rig.open();
    return rig;
}

juce::Rectangle<int> at (EditorTestRig& rig, const juce::String& name)
{
    auto* part = rig.panel().findPart (name);
    // A missing part gives a rectangle at -1,-1 of no size, which matches no real place, so the
    // comparison fails with both rectangles printed instead of a crash on null.
    return part != nullptr ? part->getBounds() : juce::Rectangle<int> (-1, -1, 0, 0);
}
} // namespace

TEST (MainPanel, EveryPartStandsAtItsBoundsInBothKeyboardStates)
{
    for (const bool shown : { true, false })
    {
        SCOPED_TRACE (shown ? "keyboard shown" : "keyboard hidden");
        EditorTestRig rig;
        openWithKeyboard (rig, shown);
        // Every row of the layout table is checked, so a part added to the table without a place
        // on the panel fails here.
        for (const auto& row : MainPanelLayout::controls())
        {
            SCOPED_TRACE (row.name);
            auto* part = rig.panel().findPart (row.name);
            // A logo row may have no part; any other missing row stops the case with ASSERT before
            // it is used.
            if (part == nullptr && row.kind == Kind::logo)
                continue; // drawn only when its artwork is built in
            ASSERT_NE (part, nullptr);
            EXPECT_EQ (part->getBounds(), row.bounds (shown));
            EXPECT_EQ (part->getComponentID(), row.name);
            if (row.name != "keyboardPanel" || shown)
            {
                EXPECT_TRUE (part->isVisible());
            }
            EXPECT_EQ (part->getParentComponent(), &rig.panel());
        }
        EXPECT_EQ (rig.panel().keyboardPanel.isVisible(), shown);
    }
}

// The panel's places follow from a few chained rules; checked here on the built panel, so a slip
// in any one place of the table shows.
TEST (MainPanel, PlacesFollowTheChainedRules)
{
    EditorTestRig rig;
    openWithKeyboard (rig, true);
    // Short name for a part's bounds on this rig, so each rule below reads as one line.
    auto b = [&rig] (const char* name) { return at (rig, name); };

    const char* faders[] { "pulsevolume", "sawvolume", "suboscvolume", "suboscmode", "noisevolume", "filtercutoff", "filterresonance", "filterenvelopevalue",
                           "filtermodulationvalue", "filterkeyboardvalue", "vcamode", "adsrmode", "adsrattack", "adsrdecay", "adsrsustain", "adsrrelease" };
    // Each fader is the previous one moved right by its gap, for example sawvolume 32 right of
    // pulsevolume and filtercutoff 56 right of noisevolume; the first gap is unused.
    const int gaps[] { 0, 32, 32, 32, 68, 56, 32, 52, 32, 32, 68, 68, 52, 32, 32, 32 };
    // The first fader has dcopwmvalue's size and height but stands at x 472.
    EXPECT_EQ (b ("pulsevolume"), b ("dcopwmvalue").withX (472));
    for (size_t i = 1; i < std::size (faders); ++i)
        EXPECT_EQ (b (faders[i]), b (faders[i - 1]).translated (gaps[i], 0)) << faders[i];

    // The arp and seq controls hang off the tempo control: the sync switch 10 right of it,
    // arpenabled at x 452 16 below it, seqenabled 16 below arpenabled, and arpmode 8 left of the
    // sync switch and 8 below arpenabled's top.
    EXPECT_EQ (b ("arpseqsyncenabled"), juce::Rectangle<int> (b ("arpseqtempo").getRight() + 10, b ("arpseqtempo").getY(), 50, 45));
    EXPECT_EQ (b ("tempoLabel"), juce::Rectangle<int> (b ("arpseqsyncenabled").getX(), b ("arpseqsyncenabled").getBottom() - 12, 40, 17));
    EXPECT_EQ (b ("arpenabled"), juce::Rectangle<int> (452, b ("arpseqtempo").getBottom() + 16, 50, 45));
    EXPECT_EQ (b ("arpmode"), juce::Rectangle<int> (b ("arpseqsyncenabled").getX() - 8, b ("arpenabled").getY() + 8, 58, 24));
    EXPECT_EQ (b ("seqenabled"), juce::Rectangle<int> (452, b ("arpenabled").getBottom() + 16, 50, 45));
    EXPECT_EQ (b ("arpseqlength"), juce::Rectangle<int> (b ("arpseqsyncenabled").getX(), b ("seqenabled").getY(), 44, 44));

    const auto seq = b ("sequencer");
    // The sequencer sits 116 right of the tempo control at y 325; the buttons below it follow from
    // its edges.
    EXPECT_EQ (seq, juce::Rectangle<int> (b ("arpseqtempo").getX() + 116, 325, 588, 150));
    // The reset button starts 380 left of the sequencer's right edge and 6 below its bottom; the
    // next three each stand 64 further right.
    EXPECT_EQ (b ("resetseq"), juce::Rectangle<int> (seq.getRight() - 380, seq.getBottom() + 6, 60, 28));
    EXPECT_EQ (b ("seqrecord"), b ("resetseq").translated (64, 0));
    EXPECT_EQ (b ("seqpauserecord"), b ("seqrecord").translated (64, 0));
    EXPECT_EQ (b ("loadSequencerButton"), b ("seqpauserecord").translated (64, 0));
    EXPECT_EQ (b ("midiExport"), juce::Rectangle<int> (b ("loadSequencerButton").getRight() + 4, b ("resetseq").getY(), 124, 28));
    EXPECT_EQ (b ("editLengthButton"), juce::Rectangle<int> (seq.getX(), b ("resetseq").getY(), 124, 28));
    EXPECT_EQ (b ("stepsLabel"), juce::Rectangle<int> (b ("editLengthButton").getRight() + 10, b ("arpseqlength").getY() + 22, 58, 17));

    // FM switches sit at y 230 over their fader and the other switches at y 251 under theirs, each
    // aligned with the fader's left edge.
    const std::pair<const char*, const char*> switchOverFader[] { { "fmpulse", "pulsevolume" }, { "fmsaw", "sawvolume" }, { "fmsubosc", "suboscvolume" }, { "fmnoise", "noisevolume" } };
    for (const auto& [switchName, faderName] : switchOverFader)
        EXPECT_EQ (b (switchName), juce::Rectangle<int> (b (faderName).getX(), 230, 31, 26)) << switchName;
    const std::pair<const char*, const char*> switchUnderFader[] { { "whitenoiseenabled", "noisevolume" }, { "filtervolumecorrection", "filtercutoff" },
                                                                   { "filterenvelopevaluefullrange", "filterenvelopevalue" }, { "adsrdecklick", "adsrattack" } };
    for (const auto& [switchName, faderName] : switchUnderFader)
        EXPECT_EQ (b (switchName), juce::Rectangle<int> (b (faderName).getX(), 251, 31, 26)) << switchName;
    EXPECT_EQ (b ("fmintensity"), juce::Rectangle<int> (b ("pulsevolume").getX(), 251, 100, 28));
    EXPECT_EQ (b ("filter12db"), juce::Rectangle<int> (b ("filtercutoff").getX(), b ("filtercutoff").getY() - 53, 40, 24));
    EXPECT_EQ (b ("arpseqhold"), b ("arpseqlock").translated (44, 0));
    EXPECT_EQ (b ("dcolfovaluesnap").getWidth(), 30);

    const char* controllers[] { "controlbenderdco", "controlbenderfilter", "controlbendermodulation", "controlvelocityenvelope", "controlvelocityvolume" };
    const int controllerGaps[] { 0, 32, 32, 56, 32 };
    // The first controller switch takes dcopwmvalue's size at dcolfovalue's x and y 368; the rest
    // follow by their gaps, 56 before the first velocity switch.
    EXPECT_EQ (b ("controlbenderdco"), b ("dcopwmvalue").withPosition (b ("dcolfovalue").getX(), 368));
    for (size_t i = 1; i < std::size (controllers); ++i)
        EXPECT_EQ (b (controllers[i]), b (controllers[i - 1]).translated (controllerGaps[i], 0)) << controllers[i];

    // The volume group stands 160 lower with the keyboard strip shown.
    EditorTestRig hidden;
    openWithKeyboard (hidden, false);
    // Each part of the volume group on the keyboard rig equals the same part on the hidden rig
    // moved 160 down.
    for (const char* name : { "volume", "portamentointensity", "distortionamount", "octavetranspose", "portamentomode", "portamentolinear" })
        EXPECT_EQ (b (name), at (hidden, name).translated (0, 160)) << name;
}

TEST (MainPanel, BindsSeventyControlsByParameterId)
{
    // Counts table rows by binding kind; a row bound to none is a part with no parameter.
    std::map<Binding, int> counts;
    for (const auto& row : MainPanelLayout::controls())
        ++counts[row.binding];
    // The two preset arrows of the preset strip are the other two of the 70.
    EXPECT_EQ (counts[Binding::slider], 37);
    EXPECT_EQ (counts[Binding::button], 29);
    EXPECT_EQ (counts[Binding::comboBox], 2);

    EditorTestRig rig;
    rig.open();
    // One attachment for each bound row of the table.
    EXPECT_EQ ((int) rig.panel().attachments.size(), 68);
    for (const auto& row : MainPanelLayout::controls())
    {
        if (row.binding != Binding::none)
        {
            // Every bound row's name must be a parameter ID, as the attachments look parameters up
            // by it.
            EXPECT_NE (rig.core->getParams().treeState->getParameter (row.name), nullptr) << row.name;
        }
    }
}

TEST (MainPanel, EveryAttachmentWorksBothWays)
{
    EditorTestRig rig;
    rig.open();
    for (const auto& row : MainPanelLayout::controls())
    {
        if (row.binding == Binding::none)
            continue;
        SCOPED_TRACE (row.name);
        auto& parameter = rig.parameter (row.name);
        auto* part = rig.panel().findPart (row.name);
        ASSERT_NE (part, nullptr);

        // A slider's range must end where the parameter's does, or the two would disagree at the
        // top of the travel.
        if (auto* slider = dynamic_cast<juce::Slider*> (part))
        {
            EXPECT_DOUBLE_EQ (slider->getMaximum(), parameter.getNormalisableRange().end);
            parameter.setValueNotifyingHost (0.25f);
            EXPECT_NEAR (slider->getValue(), parameter.convertFrom0to1 (0.25f), 1.0e-4) << "the parameter moves its control";
            // The synchronous notification updates the parameter before the check on the next
            // line.
            slider->setValue (parameter.convertFrom0to1 (0.75f), juce::sendNotificationSync);
            EXPECT_NEAR (parameter.getValue(), 0.75f, 1.0e-4) << "the control moves its parameter";
            // Double-clicking a slider returns it to the parameter's default value in plain units.
            EXPECT_NEAR (slider->getDoubleClickReturnValue(), parameter.convertFrom0to1 (parameter.getDefaultValue()), 1.0e-4);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (part))
        {
            const int n = box->getNumItems();
            for (int i = 0; i < n; ++i)
            {
                // Normalised i/(n-1) must select item i; with four items, 1/3 selects index 1.
                parameter.setValueNotifyingHost ((float) i / (float) (n - 1));
                EXPECT_EQ (box->getSelectedItemIndex(), i);
            }
            box->setSelectedItemIndex (1, juce::sendNotificationSync);
            EXPECT_NEAR (parameter.getValue(), 1.0f / (float) (n - 1), 1.0e-4);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (part))
        {
            parameter.setValueNotifyingHost (1.0f);
            EXPECT_TRUE (button->getToggleState());
            parameter.setValueNotifyingHost (0.0f);
            EXPECT_FALSE (button->getToggleState());
            // Toggling the button with a synchronous notification must write exactly 1 and 0 into
            // the parameter.
            button->setToggleState (true, juce::sendNotificationSync);
            EXPECT_EQ (parameter.getValue(), 1.0f);
            button->setToggleState (false, juce::sendNotificationSync);
            EXPECT_EQ (parameter.getValue(), 0.0f);
        }
        else
        {
            ADD_FAILURE() << "bound part of no control class";
        }
    }
}

TEST (MainPanel, ComboBoxesSelectTheValuesTheirCaptionsName)
{
    EditorTestRig rig;
    rig.open();
    auto& panel = rig.panel();

    const char* syncTexts[] { "TRIGGER", "HOST", "MIDI CLK", "EXT 16" };
    for (int value = 0; value < 4; ++value)
    {
        // convertTo0to1 turns the plain mode number 0 to 3 into the normalised value the host
        // would send.
        rig.parameter ("mainsyncmode").setValueNotifyingHost (rig.parameter ("mainsyncmode").convertTo0to1 ((float) value));
        EXPECT_EQ (panel.mainsyncmode.getText(), syncTexts[value]);
    }

    // The arpeggiator plays 4 latest note first, 5 at random, 6 in the order played.
    const std::pair<const char*, float> arpModes[] { { "UP", 0.0f }, { "U&D", 1.0f }, { "U&D II", 2.0f }, { "DOWN", 3.0f },
                                                     { "AS PL R", 4.0f }, { "RND", 5.0f }, { "AS PL", 6.0f } };
    auto& arpMode = rig.parameter ("arpmode");
    for (const auto& [text, value] : arpModes)
    {
        // Items are found by their text, not by index, so the test checks that each caption
        // selects the mode it names.
        for (int i = 0; i < panel.arpmode.getNumItems(); ++i)
            if (panel.arpmode.getItemText (i) == text)
                panel.arpmode.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_EQ (rig.plainValue ("arpmode"), value) << text;
        // The parameter is then set back from the value, and the box must show the same caption.
        arpMode.setValueNotifyingHost (arpMode.convertTo0to1 (value));
        EXPECT_EQ (panel.arpmode.getText(), text);
    }
}

TEST (MainPanel, InvisibleButtonsLieAboveWhatTheyCover)
{
    EditorTestRig rig;
    rig.open();
    auto& panel = rig.panel();
    // getComponentAt gives the topmost child at a point in panel coordinates, so the invisible
    // buttons must lie above the caption and the logos.
    EXPECT_EQ (panel.getComponentAt (juce::Point<int> (441, 27)), &panel.mpePanelButton) << "the MPE caption opens the MPE panel";
    EXPECT_EQ (panel.getComponentAt (juce::Point<int> (60, 30)), &panel.logoButton) << "a click on the logos reaches the logo button";
    // Alpha 0 hides the button while it still takes clicks.
    EXPECT_EQ (panel.mpePanelButton.getAlpha(), 0.0f);

    // JUCE delivers triggerClick asynchronously, hence the wait before the MPE panel can be
    // checked.
    panel.mpePanelButton.triggerClick();
    EditorTestRig::runMessageLoopUntil ([&] { return panel.mpeSettings->getParentComponent() == &panel; });
    EXPECT_EQ (panel.mpeSettings->getParentComponent(), &panel);
}

TEST (MainPanel, ShadowLayerIsDrawnOncePerSize)
{
    EditorTestRig rig;
    rig.open();
    auto& panel = rig.panel();
    // Three snapshots at one size must render the shadow layer once; later ones reuse it.
    for (int i = 0; i < 3; ++i)
        panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (panel.getShadowLayerRenderCount(), 1);
    ASSERT_NE (panel.getShadowImage(), nullptr);
    EXPECT_EQ (panel.getShadowImage()->getBounds(), juce::Rectangle<int> (0, 0, 1192, 556));

    // Switching the keyboard button off changes the panel's size, so the layer is rendered once
    // more, now 1192 by 722.
    rig.editor->getKeyboardButton().setToggleState (false, juce::sendNotificationSync);
    panel.createComponentSnapshot (panel.getLocalBounds());
    // A snapshot of a small area at the same size reuses the layer rather than rendering a third
    // time.
    panel.createComponentSnapshot ({ 100, 100, 50, 50 });
    EXPECT_EQ (panel.getShadowLayerRenderCount(), 2);
    EXPECT_EQ (panel.getShadowImage()->getBounds(), juce::Rectangle<int> (0, 0, 1192, 722));

    // A knob's shadow darkens the panel beside it; the open panel far from controls stays light.
    const auto& layer = *panel.getShadowImage();
    const auto volume = at (rig, "volume");
    // A pixel just below the volume knob, 4 right of its centre, must be darkened to an alpha over
    // 40; a point at 600,300 stays under 20.
    EXPECT_GT (layer.getPixelAt (volume.getCentreX() + 4, volume.getBottom() + 1).getAlpha(), 40);
    EXPECT_LT (layer.getPixelAt (600, 300).getAlpha(), 20);
}

TEST (MainPanel, AnEditorLeftAloneRepaintsNothing)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // A real window on the desktop, so the counted paints come from its peer.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setTopLeftPosition (5000, 5000); // off the screen, away from other tests' windows
    editor.setVisible (true);
    // The first paints, and the scale stored 100 ms after opening, come before the count starts. A
    // loaded machine can hold them up: wait for half a second without a paint (an editor that
    // never stops repainting fails the check below).
    int before = rig.panel().getPartialPaintCount();
    // Each round runs the loop 500 ms; the wait ends on the first round that adds no partial
    // paint, and before then holds the count to compare with.
    EditorTestRig::runMessageLoopUntil ([&] {
        EditorTestRig::runMessageLoop (500);
        const int now = rig.panel().getPartialPaintCount();
        const bool settled = now == before;
        before = now;
        return settled;
    });

    // On a display that other tests share, the window system may expose the whole window again;
    // a paint of part of it is one the editor asked for.
    EditorTestRig::runMessageLoop (2000);
    EXPECT_EQ (rig.panel().getPartialPaintCount(), before);

    // A moved knob repaints its own bounds, and the count sees it.
    rig.parameter ("volume").setValueNotifyingHost (rig.parameter ("volume").getValue() > 0.5f ? 0.2f : 0.8f);
    EditorTestRig::runMessageLoopUntil ([&] { return rig.panel().getPartialPaintCount() > before; });
    EXPECT_GT (rig.panel().getPartialPaintCount(), before);
    // The window is taken off the desktop before the rig deletes the editor.
    editor.removeFromDesktop();
}

TEST (MainPanel, PointingAtAControlShowsItsParameterOnTheDisplay)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    for (const char* id : { "filtercutoff", "volume", "arpseqshuffle" })
    {
        SCOPED_TRACE (id);
        auto* control = rig.panel().findPart (id);
        // A mouse move to the control's centre enters it, as pointing would.
        gui::mouseMove (*control, control->getLocalBounds().getCentre().toFloat());
        // The display shows the parameter's name, at most 50 characters, followed by a colon.
        const auto expected = rig.parameter (id).getName (50) + ":";
        // The display takes it up at its next 100 ms tick, later on a loaded machine.
        waitUntil ([&] { return rig.panel().display.getNameLine() == expected; });
        EXPECT_EQ (rig.panel().display.getNameLine(), expected);
        gui::mouseMove (rig.panel(), { 600.0f, 300.0f }); // away, so the next one is entered anew
    }
}

TEST (MainPanel, BrowserButtonOpensThePresetBrowserOverThePanelAndScansOnlyOnce)
{
    EditorTestRig rig;
    auto& panel = rig.open().getMainPanel();
    ASSERT_NE (panel.presetBrowser, nullptr);
    // The browser exists from opening but is not attached to anything until the first press.
    EXPECT_EQ (panel.presetBrowser->getParentComponent(), nullptr);

    // The momentary button reports its press with the state on and its release with it off.
    const auto press = [&panel]
    {
        panel.browserButton->setToggleState (true, juce::sendNotificationSync);
        panel.browserButton->setToggleState (false, juce::sendNotificationSync);
    };
    press();
    EXPECT_EQ (panel.presetBrowser->getParentComponent(), &panel);
    // It covers the whole panel and stays always-on-top, so no control shows through.
    EXPECT_EQ (panel.presetBrowser->getBounds(), panel.getLocalBounds());
    EXPECT_TRUE (panel.presetBrowser->isAlwaysOnTop());
    EXPECT_FALSE (panel.presetBrowser->needsFirstLoad);

    // Detaching the browser and clearing both flags lets the second press show whether it would
    // scan again, which busy would reveal.
    panel.removeChildComponent (panel.presetBrowser.get());
    panel.presetBrowser->needsFirstLoad = false;
    panel.presetBrowser->busy = false;
    press();
    EXPECT_EQ (panel.presetBrowser->getParentComponent(), &panel);
    EXPECT_FALSE (panel.presetBrowser->busy); // no second scan
}
