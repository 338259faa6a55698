#include "dsp/ChannelRms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (ChannelRms, SumsEachChannelsRmsLevelToTheBit)
{
    // Odd and even lengths, one to three channels (a pair and a channel on its own), and
    // samples whose squares round differently in every order but the sample order.
    for (const int channels : { 1, 2, 3 })
        for (const int length : { 1, 2, 7, 300 })
        {
            juce::AudioBuffer<double> buffer (channels, length);
            juce::Random random (channels * 1000 + length);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, (random.nextDouble() * 2.0 - 1.0) * std::pow (10.0, random.nextInt (6) - 3));

            double expected = 0.0;
            for (int ch = 0; ch < channels; ++ch)
                expected += buffer.getRMSLevel (ch, 0, length);

            EXPECT_EQ (vela::summedChannelRms (buffer), expected) << channels << " channels, " << length << " samples";
        }
}

TEST (ChannelRms, SilentEmptyAndNonFiniteBuffers)
{
    juce::AudioBuffer<double> cleared (2, 16);
    cleared.clear();
    EXPECT_EQ (vela::summedChannelRms (cleared), 0.0);

    juce::AudioBuffer<double> empty (2, 0);
    EXPECT_EQ (vela::summedChannelRms (empty), 0.0);

    juce::AudioBuffer<double> poisoned (2, 16);
    poisoned.clear();
    poisoned.setSample (1, 5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isnan (vela::summedChannelRms (poisoned)));
}
