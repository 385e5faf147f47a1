/*
 * Counts heap allocations per thread by replacing the C allocation functions and passing each call
 * on to glibc's own. The count rises only while an AllocationCounter is alive on that thread, and
 * an object reports the difference since it was made.
 */
#include "tests/support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers bring their own allocator, so the replacements are left out and isAvailable() returns
// false. A count of 0 then proves nothing.
#define T48_COUNT_ALLOCATIONS 0
#else
#define T48_COUNT_ALLOCATIONS 1
#endif

namespace
{
    // Thread-local, so other threads do not disturb a measurement and are not measured.
    thread_local bool countingEnabled = false;
    thread_local std::int64_t allocationCount = 0;

    inline void noteAllocation() noexcept
    {
        if (countingEnabled)
            ++allocationCount;
    }
} // namespace

#if T48_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    // Releasing memory is not counted.
    void free (void* p) { __libc_free (p); }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        // Alignment must be a power of two: 16 & 15 is 0, but 24 & 23 is 16 and is refused.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
}
#endif

// Counters may nest: the earlier state is restored at the end, and an outer counter includes what
// an inner one saw.
AllocationCounter::AllocationCounter()
    : startCount (allocationCount)
    , previousEnabled (countingEnabled)
{
    countingEnabled = true;
}

AllocationCounter::~AllocationCounter() { countingEnabled = previousEnabled; }

std::int64_t AllocationCounter::count() const { return allocationCount - startCount; }

bool AllocationCounter::isAvailable() { return T48_COUNT_ALLOCATIONS != 0; }
