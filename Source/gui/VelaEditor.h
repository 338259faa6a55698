#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelaProcessor;

/** The plug-in window. Holds a plain reference to the processor; closing it never touches DSP state. */
class VelaEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelaEditor (VelaProcessor&);
    ~VelaEditor() override;

    void paint (juce::Graphics&) override;

    /** Size of the canvas every position is given on. */
    static constexpr int baseWidth = 839;
    static constexpr int baseHeight = 563;

private:
    VelaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaEditor)
};
