#include "engine/EnvelopeFollowers.h"

#include "dsp/Decibels.h"

#include <limits>

namespace
{
constexpr double detectorThresholdDb = -50.0;
constexpr double detectorRatio = 5000.0;
} // namespace

void EnvelopeFollowers::allocate (int numChannels, int maximumBlockSize)
{
    for (auto& buffer : buffers)
        buffer.setSize (numChannels, maximumBlockSize);
}

void EnvelopeFollowers::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto& mu : muCompressors)
    {
        mu.prepare (spec);
        mu.setThresholdDecibels (-30.0);
        mu.setRatio (80.0);
        mu.setAttackMs (1.0);
        mu.setReleaseMs (1.0);
    }

    for (auto& detector : detectors)
    {
        detector.prepare (spec);
        detector.setLevelType (MCompressor<double>::LevelType::peak);
        detector.setRatio (detectorRatio);
    }
}

void EnvelopeFollowers::reset() noexcept
{
    sums[0] = sums[1] = {};

    for (auto* compressor : { &muCompressors[0], &muCompressors[1], &detectors[0], &detectors[1] })
        compressor->reset();
}

void EnvelopeFollowers::setTimes (float attackOne, float releaseOne, float attackTwo, float releaseTwo) noexcept
{
    // Larger attack knob values are faster: the knob counts down from 2 s (3 s for EF2).
    detectors[0].setAttackMs (2000.0 - attackOne);
    detectors[1].setAttackMs (3000.0 - attackTwo);
    detectors[0].setReleaseMs (releaseOne);
    detectors[1].setReleaseMs (releaseTwo);

    for (auto& detector : detectors)
    {
        detector.setThresholdDecibels (detectorThresholdDb);
        detector.setRatio (detectorRatio);
    }
}

void EnvelopeFollowers::process (const juce::AudioBuffer<double>& source, int numChannels, int numSamples,
                                 const float (&levelsDb)[2], bool mu) noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        auto& buffer = buffers[k];
        buffer.setSize (numChannels, numSamples, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, source, juce::jmin (ch, source.getNumChannels() - 1), 0, numSamples);

        if (levelsDb[k] != 0.0f)
            buffer.applyGain (vela::decibelsToGain (levelsDb[k]));

        if (mu)
        {
            juce::dsp::AudioBlock<double> block (buffer);
            muCompressors[k].process (juce::dsp::ProcessContextReplacing<double> (block));
        }
    }

    for (int k = 0; k < 2; ++k)
        processDspCompressor (buffers[k], detectors[k], sums[k]);
}

void EnvelopeFollowers::finishPeriod() noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        envelopes[k] = sums[k].weight > 0.0 ? (float) (-sums[k].decibels / sums[k].weight) : 0.0f;
        sums[k] = {};
    }
}

void EnvelopeFollowers::processDspCompressor (juce::AudioBuffer<double>& input, MCompressor<double>& detector, Sum& sum) noexcept
{
    const auto threshold = detector.getThreshold();
    const auto thresholdInverse = detector.getThresholdInverse();
    const auto exponent = detector.getRatioInverse() - 1.0;
    auto& ballistics = detector.getBallistics();

    const int numSamples = input.getNumSamples();
    const int numChannels = juce::jmin (input.getNumChannels(), ballistics.getNumChannels());

    // Each sample's gain is (level / threshold)^exponent, counted in dB and floored at
    // -100 dB. In dB that is 20·exponent·log10 (level / threshold), and a sum of log10s is
    // the log10 of a product: one logarithm per run of samples instead of a power and a
    // logarithm per sample. Past `floorRatio` the gain is below -100 dB (or not a number).
    const double floorRatio = exponent < 0.0 ? std::pow (10.0, -5.0 / exponent) : std::numeric_limits<double>::infinity();
    double sumDb = 0.0;
    int counted = 0;

    // A silent channel leaves its detector where it was. The detector buffer is scratch: its
    // samples become the levels; a stereo pair with both channels sounding runs in one pass.
    bool sounding[2] = {};

    for (int ch = 0; ch < juce::jmin (numChannels, 2); ++ch)
        sounding[ch] = input.getMagnitude (ch, 0, numSamples) > 0.0;

    const bool pair = numChannels >= 2 && sounding[0] && sounding[1];

    if (pair)
        ballistics.processLevelsPair (input.getReadPointer (0), input.getReadPointer (1),
                                      input.getWritePointer (0), input.getWritePointer (1), numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (ch >= 2 ? input.getMagnitude (ch, 0, numSamples) <= 0.0 : ! sounding[ch])
            continue;

        auto* levels = input.getWritePointer (ch);

        if (! pair || ch >= 2)
            ballistics.processLevels (ch, levels, levels, numSamples);

        ++counted;

        double product = 1.0, log10Sum = 0.0;
        int floored = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            const double level = levels[i];

            if (level < threshold || level <= 0.0 || exponent == 0.0)
                continue; // a gain of 1, 0 dB

            const double ratio = level * thresholdInverse;

            if (! (ratio <= floorRatio))
            {
                ++floored;
                continue;
            }

            product *= ratio;

            // Far from overflow: ratio stays below floorRatio, and 1e150 · floorRatio is finite.
            if (product > 1.0e150)
            {
                log10Sum += std::log10 (product);
                product = 1.0;
            }
        }

        log10Sum += std::log10 (product);
        sumDb += 20.0 * exponent * log10Sum - 100.0 * floored;
    }

    ballistics.recoverFromNonFinite();
    sum.decibels += sumDb;
    sum.weight += (double) counted * numSamples;
}
