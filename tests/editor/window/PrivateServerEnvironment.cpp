#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
// The windows of these tests live on a bare X server without a window manager.
struct PrivateServerEnvironment : ::testing::Environment
{
    void SetUp() override { ignoreX11ErrorsAsHostsDo(); }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new PrivateServerEnvironment);
} // namespace
