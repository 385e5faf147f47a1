#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its message loop (juce_events); modal loops, which would give
// runDispatchLoopUntil, are not compiled in.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace MessagePump
{
void runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace MessagePump
