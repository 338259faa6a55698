#pragma once

#include "ABPresetButtonLAF.h"
#include "ButtonLAF.h"
#include "OversamplingTypeSliderLAF.h"
#include "PresetManagerGui.h"
#include "SwitchAttachment.h"
#include "VelaGUI.h"
#include "VersionWindowGui.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VelaProcessor;

/** The plug-in window. Holds a plain reference to the processor; closing it never touches DSP
    state. Owns the main panel, the top bar, the About panel and the A/B comparison.

    A/B: the selector's first click after opening swaps the slots like every other click. The
    one-shot suppression (skipNextSwap) is armed only when the selector's initial state is
    applied with a notification; the constructor applies it silently, so it stays disarmed. */
class VelaEditor : public juce::AudioProcessorEditor,
                   public juce::Button::Listener,
                   public juce::MultiTimer,
                   public juce::KeyListener
{
public:
    explicit VelaEditor (VelaProcessor&);
    ~VelaEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerID) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** Shows or hides everything but the background and the About panel. */
    void setVisibilityOfGuiParts (int visible);

    /** Stamps the product version into the state. */
    void checkVersionFromState();

    /** Runs a main-menu choice (the ids of the menu: 1 About, 3/4/7 guides, 8 default size). */
    void handleMenuResult (int itemID);

    /** After a preset load: both A/B slots hold the loaded state, A is active, and the host
        hears that the state changed. */
    void reinitialiseAfterPresetLoad();

    /** Both A/B slots take the current state and A becomes active; nothing the host sees changes. */
    void fillABSlots();

    /** The user guide for a language index (0 English, 1 German, 2 Spanish). */
    juce::File getUserGuide (int language) const { return userGuideFiles[juce::jlimit (0, 2, language)]; }

    /** The editor's one tick (timer 0): while anything on the panel moved lately it runs every
        movingTickMs, drawing the rings and the LED as they move; after restAfterTicks ticks with
        nothing to draw it slows to restingTickMs (the pace of the editor's own checks), and a
        press or drag on the editor or anything moving brings it back. */
    static constexpr int movingTickMs = 30;
    static constexpr int restingTickMs = 100;
    static constexpr int restAfterTicks = 20;

    /** Size of the canvas every position is given on. */
    static constexpr int baseWidth = 839;
    static constexpr int baseHeight = 563;

    static constexpr int constructionFinished = 991199;

    //==============================================================================
    VelaGUI& getPanel() noexcept { return mainPanel; }
    juce::ToggleButton& getABSelector() noexcept { return abSelector; }
    juce::ToggleButton& getABCopyButton() noexcept { return abCopyButton; }
    juce::ToggleButton& getMenuButton() noexcept { return menuButton; }
    juce::ToggleButton& getSteppedToggle() noexcept { return steppedToggle; }
    juce::ToggleButton& getOversamplingToggle() noexcept { return oversamplingToggle; }
    juce::ToggleButton& getPowerToggle() noexcept { return powerToggle; }
    juce::Slider& getOversamplingTypeSelector() noexcept { return oversamplingTypeSelector; }
    OversamplingTypeSliderLAF& getOversamplingTypeLook() noexcept { return oversamplingTypeLook; }
    ABPresetButtonLAF& getCopyButtonLook() noexcept { return copyButtonLook; }
    VersionWindowGui& getAboutPanel() noexcept { return aboutPanel; }
    PresetManagerGui& getPresetBar() noexcept { return presetBar; }
    bool isAboutRequested() const noexcept { return aboutRequested != 0; }

    /** The main menu's item ids. */
    enum MenuItem { about = 1, english = 3, german = 4, spanish = 7, setDefaultSize = 8 };

private:
    void applyStoredSize();
    void openAbout();
    void openUserGuide (int language);
    void storeDefaultSize();
    void applySampleRate (int sampleRate, bool changedWhileOpen);
    static void passKeysToTheHost (juce::Component&);
    void paceTick (bool moving);

    VelaProcessor& processor;

    PresetManagerGui presetBar;
    ArtFrames background { "background" };
    juce::Image blurredSnapshot;
    VersionWindowGui aboutPanel;
    int aboutRequested = 0, aboutShown = 0;

    LAFs::ButtonLAF menuLook { LAFs::ButtonTypes::menu, true };
    LAFs::ButtonLAF phaseDryLook { LAFs::ButtonTypes::phaseDry, false };
    LAFs::ButtonLAF phaseWetLook { LAFs::ButtonTypes::phaseWet, false };
    LAFs::ButtonLAF sidechainLook { LAFs::ButtonTypes::sidechain, false };
    LAFs::ButtonLAF steppedLook { LAFs::ButtonTypes::stepped, false };
    LAFs::ButtonLAF powerLook { LAFs::ButtonTypes::topBarPower, false };
    LAFs::ButtonLAF oversamplingLook { LAFs::ButtonTypes::oversampling, false };

    OversamplingTypeSliderLAF oversamplingTypeLook;
    juce::Slider oversamplingTypeSelector;

    juce::ToggleButton menuButton, phaseDryToggle, phaseWetToggle, sidechainToggle, steppedToggle, oversamplingToggle;

    ABPresetButtonLAF selectorLook { ABPresetButtonLAF::selector };
    ABPresetButtonLAF copyButtonLook { ABPresetButtonLAF::copyButton };
    juce::ToggleButton abSelector, abCopyButton, powerToggle;

    VelaGUI mainPanel;

    // Names the icons and unlabelled controls under the pointer. It exists only while the pointer
    // is over the editor: its two timers (its own and the desktop's pointer poll) would otherwise
    // wake an idle editor's process about 18 times a second.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<SwitchAttachment> powerAttachment, phaseDryAttachment, phaseWetAttachment,
                                      sidechainAttachment, steppedAttachment, oversamplingAttachment;
    std::unique_ptr<SliderAttachment> oversamplingTypeAttachment;

    juce::File userGuideFiles[3];
    int skipNextSwap = 0;
    int quietTicks = 0;
    int constructedMarker = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaEditor)
};
