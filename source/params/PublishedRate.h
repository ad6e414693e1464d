#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// A rate that the engine publishes for the host and the editor. The engine may publish from the
// audio thread (tempo and sample-rate changes), so it only stores numbers and a pointer to a
// static division name; the reading thread builds the text.
class PublishedRate
{
public:
    // A free rate, shown with two decimals ("2.50").
    void publishFree (float rate) noexcept
    {
        freeRate.store (rate, std::memory_order_relaxed);
        divisionName.store (nullptr, std::memory_order_release);
        published.store (true, std::memory_order_release);
    }

    // A tempo division, shown by its name. The name must be a string literal (it is kept by address).
    void publishDivision (const char* staticDivisionName) noexcept
    {
        divisionName.store (staticDivisionName, std::memory_order_release);
        published.store (true, std::memory_order_release);
    }

    // Empty until the first publication.
    juce::String getText() const
    {
        if (! published.load (std::memory_order_acquire))
            return {};
        if (const auto* name = divisionName.load (std::memory_order_acquire))
            return name;
        return juce::String ((double) freeRate.load (std::memory_order_relaxed), 2);
    }

private:
    std::atomic<bool> published { false };
    std::atomic<const char*> divisionName { nullptr };
    std::atomic<float> freeRate { 0.0f };
};
