/*
 * Checks that an open editor writes no parameter on its own. Each case snapshots every ranged
 * parameter's normalised value and lets the editor pump messages, call its timers, refresh
 * indicators and paint. It then compares the parameters against that snapshot. Restores and
 * preset-bar loads are checked against a processor that has no editor, or against the plain values
 * parsed from the preset file. Further cases cover exact A/B swaps, stepped mode snapping only on
 * a user click, a lower sample rate clamping only a higher LPF, and clicked controls leaving keys
 * to the host.
 */
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include <map>

// The editor changes a parameter only under the user's hand: opening it, its timers, its first
// paint, a restore or a preset load with it open leave every stored value as it is.

using namespace editortest;
using P = VelaProcessor;

namespace
{
using Values = std::map<juce::String, float>;

// Keys by paramID and stores the normalised 0..1 value, so comparisons are exact whatever each
// parameter's range. Parameters that are not RangedAudioParameter never enter the map.
Values allValues (VelaProcessor& p)
{
    Values values;

    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->paramID] = ranged->getValue();

    return values;
}

void expectSameValues (const Values& expected, const Values& actual, const std::string& what)
{
    // Requiring 56 entries stops the test if a parameter drops out of the snapshot, instead of
    // letting the comparison quietly shrink. If the ids differ, at() throws std::out_of_range.
    ASSERT_EQ (expected.size(), 56u);
    ASSERT_EQ (actual.size(), expected.size());

    for (const auto& [id, value] : expected)
        EXPECT_EQ (actual.at (id), value) << what << ": " << id;
}

/** Everything an open editor does by itself: queued notifications, each of its own timers and
    its children's, and a paint; several rounds, so that chains of them run out. */
void runEditorByItself (VelaEditor& editor)
{
    // Runs three rounds because a timer or paint may post a notification that only the next pump
    // delivers, and that may start another change. The last pump delivers what the final paint
    // queued.
    for (int round = 0; round < 3; ++round)
    {
        pumpMessages (0);
        // Calls the timer callbacks for ids 0 and 4 directly, so no test waits on real timer
        // intervals.
        editor.timerCallback (0);
        editor.timerCallback (4);
        editor.getPanel().refreshIndicators();
        EditorRig::paint (editor);
    }

    pumpMessages (0);
}

// A state to open the editor on: a label for failure messages, the rate set before the editor
// exists, and pairs of a pointer to a processor id string and a plain value, applied through
// vela::test::setParameter.
struct Setting
{
    const char* what;
    double sampleRate;
    std::vector<std::pair<const juce::String*, float>> values;
};

// Values off every step and outside the decades, at the rates whose limits differ.
const Setting settingsToOpenOn[] = {
    { "off-step values", 48000.0,
      { { &P::paramHighCutoff, 12000.0f }, { &P::pHpfSldr, 420.0f }, { &P::paramNotchPeakOne, 1234.0f },
        { &P::paramNotchPeakTwo, 5678.0f }, { &P::paramMixKnob, 0.37f } } },
    { "off-step values, stepped mode on", 44100.0,
      { { &P::paramSteppedButton, 1.0f }, { &P::paramHighCutoff, 12000.0f }, { &P::pHpfSldr, 420.0f },
        { &P::pHpfSteppedSldr, 9.0f }, { &P::paramHighcutSteppedSlider, 2.0f } } },
    { "decade ranges on, frequencies outside them", 96000.0,
      { { &P::paramRangeOneOnOffButton, 1.0f }, { &P::paramRangeOneState, 0.0f }, { &P::paramNotchPeakOne, 1500.0f },
        { &P::paramRangeTwoOnOffButton, 1.0f }, { &P::paramRangeTwoState, 2.0f }, { &P::paramNotchPeakTwo, 150.0f } } },
    { "LPF above the rate's limit", 44100.0, { { &P::paramHighCutoff, 22000.0f } } },
    { "HD at 192 kHz", 192000.0,
      { { &P::paramOversamplingButton, 1.0f }, { &P::paramOversamplingTypeSlider, 2.0f }, { &P::paramHighCutoff, 23000.0f } } },
};

/** The plain values a preset file stores, read from its text rather than through a processor. */
std::map<juce::String, float> storedInFile (const juce::File& file)
{
    const auto blob = vela::test::loadFile (file);
    std::map<juce::String, float> values;

    // Parses the bytes from offset 8, leaving out the last byte as well. If parsing fails the map
    // stays empty and the callers' 56-entry checks fail. Values are plain, not normalised; a
    // duplicate id keeps its last value.
    if (auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9)))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");

    return values;
}

juce::Array<juce::File> factoryPresets()
{
    // Searches without recursion and sorts the files, so the preset order, and with it presets[0]
    // in the A/B test, is the same on every run.
    auto files = juce::File (VELA_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.VelaPreset");
    files.sort();
    return files;
}
} // namespace

TEST (EditorKeepsValues, OpeningTheEditorChangesNoParameter)
{
    for (const auto& setting : settingsToOpenOn)
    {
        VelaProcessor processor;
        processor.setRateAndBufferSizeDetails (setting.sampleRate, 512);

        for (const auto& [id, value] : setting.values)
            vela::test::setParameter (processor, *id, value);

        // Takes the snapshot after the values are set and before the editor exists. The editor
        // then runs before and after a resize to 1200 x 805, which covers both the first layout
        // and a rescale.
        const auto stored = allValues (processor);
        auto editor = std::make_unique<VelaEditor> (processor);
        runEditorByItself (*editor);
        editor->setSize (1200, 805);
        runEditorByItself (*editor);
        expectSameValues (stored, allValues (processor), setting.what);

        // Destroying the editor and pumping once more catches writes made during teardown or by
        // messages the editor left queued.
        editor.reset();
        pumpMessages (0);
        expectSameValues (stored, allValues (processor), std::string (setting.what) + ", closed");
    }
}

TEST (EditorKeepsValues, RestoresWithTheEditorOpenComeBackAsStored)
{
    const auto presets = factoryPresets();
    ASSERT_GE (presets.size(), 16);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // One rig per rate loads every preset in turn, so each restore starts from the state the
        // previous preset left.
        EditorRig rig (rate);

        for (const auto& file : presets)
        {
            const auto blob = vela::test::loadFile (file);
            VelaProcessor reference;
            reference.setRateAndBufferSizeDetails (rate, 512);
            // This processor never has an editor, so its values are what the restore alone yields.
            reference.setStateInformation (blob.getData(), (int) blob.getSize());

            rig.processor.setStateInformation (blob.getData(), (int) blob.getSize());
            runEditorByItself (*rig.editor);
            const auto what = file.getFileNameWithoutExtension().toStdString() + " at " + std::to_string ((int) rate);
            expectSameValues (allValues (reference), allValues (rig.processor), what);

            // Also compares with the file's own text, using a relative tolerance of 1e-4 times the
            // magnitude with a floor of 1e-4. For example, a stored 12000 passes within 1.2.
            const auto stored = storedInFile (file);
            ASSERT_EQ (stored.size(), 56u) << what;

            for (const auto& [id, value] : stored)
                EXPECT_NEAR (rig.parameter (id), value, 1e-4f * juce::jmax (1.0f, std::abs (value))) << what << ": " << id;
        }
    }
}

TEST (EditorKeepsValues, PresetsChosenFromTheBarComeInAsStored)
{
    // The factory presets are copied into a temporary folder, which is made the preset folder for
    // the rest of the test.
    vela::test::TemporaryFolder presets;

    for (const auto& file : factoryPresets())
        ASSERT_TRUE (file.copyFileTo (presets.folder.getChildFile (file.getFileName())));

    const vela::test::ScopedPresetFolder scoped (presets.folder);
    EditorRig rig (48000.0);
    auto& bar = rig.editor->getPresetBar();
    auto& list = bar.getPresetCombo();
    ASSERT_GE (list.getNumItems(), 16);
    bar.getPresetMenuLook().presetMenuUsed = 1;   // as after the user opened the list

    // Walks the items from last to first with an async notification, so each load happens in the
    // pump inside runEditorByItself, as after a real choice. Reading the text at item - 1 assumes
    // the ids run from 1 to N.
    for (int item = list.getNumItems(); item >= 1; --item)
    {
        list.setSelectedId (item, juce::sendNotificationAsync);
        runEditorByItself (*rig.editor);

        const auto name = list.getItemText (item - 1);
        const auto stored = storedInFile (presets.folder.getChildFile (name + Globals::presetExtention));
        ASSERT_EQ (stored.size(), 56u) << name;

        for (const auto& [id, value] : stored)
        {
            if (id == P::paramInfoDump)   // the load itself tells the host through this switch
                continue;

            EXPECT_NEAR (rig.parameter (id), value, 1e-4f * juce::jmax (1.0f, std::abs (value))) << name << ": " << id;
        }
    }
}

TEST (EditorKeepsValues, ABSwapsBringBackExactlyWhatEachSlotHeld)
{
    EditorRig rig (48000.0);
    auto& editor = *rig.editor;
    const auto presets = factoryPresets();

    auto restore = [&rig] (const juce::File& file) {
        const auto blob = vela::test::loadFile (file);
        rig.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        runEditorByItself (*rig.editor);
    };

    restore (presets[0]);
    // The A/B slots start filled from the first preset, with the selector on.
    editor.fillABSlots();
    ASSERT_TRUE (editor.getABSelector().getToggleState());

    for (const auto& file : presets)
    {
        restore (file);
        // a holds the restored values, which the copy button puts into the other slot.
        const auto a = allValues (rig.processor);
        click (&editor.getABCopyButton());   // B := A

        // Stepped mode on with the frequencies off its steps: what a swap must not snap.
        rig.setParameter (P::paramSteppedButton, 1.0f);
        rig.setParameter (P::paramHighCutoff, 12345.0f);
        rig.setParameter (P::pHpfSldr, 432.0f);
        runEditorByItself (editor);
        // changed is slot A after the off-step edits. Switching to B must give exactly a, and
        // switching back must give changed bit for bit.
        const auto changed = allValues (rig.processor);

        click (&editor.getABSelector());     // to B
        runEditorByItself (editor);
        expectSameValues (a, allValues (rig.processor), file.getFileName().toStdString() + " in B");

        click (&editor.getABSelector());     // back to A
        runEditorByItself (editor);
        expectSameValues (changed, allValues (rig.processor), file.getFileName().toStdString() + " back in A");
    }
}

TEST (EditorKeepsValues, SteppedModeSnapsOnlyUnderTheUsersHand)
{
    EditorRig rig (96000.0);
    auto& panel = rig.panel();
    // The off-step frequencies are set before stepped mode, so a snap would show as a moved value.
    rig.setParameter (P::pHpfSldr, 420.0f);
    rig.setParameter (P::paramHighCutoff, 12000.0f);

    // Switched on by the host or a restore: the overlays appear, the frequencies stay.
    rig.setParameter (P::paramSteppedButton, 1.0f);
    runEditorByItself (*rig.editor);
    EXPECT_TRUE (panel.hpfSteppedKnob->isVisible());
    EXPECT_TRUE (panel.lpfSteppedKnob->isVisible());
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 420.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 12000.0f, 0.01f);

    // Switched on by the user: both snap to the nearest step (420 -> 500, 12000 -> 10000).
    click (&rig.editor->getSteppedToggle());
    // The toggle is already on from the host, so the first click turns it off and the second is
    // the user switching it on, which snaps.
    ASSERT_EQ (rig.parameter (P::paramSteppedButton), 0.0f);
    click (&rig.editor->getSteppedToggle());
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 500.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 10000.0f, 0.01f);

    // Each stepped knob under the user's hand moves its filter to the step's frequency.
    struct Case { juce::Slider* knob; double step; const juce::String* id; float frequency; };
    // For example, HPF step 3 must land on 150 Hz. The last cases leave 7500 and 24000 behind, and
    // the next block expects exactly those.
    for (const auto& c : { Case { panel.hpfSteppedKnob, 3.0, &P::pHpfSldr, 150.0f },
                           Case { panel.hpfSteppedKnob, 10.0, &P::pHpfSldr, 7500.0f },
                           Case { panel.lpfSteppedKnob, 4.0, &P::paramHighCutoff, 2000.0f },
                           Case { panel.lpfSteppedKnob, 11.0, &P::paramHighCutoff, 24000.0f } })
    {
        userSets (*c.knob, c.step);
        EXPECT_NEAR (rig.parameter (*c.id), c.frequency, 0.01f) << *c.id << " step " << c.step;
    }

    // A stepped knob's own value pushed by the host moves nothing else.
    rig.setParameter (P::pHpfSteppedSldr, 1.0f);
    rig.setParameter (P::paramHighcutSteppedSlider, 1.0f);
    runEditorByItself (*rig.editor);
    // The frequencies keep the values set by the last two knob cases, not values derived from the
    // pushed steps.
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 7500.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 24000.0f, 0.01f);
}

TEST (EditorKeepsValues, ALowerLpfLimitLowersOnlyAStoredLpfAboveIt)
{
    // One stored value lies above the 20000 limit at 44.1 kHz and one below it.
    for (const float stored : { 21000.0f, 15000.0f })
    {
        EditorRig rig (48000.0);
        rig.setParameter (P::paramHighCutoff, stored);
        runEditorByItself (*rig.editor);
        ASSERT_NEAR (rig.parameter (P::paramHighCutoff), stored, 0.01f);

        rig.setSampleRate (44100.0);
        runEditorByItself (*rig.editor);
        // 21000 falls to 20000 while 15000 stays, and the knob's maximum follows the new limit.
        EXPECT_NEAR (rig.parameter (P::paramHighCutoff), juce::jmin (stored, 20000.0f), 0.01f);
        EXPECT_DOUBLE_EQ (rig.panel().lpfKnob->getMaximum(), 20000.0);
    }
}

TEST (EditorKeepsValues, KeysReachTheHostAfterClickingAKnobOrASwitch)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editor.setVisible (true);
    // A desktop window gives a real peer, which routes mouse and key events the way the host's
    // window would.
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // Each event's timestamp advances by 10 ms, so every press and release has its own time.
    juce::int64 time = juce::Time::currentTimeMillis();

    auto clickAt = [&] (juce::Component& target) {
        // The centre of the target in editor coordinates, which is the space the peer's mouse
        // events use.
        const auto at = editor.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        using Source = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent (Source::mouse, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time += 10);
        peer->handleMouseEvent (Source::mouse, at, {}, 1.0f, 0.0f, time += 10);
        pumpMessages (0);
    };

    auto& panel = rig.panel();
    auto& mixKnob = *panel.getKnob (P::paramMixKnob);
    auto& bypass = *panel.getButton (P::paramOnOffToggle);

    for (auto* target : { static_cast<juce::Component*> (&mixKnob), static_cast<juce::Component*> (&bypass),
                          static_cast<juce::Component*> (&editor.getSteppedToggle()) })
    {
        clickAt (*target);
        const auto before = allValues (rig.processor);

        // handleKeyPress returns false when no component used the key, so the key is left for the
        // host.
        for (const auto key : { juce::KeyPress::upKey, juce::KeyPress::rightKey, juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
            EXPECT_FALSE (peer->handleKeyPress (juce::KeyPress (key))) << target->getTitle() << " took key " << key;

        pumpMessages (0);
        expectSameValues (before, allValues (rig.processor), "keys after clicking " + target->getTitle().toStdString());
        // true also counts focus held by any child of the target.
        EXPECT_FALSE (target->hasKeyboardFocus (true)) << target->getTitle();
    }

    editor.removeFromDesktop();
}
