#include "engine/dsp/KWeightingFilter.h"

#include <gtest/gtest.h>

TEST (KWeightingFilter, ReproducesBs1770CoefficientsAt48k)
{
    KWeightingFilter f;
    designKWeighting (f, 48000.0);
    EXPECT_NEAR (f.shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (f.shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (f.shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (f.shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (f.shelf.a2, 0.73248077421585, 1e-9);
    EXPECT_EQ (f.highPass.b0, 1.0);
    EXPECT_EQ (f.highPass.b1, -2.0);
    EXPECT_EQ (f.highPass.b2, 1.0);
    EXPECT_NEAR (f.highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (f.highPass.a2, 0.99007225036621, 1e-9);
}
