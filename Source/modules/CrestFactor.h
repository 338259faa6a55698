#pragma once

#include <juce_dsp/juce_dsp.h>

/** Running peak and mean square of a signal, whose ratio (the squared crest factor)
    drives automatic attack and release times.

    Both run through the same 200 ms one-pole average; the peak also jumps up to
    every new x² so it tracks transients.
*/
template <typename SampleType>
class CrestFactor
{
public:
    /** Averaging time of the peak and mean square. */
    static constexpr double averagingTimeSeconds = 0.2;

    /** Scales that turn 1/crest² into times in seconds. */
    static constexpr SampleType attackScale = SampleType (0.08);
    static constexpr SampleType releaseScale = SampleType (1.0);

    /** exp (-1 / (0.2·fs)); the input weight is 1 minus this. */
    static SampleType averagingCoefficientFor (double sampleRate) noexcept;

    /** Times in seconds for one squared crest factor: attack = 2·0.08/crest²,
        release = 2·1.0/crest² - attack. */
    static SampleType attackSecondsFor (SampleType crestSquared) noexcept;
    static SampleType releaseSecondsFor (SampleType crestSquared) noexcept;

    /** Block averages of the automatic times; count is 0 when no sample gave a crest factor. */
    struct Times
    {
        SampleType attackSeconds = 0, releaseSeconds = 0;
        int count = 0;
    };

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** Feeds one side-chain sample; returns peak / mean square, or 0 while both are still zero. */
    SampleType processSample (SampleType s) noexcept;

    /** Feeds a block and averages the automatic times over the samples that had a crest factor. */
    Times processBlock (const SampleType* samples, int numSamples) noexcept;

    SampleType getPeak() const noexcept { return peak; }
    SampleType getMeanSquare() const noexcept { return meanSquare; }
    SampleType getC0() const noexcept { return c0; }
    SampleType getC1() const noexcept { return c1; }

private:
    SampleType peak = 0, meanSquare = 0;
    SampleType c0 = averagingCoefficientFor (44100.0), c1 = SampleType (1) - c0;
};
