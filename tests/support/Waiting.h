#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Waiting in tests for what happens later: a timer's work, an async update, a repaint, another
// thread's result. A test waits on the condition it is about to check, never for a fixed time:
// timers and threads run late by seconds on a loaded machine (two cores shared with a parallel
// build), and a fixed wait that is long enough there would make every test slow everywhere.
//
//     gui::click (panel.mpePanelButton);
//     waitUntil ([&] { return panel.mpeSettings->isShowing(); });
//     EXPECT_TRUE (panel.mpeSettings->isShowing());       // the check names what went wrong
//
// The wait ends as soon as the condition holds, so its deadline only bounds how long a real fault
// takes to report: it is generous, and a test passes no later than it did with a fixed wait.
// A check that something does NOT happen cannot wait on a condition; it runs the message loop for
// a while (runMessageLoopFor) and can only miss a fault on a slow machine, never report one falsely.

// How long a wait lasts at most before the test counts what it waited for as never coming.
inline constexpr int kWaitDeadlineMs = 60000;

// Lets the message thread do its work for the given time (or, on another thread, sleeps).
inline void runMessageLoopFor (int milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        messageManager->runDispatchLoopUntil (milliseconds);
    else
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

// Runs the message loop (on the message thread; sleeps elsewhere) in short slices until
// `condition` holds. Returns whether it held before `timeoutMs` passed.
template <typename Condition>
bool waitUntil (Condition&& condition, int timeoutMs = kWaitDeadlineMs)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= giveUpAt)
            return condition();
        runMessageLoopFor (10);
    }
    return true;
}

// On the message thread: handles every message posted so far (async updates, change messages,
// triggerClick's click, callAsync) in the order they came, and returns once the last is done.
// What those messages post in turn, and timers, are waited for with waitUntil.
inline bool handlePostedMessages()
{
    auto handled = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([handled] { handled->store (true); });
    return waitUntil ([&] { return handled->load(); });
}
