#pragma once

#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"

#include <cmath>
#include <utility>
#include <vector>

/** The fixed settings the processor gives its saturator and dynamics modules at
    preparation, for a drive D (0..1) and an "OD Type" (0 or 1), applied in the
    processor's order. */
namespace workingpoints
{
enum class Saturator
{
    main,
    di,
    inverseDI,
    side
};

inline const Saturator allSaturators[] = {Saturator::main, Saturator::di, Saturator::inverseDI, Saturator::side};

inline const char* nameOf (Saturator s)
{
    switch (s)
    {
        case Saturator::main:
            return "main";
        case Saturator::di:
            return "DI";
        case Saturator::inverseDI:
            return "inverseDI";
        case Saturator::side:
            return "side";
    }
    return "";
}

// g(x) = 10^-0.95 + (10^0.3 - 10^-0.95) x / 10, at single precision.
inline float shelfGain (float x)
{
    const float low = std::pow (10.0f, -0.95f);
    return ((std::pow (10.0f, 0.3f) - low) * x) / 10.0f + low;
}

inline float tenTo (float exponent) { return std::pow (10.0f, exponent); }

inline void prepare (SaturatorModule& m, Saturator which, double rate, int block, float drive, int odType, float mixKnob)
{
    using S = SaturatorModule;
    m.prepareToPlay (rate, block, 2);

    if (which == Saturator::side)
        m.parameterChanged (S::paramMidSideSlider, 2.0f);

    const bool mainOne = which == Saturator::main;
    const bool sideOne = which == Saturator::side;
    const float classAB = mainOne                         ? 0.8f * drive + 0.7f
                          : which == Saturator::di        ? (odType == 0 ? 0.978f : 0.7335f)
                          : which == Saturator::inverseDI ? (odType == 0 ? 0.723f : 0.54225f)
                                                          : 1.5f;
    const float trim = which == Saturator::inverseDI ? tenTo (0.2855f) : sideOne ? tenTo (0.296f)
                                                                                 : tenTo (0.6f);
    const float secondGain = mainOne ? shelfGain (0.0f) : which == Saturator::inverseDI ? shelfGain (6.2f)
                                                                                        : shelfGain (10.0f);

    const std::vector<std::pair<const juce::String*, float>> settings{
        {&S::paramInputSatLogic, 1.0f},
        {&S::paramPhaseFlipButton, (mainOne || which == Saturator::inverseDI) ? 1.0f : 0.0f},
        {&S::paramRevButton, 1.0f},
        {&S::paramSatOrderButton, mainOne ? 1.0f : 0.0f},
        {&S::paramLpButton, 0.0f},
        {&S::paramHpButton, mainOne ? 1.0f : 0.0f},
        {&S::paramDIHighpassSlider, 71.0f},
        {&S::paramHighShelfButton, 1.0f},
        {&S::paramLowShelfButton, 0.0f},
        {&S::paramHighpassShelfingFreq, mainOne ? 361.0f : 150.0f},
        {&S::paramHighpassShelfingGain, mainOne ? shelfGain (0.74f) : shelfGain (9.05f)},
        {&S::paramSecondShelfingFilterButton, 1.0f},
        {&S::paramSecondShelfingFilterFreq, 5000.0f},
        {&S::paramSecondShelfingFilterGain, secondGain},
        {&S::paramSaturation, classAB},
        {&S::paramTrimSlider, trim},
        {&S::paramOutputGain, mainOne ? tenTo (-0.934f) : tenTo (-1.2f)},
        {&S::paramMixKnob, mixKnob},
    };

    for (const auto& [id, value] : settings)
        m.parameterChanged (*id, value);
}

inline void prepare (DynamicsModule& m, double rate, int block, float drive, int odType)
{
    using D = DynamicsModule;
    m.prepareToPlay (rate, block, 2, 2);
    m.parameterChanged (D::paramLinkUnlinkButton, 1.0f);
    m.updateFilterFrequencies();

    const bool one = odType != 0;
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
} // namespace workingpoints
