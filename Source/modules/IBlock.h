#pragma once

#include "Stk.h"

#include <cstdint>

/** The clock record handed down a block graph for one sample. The caller
    advances sampleIndex once per sample; blocks compare it with the index of
    their last result so that each sample is computed once however many
    consumers ask for it.
*/
struct SamplerState
{
    std::uint32_t sampleIndex = 0;
};

/** A block that yields one sample per call. */
class IBlock : public stk::DSPClient
{
public:
    explicit IBlock (stk::Stk& context) noexcept : stk::DSPClient (context) {}
    ~IBlock() override = default;

    /** Returns the block's value for state.sampleIndex; a repeated index returns
        the stored value without running anything again.
    */
    virtual double sample (SamplerState& state) = 0;

    /** The value returned by the last call of sample(). */
    virtual double lastSample() const noexcept = 0;

    /** Phase of oscillating blocks, 0..1; 0 for everything else. */
    virtual double phase() const noexcept { return 0.0; }
};
