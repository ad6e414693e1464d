#include "engine/arpseq/ArpPlayList.h"

#include <algorithm>
#include <utility>

void ArpPlayList::sortNotes (ArpMode sortMode, int* notes, int count) noexcept
{
    if (sortMode == ArpMode::asPlayed)
    {
        std::reverse (notes, notes + count);
        return;
    }

    const bool ascending = sortMode == ArpMode::up || sortMode == ArpMode::upDown || sortMode == ArpMode::upDownRepeat;
    const bool descending = sortMode == ArpMode::down;
    if (! ascending && ! descending)
        return;

    // Bubble passes: at most 128 notes, and stable, so equal notes keep their order.
    for (bool exchanged = true; exchanged;)
    {
        exchanged = false;
        for (int i = 0; i + 1 < count; ++i)
        {
            const bool outOfOrder = ascending ? notes[i] > notes[i + 1] : notes[i] < notes[i + 1];
            if (outOfOrder)
            {
                std::swap (notes[i], notes[i + 1]);
                exchanged = true;
            }
        }
    }
}

void ArpPlayList::noteOn (int note) noexcept
{
    // Also while latched: a new key after a latched chord starts a play list of the keys now down.
    if (! heldNotes.contains (note))
        heldNotes.insertFront (note);
    rebuildFromHeldNotes();
}

bool ArpPlayList::noteOff (int note) noexcept
{
    heldNotes.removeFirst (note);
    if (hold)
        return false;
    rebuildFromHeldNotes();
    return heldNotes.isEmpty();
}

void ArpPlayList::setMode (ArpMode newMode) noexcept
{
    mode = newMode;
    if (hold)
        rebuildFromSortedNotes();
    else
        rebuildFromHeldNotes();
}

void ArpPlayList::setHold (bool shouldHold) noexcept
{
    if (shouldHold == hold)
        return;
    hold = shouldHold;
    if (! hold)
        rebuildFromHeldNotes();
}

void ArpPlayList::clear() noexcept
{
    heldNotes.clear();
    playLength = 0;
}

void ArpPlayList::rebuildFromHeldNotes() noexcept
{
    sortedCount = heldNotes.size();
    for (int i = 0; i < sortedCount; ++i)
        sortedNotes[(std::size_t) i] = heldNotes[i];
    rebuildFromSortedNotes();
}

void ArpPlayList::rebuildFromSortedNotes() noexcept
{
    const int n = sortedCount;
    sortNotes (mode, sortedNotes.data(), n);

    // The extension is written after the sorted notes and left out of sortedCount, so that a
    // latched re-order starts again from the plain sorted notes.
    int length = n;
    if (mode == ArpMode::upDown && n >= 3)
        for (int i = n - 2; i >= 1; --i)
            sortedNotes[(std::size_t) length++] = sortedNotes[(std::size_t) i];
    else if (mode == ArpMode::upDownRepeat && n >= 1)
        for (int i = n - 1; i >= 0; --i)
            sortedNotes[(std::size_t) length++] = sortedNotes[(std::size_t) i];

    std::copy (sortedNotes.begin(), sortedNotes.begin() + length, playList.begin());
    playLength = length;
}

int ArpPlayList::nextRandomPosition (int length) noexcept
{
    randomSeed *= 16807u; // wraps like the signed 32-bit product it stands for
    const double r = (double) (randomSeed & 0x7FFFFFFFu) * (1.0 / 2147483648.0);
    int p = (int) ((double) (length - 1) * r + 0.5);
    // Never the same index twice in a row: with two notes the order strictly alternates.
    if (p == position)
        ++p;
    return p;
}

ArpPlayList::StepChoice ArpPlayList::chooseStep (bool stepIsPause) noexcept
{
    const int length = playLength;
    if (length <= 0)
    {
        position = 0;
        return {};
    }
    if (position >= length || position < 0)
        position = 0;

    if (stepIsPause)
        return { StepKind::rest, 0 };

    const int note = playList[(std::size_t) position];
    position = mode == ArpMode::random ? nextRandomPosition (length) : position + 1;

    if (length >= 2)
        return { StepKind::strike, note };

    position = 1;
    return { StepKind::holdSingle, note };
}
