#pragma once

/** A one-pole peak envelope: it moves towards each new peak by the attack coefficient when the
    peak lies above it and by the release coefficient otherwise. A plain value, so that a block
    with a serial loop of its own can run it in that loop, where the two chains of dependent
    steps overlap instead of following each other.
*/
struct EnvelopeFollower
{
    double envelope = 0.0;
    double attack = 0.0;
    double release = 0.0;

    double follow (double peak) noexcept
    {
        envelope += (peak - envelope) * (peak > envelope ? attack : release);
        return envelope;
    }
};
