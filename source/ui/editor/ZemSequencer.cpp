/*
 * Builds the step sequencer's editor out of three layers of components. Each step view keeps a
 * copy of one pattern step. It turns slider drags, clicks and menu picks into edited copies, hands
 * them back to the pattern, then re-reads the step. The row owns sixteen views and binds them to
 * the page being shown. On a timer it follows the playing step's page, reloads all views when the
 * pattern reports a change, and moves the playing highlight. The outer panel sets the row between
 * two arrow buttons that step the page and force a rebind.
 */
#include "ui/editor/ZemSequencer.h"

#include "params/SharedConstants.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/SequencerEdits.h"

namespace
{
constexpr juce::uint32 kStripArgb = 0x22000000;
constexpr juce::uint32 kNoteBarArgb = 0x66323232;
constexpr juce::uint32 kFirstBarArgb = 0xffa0a0a0;
// A click with y greater than this cycles the step's state. A click at or above it, on the
// 20-pixel step-number strip, opens the step menu.
constexpr int kStepNumberStripBottom = 21;
constexpr float kGreyedAlpha = 0.3f;

juce::Colour colourOf (const juce::Component& c, int id)
{
    return c.findColour (id);
}
} // namespace

// --- One step view -----------------------------------------------------------------------------

ZemSequencerStep::ZemSequencerStep()
{
    setOpaque (true);
    for (auto* label : { &stepLabel, &noteLabel })
    {
        label->setFont (makeFont ("Verdana", 11.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});
    }
    // The labels ignore the mouse so that mouseDown reaches this view, which uses the click's y to
    // decide what happens.
    stepLabel.setInterceptsMouseClicks (false, false);
    noteLabel.setInterceptsMouseClicks (false, false);

    for (auto* slider : { &velocitySlider, &noteSlider })
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setRange (0.0, 1.0, 0.01);
        slider->setWantsKeyboardFocus (false);
        slider->addListener (this);
    }
    velocitySlider.barColour = juce::Colour (kFirstBarArgb);
    noteSlider.bipolar = true;
    noteSlider.barColour = juce::Colour (kNoteBarArgb);
    // 800 pixels of drag cover the whole 0 to 1 range, which gives fine control over the note
    // offset.
    noteSlider.setMouseDragSensitivity (800);
    // An alt-double-click returns the bipolar note bar to the middle of its range, 0.5.
    noteSlider.setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);

    addAndMakeVisible (stepLabel);
    addAndMakeVisible (velocitySlider);
    addAndMakeVisible (noteLabel);
    addAndMakeVisible (noteSlider);
}

void ZemSequencerStep::setUp (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster)
{
    pattern = &patternToEdit;
    processorBroadcaster = &broadcaster;
    // The view starts at position 0 until the row rebinds it. If the view is not yet showing, the
    // refresh below only marks it pending.
    position = 0;
    step = pattern->getSteps()[0];
    velocitySlider.setValue (step.velocity, juce::dontSendNotification);
    noteSlider.setValue (step.velocity, juce::dontSendNotification);
    refresh();
}

void ZemSequencerStep::refresh()
{
    if (pattern == nullptr)
        return;
    // A hidden view only records that it is stale. The row's timer calls refresh again once
    // isShowing turns true, so views off screen skip the label and colour work.
    if (! isShowing())
    {
        refreshPending = true;
        return;
    }
    refreshPending = false;

    // The step is re-read on every refresh. position only ever changes through bindTo, which
    // passes it through SeqPattern::clampIndex.
    step = pattern->getSteps()[(size_t) position];

    // Step numbers are shown one-based, so index 0 reads "1".
    stepLabel.setText (juce::String (step.index + 1), juce::dontSendNotification);
    noteLabel.setText (juce::String (step.noteOffset), juce::dontSendNotification);
    const auto textColour = colourOf (*this, ZemColourIds::stepTextColourId);
    stepLabel.setColour (juce::Label::textColourId, textColour);
    noteLabel.setColour (juce::Label::textColourId, textColour);

    stateIndex = SequencerEdits::stateIndexOf (step);

    // The upper bar shows length or velocity depending on editLength. It is repainted only when
    // its colour actually changes.
    const auto barColour = colourOf (*this, editLength ? ZemColourIds::stepLengthColourId : ZemColourIds::stepVelocityColourId);
    if (barColour != velocitySlider.barColour)
    {
        velocitySlider.barColour = barColour;
        velocitySlider.repaint();
    }

    // dontSendNotification keeps these updates from reaching sliderValueChanged, which would
    // otherwise write the step straight back into the pattern.
    velocitySlider.setValue (SequencerEdits::upperBarValue (step, editLength), juce::dontSendNotification);
    noteSlider.setValue (SequencerEdits::noteBarValue (step.noteOffset), juce::dontSendNotification);
    repaint();
}

void ZemSequencerStep::edit (const SeqStep& edited)
{
    if (pattern == nullptr)
        return;
    // The step is written through the pattern and then re-read, so the view shows what the pattern
    // holds rather than what was sent.
    pattern->editStep (position, edited);
    refresh();
}

void ZemSequencerStep::sliderValueChanged (juce::Slider* slider)
{
    if (pattern == nullptr)
        return;
    // The edit starts from the pattern's current step rather than the cached copy. Fields other
    // than the dragged one are therefore taken from the pattern as it is now.
    auto edited = pattern->getSteps()[(size_t) position];
    if (slider == &velocitySlider)
        SequencerEdits::applyUpperBar (edited, editLength, velocitySlider.getValue());
    else if (slider == &noteSlider)
        edited.noteOffset = SequencerEdits::noteOffsetFromBar (noteSlider.getValue());
    edit (edited);
}

void ZemSequencerStep::mouseDown (const juce::MouseEvent& e)
{
    if (pattern == nullptr)
        return;

    // A click at y = 30 cycles the state index: 3 becomes (3 + 1) % 4 = 0, and 1 becomes 2.
    if (e.y > kStepNumberStripBottom)
    {
        auto edited = pattern->getSteps()[(size_t) position];
        SequencerEdits::applyStateIndex (edited, (SequencerEdits::stateIndexOf (edited) + 1) % 4);
        edit (edited);
        return;
    }

    // The menu opens asynchronously. forComponent passes the callback a null view if this view is
    // deleted before the user picks an item.
    createStepMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&stepLabel).withMinimumWidth (getWidth()),
                                    juce::ModalCallbackFunction::forComponent (stepMenuCallback, this));
}

juce::PopupMenu ZemSequencerStep::createStepMenu()
{
    using namespace SequencerEdits;
    juce::PopupMenu menu;
    // The item ids are the SequencerEdits action values, so the menu result goes unchanged to
    // performMenuAction.
    for (const int id : { octaveUp, octaveDown, deleteStep, copyStep, setVelocityGlobal, setLengthGlobal })
        menu.addItem (id, menuText (id));

    juce::PopupMenu random;
    for (const int id : { randomNotes, randomNotes1Octave, randomNotes2Octave, randomNotes3Octave, randomNotes4Octave,
                          randomNotes5Octave, randomLengthI, randomLengthII, randomVelocityI, randomVelocityII })
        random.addItem (id, menuText (id));
    menu.addSubMenu ("Random Pattern Generator", random);
    return menu;
}

void ZemSequencerStep::stepMenuCallback (int result, ZemSequencerStep* view)
{
    if (view == nullptr)
        return;
    // A new clock-seeded source is made for each pick. performMenuAction takes the source as a
    // parameter, so a caller can supply a fixed one.
    juce::Random random (juce::Time::currentTimeMillis());
    view->performMenuAction (result, random);
}

void ZemSequencerStep::performMenuAction (int result, juce::Random& random)
{
    if (pattern == nullptr)
        return;

    // An octave move changes only this view's step, adding or subtracting 12 from its note offset.
    // Every other result goes through applyPatternAction.
    if (result == SequencerEdits::octaveUp || result == SequencerEdits::octaveDown)
    {
        auto edited = pattern->getSteps()[(size_t) position];
        edited.noteOffset += result == SequencerEdits::octaveUp ? 12 : -12;
        pattern->editStep (position, edited);
    }
    else
    {
        // The whole pattern is prepared as a copy and handed over at once, so the sequencer never
        // plays it half shifted or half randomised.
        auto prepared = pattern->getSteps();
        // The steps are replaced only when applyPatternAction returns true. Otherwise the pattern
        // is left untouched.
        if (SequencerEdits::applyPatternAction (prepared, pattern->getNumberOfSteps(), position, result, random))
            pattern->replaceSteps (prepared);
    }

    // The broadcaster is notified after every menu result, whether or not the steps were replaced.
    if (processorBroadcaster != nullptr)
        processorBroadcaster->sendChangeMessage();
    refresh();
}

// Fixed layout from the top: the step number at 0 to 20, the state symbol strip at 22 to 42, the
// upper bar from 45, and the note bar from 75 to 2 pixels above the bottom. paint draws the note
// name over the last 20 pixels.
void ZemSequencerStep::resized()
{
    const int w = getWidth(), h = getHeight();
    velocitySlider.setBounds (0, 45, w, 28);
    noteLabel.setBounds (0, 73, w, 20);
    noteSlider.setBounds (0, 75, w, h - 77);
    stepLabel.setBounds (0, 0, w, 20);
}

void ZemSequencerStep::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (colourOf (*this, ZemColourIds::panelColourId));

    // While this step plays, the step-number strip is tinted with the velocity colour.
    g.setColour (playing ? colourOf (*this, ZemColourIds::stepVelocityColourId).withAlpha ((juce::uint8) 0x80) : juce::Colour (kStripArgb));
    g.fillRect (0, 0, w, 20);

    if (greyed)
        g.fillAll (colourOf (*this, ZemColourIds::stepDimmedColourId));
    const float childAlpha = greyed ? kGreyedAlpha : 1.0f;
    for (juce::Component* child : { (juce::Component*) &stepLabel, (juce::Component*) &noteLabel,
                                    (juce::Component*) &velocitySlider, (juce::Component*) &noteSlider })
        child->setAlpha (childAlpha); // repaints only when the stored alpha changes

    g.setColour (colourOf (*this, ZemColourIds::stepTextColourId));
    g.setFont (makeFont ("Verdana", 11.0f));
    // The offset is clamped to -60..127 and shifted to a zero-based index: an offset of -12 gives
    // 48, and an offset of -80 gives 0.
    const auto nameIndex = juce::jlimit (-60, 127, step.noteOffset) + 60;
    g.drawText (noteNames()[(size_t) nameIndex], 0, h - 20, w, 20, juce::Justification::centred, true);

    g.setColour (juce::Colour (kStripArgb));
    g.fillRect (0, 22, w, 20);
    // This shades the symbol strip and the area behind both bars.
    g.fillRect (0, 44, w, h - 42);

    auto symbol = colourOf (*this, juce::ComboBox::buttonColourId);
    if (greyed)
        symbol = symbol.withAlpha ((juce::uint8) 0x4c);
    g.setColour (symbol);
    // The width is halved as an integer first, so w = 31 gives c = 15.
    const float c = (float) (w / 2);
    // stateIndex picks the symbol: 3 is two bars, 2 a hollow dot with an arc, 1 a filled dot with
    // an arc, and 0 a filled dot alone.
    if (stateIndex == 3)
    {
        g.fillRect (c - 4.0f, 29.0f, 3.0f, 6.0f);
        g.fillRect (c + 1.0f, 29.0f, 3.0f, 6.0f);
        return;
    }
    const juce::Rectangle<float> dot (c - 3.0f, 29.0f, 6.0f, 6.0f);
    if (stateIndex == 2)
        g.drawEllipse (dot, 1.0f);
    else
        g.fillEllipse (dot);
    if (stateIndex == 1 || stateIndex == 2)
    {
        juce::Path arc;
        arc.addPieSegment (c - 8.0f, 24.0f, 16.0f, 16.0f, -1.1775f, 1.1775f, 0.6f);
        g.fillPath (arc);
    }
}

// --- The row of views ------------------------------------------------------------------------

ZemSequencerSteps::ZemSequencerSteps (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster) : pattern (patternToEdit)
{
    for (auto& view : views)
    {
        // Every view shares the same pattern and broadcaster. Their positions are set later by
        // resized and updatePage.
        view.setUp (pattern, broadcaster);
        addAndMakeVisible (view);
    }
    setOpaque (true);
    // kPollMs limits how late external pattern changes and the playing highlight can appear.
    startTimer (kPollMs);
}

void ZemSequencerSteps::setEditLength (bool shouldEditLength)
{
    for (auto& view : views)
    {
        view.editLength = shouldEditLength;
        view.refresh();
    }
}

void ZemSequencerSteps::resized()
{
    // Each view gets a sixteenth of the width, rounded down, and the remainder is split into two
    // margins. A width of 500 gives a cell of 31, a margin of (500 - 496) / 2 = 2, and views 30
    // wide with a 1-pixel gap.
    const int cell = (int) (getWidth() * 0.0625);
    const int margin = (getWidth() - kViews * cell) / 2;
    for (int i = 0; i < kViews; ++i)
    {
        auto& view = views[(size_t) i];
        view.bindTo (i);
        view.setBounds (margin + i * cell, 0, cell - 1, getHeight());
        view.editLength = false;
        view.setVisible (true);
        view.refresh();
    }
    // Resizing resets to page 0 and forgets the last playing page. The timer call below then jumps
    // to the playing step's page if that page is not 0.
    currentPage = 0;
    lastPlayingPage = -1;
    timerCallback();
}

void ZemSequencerSteps::updateGreying (ZemSequencerStep& view, int numberOfSteps)
{
    // Views bound past the step count are greyed. With 20 steps, on page 1 the positions 20 to 31
    // grey out.
    const bool shouldBeGreyed = view.getPosition() >= numberOfSteps;
    if (shouldBeGreyed != view.greyed)
    {
        view.greyed = shouldBeGreyed;
        view.repaint();
    }
}

void ZemSequencerSteps::updatePage (bool force)
{
    const int playingStep = pattern.getPlayingStep();
    // A negative playing step counts as page 0. Step 37 is on page 37 / 16 = 2.
    const int playingPage = playingStep < 0 ? 0 : playingStep / kViews;
    const int pageBefore = currentPage;
    // The view jumps only when playback crosses into a new page, so a page chosen with the arrows
    // stays until that happens.
    if (playingPage != lastPlayingPage)
        lastPlayingPage = currentPage = playingPage;
    if (currentPage == pageBefore && ! force)
        return;

    // This clamps arrow overshoot, so page -1 goes back to 0.
    currentPage = juce::jlimit (0, kPages - 1, currentPage);
    const int numberOfSteps = pattern.getNumberOfSteps();
    for (int i = 0; i < kViews; ++i)
    {
        auto& view = views[(size_t) i];
        view.bindTo (kViews * currentPage + i);
        view.refresh();
        updateGreying (view, numberOfSteps);
    }
}

void ZemSequencerSteps::refreshAllSteps()
{
    // The flag is cleared before reloading. A change that arrives during the reload sets it again
    // and is caught on the next tick.
    pattern.clearChanged();
    const int numberOfSteps = pattern.getNumberOfSteps();
    for (auto& view : views)
    {
        view.refresh();
        updateGreying (view, numberOfSteps);
    }
}

void ZemSequencerSteps::timerCallback()
{
    // The page is handled first, so the reload and the playing highlight below work on the views'
    // new positions.
    updatePage (false);
    if (pattern.isChanged())
        refreshAllSteps();

    const int playingStep = pattern.getPlayingStep();
    for (auto& view : views)
    {
        // This catches up refreshes that were skipped while the view was hidden.
        if (view.refreshPending && view.isShowing())
            view.refresh();
        // Only a view whose position equals the playing step is highlighted. It is repainted only
        // when its highlight changes.
        const bool isPlaying = view.getPosition() == playingStep;
        if (isPlaying != view.playing)
        {
            view.playing = isPlaying;
            view.repaint();
        }
    }
}

void ZemSequencerSteps::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ZemColourIds::panelColourId));
}

// --- The panel with the page arrows -------------------------------------------------------------

ZemSequencer::ZemSequencer (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster)
    : stepsView (std::make_unique<ZemSequencerSteps> (patternToEdit, broadcaster))
{
    addAndMakeVisible (*stepsView);
    pageDownButton.setDirection (true);
    pageUpButton.setDirection (false);
    for (auto* arrow : { &pageDownButton, &pageUpButton })
    {
        arrow->addListener (this);
        addAndMakeVisible (*arrow);
    }
    setOpaque (true);
}

void ZemSequencer::buttonClicked (juce::Button* button)
{
    // The page changes only when the arrow reports its toggle state as on.
    if (! button->getToggleState())
        return;
    if (button == &pageDownButton)
        --stepsView->currentPage;
    else if (button == &pageUpButton)
        ++stepsView->currentPage;
    // updatePage is forced so the views rebind even though playback has not changed page.
    // updatePage also clamps the page to its range.
    stepsView->updatePage (true);
}

void ZemSequencer::paint (juce::Graphics& g)
{
    ZemLookAndFeel::getInstance();
    g.fillAll (findColour (ZemColourIds::panelColourId));
}

void ZemSequencer::resized()
{
    const int w = getWidth(), h = getHeight();
    // The row fills the space between two 20-pixel arrow columns.
    stepsView->setBounds (20, 0, w - 40, h);
    pageDownButton.setBounds (0, 0, 20, h);
    pageUpButton.setBounds (w - 20, 0, 20, h);
}

// --- "LOAD" ----------------------------------------------------------------------------------------

void ZemLoadSequencerPreset::mouseDown (const juce::MouseEvent& e)
{
    // The base handler runs first. The load happens only when both core and fileActions are set.
    ZemButtonComponent::mouseDown (e);
    if (core != nullptr && fileActions != nullptr)
        fileActions->presetLoad (core, true);
}
