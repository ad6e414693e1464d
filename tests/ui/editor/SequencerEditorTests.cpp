/*
 * Tests the step sequencer editor at two levels. The SequencerEdits functions are checked on plain
 * step arrays: the mapping between bars and step values, pattern-wide menu actions, and random
 * generators replayed from a second generator with the same seed. SequencerRig then shows a
 * ZemSequencer over a pattern of its own. It reads steps back through serveHandOver, as the audio
 * thread would, to check that view edits, paging, state clicks and menu actions reach the player.
 * The last tests list the step menu, take screenshots and check the main panel's edit-mode button
 * in a full editor.
 */
#include "support/GuiHarness.h"
#include "ui/editor/EditorTestRig.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/SequencerEdits.h"
#include "ui/editor/ZemSequencer.h"

#include <gtest/gtest.h>

namespace
{
using namespace SequencerEdits;

// A pattern whose step i has offset i - 40, velocity and length i / 100 and a state of its own, so
// every move of a step shows.
SeqPattern::Steps distinctSteps()
{
    auto steps = SeqPattern::defaultSteps();
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
    {
        // Step 3, for example, gets offset -37, velocity 0.03, length 0.04 and state 3.
        auto& s = steps[(size_t) i];
        s.noteOffset = i - 40;
        s.velocity = (float) i / 100.0f;
        s.length = (float) (i + 1) / 100.0f;
        applyStateIndex (s, i % 4);
    }
    return steps;
}

bool sameFields (const SeqStep& a, const SeqStep& b)
{
    // The step's index is left out, so a step moved to another slot still compares equal; the
    // index is checked separately where it matters.
    return a.slide == b.slide && a.slideAdsr == b.slideAdsr && a.pause == b.pause && a.noteOffset == b.noteOffset
           && a.velocity == b.velocity && a.length == b.length;
}

// The sequencer panel in its main-panel size, on screen, over a pattern of its own.
struct SequencerRig
{
    SeqPattern pattern;
    juce::ChangeBroadcaster broadcaster;
    // Declared after the pattern and broadcaster it refers to, so both exist when it is built.
    ZemSequencer sequencer { pattern, broadcaster };
    std::unique_ptr<gui::OnScreen> screen;

    explicit SequencerRig (int numberOfSteps = 96)
    {
        ZemLookAndFeel::getInstance();
        pattern.setNumberOfSteps (numberOfSteps);
        pattern.replaceSteps (distinctSteps());
        sequencer.setBounds (0, 0, 588, 150);
        screen = std::make_unique<gui::OnScreen> (sequencer);
        // Lays out the step views again, now that the sequencer has its size and is on screen.
        steps().resized();
    }

    ZemSequencerSteps& steps() { return *sequencer.stepsView; }
    ZemSequencerStep& view (int i) { return steps().views[(size_t) i]; }
    // Calls the views' timer callback directly, so a test need not wait for the timer to sync the
    // views with the pattern.
    void tick() { steps().timerCallback(); }
    // What the audio thread plays once it has served the hand-over.
    const SeqStep& played (int i)
    {
        // Serves any pending hand-over before reading, so the read sees the last edit.
        pattern.serveHandOver();
        return pattern.step (i);
    }
};
} // namespace

TEST (SequencerEdits, BarValuesMapBothWays)
{
    // Each case gives the step's stored values, what the upper bar shows, a bar value dragged to,
    // and what is then stored.
    struct Case { bool editLength; float velocity, length; double shown; double dragged; float stored; };
    const Case cases[] {
        { false, 0.7f, 1.0f, 0.7, 0.3, 0.3f },    // velocity as it stands
        { true, 0.7f, 0.25f, 0.5, 0.5, 0.25f },   // a half bar is a quarter length
        { true, 0.7f, 0.0f, 0.0, 1.0, 1.0f },
        { true, 0.7f, -0.5f, 0.0, 0.1, 0.01f },   // no root of a negative length
    };
    for (const auto& c : cases)
    {
        SeqStep step;
        step.velocity = c.velocity;
        step.length = c.length;
        // In length mode the bar shows the square root of the length. A length of 0.25 shows as
        // 0.5, a drag to 0.1 stores 0.01, and a negative length shows as 0.
        EXPECT_NEAR (upperBarValue (step, c.editLength), c.shown, 1.0e-6);
        applyUpperBar (step, c.editLength, c.dragged);
        EXPECT_NEAR (c.editLength ? step.length : step.velocity, c.stored, 1.0e-6f);
    }

    // The note bar spans 96 semitones, with 0.5 at offset 0, and rounds to the nearest semitone.
    // For 0.57, 0.07 times 96 is 6.72, which gives 7; for 0.51, 0.96 gives 1.
    const std::pair<double, int> notes[] { { 0.5, 0 }, { 0.0, -48 }, { 1.0, 48 }, { 0.51, 1 }, { 0.49, -1 }, { 0.57, 7 } };
    for (const auto& [bar, offset] : notes)
    {
        EXPECT_EQ (noteOffsetFromBar (bar), offset) << bar;
        // Each offset must also survive the round trip through noteBarValue.
        EXPECT_EQ (noteOffsetFromBar (noteBarValue (offset)), offset);
    }
}

TEST (SequencerEdits, StepMenuActionsOnThePattern)
{
    const auto original = distinctSteps();
    // Each case applies one pattern-wide action at a position and checks the resulting steps
    // against the original.
    struct Case { int id; int position; std::function<void (const SeqPattern::Steps&)> check; };
    const Case cases[] {
        { deleteStep, 0, [&] (const SeqPattern::Steps& s) {
              // Deleting step 0 moves every later step one slot down. The last slot keeps its old
              // content, and the new first step is renumbered 0.
              for (int i = 0; i < 95; ++i)
                  EXPECT_TRUE (sameFields (s[(size_t) i], original[(size_t) i + 1])) << i;
              EXPECT_TRUE (sameFields (s[95], original[95]));
              EXPECT_EQ (s[0].index, 0);
          } },
        { deleteStep, 95, [&] (const SeqPattern::Steps& s) {
              // Deleting the last step leaves all 96 as they were.
              for (int i = 0; i < 96; ++i)
                  EXPECT_TRUE (sameFields (s[(size_t) i], original[(size_t) i]));
          } },
        { copyStep, 0, [&] (const SeqPattern::Steps& s) {
              // Copying step 0 repeats it in slot 1 and moves the rest up one, dropping what was
              // in slot 95.
              EXPECT_TRUE (sameFields (s[0], original[0]));
              for (int i = 1; i < 96; ++i)
                  EXPECT_TRUE (sameFields (s[(size_t) i], original[(size_t) i - 1])) << i;
              EXPECT_EQ (s[1].index, 1);
          } },
        { copyStep, 95, [&] (const SeqPattern::Steps& s) {
              // Copying the last step has nowhere to go and changes nothing.
              for (int i = 0; i < 96; ++i)
                  EXPECT_TRUE (sameFields (s[(size_t) i], original[(size_t) i]));
          } },
        { setVelocityGlobal, 30, [&] (const SeqPattern::Steps& s) {
              // Step 30's velocity reaches every step, while lengths stay as they were.
              for (const auto& step : s)
                  EXPECT_EQ (step.velocity, original[30].velocity);
              EXPECT_EQ (s[5].length, original[5].length);
          } },
        { setLengthGlobal, 30, [&] (const SeqPattern::Steps& s) {
              for (const auto& step : s)
                  EXPECT_EQ (step.length, original[30].length);
              EXPECT_EQ (s[5].velocity, original[5].velocity);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (menuText (c.id) + " on " + juce::String (c.position));
        auto steps = original;
        juce::Random random (1);
        // Pattern-wide actions return true.
        EXPECT_TRUE (applyPatternAction (steps, 96, c.position, c.id, random));
        c.check (steps);
    }

    // Dismissal, the two octave actions and ids outside the menu are not pattern-wide: each
    // returns false and leaves the steps untouched.
    for (const int notPatternWide : { 0, (int) octaveUp, (int) octaveDown, 5, 99 })
    {
        auto steps = original;
        juce::Random random (1);
        EXPECT_FALSE (applyPatternAction (steps, 96, 3, notPatternWide, random));
        for (int i = 0; i < 96; ++i)
            EXPECT_TRUE (sameFields (steps[(size_t) i], original[(size_t) i]));
    }
}

TEST (SequencerEdits, RandomGeneratorsDrawOneValuePerPlayedStep)
{
    // The second generator with the same seed replays the draws, one per played step in order, so
    // each check gets the value its step was given.
    constexpr juce::int64 seed = 0x5eed;
    constexpr int count = 16;
    struct Case { int id; std::function<void (const SeqStep&, double)> check; };
    // A draw of 0.75 gives randomNotes the offset 24 and randomLengthII 0.9. A draw of 0.3 gives
    // randomNotes2Octave 12 times floor of 1.1, which is 12; it gives randomLengthII 0.4 and
    // randomVelocityII 0.5.
    const Case cases[] {
        { randomNotes, [] (const SeqStep& s, double r) { EXPECT_EQ (s.noteOffset, (int) (96.0 * r - 48.0)); } },
        { randomNotes1Octave, [] (const SeqStep& s, double r) { EXPECT_EQ (s.noteOffset, 12 * (int) std::floor (r + 0.5)); } },
        { randomNotes2Octave, [] (const SeqStep& s, double r) {
              EXPECT_EQ (s.noteOffset, 12 * (int) std::floor (2 * r + 0.5));
              EXPECT_TRUE (s.noteOffset == 0 || s.noteOffset == 12 || s.noteOffset == 24);
          } },
        { randomNotes3Octave, [] (const SeqStep& s, double r) { EXPECT_EQ (s.noteOffset, 12 * (int) std::floor (3 * r + 0.5)); } },
        { randomNotes4Octave, [] (const SeqStep& s, double r) { EXPECT_EQ (s.noteOffset, 12 * (int) std::floor (4 * r + 0.5)); } },
        { randomNotes5Octave, [] (const SeqStep& s, double r) { EXPECT_EQ (s.noteOffset, 12 * (int) std::floor (5 * r + 0.5)); } },
        { randomLengthI, [] (const SeqStep& s, double r) { EXPECT_EQ (s.length, (float) r); } },
        { randomLengthII, [] (const SeqStep& s, double r) { EXPECT_EQ (s.length, r >= 0.5 ? 0.9f : (float) (r + 0.1)); } },
        { randomVelocityI, [] (const SeqStep& s, double r) { EXPECT_EQ (s.velocity, (float) r); } },
        { randomVelocityII, [] (const SeqStep& s, double r) { EXPECT_EQ (s.velocity, r > 0.5 ? (float) r : 0.5f); } },
    };
    const auto original = distinctSteps();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (menuText (c.id));
        auto steps = original;
        juce::Random random (seed), expected (seed);
        // Position 40 lies past the 16 played steps, yet steps 0 to 15 all change, so the
        // generators cover the played steps whatever the position.
        ASSERT_TRUE (applyPatternAction (steps, count, 40, c.id, random));
        for (int i = 0; i < count; ++i)
            c.check (steps[(size_t) i], expected.nextDouble());
        // Steps beyond the played count keep their values.
        for (int i = count; i < 96; ++i)
            EXPECT_TRUE (sameFields (steps[(size_t) i], original[(size_t) i])) << i;
    }
}

TEST (SequencerEditor, ViewsShowTheirStepsWithGreyingAndPlayingHighlight)
{
    // 20 steps, with playing step 17 on the second page of 16.
    SequencerRig rig (20);
    rig.pattern.setPlayingStep (17);
    rig.tick();
    EXPECT_EQ (rig.steps().currentPage, 1);
    for (int i = 0; i < 16; ++i)
    {
        auto& view = rig.view (i);
        SCOPED_TRACE (i);
        // View i shows position 16 + i, labelled from 1, with the offset distinctSteps gave it.
        // Positions from 20 on lie past the pattern's end and are greyed.
        EXPECT_EQ (view.getPosition(), 16 + i);
        EXPECT_EQ (view.stepLabel.getText(), juce::String (17 + i));
        EXPECT_EQ (view.noteLabel.getText(), juce::String (16 + i - 40));
        EXPECT_EQ (view.greyed, 16 + i >= 20);
        EXPECT_EQ (view.playing, i == 1);
        EXPECT_EQ (view.stateIndex, (16 + i) % 4);
    }

    const auto shot = gui::snapshot (rig.sequencer, "SequencerEditorGreyed", 1.0f);
    // The playing step's top strip carries the velocity colour at half opacity.
    const auto stripX = 20 + rig.view (1).getX() + 4;
    EXPECT_NE (shot.at (stripX, 5), shot.at (20 + rig.view (2).getX() + 4, 5));
    // View 5 shows position 21, past the end, so its label is dimmed to 0.3.
    EXPECT_NEAR (rig.view (5).stepLabel.getAlpha(), 0.3f, 0.01f);
    EXPECT_EQ (rig.view (2).stepLabel.getAlpha(), 1.0f);
}

TEST (SequencerEditor, PageFollowsThePlayingStepOnlyWhenItsPageChanges)
{
    SequencerRig rig;
    // Step 34 is on page 2, since 34 / 16 is 2 in integer division.
    rig.pattern.setPlayingStep (34);
    rig.tick();
    EXPECT_EQ (rig.steps().currentPage, 2);

    rig.sequencer.pageDownButton.setToggleState (true, juce::sendNotificationSync);
    rig.sequencer.pageDownButton.setToggleState (false, juce::sendNotificationSync); // the release changes nothing
    rig.sequencer.pageDownButton.setToggleState (true, juce::sendNotificationSync);
    // Two presses from page 2 reach page 0.
    EXPECT_EQ (rig.steps().currentPage, 0);
    rig.pattern.setPlayingStep (47);
    rig.tick();
    // Step 47 is still on page 2, so the playing step's page has not changed and the page chosen
    // by hand stays.
    EXPECT_EQ (rig.steps().currentPage, 0);
    EXPECT_EQ (rig.view (0).getPosition(), 0);
    rig.pattern.setPlayingStep (48);
    rig.tick();
    // Step 48 starts page 3, a new playing page, so the view follows it.
    EXPECT_EQ (rig.steps().currentPage, 3);
    EXPECT_EQ (rig.view (0).getPosition(), 48);

    // The arrows stop at the first and last page.
    for (int press = 0; press < 8; ++press)
    {
        // Resetting without notification makes each true a fresh press. Eight presses from page 3
        // stop at page 5, the last page of 96 steps, where view 15 shows step 95.
        rig.sequencer.pageUpButton.setToggleState (false, juce::dontSendNotification);
        rig.sequencer.pageUpButton.setToggleState (true, juce::sendNotificationSync);
    }
    EXPECT_EQ (rig.steps().currentPage, 5);
    EXPECT_EQ (rig.view (15).getPosition(), 95);
    // Forced to page 0, a further down press stays there.
    rig.steps().currentPage = 0;
    rig.sequencer.pageDownButton.setToggleState (false, juce::dontSendNotification);
    rig.sequencer.pageDownButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (rig.steps().currentPage, 0);

    // A new layout goes back to velocity mode and to the playing step's page.
    rig.steps().setEditLength (true);
    rig.steps().resized();
    // Step 48 is still playing, so the new layout returns to page 3.
    EXPECT_EQ (rig.steps().currentPage, 3);
    EXPECT_FALSE (rig.view (0).editLength);
}

TEST (SequencerEditor, EditsReachThePlayerThroughTheHandOver)
{
    SequencerRig rig;
    // Serving once first clears anything pending from setting up the rig.
    rig.played (0);
    auto& view = rig.view (3);

    // View 3 is on page 0, so it edits step 3.
    view.velocitySlider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.played (3).velocity, 0.8f);

    rig.steps().setEditLength (true);
    EXPECT_DOUBLE_EQ (view.velocitySlider.getValue(), std::sqrt (0.04)); // length 0.04 shows as 0.2
    view.velocitySlider.setValue (0.5, juce::sendNotificationSync);
    // Dragging to 0.5 in length mode stores 0.5 squared, 0.25, and the velocity set before stays.
    EXPECT_FLOAT_EQ (rig.played (3).length, 0.25f);
    EXPECT_FLOAT_EQ (rig.played (3).velocity, 0.8f);

    // A double click on the note slider resets step 3's offset from -37 to 0, and the label
    // follows.
    gui::doubleClick (view.noteSlider, { 5.0f, 20.0f });
    EXPECT_EQ (rig.played (3).noteOffset, 0);
    EXPECT_EQ (view.noteLabel.getText(), "0");

    // Four clicks in the state strip go round the states and back; slideAdsr alone shows plain.
    auto loaded = distinctSteps();
    loaded[3].slide = false;
    loaded[3].slideAdsr = true;
    loaded[3].pause = false;
    rig.pattern.replaceSteps (loaded);
    // The tick syncs the view with the replaced steps.
    rig.tick();
    EXPECT_EQ (view.stateIndex, 0);
    const int expected[] { 1, 2, 3, 0 };
    for (const int state : expected)
    {
        // Each click at this point of the state strip moves one state on, and the played step
        // takes the same state.
        gui::click (view, { 10.0f, 30.0f });
        EXPECT_EQ (view.stateIndex, state);
        EXPECT_EQ (stateIndexOf (rig.played (3)), state);
    }
}

TEST (SequencerEditor, MenuActionsGoThroughTheHandOverAndNotify)
{
    SequencerRig rig (16);
    int changeMessages = 0;
    // Counts change messages. JUCE delivers them asynchronously and may merge several into one, so
    // the test only expects at least one.
    struct Counter : juce::ChangeListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter { changeMessages };
    rig.broadcaster.addChangeListener (&counter);

    struct Case { int id; bool marksChanged; int offsetOfStep2; };
    // Step 2 starts at offset -38. Deleting step 2 moves step 3's -37 into slot 2, and copying
    // that step keeps -37 there.
    const Case cases[] {
        { 0, false, 2 - 40 },            // dismissed: nothing but the notification
        { octaveUp, true, 2 - 40 + 12 }, // one step through editStep, which marks too
        { octaveDown, true, 2 - 40 },
        { deleteStep, true, 3 - 40 },
        { copyStep, true, 3 - 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The tick must leave the pattern unmarked, so each case starts from isChanged false.
        rig.tick();
        ASSERT_FALSE (rig.pattern.isChanged());
        juce::Random random (7);
        rig.view (2).performMenuAction (c.id, random);
        EXPECT_EQ (rig.pattern.isChanged(), c.marksChanged);
        EXPECT_EQ (rig.played (2).noteOffset, c.offsetOfStep2);
    }
    // Waits for at least one asynchronous change message from the cases above.
    waitUntil ([&] { return changeMessages >= 1; });
    EXPECT_GE (changeMessages, 1);
    rig.broadcaster.removeChangeListener (&counter);

    // A result for a view that went away is dropped.
    ZemSequencerStep::stepMenuCallback (deleteStep, nullptr);
}

TEST (SequencerEditor, StepMenuListsItsActions)
{
    const auto menu = ZemSequencerStep::createStepMenu();
    juce::StringArray texts;
    // The iterator walks into submenus; items with ID 0 are skipped, and the rest are listed in
    // menu order with their IDs.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (texts.joinIntoString (","),
               "20 Octave Up,21 Octave Down,1 Delete Step,2 Copy Step,3 Set Velocity Global,4 Set Length Global,"
               "10 Random Notes,13 Random Notes 1 Octave,14 Random Notes 2 Octave,15 Random Notes 3 Octave,"
               "16 Random Notes 4 Octave,19 Random Notes 5 Octave,11 Random Note Length I,17 Random Note Length II,"
               "12 Random Velocity I,18 Random Velocity II");
}

TEST (SequencerEditor, Screenshots)
{
    // 40 steps spread the pattern over three pages, and playing step 5 is on the first.
    SequencerRig rig (40);
    rig.pattern.setPlayingStep (5);
    rig.tick();
    gui::snapshots (rig.sequencer, "SequencerEditor");
    rig.steps().setEditLength (true);
    gui::snapshots (rig.sequencer, "SequencerEditorLengthMode");
}

TEST (SequencerEditor, MainPanelEditModeButtonSwitchesEveryView)
{
    EditorTestRig rig;
    auto& panel = rig.open().getMainPanel();
    ASSERT_NE (panel.sequencer, nullptr);
    EXPECT_EQ (panel.sequencer->getParentComponent(), &panel);
    // triggerClick is posted, so the test waits for the button to turn on before checking every
    // view.
    panel.editLengthButton.triggerClick();
    waitUntil ([&] { return panel.editLengthButton.getToggleState(); });
    ASSERT_TRUE (panel.editLengthButton.getToggleState());
    for (auto& view : panel.sequencer->stepsView->views)
        EXPECT_TRUE (view.editLength);
    // The load button and the MIDI export box on the main panel share the editor's core.
    EXPECT_EQ (panel.loadSequencerButton.core, rig.core.get());
    EXPECT_EQ (panel.midiExport.core, rig.core.get());
}
