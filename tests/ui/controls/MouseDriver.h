/*
 * Test helper that builds juce::MouseEvent values for one target and calls its mouse handlers
 * directly. press must come first, because it stores the down position and time that later drags
 * and releases report.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sends one mouse gesture (press, drags, release) straight to a component's handlers, with the
// positions and modifiers a real mouse would give, without a window or an event loop.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target) : component (target) {}

    void press (juce::Point<float> position, juce::ModifierKeys modifiers = {})
    {
        downPosition = position;
        downTime = juce::Time::getCurrentTime();
        component.mouseDown (make (position, modifiers, false));
    }

    void dragTo (juce::Point<float> position, juce::ModifierKeys modifiers = {})
    {
        component.mouseDrag (make (position, modifiers, true));
    }

    void release (juce::Point<float> position, juce::ModifierKeys modifiers = {})
    {
        component.mouseUp (make (position, modifiers, true));
    }

    // Called before any press, it reports the default down position and time.
    void enter (juce::Point<float> position = {}) { component.mouseEnter (make (position, {}, false)); }

private:
    // Every event carries the left-button flag on top of the given modifiers, a click count of 1,
    // and the target as both the event and the originating component. dragged is false only for
    // press and enter.
    juce::MouseEvent make (juce::Point<float> position, juce::ModifierKeys modifiers, bool dragged) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                                 downPosition, downTime, 1, dragged);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time downTime;
};
