#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A hyperlink that opens its address through the platform layer (xdg-open with the address
    as its one argument) in place of JUCE's own launcher, which starts a shell in a forked
    copy of the host. Looks and behaves as a juce::HyperlinkButton otherwise. */
class PlatformHyperlinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

protected:
    void clicked() override;
    // Both overloads, so that neither hides the other; every click arrives through this one.
    void clicked (const juce::ModifierKeys&) override { clicked(); }

private:
    JUCE_DECLARE_NON_COPYABLE (PlatformHyperlinkButton)
};
