#include "HostTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>

// A project reopened in a host: a new instance of the built VST3 (which starts on its default
// preset) restores the saved state, the user opens the window and clicks B. B must hold the
// restored settings under the restored preset's name, not the default preset's settings, which
// a save would then write into the preset named on the bar.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMs = 1100;   // longer than every timer the editor starts when it opens

/** The preset name in what the host saved: JUCE's VST3 hosting keeps the plug-in's component
    state in base64 inside an XML element; the plug-in's own blob in it is XML text. */
juce::String presetNameIn (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (hostXml == nullptr || ! component.fromBase64Encoding (hostXml->getChildElementAllSubText ("IComponent", {})))
        return {};

    // Binary headers (with zero bytes) come before the text: search the bytes as they are.
    const std::string bytes (static_cast<const char*> (component.getData()), component.getSize());
    const auto at = bytes.find ("<PRESETNAME");

    if (at == std::string::npos)
        return {};

    const auto text = juce::String::fromUTF8 (bytes.c_str() + at, (int) juce::jmin<size_t> (bytes.size() - at, 400));
    const auto entry = text.fromFirstOccurrenceOf ("<PRESETNAME", false, false).upToFirstOccurrenceOf (">", false, false);
    return entry.fromFirstOccurrenceOf ("value=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
}

/** A left click at a point of the screen, made as the pointer makes it: the plug-in's own
    window, embedded in the host's, receives it through its own connection to the display. */
bool clickOnScreen (juce::Point<int> point)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool available = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);

    if (available)
    {
        XTestFakeMotionEvent (display, -1, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, 30);
        XSync (display, False);
    }

    XCloseDisplay (display);
    return available;
}

float hostValue (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* p = velahost::findParameter (plugin, id);
    return p != nullptr ? p->getValue() : -1.0f;
}
} // namespace

TEST (HostedABSlots, BAfterAProjectIsReopenedHoldsTheRestoredSettings)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    const juce::File factory (VELA_FACTORY_PRESET_DIR);
    const vela::test::TemporaryFolder presets;
    for (const auto& f : factory.findChildFiles (juce::File::findFiles, false, "*.VelaPreset"))
        ASSERT_TRUE (f.copyFileTo (presets.folder.getChildFile (f.getFileName())));

    juce::AudioPluginFormatManager formats;

    // The project as saved: "Stepped Gate Filter" with the mix moved. (An instance starts on
    // the first preset of its folder, which here holds just that one.)
    juce::MemoryBlock project;
    {
        const vela::test::TemporaryFolder startingOnIt;
        ASSERT_TRUE (factory.getChildFile ("Stepped Gate Filter.VelaPreset").copyFileTo (startingOnIt.folder.getChildFile ("Stepped Gate Filter.VelaPreset")));
        const hosttest::ScopedVariable presetDir ("VELA_PRESET_DIR", startingOnIt.folder.getFullPathName());
        auto plugin = hosttest::loadBuilt (formats, velahost::Format::vst3, rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, blockSize);
        velahost::findParameter (*plugin, "ov_vela_mix")->setValueNotifyingHost (0.37f);
        hosttest::pumpMessages (100);
        plugin->getStateInformation (project);
    }
    ASSERT_EQ (presetNameIn (project), "Stepped Gate Filter");

    // Reopened: a new instance (on the factory presets, starting on Default) restores it,
    // then the window opens.
    const hosttest::ScopedVariable presetDir ("VELA_PRESET_DIR", presets.folder.getFullPathName());
    auto plugin = hosttest::loadBuilt (formats, velahost::Format::vst3, rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    const auto restored = hosttest::hostValues (*plugin);
    ASSERT_NEAR (restored.at ("ov_vela_mix"), 0.37f, 1e-6f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    hosttest::pumpMessages (settleMs);

    // An edit on A, so that the click is seen to land: B brings the restored mix back.
    velahost::findParameter (*plugin, "ov_vela_mix")->setValueNotifyingHost (0.9f);
    hosttest::pumpMessages (200);

    // The A/B selector is centred at (700, 12) of the 839 x 563 layout, scaled to the window.
    const auto scaleX = (float) editor->getWidth() / 839.0f, scaleY = (float) editor->getHeight() / 563.0f;
    const auto selector = editor->getScreenPosition() + juce::Point<int> (juce::roundToInt (700.0f * scaleX), juce::roundToInt (12.0f * scaleY));
    ASSERT_TRUE (clickOnScreen (selector)) << "the display has no XTest extension";
    hosttest::pumpMessages (500);

    EXPECT_NEAR (hostValue (*plugin, "ov_vela_mix"), 0.37f, 1e-6f) << "B does not hold the restored mix (or the click missed)";
    const auto now = hosttest::hostValues (*plugin);
    for (const auto& [id, value] : restored)
        EXPECT_NEAR (now.at (id), value, 1e-6f) << id;

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    EXPECT_EQ (presetNameIn (state), "Stepped Gate Filter");

    editor->removeFromDesktop();
    editor.reset();
    hosttest::pumpMessages (50);
}
