#pragma once

#include <cstdint>

/** Counts heap allocations (malloc, calloc, realloc, aligned allocations and therefore every
    operator new) made on the calling thread while an instance is alive. The program's own
    malloc family replaces glibc's and forwards to it, so allocations inside JUCE, the
    standard library and our code are all seen.

    Sanitizer builds bring their own allocator; there isAvailable() is false and tests that
    need the counter skip.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations on this thread since construction. */
    std::int64_t count() const;

    static bool isAvailable();

private:
    std::int64_t startCount = 0;
    bool previousEnabled = false;
};
