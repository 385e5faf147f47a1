#include "editor/EditorTexts.h"
#include "editor/PluginEditor.h"
#include "engine/PresetStore.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"
#include "shared/Identifiers.h"

namespace
{
// Dark editions first, then print, each in the order EN, DE, JA.
constexpr std::array<const char*, 6> guideEndings{ "EN_D.pdf", "DE_D.pdf", "JA_D.pdf",
                                                   "EN.pdf",   "DE.pdf",   "JA.pdf" };
} // namespace

void PluginEditor::buildUserGuidePaths()
{
    const auto base = PlatformFolders::getDocumentsFolder();
    const auto product = ProductStrings::productFolderName;

    for (size_t i = 0; i < guideEndings.size(); ++i)
        userGuideFiles[i] = base.getChildFile (ProductStrings::makerFolderName + "/" + product +
                                               "/User Guides/" + product + " User Guide-" + guideEndings[i]);
}

void PluginEditor::openUserGuide (const juce::File& guide)
{
    if (guide.getFullPathName().isEmpty() || !PlatformShell::exists (guide) ||
        PlatformShell::isDirectory (guide))
    {
        showUserGuideMissing();
        return;
    }

    // Shown by the default application; the file itself is never run.
    PlatformShell::openInDefaultApp (guide);
}

void PluginEditor::showUserGuideMissing()
{
    auto label = std::make_unique<juce::Label>();
    label->setText (EditorTexts::UserGuides::missingText, juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, theme.colourAt (0.85f));
    label->setSize (380, 180);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = EditorTexts::UserGuides::missingTitle;
    options.dialogBackgroundColour = theme.getBackgroundColour();
    options.content.setOwned (label.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    // Each notice deletes itself when closed; the ones still open close with the editor,
    // so none outlives the plug-in's code.
    userGuideNotices.add (options.launchAsync());
}

void PluginEditor::closeUserGuideNotices()
{
    userGuideNotices.closeAll();
}

void PluginEditor::openPresetFolder()
{
    const auto folder = PresetStore::findPresetsRoot();

    if (folder.getFullPathName().isNotEmpty() && PlatformShell::exists (folder))
        PlatformShell::openInDefaultApp (folder);
}
