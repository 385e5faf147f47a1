#pragma once

/** JUCE installs its X error handler only in a JUCE application; in a plug-in the host
    ignores X errors. Test programs that open windows call this first, or the default
    handler ends them on the first harmless error (under Xvfb, without a window manager,
    JUCE sets properties whose window-manager atoms do not exist). */
void ignoreX11ErrorsAsHostsDo();
