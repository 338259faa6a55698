/*
 * Runs the two-stage limiter. configure() pushes the stored settings into both MCompressor stages
 * whenever a setter runs and recomputes the output-gain target. process() runs the first stage and
 * then the second in place, followed by the mode's ramped make-up gain and hard clip. The output
 * gain is a linear SmoothedValue whose ramp length prepare() derives from the sample rate; reset()
 * jumps it to the target.
 */
#include "MLimiter.h"

#include <cmath>

namespace LimiterDesign
{
double outputGainTargetFor (double thresholddB) noexcept
{
    if (thresholddB >= outputGainCeilingDb)
        return 0.0;

    // A threshold of -6 dB gives about 1.54 × 1.995 ≈ 3.07; 0 dB gives the bare make-up of about
    // 1.54.
    return firstStageMakeUp * std::pow (10.0, -thresholddB / 20.0);
}

int outputGainRampLengthFor (double sampleRate) noexcept
{
    // 44.1 kHz gives 44 samples; the jmax turns a zero or negative rate into no ramp.
    return juce::jmax (0, (int) std::floor (outputGainRampSeconds * sampleRate));
}
} // namespace LimiterDesign

template <typename SampleType>
MLimiter<SampleType>::MLimiter()
{
    // Configuring here gives both stages their settings even before prepare() runs.
    configure();
}

template <typename SampleType>
void MLimiter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    rampLength = LimiterDesign::outputGainRampLengthFor (sampleRate);
    reset();
}

template <typename SampleType>
void MLimiter<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    // reset sets the ramp length, then the value jumps to the current target so no ramp is running
    // after a reset.
    outputGain.reset (rampLength);
    outputGain.setCurrentAndTargetValue (getOutputGainTarget());
}

template <typename SampleType>
void MLimiter<SampleType>::setThresholdDecibels (double thresholddB) noexcept
{
    thresholdDb = thresholddB;
    configure();
}

template <typename SampleType>
void MLimiter<SampleType>::setReleaseMs (double releaseTimeMs) noexcept
{
    releaseMs = releaseTimeMs;
    configure();
}

template <typename SampleType>
void MLimiter<SampleType>::setFirstStageThresholdDecibels (double thresholddB) noexcept
{
    firstStageThresholdDb = thresholddB;
    configure();
}

template <typename SampleType>
void MLimiter<SampleType>::configure() noexcept
{
    // The second stage is set to a 5000:1 ratio.
    LimiterDesign::configureStages (firstStage, secondStage, firstStageThresholdDb, thresholdDb, 5000.0, releaseMs);
    outputGainTarget = LimiterDesign::outputGainTargetFor (thresholdDb);
}

template <typename SampleType>
void MLimiter<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    // A bypassed context makes the first stage copy input to output, and the return below then
    // skips the rest.
    firstStage.process (context);

    if (context.isBypassed)
        return;

    auto& block = context.getOutputBlock();
    secondStage.process (juce::dsp::ProcessContextReplacing<SampleType> (block));

    // Reading the mode once keeps a whole block under a single mode.
    const Mode currentMode = mode;
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (currentMode == withOutputGain || currentMode == withOutputGainAndClip)
    {
        const double target = outputGainTarget;

        // A changed target is picked up only here, so its ramp starts with the next block.
        if (target != outputGain.getTargetValue())
            outputGain.setTargetValue (target);

        // The per-sample loop runs only while ramping; a settled gain is one multiply over the
        // block.
        if (outputGain.isSmoothing())
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto g = static_cast<SampleType> (outputGain.getNextValue());

                for (size_t ch = 0; ch < numChannels; ++ch)
                    block.getChannelPointer (ch)[i] *= g;
            }
        }
        else
        {
            block.multiplyBy (static_cast<SampleType> (outputGain.getCurrentValue()));
        }
    }

    // The clip comes after the gain, so it bounds the final output to ±5.5.
    if (currentMode == withClip || currentMode == withOutputGainAndClip)
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            juce::FloatVectorOperations::clip (data, data, -clipLevel, clipLevel, (int) numSamples);
        }
}

template class MLimiter<float>;
template class MLimiter<double>;
