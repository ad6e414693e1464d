#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Carries out a window's waiting repaints where the display's vertical blank never comes.
//
// JUCE's Windows windows gather repaints and hand them to the system only at the display's
// vertical blank, which a thread waits for on the DXGI output showing the window. Where that
// wait never succeeds (Wine's DXGI answers it "not implemented"; a Windows session without a
// display adapter has no output to wait on), a window paints once when it appears and never
// again: text and values that the editor's timers fill in later never show. This watches the
// component's window: whenever a tick passes without a vertical blank, it asks the window for
// its waiting repaints now. Where vertical blanks arrive it does nothing.
//
// Message thread only.
class RepaintWithoutVBlank : private juce::Timer
{
public:
    explicit RepaintWithoutVBlank (juce::Component& topLevel);
    ~RepaintWithoutVBlank() override;

    // How often the window is looked at: about as often as a 30 Hz display blanks.
    static constexpr int kTickMs = 33;

private:
    void timerCallback() override;

    juce::Component& component;
    juce::VBlankAttachment vBlanks;
    int vBlanksSinceTick = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintWithoutVBlank)
};
