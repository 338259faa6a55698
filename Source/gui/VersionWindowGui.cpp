/*
 * Provides the About panel. paint draws a rounded card in six equal rows with the version, build
 * date, plug-in format with system, and maker, and a link button sits in the fifth row.
 * setDescriptions stores the format and the system name with the running system's version added
 * through withVersion. runningSystemVersion gives the kernel release on Linux and BSD and an empty
 * string elsewhere.
 */
#include "VersionWindowGui.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/utsname.h>
#endif

namespace
{
// JUCE names macOS and Windows with their versions; on Linux the kernel release stands in.
juce::String runningSystemVersion()
{
   #if JUCE_LINUX || JUCE_BSD
    struct utsname names {};

    // uname returns 0 on success; on failure the empty result leaves the system name as it is.
    if (uname (&names) == 0)
        return juce::String (names.release);
   #endif

    return {};
}
} // namespace

juce::String VersionWindowGui::withVersion (const juce::String& systemName, const juce::String& version)
{
    const auto v = version.trim();
    // The version is trimmed, and contains is a plain substring test, so a name already holding
    // the version is kept unchanged.
    return v.isEmpty() || systemName.contains (v) ? systemName : systemName + " " + v;
}

VersionWindowGui::VersionWindowGui()
    : link ("orvanekinetic.com", juce::URL ("https://orvanekinetic.com"))
{
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffe8b64c));
    link.setTitle ("Maker's web page");
    addAndMakeVisible (link);
}

void VersionWindowGui::setDescriptions (const juce::String& pluginFormat, const juce::String& operatingSystem)
{
    formatText = pluginFormat;
    systemText = withVersion (operatingSystem, runningSystemVersion());
    repaint();
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.92f));
    g.fillRoundedRectangle (bounds, bounds.getHeight() * 0.08f);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawRoundedRectangle (bounds.reduced (1.0f), bounds.getHeight() * 0.08f, 1.0f);

    // A card 120 high gives 20-pixel rows, with row 0 at y 6 and row 3 at y 66.
    const float line = bounds.getHeight() / 6.0f;
    auto row = [&] (int index) { return bounds.withHeight (line).translated (0.0f, line * (float) index + line * 0.3f).toNearestInt(); };

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (line * 0.7f, juce::Font::bold));
    g.drawText ("Vela Strix v" + juce::String (JucePlugin_VersionString), row (0), juce::Justification::centred);
    g.setFont (juce::Font (line * 0.45f));
    g.drawText ("Built " + juce::String (__DATE__), row (1), juce::Justification::centred);
    g.drawText (formatText + " plug-in for " + systemText, row (2), juce::Justification::centred);
    g.drawText ("Orvane Kinetic", row (3), juce::Justification::centred);
}

void VersionWindowGui::resized()
{
    const auto b = getLocalBounds();
    // For a height of 120, the link's top is 80 + 6 = 86 and it is 20 high, with a quarter of the
    // width cut from each side.
    link.setBounds (b.withTop (b.getHeight() * 4 / 6 + b.getHeight() / 20).withHeight (b.getHeight() / 6).reduced (b.getWidth() / 4, 0));
    link.setFont (juce::Font ((float) b.getHeight() / 14.0f), false);
}
