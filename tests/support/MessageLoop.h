#pragma once

#include <functional>

/** Runs the message loop inside a test, as the host's event loop would: posted calls
    (MessageManager::callAsync), timers and repaints are delivered on this thread. */
namespace MessageLoop
{
/** Delivers messages until none is pending, or at most for the given time. */
void runUntilIdle (int maximumMilliseconds = 1000);

/** Delivers messages until the condition holds; false if it still does not after the
    timeout. */
bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);
} // namespace MessageLoop
