#pragma once

// Counts the calls to operator new and to the C allocator (malloc, calloc, realloc, free and the
// aligned forms) that the hosted plug-in makes on the current thread while an AllocationCounter
// lives. The test executable replaces them and exports them, so the plug-in's calls reach them;
// a call counts when the plug-in's own code made it, so the host side's bookkeeping (JUCE's VST3
// hosting, even where the plug-in calls into it) is left out.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long count() const noexcept;
};
