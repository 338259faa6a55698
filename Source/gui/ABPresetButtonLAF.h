#pragma once

#include "ArtFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Look of the A/B selector (kind 0: A lit when on, B lit when off) and of the copy button
    (kind 2: copy-into-A or copy-into-B art, flashing gold for 100 ms after a copy). */
class ABPresetButtonLAF : public juce::LookAndFeel_V4,
                          public juce::Timer
{
public:
    enum Kind { selector = 0, copyButton = 2 };

    explicit ABPresetButtonLAF (int kind);
    ~ABPresetButtonLAF() override;

    /** For the copy button: 1 shows copy-into-A art, 0 copy-into-B. */
    void setCopyDirection (int direction);
    int getCopyDirection() const noexcept { return copyIntoA; }

    /** Chooses the art pair for the current kind and direction. */
    void checkAndSetImages();

    /** Asks for the 100 ms gold highlight on the next draw. */
    void requestFlash() noexcept { flashRequested = true; }
    bool isFlashOn() const noexcept { return flashOn; }

    static constexpr int flashPeriodMs = 100;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    int kind;
    int copyIntoA = 0;
    ArtFrames onArt, offArt;   // selector: A lit, B lit; copy button: gold, grey
    bool flashRequested = false, flashOn = false;
    juce::Component::SafePointer<juce::Component> lastButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABPresetButtonLAF)
};
