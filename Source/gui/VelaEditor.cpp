/*
 * Builds the plugin window: the top bar's switches and oversampling-type selector bound to
 * parameters, the preset bar, the main panel and a hidden about panel, all laid out at the stored
 * size with a fixed aspect ratio. Two stored settings, A and B, live in the processor as memory
 * blocks; the selector swaps the live settings through them, and the copy button writes the live
 * settings into the inactive one. Timer 0 polls the processor for requests (info dump, slot refill
 * after a restore, sample-rate change) and shows or hides the about panel, ticking more slowly
 * once nothing moves. Timer 4 fires once, a second after opening, to start tracking edits. A/B
 * selector changes count only after the constructor has set its finishing marker.
 */
#include "VelaEditor.h"

#include "GuiLayout.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"

namespace
{
    // The version that checkVersionFromState stamps into the state, at open and after each preset
    // load.
    const juce::String productVersion { "2.3.0" };
} // namespace

VelaEditor::VelaEditor (VelaProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), presetBar (p), mainPanel (p)
{
    auto& state = processor.getValueTreeState();

    // The background covers the whole window: nothing behind it needs drawing, and its frame is
    // copied into a repainted box rather than blended.
    background.setOpaque (true);
    setOpaque (true);

    oversamplingTypeSelector.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    oversamplingTypeSelector.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The selector steps on click; a drag must not move it.
    oversamplingTypeSelector.setMouseDragSensitivity (1 << 20);
    oversamplingTypeSelector.setLookAndFeel (&oversamplingTypeLook);
    oversamplingTypeLook.attachTo (oversamplingTypeSelector);

    // Each switch gets its own look; the destructor clears every one of these looks before the
    // looks themselves are destroyed.
    const std::pair<juce::ToggleButton*, LAFs::ButtonLAF*> topBar[] = {
        { &menuButton, &menuLook }, { &phaseDryToggle, &phaseDryLook }, { &phaseWetToggle, &phaseWetLook },
        { &sidechainToggle, &sidechainLook }, { &steppedToggle, &steppedLook }, { &oversamplingToggle, &oversamplingLook },
        { &powerToggle, &powerLook },
    };

    for (auto [button, look] : topBar)
        button->setLookAndFeel (look);

    abSelector.setLookAndFeel (&selectorLook);
    abCopyButton.setLookAndFeel (&copyButtonLook);
    // The copy button acts on each click and never latches, so its toggle state stays off.
    abCopyButton.setClickingTogglesState (false);

    // Each SwitchAttachment pushes the parameter's value into its button as it is built, before
    // the editor adds itself as a listener below, so these initial values never reach the editor's
    // buttonClicked.
    powerAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramOnOffToggle, powerToggle);
    phaseDryAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramPhaseFlipButtonForDry, phaseDryToggle);
    phaseWetAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramPhaseFlipButtonForWet, phaseWetToggle);
    sidechainAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramSideChainButton, sidechainToggle);
    steppedAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramSteppedButton, steppedToggle);
    oversamplingAttachment = std::make_unique<SwitchAttachment> (state, VelaProcessor::paramOversamplingButton, oversamplingToggle);
    oversamplingTypeAttachment = std::make_unique<SliderAttachment> (state, VelaProcessor::paramOversamplingTypeSlider, oversamplingTypeSelector);
    // A double-click does not jump the type selector to a default value.
    oversamplingTypeSelector.setDoubleClickReturnValue (false, 0.0);

    // Screen readers announce each control by its parameter's name.
    const std::pair<juce::Component*, const juce::String*> titled[] = {
        { &powerToggle, &VelaProcessor::paramOnOffToggle },
        { &phaseDryToggle, &VelaProcessor::paramPhaseFlipButtonForDry },
        { &phaseWetToggle, &VelaProcessor::paramPhaseFlipButtonForWet },
        { &sidechainToggle, &VelaProcessor::paramSideChainButton },
        { &steppedToggle, &VelaProcessor::paramSteppedButton },
        { &oversamplingToggle, &VelaProcessor::paramOversamplingButton },
        { &oversamplingTypeSelector, &VelaProcessor::paramOversamplingTypeSlider },
    };

    // A parameter ID the state does not know leaves its control untitled instead of failing.
    for (auto [component, id] : titled)
        if (auto* parameter = state.getParameter (*id))
            component->setTitle (parameter->getName (64));

    menuButton.setTitle ("Menu");
    abSelector.setTitle ("A/B");
    abCopyButton.setTitle ("Copy to other slot");

    // The top bar's icons print no name: the pointer shows it, with the parameter's in brackets.
    const std::pair<juce::SettableTooltipClient*, const char*> tips[] = {
        { &powerToggle, "POWER: the effect on, or bypassed (Bypass)" },
        { &phaseDryToggle, "\xc3\x98" "D: the dry signal's phase inverted (PHASE D)" },
        { &phaseWetToggle, "\xc3\x98" "W: the wet signal's phase inverted (PHASE W)" },
        { &sidechainToggle, "SC: the envelope followers listen to the sidechain (SC ACTV)" },
        { &oversamplingToggle, "OS: oversampling on or off (OS ACTV)" },
        { &oversamplingTypeSelector, "Oversampling type, a click for the next: Vint., Intel., HD (OS TYPE)" },
        { &steppedToggle, "Stepped HIGH PASS and LOW PASS: the knobs jump between fixed frequencies (STEP ACTV)" },
        { &abSelector, "A / B: two settings to compare" },
        { &abCopyButton, "Copies this setting into the other slot" },
        { &menuButton, "Menu: About, User Guide, Set Default Size" },
    };

    // Some tips carry escaped UTF-8 bytes, so each is built with fromUTF8 rather than read as
    // plain ASCII.
    for (auto [component, tip] : tips)
        component->setTooltip (juce::String::fromUTF8 (tip));

    // Beside the preset library, where the installer puts them.
    const auto guides = vela::userGuideFolder();
    // Each entry completes the same file name; the first gives "Vela Strix User Guide-EN.pdf" in
    // the guide folder.
    const char* languages[] = { "EN.pdf", "DE.pdf", "ES.pdf" };

    for (int i = 0; i < 3; ++i)
        userGuideFiles[i] = guides.getChildFile ("Vela Strix User Guide-" + juce::String (languages[i]));

    // Runs before the children are added; setResizable inside creates the resize corner that is
    // brought to the front further down.
    applyStoredSize();

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (presetBar);
    // Added hidden; the tick shows it once aboutRequested differs from aboutShown.
    addChildComponent (aboutPanel);

    for (auto* c : std::initializer_list<juce::Component*> { &powerToggle, &phaseDryToggle, &phaseWetToggle, &sidechainToggle,
                                                             &oversamplingToggle, &steppedToggle, &abSelector, &abCopyButton, &menuButton })
        addAndMakeVisible (c);

    // Added hidden and shown by hand, because the oversampling toggle's initial value was pushed
    // before the editor listened to it.
    addChildComponent (oversamplingTypeSelector);
    oversamplingTypeSelector.setVisible (oversamplingToggle.getToggleState());

    // Children added after the corner would cover it; bringing it forward keeps the resize grip on
    // top without taking focus.
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);

    // Empty (no default preset was applied), or restored since an editor last filled them:
    // the slots would bring back settings the user no longer has.
    if (processor.takeSlotRefillRequest() || (processor.stateSlotA.isEmpty() && processor.stateSlotB.isEmpty()))
        fillABSlots();

    // A loaded or overwritten preset refills both slots, restamps the version and stores the
    // window size.
    presetBar.onPresetApplied = [this] { reinitialiseAfterPresetLoad(); };

    // The selector's on state stands for slot A: activeStateSlot 1 is A, 0 is B. The copy
    // direction is 0 while A is active and 1 while B is.
    abSelector.setToggleState (processor.activeStateSlot != 0, juce::dontSendNotification);
    copyButtonLook.setCopyDirection (abSelector.getToggleState() ? 0 : 1);

    // The rate the editor opens at is not a change: the LPF knob's range and the number of
    // oversampling types follow it, but no stored value is touched.
    applySampleRate ((int) processor.getSampleRate(), false);

    // Tick 0 starts at the moving rate, which paceTick lowers while nothing moves; timer 4 is
    // stopped by its own first callback.
    startTimer (0, movingTickMs);
    startTimer (4, 1000);
    checkVersionFromState();

    addKeyListener (this);
    // With true, every child reports its mouse events here too, which is why mouseExit has to test
    // the position.
    addMouseListener (this, true);

    // Only these buttons need the editor's own reactions; the other switches act through their
    // attachments alone.
    for (auto* b : std::initializer_list<juce::Button*> { &menuButton, &steppedToggle, &oversamplingToggle, &abSelector, &abCopyButton })
        b->addListener (this);

    // Lays out once more with every child added; passKeysToTheHost then reaches only the children
    // that exist at this point.
    resized();
    passKeysToTheHost (*this);
    // From here on, A/B selector changes swap settings; those made while building are ignored.
    constructedMarker = constructionFinished;
}

void VelaEditor::passKeysToTheHost (juce::Component& c)
{
    // Nothing the user clicks takes the keyboard, so keys reach the host (its transport and
    // shortcuts) instead of stepping a knob or clicking a switch. A knob's text box still takes
    // keys while it is being edited: its editor is made on demand and asks for focus itself.
    for (auto* child : c.getChildren())
    {
        child->setWantsKeyboardFocus (false);
        child->setMouseClickGrabsKeyboardFocus (false);
        passKeysToTheHost (*child);
    }
}

VelaEditor::~VelaEditor()
{
    // Timers and listeners go first, so no tick or mouse event reaches members that are being torn
    // down.
    stopTimer (0);
    stopTimer (4);
    removeMouseListener (this);
    removeKeyListener (this);

    // Each attachment is reset while its button still exists, so it can remove its listener from
    // that button.
    oversamplingTypeAttachment.reset();
    powerAttachment.reset();
    phaseDryAttachment.reset();
    phaseWetAttachment.reset();
    sidechainAttachment.reset();
    steppedAttachment.reset();
    oversamplingAttachment.reset();

    // Looks are detached while both the components and the looks are still alive.
    for (auto* c : std::initializer_list<juce::Component*> { &menuButton, &phaseDryToggle, &phaseWetToggle, &sidechainToggle,
                                                             &steppedToggle, &oversamplingToggle, &powerToggle, &abSelector,
                                                             &abCopyButton, &oversamplingTypeSelector })
        c->setLookAndFeel (nullptr);
}

void VelaEditor::applyStoredSize()
{
    // The stored size is read as a number; a zero or negative width or height falls back to
    // baseWidth by baseHeight.
    const auto width = (float) (double) processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree);
    const auto height = (float) (double) processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree);

    if (width > 0.0f && height > 0.0f)
        setSize ((int) width, (int) height);
    else
        setSize (baseWidth, baseHeight);

    setResizable (true, true);

    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    // Example: on a 1920×1080 desktop the window may grow to at most 1728×972, and it never
    // shrinks below the base size.
    setResizeLimits (baseWidth, baseHeight, (int) (0.9 * screen.getWidth()), (int) (0.9 * screen.getHeight()));

    // With the fixed ratio, width and height always scale together from the base proportions.
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
}

//==============================================================================
void VelaEditor::paint (juce::Graphics& g)
{
    // While the about panel is requested, the window draws the stored blurred snapshot stretched
    // over itself, darkened by a fill at 0.2 alpha, instead of the background.
    if (aboutRequested != 0)
    {
        g.drawImage (blurredSnapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour (juce::Colour (0xff232323).withAlpha (0.2f));
        g.fillAll();
    }
    else
    {
        background.draw (g, 0, getLocalBounds().toFloat());
    }
}

void VelaEditor::fillABSlots()
{
    // Filled from the settings as they are now, which answers any restore before this.
    processor.takeSlotRefillRequest();
    // Both slots get the same bytes, so switching A/B right after a fill changes nothing until the
    // settings are edited.
    processor.getStateInformation (processor.stateSlotA);
    processor.getStateInformation (processor.stateSlotB);
    processor.activeStateSlot = 1;
    abSelector.setToggleState (true, juce::dontSendNotification);
    copyButtonLook.setCopyDirection (0);
}

void VelaEditor::reinitialiseAfterPresetLoad()
{
    fillABSlots();
    checkVersionFromState();
    // Stores the open window's size after the load, so the state's size entries match the window
    // again.
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pWindowWTree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pWindowHTree);
    mainPanel.infoDumpToggle->triggerClick();
}

void VelaEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    // Each box is given as a centre, a width and a height in fixed numbers, which GuiLayout turns
    // into a box for the current W and H.
    auto centred = [W, H] (float cx, float cy, float w, float h) { return GuiLayout::centredBox (cx, cy, w, h, W, H); };

    mainPanel.setBounds (0, 0, W, H);
    presetBar.setBounds (centred (419.5f, 12.0f, 330.0f, 19.0f));
    powerToggle.setBounds (centred (20.0f, 12.5f, 30.0f, 19.0f));
    phaseDryToggle.setBounds (centred (53.0f, 12.5f, 31.0f, 19.0f));
    phaseWetToggle.setBounds (centred (87.0f, 12.5f, 31.0f, 19.0f));
    sidechainToggle.setBounds (centred (121.0f, 12.5f, 31.0f, 19.0f));
    // The only box placed by its top-left corner instead of its centre.
    oversamplingToggle.setBounds (GuiLayout::topLeftBox (140.0f, 3.0f, 30.0f, 19.0f, W, H));
    oversamplingTypeSelector.setBounds (centred (199.0f, 12.5f, 55.0f, 19.0f));
    steppedToggle.setBounds (centred (630.0f, 12.5f, 31.0f, 19.0f));
    abSelector.setBounds (centred (700.0f, 12.0f, 48.0f, 19.0f));
    abCopyButton.setBounds (centred (740.0f, 12.0f, 31.0f, 19.0f));
    menuButton.setBounds (centred (820.0f, 12.5f, 31.0f, 19.0f));

    // Both dimensions follow the width: at W = 1000 the panel is 700 by 300, centred in the
    // window.
    const int aboutWidth = (int) (0.7f * (float) W), aboutHeight = (int) (0.3f * (float) W);
    aboutPanel.setBounds (juce::Rectangle<int> (aboutWidth, aboutHeight).withCentre ({ W / 2, H / 2 }));
}

//==============================================================================
void VelaEditor::setVisibilityOfGuiParts (int visible)
{
    // Any non-zero value shows the parts; the type selector shows only while oversampling is also
    // on.
    const bool show = visible != 0;

    for (auto* c : std::initializer_list<juce::Component*> { &mainPanel, &presetBar, &menuButton, &powerToggle, &phaseDryToggle,
                                                             &phaseWetToggle, &sidechainToggle, &steppedToggle,
                                                             &oversamplingToggle, &abSelector, &abCopyButton })
        c->setVisible (show);

    oversamplingTypeSelector.setVisible (show && oversamplingToggle.getToggleState());
}

void VelaEditor::checkVersionFromState()
{
    processor.setEXTRAState (productVersion, Globals::pVersion, Globals::pVersionTree);
}

bool VelaEditor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // No key is consumed here, so every key stays unhandled by the editor and can go on to the
    // host.
    return false;
}

void VelaEditor::mouseDown (const juce::MouseEvent&)
{
    // Any click restarts the fast tick. A click anywhere but the about panel's link clears the
    // request, and the next tick hides the panel.
    paceTick (true);

    if (aboutRequested != 0 && ! aboutPanel.getLinkButton().isMouseOver (true))
        aboutRequested = 0;
}

void VelaEditor::mouseDrag (const juce::MouseEvent&)
{
    paceTick (true);
}

void VelaEditor::mouseEnter (const juce::MouseEvent&)
{
    // The tooltip window exists only while the pointer is inside the editor: it is made on entry
    // and dropped on exit.
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
}

void VelaEditor::mouseExit (const juce::MouseEvent& e)
{
    // Every component of the editor reports its exits here; only leaving the editor counts.
    if (! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        tooltipWindow.reset();
}

void VelaEditor::paceTick (bool moving)
{
    // Movement resets the count and each quiet tick raises it, capped at restAfterTicks. If
    // restAfterTicks were 3, the third quiet tick in a row would switch to restingTickMs, and the
    // next movement would switch back to movingTickMs.
    quietTicks = moving ? 0 : juce::jmin (quietTicks + 1, restAfterTicks);
    const int interval = quietTicks >= restAfterTicks ? restingTickMs : movingTickMs;

    // A stopped tick (one a caller drives by hand) stays stopped.
    if (isTimerRunning (0) && getTimerInterval (0) != interval)
        startTimer (0, interval);
}

//==============================================================================
void VelaEditor::buttonClicked (juce::Button* b)
{
    if (b == &menuButton)
    {
        // The item IDs come back as the result that handleMenuResult receives.
        juce::PopupMenu guides;
        guides.addItem (english, "English");
        guides.addItem (german, "Deutsch");
        guides.addItem (spanish, "Spanish");

        juce::PopupMenu menu;
        menu.addItem (about, "About");
        menu.addSubMenu ("User Guide", guides);
        menu.addItem (setDefaultSize, "Set Default Size");

        // The menu answers asynchronously; the SafePointer drops the result if the editor has
        // closed meanwhile.
        juce::Component::SafePointer<VelaEditor> safeThis (this);
        menu.showMenuAsync (juce::PopupMenu::Options(), [safeThis] (int result) {
            if (safeThis != nullptr)
                safeThis->handleMenuResult (result);
        });
        repaint();
    }
    else if (b == &abSelector)
    {
        // Changes made to the selector before construction finishes swap nothing.
        if (constructedMarker != constructionFinished)
            return;

        const bool toA = abSelector.getToggleState();
        copyButtonLook.setCopyDirection (toA ? 0 : 1);
        processor.activeStateSlot = toA ? 1 : 0;

        // skipNextSwap lets one change update the slot and the copy arrow without exchanging
        // settings; it is cleared after that one use.
        if (skipNextSwap != 0)
        {
            skipNextSwap = 0;
            return;
        }

        // The outgoing slot takes the live settings before the incoming one is applied, so
        // switching A to B and back restores what A had. An empty incoming slot leaves the live
        // settings, which the outgoing slot now also holds.
        auto& leaving = toA ? processor.stateSlotB : processor.stateSlotA;
        auto& entering = toA ? processor.stateSlotA : processor.stateSlotB;
        processor.getStateInformation (leaving);

        if (entering.getSize() > 0)
            processor.applySlotState (entering);
    }
    else if (b == &abCopyButton)
    {
        // Writes the live settings over the inactive slot: with A active (activeStateSlot 1), slot
        // B is overwritten.
        copyButtonLook.requestFlash();
        abCopyButton.repaint();
        processor.getStateInformation (processor.activeStateSlot != 0 ? processor.stateSlotB : processor.stateSlotA);
    }
    else if (b == &oversamplingToggle)
    {
        oversamplingTypeSelector.setVisible (oversamplingToggle.getToggleState());
        oversamplingTypeSelector.repaint();
    }
    else if (b == &steppedToggle)
    {
        // The overlay follows the switch in every case, whoever set it.
        mainPanel.applySteppedOverlay (steppedToggle.getToggleState());

        // Only the user's switch snaps the frequencies; a pushed value (restore, preset, host)
        // shows or hides the overlays and leaves the stored frequencies alone.
        if (steppedToggle.getToggleState() && ! steppedAttachment->isApplyingParameterValue())
            mainPanel.enterSteppedMode();
    }
}

void VelaEditor::applySampleRate (int sampleRate, bool changedWhileOpen)
{
    // Recorded first; the tick compares the processor's rate with this value and calls again only
    // when it differs.
    processor.editorSampleRate = sampleRate;

    // Above 96 kHz "HD" runs at the highest factor the rate allows, which is what "Intel."
    // runs: the selector offers two types, and a stored "HD" stays the user's choice.
    oversamplingTypeLook.setNumberOfTypes (sampleRate > 96000 ? 2 : 3);
    oversamplingTypeSelector.repaint();

    mainPanel.updateLpfLimit (changedWhileOpen);
}

void VelaEditor::timerCallback (int timerID)
{
    if (timerID == 0)
    {
        // The processor's request is consumed once and answered with a click on the info-dump
        // toggle.
        if (processor.infoDumpToggleRequest)
        {
            processor.infoDumpToggleRequest = false;
            mainPanel.infoDumpToggle->triggerClick();
        }

        // A restore from outside (the host's thread, or a preset): both slots take the
        // restored settings and the bar names the preset they came from.
        if (processor.takeSlotRefillRequest())
        {
            fillABSlots();
            presetBar.selectPresetInUse();
        }

        mainPanel.checkSallenKey();

        const int sampleRate = (int) processor.getSampleRate();

        // A host rate change while the editor is open counts as a change; for example, going from
        // 48000 to 192000 cuts the selector to two types.
        if (sampleRate != processor.editorSampleRate)
            applySampleRate (sampleRate, true);

        // The about panel is swapped in on the tick, not on the click, and each change of the
        // request is applied only once.
        if (aboutRequested != aboutShown)
        {
            aboutPanel.setVisible (aboutRequested != 0);
            setVisibilityOfGuiParts (aboutRequested == 0 ? 1 : 0);
            aboutShown = aboutRequested;
            repaint();
        }

        // Any indicator still moving counts as movement and keeps the fast tick.
        paceTick (mainPanel.refreshIndicators() > 0);
    }
    else if (timerID == 4)
    {
        // Settled: from now on the processor marks every parameter change as an edit.
        stopTimer (4);
        // Parameter touches made while the editor opened and its attachments pushed values are
        // dropped, so only changes after the first second count as edits.
        processor.clearParametersTouched();
        processor.startTrackingEdits();
    }
}
