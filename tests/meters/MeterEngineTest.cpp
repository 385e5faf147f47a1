/*
 * An engine that has only been constructed must already read -140 as its integrated output.
 */
#include "engine/meters/MeterEngine.h"

#include <gtest/gtest.h>

TEST (MeterEngine, ConstructsAtFloors)
{
    MeterEngine m;
    EXPECT_EQ (m.outputIntegrated.load(), -140.0f);
}
