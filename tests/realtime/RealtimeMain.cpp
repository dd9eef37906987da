// Replaces the global allocator and interposes pthread_mutex_lock and the file-open calls for this
// test executable only, so the tests can prove what the audio thread does not do.
#include "realtime/RealtimeGuard.h"

#include "support/IsolatedHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>

namespace
{
// Both are thread_local, so only allocations, locks and file opens made by the thread that armed
// the guard are counted; other threads never add to these totals.
thread_local bool armed = false;
thread_local tinplate::test::RealtimeCounts counts;

// Counts only while armed, asks malloc for at least one byte so a zero-size new still returns a
// usable pointer, and throws bad_alloc on failure as the throwing forms of new must.
void* countedAllocate (std::size_t size)
{
    if (armed)
        ++counts.allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

template <typename Fn>
Fn realFunction (const char* name)
{
    // RTLD_NEXT finds the next definition after this executable's, normally the C library's, so
    // each interposed function forwards to the real one instead of calling itself.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}
} // namespace

namespace tinplate::test
{
void armRealtimeGuard() noexcept
{
    // Reset before arming so each armed span reports only what happened inside it.
    counts = {};
    armed = true;
}

RealtimeCounts disarmRealtimeGuard() noexcept
{
    armed = false;
    return counts;
}
} // namespace tinplate::test

void* operator new (std::size_t size)
{
    return countedAllocate (size);
}
void* operator new[] (std::size_t size)
{
    return countedAllocate (size);
}
// The nothrow forms count the same way but return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (armed)
        ++counts.allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (armed)
        ++counts.allocations;
    return std::malloc (size == 0 ? 1 : size);
}
// Every new above takes its memory from malloc, so each delete form releases it with free;
// deletions are never counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // The real function is looked up once, on the first call, and reused after that.
    static auto real = realFunction<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    if (armed)
        ++counts.locks;
    return real (mutex);
}

extern "C" FILE* fopen (const char* path, const char* mode)
{
    static auto real = realFunction<FILE* (*) (const char*, const char*)> ("fopen");
    if (armed)
        ++counts.fileOpens;
    return real (path, mode);
}

// open is variadic; a mode argument is read only when O_CREAT is set, because only then does the
// caller pass one; otherwise 0 is forwarded.
extern "C" int open (const char* path, int flags, ...)
{
    static auto real = realFunction<int (*) (const char*, int, ...)> ("open");
    if (armed)
        ++counts.fileOpens;
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0)
    {
        va_list args;
        va_start (args, flags);
        mode = va_arg (args, mode_t);
        va_end (args);
    }
    return real (path, flags, mode);
}

int main (int argc, char** argv)
{
    // Constructed before JUCE starts, so HOME already points at the temporary folder when JUCE
    // resolves user folders.
    const tinplate::test::IsolatedHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
