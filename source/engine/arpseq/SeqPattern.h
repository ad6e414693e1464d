#pragma once

#include "engine/arpseq/SeqStep.h"
#include "engine/state/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The 96-step sequencer pattern.
//
// The audio thread owns the steps it plays: the players read them and recording writes them, with
// step(). Every other change is prepared off the audio thread and handed over, so the players never
// meet a step that is half old and half new:
//
//   Message thread (the state reader, preset loads, the sequencer editor):
//     getSteps()      the pattern as it will play once everything handed over is served: what was
//                     handed over so far, or, once the audio thread has served all of it, what it
//                     plays (recorded steps included). Build a prepared copy from this.
//     replaceSteps()  hands over a whole prepared pattern; the latest one wins.
//     editStep()      hands over one step; edits are served in the order they were made.
//   Any thread, the audio thread included (host automation of the reset parameter):
//     requestReset()  every step back to its default, as a hand-over like the others.
//
//   The audio thread serves what was handed over in the order it was made, before it plays the
//   next sample or note (serveHandOver(), called by the arpeggiator/sequencer's request polling),
//   and publishes its steps for getSteps() once a block (publishSteps()). Neither side waits for
//   the other, except that replaceSteps() may wait while the audio thread copies the previous
//   pattern, which takes a few microseconds. Nothing here allocates.
//
// The step count, the changed flag and the playing step cross threads on their own, as atomics;
// the step count is kept in 1..96 by every writer and step indices are clamped wherever they are
// used.
class SeqPattern
{
public:
    static constexpr int kMaxSteps = 96;
    using Steps = std::array<SeqStep, kMaxSteps>;

    SeqPattern() noexcept;

    // --- Message thread -------------------------------------------------------------------------
    const Steps& getSteps() noexcept;
    void replaceSteps (const Steps& prepared) noexcept;
    // The step's index and shuffle flag are the pattern's own; the other fields are brought into
    // range as values from outside.
    void editStep (int index, const SeqStep& edited) noexcept;

    // --- Any thread -----------------------------------------------------------------------------
    void requestReset() noexcept;

    // Any value is accepted and limited to 1..96.
    void setNumberOfSteps (int newNumberOfSteps) noexcept;
    int getNumberOfSteps() const noexcept { return numberOfSteps.load (std::memory_order_relaxed); }

    // Set by every change the engine, a load or the processor makes; the editor clears it.
    void markChanged() noexcept { changed.store (true, std::memory_order_release); }
    bool isChanged() const noexcept { return changed.load (std::memory_order_acquire); }
    void clearChanged() noexcept { changed.store (false, std::memory_order_release); }
    // Clears the flag and says whether it was set, in one step, so no change slips between.
    bool takeChanged() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }

    void setPlayingStep (int index) noexcept { playingStep.store (clampIndex (index), std::memory_order_relaxed); }
    int getPlayingStep() const noexcept { return playingStep.load (std::memory_order_relaxed); }

    // --- Audio thread ---------------------------------------------------------------------------
    // The step at index, with the index limited to 0..95.
    SeqStep& step (int index) noexcept { return steps[(std::size_t) clampIndex (index)]; }
    const SeqStep& step (int index) const noexcept { return steps[(std::size_t) clampIndex (index)]; }
    // Every step back to its default at once; the step count stays.
    void resetSteps() noexcept;
    // Recording changed a step: it is published with the next publishSteps().
    void noteStepsRecorded() noexcept { publishDue = true; }
    // Runs every sample: one relaxed load when nothing was handed over.
    void serveHandOver() noexcept
    {
        if (handOverPending.take())
            serveHandOverNow();
    }
    // Whether serveHandOver has anything to take.
    bool isHandOverPending() const noexcept { return handOverPending.isRaised(); }
    // Once a block: hands the steps to getSteps() when they changed since the last time.
    void publishSteps() noexcept;

    static int clampIndex (int index) noexcept { return index < 0 ? 0 : (index >= kMaxSteps ? kMaxSteps - 1 : index); }
    static Steps defaultSteps() noexcept;

private:
    // A single-writer, single-reader slot holding the latest value written. The writer never
    // waits unless the reader is copying out; the reader never waits.
    struct Slot
    {
        enum State : int { empty, writing, full, reading };
        std::atomic<int> state { empty };
        std::uint32_t sequence = 0;
        Steps steps;

        // False when the reader is copying out; the caller tries again.
        bool tryWrite (const Steps& source, std::uint32_t newSequence) noexcept;
        bool tryRead (Steps& destination, std::uint32_t& readSequence) noexcept;
        bool isFull() const noexcept { return state.load (std::memory_order_acquire) == full; }
    };

    struct Edit
    {
        std::uint32_t sequence;
        int index;
        SeqStep step;
    };
    static constexpr int kEditCapacity = 128;

    void refreshMessageView() noexcept;
    void serveHandOverNow() noexcept;
    void applyWhole (const Steps& source) noexcept;
    bool serveWholeHandOvers() noexcept;
    std::uint32_t nextSequence() noexcept { return sequenceCounter.fetch_add (1, std::memory_order_acq_rel) + 1; }

    std::atomic<int> numberOfSteps { kMaxSteps };
    std::atomic<bool> changed { false };
    std::atomic<int> playingStep { 0 };

    // Audio thread.
    Steps steps;
    Steps incoming;
    std::uint32_t servedSequence = 0; // the latest hand-over served
    std::uint32_t wholeSequence = 0;  // the latest whole pattern or reset in place
    std::uint32_t servedReset = 0;
    bool publishDue = false;

    // Hand-over, in the order of one sequence counter.
    std::atomic<std::uint32_t> sequenceCounter { 0 };
    std::atomic<std::uint32_t> resetSequence { 0 };
    Slot wholePattern;                          // message thread to audio thread
    std::array<Edit, kEditCapacity> edits {};   // single-producer ring, message thread to audio thread
    std::atomic<int> editsWritten { 0 }, editsRead { 0 };
    ChangeFlag handOverPending;                 // raised after each hand-over is complete
    Slot published;                             // audio thread to message thread

    // Message thread.
    Steps messageView;
    Steps publishedCopy;
    std::uint32_t messageViewSequence = 0;
};
