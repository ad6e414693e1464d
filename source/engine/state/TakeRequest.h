#pragma once

#include <atomic>

// Takes a request another thread left in an atomic: returns its value and puts `none` back.
// The audio thread polls its requests every sample and nearly always finds none, so a plain load
// comes first; the exchange, a locked instruction, runs only when something is pending. A
// request that arrives between the two is kept for the next poll.
template <typename T>
T takeRequest (std::atomic<T>& request, T none) noexcept
{
    if (request.load (std::memory_order_relaxed) == none)
        return none;
    return request.exchange (none, std::memory_order_acq_rel);
}
