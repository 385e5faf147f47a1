#pragma once

/** What the processor and operating system this runs on offer, asked once and remembered, so
    every block that dispatches on an instruction set asks the same question the same way. */
namespace CpuFeatures
{
bool hasAvx() noexcept;
bool hasAvx2() noexcept;
bool hasFma() noexcept;
bool hasAvx512f() noexcept;
} // namespace CpuFeatures
