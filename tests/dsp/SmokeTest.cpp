/*
 * Constructs the plug-in's processor and checks the name it reports.
 */
#include "engine/PluginProcessor.h"
#include <gtest/gtest.h>
TEST (Smoke, ProcessorHasName)
{
    PluginProcessor p;
    EXPECT_EQ (p.getName(), "T48 Oskev");
}
