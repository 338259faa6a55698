#include "engine/VelaEngine.h"

VelaEngine::VelaEngine (const BusLayout& buses, const ParameterValues& initialValues, std::function<void()> onLatencyPosted)
    : latencyPosted (std::move (onLatencyPosted)),
      layout (buses)
{
    for (size_t i = 0; i < parameterCopies.size(); ++i)
        parameterCopies[i].store (initialValues[i]);

    setUpSignalPath();
    allocateBuffers (preparedBlockSize);
    filterBank.prepare (44100.0, 1024, 1);
}

VelaEngine::~VelaEngine() = default;

void VelaEngine::allocateBuffers (int maximumBlockSize)
{
    const int mainChannels = juce::jmax (1, layout.mainInputs);
    const int hostChannels = juce::jmax (layout.totalInputs, layout.totalOutputs, 2);

    allocatedChannels = hostChannels;

    hostCopy.setSize (hostChannels, maximumBlockSize);
    mainBuffer.setSize (mainChannels, maximumBlockSize);
    sidechainBuffer.setSize (hostChannels, maximumBlockSize);
    dryBuffer.setSize (mainChannels, maximumBlockSize);
    wetScratchOne.setSize (mainChannels, maximumBlockSize);
    wetScratchTwo.setSize (mainChannels, maximumBlockSize);
    fadeBuffer.setSize (mainChannels, maximumBlockSize);

    for (auto* b : { &harmonicsBuffer, &bleedBuffer, &crosstalkBuffer, &mojoBufferOne, &mojoBufferTwo,
                     &detectorBufferOne, &detectorBufferTwo })
        b->setSize (mainChannels, maximumBlockSize);
}
