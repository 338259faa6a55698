#include "CascadeSaturator.h"

#include "dsp/SimdClones.h"
#include "dsp/LanePair.h"

#include <algorithm>
#include <cmath>

CascadeSaturator::CascadeSaturator (stk::Stk& context)
    : AbsModule (context, "CascadeSaturator"),
      dcTracker0 (context),
      dcTracker1 (context)
{
    defineInput ("Left In", &leftInput);
    defineInput ("Right In", &rightInput);

    const float k = tenHertzPoleCoefficient (stk.getSampleRate() / (double) stk.getRateDivisor());

    for (auto* tracker : { &dcTracker0, &dcTracker1 })
    {
        tracker->coefficient = k;
        tracker->state = quiescentStageOutput;
    }

    stk.addSampleRateAlert (this);

    renderFunction = &CascadeSaturator::cleanRender;
    stageFunction = &CascadeSaturator::satClipCascade;
    rampLength = 2205;
    rampCurrent = rampTarget;
}

CascadeSaturator::~CascadeSaturator() = default;

void CascadeSaturator::setDrive (float amount) noexcept
{
    const float d = std::min (amount, 1.0f);

    if (rampEnabled)
    {
        if ((double) d != rampTarget)
        {
            if (rampLength > 0)
            {
                rampTarget = d;
                rampCountdown = rampLength;
                rampStep = ((double) d - rampCurrent) / (double) rampLength;
            }
            else
            {
                rampCurrent = rampTarget = d;
                rampCountdown = 0;
            }
        }

        if ((double) d > 0.0001)
        {
            drive = (float) std::min (rampCurrent, 1.0);
            renderFunction = &CascadeSaturator::satRender;
            return;
        }
    }
    else if ((double) d > 0.0001)
    {
        drive = d;
        renderFunction = &CascadeSaturator::satRender;
        return;
    }

    // Also taken by NaN, which compares false above.
    drive = 0.0f;
    renderFunction = &CascadeSaturator::cleanRender;
}

void CascadeSaturator::setStageMode (int mode) noexcept
{
    if (mode == stageMode)
        return;

    stageMode = mode;
    stageFunction = mode == 1 ? &CascadeSaturator::satStageCascade : &CascadeSaturator::satClipCascade;
}

void CascadeSaturator::timerCallback()
{
    if (rampCountdown > 1000)
    {
        rampCurrent += 1000.0 * rampStep;
        rampCountdown -= 1000;
    }
    else
    {
        rampCurrent = rampTarget;
        rampCountdown = 0;
    }

    drive = (float) std::min (rampCurrent, 1.0);
    renderFunction = &CascadeSaturator::satRender;
}

void CascadeSaturator::satRender (double& x, int channel) noexcept
{
    const double g = drive;
    const auto s = (double) (float) (g * x);
    const double y = (this->*stageFunction) (s, channel);
    x = (1.0 - g) * x + y;
}

void CascadeSaturator::cleanRender (double&, int) noexcept {}

namespace
{
/** The clip cascade of one sample, in single precision (what it returns is single precision
    anyway); inline so that the block loops over it vectorise, eight samples per AVX2 vector. */
inline float clipCascadeOf (float v) noexcept
{
    // std::clamp spelled as two selects, which compile to min/max without branches
    // (and, like std::clamp, pass a NaN through), so the loops over it vectorise.
    const float low = v < -1.0f ? -1.0f : v;
    float c = low > 1.0f ? 1.0f : low;

    // 1.5 c - 0.5 c^3 as c + 0.5 c (1 - c) (1 + c): the correction is at most a third of the
    // result and 1 - c is exact near the clip point, so each stage stays within about one
    // rounding of the exact value.
    for (int i = 0; i < 3; ++i)
        c = c + (0.5f * c) * ((1.0f - c) * (1.0f + c));

    return c * kGainCompensate;
}
} // namespace

double CascadeSaturator::clipCascade (double x) noexcept
{
    return (double) clipCascadeOf ((float) x);
}

namespace
{
/** The range over which sinSmall matches std::sin. */
constexpr float sinSmallLimit = 2.0f;

/** sin for |x| <= sinSmallLimit, in single precision: x + x^3 P(x^2) with the Taylor series
    to x^15 (remainder below 4e-10 there). It has no branches, so loops over it vectorise
    eight samples per AVX2 vector, which the library call does not. */
inline float sinSmall (float x) noexcept
{
    const float x2 = x * x;
    float p = -1.0f / 1307674368000.0f;
    p = p * x2 + 1.0f / 6227020800.0f;
    p = p * x2 - 1.0f / 39916800.0f;
    p = p * x2 + 1.0f / 362880.0f;
    p = p * x2 - 1.0f / 5040.0f;
    p = p * x2 + 1.0f / 120.0f;
    p = p * x2 - 1.0f / 6.0f;
    return x + x * x2 * p;
}

/** The three sine stages, given the first stage's sine. Each later stage's input lies in
    [-1.1, 1.9] (a sine plus a small positive term minus 0.1), within sinSmall's range. */
inline float sineStagesAfter (float a) noexcept
{
    const float a2 = a * a, a4 = a2 * a2;
    a = a + std::abs (a4 * a4) - 0.1f;

    float b = sinSmall (a);
    const float b2 = b * b;
    b = b + std::abs (b2 * b2) - 0.1f;

    const float c = sinSmall (b);
    return c + std::abs (c * c) - 0.1f;
}
} // namespace

float CascadeSaturator::sineStages (float x) noexcept
{
    return sineStagesAfter (std::abs (x) <= sinSmallLimit ? sinSmall (x) : std::sin (x));
}

double CascadeSaturator::satClipCascade (double x, int) noexcept
{
    return clipCascade (x);
}

double CascadeSaturator::satStageCascade (double x, int channel) noexcept
{
    float d = sineStages ((float) x);

    if (channel == 0)
        d -= dcTracker0.process (d);
    else if (channel == 1)
        d -= dcTracker1.process (d);

    return (double) (d * kAltGainCompensate);
}

namespace
{
/** x = (1 - g) x + clipCascade (g x), over a run of samples. */
VELA_SIMD_CLONES void clipRun (double* x, int numSamples, double g) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        x[i] = (1.0 - g) * x[i] + (double) clipCascadeOf ((float) (g * x[i]));
}

/** The sine stages of g x, before the DC tracker: branch-free, right for every input within
    sinSmall's range. Returns whether any input lay outside it (or was a NaN): those the
    caller redoes. */
VELA_SIMD_CLONES bool sineStagesRun (const double* x, float* stages, int numSamples, double g) noexcept
{
    int outside = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = (float) (g * x[i]);
        outside |= std::abs (v) <= sinSmallLimit ? 0 : 1;
        stages[i] = sineStagesAfter (sinSmall (v));
    }

    return outside != 0;
}

/** x = (1 - g) x + stage kAltGainCompensate, over a run of samples. */
VELA_SIMD_CLONES void sineBlendRun (double* x, const float* stages, int numSamples, double g) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        x[i] = (1.0 - g) * x[i] + (double) (stages[i] * kAltGainCompensate);
}
} // namespace

void CascadeSaturator::renderBlock (double* samples, int numSamples, int channel) noexcept
{
    if (renderFunction == &CascadeSaturator::cleanRender)
        return;

    if (renderFunction != &CascadeSaturator::satRender)
    {
        for (int i = 0; i < numSamples; ++i)
            render (samples[i], channel);

        return;
    }

    const double g = drive;

    if (stageFunction == &CascadeSaturator::satClipCascade)
    {
        clipRun (samples, numSamples, g);
        return;
    }

    OnePoleLP* tracker = channel == 0 ? &dcTracker0 : (channel == 1 ? &dcTracker1 : nullptr);
    constexpr int chunk = 256;
    float stages[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        double* x = samples + start;
        sineStagesOf (x, stages, n, g);

        // 3. The DC tracker runs sample by sample (OnePoleLP::process with its state held in a
        // register); then the blend with the dry sample.
        if (tracker != nullptr)
        {
            const float k = tracker->coefficient;
            float state = tracker->state;

            for (int i = 0; i < n; ++i)
            {
                state = k * state + (1.0f - k) * stages[i];
                stages[i] -= state;
            }

            tracker->state = state;
        }

        sineBlendRun (x, stages, n, g);
    }
}

void CascadeSaturator::sineStagesOf (const double* x, float* stages, int n, double g) noexcept
{
    // 1. Branch-free, so it vectorises; 2. the rare louder input (or a NaN) goes the long way.
    if (sineStagesRun (x, stages, n, g))
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = (float) (g * x[i]);

            if (! (std::abs (v) <= sinSmallLimit))
                stages[i] = sineStages (v);
        }
    }
}

#if VELA_LANE_PAIRS
namespace
{
using FloatPair = vela::LanePair<float>::type;

/** Two DC trackers (OnePoleLP) in the lanes of one vector, each stage minus its tracker's new
    state; returns the states. */
VELA_SIMD_CLONES FloatPair trackPair (float* left, float* right, int n, FloatPair k, FloatPair rest, FloatPair state) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        FloatPair stage = { left[i], right[i] };
        state = k * state + rest * stage;
        stage -= state;
        left[i] = stage[0];
        right[i] = stage[1];
    }

    return state;
}
} // namespace
#endif

void CascadeSaturator::renderPair (double* left, double* right, int numSamples) noexcept
{
#if VELA_LANE_PAIRS
    if (renderFunction == &CascadeSaturator::satRender && stageFunction == &CascadeSaturator::satStageCascade)
    {
        // renderBlock of channel 0 and channel 1, with the two DC trackers in the lanes of one
        // vector: the same arithmetic per lane, so the same samples.
        using Pair = FloatPair;
        const double g = drive;
        const Pair k = { dcTracker0.coefficient, dcTracker1.coefficient };
        const Pair rest = Pair { 1.0f, 1.0f } - k;
        Pair state = { dcTracker0.state, dcTracker1.state };
        constexpr int chunk = 256;
        float stagesLeft[chunk], stagesRight[chunk];

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min (chunk, numSamples - start);
            sineStagesOf (left + start, stagesLeft, n, g);
            sineStagesOf (right + start, stagesRight, n, g);

            state = trackPair (stagesLeft, stagesRight, n, k, rest, state);

            sineBlendRun (left + start, stagesLeft, n, g);
            sineBlendRun (right + start, stagesRight, n, g);
        }

        dcTracker0.state = state[0];
        dcTracker1.state = state[1];
        return;
    }
#endif

    renderBlock (left, numSamples, 0);
    renderBlock (right, numSamples, 1);
}
