#pragma once

#include "ButtonLAF.h"
#include "KnobLAFs.h"
#include "LedCircleComponent.h"
#include "SliderLAF.h"
#include "SwitchAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VelaProcessor;

/** The main control panel: every sound control of the editor with its parameter binding, the
    interlocks between them (stepped modes, decade ranges, the LPF's upper limit, the
    alternative LPF, the power switch) and the invisible hotspots over the printed labels.
    What an interlock decides is in PanelInterlocks; this class reads the controls, asks it and
    applies the answer (VelaGUIInterlocks.cpp). The controls and their places are built in
    VelaGUIControls.cpp; layout, painting and the indicators' refresh are in VelaGUI.cpp.

    Only the user's own gestures move parameters here. Values pushed by the host, a restore, a
    preset or A/B reach the controls through their attachments and change nothing else: an
    interlock that would move another parameter runs only inside a gesture (a knob's drag,
    wheel, double-click or typed value, a click on a switch or a printed label). */
class VelaGUI : public juce::Component,
                public juce::Slider::Listener,
                public juce::Button::Listener
{
public:
    explicit VelaGUI (VelaProcessor&);
    ~VelaGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Limits the LPF knob to the sample rate's upper frequency (the engine's limit). With
        clampStoredValue a stored LPF above the limit is lowered to it, as one complete gesture
        the host records; without it only the knob's range changes. */
    void updateLpfLimit (bool clampStoredValue);

    /** Shows or hides the stepped overlays and sets the LPF knob's drag feel for stepped mode
        on or off. Writes no parameter. */
    void applySteppedOverlay (bool steppedModeOn);

    /** The user switched stepped mode on: both stepped knobs take the step of their filter's
        frequency and the frequencies snap to those steps. */
    void enterSteppedMode();

    /** Hides and disables the LPF slope knob while the alternative LPF is on. */
    void checkSallenKey();

    /** Writes the panel's size into the state, where the editor looks when it opens. */
    void saveCurrentPluginWindowSize();

    //==============================================================================
    /** The knob bound to a parameter, or null. */
    juce::Slider* getKnob (const juce::String& parameterID) const;

    /** The toggle bound to a parameter, or null. */
    juce::ToggleButton* getButton (const juce::String& parameterID) const;

    /** The look drawing a knob, or null. */
    FilmstripKnobLAF* getKnobLook (const juce::Slider&) const;

    /** The look drawing a toggle, or null. */
    LAFs::ButtonLAF* getButtonLook (const juce::Button&) const;

    /** Whether a filter ring is lit (index as the rings' KnobTypes: 0 HPF, 1 LPF, 2 N/P1, 3 N/P2, 4 drive). */
    bool isRingActive (int ring) const noexcept { return juce::isPositiveAndBelow (ring, rings.size()) && rings[ring]->ringActive != 0; }

    /** The LED ring of a KnobTypes value. */
    LedCircleComponent& getRing (LedCircleComponent::KnobTypes type) const noexcept { return *rings[(int) type]; }

    /** Where the limiter LED is drawn, in panel pixels. */
    juce::Rectangle<int> getLimiterLedBounds() const noexcept { return limiterLedBounds; }

    /** The LED's lit-frame opacity for a gain reduction in dB. */
    static float limiterLedOpacity (float reductionDb) noexcept;

    /** The LED's opacity in the steps that tell one drawing from another (limiterLedLevels of
        them over its travel); a change within a step is not drawn again. */
    static int limiterLedLevel (float reductionDb) noexcept;
    static constexpr int limiterLedLevels = 64;

    /** The editor's tick: reads the processor once, and repaints only the rings whose lit LED
        moved and the limiter LED when its level is not the one last drawn, each within its own
        bounds. Returns how many it repainted; nothing moving, it repaints nothing and allocates
        nothing. */
    int refreshIndicators();

    //==============================================================================
    const float baseWidth = 839.0f;
    const float baseHeight = 563.0f;

    juce::Slider* hpfKnob = nullptr;
    juce::Slider* hpfSteppedKnob = nullptr;
    juce::Slider* lpfKnob = nullptr;
    juce::Slider* lpfSteppedKnob = nullptr;
    juce::ToggleButton* windowSizeButton = nullptr;
    juce::ToggleButton* infoDumpToggle = nullptr;
    juce::OwnedArray<juce::TextButton> labelHotspots;

private:
    /** A control's box on the base canvas. */
    struct Place
    {
        float x, y, w, h;
        bool topLeft = false;         // (x, y) is the top-left corner rather than the centre
        float dragWidths = 2.0f;      // drag sensitivity in knob widths
    };

    /** An invisible click area over a printed label. */
    struct Hotspot
    {
        Place place;
        juce::Slider* slider = nullptr;   // set this knob to value...
        double value = 0.0;
        bool async = false;
        juce::Button* click = nullptr;    // ...or click this button
    };

    void buildKnobs();
    void buildButtons();
    void buildHotspots();
    void buildRings();
    void initialiseSteppedKnob (juce::Slider&, bool isHpf);
    void applyDecadeRange (int which, bool convertFrequency);
    void handleButton (juce::Button*, bool fromUser);
    void snapFrequencyToStep (const juce::Slider& steppedKnob);
    bool isInUserGesture (const juce::Slider* s) const noexcept { return slidersInGesture.contains (s); }
    bool isSteppedModeOn() const noexcept;
    static void setAsGesture (juce::Slider&, double value);
    void updateFilterRing (juce::Button*);
    void setPower (bool on);
    juce::Slider& knob (const juce::String& id) const;
    juce::ToggleButton& button (const juce::String& id) const;
    juce::NormalisableRange<double> rangeWithSkewOf (const juce::String& id, double start, double end) const;

    VelaProcessor& processor;
    juce::AudioProcessorValueTreeState& state;

    // Looks first: the controls that use them are destroyed before them.
    juce::OwnedArray<FilmstripKnobLAF> knobLooks;
    juce::OwnedArray<LAFs::ButtonLAF> buttonLooks;

    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::ToggleButton> buttons;
    juce::StringArray knobIDs, buttonIDs;
    juce::Array<FilmstripKnobLAF*> lookOfKnob;
    juce::Array<LAFs::ButtonLAF*> lookOfButton;
    juce::Array<Place> knobPlaces, buttonPlaces;
    juce::Array<Hotspot> hotspots;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<SwitchAttachment> buttonAttachments;   // parallel to buttons; null for the size tab
    juce::Array<const juce::Slider*> slidersInGesture;

    ArtFrames limiterLed;   // unlit and lit frames
    juce::Rectangle<int> limiterLedBounds;
    int drawnLedLevel = -1;   // limiterLedLevel of the last paint that reached the LED; -1 to draw it again

    // Indexed by LedCircleComponent::KnobTypes.
    juce::OwnedArray<LedCircleComponent> rings;
    juce::Array<Place> ringPlaces;

    int lastSallenKeyState = -1;
    juce::Button* lpfTypeButton = nullptr;
    bool steppedOverlayShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaGUI)
};
