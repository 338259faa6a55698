#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/** The digital filter bank of the wet path: a third-order Butterworth high-pass, two
    notch/peak filters and a third-order Butterworth low-pass, as six IIR sections run in
    that order.

    Every update writes new numbers into the sections' existing coefficient objects, so it
    never allocates and never resets a filter state.

    The arithmetic is that of juce::dsp::IIR::Filter, term for term; a stereo pair runs its
    two channels in the lanes of one vector and all six sections in one pass over the block,
    which gives the same samples in about a third of the instructions.
*/
class Vela
{
public:
    /** Curve of a notch/peak filter, numbered as the curve parameters. The depth difference
        between the three notches (and the three peaks) comes only from the Q the caller passes. */
    enum Balance
    {
        notch3 = 0,
        notch2,
        notch1,
        peak1,
        peak2,
        peak3
    };

    /** The six sections, in processing order. */
    enum SectionIndex
    {
        hpfFirstOrder = 0,
        hpfSecondOrder,
        notchPeak1,
        notchPeak2,
        lpfFirstOrder,
        lpfSecondOrder,
        numSections
    };

    /** Peak type of a band curve: 0 is "BP" (band-pass), anything else "Bell". */
    static constexpr int bandPassType = 0;

    /** Gain factor of a "Bell" curve at its centre (about +6.02 dB). */
    static constexpr double bellGainFactor = 2.0;

    // Keeps the band and notch designs finite for a Q of 0 or below.
    static constexpr double minimumQ = 0.001;

    Vela();

    /** Stores the channel count and the processing settings, prepares all six sections and zeroes their states. */
    void prepare (double sampleRate, int blockSize, int numChannels);

    /** Zeroes every per-channel filter state. */
    void reset() noexcept;

    /** Redesigns the two high-pass sections for a cut-off in Hz. */
    void updateHpfFilter (float frequencyHz) noexcept;

    /** Redesigns the two low-pass sections for a cut-off in Hz. */
    void updateHighCutoffFilter (float frequencyHz) noexcept;

    /** Stores the frequency and, for a balance of 0..5, redesigns notch/peak section 1.
        peakType: 0 = "BP", otherwise "Bell". mu not 0 halves the Q of the band curves. */
    void updateNotchPeakFilter1 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept;

    /** As updateNotchPeakFilter1, for notch/peak section 2. */
    void updateNotchPeakFilter2 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept;

    /** Runs the six sections in order over the first prepared channels of the block. A bypassed
        section still advances its state but passes its input through. */
    void process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept;

    /** Sets or clears a section's bypass flag. */
    void setBypassed (SectionIndex section, bool shouldBeBypassed) noexcept;
    bool isBypassed (SectionIndex section) const noexcept;

    /** The shared coefficient set of a section (normalised: b0, b1, [b2,] a1[, a2]). */
    const juce::dsp::IIR::Coefficients<double>& getCoefficients (SectionIndex section) const noexcept;

    /** Last frequency given to updateNotchPeakFilter1 / 2, in Hz. */
    float getNotchPeakFrequency1() const noexcept { return notchPeakFrequency1; }
    float getNotchPeakFrequency2() const noexcept { return notchPeakFrequency2; }

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }
    int getNumChannels() const noexcept { return numChannels; }

    /** The Q a band or notch design is actually made with: at least minimumQ. */
    static double designQ (double q) noexcept;

private:
    using Coefficients = juce::dsp::IIR::Coefficients<double>;

    // Each section keeps two state values per channel (a first-order one uses only the first).
    static constexpr size_t statesPerChannel = 2 * numSections;

    void updateNotchPeak (Coefficients& section, float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept;
    void processPair (double* left, double* right, size_t numSamples, double* stateLeft, double* stateRight) noexcept;
    void processChannel (double* samples, size_t numSamples, double* channelState) noexcept;

    std::array<Coefficients::Ptr, numSections> sections;
    std::array<bool, numSections> bypassed {};
    std::vector<double> states = std::vector<double> (statesPerChannel, 0.0);
    int numChannels = 1;
    juce::dsp::ProcessSpec spec { 44100.0, 1024, 1 };
    float notchPeakFrequency1 = 500.0f;
    float notchPeakFrequency2 = 500.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vela)
};
