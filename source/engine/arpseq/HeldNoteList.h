#pragma once

#include <array>
#include <cstddef>

// The keys a player holds, most recent first. The storage is fixed so that note handling on the
// audio thread never allocates; MIDI has 128 note numbers, so a list that refuses duplicates never
// fills up in practice, and when a caller does push past the capacity the oldest key is dropped.
class HeldNoteList
{
public:
    static constexpr int kCapacity = 128;

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    void clear() noexcept { count = 0; }

    // Entry 0 is the most recent key. index must be in 0..size() - 1.
    int operator[] (int index) const noexcept { return notes[(std::size_t) index]; }
    int front() const noexcept { return notes[0]; }

    bool contains (int note) const noexcept { return indexOf (note) >= 0; }

    int indexOf (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(std::size_t) i] == note)
                return i;
        return -1;
    }

    // Puts the note in front; when the list is full the oldest key makes room.
    void insertFront (int note) noexcept
    {
        const int kept = count < kCapacity ? count : kCapacity - 1;
        for (int i = kept; i > 0; --i)
            notes[(std::size_t) i] = notes[(std::size_t) (i - 1)];
        notes[0] = note;
        count = kept + 1;
    }

    // Removes the first (most recent) occurrence; returns false when the note was not held.
    bool removeFirst (int note) noexcept
    {
        const int index = indexOf (note);
        if (index < 0)
            return false;
        for (int i = index; i < count - 1; ++i)
            notes[(std::size_t) i] = notes[(std::size_t) (i + 1)];
        --count;
        return true;
    }

private:
    std::array<int, kCapacity> notes {};
    int count = 0;
};
