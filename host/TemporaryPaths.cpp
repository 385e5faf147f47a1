/*
 * Keeps a locked table of paths under integer keys, which one detached thread empties from disk
 * when a signal arrives before it ends the process. Callers add and forget paths on their own
 * threads, and the mutex keeps those changes apart from the removal.
 */
#include "TemporaryPaths.h"

#include <csignal>
#include <iostream>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
struct Registry
{
    std::mutex lock;
    std::map<int, juce::File> paths;
    int nextKey = 0;
};

// Never destroyed: a signal during the program's exit still finds it whole.
Registry& registry()
{
    static auto* instance = new Registry();
    return *instance;
}

sigset_t interruptions()
{
    sigset_t set;
    sigemptyset (&set);
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&set, signalNumber);
    return set;
}

// Runs on the waiting thread after sigwait returns, not inside a signal handler, so locking and
// stream output are allowed here. Keys only grow, so walking the map backwards removes the newest
// path first. SIGINT, number 2, gives exit code 130.
[[noreturn]] void removeAllAndExit (int signalNumber)
{
    {
        auto& r = registry();
        const std::scoped_lock hold (r.lock);
        for (auto it = r.paths.rbegin(); it != r.paths.rend(); ++it)
            it->second.deleteRecursively (false);
    }

    const auto* name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
    std::cerr << "\nt48host: interrupted by " << name << "; unfinished files removed" << std::endl;
    ::_exit (128 + signalNumber);
}
} // namespace

void TemporaryPaths::installSignalHandlers()
{
    const auto set = interruptions();
    ::pthread_sigmask (SIG_BLOCK, &set, nullptr);

    std::thread (
        [set]
        {
            int signalNumber = 0;
            // A non-zero result is an error, not a signal, so the wait starts again.
            while (::sigwait (&set, &signalNumber) != 0)
            {
            }
            removeAllAndExit (signalNumber);
        })
        .detach();
}

int TemporaryPaths::add (const juce::File& path)
{
    auto& r = registry();
    const std::scoped_lock hold (r.lock);
    r.paths[r.nextKey] = path;
    return r.nextKey++;
}

void TemporaryPaths::forget (int key)
{
    auto& r = registry();
    const std::scoped_lock hold (r.lock);
    r.paths.erase (key);
}
