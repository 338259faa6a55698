/*
 * Runs a low-pass biquad and then a high-pass biquad over each prepared channel, both with
 * Butterworth Q, so together they pass the band between the two corners. prepare must run before
 * process. A frequency change only takes effect through updateCoefficients.
 */
#include "BandPassDI.h"

#include "dsp/FilterDesign.h"

namespace design = vela::design;
using Coefficients = juce::dsp::IIR::Coefficients<double>;

// b0 = a0 = 1 with all other terms zero passes samples through unchanged until prepare designs the
// sections.
BandPassDI::BandPassDI()
    : lowPass (new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)),
      highPass (new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0))
{
}

void BandPassDI::prepare (const juce::dsp::ProcessSpec& spec)
{
    numChannels = (int) spec.numChannels;
    lowPass.prepare (spec);
    highPass.prepare (spec);
    // Zeroing happens after prepare, so both sections start from silence at the new settings.
    reset();
    updateCoefficients (spec.sampleRate);
}

void BandPassDI::reset() noexcept
{
    lowPass.reset();
    highPass.reset();
}

void BandPassDI::updateCoefficients (double sampleRate) noexcept
{
    const double lowPassHz = design::designFrequency (lowPassFrequency, sampleRate);
    const double highPassHz = design::designFrequency (highPassFrequency, sampleRate);

    design::assign (*lowPass.state, design::lowPass (lowPassHz, sampleRate, 1.0 / inverseQ));
    design::assign (*highPass.state, design::highPass (highPassHz, sampleRate, 1.0 / inverseQ));
}

void BandPassDI::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    auto block = context.getOutputBlock();
    // Only the prepared channels are filtered and any extra channels pass through untouched;
    // before prepare, numChannels is 0 and nothing runs.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) numChannels);

    if (channels == 0)
        return;

    auto preparedChannels = block.getSubsetChannelBlock (0, channels);
    juce::dsp::ProcessContextReplacing<double> prepared (preparedChannels);

    if (! lowPassBypassed)
        lowPass.process (prepared);

    if (! highPassBypassed)
        highPass.process (prepared);
}
