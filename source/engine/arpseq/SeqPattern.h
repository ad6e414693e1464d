#pragma once

#include "engine/arpseq/SeqStep.h"

#include <array>
#include <cstddef>
#include <atomic>

// The 96-step sequencer pattern. The audio thread plays and records it; the editor and the state
// reader edit the steps in place on the message thread. The step count, the changed flag and the
// playing step cross threads, so they are atomics; the step count is kept in 1..96 by every writer
// and step indices are clamped wherever they are used.
class SeqPattern
{
public:
    static constexpr int kMaxSteps = 96;

    SeqPattern() noexcept;

    // Any value is accepted and limited to 1..96.
    void setNumberOfSteps (int newNumberOfSteps) noexcept;
    int getNumberOfSteps() const noexcept { return numberOfSteps.load (std::memory_order_relaxed); }

    // The step at index, with the index limited to 0..95.
    SeqStep& step (int index) noexcept { return steps[(std::size_t) clampIndex (index)]; }
    const SeqStep& step (int index) const noexcept { return steps[(std::size_t) clampIndex (index)]; }

    // Every step back to its default; the step count stays.
    void resetSteps() noexcept;

    // Set by every change the engine, a load or the processor makes; the editor clears it.
    void markChanged() noexcept { changed.store (true, std::memory_order_release); }
    bool isChanged() const noexcept { return changed.load (std::memory_order_acquire); }
    void clearChanged() noexcept { changed.store (false, std::memory_order_release); }
    // Clears the flag and says whether it was set, in one step, so no change slips between.
    bool takeChanged() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }

    void setPlayingStep (int index) noexcept { playingStep.store (clampIndex (index), std::memory_order_relaxed); }
    int getPlayingStep() const noexcept { return playingStep.load (std::memory_order_relaxed); }

    static int clampIndex (int index) noexcept { return index < 0 ? 0 : (index >= kMaxSteps ? kMaxSteps - 1 : index); }

private:
    std::atomic<int> numberOfSteps { kMaxSteps };
    std::atomic<bool> changed { false };
    std::array<SeqStep, kMaxSteps> steps;
    std::atomic<int> playingStep { 0 };
};
