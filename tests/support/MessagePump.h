#pragma once

/** Runs the message loop of a test program for a while: timers fire and posted calls run, as
    they would in a host, on the calling (message) thread. */
namespace MessagePump
{
void runFor (int milliseconds);
} // namespace MessagePump
