#include "engine/VelaEngine.h"

#include "engine/DriveWorkingPoints.h"

using vela::ParamIndex;
namespace wp = vela::workingpoints;

namespace
{
struct WorkingPointInputs
{
    float drive, mix;
    int odType;
};
} // namespace

static WorkingPointInputs workingPointInputs (const VelaEngine& p)
{
    return { p.getParameterValue (ParamIndex::paramDriveSlider), p.getParameterValue (ParamIndex::paramMixKnob),
             p.getParameterValue (ParamIndex::paramAltOverDriveButton) != 0.0f ? 1 : 0 };
}

// Each preparation below is also the "OD Type" change's: for the rate and block size the
// modules were last prepared for, their preparation only clears and resets, so the audio
// thread can run it without allocating.
void VelaEngine::prepareSaturatorModule (int sampleRate, int blockSize)
{
    const auto in = workingPointInputs (*this);
    mainSaturator->prepareToPlay ((double) sampleRate, blockSize, layout.mainOutputs);
    wp::applySaturator (*mainSaturator, wp::Saturator::main, in.drive, in.odType, in.mix);
}

void VelaEngine::prepareDynamicsModule (int sampleRate, int blockSize)
{
    const auto in = workingPointInputs (*this);
    dynamics->prepareToPlay ((double) sampleRate, blockSize, layout.mainInputs, layout.mainOutputs);
    wp::applyDynamics (*dynamics, in.drive, in.odType);
}

void VelaEngine::prepareSaturatorModuleDI (int sampleRate, int blockSize)
{
    const auto in = workingPointInputs (*this);
    diSaturator->prepareToPlay ((double) sampleRate, blockSize, layout.mainOutputs);
    wp::applySaturator (*diSaturator, wp::Saturator::di, in.drive, in.odType, in.mix);
}

void VelaEngine::prepareSaturatorModuleInvDI (int sampleRate, int blockSize)
{
    const auto in = workingPointInputs (*this);
    inverseDiSaturator->prepareToPlay ((double) sampleRate, blockSize, layout.mainOutputs);
    wp::applySaturator (*inverseDiSaturator, wp::Saturator::inverseDI, in.drive, in.odType, in.mix);
}

void VelaEngine::prepareDriveModules (int sampleRate, int blockSize)
{
    prepareSaturatorModule (sampleRate, blockSize);
    prepareDynamicsModule (sampleRate, blockSize);
    prepareSaturatorModuleDI (sampleRate, blockSize);
    prepareSaturatorModuleInvDI (sampleRate, blockSize);
}

void VelaEngine::prepareSideSaturatorModule (int sampleRate, int blockSize)
{
    // Prepared only with the processor, never by "OD Type".
    const auto in = workingPointInputs (*this);
    sideSaturator->prepareToPlay ((double) sampleRate, blockSize, layout.mainOutputs);
    sideSaturator->parameterChanged (SaturatorModule::paramMidSideSlider, 2.0f);
    wp::applySaturator (*sideSaturator, wp::Saturator::side, in.drive, in.odType, in.mix);

    for (auto& copy : overdriveCopies)
        copy.setSize (juce::jmax (1, layout.mainInputs), blockSize);
}

void VelaEngine::updateDriveModules (float drive)
{
    wp::applyDynamicsDrive (*dynamics, drive);
    mainSaturator->parameterChanged (SaturatorModule::paramSaturation, 0.8f * drive + 0.7f);
}

void VelaEngine::processOverdriveModules (juce::AudioBuffer<double>& wet)
{
    mainSaturator->processBlock (wet);
    dynamics->processBlock (wet);

    SaturatorModule* parallel[] = { diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() };

    // "OD Type" leaves the side saturator's copy out of the sum.
    const int copies = getParameterValue (ParamIndex::paramAltOverDriveButton) != 0.0f ? 2 : 3;

    for (int k = 0; k < copies; ++k)
    {
        auto& copy = overdriveCopies[(size_t) k];
        copy.setSize (wet.getNumChannels(), wet.getNumSamples(), false, false, true);

        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
            copy.copyFrom (ch, 0, wet, ch, 0, wet.getNumSamples());

        parallel[k]->processBlock (copy);
    }

    for (int k = 0; k < copies; ++k)
        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
            wet.addFrom (ch, 0, overdriveCopies[(size_t) k], ch, 0, wet.getNumSamples());
}

void VelaEngine::nudgeDynamicsRelease (float driftFactor) noexcept
{
    dynamics->setCompressorReleaseScale (driftFactor);
}
