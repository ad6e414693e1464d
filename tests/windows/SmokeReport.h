#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

// Collects the smoke test's verdicts. Every check prints one line as it is made, so a run that
// dies under Wine still shows how far it got; the last line is the usual "N passed, N failed".
class SmokeReport
{
public:
    bool check (bool passed, const juce::String& what)
    {
        (passed ? passedCount : failedCount)++;
        std::cout << (passed ? "PASS: " : "FAIL: ") << what << std::endl;
        return passed;
    }

    void note (const juce::String& what) const { std::cout << "NOTE: " << what << std::endl; }

    int failures() const noexcept { return failedCount; }

    void printSummary() const { std::cout << passedCount << " passed, " << failedCount << " failed" << std::endl; }

private:
    int passedCount = 0;
    int failedCount = 0;
};
