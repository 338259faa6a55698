#include "ABPresetButtonLAF.h"

#include "ArtLibrary.h"

ABPresetButtonLAF::ABPresetButtonLAF (int k) : kind (k)
{
    checkAndSetImages();
}

ABPresetButtonLAF::~ABPresetButtonLAF()
{
    stopTimer();
}

void ABPresetButtonLAF::setCopyDirection (int direction)
{
    copyIntoA = direction != 0 ? 1 : 0;
    checkAndSetImages();

    if (lastButton != nullptr)
        lastButton->repaint();
}

void ABPresetButtonLAF::checkAndSetImages()
{
    if (kind == selector)
    {
        onImage = ArtLibrary::load ("ab_select_a.png");
        offImage = ArtLibrary::load ("ab_select_b.png");
        return;
    }

    const juce::String target = copyIntoA != 0 ? "a" : "b";
    onImage = ArtLibrary::load ("ab_copy_" + target + "_gold.png");
    offImage = ArtLibrary::load ("ab_copy_" + target + "_grey.png");
}

void ABPresetButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    lastButton = &b;

    if (kind != selector && flashRequested)
    {
        flashRequested = false;
        flashOn = true;
        startTimer (flashPeriodMs);
    }

    const bool lit = kind == selector ? b.getToggleState() : flashOn;
    g.drawImage (lit ? onImage : offImage, b.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ABPresetButtonLAF::timerCallback()
{
    stopTimer();
    flashOn = false;

    if (lastButton != nullptr)
        lastButton->repaint();
}
