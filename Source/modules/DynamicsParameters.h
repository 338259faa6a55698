#pragma once

#include <array>
#include <cstddef>

/** The dynamics module's parameters, with the unit each value is given in. Switches are
    off at 0 and on at anything else. */
enum class DynamicsParam
{
    highpass,                    ///< side-chain high-pass, Hz (skipped below 10)
    outputGain,                  ///< linear gain; above 1 it also drives the input class saturators
    inputGain,                   ///< linear gain; above 1 it also drives the output class saturators
    mix,                         ///< dry/wet, 0..1
    bypass,                      ///< switch (stored only)
    threshold,                   ///< dB
    ratio,                       ///< n:1
    attackTime,                  ///< seconds
    releaseTime,                 ///< seconds
    gainReductionLimit,          ///< dB of reduction at most
    knee,                        ///< dB
    inLowpassShelfingGain,       ///< dB
    internalSC,                  ///< switch: the output is the side chain
    compColourState,             ///< stored only
    clipperRelease,              ///< ms
    modernVintage,               ///< switch: vintage colour
    inLowpassShelfingFrequency,  ///< Hz
    inHighpassShelfingGain,      ///< dB
    inHighpassShelfingFrequency, ///< Hz
    autoRelease,                 ///< switch
    autoAttack,                  ///< switch
    masterGain,                  ///< linear gain
    inClass,                     ///< input class saturator: 0 none, 1 or 2
    outClass,                    ///< output class saturator: 0 none, 1 or 2
    lookAhead,                   ///< stored only
    linkUnlink,                  ///< switch: off links the channels' detection
    guiSwitch,                   ///< stored only
    scLowpassShelfingFrequency,  ///< Hz
    scHighpassShelfingFrequency, ///< Hz
    scLowpassShelfingGain,       ///< dB
    scHighpassShelfingGain,      ///< dB
    shelfingFilterSwitch,        ///< stored only
    inBandpassOneFreq,           ///< Hz
    inBandpassTwoFreq,           ///< Hz
    scBandpassOneFreq,           ///< Hz
    scBandpassTwoFreq,           ///< Hz
    inBandpassOneGain,           ///< dB
    inBandpassTwoGain,           ///< dB
    scBandpassOneGain,           ///< dB
    scBandpassTwoGain,           ///< dB
    inBandpassOneSwitch,         ///< switch: the input low slot uses its band, not its shelf
    inBandpassTwoSwitch,         ///< switch: the input high slot uses its band
    scBandpassOneSwitch,         ///< switch: the side-chain low slot uses its band
    scBandpassTwoSwitch,         ///< switch: the side-chain high slot uses its band
    inLowpassBandpassOnOff,      ///< switch: input low slot on
    inHighpassBandpassOnOff,     ///< switch: input high slot on
    scLowpassBandpassOnOff,      ///< switch: side-chain low slot on
    scHighpassBandpassOnOff,     ///< switch: side-chain high slot on
    clipperThreshold,            ///< dB
    count
};

/** The stored values of every DynamicsParam, starting at the module's defaults. */
class DynamicsParameters
{
public:
    DynamicsParameters() noexcept;

    float get (DynamicsParam p) const noexcept { return values[(std::size_t) p]; }
    void set (DynamicsParam p, float value) noexcept { values[(std::size_t) p] = value; }

private:
    std::array<float, (std::size_t) DynamicsParam::count> values {};
};
