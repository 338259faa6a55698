/*
 * Fills the parameter store with the module's starting values; any parameter not listed keeps the
 * array's zero, so its switch starts off and its dB value at 0 dB.
 */
#include "DynamicsParameters.h"

#include <cmath>
#include <utility>

DynamicsParameters::DynamicsParameters() noexcept
{
    using P = DynamicsParam;
    // 10^0.0005 ≈ 1.0012: a linear gain just above 1, so it counts as above 1 rather than equal to
    // it.
    const float smallestBoost = std::pow (10.0f, 0.0005f);
    const std::pair<P, float> defaults[] = {
        { P::highpass, 0.5f },
        { P::outputGain, smallestBoost },
        { P::inputGain, 1.0f },
        { P::ratio, 1.0f },
        { P::attackTime, 5.0f },
        { P::releaseTime, 5.0f },
        { P::gainReductionLimit, 50.0f },
        { P::clipperRelease, 1.0f },
        { P::inLowpassShelfingFrequency, 45.0f },
        { P::inHighpassShelfingGain, 1.0f },
        { P::inHighpassShelfingFrequency, 9000.0f },
        { P::masterGain, smallestBoost },
        { P::scLowpassShelfingFrequency, 20000.0f },
        { P::scHighpassShelfingFrequency, 30.0f },
        { P::inBandpassOneFreq, 100.0f },
        { P::inBandpassTwoFreq, 100.0f },
        { P::scBandpassOneFreq, 100.0f },
        { P::scBandpassTwoFreq, 100.0f },
    };

    // Each parameter appears once in the list; a repeated entry would overwrite the earlier one.
    for (const auto& [p, v] : defaults)
        set (p, v);
}
