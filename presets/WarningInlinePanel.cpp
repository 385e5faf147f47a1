/*
 * Shows a message with one or two buttons, whose looks are built late. Becoming visible leads
 * through visibilityChanged to makeButtonLooks, which catches up on the theme and sizes set
 * before. The mode decides in resized which buttons show and where, and paint keeps the text to
 * two lines above them.
 */
#include "presets/WarningInlinePanel.h"

#include "presets/PresetTexts.h"

WarningInlinePanel::WarningInlinePanel()
{
    confirmButton.setButtonText (PresetTexts::checkMark);
    cancelButton.setButtonText (PresetTexts::cross);
    confirmButton.onClick = [this]
    {
        if (onConfirm)
            onConfirm();
    };
    cancelButton.onClick = [this]
    {
        // A callback replaces the hiding, so an owner that sets one has to hide the panel itself.
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };

    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    setVisible (false);
}

WarningInlinePanel::~WarningInlinePanel()
{
    // The looks are declared after the buttons and so are destroyed before them; the buttons must
    // let go here first.
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void WarningInlinePanel::setMode (int newMode)
{
    mode = newMode != question;
    // The bounds are unchanged, but the cross appears or disappears and the check mark moves.
    resized();
    repaint();
}

void WarningInlinePanel::showMessage (const juce::String& text)
{
    setVisible (true);
    message = text;
    repaint();
}

void WarningInlinePanel::setTheme (PhosphorTheme* newTheme)
{
    // Kept even while there are no looks; makeButtonLooks passes it on later.
    theme = newTheme;

    if (buttonLooks != nullptr)
    {
        buttonLooks->confirm.setTheme (theme);
        buttonLooks->cancel.setTheme (theme);
    }

    repaint();
}

void WarningInlinePanel::visibilityChanged()
{
    // This is also called on hiding, which must not build the looks.
    if (isVisible())
        makeButtonLooks();
}

LAFs::ButtonLAF& WarningInlinePanel::confirmLookAndFeel()
{
    return makeButtonLooks().confirm;
}

LAFs::ButtonLAF& WarningInlinePanel::cancelLookAndFeel()
{
    return makeButtonLooks().cancel;
}

WarningInlinePanel::ButtonLooks& WarningInlinePanel::makeButtonLooks()
{
    if (buttonLooks == nullptr)
    {
        buttonLooks = std::make_unique<ButtonLooks>();
        buttonLooks->confirm.setTheme (theme);
        buttonLooks->cancel.setTheme (theme);
        confirmButton.setLookAndFeel (&buttonLooks->confirm);
        cancelButton.setLookAndFeel (&buttonLooks->cancel);
        // Layouts that ran before the looks existed could not pass on any size, so it is done now.
        updateButtonSizes();
    }

    return *buttonLooks;
}

void WarningInlinePanel::updateButtonSizes()
{
    if (buttonLooks == nullptr)
        return;

    // In notice mode the cross is hidden and not laid out; its look gets the size at the next
    // layout in question mode.
    if (!mode)
        buttonLooks->cancel.setButtonSize ((float) cancelButton.getWidth(), (float) cancelButton.getHeight());

    buttonLooks->confirm.setButtonSize ((float) confirmButton.getWidth(), (float) confirmButton.getHeight());
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x4c));

    const juce::Font plain (0.18f * h);
    // The messages quote preset and folder names.
    const auto font = theme != nullptr ? theme->forUserText (plain) : plain;
    // At a height of 100 the band covers y 30 to 50, and the buttons begin at 70.
    const juce::Rectangle<int> band (0, (int) (0.3f * h), (int) w, (int) (0.2f * h));
    g.setFont (font);
    g.setColour (juce::Colours::white);

    if (!message.containsAnyOf ("\r\n"))
    {
        g.drawFittedText (message, band, juce::Justification::centred, 2);
    }
    else
    {
        // JUCE lays out text with line breaks without any line limit, down over the buttons:
        // such a message gets two lines too, each fitted on its own, placed as two wrapped
        // lines would be.
        auto lines = juce::StringArray::fromLines (message);
        lines.trim();
        lines.removeEmptyStrings();

        // A message whose only break is at its end has one line left and may wrap like any other.
        if (lines.size() <= 1)
        {
            g.drawFittedText (lines.joinIntoString (" "), band, juce::Justification::centred, 2);
        }
        else
        {
            // Joins everything from the second line on, so lines A, B and C appear as "A" and "B
            // C".
            const auto second = lines.joinIntoString (" ", 1);
            const auto lineHeight = juce::roundToInt (font.getHeight());
            const auto centreY = band.getCentreY();
            // The two lines meet at the band's centre: with a panel height of 100 and a font
            // height of 18 they cover y 22 to 40 and 40 to 58, still above the buttons.
            g.drawFittedText (lines[0], { 0, centreY - lineHeight, (int) w, lineHeight },
                              juce::Justification::centred, 1);
            g.drawFittedText (second, { 0, centreY, (int) w, lineHeight }, juce::Justification::centred, 1);
        }
    }

    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void WarningInlinePanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto y = (int) (0.7f * h), width = (int) (0.2f * w), height = (int) (0.25f * h);

    cancelButton.setVisible (!mode);

    if (mode)
    {
        // At a width of 400 the lone check mark spans x 160 to 240, centred; in question mode the
        // cross takes 120 to 200 and the check mark 200 to 280.
        confirmButton.setBounds ((int) (0.4f * w), y, width, height);
    }
    else
    {
        cancelButton.setBounds ((int) (0.3f * w), y, width, height);
        confirmButton.setBounds ((int) (0.5f * w), y, width, height);
    }

    // Comes last because it reads the bounds just set; before the looks exist it does nothing.
    updateButtonSizes();
}
