#pragma once

#include <juce_dsp/juce_dsp.h>

/** The DI band of the saturator: a fixed-Q (1/sqrt 2) low-pass followed by a fixed-Q
    high-pass, each of which can be skipped. */
class BandPassDI
{
public:
    using Section = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<double>, juce::dsp::IIR::Coefficients<double>>;

    BandPassDI();

    /** Prepares both sections for the processing settings, zeroes their states and designs them. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Zeroes both sections' states. */
    void reset() noexcept;

    /** Redesigns both sections from the stored frequencies, in place. */
    void updateCoefficients (double sampleRate) noexcept;

    /** Low-pass, then high-pass, each skipped while bypassed. */
    void process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept;

    /** Frequencies in Hz; they take effect at the next updateCoefficients(). */
    void setHighPassFrequency (float frequencyHz) noexcept { highPassFrequency = frequencyHz; }
    void setLowPassFrequency (float frequencyHz) noexcept { lowPassFrequency = frequencyHz; }
    float getHighPassFrequency() const noexcept { return highPassFrequency; }
    float getLowPassFrequency() const noexcept { return lowPassFrequency; }

    void setLowPassBypassed (bool shouldBeBypassed) noexcept { lowPassBypassed = shouldBeBypassed; }
    void setHighPassBypassed (bool shouldBeBypassed) noexcept { highPassBypassed = shouldBeBypassed; }

    const juce::dsp::IIR::Coefficients<double>& getLowPassCoefficients() const noexcept { return *lowPass.state; }
    const juce::dsp::IIR::Coefficients<double>& getHighPassCoefficients() const noexcept { return *highPass.state; }

    // Butterworth 1/Q, the sqrt(2) the two sections are designed with.
    static constexpr double inverseQ = 1.414213562373095;

private:
    Section lowPass, highPass;
    bool lowPassBypassed = false, highPassBypassed = false;
    float highPassFrequency = 50.0f, lowPassFrequency = 500.0f;
    int numChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandPassDI)
};
