/*
 * Carries pattern changes from the message thread to the audio thread without locks. Each change
 * is stamped from one shared counter and handed over in one of three ways: as a whole pattern in a
 * one-value slot, as one step in a 128-entry ring, or as a reset number. The audio thread serves
 * these in counter order and skips any change that a whole pattern or reset with a higher number
 * has already replaced. It then publishes its steps, tagged with servedSequence, through a second
 * slot. The message view takes that copy only when nothing handed over is still unserved.
 */
#include "engine/arpseq/SeqPattern.h"

#include <algorithm>
#include <thread>

namespace
{
void assignValues (SeqStep& destination, const SeqStep& source) noexcept
{
    // Goes through assignFromOutside, so the values are brought into range while the destination
    // keeps its own index and shuffle flag.
    destination.assignFromOutside (source.slide, source.slideAdsr, source.pause, source.noteOffset, source.velocity, source.length);
}
} // namespace

SeqPattern::Steps SeqPattern::defaultSteps() noexcept
{
    Steps result;
    for (int i = 0; i < kMaxSteps; ++i)
    {
        auto& s = result[(std::size_t) i];
        s.index = i;
        // Steps 1, 3, 5 and so on get the shuffle flag.
        s.oddStep = (i & 1) != 0;
        s.resetToDefault();
    }
    return result;
}

SeqPattern::SeqPattern() noexcept
    : steps (defaultSteps()), messageView (steps)
{
}

void SeqPattern::setNumberOfSteps (int newNumberOfSteps) noexcept
{
    numberOfSteps.store (std::clamp (newNumberOfSteps, 1, kMaxSteps), std::memory_order_relaxed);
}

//==============================================================================
bool SeqPattern::Slot::tryWrite (const Steps& source, std::uint32_t newSequence) noexcept
{
    int expected = state.load (std::memory_order_acquire);
    do
    {
        // Any state but reading may be claimed. A full slot is overwritten, so the latest value
        // wins. On failure, compare_exchange_weak reloads expected, so a reader that has just
        // started is seen.
        if (expected == reading)
            return false;
    } while (! state.compare_exchange_weak (expected, writing, std::memory_order_acquire, std::memory_order_acquire));

    steps = source;
    sequence = newSequence;
    // The release store makes steps and sequence visible before the reader can see full.
    state.store (full, std::memory_order_release);
    return true;
}

bool SeqPattern::Slot::tryRead (Steps& destination, std::uint32_t& readSequence) noexcept
{
    int expected = full;
    // Only a full slot can be read. Marking it reading makes a concurrent tryWrite fail and retry
    // rather than overwrite the data mid-copy.
    if (! state.compare_exchange_strong (expected, reading, std::memory_order_acquire, std::memory_order_relaxed))
        return false;

    destination = steps;
    readSequence = sequence;
    state.store (empty, std::memory_order_release);
    return true;
}

//==============================================================================
void SeqPattern::refreshMessageView() noexcept
{
    const auto reset = resetSequence.load (std::memory_order_acquire);
    // A reset newer than the view turns the view to defaults, as the audio thread will do.
    if (reset > messageViewSequence)
    {
        messageView = defaultSteps();
        messageViewSequence = reset;
    }

    // Taken only when it holds everything handed over so far; otherwise the view stays ahead of
    // it and the audio thread publishes again once it has served the rest.
    std::uint32_t sequence = 0;
    // Example: the counter is at 7, but the audio thread published with servedSequence 5 because
    // edits 6 and 7 were still queued. The copy is dropped, and the view keeps those edits.
    if (published.isFull() && published.tryRead (publishedCopy, sequence)
        && sequence == sequenceCounter.load (std::memory_order_acquire))
    {
        messageView = publishedCopy;
        messageViewSequence = sequence;
    }
}

const SeqPattern::Steps& SeqPattern::getSteps() noexcept
{
    refreshMessageView();
    return messageView;
}

void SeqPattern::replaceSteps (const Steps& prepared) noexcept
{
    refreshMessageView();
    // The values are applied over the refreshed view rather than replacing it, so each step keeps
    // its index and shuffle flag.
    for (std::size_t i = 0; i < messageView.size(); ++i)
        assignValues (messageView[i], prepared[i]);
    messageViewSequence = nextSequence();

    // Fails only while the audio thread copies the previous pattern out.
    while (! wholePattern.tryWrite (messageView, messageViewSequence))
        std::this_thread::yield();
    handOverPending.raise();
    markChanged();
}

void SeqPattern::editStep (int index, const SeqStep& edited) noexcept
{
    refreshMessageView();
    auto& target = messageView[(std::size_t) clampIndex (index)];
    assignValues (target, edited);
    messageViewSequence = nextSequence();

    const int written = editsWritten.load (std::memory_order_relaxed);
    // The ring is full when written - read reaches 128, for example 200 - 72. The whole view
    // carries a higher number than every queued edit, so those edits are skipped when they are
    // served.
    if (written - editsRead.load (std::memory_order_acquire) >= kEditCapacity)
    {
        // The audio thread is not serving (not playing, or stalled): the whole view, which holds
        // every edit still queued, goes over instead.
        while (! wholePattern.tryWrite (messageView, messageViewSequence))
            std::this_thread::yield();
    }
    else
    {
        edits[(std::size_t) (written % kEditCapacity)] = { messageViewSequence, target.index, target };
        // Released only after the entry is written, so the audio thread's acquire load of
        // editsWritten sees the whole entry.
        editsWritten.store (written + 1, std::memory_order_release);
    }
    handOverPending.raise();
    markChanged();
}

void SeqPattern::requestReset() noexcept
{
    const auto sequence = nextSequence();
    auto current = resetSequence.load (std::memory_order_relaxed);
    // Only ever raises the number. If a concurrent caller stored a higher one, current is
    // refreshed and the loop stops with that value kept.
    while (current < sequence && ! resetSequence.compare_exchange_weak (current, sequence, std::memory_order_acq_rel))
    {
    }
    handOverPending.raise();
    markChanged();
}

//==============================================================================
void SeqPattern::resetSteps() noexcept
{
    for (auto& s : steps)
        s.resetToDefault();
    // Marked for publishing, so the message view learns of a reset made on the audio thread.
    publishDue = true;
    markChanged();
}

void SeqPattern::applyWhole (const Steps& source) noexcept
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        assignValues (steps[i], source[i]);
}

bool SeqPattern::serveWholeHandOvers() noexcept
{
    bool applied = false;

    const auto reset = resetSequence.load (std::memory_order_acquire);
    // servedReset makes sure each reset number is handled once. A reset older than the whole
    // pattern already in place only advances servedSequence.
    if (reset != servedReset)
    {
        servedReset = reset;
        servedSequence = std::max (servedSequence, reset);
        if (reset > wholeSequence)
        {
            for (auto& s : steps)
                s.resetToDefault();
            wholeSequence = reset;
            applied = true;
        }
    }

    std::uint32_t sequence = 0;
    if (wholePattern.isFull() && wholePattern.tryRead (incoming, sequence))
    {
        // Counted as served even when it is skipped, so the message view can catch up.
        servedSequence = std::max (servedSequence, sequence);
        // A reset asked for after this pattern was handed over wins.
        if (sequence > wholeSequence)
        {
            applyWhole (incoming);
            wholeSequence = sequence;
            applied = true;
        }
    }
    return applied;
}

void SeqPattern::serveHandOverNow() noexcept
{
    // Fast path: nothing is new on any of the three channels. The relaxed loads only decide
    // whether to look, and the acquire loads further on order the data.
    if (resetSequence.load (std::memory_order_relaxed) == servedReset
        && wholePattern.state.load (std::memory_order_relaxed) != Slot::full
        && editsWritten.load (std::memory_order_relaxed) == editsRead.load (std::memory_order_relaxed))
        return;

    bool applied = serveWholeHandOvers();
    for (;;)
    {
        const int read = editsRead.load (std::memory_order_relaxed);
        if (read == editsWritten.load (std::memory_order_acquire))
            break;

        const auto& edit = edits[(std::size_t) (read % kEditCapacity)];
        // A whole pattern handed over before this edit is visible now; it goes first.
        applied = serveWholeHandOvers() || applied;
        // Example: edit 4 is queued, then replaceSteps takes number 5. The whole pattern goes in
        // with wholeSequence 5, and edit 4 is skipped because that pattern already holds it.
        if (edit.sequence > wholeSequence)
        {
            assignValues (step (edit.index), edit.step);
            applied = true;
        }
        servedSequence = std::max (servedSequence, edit.sequence);
        // Released only after the entry has been applied, so the writer cannot reuse that ring
        // slot mid-read.
        editsRead.store (read + 1, std::memory_order_release);
    }

    if (applied)
        markChanged();
    // Published even when every hand-over was superseded, so the message thread learns they are
    // served.
    publishDue = true;
}

void SeqPattern::publishSteps() noexcept
{
    // If the message thread is copying out, publishDue stays set and the next block tries again.
    if (publishDue && published.tryWrite (steps, servedSequence))
        publishDue = false;
}
