/*
 * Turns main-menu choices into actions: the About panel, a user guide, or saving the window size
 * as the default. openAbout takes a snapshot of the editor before it shows the About panel and
 * hides the other parts. It blurs that snapshot into blurredSnapshot, the backdrop behind the
 * panel. storeDefaultSize writes the size to the default preset and also stores it in the state
 * through the panel.
 */
#include "VelaEditor.h"

#include "plugin/VelaProcessor.h"

// The main menu's actions: About, the user guides and "Set Default Size".

void VelaEditor::handleMenuResult (int itemID)
{
    // Any other id, including 2, 5 and 6, which the enum leaves out, does nothing.
    switch (itemID)
    {
        case about:          openAbout(); break;
        case english:        openUserGuide (0); break;
        case german:         openUserGuide (1); break;
        case spanish:        openUserGuide (2); break;
        case setDefaultSize: storeDefaultSize(); break;
        default:             break;
    }
}

void VelaEditor::openAbout()
{
    const auto format = juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType);
    aboutPanel.setDescriptions (format, juce::SystemStats::getOperatingSystemName());

    // The snapshot is taken before the About panel appears and the other parts are hidden, so it
    // holds the panel as the user saw it.
    auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);

    aboutPanel.setVisible (true);
    setVisibilityOfGuiParts (0);
    aboutRequested = 1;

    // A 7-by-7 Gaussian kernel. It reads the untouched snapshot and writes into its copy, so the
    // source and destination images stay apart.
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    blurredSnapshot = snapshot.createCopy();
    kernel.applyToImage (blurredSnapshot, snapshot, snapshot.getBounds());
    repaint();
}

void VelaEditor::openUserGuide (int language)
{
    const auto& guide = userGuideFiles[juce::jlimit (0, 2, language)];

    // An empty path is turned away before the file check; any failure falls through to the warning
    // dialog.
    if (guide.getFullPathName().isNotEmpty() && guide.existsAsFile())
    {
        juce::Process::openDocument (guide.getFullPathName(), {});
        return;
    }

    auto* label = new juce::Label ({}, "File does not exist!");
    label->setSize (300, 200);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::whitesmoke);

    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the label, so it is not deleted here.
    options.content.setOwned (label);
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colours::darkgrey;
    options.useNativeTitleBar = true;
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = true;
    options.launchAsync();
}

void VelaEditor::storeDefaultSize()
{
    // Without a readable default preset nothing is written; a failed write keeps the file.
    const auto stored = processor.getPresetManager().storeDefaultWindowSize (getWidth(), getHeight());

    if (stored.failed())
        presetBar.reportSaveFailure (stored);

    // The size is stored in the state whether or not the preset write succeeded.
    mainPanel.saveCurrentPluginWindowSize();
    processor.infoDumpToggleRequest = true;
}
