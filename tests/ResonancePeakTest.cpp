/*
 * Checks how resonance settings become peak filters. First the pure mapping from resonance to gain
 * factor and Q, and the frequency fallback. Then the engine's high-pass and low-pass resonance
 * peaks, reached through EngineProbe: each processor is prepared and run for one block, the
 * resonance parameter is set, another block lets it take effect, and the update method is called
 * directly with a chosen frequency before the targets are read. The last test compares the filter
 * bank's first- and second-order sections with reference designs at the cutoffs the peaks
 * received.
 */
#include "TestSupport.h"
#include "FilterTestUtils.h"
#include "dsp/ResonancePeak.h"
#include "engine/EngineProbe.h"
#include "plugin/VelaProcessor.h"

using namespace filtertest;

using vela::test::setParameter;

namespace
{
// Silence is enough, because the checks read filter targets and coefficients, not audio.
void runOneBlock (VelaProcessor& processor)
{
    juce::AudioBuffer<float> buffer (4, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Uses the same 256-sample size that runOneBlock processes.
void prepareAndRunOneBlock (VelaProcessor& processor, double fs)
{
    processor.setRateAndBufferSizeDetails (fs, 256);
    processor.prepareToPlay (fs, 256);
    runOneBlock (processor);
}
} // namespace

TEST (ResonancePeak, GainAndQFollowTheSkewedResonance)
{
    // 0.62 and 0.64 straddle the resonance where the gain factor crosses 1 (about 0.629).
    for (float r : { 0.3f, 0.5f, 0.62f, 0.64f, 0.707f, 2.0f, 5.15f, 9.99f, 10.0f, -4.0f, 25.0f })
    {
        // Out-of-range resonances clamp: -4 gives proportion 0 and 25 gives 1.
        const ld proportion = std::clamp ((r - 0.3L) / (10.0L - 0.3L), 0.0L, 1.0L);
        // For example, r = 5.15 gives proportion 0.5, 0.5^0.9 ≈ 0.536, and a gain of about 8.18.
        // For r = 0.62, the gain is about 0.98; for r = 0.64, it is about 1.02.
        const ld gain = 0.3L + 14.7L * std::pow (proportion, 0.9L);

        const auto settings = vela::resonancePeakSettings (r, 0.3f, 10.0f);
        // Compared with a relative tolerance, since the reference is computed in long double.
        EXPECT_NEAR (settings.gainFactor, (double) gain, 1e-5 * (double) gain) << r;
        // Q is 1 below unity gain and 3 at or above it.
        EXPECT_EQ (settings.q, gain < 1 ? 1.0f : 3.0f) << r;
    }

    // Both ends of the range are expected exactly, with no rounding.
    EXPECT_EQ (vela::resonancePeakSettings (10.0f, 0.3f, 10.0f).gainFactor, 15.0f);
    EXPECT_EQ (vela::resonancePeakSettings (0.3f, 0.3f, 10.0f).gainFactor, 0.3f);
}

TEST (ResonancePeak, FrequencyAtOrBelowZeroBecomesFiveHertz)
{
    EXPECT_EQ (vela::resonancePeakFrequency (0.0f), 5.0f);
    EXPECT_EQ (vela::resonancePeakFrequency (-300.0f), 5.0f);
    // Only values at or below zero are replaced; a small positive frequency passes unchanged.
    EXPECT_EQ (vela::resonancePeakFrequency (0.5f), 0.5f);
    EXPECT_EQ (vela::resonancePeakFrequency (7500.0f), 7500.0f);
}

TEST (ResonancePeak, HpfPeakTakesFrequencyGainAndQ)
{
    // The gains and Qs follow the mapping above: resonance 10 gives 15 and 3, and 0.3 gives 0.3
    // and 1.
    const struct { float resonance, frequency; float expectedFrequency, gain, q; } cases[] = {
        { 10.0f, 0.0f, 5.0f, 15.0f, 3.0f },
        { 0.3f, 0.0f, 5.0f, 0.3f, 1.0f },
        { 10.0f, 12000.0f, 12000.0f, 15.0f, 3.0f }, // the HPF variant does not limit the frequency
    };

    for (const auto& c : cases)
    {
        VelaProcessor processor;
        prepareAndRunOneBlock (processor, 44100.0);
        setParameter (processor, VelaProcessor::pHpfResSldr, c.resonance);
        runOneBlock (processor); // a block takes the new setting
        // Called directly so the test chooses the frequency instead of the block's own cutoff.
        EngineProbe (processor.getEngine()).updateHpfResShelfFilter (c.frequency);

        const auto& peak = EngineProbe (processor.getEngine()).getHpfResonancePeak();
        for (int ch = 0; ch < 2; ++ch)
        {
            // Both channels must receive identical targets.
            EXPECT_EQ (peak.getTargetFrequency (ch), c.expectedFrequency);
            EXPECT_EQ (peak.getTargetGain (ch), c.gain);
            EXPECT_EQ (peak.getTargetQ (ch), c.q);
        }
    }
}

TEST (ResonancePeak, LpfPeakFrequencyIsLimitedToTheLpfRangeOfTheSampleRate)
{
    // The cases cover the ceiling set by the sample rate and the 40 Hz floor.
    const struct { double fs; float requested, expected; } cases[] = {
        { 22050.0, 30000.0f, 20000.0f },
        { 44100.0, 30000.0f, 20000.0f },
        { 48000.0, 30000.0f, 22000.0f },
        { 96000.0, 30000.0f, 24000.0f },
        { 48000.0, 21000.0f, 21000.0f },
        { 48000.0, 10.0f, 40.0f },
        { 48000.0, 0.0f, 40.0f }, // the range comes first, so the 5 Hz fallback never applies here
    };

    for (const auto& c : cases)
    {
        VelaProcessor processor;
        prepareAndRunOneBlock (processor, c.fs);
        // Resonance 10 maps to gain 15, which is checked for each case.
        setParameter (processor, VelaProcessor::paramHighCutResonance, 10.0f);
        runOneBlock (processor); // a block takes the new setting
        EngineProbe (processor.getEngine()).updateHighcutResShelfFilter (c.requested);

        const auto& peak = EngineProbe (processor.getEngine()).getLpfResonancePeak();
        EXPECT_EQ (peak.getTargetFrequency (0), c.expected) << c.fs << " / " << c.requested;
        EXPECT_EQ (peak.getTargetFrequency (1), c.expected) << c.fs << " / " << c.requested;
        EXPECT_EQ (peak.getTargetGain (0), 15.0f);
    }
}

TEST (ResonancePeak, LpfMaximumFollowsTheSampleRate)
{
    // The rates 47999, 48000 and 48001 pin the exact boundaries: below 48000 the ceiling is 20
    // kHz, exactly 48000 gives 22 kHz, and above that it is 24 kHz.
    const struct { int fs; float maximum; } cases[] = {
        { 22050, 20000.0f }, { 44100, 20000.0f }, { 47999, 20000.0f }, { 48000, 22000.0f }, { 48001, 24000.0f }, { 96000, 24000.0f }, { 192000, 24000.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VelaEngine::lpfMaximumFor (c.fs), c.maximum) << c.fs;
}

TEST (ResonancePeak, EachBlockDesignsTheBankAndThePeaksFromTheSameClampedCutoffs)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        VelaProcessor processor;
        prepareAndRunOneBlock (processor, fs);

        const auto& bank = EngineProbe (processor.getEngine()).getFilterBank();
        const float hpf = EngineProbe (processor.getEngine()).getHpfResonancePeak().getTargetFrequency (0);
        const float lpf = EngineProbe (processor.getEngine()).getLpfResonancePeak().getTargetFrequency (0);
        // The cast matches the integer rate that lpfMaximumFor takes.
        const float lpfMaximum = VelaEngine::lpfMaximumFor ((int) fs);

        EXPECT_GE (hpf, 20.0f);
        EXPECT_LE (hpf, 7500.0f);
        EXPECT_GE (lpf, 40.0f);
        EXPECT_LE (lpf, lpfMaximum);

        // The second-order references use a Q of 1. Agreement shows the bank and the peaks were
        // designed from the same clamped cutoff.
        EXPECT_TRUE (coefficientsMatch (normalise (bank.getCoefficients (Vela::hpfFirstOrder)), highPass1 (hpf, fs), 1e-9L)) << fs;
        EXPECT_TRUE (coefficientsMatch (normalise (bank.getCoefficients (Vela::hpfSecondOrder)), highPass2 (hpf, fs, 1), 1e-9L)) << fs;
        EXPECT_TRUE (coefficientsMatch (normalise (bank.getCoefficients (Vela::lpfFirstOrder)), lowPass1 (lpf, fs), 1e-9L)) << fs;
        EXPECT_TRUE (coefficientsMatch (normalise (bank.getCoefficients (Vela::lpfSecondOrder)), lowPass2 (lpf, fs, 1), 1e-9L)) << fs;

        // These sections are only checked for finite, stable coefficients, not against a reference
        // design.
        for (auto section : { Vela::notchPeak1, Vela::notchPeak2 })
        {
            const auto c = normalise (bank.getCoefficients (section));
            EXPECT_TRUE (allFinite (c) && isStable (c)) << fs;
            EXPECT_NE (c[0], 0.0L) << "designed at the first block";
        }
    }
}
