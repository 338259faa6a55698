/*
 * Tests the Vela editor shell by driving a VelaEditor and its VelaProcessor directly. The areas
 * covered are the A/B state slots and copy button, sample-rate changes, the oversampling selector,
 * the about panel, menu results, user-guide lookup, default-size storage, preset reload and the
 * momentary menu button. Most tests build an EditorRig, change controls through click, userSets or
 * setValue with synchronous notification, then read the result back from the processor's
 * parameters or state. Editor and look timers are called by hand with their ids, so each step
 * lands in a fixed order. Tests that touch files point the preset or guide folder at temporary
 * folders through scoped helpers.
 */
#include "EditorTestSupport.h"
#include "TestSupport.h"

using namespace editortest;
using P = VelaProcessor;

// The selector's toggle on means activeStateSlot 1 (A) and off means 0 (B). Trace: mix 0.2 on A,
// copy A into B, mix 0.7 on A; switching to B restores 0.2, and switching back gives 0.7. So
// leaving a slot stores its live state before the other one loads.
TEST (EditorShell, ABSlotsSwapAndCopy)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // Values are set with sendNotificationSync so the parameter changes before the next click
    // reads the state.
    auto& mix = *rig.panel().getKnob (P::paramMixKnob);

    // Start on A (the first click already swaps: no click is swallowed).
    if (! editor.getABSelector().getToggleState())
        click (&editor.getABSelector());
    ASSERT_TRUE (editor.getABSelector().getToggleState());
    EXPECT_EQ (rig.processor.activeStateSlot, 1);

    mix.setValue (0.2, juce::sendNotificationSync);
    click (&editor.getABCopyButton());   // A is copied into B
    // The copy button does not latch; after the click its toggle is off again.
    EXPECT_FALSE (editor.getABCopyButton().getToggleState());
    mix.setValue (0.7, juce::sendNotificationSync);

    click (&editor.getABSelector());     // to B: the state before the change
    EXPECT_EQ (rig.processor.activeStateSlot, 0);
    // B holds the copy taken at 0.2, so the later 0.7 on A does not reach it.
    EXPECT_NEAR (rig.parameter (P::paramMixKnob), 0.2f, 1e-4f);
    // The copy direction follows the active slot: 1 while B is active (copy into A), 0 while A is
    // active (copy into B).
    EXPECT_EQ (editor.getCopyButtonLook().getCopyDirection(), 1);   // now copies into A

    click (&editor.getABSelector());     // back to A: the change returns
    EXPECT_EQ (rig.processor.activeStateSlot, 1);
    EXPECT_NEAR (rig.parameter (P::paramMixKnob), 0.7f, 1e-4f);
    EXPECT_EQ (editor.getCopyButtonLook().getCopyDirection(), 0);

    // While B is active the copy button writes into A.
    click (&editor.getABSelector());
    // Here B is active, so the copy at the next click overwrites A with mix 0.4, and switching to
    // A shows it.
    mix.setValue (0.4, juce::sendNotificationSync);
    click (&editor.getABCopyButton());
    click (&editor.getABSelector());
    EXPECT_NEAR (rig.parameter (P::paramMixKnob), 0.4f, 1e-4f);
}

// Sets the slots up before any editor exists: B holds a snapshot at mix 0.3, the live mix is 0.6,
// and A (slot 1) is marked active. The editor must open on A and load B on the very first click.
TEST (EditorShell, FirstSelectorClickAfterOpeningSwaps)
{
    VelaProcessor processor;
    auto* mix = processor.getValueTreeState().getParameter (P::paramMixKnob);
    mix->setValueNotifyingHost (0.3f);
    // getStateInformation serialises the current state (mix 0.3) straight into the stateSlotB
    // memory block.
    processor.getStateInformation (processor.stateSlotB);
    mix->setValueNotifyingHost (0.6f);
    processor.activeStateSlot = 1;

    VelaEditor editor (processor);
    ASSERT_TRUE (editor.getABSelector().getToggleState());

    click (&editor.getABSelector());
    // Reads the raw atomic value, which is what the processor itself uses, rather than the
    // normalised host value.
    EXPECT_NEAR (processor.getValueTreeState().getRawParameterValue (P::paramMixKnob)->load(), 0.3f, 1e-4f);
}

TEST (EditorShell, CopyButtonFlashesForAMoment)
{
    EditorRig rig;
    auto& copy = rig.editor->getABCopyButton();
    auto& look = rig.editor->getCopyButtonLook();
    click (&copy);
    // One paint after the click runs the look's drawing for the pressed state, after which the
    // flash is on.
    EditorRig::paint (copy);
    EXPECT_TRUE (look.isFlashOn());

    // The highlight's own timer, run by hand so a loaded machine cannot delay it.
    ASSERT_TRUE (look.isTimerRunning());
    EXPECT_EQ (look.getTimerInterval(), ABPresetButtonLAF::flashPeriodMs);
    // One manual tick of the look's own timer ends the flash.
    look.timerCallback();
    EXPECT_FALSE (look.isFlashOn());
}

TEST (EditorShell, SampleRateChangesReachLpfLimitAndOversamplingTypes)
{
    // The rig starts at 48 kHz. Each step below changes the rate and then runs the editor timer
    // with id 0, which carries the new rate into processor.editorSampleRate, the LPF range end and
    // the number of oversampling types.
    EditorRig rig (48000.0);
    auto& editor = *rig.editor;
    auto& selector = editor.getOversamplingTypeSelector();
    auto& lpf = *rig.panel().lpfKnob;

    // Oversampling type 2 is picked as the user would. The loop checks that both the selector and
    // the parameter still hold 2 at every rate, including 192 kHz where only two types are
    // offered.
    userSets (selector, 2.0);   // HD

    // Above 96 kHz two types are offered; a stored HD stays the user's choice throughout.
    struct Step { double rate; float limit; int types; };
    // Each row gives a rate, the expected LPF knob maximum in Hz and the number of oversampling
    // types. For example, 192000 gives a limit of 24000 with 2 types, and 44100 gives 20000 with
    // 3.
    const Step steps[] = {
        { 48000.0, 22000.0f, 3 },
        { 96000.0, 24000.0f, 3 },
        { 192000.0, 24000.0f, 2 },
        { 44100.0, 20000.0f, 3 },
    };

    for (const auto& step : steps)
    {
        rig.setSampleRate (step.rate);
        editor.timerCallback (0);

        // At 96 kHz the knob is moved to 23000 Hz, inside that rate's 24000 limit. It stays there
        // at 192 kHz and is brought down to 20000 at 44.1 kHz.
        if (step.rate == 96000.0)
            userSets (lpf, 23000.0);

        EXPECT_EQ (rig.processor.editorSampleRate, (int) step.rate);
        EXPECT_EQ (rig.processor.getLpfRangeEnd(), step.limit) << step.rate;
        EXPECT_DOUBLE_EQ (lpf.getMaximum(), step.limit) << step.rate;
        EXPECT_EQ (editor.getOversamplingTypeLook().getNumberOfTypes(), step.types) << step.rate;
        EXPECT_DOUBLE_EQ (selector.getValue(), 2.0) << step.rate;
        EXPECT_EQ (rig.parameter (P::paramOversamplingTypeSlider), 2.0f) << step.rate;
    }

    // The knob stood at 23000 Hz: at 44.1 kHz the stored value comes down to the limit.
    EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 20000.0f, 0.01f);
    // The processor's own indexed value must agree with the tree parameter, so the clamp reaches
    // the processor as well as the knob.
    EXPECT_NEAR (rig.processor.getParameterValue (vela::ParamIndex::paramHighCutoff), 20000.0f, 0.01f);
}

TEST (EditorShell, OversamplingSelectorStepsOnClickAndWraps)
{
    EditorRig rig;
    auto& selector = rig.editor->getOversamplingTypeSelector();
    auto& look = rig.editor->getOversamplingTypeLook();
    // The selector is shown only while oversampling is switched on.
    click (&rig.editor->getOversamplingToggle());
    ASSERT_TRUE (selector.isVisible());

    // Builds a left-button press and release at (5, 5) on the selector and hands them straight to
    // the look's mouseDown and mouseUp. This skips the window and any hit-testing.
    auto clickOnce = [&] {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        juce::MouseEvent press (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0, 0, 0, 0,
                                &selector, &selector, now, at, now, 1, false);
        juce::MouseEvent release (source, at, {}, 1.0f, 0, 0, 0, 0, &selector, &selector, now, at, now, 1, false);
        look.mouseDown (press);
        look.mouseUp (release);
    };

    // With three types each click steps up by one and wraps: starting at 1 gives 2, then 0, then
    // 1.
    selector.setValue (1.0, juce::sendNotificationSync);
    const double expected3[] = { 2.0, 0.0, 1.0 };
    for (double v : expected3)
    {
        clickOnce();
        EXPECT_DOUBLE_EQ (selector.getValue(), v);
    }
    // After the three clicks the parameter has followed the selector back to 1.
    EXPECT_EQ (rig.parameter (P::paramOversamplingTypeSlider), 1.0f);

    look.setNumberOfTypes (2);
    selector.setValue (0.0, juce::sendNotificationSync);
    // With two types the value alternates: starting at 0 gives 1, 0, 1.
    const double expected2[] = { 1.0, 0.0, 1.0 };
    for (double v : expected2)
    {
        clickOnce();
        EXPECT_DOUBLE_EQ (selector.getValue(), v);
    }

    click (&rig.editor->getOversamplingToggle());
    EXPECT_FALSE (selector.isVisible());
}

TEST (EditorShell, VersionAndAboutPanel)
{
    EditorRig rig;
    // The version string is stored under pVersion in the version tree of the processor's extra
    // state.
    EXPECT_EQ (rig.processor.getEXTRAState (Globals::pVersion, Globals::pVersionTree).toString(), "2.3.0");

    // Menu id 1 only requests the about panel; it appears after the editor timer ticks with id 0,
    // and the main panel is hidden meanwhile.
    rig.editor->handleMenuResult (1);
    rig.editor->timerCallback (0);
    EXPECT_TRUE (rig.editor->getAboutPanel().isVisible());
    EXPECT_FALSE (rig.panel().isVisible());

    const auto about = rig.editor->getAboutPanel().getBounds();
    // Both sides of the panel come from the editor width: a width of 839 would give a panel of 587
    // by 251, centred in the editor.
    EXPECT_EQ (about.getWidth(), (int) (0.7 * rig.editor->getWidth()));
    EXPECT_EQ (about.getHeight(), (int) (0.3 * rig.editor->getWidth()));
    EXPECT_EQ (about.getCentre(), rig.editor->getLocalBounds().getCentre());

    // A click anywhere outside the link closes it on the next tick.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The press lands at the editor's origin, away from the about panel's link.
    juce::MouseEvent press (source, {}, {}, 1.0f, 0, 0, 0, 0, rig.editor.get(), rig.editor.get(), now, {}, now, 1, false);
    rig.editor->mouseDown (press);
    rig.editor->timerCallback (0);
    EXPECT_FALSE (rig.editor->getAboutPanel().isVisible());
    EXPECT_TRUE (rig.panel().isVisible());

    // Menu ids that are not in the menu change nothing.
    rig.editor->handleMenuResult (0);
    // Ids 0 and 2 are not menu entries, so no about request is left pending.
    rig.editor->handleMenuResult (2);
    EXPECT_FALSE (rig.editor->isAboutRequested());
}

TEST (EditorShell, TimerFourHandsParameterTrackingToTheProcessor)
{
    EditorRig rig;
    // Setting a parameter marks the processor as touched. The editor timer with id 4 clears that
    // mark and switches edit tracking on.
    rig.setParameter (P::paramMixKnob, 0.5f);
    ASSERT_TRUE (rig.processor.getParametersTouched());
    rig.editor->timerCallback (4);
    EXPECT_FALSE (rig.processor.getParametersTouched());
    EXPECT_TRUE (rig.processor.isTrackingEdits());
}

// The guides a user installed (`make install`) must neither be seen nor opened by a test: the
// editor looks in the folder the test runner's sandbox names, never in the user's documents.
TEST (EditorShell, UserGuidesComeFromTheGuideFolderTheEnvironmentNames)
{
    const auto sandboxGuides = juce::SystemStats::getEnvironmentVariable (vela::guideFolderVariable, {});
    // The test runner must set this variable to an absolute folder, or the rest of the test has
    // nothing to compare against.
    ASSERT_TRUE (juce::File::isAbsolutePath (sandboxGuides)) << "the test runner sets " << vela::guideFolderVariable;

    {
        EditorRig rig;
        // Languages 0 to 2 must each resolve to a file inside the sandbox folder and never inside
        // the product documents folder.
        for (int language = 0; language < 3; ++language)
        {
            const auto guide = rig.editor->getUserGuide (language);
            EXPECT_EQ (guide.getParentDirectory(), juce::File (sandboxGuides)) << guide.getFullPathName();
            EXPECT_FALSE (guide.isAChildOf (vela::productDocumentsFolder())) << guide.getFullPathName();
        }
    }

    vela::test::TemporaryFolder own;
    // The scoped override points the variable at a fresh temporary folder for the editor created
    // next.
    const vela::test::ScopedEnvironment guides (vela::guideFolderVariable, own.folder.getFullPathName());
    EditorRig rig;
    // Language index 0, 1 and 2 map to the EN, DE and ES guide file names, in that order.
    const char* names[] = { "Vela Strix User Guide-EN.pdf", "Vela Strix User Guide-DE.pdf", "Vela Strix User Guide-ES.pdf" };
    for (int language = 0; language < 3; ++language)
        EXPECT_EQ (rig.editor->getUserGuide (language), own.folder.getChildFile (names[language]));
}

TEST (EditorShell, MissingUserGuideShowsTheWarningDialog)
{
    EditorRig rig;
    // A precondition: the English guide must be absent for the warning to appear.
    ASSERT_FALSE (rig.editor->getUserGuide (0).existsAsFile());

    rig.editor->handleMenuResult (VelaEditor::english);
    // Messages are pumped so the warning dialog gets created and shown.
    pumpMessages (50);

    juce::DialogWindow* warning = nullptr;
    // Searches the top-level windows for a DialogWindow named WARNING; it holds a Label with the
    // message.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); w != nullptr && w->getName() == "WARNING")
            warning = w;

    ASSERT_NE (warning, nullptr);
    auto* label = dynamic_cast<juce::Label*> (warning->getContentComponent());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "File does not exist!");
    EXPECT_EQ (warning->getBackgroundColour(), juce::Colours::darkgrey);
    // The dialog is deleted so no window outlives the test.
    delete warning;
}

TEST (EditorShell, SetDefaultSizeStoresTheSizeInTheLiveState)
{
    EditorRig rig;
    rig.editor->setSize (1000, 671);
    rig.editor->handleMenuResult (VelaEditor::setDefaultSize);
    // "Set Default Size" copies the editor's current width and height into the live extra state
    // and raises infoDumpToggleRequest.
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree), 1000);
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree), 671);
    EXPECT_TRUE (rig.processor.infoDumpToggleRequest);
}

TEST (EditorShell, SetDefaultSizeWritesTheSizeIntoTheDefaultPresetOfThePresetFolder)
{
    // TemporaryFile only supplies a unique path. It is made into a directory and set as the preset
    // folder for the scope of the test.
    juce::TemporaryFile folder;
    const auto presets = folder.getFile();
    ASSERT_TRUE (presets.createDirectory());
    vela::test::ScopedPresetFolder scope (presets);

    EditorRig rig;
    rig.editor->setSize (900, 604);
    click (rig.panel().windowSizeButton); // the state now carries size entries
    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    const auto defaultPreset = presets.getChildFile ("Default" + Globals::presetExtention);
    // The Default preset is written from the live state at 900 by 604.
    ASSERT_TRUE (defaultPreset.replaceWithData (state.getData(), state.getSize()));

    rig.editor->setSize (1100, 738);
    // After a resize to 1100 by 738, the menu command rewrites the size entries inside the Default
    // preset file.
    rig.editor->handleMenuResult (VelaEditor::setDefaultSize);

    const auto stored = vela::test::loadFile (defaultPreset);
    auto xml = juce::AudioProcessor::getXmlFromBinary (stored.getData(), (int) stored.getSize());
    ASSERT_NE (xml, nullptr);
    juce::StringPairArray sizes;
    // Collects every child of the extra tree as an id to value pair.
    for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
        sizes.set (child->getStringAttribute ("id"), child->getStringAttribute ("value"));
    EXPECT_EQ (sizes[Globals::pWindowWidth], "1100");
    EXPECT_EQ (sizes[Globals::pWindowHeight], "738");
    // Removes the temporary preset folder and its contents.
    presets.deleteRecursively();
}

// What the user does: resize, "Set Default Size", start a new instance. The factory Default
// preset has no size entries; they are written into it, and the new instance opens at the size.
TEST (EditorShell, SetDefaultSizeOpensTheNextInstanceAtThatSize)
{
    vela::test::TemporaryFolder temp;
    const vela::test::ScopedPresetFolder scope (temp.folder);
    const auto defaultPreset = temp.folder.getChildFile ("Default" + Globals::presetExtention);
    // The factory Default preset is copied into the temporary preset folder, so the real presets
    // are never changed.
    ASSERT_TRUE (juce::File (VELA_FACTORY_PRESET_DIR).getChildFile ("Default" + Globals::presetExtention).copyFileTo (defaultPreset));

    // Returns the width and height entries of the Default preset as "id=value" joined by spaces.
    // It returns an empty string when the file cannot be parsed or has no such entries.
    auto sizeEntriesIn = [&defaultPreset] {
        const auto stored = vela::test::loadFile (defaultPreset);
        auto xml = juce::AudioProcessor::getXmlFromBinary (stored.getData(), (int) stored.getSize());
        juce::StringArray entries;
        if (xml != nullptr)
            for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
                if (child->getStringAttribute ("id") == Globals::pWindowWidth || child->getStringAttribute ("id") == Globals::pWindowHeight)
                    entries.add (child->getStringAttribute ("id") + "=" + child->getStringAttribute ("value"));
        return entries.joinIntoString (" ");
    };
    ASSERT_EQ (sizeEntriesIn(), "") << "the factory Default carries no size";

    // The second size runs against a file that already holds the first, which checks that the
    // entries are replaced rather than duplicated.
    for (const auto& [width, height] : { std::pair { 1175, 788 }, std::pair { 1007, 676 } })
    {
        {
            // The rig is scoped so this instance is destroyed before the file is read and before
            // the next instance opens.
            EditorRig rig;
            rig.editor->setSize (width, height);
            rig.editor->handleMenuResult (VelaEditor::setDefaultSize);
        }

        // One entry each, set again rather than added again.
        EXPECT_EQ (sizeEntriesIn(), Globals::pWindowWidth + "=" + juce::String (width) + " "
                                        + Globals::pWindowHeight + "=" + juce::String (height));

        // The new instance's processor starts from the Default preset, so its editor must open at
        // the stored size.
        EditorRig next;   // a new instance: its processor starts from the default preset
        EXPECT_EQ (next.editor->getWidth(), width);
        EXPECT_EQ (next.editor->getHeight(), height);
    }
}

TEST (EditorShell, PresetLoadResetsBothSlotsAndActivatesA)
{
    EditorRig rig;
    // B is made active first, so the reload has to switch the slot back to A.
    if (rig.editor->getABSelector().getToggleState())
        click (&rig.editor->getABSelector());
    ASSERT_EQ (rig.processor.activeStateSlot, 0);

    rig.setParameter (P::paramMixKnob, 0.35f);
    // The info-dump parameter must differ after the reload, so its value is kept for comparison.
    const float dumpBefore = rig.parameter (P::paramInfoDump);

    rig.editor->reinitialiseAfterPresetLoad();
    // Messages are pumped so the work queued by the reload runs.
    pumpMessages (20);

    juce::MemoryBlock now;
    rig.processor.getStateInformation (now);
    EXPECT_EQ (rig.processor.activeStateSlot, 1);
    EXPECT_TRUE (rig.editor->getABSelector().getToggleState());
    EXPECT_NE (rig.parameter (P::paramInfoDump), dumpBefore);
    // After the reload the window width and height entries read 839 and 563.
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowWidth, Globals::pWindowWTree), 839);
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowHeight, Globals::pWindowHTree), 563);

    // Both slots hold the loaded state: switching to B keeps the mix where it is.
    EXPECT_GT (rig.processor.stateSlotA.getSize(), 0u);
    // Both slots hold the same bytes, so switching slots does not move the mix away from 0.35.
    EXPECT_EQ (rig.processor.stateSlotA, rig.processor.stateSlotB);
    click (&rig.editor->getABSelector());
    EXPECT_NEAR (rig.parameter (P::paramMixKnob), 0.35f, 1e-4f);
}

// A processor without a default preset starts with empty slots: opening the editor fills them.
// Painting changes nothing (a snapshot or a repaint must not touch the state).
TEST (EditorShell, OpeningFillsEmptySlotsAndKeepsFilledOnes)
{
    EditorRig rig;
    EXPECT_FALSE (rig.processor.stateSlotA.isEmpty());
    EXPECT_EQ (rig.processor.stateSlotA, rig.processor.stateSlotB);
    // Opening the editor leaves slot 1 (A) active, with the toggle on.
    EXPECT_EQ (rig.processor.activeStateSlot, 1);
    EXPECT_TRUE (rig.editor->getABSelector().getToggleState());

    // Reopening keeps what the slots hold and which one is active.
    click (&rig.editor->getABSelector());
    rig.setParameter (P::paramMixKnob, 0.8f);
    const auto slotA = rig.processor.stateSlotA;
    // The editor is destroyed and rebuilt on the same processor. B stays active, and A keeps the
    // bytes it held.
    rig.editor.reset();
    rig.editor = std::make_unique<VelaEditor> (rig.processor);
    EXPECT_EQ (rig.processor.activeStateSlot, 0);
    EXPECT_FALSE (rig.editor->getABSelector().getToggleState());
    EXPECT_EQ (rig.processor.stateSlotA, slotA);

    juce::MemoryBlock before, after;
    rig.processor.getStateInformation (before);
    const auto slotB = rig.processor.stateSlotB;
    // Painting the whole editor must leave the state information and both slots byte-for-byte
    // unchanged.
    EditorRig::paint (*rig.editor);
    rig.processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (rig.processor.stateSlotA, slotA);
    EXPECT_EQ (rig.processor.stateSlotB, slotB);
}

TEST (EditorShell, MenuButtonIsMomentary)
{
    EditorRig rig;
    auto& menu = rig.editor->getMenuButton();
    EditorRig::paint (menu);   // the look starts listening on its first draw

    click (&menu);
    // The click lights the button and opens its popup menu, which is dismissed at once.
    EXPECT_TRUE (menu.getToggleState());
    juce::PopupMenu::dismissAllActiveMenus();

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The release is delivered straight to the button's look, which starts the look's timer with
    // id 0.
    juce::MouseEvent release (source, { 3.0f, 3.0f }, {}, 1.0f, 0, 0, 0, 0, &menu, &menu, now, { 3.0f, 3.0f }, now, 1, false);
    auto& look = dynamic_cast<LAFs::ButtonLAF&> (menu.getLookAndFeel());
    look.mouseUp (release);

    // The release starts the look's timer; the button stays lit until it fires (driven by hand).
    ASSERT_TRUE (look.isTimerRunning (0));
    EXPECT_EQ (look.getTimerInterval (0), LAFs::ButtonLAF::momentaryPeriodMs);
    // The timer is stopped so it cannot fire on its own; the manual callback then turns the button
    // off.
    look.stopTimer (0);
    EXPECT_TRUE (menu.getToggleState());
    look.timerCallback (0);
    EXPECT_FALSE (menu.getToggleState());
}
