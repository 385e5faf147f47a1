#include "tests/support/X11Errors.h"

#include <dlfcn.h>

void ignoreX11ErrorsAsHostsDo()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    // The same library JUCE loads for its windows; the handler is the process's.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
