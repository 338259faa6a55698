#include "Vela.h"

#include "FilterDesign.h"

#include <limits>

namespace design = vela::design;
using Coefficients = juce::dsp::IIR::Coefficients<double>;

Vela::Vela()
{
    // Silent until the first design. The first-order sections keep three coefficients for
    // life: a change of order would make the filters reallocate on the audio thread.
    for (auto index : { hpfFirstOrder, lpfFirstOrder })
        sections[(size_t) index].state = new Coefficients (0.0, 0.0, 1.0, 0.0);

    for (auto index : { hpfSecondOrder, notchPeak1, notchPeak2, lpfSecondOrder })
        sections[(size_t) index].state = new Coefficients (0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
}

void Vela::prepare (double sampleRate, int blockSize, int channels)
{
    numChannels = channels;
    spec = { sampleRate, (juce::uint32) juce::jmax (0, blockSize), (juce::uint32) juce::jmax (0, channels) };

    for (auto& section : sections)
        section.prepare (spec);

    reset();
}

void Vela::reset() noexcept
{
    for (auto& section : sections)
        section.reset();
}

double Vela::designQ (double q) noexcept
{
    return design::limit (q, minimumQ, std::numeric_limits<double>::max());
}

void Vela::updateHpfFilter (float frequencyHz) noexcept
{
    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    design::assign (*sections[hpfFirstOrder].state, design::firstOrderHighPass (f, fs));
    design::assign (*sections[hpfSecondOrder].state, design::highPass (f, fs, design::thirdOrderButterworthQ()));
}

void Vela::updateHighCutoffFilter (float frequencyHz) noexcept
{
    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    design::assign (*sections[lpfFirstOrder].state, design::firstOrderLowPass (f, fs));
    design::assign (*sections[lpfSecondOrder].state, design::lowPass (f, fs, design::thirdOrderButterworthQ()));
}

void Vela::updateNotchPeakFilter1 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    notchPeakFrequency1 = frequencyHz;
    updateNotchPeak (sections[notchPeak1], frequencyHz, balance, q, peakType, mu);
}

void Vela::updateNotchPeakFilter2 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    notchPeakFrequency2 = frequencyHz;
    updateNotchPeak (sections[notchPeak2], frequencyHz, balance, q, peakType, mu);
}

void Vela::updateNotchPeak (Section& section, float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    // Curves outside 0..5 leave the section as it is.
    if (balance < notch3 || balance > peak3)
        return;

    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    if (balance <= notch1)
    {
        design::assign (*section.state, design::notch (f, fs, designQ (q)));
        return;
    }

    const double bandQ = designQ (mu != 0 ? (double) q * 0.5 : (double) q);

    if (peakType != bandPassType)
        design::assign (*section.state, design::peak (f, fs, bandQ, bellGainFactor));
    else
        design::assign (*section.state, design::bandPass (f, fs, bandQ));
}

void Vela::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    auto block = context.getOutputBlock();
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) juce::jmax (0, numChannels));

    // Channels beyond the prepared count have no filters; they pass unchanged.
    if (channels == 0)
        return;

    auto prepared = block.getSubsetChannelBlock (0, channels);

    for (size_t i = 0; i < sections.size(); ++i)
    {
        juce::dsp::ProcessContextReplacing<double> sectionContext (prepared);
        sectionContext.isBypassed = bypassed[i];
        sections[i].process (sectionContext);
    }
}

void Vela::setBypassed (SectionIndex section, bool shouldBeBypassed) noexcept
{
    bypassed[(size_t) section] = shouldBeBypassed;
}

bool Vela::isBypassed (SectionIndex section) const noexcept
{
    return bypassed[(size_t) section];
}

const juce::dsp::IIR::Coefficients<double>& Vela::getCoefficients (SectionIndex section) const noexcept
{
    return *sections[(size_t) section].state;
}
