/*
 * Implements a two-channel biquad whose per-channel frequency, Q and gain follow short linear
 * ramps. Six Smoothers, indexed frequency0 to gain1, hold the ramps, and the setters reach them
 * through setParameter, which either retargets a ramp or writes the active arrays directly. Each
 * process() call advances every ramp by getAdvancePerBlock() samples whatever the buffer length,
 * copies the ramp values into the active arrays, redesigns both coefficient sets and filters
 * channels 0 and 1. prepare() sets the ramp lengths from the sample rate; before it runs, the
 * defaults of 44.1 kHz and 44 steps apply.
 */
#include "MIIR2.h"

#include "dsp/FilterDesign.h"

#include <cmath>
#include <limits>

namespace design = vela::design;
using Coefficients = juce::dsp::IIR::Coefficients<double>;

//==============================================================================
void MIIR2::Smoother::setTarget (float newTarget) noexcept
{
    // Restarting with the same target would reset countdown to a full rampSteps and slow a running
    // ramp, so an unchanged target is ignored.
    if (newTarget == target)
        return;

    // A zero countdown would divide by zero in the step below, so a zero-length ramp jumps
    // instead.
    if (rampSteps <= 0)
    {
        setCurrentAndTarget (newTarget);
        return;
    }

    target = newTarget;
    countdown = rampSteps;
    // step is per sample: current 100, target 144 and rampSteps 44 give a step of 1.
    step = (target - current) / (float) countdown;
}

void MIIR2::Smoother::setCurrentAndTarget (float value) noexcept
{
    current = target = value;
    countdown = 0;
}

void MIIR2::Smoother::advance (int numSamples) noexcept
{
    // Snapping to target on the final advance keeps float accumulation from leaving current short
    // of or past it. With countdown 44 and an advance of 4, the eleventh call lands exactly on
    // target.
    if (countdown - numSamples <= 0)
    {
        current = target;
        countdown = 0;
        return;
    }

    current += (float) numSamples * step;
    countdown -= numSamples;
}

//==============================================================================
MIIR2::MIIR2()
    : filters { juce::dsp::IIR::Filter<double> (new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)),
                juce::dsp::IIR::Filter<double> (new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)) }
{
    // Seeding the ramps with the default active values makes the first ramp start from them rather
    // than from 0.
    for (size_t c = 0; c < 2; ++c)
    {
        smoothers[frequency0 + c].setCurrentAndTarget (frequency[c]);
        smoothers[q0 + c].setCurrentAndTarget (quality[c]);
        smoothers[gain0 + c].setCurrentAndTarget (gain[c]);
    }
}

void MIIR2::prepare (juce::dsp::ProcessSpec spec)
{
    sampleRate = spec.sampleRate;
    blockSize = (juce::int32) spec.maximumBlockSize;
    numChannels = (juce::int32) spec.numChannels;

    // At 44.1 kHz this gives 44 steps; at 48 kHz it gives 48.
    const auto steps = (juce::int32) std::floor (sampleRate * rampTime);

    for (size_t c = 0; c < 2; ++c)
    {
        const float active[] = { frequency[c], quality[c], gain[c] };
        const size_t first[] = { frequency0, q0, gain0 };

        for (size_t p = 0; p < 3; ++p)
        {
            auto& smoother = smoothers[first[p] + c];
            smoother.rampSteps = steps;
            // Settling each ramp on its active value drops any ramp still pending from before the
            // re-prepare.
            smoother.setCurrentAndTarget (active[p]);
        }
    }

    reset();
    // Redesigning here makes the coefficients match the new rate before the first process() call.
    updateCoefficients();
}

void MIIR2::reset() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}

int MIIR2::getAdvancePerBlock() const noexcept
{
    // Below 10 kHz the product is under one sample: the ramps would never move.
    return juce::jmax (1, (int) (std::ldexp (1.0, advanceExponent) * sampleRate * advanceTime));
}

void MIIR2::updateCoefficients() noexcept
{
    // With smoothing off, setParameter has already written the active arrays, so the ramps are not
    // read.
    if (smoothingOn)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            frequency[c] = smoothers[frequency0 + c].current;
            quality[c] = smoothers[q0 + c].current;
            gain[c] = smoothers[gain0 + c].current;
        }
    }

    // At 44.1 kHz the ceiling is about 20992 Hz. The clamp writes back into frequency, so
    // getFrequency reports the limited value even when the type check below returns early.
    const float highest = maximumFrequencyRatio * (float) sampleRate;

    for (auto& f : frequency)
        f = juce::jmin (f, highest);

    if (type < lowPass || type > peak)
        return;

    for (size_t c = 0; c < 2; ++c)
    {
        const double f = design::limit (frequency[c], minimumFrequencyHz, highest);
        const double q = design::limit (quality[c], minimumQ, std::numeric_limits<double>::max());
        auto& target = *filters[c].coefficients;

        if (type == lowPass)
            design::assign (target, design::lowPass (f, sampleRate, q));
        else if (type == highPass)
            design::assign (target, design::highPass (f, sampleRate, q));
        else
            design::assign (target, design::peak (f, sampleRate, q, design::limit (gain[c], minimumGainFactor, std::numeric_limits<double>::max())));
    }
}

void MIIR2::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int advance = getAdvancePerBlock();

    for (auto& smoother : smoothers)
        smoother.advance (advance);

    updateCoefficients();

    // Ramps and coefficients keep moving while bypassed, so leaving bypass resumes at current
    // values.
    if (bypassed)
        return;

    // Only the first two channels are filtered; a mono buffer uses filter 0 alone.
    const int channels = juce::jmin (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();

    // JUCE's block loop does the same sums as processSample, with the state in registers.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& filter = filters[(size_t) ch];
        double* samples = buffer.getWritePointer (ch);
        juce::dsp::AudioBlock<double> block (&samples, 1, (size_t) numSamples);
        filter.process (juce::dsp::ProcessContextReplacing<double> (block));
        // This flushes tiny state values to zero so that silence does not leave denormals in the
        // recursion.
        filter.snapToZero();
    }
}

void MIIR2::setParameter (SmootherIndex first, std::array<float, 2>& active, int channel, float value) noexcept
{
    jassert (channel == 0 || channel == 1);

    // jassert only fires in debug builds; this check keeps release builds from indexing outside
    // the six smoothers.
    if (channel != 0 && channel != 1)
        return;

    auto& smoother = smoothers[(size_t) first + (size_t) channel];

    if (smoothingOn)
    {
        smoother.setTarget (value);
    }
    else
    {
        smoother.setCurrentAndTarget (value);
        // The new value is active at once, but the coefficients change only at the next
        // updateCoefficients().
        active[(size_t) channel] = value;
    }
}

void MIIR2::setFrequency (int channel, float frequencyHz) noexcept { setParameter (frequency0, frequency, channel, frequencyHz); }
void MIIR2::setQ (int channel, float q) noexcept { setParameter (q0, quality, channel, q); }
void MIIR2::setGain (int channel, float gainFactor) noexcept { setParameter (gain0, gain, channel, gainFactor); }

const juce::dsp::IIR::Coefficients<double>& MIIR2::getCoefficients (int channel) const noexcept
{
    // An out-of-range channel is clamped to 0 or 1 rather than rejected.
    return *filters[(size_t) juce::jlimit (0, 1, channel)].coefficients;
}
