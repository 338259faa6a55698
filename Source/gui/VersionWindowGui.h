#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: a rounded black card with the product, version, build date and the
    plug-in format, and a link to the maker's web page. */
class VersionWindowGui : public juce::Component
{
public:
    VersionWindowGui();

    /** The running wrapper's description and the operating system's name; the panel adds the
        system's version where the name does not carry it (JUCE's Linux name is just "Linux"). */
    void setDescriptions (const juce::String& pluginFormat, const juce::String& operatingSystem);

    /** The operating system as the panel shows it. */
    const juce::String& getSystemText() const noexcept { return systemText; }

    /** The name followed by the version, unless the version is empty or already in the name. */
    static juce::String withVersion (const juce::String& systemName, const juce::String& version);

    /** The link button; a click on it does not close the panel. */
    juce::HyperlinkButton& getLinkButton() noexcept { return link; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String formatText, systemText;
    juce::HyperlinkButton link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
