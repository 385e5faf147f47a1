#pragma once

/** The editor lays its rows out in a design space of this width and scales them to the
    window with a transform (scale = window width / width), so sizes that follow the window
    are fixed numbers in design coordinates. */
namespace DesignSpace
{
constexpr int width = 780;
} // namespace DesignSpace
