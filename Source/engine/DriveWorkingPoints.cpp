/*
 * Turns a drive value, an "OD Type" and a mix knob into the fixed parameter settings of the
 * overdrive path's saturator and dynamics modules. applySaturator chooses each value by which
 * saturator it sets, then writes them all from one table in a fixed order. applyDynamics writes
 * the full dynamics set, while applyDynamicsDrive rewrites only its three drive-dependent values.
 * Each prepare function calls prepareToPlay first and only then applies the working point.
 */
#include "DriveWorkingPoints.h"

#include <cmath>

namespace vela::workingpoints
{
namespace
{
float tenTo (float exponent) noexcept { return std::pow (10.0f, exponent); }
} // namespace

// Linear map from 10^-0.95 (about 0.112) at x = 0 to 10^0.3 (about 1.995) at x = 10; for example,
// x = 5 gives 1.883 · 0.5 + 0.112 ≈ 1.054.
float shelfGain (float x) noexcept
{
    const float low = tenTo (-0.95f);
    return ((tenTo (0.3f) - low) * x) / 10.0f + low;
}

void applySaturator (SaturatorModule& m, Saturator which, float drive, int odType, float mixKnob)
{
    using P = SaturatorModule::Param;
    const bool isMain = which == Saturator::main;
    const bool isInverse = which == Saturator::inverseDI;

    // Only the main saturator's saturation follows the drive (drive 0.5 gives 1.1). The DI and
    // inverse DI saturators take one constant per OD type, and the side saturator is fixed at 1.5.
    const float classAB = isMain ? 0.8f * drive + 0.7f
                          : which == Saturator::di ? (odType == 0 ? 0.978f : 0.7335f)
                          : isInverse ? (odType == 0 ? 0.723f : 0.54225f)
                                      : 1.5f;
    const float trim = isInverse ? tenTo (0.2855f) : which == Saturator::side ? tenTo (0.296f) : tenTo (0.6f);
    const float secondGain = isMain ? shelfGain (0.0f) : isInverse ? shelfGain (6.2f) : shelfGain (10.0f);

    // The module receives these settings in this table's order, so reordering the entries changes
    // the order in which they are set.
    const std::pair<P, float> settings[] = {
        { P::inputSatLogic, 1.0f },
        { P::phaseFlip, (isMain || isInverse) ? 1.0f : 0.0f },
        { P::rev, 1.0f },
        { P::satOrder, isMain ? 1.0f : 0.0f },
        { P::lpButton, 0.0f },
        { P::hpButton, isMain ? 1.0f : 0.0f },
        { P::diHighpass, 71.0f },
        { P::highShelfButton, 1.0f },
        { P::lowShelfButton, 0.0f },
        { P::highpassShelfingFreq, isMain ? 361.0f : 150.0f },
        { P::highpassShelfingGain, isMain ? shelfGain (0.74f) : shelfGain (9.05f) },
        { P::secondShelfingFilterButton, 1.0f },
        { P::secondShelfingFilterFreq, 5000.0f },
        { P::secondShelfingFilterGain, secondGain },
        { P::saturation, classAB },
        { P::trim, trim },
        { P::outputGain, isMain ? tenTo (-0.934f) : tenTo (-1.2f) },
        { P::mix, mixKnob },
    };

    for (const auto& [p, value] : settings)
        m.setParameter (p, value);
}

void applyDynamics (DynamicsModule& m, float drive, int odType)
{
    using P = DynamicsModule::Param;
    // Any nonzero odType selects the type 1 formulas, not just 1.
    const bool one = odType != 0;

    m.setParameter (P::linkUnlink, 1.0f);
    m.setParameter (P::knee, 13.3f - 13.3f * drive);
    m.setParameter (P::releaseTime, one ? 0.002967f * drive + 0.000033f : 0.000989f * drive + 0.000011f);
    // The attack falls as drive rises. At drive 0 it is 0.001083 - 0.000361 = 0.000722 s for type
    // 0, and 0.001083 - 0.001 = 0.000083 s for type 1.
    m.setParameter (P::attackTime, one ? 0.001083f - (0.005f * drive + 0.001f) : 0.001083f - (0.001539f * drive + 0.000361f));
    m.setParameter (P::threshold, one ? -45.0f : -50.0f);
    m.setParameter (P::outClass, one ? 2.0f : 1.0f);
    m.setParameter (P::highpass, one ? 4.0f : 5.0f);
    m.setParameter (P::ratio, 20.0f);
    m.setParameter (P::inputGain, tenTo (0.6f));
    m.setParameter (P::inClass, 2.0f);
    m.setParameter (P::outputGain, tenTo (0.82f));
    m.setParameter (P::masterGain, tenTo (-0.385f));
    m.setParameter (P::clipperThreshold, 0.0f);
    m.setParameter (P::mix, 0.0f);
}

void applyDynamicsDrive (DynamicsModule& m, float drive)
{
    using P = DynamicsModule::Param;
    // These are applyDynamics' type 0 formulas for release, attack and knee, applied whatever type
    // the module was set up with.
    m.setParameter (P::releaseTime, 0.000989f * drive + 0.000011f);
    m.setParameter (P::attackTime, 0.001083f - (0.001539f * drive + 0.000361f));
    m.setParameter (P::knee, 13.3f - 13.3f * drive);
}

void prepareSaturatorModule (SaturatorModule& m, const Preparation& sizes, const Point& point)
{
    m.prepareToPlay ((double) sizes.sampleRate, sizes.blockSize, sizes.outputChannels);
    applySaturator (m, Saturator::main, point.drive, point.odType, point.mix);
}

void prepareSaturatorModuleDI (SaturatorModule& m, const Preparation& sizes, const Point& point)
{
    m.prepareToPlay ((double) sizes.sampleRate, sizes.blockSize, sizes.outputChannels);
    applySaturator (m, Saturator::di, point.drive, point.odType, point.mix);
}

void prepareSaturatorModuleInvDI (SaturatorModule& m, const Preparation& sizes, const Point& point)
{
    m.prepareToPlay ((double) sizes.sampleRate, sizes.blockSize, sizes.outputChannels);
    applySaturator (m, Saturator::inverseDI, point.drive, point.odType, point.mix);
}

void prepareDynamicsModule (DynamicsModule& m, const Preparation& sizes, const Point& point)
{
    // Unlike the saturators, which are prepared only on the output channel count, the dynamics
    // module is prepared on both the input and the output counts.
    m.prepareToPlay ((double) sizes.sampleRate, sizes.blockSize, sizes.inputChannels, sizes.outputChannels);
    applyDynamics (m, point.drive, point.odType);
}
} // namespace vela::workingpoints
