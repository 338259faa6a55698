#include "PresetBarSupport.h"
#include "engine/EngineProbe.h"

using editortest::EditorRig;
using editortest::click;
using editortest::pumpMessages;
using P = VelaProcessor;
using presetbartest::PresetBar;
using presetbartest::PresetContent;
using presetbartest::mixOf;
using presetbartest::setMix;

TEST_F (PresetBar, OpensOnTheStoredIndexWithoutReloading)
{
    ASSERT_NEAR (mixOf (*processor), 0.1f, 1e-4f);   // the default preset was applied
    // As after loading the third preset and changing a knob.
    processor->setEXTRAState (2, Globals::pPresetIndex, Globals::pEXTRATree);
    processor->setEXTRAState ("Dark", Globals::pPresetName, Globals::pPresetNameTree);
    setMix (*processor, 0.77f);

    auto& b = openBar();
    auto& list = b.getPresetCombo();

    ASSERT_EQ (list.getNumItems(), 4);
    EXPECT_EQ (list.getItemText (0), "Default");
    EXPECT_EQ (list.getItemText (1), "Bright");
    EXPECT_EQ (list.getSelectedId(), 3);
    EXPECT_EQ (list.getText(), "Dark");
    EXPECT_NEAR (mixOf (*processor), 0.77f, 1e-4f);
    EXPECT_EQ (b.presetsApplied, 0);
    EXPECT_EQ (b.getPresetMenuLook().presetMenuUsed, 0);

    // Layout at the base size: the list is 220 wide, centred in the 330-wide bar.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (55, 0, 220, 19));
    EXPECT_EQ (b.getOverwriteButton().getBounds(), juce::Rectangle<int> (0, 0, 36, 19));
    EXPECT_EQ (b.getSaveAsButton().getBounds(), juce::Rectangle<int> (294, 0, 36, 19));
    EXPECT_EQ (b.getNextButton().getBounds(), juce::Rectangle<int> (281, 0, 11, 19));
    EXPECT_EQ (b.getPreviousButton().getBounds(), juce::Rectangle<int> (38, 0, 11, 19));
    EXPECT_EQ (b.getNextButton().getAlpha(), 0.0f);
    EXPECT_TRUE (b.getNextButton().isVisible());
}

// Once the list has been used, a new choice loads its preset, choosing the selected item again
// reloads it, and the arrows step (loading) without wrapping at either end.
TEST_F (PresetBar, ChoosingReloadingAndStepping)
{
    auto& b = openBar();
    auto& list = b.getPresetCombo();
    ASSERT_EQ (list.getSelectedId(), 1);

    b.getPresetMenuLook().presetMenuUsed = 1;   // as after the user opened the list
    list.setSelectedId (4, juce::sendNotificationAsync);
    pumpMessages (30);

    EXPECT_NEAR (mixOf (*processor), 0.4f, 1e-4f);
    EXPECT_EQ (storedIndex(), 3);
    EXPECT_EQ (list.getText(), "Warm");
    EXPECT_EQ (b.presetsApplied, 1);
    EXPECT_EQ (redDot(), "0");
    EXPECT_TRUE (EngineProbe (processor->getEngine()).isDriveCompensationResetPending());

    // The audio thread takes the ramp reset at the start of its next block.
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (EngineProbe (processor->getEngine()).isDriveCompensationResetPending());

    // Only the selected item carries the reload; choosing it again discards the change.
    setMix (*processor, 0.9f);
    std::function<void()> reload;
    for (juce::PopupMenu::MenuItemIterator it (*list.getRootMenu()); it.next();)
    {
        if (it.getItem().itemID == list.getSelectedId())
            reload = it.getItem().action;
        else
            EXPECT_TRUE (it.getItem().action == nullptr) << it.getItem().itemID;
    }
    ASSERT_TRUE (reload != nullptr);
    reload();
    EXPECT_NEAR (mixOf (*processor), 0.4f, 1e-4f);

    // At the last preset "next" does nothing.
    setMix (*processor, 0.9f);
    click (&b.getNextButton());
    pumpMessages (20);
    EXPECT_EQ (list.getSelectedId(), 4);
    EXPECT_NEAR (mixOf (*processor), 0.9f, 1e-4f);

    click (&b.getPreviousButton());
    pumpMessages (20);
    EXPECT_EQ (list.getSelectedId(), 3);
    EXPECT_NEAR (mixOf (*processor), 0.3f, 1e-4f);
    EXPECT_EQ (storedIndex(), 2);

    click (&b.getPreviousButton());
    click (&b.getPreviousButton());
    pumpMessages (20);
    EXPECT_EQ (list.getSelectedId(), 1);
    EXPECT_NEAR (mixOf (*processor), 0.1f, 1e-4f);

    setMix (*processor, 0.9f);
    click (&b.getPreviousButton());
    pumpMessages (20);
    EXPECT_EQ (list.getSelectedId(), 1);
    EXPECT_NEAR (mixOf (*processor), 0.9f, 1e-4f);
}

// Before the list has been used, arrows still load (they mark the list as used).
TEST_F (PresetBar, ArrowLoadsRightAfterOpening)
{
    auto& b = openBar();
    setMix (*processor, 0.9f);
    click (&b.getNextButton());
    pumpMessages (20);
    EXPECT_EQ (b.getPresetCombo().getSelectedId(), 2);
    EXPECT_NEAR (mixOf (*processor), 0.2f, 1e-4f);
    EXPECT_EQ (b.getPresetMenuLook().presetMenuUsed, 1);
}

TEST_F (PresetBar, OverwriteWritesTheCurrentStateIntoTheSelectedFile)
{
    auto& b = openBar();
    b.getPresetMenuLook().presetMenuUsed = 1;
    b.getPresetCombo().setSelectedId (3, juce::sendNotificationAsync);
    pumpMessages (30);
    b.presetsApplied = 0;

    setMix (*processor, 0.66f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    click (&b.getOverwriteButton());

    PresetContent dark (preset ("Dark"));
    EXPECT_NEAR (dark.mix(), 0.66f, 1e-4f);
    EXPECT_EQ (dark.entry (Globals::pRedDotState, Globals::pEXTRATree), "0");
    EXPECT_EQ (dark.entry (Globals::pPresetName, Globals::pPresetNameTree), "Dark");
    EXPECT_EQ (redDot(), "0");
    EXPECT_EQ (b.presetsApplied, 1);
    EXPECT_NEAR (PresetContent (preset ("Warm")).mix(), 0.4f, 1e-4f);
    EXPECT_TRUE (b.alertTitle.isEmpty());
}

TEST_F (PresetBar, SaveAsAddsSelectsAndAppliesThePreset)
{
    EXPECT_EQ (PresetManagerGui::saveDialogPattern ({}), "*.VelaPreset");
    EXPECT_TRUE (juce::File ("/p/Warm Pad.VelaPreset").getFileName().matchesWildcard (PresetManagerGui::saveDialogPattern ({}), false));

    const std::pair<const char*, const char*> names[] = {
        { "/p/Pad", "/p/Pad.VelaPreset" }, { "/p/Pad.VelaPreset", "/p/Pad.VelaPreset" },
        { "/p/Pad.velapreset", "/p/Pad.VelaPreset" }, { "/p/My.Pad", "/p/My.Pad.VelaPreset" },
    };
    for (auto [typed, saved] : names)
        EXPECT_EQ (PresetSession::withPresetExtension (juce::File (typed)).getFullPathName(), saved) << typed;

    auto& b = openBar();
    setMix (*processor, 0.55f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);

    // The user types a new name without the extension.
    b.answer = folder.getChildFile ("Glass");
    click (&b.getSaveAsButton());
    pumpMessages (30);

    EXPECT_EQ (b.dialogFlags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting);
    ASSERT_TRUE (preset ("Glass").existsAsFile());
    auto& list = b.getPresetCombo();
    ASSERT_EQ (list.getNumItems(), 5);
    EXPECT_EQ (list.getItemText (3), "Glass");
    EXPECT_EQ (list.getSelectedId(), 4);
    EXPECT_EQ (storedIndex(), 3);
    EXPECT_NEAR (mixOf (*processor), 0.55f, 1e-4f);
    EXPECT_EQ (redDot(), "0");
    EXPECT_TRUE (processor->infoDumpToggleRequest);
    EXPECT_FALSE (b.isRedDotLit());
    EXPECT_EQ (PresetContent (preset ("Glass")).entry (Globals::pPresetName, Globals::pPresetNameTree), "Glass");

    // Cancelling changes nothing.
    b.answer = juce::File();
    click (&b.getSaveAsButton());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 5);
    EXPECT_EQ (b.askedAbout, juce::File());

    // "Warm" typed without the extension names an existing preset: the user is asked first.
    setMix (*processor, 0.95f);
    b.answer = folder.getChildFile ("Warm");
    click (&b.getSaveAsButton());
    EXPECT_EQ (b.askedAbout, preset ("Warm"));
    EXPECT_NEAR (PresetContent (preset ("Warm")).mix(), 0.4f, 1e-4f);

    b.replace = true;
    click (&b.getSaveAsButton());
    EXPECT_NEAR (PresetContent (preset ("Warm")).mix(), 0.95f, 1e-4f);

    // Chosen with its extension, the dialog itself has already warned.
    b.askedAbout = juce::File();
    b.answer = preset ("Dark");
    click (&b.getSaveAsButton());
    EXPECT_EQ (b.askedAbout, juce::File());
    EXPECT_NEAR (PresetContent (preset ("Dark")).mix(), 0.95f, 1e-4f);
}

TEST_F (PresetBar, SaveAsOntoAnUnwritableFileShowsTheError)
{
    auto& b = openBar();
    const auto notAFolder = folder.getChildFile ("plain.txt");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    setMix (*processor, 0.55f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    const auto nameBefore = processor->getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString();

    b.answer = notAFolder.getChildFile ("Lost.VelaPreset");
    click (&b.getSaveAsButton());

    EXPECT_EQ (b.alertTitle, "Error whilst saving");
    // The bar's words, then the system's reason.
    EXPECT_TRUE (b.alertMessage.startsWith ("Couldn't write to the specified file!\n\n")) << b.alertMessage;
    EXPECT_TRUE (b.alertMessage.contains ("Lost.VelaPreset")) << b.alertMessage;
    EXPECT_EQ (b.getPresetCombo().getNumItems(), 4);
    // Nothing was saved, so the settings still count as unsaved and keep their preset's name.
    EXPECT_EQ (redDot(), "1");
    EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), nameBefore);
}

// The red dot: lit by a parameter change once the editor has settled (a second after opening
// it has the processor track edits), never by what happens while it opens; loading clears it.
// The editor's timer is driven by hand.
TEST_F (PresetBar, RedDotLightsOnlyAfterTheEditorHasSettled)
{
    EditorRig rig;
    rig.editor->stopTimer (4); // the editor's one-shot "settled" timer, called below
    auto& presetBar = rig.editor->getPresetBar();
    EXPECT_EQ (rig.editor->getPresetBar().getBounds(), editortest::expectedCentred (419.5f, 12.0f, 330.0f, 19.0f, 839, 563));

    // A change while the editor opens: nothing tracks it yet.
    rig.setParameter (P::paramMixKnob, 0.3f);
    pumpMessages (20);
    EXPECT_FALSE (rig.processor.isTrackingEdits());
    EXPECT_FALSE (presetBar.isRedDotLit());

    // Settled: edits are tracked from now on and the change made while opening is forgotten.
    rig.editor->timerCallback (4);
    EXPECT_FALSE (rig.editor->isTimerRunning (4));
    ASSERT_TRUE (rig.processor.isTrackingEdits());
    EXPECT_FALSE (presetBar.isRedDotLit());

    // A change after that lights the dot.
    rig.setParameter (P::paramMixKnob, 0.35f);
    pumpMessages (20);
    ASSERT_TRUE (presetBar.isRedDotLit());

    const auto image = EditorRig::paint (presetBar);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::red);

    // A preset load clears the dot and resets both A/B slots.
    presetBar.getPresetMenuLook().presetMenuUsed = 1;
    presetBar.getPresetCombo().setSelectedId (2, juce::sendNotificationAsync);
    pumpMessages (30);
    EXPECT_FALSE (presetBar.isRedDotLit());
    EXPECT_NE (EditorRig::paint (presetBar).getPixelAt (2, 2), juce::Colours::red);
    EXPECT_EQ (rig.processor.stateSlotA, rig.processor.stateSlotB);
    EXPECT_NEAR (rig.parameter (P::paramMixKnob), 0.2f, 1e-4f);
}
