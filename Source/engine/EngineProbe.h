#pragma once

#include "engine/VelaEngine.h"

/** The inner stages of an engine, for the tests, benchmarks and tools that check them: nothing
    here belongs to the host's interface. Between blocks, on the thread that processes. */
class EngineProbe
{
public:
    explicit EngineProbe (VelaEngine& engineToProbe) noexcept : engine (engineToProbe) {}

    /** This block's sidechain channels (none when the bus is missing or disabled). */
    const juce::AudioBuffer<double>& getSidechainBuffer() const noexcept { return engine.sidechainBuffer; }

    /** The upper LPF limit for the prepared sample rate. */
    float getLpfMaximum() const noexcept { return engine.lpfMaximum.load(); }

    /** Ramp lengths of the wet limiter's output gain, the limiter meter and the wet delay. */
    int getWetLimiterRampLength() const noexcept { return engine.wetLimiter.getOutputGainRampLength(); }
    int getLimiterMeterRampLength() const noexcept { return engine.outputLimiter.getMeterRampLength(); }
    int getWetDelayRampLength() const noexcept { return engine.wetDelay.getRampLength(); }

    /** Samples of the drive section's fade-in after preparation, which is also the on/off
        crossfade (10 ms, about an ordinary 512-sample block). */
    int getStartFadeLength() const noexcept { return engine.driveSection.getStartFadeLength(); }

    /** The overdrive path's dynamics module. */
    const DynamicsModule& getOverdriveDynamics() const noexcept { return engine.overdrive.getDynamics(); }

    /** The level compensation the drive section applied to its last block. */
    float getDriveSectionGain() const noexcept { return engine.driveSection.getGain(); }

    /** Whether a requested restart of the drive compensation still waits for a block. */
    bool isDriveCompensationResetPending() const noexcept { return engine.driveCompensationResetPending.load(); }

    /** The filter bank and the two resonance peaks. */
    const Vela& getFilterBank() const noexcept { return engine.filterBank; }
    const MIIR2& getHpfResonancePeak() const noexcept { return engine.filters.getHpfResonancePeak(); }
    const MIIR2& getLpfResonancePeak() const noexcept { return engine.filters.getLpfResonancePeak(); }

    /** Designs a resonance peak at a frequency, with the current resonance settings. */
    void updateHpfResShelfFilter (float frequencyHz) { engine.updateHpfResShelfFilter (frequencyHz); }
    void updateHighcutResShelfFilter (float frequencyHz) { engine.updateHighcutResShelfFilter (frequencyHz); }

    /** The factor of the last drift step (1 before the first). */
    float getDriftFactor() const noexcept { return engine.driftFactor; }

    /** Ramp length in control steps of a cut-off smoother: HPF, LPF, N/P1, N/P2. */
    int getCutoffRampLength (int filter) const noexcept
    {
        const FrequencySmoother* s[] = { &engine.hpfSmoother, &engine.lpfSmoother,
                                         &engine.notchPeakOneSmoother, &engine.notchPeakTwoSmoother };
        return s[juce::jlimit (0, 3, filter)]->getRampLength();
    }

private:
    VelaEngine& engine;
};
