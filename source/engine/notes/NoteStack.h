#pragma once

#include <array>
#include <cstddef>

// The held keys of the monophonic voice, most recent first. A key pressed again while already
// held is stored again, so the stack can hold more entries than there are keys; its storage is
// fixed, and when it is full the oldest entry is dropped, so the audio thread never allocates.
class NoteStack
{
public:
    static constexpr int kCapacity = 128;

    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

    /** The most recent note; only valid when not empty. */
    int front() const noexcept { return notes[0]; }

    /** The entry at position index, 0 being the most recent. */
    int operator[] (int index) const noexcept { return notes[(std::size_t) index]; }

    /** Puts note at the front; the oldest entry falls off when the stack is full. */
    void pushFront (int note) noexcept
    {
        const auto kept = count < kCapacity ? count : kCapacity - 1;
        for (int i = kept; i > 0; --i)
            notes[(std::size_t) i] = notes[(std::size_t) (i - 1)];
        notes[0] = note;
        count = kept + 1;
    }

    /** Removes the first (most recent) occurrence of note; false when it is not held. */
    bool removeFirst (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            if (notes[(std::size_t) i] != note)
                continue;

            for (int j = i; j < count - 1; ++j)
                notes[(std::size_t) j] = notes[(std::size_t) (j + 1)];
            --count;
            return true;
        }
        return false;
    }

    void clear() noexcept { count = 0; }

private:
    std::array<int, kCapacity> notes {};
    int count = 0;
};
