/*
 * Limits the final wet signal and turns the level lost in doing so into a gain-reduction reading.
 * The level is the mean of the channels' RMS in dB, measured on the same block before and after
 * the limiter. The reading jumps up to a larger reduction at once and only glides down to a
 * smaller one.
 */
#include "engine/OutputLimiterStage.h"

#include "dsp/ChannelRms.h"

namespace
{
/** Mean over channels of each channel's RMS. */
double meanRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    if (buffer.getNumChannels() == 0)
        return 0.0;

    return vela::summedChannelRms (buffer) / buffer.getNumChannels();
}

double levelDb (double rms) noexcept
{
    // A non-positive RMS, or anything below -100 dB, reads as -100 dB; an RMS of 0.5 gives about
    // -6.02 dB.
    return rms > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (rms)) : -100.0;
}
} // namespace

OutputLimiterStage::OutputLimiterStage()
{
    limiter.setThresholdDecibels (0.0);
    limiter.setFirstStageThresholdDecibels (0.0);
    limiter.setReleaseMs (10.0);
    limiter.setMode (MLimiter<double>::stagesOnly);
}

void OutputLimiterStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    limiter.prepare (spec);

    // Half a second of samples, 24000 at 48000 Hz, is the meter's fall time.
    meterRampLength = (int) std::floor (0.5 * spec.sampleRate);
    meter.reset (meterRampLength);
    meter.setCurrentAndTargetValue (0.0);
}

void OutputLimiterStage::reset() noexcept
{
    limiter.reset();
    meter.setCurrentAndTargetValue (0.0);
}

float OutputLimiterStage::process (juce::AudioBuffer<double>& wet) noexcept
{
    const double levelIn = levelDb (meanRms (wet));
    juce::dsp::AudioBlock<double> block (wet);
    limiter.process (juce::dsp::ProcessContextReplacing<double> (block));
    const double levelOut = levelDb (meanRms (wet));
    const double reduction = levelIn - levelOut;

    // The meter jumps up at once and falls back slowly.
    meter.skip (wet.getNumSamples());

    if (reduction > meter.getCurrentValue())
        meter.setCurrentAndTargetValue (reduction);
    else
        meter.setTargetValue (reduction);

    return (float) meter.getCurrentValue();
}
