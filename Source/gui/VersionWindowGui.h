#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: a rounded black card with the product, version, build date and the
    plug-in format, and a link to the maker's web page. */
class VersionWindowGui : public juce::Component
{
public:
    VersionWindowGui();

    /** The running wrapper's description and the operating system's. */
    void setDescriptions (const juce::String& pluginFormat, const juce::String& operatingSystem);

    /** The link button; a click on it does not close the panel. */
    juce::HyperlinkButton& getLinkButton() noexcept { return link; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String formatText, systemText;
    juce::HyperlinkButton link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
