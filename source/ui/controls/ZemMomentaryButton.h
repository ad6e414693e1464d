#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The mouse handling shared by the editor's caption, icon and arrow buttons.
//
// Not momentary: the framework's button handling (a click, toggling when clicking toggles state).
// Momentary: the toggle state goes on at mouse-down and off at mouse-up, each with a click and a
// state-change notification, so a parameter bound by a button attachment reads 1 exactly while the
// button is held. A second mouse-down while held (another mouse button) changes nothing.
//
// A held momentary button whose mouse-up never comes goes back off by itself, so a bound parameter
// such as "presetup" never stays at 1: at once when it or an ancestor is hidden or taken out of its
// parent, and within 100 ms when its window closes or the mouse button is found up (the release
// went to a modal dialog or another window). An owner that destroys its attachments before its
// buttons calls releaseAllWithin on itself first, so the release still reaches them.
class ZemMomentaryButton : public juce::Button
{
public:
    bool momentary = false;
    bool mouseIsDown = false; // between mouse-down and mouse-up, momentary or not

    ~ZemMomentaryButton() override;

    // Turns a held momentary button off (with notification) as its mouse-up would.
    void releaseMomentaryPress();

    // Releases every held momentary button in root and below it: for an owner about to destroy
    // its attachments, whatever state its window is in.
    static void releaseAllWithin (juce::Component& root);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    ZemMomentaryButton();

    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void releaseUnlessReachable();

    // Hears when an ancestor is hidden or the window goes, which the button's own callbacks miss.
    struct AncestorWatcher : juce::ComponentMovementWatcher
    {
        explicit AncestorWatcher (ZemMomentaryButton& b) : juce::ComponentMovementWatcher (&b), button (b) {}
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { button.releaseUnlessReachable(); }
        void componentVisibilityChanged() override { button.releaseUnlessReachable(); }
        ZemMomentaryButton& button;
    };

    // While held: checks that the press can still end with a mouse-up.
    struct HeldPressCheck : juce::Timer
    {
        explicit HeldPressCheck (ZemMomentaryButton& b) : button (b) {}
        void timerCallback() override;
        ZemMomentaryButton& button;
    };

    bool momentaryHeld = false;
    AncestorWatcher ancestorWatcher { *this };
    HeldPressCheck heldPressCheck { *this };
};
