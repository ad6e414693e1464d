/*
 * Counts vertical blanks per timer tick and, after a tick that saw none, has the window paint its
 * waiting repaints at once.
 */
#include "ui/editor/RepaintWithoutVBlank.h"

#include <utility>

RepaintWithoutVBlank::RepaintWithoutVBlank (juce::Component& topLevel)
    : component (topLevel),
      vBlanks (&topLevel, [this] { ++vBlanksSinceTick; })
{
    startTimer (kTickMs);
}

RepaintWithoutVBlank::~RepaintWithoutVBlank()
{
    stopTimer();
}

void RepaintWithoutVBlank::timerCallback()
{
    // Reading and zeroing in one step starts each tick's count afresh.
    if (std::exchange (vBlanksSinceTick, 0) > 0)
        return;

    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}
