#include "DynamicsCurves.h"
#include "DynamicsModule.h"

using Param = DynamicsModule::Param;

void DynamicsModule::applyAutomaticTimes (const double* sideChain, int numSamples) noexcept
{
    const auto times = compressor.getCrestFactor().processBlock (sideChain, numSamples);

    // Silence has no crest factor: keep the times of the last block that had one.
    if (times.count == 0)
        return;

    if (compressor.isAutoAttack())
        compressor.setAttackMs (compressor.getAttackSmoothing().process (times.attackSeconds) * 1000.0 * 1.8);

    if (compressor.isAutoRelease())
        compressor.setReleaseMs (compressor.getReleaseSmoothing().process (times.releaseSeconds) * 1000.0 * 0.9);
}

void DynamicsModule::updateReleaseDoubling (bool justAboveThreshold) noexcept
{
    auto& ballistics = compressor.getBallistics();

    if (ballistics.isReleasing())
    {
        // Just above the threshold the release slows down once, which smooths the gain's return.
        if (!releaseDoubled && justAboveThreshold)
        {
            doubledReleaseMs = 2.0 * ballistics.getReleaseMs();
            compressor.setReleaseMs (doubledReleaseMs);
            releaseDoubled = true;
        }
    }
    else if (releaseDoubled)
    {
        // A parameter change in between wins over the halving.
        if (ballistics.getReleaseMs() == doubledReleaseMs)
            compressor.setReleaseMs (doubledReleaseMs / 2.0);

        releaseDoubled = false;
    }
}

void DynamicsModule::processCompressor (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>& sideChain) noexcept
{
    const int channels = juce::jmin (buffer.getNumChannels(), sideChain.getNumChannels(), compressor.getBallistics().getNumChannels());
    const int numSamples = buffer.getNumSamples();

    // The curve's bounds and logarithms, worked out once per block.
    const dynamics::GainComputer computer (compressor.getThresholdDecibels(), compressor.getRatio(), getParameter (Param::knee));
    const dynamics::ReductionCap cap (getParameter (Param::gainReductionLimit));
    const bool vintage = getParameter (Param::modernVintage) > 0.5f;
    const bool automatic = compressor.isAutoAttack() || compressor.isAutoRelease();
    const bool autoRelease = compressor.isAutoRelease();

    auto& ballistics = compressor.getBallistics();
    auto& colour1 = saturator (colourOne);
    auto& colour2 = saturator (colourTwo);
    double gain = 1.0;
    bool limited = false;
    constexpr int chunk = 256;
    double levels[chunk], gains[chunk];

    for (int ch = 0; ch < channels; ++ch)
    {
        const double* sc = sideChain.getReadPointer (ch);
        double* x = buffer.getWritePointer (ch);

        if (automatic)
            applyAutomaticTimes (sc, numSamples);

        // The detector runs sample by sample (the slowed release feeds back into it), then the
        // curve over the run at once, then the gains follow.
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = juce::jmin (chunk, numSamples - start);

            for (int i = 0; i < n; ++i)
            {
                levels[i] = ballistics.processSample (ch, sc[start + i]);

                if (!autoRelease)
                    updateReleaseDoubling (computer.isJustAboveThreshold (levels[i]));
            }

            computer.gainsFor (levels, gains, n);

            for (int i = 0; i < n; ++i)
            {
                const int k = start + i;
                gain = cap.apply (gains[i], limited);
                x[k] *= juce::jmin (gain, 1.0);

                if (vintage)
                {
                    const auto [drive1, drive2] = dynamics::colourDrives (gain, random.nextFloat());
                    colour1.setDrive (drive1);
                    colour2.setDrive (drive2);
                    colour1.render (x[k], ch);
                    colour2.render (x[k], ch);
                }
            }
        }
    }

    if (channels > 0 && numSamples > 0)
    {
        gainReduction = (float) gain;
        limitedFlag = limited;
    }

    ballistics.recoverFromNonFinite();
}
