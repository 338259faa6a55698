#pragma once

#include "Stk.h"

#include <cmath>

/** Pole coefficient of a 10 Hz one-pole at the given rate: exp(-2*pi*10 / rate). */
inline float tenHertzPoleCoefficient (double rateHz) noexcept
{
    return (float) std::exp (-62.83185307179586 / rateHz);
}

/** One-pole low-pass, used to smooth parameters and to track DC.
    state = coefficient * state + (1 - coefficient) * input, in single precision.
*/
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (stk::Stk& context) noexcept : stk::DSPClient (context) {}

    /** Advances one sample and returns the new state. */
    float process (float input) noexcept
    {
        state = coefficient * state + (1.0f - coefficient) * input;
        return state;
    }

    float coefficient = 0.0f;
    float state = 0.0f;
};

/** DC blocker: the same one-pole low-pass, with the tracked part subtracted. */
class OnePoleHP : public stk::DSPClient
{
public:
    explicit OnePoleHP (stk::Stk& context) noexcept : stk::DSPClient (context) {}

    /** Advances one sample and returns input minus the tracked DC. */
    float process (float input) noexcept
    {
        state = coefficient * state + (1.0f - coefficient) * input;
        return input - state;
    }

    float coefficient = 0.0f;
    float state = 0.0f;
};
