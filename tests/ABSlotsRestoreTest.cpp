#include "PresetBarSupport.h"

// What the A/B slots, the preset name and the red dot hold around a host's restore: after it
// both slots hold the restored state (as after a preset load), so no click on B brings back
// settings the user no longer has, and no save writes them into the preset named on the bar.

using editortest::click;
using editortest::EditorRig;
using editortest::pumpMessages;
using P = VelaProcessor;
using presetbartest::mixOf;
using presetbartest::PresetBar;
using presetbartest::PresetContent;
using presetbartest::setMix;

namespace
{
/** The editor of a processor, settled (its edits tracked), as a second after opening. */
std::unique_ptr<VelaEditor> openSettledEditor (VelaProcessor& processor)
{
    auto editor = std::make_unique<VelaEditor> (processor);
    pumpMessages (30);
    editor->timerCallback (4);
    return editor;
}

void loadPresetThroughTheBar (VelaEditor& editor, int id)
{
    auto& bar = editor.getPresetBar();
    bar.getPresetMenuLook().presetMenuUsed = 1;
    bar.getPresetCombo().setSelectedId (id, juce::sendNotificationAsync);
    pumpMessages (30);
}

bool redDotLit (VelaProcessor& p)
{
    return (bool) p.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree);
}

juce::String presetName (VelaProcessor& p)
{
    return p.getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString();
}
} // namespace

// "Dark" loaded and its mix raised on A, the session saved; the host starts again (a new
// processor, which starts on the default preset) and restores that state. B must then hold
// the same settings, the bar must name "Dark" with the red dot, and Save must write the
// settings the user hears into "Dark".
TEST_F (PresetBar, HostRestoreBeforeTheEditorOpensFillsBothSlots)
{
    juce::MemoryBlock session;
    {
        auto editor = openSettledEditor (*processor);
        loadPresetThroughTheBar (*editor, 3);   // "Dark", mix 0.3
        ASSERT_NEAR (mixOf (*processor), 0.3f, 1e-4f);
        setMix (*processor, 0.35f);
        pumpMessages (10);
        processor->getStateInformation (session);
    }

    auto restored = std::make_unique<VelaProcessor>();
    restored->setRateAndBufferSizeDetails (44100.0, 512);
    ASSERT_NEAR (mixOf (*restored), 0.1f, 1e-4f);   // the default preset, until the host restores
    restored->setStateInformation (session.getData(), (int) session.getSize());

    auto editor = openSettledEditor (*restored);
    EXPECT_EQ (restored->stateSlotA, restored->stateSlotB);
    EXPECT_TRUE (editor->getABSelector().getToggleState());   // on A
    EXPECT_EQ (editor->getPresetBar().getPresetCombo().getText(), "Dark");
    EXPECT_TRUE (redDotLit (*restored));

    click (&editor->getABSelector());   // to B
    EXPECT_NEAR (mixOf (*restored), 0.35f, 1e-4f);
    EXPECT_EQ (presetName (*restored), "Dark");
    EXPECT_EQ (editor->getPresetBar().getPresetCombo().getText(), "Dark");
    EXPECT_TRUE (redDotLit (*restored));

    click (&editor->getPresetBar().getOverwriteButton());
    EXPECT_NEAR (PresetContent (preset ("Dark")).mix(), 0.35f, 1e-4f);

    editor.reset();
    restored.reset();
}

// A host that restores a state while the editor is open (a snapshot recalled, an undo in the
// host): the editor refills both slots with it on its next tick, makes A active, and the bar
// shows the restored preset's name.
TEST_F (PresetBar, HostRestoreWhileTheEditorIsOpenFillsBothSlots)
{
    juce::MemoryBlock warmEdited;
    {
        PresetContent warm (preset ("Warm"));
        setMix (warm.reader, 0.45f);
        warm.reader.setEXTRAState ("Warm", Globals::pPresetName, Globals::pPresetNameTree);
        warm.reader.setEXTRAState (3, Globals::pPresetIndex, Globals::pEXTRATree);
        warm.reader.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        warm.reader.getStateInformation (warmEdited);
    }

    auto editor = openSettledEditor (*processor);
    click (&editor->getABSelector());   // the user works on B
    ASSERT_FALSE (editor->getABSelector().getToggleState());

    processor->setStateInformation (warmEdited.getData(), (int) warmEdited.getSize());
    editor->timerCallback (0);

    EXPECT_TRUE (editor->getABSelector().getToggleState());
    EXPECT_EQ (processor->activeStateSlot, 1);
    EXPECT_EQ (processor->stateSlotA, processor->stateSlotB);
    EXPECT_EQ (editor->getPresetBar().getPresetCombo().getText(), "Warm");
    EXPECT_TRUE (redDotLit (*processor));

    click (&editor->getABSelector());
    EXPECT_NEAR (mixOf (*processor), 0.45f, 1e-4f);
    editor.reset();
}

// The red dot follows the slot: an edit on A lights it, B (unchanged since the load) has it
// off, and back on A it is lit again.
TEST_F (PresetBar, RedDotFollowsTheActiveSlot)
{
    auto editor = openSettledEditor (*processor);
    loadPresetThroughTheBar (*editor, 3);
    ASSERT_TRUE (editor->getABSelector().getToggleState());
    ASSERT_FALSE (redDotLit (*processor));

    setMix (*processor, 0.35f);
    pumpMessages (10);
    ASSERT_TRUE (redDotLit (*processor));

    click (&editor->getABSelector());   // to B, as loaded
    pumpMessages (30);
    EXPECT_NEAR (mixOf (*processor), 0.3f, 1e-4f);
    EXPECT_FALSE (redDotLit (*processor));
    EXPECT_NE (EditorRig::paint (editor->getPresetBar()).getPixelAt (2, 2), juce::Colours::red);

    click (&editor->getABSelector());   // back to the edited A
    pumpMessages (30);
    EXPECT_NEAR (mixOf (*processor), 0.35f, 1e-4f);
    EXPECT_TRUE (redDotLit (*processor));
    editor.reset();
}
