/*
 * Sends a click's URL to PlatformShell without calling the base class.
 */
#include "editor/PlatformHyperlinkButton.h"

#include "platform/PlatformShell.h"

void PlatformHyperlinkButton::clicked()
{
    PlatformShell::openInDefaultApp (getURL());
}
