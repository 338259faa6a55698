#include "engine/VelaEngine.h"

VelaEngine::VelaEngine (const BusLayout& buses, const ParameterValues& initialValues)
    : layout (buses)
{
    // Everything is derived from these when the engine is prepared.
    for (int i = 0; i < vela::numParameters; ++i)
        settings.store ((vela::ParamIndex) i, initialValues[(size_t) i]);

    settings.takeAll (current);

    // The wet limiter's fixed settings (thresholds in dB, release in ms).
    wetLimiter.setThresholdDecibels (-0.5);
    wetLimiter.setFirstStageThresholdDecibels (10.0);
    wetLimiter.setReleaseMs (1.0);
    wetLimiter.setMode (MLimiter<double>::withOutputGainAndClip);

    // The bias and its compensation glide in decibels, so their product stays 1 on the way.
    biasGain.setGlidesInDecibels (true);
    biasCompensation.setGlidesInDecibels (true);

    allocateBuffers (preparedBlockSize);
    filterBank.prepare (44100.0, 1024, 1);
}

VelaEngine::~VelaEngine() = default;

void VelaEngine::allocateBuffers (int maximumBlockSize)
{
    const int mainChannels = juce::jmax (1, layout.mainInputs);
    const int hostChannels = juce::jmax (layout.totalInputs, layout.totalOutputs, 2);

    allocatedChannels = hostChannels;
    preparedMainChannels = mainChannels;

    hostCopy.setSize (hostChannels, maximumBlockSize);
    mainBuffer.setSize (mainChannels, maximumBlockSize);
    sidechainBuffer.setSize (hostChannels, maximumBlockSize);
    dryBuffer.setSize (mainChannels, maximumBlockSize);
    delayedDryBuffer.setSize (mainChannels, maximumBlockSize);
    wetScratch.setSize (mainChannels, maximumBlockSize);
    fadeBuffer.setSize (mainChannels, maximumBlockSize);

    character.allocate (mainChannels, maximumBlockSize);
    followers.allocate (mainChannels, maximumBlockSize);
}

// The last line of defence behind the input guard: a block whose output is not finite
// leaves every recursive state suspect, so it is all cleared, on the audio thread, without
// allocating. Settings and gain levels are kept; the modules clear their own stuck states.
void VelaEngine::reset() noexcept
{
    followers.reset();
    driveSection.reset();
    colour.reset();
    filters.reset();
    filterBank.reset();
    character.reset();
    wetLimiter.reset();
    wetDelay.reset();
    mixer.reset();
    outputLimiter.reset();

    // A gain ramp that started from a bad level would carry it into the next block.
    for (auto* gain : { &biasGain, &biasCompensation, &wetOutputGain, &masterGain })
        gain->reset();

    telemetry.limiterMeterDb.store (0.0f);
}
