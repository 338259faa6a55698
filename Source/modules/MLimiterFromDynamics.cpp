#include "MLimiterFromDynamics.h"

template <typename SampleType>
MLimiterFromDynamics<SampleType>::MLimiterFromDynamics()
{
    update();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    update();
    rampLength = LimiterDesign::outputGainRampLengthFor (spec.sampleRate);
    reset();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputGain.reset (rampLength);
    outputGain.setCurrentAndTargetValue (getOutputGainTarget());
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::update() noexcept
{
    const double threshold = thresholdDb.load (std::memory_order_relaxed);
    LimiterDesign::configureStages (firstStage, secondStage, firstStageThresholdDb, threshold, 1000.0,
                                    releaseMs.load (std::memory_order_relaxed));

    outputGainTarget.store (LimiterDesign::outputGainTargetFor (threshold), std::memory_order_relaxed);
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    firstStage.process (context);

    if (context.isBypassed)
        return;

    secondStage.process (juce::dsp::ProcessContextReplacing<SampleType> (context.getOutputBlock()));
}

template class MLimiterFromDynamics<float>;
template class MLimiterFromDynamics<double>;
