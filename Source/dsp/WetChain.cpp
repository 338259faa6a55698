#include "plugin/VelaProcessor.h"

// The wet chain's entry point: every wet stage runs in here, in a fixed order.
void VelaProcessor::processWet (juce::AudioBuffer<double>& buffer)
{
    juce::ignoreUnused (buffer);
}
