#pragma once

#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"
#include "engine/DriveWorkingPoints.h"

#include <cmath>
#include <utility>
#include <vector>

/** The fixed settings the processor gives its saturator and dynamics modules at
    preparation, for a drive D (0..1) and an "OD Type" (0 or 1), applied in the
    processor's order. */
namespace workingpoints
{
using Saturator = vela::workingpoints::Saturator;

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

inline float shelfGain (float x) { return vela::workingpoints::shelfGain (x); }

inline float tenTo (float exponent) { return std::pow (10.0f, exponent); }

inline void prepare (SaturatorModule& m, Saturator which, double rate, int block, float drive, int odType, float mixKnob)
{
    m.prepareToPlay (rate, block, 2);

    if (which == Saturator::side)
        m.setParameter (SaturatorModule::Param::midSide, 2.0f);

    vela::workingpoints::applySaturator (m, which, drive, odType, mixKnob);
}

inline void prepare (DynamicsModule& m, double rate, int block, float drive, int odType)
{
    m.prepareToPlay (rate, block, 2, 2);
    m.updateFilterFrequencies();
    vela::workingpoints::applyDynamics (m, drive, odType);
}
} // namespace workingpoints
