#pragma once

#include "engine/arpseq/HeldNoteList.h"
#include "engine/state/EngineModes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The arpeggiator's note order: the held keys, the play list built from them in one of seven
// orders, and the position of the note that the next step plays. It knows nothing of voices or
// clocks, so the orders can be checked on their own.
class ArpPlayList
{
public:
    // Twice the 128 possible held notes covers the longest extended order.
    static constexpr int kMaxPlayLength = 512;

    // What the next step does.
    enum class StepKind
    {
        nothing,      // no notes: the step plays nothing
        rest,         // the step is a pause
        strike,       // several notes: strike `note`
        holdSingle    // one note: strike it once and keep it sounding
    };

    struct StepChoice
    {
        StepKind kind = StepKind::nothing;
        int note = 0;
    };

    // Orders notes[0..count) in place for the mode: ascending for the up modes, descending for
    // "down", reversed for "as played", unchanged for "most recent first" and "random".
    static void sortNotes (ArpMode mode, int* notes, int count) noexcept;

    void noteOn (int note) noexcept;
    // Returns true when the last held key was released (the caller silences its voice then).
    bool noteOff (int note) noexcept;

    // The order changes at once; while latched, the latched notes are re-ordered.
    void setMode (ArpMode newMode) noexcept;
    // Unlatching shrinks the list to the keys still down.
    void setHold (bool shouldHold) noexcept;
    // Forgets every key and empties the list.
    void clear() noexcept;

    // Picks the note for the next step and moves the position on.
    StepChoice chooseStep (bool stepIsPause) noexcept;

    ArpMode getMode() const noexcept { return mode; }
    bool isHolding() const noexcept { return hold; }
    int getPlayLength() const noexcept { return playLength; }
    int getPosition() const noexcept { return position; }
    int playListEntry (int index) const noexcept { return playList[(std::size_t) index]; }
    const HeldNoteList& getHeldNotes() const noexcept { return heldNotes; }

private:
    void rebuildFromHeldNotes() noexcept;
    void rebuildFromSortedNotes() noexcept;
    int nextRandomPosition (int length) noexcept;

    HeldNoteList heldNotes;
    std::array<int, kMaxPlayLength> playList {};
    std::array<int, kMaxPlayLength> sortedNotes {};
    int position = 0;
    int playLength = 0;
    bool hold = false;
    ArpMode mode = ArpMode::up;
    int sortedCount = 0;
    // A Park-Miller style seed: the random order must repeat from one run to the next.
    std::uint32_t randomSeed = 1;
};
