#include "DriveWorkingPoints.h"

#include <cmath>

namespace vela::workingpoints
{
namespace
{
float tenTo (float exponent) noexcept { return std::pow (10.0f, exponent); }
} // namespace

float shelfGain (float x) noexcept
{
    const float low = tenTo (-0.95f);
    return ((tenTo (0.3f) - low) * x) / 10.0f + low;
}

void applySaturator (SaturatorModule& m, Saturator which, float drive, int odType, float mixKnob)
{
    using S = SaturatorModule;
    const bool isMain = which == Saturator::main;
    const bool isInverse = which == Saturator::inverseDI;

    const float classAB = isMain ? 0.8f * drive + 0.7f
                          : which == Saturator::di ? (odType == 0 ? 0.978f : 0.7335f)
                          : isInverse ? (odType == 0 ? 0.723f : 0.54225f)
                                      : 1.5f;
    const float trim = isInverse ? tenTo (0.2855f) : which == Saturator::side ? tenTo (0.296f) : tenTo (0.6f);
    const float secondGain = isMain ? shelfGain (0.0f) : isInverse ? shelfGain (6.2f) : shelfGain (10.0f);

    const std::pair<const juce::String*, float> settings[] = {
        { &S::paramInputSatLogic, 1.0f },
        { &S::paramPhaseFlipButton, (isMain || isInverse) ? 1.0f : 0.0f },
        { &S::paramRevButton, 1.0f },
        { &S::paramSatOrderButton, isMain ? 1.0f : 0.0f },
        { &S::paramLpButton, 0.0f },
        { &S::paramHpButton, isMain ? 1.0f : 0.0f },
        { &S::paramDIHighpassSlider, 71.0f },
        { &S::paramHighShelfButton, 1.0f },
        { &S::paramLowShelfButton, 0.0f },
        { &S::paramHighpassShelfingFreq, isMain ? 361.0f : 150.0f },
        { &S::paramHighpassShelfingGain, isMain ? shelfGain (0.74f) : shelfGain (9.05f) },
        { &S::paramSecondShelfingFilterButton, 1.0f },
        { &S::paramSecondShelfingFilterFreq, 5000.0f },
        { &S::paramSecondShelfingFilterGain, secondGain },
        { &S::paramSaturation, classAB },
        { &S::paramTrimSlider, trim },
        { &S::paramOutputGain, isMain ? tenTo (-0.934f) : tenTo (-1.2f) },
        { &S::paramMixKnob, mixKnob },
    };

    for (const auto& [id, value] : settings)
        m.parameterChanged (*id, value);
}

void applyDynamics (DynamicsModule& m, float drive, int odType)
{
    using D = DynamicsModule;
    const bool one = odType != 0;

    m.parameterChanged (D::paramLinkUnlinkButton, 1.0f);
    m.parameterChanged (D::paramKnee, 13.3f - 13.3f * drive);
    m.parameterChanged (D::paramReleaseTime, one ? 0.002967f * drive + 0.000033f : 0.000989f * drive + 0.000011f);
    m.parameterChanged (D::paramAttackTime, one ? 0.001083f - (0.005f * drive + 0.001f) : 0.001083f - (0.001539f * drive + 0.000361f));
    m.parameterChanged (D::paramThreshold, one ? -45.0f : -50.0f);
    m.parameterChanged (D::paramOutClassSlider, one ? 2.0f : 1.0f);
    m.parameterChanged (D::paramHighpass, one ? 4.0f : 5.0f);
    m.parameterChanged (D::paramRatio, 20.0f);
    m.parameterChanged (D::paramInputGain, tenTo (0.6f));
    m.parameterChanged (D::paramInClassSlider, 2.0f);
    m.parameterChanged (D::paramOutputGain, tenTo (0.82f));
    m.parameterChanged (D::paramMasterGain, tenTo (-0.385f));
    m.parameterChanged (D::paramClipperSlider, 0.0f);
    m.parameterChanged (D::paramMix, 0.0f);
}

void applyDynamicsDrive (DynamicsModule& m, float drive)
{
    using D = DynamicsModule;
    m.parameterChanged (D::paramReleaseTime, 0.000989f * drive + 0.000011f);
    m.parameterChanged (D::paramAttackTime, 0.001083f - (0.001539f * drive + 0.000361f));
    m.parameterChanged (D::paramKnee, 13.3f - 13.3f * drive);
}
} // namespace vela::workingpoints
