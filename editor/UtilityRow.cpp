/*
 * Lays out and wires the compare, match and bypass buttons. A click on A, B or copy goes to the
 * slot store, and the row then reads the store back to light its buttons and name the copy;
 * changes made elsewhere reach the same refresh through the store's change message. Match and
 * bypass are tied to their parameters by attachments instead. Hover texts and tau values leave
 * through two optional callbacks. The theme and the store must outlive the row, whose destructor
 * unregisters from both.
 */
#include "editor/UtilityRow.h"

#include "editor/EditorTexts.h"
#include "shared/Identifiers.h"
#include "theme/SymbolGlyphs.h"

namespace Texts = EditorTexts::UtilityRow;

UtilityRow::PhosphorButton::PhosphorButton (PhosphorTheme& t, const juce::String& buttonText)
    : juce::TextButton (buttonText)
    , theme (&t)
{
}

void UtilityRow::PhosphorButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const juce::Rectangle<float> frame (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                        (float) juce::jmax (0, getHeight() - 2));
    // Pressing inverts whatever the button shows, so a lit button goes dark while held.
    const auto lit = getToggleState() != shouldDrawButtonAsDown;

    if (lit)
    {
        const auto face = theme->colourAt (0.85f);
        g.setColour (face);
        g.fillRect (frame);
        g.drawRect (frame, 1.0f);
        g.setColour (theme->getBackgroundColour());
    }
    else
    {
        // Hover brightens only an unlit button: the frame goes from 0.18 to 0.7 and the text from
        // 0.3 to 0.7. As in the lit branch, the colour set last is the one the shared text drawing
        // below uses.
        g.setColour (theme->colourAt (shouldDrawButtonAsHighlighted ? 0.7f : 0.18f));
        g.drawRect (frame, 1.0f);
        g.setColour (theme->colourAt (shouldDrawButtonAsHighlighted ? 0.7f : 0.3f));
    }

    g.setFont (theme->fontOfSize (10.0f));
    SymbolGlyphs::drawText (g, getButtonText(), frame, juce::Justification::centred);
}

//==============================================================================
UtilityRow::UtilityRow (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state, ABSlotStore& slots)
    : theme (&t)
    , abSlots (&slots)
    , skyTauSlider (t, 1.0f)
    , buttonA (t, Texts::slotA)
    , buttonB (t, Texts::slotB)
    , copyButton (t, Texts::copyAToB)
    , matchButton (t, Texts::match)
    , bypassButton (t, Texts::bypass)
{
    theme->addListener (this);

    // The lambdas look up the row's own callbacks when called, so the owner may set them after
    // construction or leave them empty.
    skyTauSlider.onSkyTauChanged = [this] (float seconds)
    {
        if (onSkyTauChanged)
            onSkyTauChanged (seconds);
    };
    skyTauSlider.onHoverText = [this] (const juce::String& text)
    {
        if (onHoverText)
            onHoverText (text);
    };

    // A and B do not toggle on a click: their lit state comes from the store, so clicking the live
    // slot leaves it lit. The refresh runs at once instead of waiting for the store's asynchronous
    // message.
    buttonA.onClick = [this]
    {
        abSlots->selectSlotA();
        updateABButtons();
    };
    addAndMakeVisible (buttonA);

    buttonB.onClick = [this]
    {
        abSlots->selectSlotB();
        updateABButtons();
    };
    addAndMakeVisible (buttonB);

    copyButton.onClick = [this]
    {
        abSlots->copyCurrentStateToOtherSlot();
        updateABButtons();
    };
    addAndMakeVisible (copyButton);

    // The store may already be on B when the row is built, while the copy button starts with the A
    // to B text.
    updateABButtons();

    // The attachment passes the button's toggle state to the parameter on a click, so the click
    // itself has to flip that state.
    matchButton.setClickingTogglesState (true);
    addAndMakeVisible (matchButton);
    matchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        state, ParamIDs::match, matchButton);

    bypassButton.setClickingTogglesState (true);
    addAndMakeVisible (bypassButton);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        state, ParamIDs::bypass, bypassButton);

    // Mouse events go to the button under the pointer, not to its parent, so the row listens to
    // each one for the hover texts.
    for (auto* button : { &buttonA, &buttonB, &copyButton, &matchButton, &bypassButton })
        button->addMouseListener (this, false);

    abSlots->addChangeListener (this);
}

UtilityRow::~UtilityRow()
{
    // The broadcaster keeps a bare pointer to the row; a message after destruction would call a
    // dead object.
    abSlots->removeChangeListener (this);

    for (auto* button : { &buttonA, &buttonB, &copyButton, &matchButton, &bypassButton })
        button->removeMouseListener (this);

    theme->removeListener (this);
    matchAttachment.reset();
    bypassAttachment.reset();
}

void UtilityRow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateABButtons();
}

void UtilityRow::updateABButtons()
{
    const auto slotAIsLive = abSlots->isCurrentSlotA();
    // Silent, because a click notification would run onClick and so select a slot in the middle of
    // a refresh.
    buttonA.setToggleState (slotAIsLive, juce::dontSendNotification);
    buttonB.setToggleState (!slotAIsLive, juce::dontSendNotification);
    copyButton.setButtonText (slotAIsLive ? Texts::copyAToB : Texts::copyBToA);
    // The difference dot is painted by the row, not by a button, so it needs the row's own
    // repaint.
    repaint();
}

void UtilityRow::setSkyTauValue (float seconds)
{
    skyTauSlider.setTauValue (seconds);
}

void UtilityRow::mouseEnter (const juce::MouseEvent& e)
{
    if (!onHoverText)
        return;

    const auto* under = e.eventComponent;

    if (under == &buttonA || under == &buttonB || under == &copyButton)
        onHoverText (Texts::compareHover);
    else if (under == &matchButton)
        onHoverText (Texts::matchHover);
    else if (under == &bypassButton)
        onHoverText (Texts::bypassHover);
}

void UtilityRow::mouseExit (const juce::MouseEvent&)
{
    // JUCE sends the exit before the next component's enter, so moving from MATCH to BYPASS clears
    // the text first and ends on the bypass text.
    if (onHoverText)
        onHoverText ({});
}

void UtilityRow::themeChanged()
{
    repaint();
}

void UtilityRow::resized()
{
    auto row = getLocalBounds();
    const auto place = [] (juce::Button& button, juce::Rectangle<int> cell)
    {
        button.setBounds (cell.getX() + 1, 1, juce::jmax (0, cell.getWidth() - 2),
                          juce::jmax (0, cell.getHeight() - 2));
    };

    // Each call cuts from what is left, so the order is the layout: A takes 6..34, B 36..64 and
    // copy 66..116.
    row.removeFromLeft (6);
    place (buttonA, row.removeFromLeft (28));
    row.removeFromLeft (2);
    place (buttonB, row.removeFromLeft (28));
    row.removeFromLeft (2);
    place (copyButton, row.removeFromLeft (50));
    row.removeFromLeft (6);

    // Spare width collects between copy and MATCH. In a row under 298 pixels wide MATCH, placed
    // last, is the first to shrink.
    place (bypassButton, row.removeFromRight (80));
    row.removeFromRight (6);
    place (matchButton, row.removeFromRight (90));
}

void UtilityRow::paint (juce::Graphics& g)
{
    g.fillAll (theme->getBackgroundColour());

    if (abSlots->slotsDiffer())
    {
        const auto copy = copyButton.getBounds();
        g.setColour (theme->colourAt (0.85f));
        // The copy button ends at 115, one pixel inside its cell, so the dot spans 117..121 and
        // fits the 6-pixel gap that resized() leaves there.
        g.fillEllipse ((float) (copy.getRight() + 2), (float) (copy.getY() + copy.getHeight() / 2 - 2), 4.0f,
                       4.0f);
    }
}
