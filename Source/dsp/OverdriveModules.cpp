#include "plugin/VelaProcessor.h"

#include "dsp/DriveWorkingPoints.h"

using vela::ParamIndex;
namespace wp = vela::workingpoints;

void VelaProcessor::prepareDriveModules (bool resize)
{
    const int rate = preparedSampleRate;
    const int block = preparedBlockSize;
    const int outputChannels = getMainBusNumOutputChannels();
    const float drive = getParameterValue (ParamIndex::paramDriveSlider);
    const int odType = getParameterValue (ParamIndex::paramAltOverDriveButton) != 0.0f ? 1 : 0;
    const float mix = getParameterValue (ParamIndex::paramMixKnob);

    // From prepareToPlay the modules are sized and cleared first. An "OD Type" change comes
    // from a parameter thread while blocks may run: rate and block size are unchanged then,
    // so only the working points are written, through the modules' thread-safe parameter
    // interfaces, and nothing is resized under a running block.
    if (resize)
    {
        for (auto* module : { mainSaturator.get(), diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() })
            module->prepareToPlay ((double) rate, block, outputChannels);

        dynamics->prepareToPlay ((double) rate, block, getMainBusNumInputChannels(), outputChannels);
        dynamics->updateFilterFrequencies();
        sideSaturator->parameterChanged (SaturatorModule::paramMidSideSlider, 2.0f);

        for (auto& copy : overdriveCopies)
            copy.setSize (juce::jmax (1, getMainBusNumInputChannels()), block);
    }

    wp::applySaturator (*mainSaturator, wp::Saturator::main, drive, odType, mix);
    wp::applyDynamics (*dynamics, drive, odType);
    wp::applySaturator (*diSaturator, wp::Saturator::di, drive, odType, mix);
    wp::applySaturator (*inverseDiSaturator, wp::Saturator::inverseDI, drive, odType, mix);

    // The side saturator is prepared only with the processor, never by "OD Type".
    if (resize)
        wp::applySaturator (*sideSaturator, wp::Saturator::side, drive, odType, mix);
}

void VelaProcessor::updateDriveModules (float drive)
{
    wp::applyDynamicsDrive (*dynamics, drive);
    mainSaturator->parameterChanged (SaturatorModule::paramSaturation, 0.8f * drive + 0.7f);
}

void VelaProcessor::processOverdriveModules (juce::AudioBuffer<double>& wet)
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

void VelaProcessor::nudgeDynamicsRelease (float driftFactor) noexcept
{
    dynamics->setCompressorReleaseScale (driftFactor);
}
