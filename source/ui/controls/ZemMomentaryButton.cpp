#include "ui/controls/ZemMomentaryButton.h"

#include <algorithm>

ZemMomentaryButton::ZemMomentaryButton()
    : juce::Button ({})
{
}

// No release is sent from here: the listeners are usually the owner being torn down, and an
// attachment is gone before its button. Owners release held buttons while they are still whole
// (releaseAllWithin).
ZemMomentaryButton::~ZemMomentaryButton() = default;

void ZemMomentaryButton::mouseDown (const juce::MouseEvent& e)
{
    if (! momentary)
    {
        mouseIsDown = true;
        juce::Button::mouseDown (e);
        return;
    }

    if (momentaryHeld)
        return;

    mouseIsDown = true;
    momentaryHeld = true;
    heldPressCheck.startTimer (100);
    // A listener may delete the button (a dialog closed by its own button).
    const juce::Component::SafePointer<ZemMomentaryButton> stillHere (this);
    setToggleState (true, juce::sendNotification);
    if (stillHere != nullptr)
        repaint();
}

void ZemMomentaryButton::mouseUp (const juce::MouseEvent& e)
{
    mouseIsDown = false;

    if (! momentary)
    {
        juce::Button::mouseUp (e);
        return;
    }

    releaseMomentaryPress();
}

void ZemMomentaryButton::releaseMomentaryPress()
{
    if (! momentaryHeld)
        return;

    momentaryHeld = false;
    mouseIsDown = false;
    heldPressCheck.stopTimer();
    const juce::Component::SafePointer<ZemMomentaryButton> stillHere (this);
    setToggleState (false, juce::sendNotification);
    if (stillHere != nullptr)
        repaint();
}

void ZemMomentaryButton::releaseAllWithin (juce::Component& root)
{
    if (auto* button = dynamic_cast<ZemMomentaryButton*> (&root))
        button->releaseMomentaryPress();

    for (auto* child : root.getChildren())
        releaseAllWithin (*child);
}

void ZemMomentaryButton::visibilityChanged()
{
    juce::Button::visibilityChanged();
    releaseUnlessReachable();
}

void ZemMomentaryButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    releaseUnlessReachable();
}

void ZemMomentaryButton::releaseUnlessReachable()
{
    // Once hidden or out of its window the button can no longer receive the mouse-up.
    if (momentaryHeld && (! isVisible() || getParentComponent() == nullptr || ! isShowing()))
        releaseMomentaryPress();
}

void ZemMomentaryButton::HeldPressCheck::timerCallback()
{
    const auto& sources = juce::Desktop::getInstance().getMouseSources();
    const auto anyPressed = std::any_of (sources.begin(), sources.end(), [] (const juce::MouseInputSource& s) { return s.isDragging(); });

    if (! anyPressed)
        button.releaseMomentaryPress();
    else
        button.releaseUnlessReachable();
}
