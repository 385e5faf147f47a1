#pragma once

#include "engine/dsp/KernelDispatch.h"

#include <gtest/gtest.h>

#include <string>

/** Names test instances by their instruction set: ".../sse2", ".../avx2". */
inline std::string instructionSetName (const ::testing::TestParamInfo<KernelDispatch::InstructionSet>& info)
{
    return KernelDispatch::nameOf (info.param);
}
