#include "engine/VelaEngine.h"

// The last line of defence behind the input guard: a block whose output is not finite
// leaves every recursive state suspect, so it is all cleared, on the audio thread, without
// allocating. Settings and gain levels are kept; the modules clear their own stuck states.
void VelaEngine::reset() noexcept
{
    filterBank.reset();

    for (auto* f : { &hpfSvfOne, &hpfSvfTwo, &lpfSvfOne, &lpfSvfTwo, &crosstalkLowpass, &crosstalkHighpass })
        f->reset();

    for (auto* module : { &analogLeft, &analogRight })
    {
        module->filterBlock.getSelectedModel().reset();
        module->stkReset();
    }

    for (auto* peak : { &hpfResonancePeak, &lpfResonancePeak, &driveToneFilter })
        peak->reset();

    for (auto* saturator : { &colourA, &colourB1, &colourB2, &harmonicsH1, &harmonicsH2, &crosstalkSaturator,
                             &mojoM1, &mojoM2, &mojoM3, &mojoM4 })
        saturator->resetDCTrackers();

    for (auto& stage : driveCascade)
        stage->resetDCTrackers();

    for (auto* compressor : { &muCompressorOne, &muCompressorTwo, &detectorOne, &detectorTwo })
        compressor->reset();

    wetLimiter.reset();
    outputLimiter.reset();
    mixer.reset();
    wetDelay.reset();
    dryDelayOne.reset();
    dryDelayTwo.reset();
    vintageOne.reset();
    vintageTwo.reset();

    for (auto* set : { &oversamplersA, &oversamplersB })
        for (auto& os : *set)
            os->reset();

    // A gain ramp that started from a bad level would carry it into the next block.
    for (auto* gain : { &biasGain, &biasCompensation, &wetOutputGain, &masterGain })
        gain->reset();

    limiterMeter.setCurrentAndTargetValue (0.0);
    telemetry.limiterMeterDb.store (0.0f);
}
