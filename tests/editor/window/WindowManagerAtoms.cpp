// A bare virtual X server runs no window manager, so the ICCCM atoms that a window manager
// (or any desktop session) creates do not exist yet. JUCE looks them up without creating
// them and then sets WM_PROTOCOLS on every window it opens, which the server refuses with
// a fatal error. Creating them before JUCE connects gives the test windows the server a
// desktop would have. The connection stays open so that the server keeps them.

#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        for (const char* name :
             { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    Display* display = nullptr;
};

const WindowManagerAtoms atoms;
} // namespace
