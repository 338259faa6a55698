#include "ProcessorRig.h"

#include <gtest/gtest.h>

// What a user hears from the whole processor: the wet delay, the output gains and the host's
// block size, measured on rendered audio against numbers from the controls' own units.

using namespace vela::test;
using P = VelaProcessor;

namespace
{
using Settings = std::vector<std::pair<const juce::String*, float>>;

/** Normalised cross-correlation of b against a delayed by lag, over [start, start + length). */
double correlation (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length, int lag)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (int i = start; i < start + length; ++i)
    {
        const double x = a.getSample (0, i - lag), y = b.getSample (0, i);
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }

    return ab / std::sqrt (aa * bb + 1e-300);
}

/** The lag (0..maxLag samples) at which b best matches a. */
int lagOf (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length, int maxLag)
{
    int best = 0;
    double bestScore = -2.0;

    for (int lag = 0; lag <= maxLag; ++lag)
        if (const double c = correlation (a, b, start, length, lag); c > bestScore)
        {
            bestScore = c;
            best = lag;
        }

    return best;
}

Settings with (Settings base, const Settings& more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}
} // namespace

TEST (ProcessorBehaviour, WetDelayShiftsTheWetPathByWholeSamples)
{
    // Mix 0 hears only the wet path; its delay is DELAY/1000 × rate, in whole samples.
    struct Row { double rate; float ms; int samples; };

    for (const auto& row : { Row { 44100.0, 10.0f, 441 }, Row { 48000.0, 50.0f, 2400 }, Row { 44100.0, 99.0f, 4365 },
                             Row { 96000.0, 25.0f, 2400 } })
    {
        SCOPED_TRACE (std::to_string (row.ms) + " ms at " + std::to_string ((int) row.rate));
        const auto input = stereoNoise ((int) (1.6 * row.rate), 0.03f, 7);
        ProcessorRig plain (row.rate, 512, { { &P::paramMixKnob, 0.0f } });
        ProcessorRig delayed (row.rate, 512, { { &P::paramMixKnob, 0.0f }, { &P::paramWetDelaySlider, row.ms } });
        const auto a = plain.render (input), b = delayed.render (input);

        // Past the one-second glide the delay is exact.
        const int start = (int) (1.2 * row.rate), length = 4096;
        EXPECT_EQ (lagOf (a, b, start, length, row.samples + 200), row.samples);
        EXPECT_GT (correlation (a, b, start, length, row.samples), 0.99);
    }
}

TEST (ProcessorBehaviour, WetDelayGlidesToANewTimeOverOneSecond)
{
    // Clicks every 0.1 s; the delay jumps from 0 to 50 ms between two blocks. It glides
    // linearly over one second, so a click that leaves at output time u (seconds after the
    // change) was delayed by d(u) = target·u: it left at u = t + d(u), d = t·k / (1 − k) with
    // k = target per second of output.
    constexpr double rate = 44100.0;
    constexpr int target = 2205;   // 50 ms
    constexpr int spacing = 4410, first = 1000;
    const int length = (int) (2.5 * rate);

    juce::AudioBuffer<float> input (4, length);
    input.clear();

    for (int i = first; i < length; i += spacing)
        for (int ch = 0; ch < 2; ++ch)
            input.setSample (ch, i, 0.1f);

    auto peakNear = [] (const juce::AudioBuffer<float>& b, int from, int to) {
        int best = from;
        for (int i = from; i < juce::jmin (to, b.getNumSamples()); ++i)
            if (std::abs (b.getSample (0, i)) > std::abs (b.getSample (0, best)))
                best = i;
        return best;
    };

    ProcessorRig plain (rate, 512, { { &P::paramMixKnob, 0.0f } });
    const auto reference = plain.render (input);

    ProcessorRig rig (rate, 512, { { &P::paramMixKnob, 0.0f } });
    const int change = 512 * 40;
    juce::AudioBuffer<float> output (input);
    rig.process (output, 0, change);
    setParameter (rig.processor, P::paramWetDelaySlider, 50.0f);
    rig.process (output, change, length - change);

    const double k = target / rate;
    int clicks = 0;

    for (int click = first; click + spacing < length; click += spacing)
    {
        if (click < change)
            continue;

        const int base = peakNear (reference, click, click + spacing / 2);
        const int delay = peakNear (output, click, click + spacing - 1) - base;
        const double t = (click - change) / rate;
        const double expected = juce::jmin ((double) target, rate * t * k / (1.0 - k));
        EXPECT_NEAR (delay, expected, 2.0) << "click " << t << " s after the change";
        ++clicks;
    }

    EXPECT_GE (clicks, 15);
}

TEST (ProcessorBehaviour, OutputGainsMoveTheLevelByTheirDecibels)
{
    // A -30 dBFS tone keeps every limiter below its threshold and the saturators near-linear.
    struct Row { const char* what; Settings base, change; double expectedDb, tolerance; };
    const Settings wetOnly { { &P::paramMixKnob, 0.0f } }, dryOnly { { &P::paramMixKnob, 1.0f } };
    const Row rows[] = {
        { "OUTPUT W +6 dB", wetOnly, { { &P::paramMainOutVol, 6.0f } }, 6.0, 0.05 },
        { "OUTPUT W -12 dB", wetOnly, { { &P::paramMainOutVol, -12.0f } }, -12.0, 0.05 },
        { "OUTPUT W leaves the dry path alone", dryOnly, { { &P::paramMainOutVol, 12.0f } }, 0.0, 0.01 },
        { "M. Out -6 dB", wetOnly, { { &P::paramMasterOutSlider, -6.0f } }, -6.0, 0.05 },
        { "M. Out +6 dB on the dry path too", dryOnly, { { &P::paramMasterOutSlider, 6.0f } }, 6.0, 0.05 },
        { "Bias -12 dB, compensated after the wet stages", wetOnly, { { &P::pBiasSlider, -12.0f } }, 0.0, 0.3 },
        { "Bias +9 dB, compensated after the wet stages", wetOnly, { { &P::pBiasSlider, 9.0f } }, 0.0, 0.3 },
    };

    constexpr double rate = 48000.0;
    const auto input = stereoSine ((int) rate, 1000.0, rate, 0.0316f);

    for (const auto& row : rows)
    {
        ProcessorRig reference (rate, 512, row.base);
        ProcessorRig changed (rate, 512, with (row.base, row.change));
        const auto a = reference.render (input), b = changed.render (input);
        const int start = (int) (0.5 * rate), length = (int) (0.5 * rate);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (rmsDb (b, ch, start, length) - rmsDb (a, ch, start, length), row.expectedDb, row.tolerance)
                << row.what << ", channel " << ch;
    }
}

TEST (ProcessorBehaviour, OutputHardlyDependsOnTheHostsBlockSize)
{
    // The same settings rendered in blocks of 512, 64 and 333: once the per-block controls have
    // settled, what the user hears must not depend on how the host cuts the audio.
    struct Row { const char* what; Settings settings; double maxDifferenceDb; };
    const Row rows[] = {
        { "filters and a notch", { { &P::pHpfSldr, 200.0f }, { &P::paramHighCutoff, 3000.0f }, { &P::paramHighCutResonance, 2.0f },
                                   { &P::paramRangeInOutOneSlider, 1.0f }, { &P::paramNotchPeakOne, 1000.0f } }, -80.0 },
        { "overdrive at 60 %", { { &P::paramOverDriveButton, 1.0f }, { &P::paramDriveSlider, 0.6f } }, -40.0 },
        { "HD oversampling and a wet delay", { { &P::paramOversamplingButton, 1.0f }, { &P::paramOversamplingTypeSlider, 2.0f },
                                               { &P::paramWetDelaySlider, 20.0f } }, -80.0 },
    };

    constexpr double rate = 48000.0;
    const auto input = stereoNoise ((int) (2.0 * rate), 0.1f, 3);
    const int start = (int) (1.5 * rate), length = (int) (0.5 * rate);

    for (const auto& row : rows)
    {
        ProcessorRig reference (rate, 512, row.settings);
        const auto expected = reference.render (input);

        for (const int block : { 64, 333 })
        {
            ProcessorRig rig (rate, block, row.settings);
            auto difference = rig.render (input);

            for (int ch = 0; ch < 2; ++ch)
                difference.addFrom (ch, 0, expected, ch, 0, difference.getNumSamples(), -1.0f);

            for (int ch = 0; ch < 2; ++ch)
            {
                const double relative = rmsDb (difference, ch, start, length) - rmsDb (expected, ch, start, length);
                EXPECT_LT (relative, row.maxDifferenceDb) << row.what << ", blocks of " << block << ", channel " << ch;
                std::cout << "[ " << row.what << ", blocks of " << block << ": difference " << relative << " dB ]" << std::endl;
            }
        }
    }
}

TEST (ProcessorBehaviour, EnvelopeFollowersTimesAndLevel)
{
    // A detector is a peak follower whose coefficient is exp(-2π·1000 / (fs·t_ms)): after a step
    // its state covers 63 % of the way in t / 2π ms. Attack t = 2000 - EF1 ATK (3000 - EF2 ATK),
    // release t = EF REL. The envelope is the state's level above -50 dBFS, in dB, so EF LEVEL
    // moves it by its own decibels.
    constexpr double rate = 48000.0;
    constexpr int block = 32;
    constexpr double high = 0.1, low = 1.0e-4;   // a DC step from -80 to -20 dBFS and back
    const double thresholdDb = -50.0;

    auto envelopeDb = [&] (double level) { return juce::Decibels::gainToDecibels (level) - thresholdDb; };

    /** Renders DC steps and returns the follower's envelope after every block. */
    auto envelopes = [&] (const Settings& settings, int follower, double levelDb, int riseAt, int fallAt, int total) {
        ProcessorRig rig (rate, block, with ({ { &P::paramMixKnob, 0.0f } }, settings));
        juce::AudioBuffer<float> audio (4, total);
        audio.clear();

        for (int i = 0; i < total; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, (float) (i >= riseAt && i < fallAt ? high : low));

        std::vector<float> out;

        for (int start = 0; start < total; start += block)
        {
            rig.process (audio, start, block);
            out.push_back (rig.processor.getTelemetry().getEnvelope (follower));
        }

        juce::ignoreUnused (levelDb);
        return out;
    };

    /** Seconds from a block index to the first block whose envelope crossed a level. */
    auto crossing = [&] (const std::vector<float>& e, int fromBlock, double level, bool rising) {
        for (size_t b = (size_t) fromBlock; b < e.size(); ++b)
            if (rising ? e[b] >= level : e[b] <= level)
                return ((double) b + 0.5 - fromBlock) * block / rate;
        return 1.0e9;
    };

    struct Row { const char* what; int follower; Settings settings; double attackMs, releaseMs; };
    const Row rows[] = {
        { "EF1 fast", 0, { { &P::paramAttackSliderOne, 1900.0f }, { &P::paramReleaseSliderOne, 50.0f } }, 100.0, 50.0 },
        { "EF1 slow", 0, { { &P::paramAttackSliderOne, 1000.0f }, { &P::paramReleaseSliderOne, 500.0f } }, 1000.0, 500.0 },
        { "EF2", 1, { { &P::paramAttackSliderTwo, 2700.0f }, { &P::paramReleaseSliderTwo, 200.0f } }, 300.0, 200.0 },
    };

    for (const auto& row : rows)
    {
        const int riseAt = 0, fallAt = (int) (rate * (row.attackMs / 1000.0 + 0.5)) / block * block;
        const int total = fallAt + (int) (rate * row.releaseMs / 1000.0 * 1.5) / block * block;
        const auto e = envelopes (row.settings, row.follower, 0.0, riseAt, fallAt, total);

        const double attackTau = row.attackMs / 1000.0 / juce::MathConstants<double>::twoPi;
        const double releaseTau = row.releaseMs / 1000.0 / juce::MathConstants<double>::twoPi;
        // The envelope moves once per control period, or per block where blocks are longer.
        const double tolerance = 1.5 * juce::jmax (block, VelaEngine::controlPeriodFor (rate)) / rate;
        EXPECT_NEAR (crossing (e, 0, envelopeDb ((1.0 - std::exp (-1.0)) * high), true), attackTau, tolerance + 0.05 * attackTau) << row.what;
        EXPECT_NEAR (crossing (e, fallAt / block, envelopeDb (low + std::exp (-1.0) * (high - low)), false), releaseTau,
                     tolerance + 0.05 * releaseTau)
            << row.what;
        EXPECT_NEAR (e[(size_t) (fallAt / block) - 1], envelopeDb (high), 0.1) << row.what << " settled";
    }

    // EF LEVEL shifts the detector's input by its decibels, so the settled envelope moves by as much.
    for (const float levelDb : { -12.0f, 6.0f, 12.0f })
    {
        const int total = (int) (rate * 0.6) / block * block;
        const auto plain = envelopes ({ { &P::paramAttackSliderOne, 1900.0f } }, 0, 0.0, 0, total, total);
        const auto shifted = envelopes ({ { &P::paramAttackSliderOne, 1900.0f }, { &P::pHpfEnvLevelSldr, levelDb } }, 0, levelDb, 0, total, total);
        EXPECT_NEAR (shifted.back() - plain.back(), levelDb, 0.05) << "EF1 LEVEL " << levelDb;
    }
}
