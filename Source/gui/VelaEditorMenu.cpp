#include "VelaEditor.h"

#include "plugin/StateBlob.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"

// The main menu's actions: About, the user guides and "Set Default Size".

void VelaEditor::handleMenuResult (int itemID)
{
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

    auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);

    aboutPanel.setVisible (true);
    setVisibilityOfGuiParts (0);
    aboutRequested = 1;

    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    blurredSnapshot = snapshot.createCopy();
    kernel.applyToImage (blurredSnapshot, snapshot, snapshot.getBounds());
    repaint();
}

void VelaEditor::openUserGuide (int language)
{
    const auto& guide = userGuideFiles[juce::jlimit (0, 2, language)];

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
    const int width = getWidth(), height = getHeight();
    const auto presets = vela::presetFolder();

    for (const auto& file : presets.findChildFiles (juce::File::findFiles, false))
    {
        if (! file.getFileName().equalsIgnoreCase ("Default" + Globals::presetExtention))
            continue;

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            break;

        // A file on disk is outside bytes: the screened reader, never JUCE's XML reader directly.
        auto xml = vela::readStateXml (data.getData(), data.getSize());

        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
            break;

        if (xml->getChildByName (Globals::pEXTRATree) == nullptr)
            xml->createNewChildElement (Globals::pEXTRATree);

        for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
        {
            if (child->getStringAttribute ("id") == Globals::pWindowWidth)
                child->setAttribute ("value", width);
            else if (child->getStringAttribute ("id") == Globals::pWindowHeight)
                child->setAttribute ("value", height);
        }

        const auto out = vela::writeStateBlob (*xml);
        file.replaceWithData (out.getData(), out.getSize());
        break;
    }

    mainPanel.saveCurrentPluginWindowSize();
    processor.infoDumpToggleRequest = true;
}
