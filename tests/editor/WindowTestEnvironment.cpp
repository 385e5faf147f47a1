#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
// The editor's tests open real windows, pop-up menus and dialogs.
struct WindowTestEnvironment : ::testing::Environment
{
    void SetUp() override { ignoreX11ErrorsAsHostsDo(); }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new WindowTestEnvironment);
} // namespace
