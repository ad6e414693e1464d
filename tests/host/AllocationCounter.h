#pragma once

// Counts the operator new calls that the hosted plug-in makes on the current thread while an
// AllocationCounter lives. The test executable replaces the global operator new and exports it,
// so the plug-in's calls reach it; a call counts when the plug-in's own code is on the stack,
// so the host side's bookkeeping (JUCE's VST3 hosting) is left out.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long count() const noexcept;
};
