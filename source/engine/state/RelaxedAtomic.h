#pragma once

#include <atomic>

// Raised by every store into the values that watch it, lowered by the audio thread when it copies
// them into its plain snapshot; so the audio thread reads the shared values only after one changed.
class ChangeFlag
{
public:
    // Release: whoever takes the flag afterwards sees the value stored before it was raised.
    void raise() noexcept { raised.store (true, std::memory_order_release); }

    // True once per run of raises: a raise after the take shows at the next take, so no store is
    // missed even when it races the copy.
    bool take() noexcept { return raised.load (std::memory_order_relaxed) && raised.exchange (false, std::memory_order_acquire); }
    // Whether a take would now find the flag raised, leaving it so (one relaxed load).
    bool isRaised() const noexcept { return raised.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> raised { true }; // a fresh snapshot holds nothing yet
};

// A value shared between threads where each field stands alone: parameter listeners write it from
// whatever thread changes a parameter while the audio thread reads it. Relaxed ordering is enough
// because no reader relies on two fields changing together; what matters is that every read sees
// a whole old or new value and that the exchange is not a data race. Reads and writes look like
// those of the plain type (`state.cutoff = v; float c = state.cutoff;`).
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait on a lock");

    constexpr RelaxedAtomic() noexcept = default;
    constexpr RelaxedAtomic (T initialValue) noexcept : value (initialValue) {}
    // A value copied into a snapshot: each store raises the flag.
    constexpr RelaxedAtomic (ChangeFlag& changeFlag, T initialValue) noexcept : value (initialValue), watcher (&changeFlag) {}

    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedAtomic& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        if (watcher != nullptr)
            watcher->raise();
    }

    // For the audio thread's own outputs of each sample, which it writes into its snapshot as well:
    // raising the flag every sample would make it copy everything every sample.
    void storeUnwatched (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value {};
    ChangeFlag* watcher = nullptr; // not copied: a copy stands alone
};
