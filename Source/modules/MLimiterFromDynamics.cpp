/*
 * Builds the same two-stage chain as MLimiter through LimiterDesign, with a 1000:1 second stage
 * and a first stage fixed at -1 dB. process() runs only the stages. The output gain is sized and
 * reset here but never applied by this class.
 */
#include "MLimiterFromDynamics.h"

template <typename SampleType>
MLimiterFromDynamics<SampleType>::MLimiterFromDynamics()
{
    configure();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    rampLength = LimiterDesign::outputGainRampLengthFor (spec.sampleRate);
    // reset() runs after rampLength is recomputed, so the output gain takes the new length.
    reset();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputGain.reset (rampLength);
    outputGain.setCurrentAndTargetValue (outputGainTarget);
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::setThresholdDecibels (double thresholddB) noexcept
{
    thresholdDb = thresholddB;
    configure();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::setReleaseMs (double releaseTimeMs) noexcept
{
    releaseMs = releaseTimeMs;
    configure();
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::configure() noexcept
{
    LimiterDesign::configureStages (firstStage, secondStage, firstStageThresholdDb, thresholdDb, 1000.0, releaseMs);
    outputGainTarget = LimiterDesign::outputGainTargetFor (thresholdDb);
}

template <typename SampleType>
void MLimiterFromDynamics<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    firstStage.process (context);

    // The first stage has already copied input to output for a bypassed context.
    if (context.isBypassed)
        return;

    secondStage.process (juce::dsp::ProcessContextReplacing<SampleType> (context.getOutputBlock()));
}

template class MLimiterFromDynamics<float>;
template class MLimiterFromDynamics<double>;
