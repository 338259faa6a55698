#include "MasterGain.h"

void MasterGain::setLevelWithoutRamp (double newLevel) noexcept
{
    setLevel (newLevel);
    previousLevel = newLevel;
}

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const double currentLevel = getLevel();
    const double s = (double) scale.load (std::memory_order_relaxed);
    const double startGain = previousLevel * s;
    const double endGain = currentLevel * s;
    const int numSamples = buffer.getNumSamples();

    if (startGain != endGain)
    {
        if (numSamples > 0)
        {
            const double step = (endGain - startGain) / (double) numSamples;

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                auto* data = buffer.getWritePointer (ch);

                for (int k = 0; k < numSamples; ++k)
                    data[k] *= startGain + (double) k * step;
            }
        }
    }
    else if (endGain == 0.0)
    {
        buffer.clear();
    }
    else if (endGain != 1.0)
    {
        buffer.applyGain (endGain);
    }

    previousLevel = currentLevel;
}
