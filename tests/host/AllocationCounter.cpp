#include "AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

// True when a frame of the plug-in's shared object is among the callers.
bool calledFromThePlugin() noexcept
{
    void* frames[16];
    const int count = backtrace (frames, 16);
    for (int i = 1; i < count; ++i)
    {
        Dl_info info;
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, "ZEM-Grumblor.so") != nullptr)
            return true;
    }
    return false;
}

void* allocate (std::size_t size)
{
    if (counting)
    {
        counting = false; // the stack walk must not count itself
        if (calledFromThePlugin())
            ++allocations;
        counting = true;
    }
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter() noexcept
{
    // The first stack walk loads the unwinder; that happens here, outside the counted span.
    void* frame[1];
    backtrace (frame, 1);
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

long AllocationCounter::count() const noexcept
{
    return allocations;
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
