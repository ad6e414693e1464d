#pragma once

#include "engine/state/RelaxedAtomic.h"
#include "engine/state/TakeRequest.h"

#include <atomic>

// Structural changes that other threads ask of the arpeggiator and sequencer. Rebuilding the play
// list, clearing the pattern or moving the step index while the audio thread handles a note would
// tear those structures, so the requesting thread only leaves a request here and the audio thread
// takes it at its next sample or note. Each request keeps the latest value asked for.
class ArpSeqRequests
{
public:
    static constexpr int kNone = -1;

    void requestMode (int mode) noexcept
    {
        arpMode.store (mode < 0 ? 0 : mode, std::memory_order_release);
        pending.raise();
    }
    void requestHold (bool hold) noexcept
    {
        holdState.store (hold ? 1 : 0, std::memory_order_release);
        pending.raise();
    }
    void requestResetSteps() noexcept
    {
        resetSteps.store (true, std::memory_order_release);
        pending.raise();
    }
    void requestRecordRestart() noexcept
    {
        recordRestart.store (true, std::memory_order_release);
        pending.raise();
    }
    void requestPauseRecord() noexcept
    {
        pauseRecords.fetch_add (1, std::memory_order_acq_rel);
        pending.raise();
    }

    // Audio thread, every sample: true when any request may be waiting (one relaxed load when
    // none is). Lowers the flag, so the caller then takes each request below.
    bool takeAnyPending() noexcept { return pending.take(); }
    // The same without lowering the flag.
    bool isAnyPending() const noexcept { return pending.isRaised(); }

    // Each returns the pending value (kNone, false or 0 when there is none) and clears it.
    int takeMode() noexcept { return takeRequest (arpMode, kNone); }
    int takeHold() noexcept { return takeRequest (holdState, kNone); }
    bool takeResetSteps() noexcept { return takeRequest (resetSteps, false); }
    bool takeRecordRestart() noexcept { return takeRequest (recordRestart, false); }
    int takePauseRecords() noexcept { return takeRequest (pauseRecords, 0); }

private:
    std::atomic<int> arpMode { kNone };
    std::atomic<int> holdState { kNone };
    std::atomic<bool> resetSteps { false };
    std::atomic<bool> recordRestart { false };
    std::atomic<int> pauseRecords { 0 };
    ChangeFlag pending; // raised after each request is stored
};
