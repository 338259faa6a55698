#include "CascadeSaturator.h"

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

double CascadeSaturator::satClipCascade (double x, int) noexcept
{
    float c = std::clamp ((float) x, -1.0f, 1.0f);

    for (int i = 0; i < 3; ++i)
        c = (float) (1.5 * (double) c * (1.0 - (double) c * (double) c / 3.0));

    return (double) (c * kGainCompensate);
}

double CascadeSaturator::satStageCascade (double x, int channel) noexcept
{
    float a = std::sin ((float) x);
    const float a2 = a * a, a4 = a2 * a2;
    a = a + std::abs (a4 * a4) - 0.1f;

    float b = std::sin (a);
    const float b2 = b * b;
    b = b + std::abs (b2 * b2) - 0.1f;

    const float c = std::sin (b);
    float d = c + std::abs (c * c) - 0.1f;

    if (channel == 0)
        d -= dcTracker0.process (d);
    else if (channel == 1)
        d -= dcTracker1.process (d);

    return (double) (d * kAltGainCompensate);
}
