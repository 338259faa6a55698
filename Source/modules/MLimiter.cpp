#include "MLimiter.h"

#include <cmath>

namespace LimiterDesign
{
double outputGainTargetFor (double thresholddB) noexcept
{
    if (thresholddB >= outputGainCeilingDb)
        return 0.0;

    return firstStageMakeUp * std::pow (10.0, -thresholddB / 20.0);
}

int outputGainRampLengthFor (double sampleRate) noexcept
{
    return juce::jmax (0, (int) std::floor (outputGainRampSeconds * sampleRate));
}
} // namespace LimiterDesign

template <typename SampleType>
MLimiter<SampleType>::MLimiter()
{
    update();
}

template <typename SampleType>
void MLimiter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    update();
    rampLength = LimiterDesign::outputGainRampLengthFor (sampleRate);
    reset();
}

template <typename SampleType>
void MLimiter<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputGain.reset (rampLength);
    outputGain.setCurrentAndTargetValue (getOutputGainTarget());
}

template <typename SampleType>
void MLimiter<SampleType>::update() noexcept
{
    const double threshold = thresholdDb.load (std::memory_order_relaxed);
    LimiterDesign::configureStages (firstStage, secondStage, firstStageThresholdDb.load (std::memory_order_relaxed),
                                    threshold, 5000.0, releaseMs.load (std::memory_order_relaxed));

    outputGainTarget.store (LimiterDesign::outputGainTargetFor (threshold), std::memory_order_relaxed);
}

template <typename SampleType>
void MLimiter<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    firstStage.process (context);

    if (context.isBypassed)
        return;

    auto& block = context.getOutputBlock();
    secondStage.process (juce::dsp::ProcessContextReplacing<SampleType> (block));

    const int currentMode = getMode();
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (currentMode == withOutputGain || currentMode == withOutputGainAndClip)
    {
        const double target = getOutputGainTarget();

        if (target != outputGain.getTargetValue())
            outputGain.setTargetValue (target);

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

    if (currentMode == withClip || currentMode == withOutputGainAndClip)
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            juce::FloatVectorOperations::clip (data, data, -clipLevel, clipLevel, (int) numSamples);
        }
}

template class MLimiter<float>;
template class MLimiter<double>;
