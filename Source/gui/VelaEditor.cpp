#include "VelaEditor.h"

#include "plugin/VelaProcessor.h"

VelaEditor::VelaEditor (VelaProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (baseWidth, baseHeight);
}

VelaEditor::~VelaEditor() = default;

void VelaEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d21));
    g.setColour (juce::Colours::lightgrey);
    g.setFont (24.0f);
    g.drawFittedText (processor.getName(), getLocalBounds(), juce::Justification::centred, 1);
}
