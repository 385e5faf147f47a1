#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
// For the test programs that open real windows, pop-up menus and dialogs, on an X server
// without a window manager.
struct WindowTestEnvironment : ::testing::Environment
{
    void SetUp() override { ignoreX11ErrorsAsHostsDo(); }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new WindowTestEnvironment);
} // namespace
