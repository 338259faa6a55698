#pragma once

#include "ArtFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
/** The art a ButtonLAF draws; each selects one two-frame strip (off on top, on below). */
enum class ButtonTypes
{
    panelPower = 1,
    topBarPower,
    overdrive,
    ledBlue,
    ledGreen,
    ledPurple,
    ledRed,
    phaseWet,
    phaseDry,
    sidechain,
    stepped,
    menu,
    test,
    notchBpfLabel,
    notchBpfLabelWide,
    altLpfLabel,
    hyperdriveLabel,
    mu,
    oversampling,
    delayPosition,
    sizeTab
};

/** The art strip of a button type (see art::allStrips). */
juce::String artStripFor (ButtonTypes);

/** Image-strip toggle look. Momentary buttons light when clicked and turn themselves off
    300 ms after the mouse is released. */
class ButtonLAF : public juce::LookAndFeel_V4,
                  public juce::MouseListener,
                  public juce::Button::Listener,
                  public juce::MultiTimer
{
public:
    ButtonLAF (ButtonTypes type, bool momentary);
    ~ButtonLAF() override;

    /** -1 re-applies the current setting, 0 draws normally, 1 always draws the off frame. */
    void disableButtonImage (int mode);
    bool isImageDisabled() const noexcept { return disabled; }

    /** The size the art is drawn at, centred in the button (current pixels). */
    void setDrawSize (int width, int height);

    /** For the corner tab: presses with x + y below this (button pixels) do not count. */
    void setDiagonalThreshold (float threshold) noexcept { diagonalThreshold = threshold; }

    /** True while the current press fell outside the tab's triangle. */
    bool isPressIgnored() const noexcept { return pending; }

    /** The frame the last paint used: 0 off, 1 on, -1 none yet. */
    int getLastDrawnFrame() const noexcept { return lastDrawnFrame; }

    static constexpr int momentaryPeriodMs = 300;

    //==============================================================================
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerID) override;

private:
    ButtonTypes type;
    bool momentary;
    ArtFrames art;   // frame 0 off, frame 1 on
    bool disabled = false;
    juce::Button* button = nullptr;
    bool mouseIsDown = false;
    juce::Point<int> mousePosition;
    int drawWidth = 0, drawHeight = 0;
    bool pending = false;
    float diagonalThreshold = 0.0f;
    int lastDrawnFrame = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};
} // namespace LAFs
