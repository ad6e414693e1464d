#pragma once

#include <array>
#include <cstddef>

// Poly mode's record of which voices were started, most recently started first, each voice at
// most once. Voices are named by index; the storage holds every voice, so it never allocates.
template <int Capacity>
class VoiceAllocationList
{
public:
    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

    /** The voice index at position, 0 being the most recently started. */
    int operator[] (int position) const noexcept { return voices[(std::size_t) position]; }

    int back() const noexcept { return voices[(std::size_t) (count - 1)]; }

    bool contains (int voice) const noexcept { return indexOf (voice) >= 0; }

    /** Puts voice at the front, taking it out of its old place when it is listed already. */
    void moveToFront (int voice) noexcept
    {
        auto position = indexOf (voice);
        if (position < 0)
        {
            if (count == Capacity)
                return;   // cannot happen with distinct voices; never overrun
            position = count++;
        }

        for (int i = position; i > 0; --i)
            voices[(std::size_t) i] = voices[(std::size_t) (i - 1)];
        voices[0] = voice;
    }

    void remove (int voice) noexcept
    {
        const auto position = indexOf (voice);
        if (position < 0)
            return;

        for (int i = position; i < count - 1; ++i)
            voices[(std::size_t) i] = voices[(std::size_t) (i + 1)];
        --count;
    }

    void clear() noexcept { count = 0; }

private:
    int indexOf (int voice) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (voices[(std::size_t) i] == voice)
                return i;
        return -1;
    }

    std::array<int, static_cast<std::size_t> (Capacity)> voices {};
    int count = 0;
};
