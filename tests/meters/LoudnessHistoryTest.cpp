#include "engine/meters/LoudnessHistory.h"
#include "engine/meters/MeterMath.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int capacity = LoudnessHistory::capacity;

double meanSquareOf (double lufs)
{
    return std::pow (10.0, (lufs + (double) MeterMath::loudnessOffset) / 10.0);
}

/** Loudness values spread over -75 ... -10 LUFS, a few of them under the absolute gate. */
double loudnessAt (int i)
{
    return -75.0 + 65.0 * std::fmod (0.6180339887 * i, 1.0);
}

struct Kind
{
    const char* name;
    LoudnessHistory::Values values;
};

const Kind kinds[] = {
    { "mean squares", LoudnessHistory::Values::meanSquares },
    { "loudness values", LoudnessHistory::Values::loudness },
};

double valueAt (const Kind& kind, int i)
{
    return kind.values == LoudnessHistory::Values::meanSquares ? meanSquareOf (loudnessAt (i))
                                                               : loudnessAt (i);
}

/** What moving every value into a histogram at once, in the order they came, would hold. */
void addAtOnce (LoudnessHistogram& histogram, const Kind& kind, double value)
{
    if (kind.values == LoudnessHistory::Values::meanSquares)
        histogram.add (MeterMath::loudnessFromMeanSquare (value), value);
    else
        histogram.add (value, 0.0);
}

void expectSame (const LoudnessHistogram::Sums& a, const LoudnessHistogram::Sums& b)
{
    EXPECT_EQ (a.count, b.count);
    EXPECT_EQ (a.loudness, b.loudness);
    EXPECT_EQ (a.meanSquare, b.meanSquare);
}
} // namespace

// The list answers, exactly and in order, up to its cap; from the value that finds it full on
// the histogram does, and it is bit for bit the one a move of the whole list at once builds.
TEST (LoudnessHistory, MovedInSlicesItHoldsWhatAMoveOfTheWholeListAtOnceWould)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        LoudnessHistory history (kind.values);
        history.prepare();
        LoudnessHistogram atOnce;
        atOnce.prepare();

        for (int i = 0; i < capacity; ++i)
        {
            history.add (valueAt (kind, i));
            addAtOnce (atOnce, kind, valueAt (kind, i));
        }

        ASSERT_FALSE (history.isBinned());
        ASSERT_EQ ((int) history.list().size(), capacity);
        EXPECT_EQ (history.list()[0], valueAt (kind, 0));
        EXPECT_EQ (history.list()[capacity - 1], valueAt (kind, capacity - 1));

        for (int i = capacity; i < capacity + 777; ++i)
        {
            history.add (valueAt (kind, i));
            addAtOnce (atOnce, kind, valueAt (kind, i));
        }

        ASSERT_TRUE (history.isBinned());
        EXPECT_TRUE (history.list().empty());
        const auto& binned = history.histogram();
        expectSame (binned.all(), atOnce.all());
        for (const double lufs : { -69.0, -40.0, -25.5, -11.0 })
        {
            expectSame (binned.fromMeanSquare (meanSquareOf (lufs)),
                        atOnce.fromMeanSquare (meanSquareOf (lufs)));
            expectSame (binned.fromLoudness (lufs), atOnce.fromLoudness (lufs));
            EXPECT_EQ (binned.percentile (0.1, lufs), atOnce.percentile (0.1, lufs));
            EXPECT_EQ (binned.percentile (0.95, lufs), atOnce.percentile (0.95, lufs));
        }
    }
}

// No value appended moves more than two old ones into the histogram, and the value that finds
// the list full has none left to move; nothing allocates on the way.
TEST (LoudnessHistory, NoValueMovesMoreThanTwoAndTheSwitchFindsNoneLeft)
{
    LoudnessHistory history (LoudnessHistory::Values::meanSquares);
    history.prepare();

    int mostMovedByOneValue = 0, valuesLeftAtTheSwitch = -1;
    std::int64_t allocations = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < capacity; ++i)
        {
            const int before = history.valuesToMove();
            history.add (meanSquareOf (loudnessAt (i) + 10.0)); // all above the gate
            mostMovedByOneValue = std::max (mostMovedByOneValue, before + 1 - history.valuesToMove());
        }
        valuesLeftAtTheSwitch = history.valuesToMove();
        history.add (meanSquareOf (-20.0));
        allocations = counter.count();
    }

    EXPECT_EQ (mostMovedByOneValue, 2);
    EXPECT_EQ (valuesLeftAtTheSwitch, 0);
    EXPECT_TRUE (history.isBinned());
    EXPECT_EQ (history.histogram().all().count, capacity + 1);
    if (AllocationCounter::isAvailable())
    {
        EXPECT_EQ (allocations, 0);
    }
}

// The histogram leaves out values at or below -70 LUFS. A full list of only such values has
// nothing to hand over, so it starts again; a loud value finding it full is the histogram's
// first.
TEST (LoudnessHistory, AFullListOfValuesBelowTheGateStartsAgain)
{
    for (const double switching : { -80.0, -20.0 })
    {
        SCOPED_TRACE (switching);
        LoudnessHistory history (LoudnessHistory::Values::loudness);
        history.prepare();
        for (int i = 0; i < capacity; ++i)
            history.add (-80.0 - i % 7);

        history.add (switching);
        EXPECT_TRUE (history.list().empty());
        EXPECT_EQ (history.isBinned(), switching > -70.0);

        history.add (-30.0);
        if (history.isBinned())
        {
            EXPECT_EQ (history.histogram().all().count, 2);
        }
        else
        {
            ASSERT_EQ (history.list().size(), 1u);
            EXPECT_EQ (history.list()[0], -30.0);
        }
    }
}

TEST (LoudnessHistory, ClearingForgetsTheListAndTheHistogram)
{
    LoudnessHistory history (LoudnessHistory::Values::loudness);
    history.prepare();
    for (int i = 0; i < capacity + 5; ++i)
        history.add (-20.0);
    ASSERT_TRUE (history.isBinned());

    history.clear();
    EXPECT_FALSE (history.isBinned());
    EXPECT_TRUE (history.list().empty());
    EXPECT_TRUE (history.histogram().isEmpty());
    EXPECT_EQ (history.valuesToMove(), 0);

    history.add (-25.0);
    EXPECT_EQ (history.list().size(), 1u);
}
