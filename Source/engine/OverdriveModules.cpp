/*
 * Owns the overdrive path's five modules and the three scratch buffers for its parallel branch.
 * Preparation and resets apply the working points in the same module order. setDriftSources
 * reseeds the modules' randomness from one outside source and gives the saturators its clock. On
 * each block the main saturator and the dynamics run in place, then two or three parallel
 * saturators each process a copy of that result, and their outputs are added onto it.
 */
#include "engine/OverdriveModules.h"

namespace wp = vela::workingpoints;

OverdriveModules::OverdriveModules (int numChannels)
{
    mainSaturator = std::make_unique<SaturatorModule> (numChannels);
    diSaturator = std::make_unique<SaturatorModule> (numChannels);
    inverseDiSaturator = std::make_unique<SaturatorModule> (numChannels);
    sideSaturator = std::make_unique<SaturatorModule> (numChannels);
    dynamics = std::make_unique<DynamicsModule> (numChannels);

    // The saturators' drift draws from this instance's generator (seeded by setDriftSources
    // for repeatable runs), never from the system one that every instance's audio thread shares.
    for (auto* module : { mainSaturator.get(), diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() })
        module->setRandomSource (moduleRandom);
}

void OverdriveModules::prepareDriveModules (int sampleRate, int blockSize, int inputChannels, int outputChannels, const WorkingPoint& in)
{
    const wp::Preparation sizes { sampleRate, blockSize, inputChannels, outputChannels };
    wp::prepareSaturatorModule (*mainSaturator, sizes, in);
    wp::prepareDynamicsModule (*dynamics, sizes, in);
    wp::prepareSaturatorModuleDI (*diSaturator, sizes, in);
    wp::prepareSaturatorModuleInvDI (*inverseDiSaturator, sizes, in);
}

void OverdriveModules::resetDriveModules (const WorkingPoint& in) noexcept
{
    // The order of prepareDriveModules: each module's settings land after its own reset.
    mainSaturator->reset();
    wp::applySaturator (*mainSaturator, wp::Saturator::main, in.drive, in.odType, in.mix);

    dynamics->reset();
    wp::applyDynamics (*dynamics, in.drive, in.odType);

    diSaturator->reset();
    wp::applySaturator (*diSaturator, wp::Saturator::di, in.drive, in.odType, in.mix);

    inverseDiSaturator->reset();
    wp::applySaturator (*inverseDiSaturator, wp::Saturator::inverseDI, in.drive, in.odType, in.mix);
}

void OverdriveModules::prepareSideSaturatorModule (int sampleRate, int blockSize, int inputChannels, int outputChannels, const WorkingPoint& in)
{
    sideSaturator->prepareToPlay ((double) sampleRate, blockSize, outputChannels);
    // The side saturator's midSide setting is fixed at 2 here, and resetDriveModules never touches
    // this module.
    sideSaturator->setParameter (SaturatorModule::Param::midSide, 2.0f);
    wp::applySaturator (*sideSaturator, wp::Saturator::side, in.drive, in.odType, in.mix);

    // The copies are sized here, with at least one channel, so that the per-block setSize below
    // can reuse this storage.
    for (auto& copy : overdriveCopies)
        copy.setSize (juce::jmax (1, inputChannels), blockSize);
}

void OverdriveModules::updateDriveModules (float drive)
{
    wp::applyDynamicsDrive (*dynamics, drive);
    // A drive of 0 to 1 maps the saturation from 0.7 to 1.5.
    mainSaturator->setParameter (SaturatorModule::Param::saturation, 0.8f * drive + 0.7f);
}

void OverdriveModules::setDriftSources (const std::function<int (int)>& nextInt, const std::function<juce::int64()>& nowMs)
{
    // There are two draws in a fixed order, the modules' seed first and then the dynamics' seed,
    // so a seeded nextInt gives the same drift on every run.
    moduleRandom.setSeed (nextInt (1 << 30));
    auto clock = nowMs;

    for (auto* module : { mainSaturator.get(), diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() })
    {
        module->setRandomSource (moduleRandom);
        // The clock is copied into each lambda and its result narrowed to 32 bits.
        module->setMillisecondClock ([clock] { return (juce::uint32) clock(); });
    }

    dynamics->getRandom().setSeed (nextInt (1 << 30));
}

void OverdriveModules::processOverdriveModules (juce::AudioBuffer<double>& wet, bool odType)
{
    mainSaturator->processBlock (wet);
    dynamics->processBlock (wet);

    SaturatorModule* parallel[] = { diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() };
    // With OD Type set only the DI and inverse-DI copies run; the side saturator is the third and
    // is left out.
    const int copies = odType ? 2 : 3;

    for (int k = 0; k < copies; ++k)
    {
        auto& copy = overdriveCopies[(size_t) k];
        // The copy is resized to this block without keeping its content and, where the capacity
        // suffices, without reallocating. Every channel is then overwritten from wet.
        copy.setSize (wet.getNumChannels(), wet.getNumSamples(), false, false, true);

        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
            copy.copyFrom (ch, 0, wet, ch, 0, wet.getNumSamples());

        parallel[k]->processBlock (copy);
    }

    // Adding waits until every copy is processed, so each parallel saturator sees the same
    // post-dynamics signal rather than an earlier copy's output. The result is wet plus all the
    // processed copies.
    for (int k = 0; k < copies; ++k)
        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
            wet.addFrom (ch, 0, overdriveCopies[(size_t) k], ch, 0, wet.getNumSamples());
}
