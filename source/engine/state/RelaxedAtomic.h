#pragma once

#include <atomic>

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
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value {};
};
