#pragma once

#include "AbsModule.h"
#include "OnePole.h"

#include <juce_events/juce_events.h>

#include <cstdint>

/** -4 dB: brings the clip cascade's full-scale output of 1 back down. */
constexpr float kGainCompensate = 0.630957344f;

/** +4 dB: make-up for the quieter sine-stage cascade. */
constexpr float kAltGainCompensate = 1.58489319f;

/** Per-sample saturation: the driven sample passes a cascade of three soft
    nonlinearities and is blended with the clean sample by the drive amount.

    The render and stage functions are bound through member pointers, so a zero
    drive costs one empty call. The optional drive ramp advances only through
    timerCallback(); nothing starts the timer on its own.
*/
class CascadeSaturator : public AbsModule, public juce::Timer
{
public:
    using RenderFunction = void (CascadeSaturator::*) (double&, int) noexcept;
    using StageFunction = double (CascadeSaturator::*) (double, int) noexcept;

    explicit CascadeSaturator (stk::Stk& context);
    ~CascadeSaturator() override;

    /** Sets the amount of saturated signal, 0..1 (larger values count as 1).
        0.0001 or less selects the clean render, which leaves samples untouched.
        With the ramp enabled the new value becomes the ramp's target.
    */
    void setDrive (float amount) noexcept;

    /** 0 selects the clip cascade, 1 the sine-stage cascade. */
    void setStageMode (int mode) noexcept;

    /** Processes one sample of a channel in place. */
    void render (double& sample, int channel) noexcept { (this->*renderFunction) (sample, channel); }

    /** Processes a run of one channel's samples in place: the same result as render() on
        each sample in turn, with the drive read once and the stage chosen once per run. */
    void renderBlock (double* samples, int numSamples, int channel) noexcept;

    /** renderBlock on channel 0 (left) and channel 1 (right) over the same run: the same
        samples, with the sine stages' two DC trackers run together. */
    void renderPair (double* left, double* right, int numSamples) noexcept;

    /** Has no effect on the audio. */
    void stkReset() override {}

    /** Puts both DC trackers back at their settled value, e.g. after non-finite input
        left them stuck. */
    void resetDCTrackers() noexcept
    {
        dcTracker0.state = quiescentStageOutput;
        dcTracker1.state = quiescentStageOutput;
    }

    /** Advances the drive ramp by 1000 steps. */
    void timerCallback() override;

    /** Makes drive changes ramp over the ramp length instead of jumping. */
    void setRampEnabled (bool shouldRamp) noexcept { rampEnabled = shouldRamp; }
    bool isRampEnabled() const noexcept { return rampEnabled; }

    /** Ramp length in steps (timerCallback advances 1000 at a time). */
    void setRampLength (std::int32_t steps) noexcept { rampLength = steps; }

    float getDrive() const noexcept { return drive; }
    int getStageMode() const noexcept { return stageMode; }
    double getRampCurrent() const noexcept { return rampCurrent; }
    double getRampTarget() const noexcept { return rampTarget; }
    std::int32_t getRampCountdown() const noexcept { return rampCountdown; }

    /** x = (1 - drive) x + stage (drive x). */
    void satRender (double& x, int channel) noexcept;

    /** Leaves the sample unchanged. */
    void cleanRender (double& x, int channel) noexcept;

    /** Three cubic soft clips (1.5 c - 0.5 c^3) of the input clamped to +-1, times kGainCompensate. */
    double satClipCascade (double x, int channel) noexcept;

    /** Three sine stages with small even-order terms and a DC tracker on channels 0 and 1,
        times kAltGainCompensate.
    */
    double satStageCascade (double x, int channel) noexcept;

    /** The sine-stage cascade's output for silence: the DC trackers start here so
        that they start settled.
    */
    static constexpr float quiescentStageOutput = -0.2590427f;

private:
    static double clipCascade (double x) noexcept;

    /** The sine stages of g x over a run, before the DC tracker. */
    static void sineStagesOf (const double* x, float* stages, int n, double g) noexcept;
    static float sineStages (float x) noexcept;

    double rampCurrent = 0.0, rampTarget = 0.0;
    std::int32_t rampCountdown = 0;
    double rampStep = 0.0;
    std::int32_t rampLength = 2205;
    float drive = 0.5f;
    IBlock* leftInput = nullptr;
    IBlock* rightInput = nullptr;
    RenderFunction renderFunction = &CascadeSaturator::cleanRender;
    StageFunction stageFunction = &CascadeSaturator::satClipCascade;
    int stageMode = 0;
    OnePoleLP dcTracker0;
    OnePoleLP dcTracker1;
    bool rampEnabled = false;
};
