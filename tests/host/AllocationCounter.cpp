#include "AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator, which the replacements below hand every call to.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

// The allocator functions this file replaces, by their exported names.
bool isAllocatorEntry (const char* name) noexcept
{
    static const char* const names[] { "malloc", "calloc", "realloc", "free", "posix_memalign", "aligned_alloc",
                                       "_Znwm", "_Znam", "_ZnwmRKSt9nothrow_t", "_ZnamRKSt9nothrow_t" };
    for (const auto* n : names)
        if (name != nullptr && std::strcmp (name, n) == 0)
            return true;
    return false;
}

const void* executableBase() noexcept
{
    Dl_info info;
    return dladdr (reinterpret_cast<void*> (&isAllocatorEntry), &info) != 0 ? info.dli_fbase : nullptr;
}

// True when the code that called the allocator is the plug-in's: above the allocator function,
// the first frame that is neither this file's nor a system library's (the C and C++ runtimes)
// lies in the plug-in's shared object. A host function the plug-in calls (JUCE's VST3 hosting
// handing over parameter changes and events) allocates for the host, and is left out.
bool calledFromThePlugin() noexcept
{
    void* frames[32];
    const int count = backtrace (frames, 32);

    int entry = -1;
    for (int i = 1; i < count; ++i)
    {
        Dl_info info;
        if (dladdr (frames[i], &info) != 0 && isAllocatorEntry (info.dli_sname))
            entry = i;
    }

    static const void* const executable = executableBase();
    for (int i = entry + 1; entry >= 0 && i < count; ++i)
    {
        Dl_info info;
        if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
            continue;
        if (std::strstr (info.dli_fname, "ZEM-Grumblor.so") != nullptr)
            return true;
        if (info.dli_fbase == executable)
            return false;
    }
    return false;
}

void countCall() noexcept
{
    if (counting)
    {
        counting = false; // the stack walk must not count itself
        if (calledFromThePlugin())
            ++allocations;
        counting = true;
    }
}

void* allocate (std::size_t size)
{
    countCall();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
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
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }

// The C allocator too: the framework's containers grow and shrink through malloc, realloc and free
// (a shrink through realloc, or giving memory back at all, is no better on the audio thread).
extern "C"
{
void* malloc (std::size_t size)
{
    countCall();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countCall();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    countCall();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    if (p != nullptr)
        countCall();
    __libc_free (p);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    countCall();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countCall();
    return __libc_memalign (alignment, size);
}
}
