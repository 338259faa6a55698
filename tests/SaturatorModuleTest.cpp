#include "modules/SaturatorModule.h"
#include "AllocationCounter.h"
#include "FilterTestUtils.h"
#include "ModuleTestSignals.h"
#include "ModuleWorkingPoints.h"
#include "dsp/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using S = SaturatorModule;

/** A module whose drift draws from its own seeded generator and reads a clock the test moves. */
struct Rig
{
    explicit Rig (int channels, juce::int64 seed = 42)
        : random (seed)
        , module (channels)
    {
        module.setRandomSource (random);
        module.setMillisecondClock ([this]
                                    { return now; });
    }

    juce::Random random;
    juce::uint32 now = 5000;
    S module;
};

juce::AudioBuffer<double> noise (int channels, int length, double amplitude = 0.5, int seed = 3)
{
    auto b = modulesignals::make ({"noise", 0.0}, 48000.0, channels, length, seed);
    b.applyGain (amplitude);
    return b;
}

void run (S& module, juce::AudioBuffer<double>& buffer, int blockSize)
{
    modulesignals::inBlocks (buffer, blockSize, [&] (juce::AudioBuffer<double>& b)
                             { module.processBlock (b); });
}
} // namespace

TEST (SaturatorModule, ClassABSplitsTheDriveBetweenTheCascades)
{
    struct Row
    {
        float classAB, driveA, driveB;
    };

    // Drives at or below 0.0001 select the clean render, which reports a drive of 0.
    const Row rows[] = {{1.5f, 1.0f, 0.5f}, {0.8f, 0.8f, 0.0f}, {2.7f, 1.0f, 1.0f}, {1.00005f, 1.0f, 0.0f}, {0.0001f, 0.0f, 0.0f}};

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.classAB);
        Rig rig (2);
        rig.module.prepareToPlay (48000.0, 64, 2);
        rig.module.setParameter (S::Param::saturation, row.classAB);

        // Picked up at the start of the next block.
        juce::AudioBuffer<double> one (2, 1);
        one.clear();
        rig.module.processBlock (one);

        EXPECT_FLOAT_EQ (rig.module.getCascadeA().getDrive(), row.driveA);
        EXPECT_FLOAT_EQ (rig.module.getCascadeB().getDrive(), row.driveB);

        // Preparation applies the stored value as well.
        Rig fresh (2);
        fresh.module.setParameter (S::Param::saturation, row.classAB);
        fresh.module.prepareToPlay (44100.0, 32, 2);
        EXPECT_FLOAT_EQ (fresh.module.getCascadeA().getDrive(), row.driveA);
        EXPECT_FLOAT_EQ (fresh.module.getCascadeB().getDrive(), row.driveB);
    }
}

TEST (SaturatorModule, MixBlendsDryAndProcessedWithClampedProportion)
{
    // "mix" m gives the processed signal the weight clamp (1 - m, 0, 1).
    const auto render = [] (float mix)
    {
        Rig rig (2);
        rig.module.setParameter (S::Param::mix, mix);
        rig.module.prepareToPlay (48000.0, 64, 2);
        auto buffer = noise (2, 1024);
        run (rig.module, buffer, 64);
        return buffer;
    };

    const auto processed = render (0.0f);
    const auto dry = render (1.0f);

    struct Row
    {
        float mix;
        double nominalWet;
    };

    for (const auto& row : {Row{0.18f, 0.82}, Row{0.6f, 0.4}, Row{1.5f, 0.0}, Row{-0.5f, 1.0}})
    {
        SCOPED_TRACE (row.mix);
        const auto out = render (row.mix);
        // The knob is single precision: 0.18f leaves 0.8199999928 for the processed signal.
        const double wet = juce::jlimit (0.0, 1.0, 1.0 - (double) row.mix);
        ASSERT_NEAR (wet, row.nominalWet, 1.0e-7);
        double worst = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const double expected = (1.0 - wet) * dry.getSample (ch, i) + wet * processed.getSample (ch, i);
                worst = juce::jmax (worst, std::abs (out.getSample (ch, i) - expected));
            }

        EXPECT_LT (worst, 1.0e-12);
    }

    // The processed and dry signals really differ, or the blend would prove nothing.
    EXPECT_GT (std::abs (processed.getSample (0, 500) - dry.getSample (0, 500)), 1.0e-3);
}

TEST (SaturatorModule, MonoInputIsNeverSplit)
{
    const auto render = [] (float midSide, float isolate)
    {
        Rig rig (1);
        rig.module.prepareToPlay (48000.0, 64, 1);
        rig.module.setParameter (S::Param::midSide, midSide);
        rig.module.setParameter (S::Param::isolate, isolate);
        rig.module.setParameter (S::Param::mixMS, 1.0f);
        auto buffer = noise (1, 1024);
        run (rig.module, buffer, 64);
        return buffer;
    };

    const auto plain = render (0.0f, 0.0f);

    for (const auto& [midSide, isolate] : {std::pair{1.0f, 1.0f}, std::pair{2.0f, 1.0f}, std::pair{2.0f, 0.0f}})
    {
        const auto out = render (midSide, isolate);

        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (0, i), plain.getSample (0, i)) << "midside " << midSide << " sample " << i;
    }
}

TEST (SaturatorModule, MidSoloGivesBothChannelsTheProcessedMid)
{
    constexpr int length = 2048;
    auto stereo = noise (2, length, 0.7);
    // Different channels, so that a missing solo would show.
    for (int i = 0; i < length; ++i)
        stereo.setSample (1, i, 0.3 * std::sin (0.01 * i));

    juce::AudioBuffer<double> mono (1, length);
    for (int i = 0; i < length; ++i)
        mono.setSample (0, i, (double) (float) ((stereo.getSample (0, i) + stereo.getSample (1, i)) * 0.5));

    Rig a (2), b (1);

    // All processed, set before preparing so that no dry signal glides out.
    for (auto* m : {&a.module, &b.module})
        m->setParameter (S::Param::mix, 0.0f);

    a.module.prepareToPlay (48000.0, 64, 2);
    b.module.prepareToPlay (48000.0, 64, 1);

    a.module.setParameter (S::Param::midSide, 1.0f);
    a.module.setParameter (S::Param::isolate, 1.0f);

    run (a.module, stereo, 64);
    run (b.module, mono, 64);

    double worst = 0.0;

    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ (stereo.getSample (0, i), stereo.getSample (1, i)) << i;
        worst = juce::jmax (worst, std::abs (stereo.getSample (0, i) - mono.getSample (0, i)));
    }

    // The stereo path rounds the mid to single precision at every split.
    EXPECT_LT (worst, 1.0e-5);
    EXPECT_GT (modulesignals::peakOrInfinity (mono), 0.01);
}

TEST (SaturatorModule, TinyClassABLeavesAudioUntouchedByBothCascades)
{
    // Without the cascades every stage of the module is linear: half the input gives exactly half
    // the output (halving is exact in floating point). Saturation would break that.
    const auto render = [] (float classAB, double amplitude)
    {
        Rig rig (2);
        rig.module.prepareToPlay (44100.0, 128, 2);
        rig.module.setParameter (S::Param::saturation, classAB);
        rig.module.setParameter (S::Param::trim, 4.0f); // well into the clip range if the cascades ran
        auto buffer = noise (2, 1024, amplitude);
        run (rig.module, buffer, 128);
        return buffer;
    };

    const auto departure = [&] (float classAB)
    {
        const auto full = render (classAB, 0.9), half = render (classAB, 0.45);
        double worst = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < full.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (2.0 * half.getSample (ch, i) - full.getSample (ch, i)));

        return worst;
    };

    for (const float classAB : {0.0001f, 0.00005f, 0.0f})
        EXPECT_LT (departure (classAB), 1.0e-12) << classAB;

    EXPECT_GT (departure (0.5f), 1.0e-4);
}

TEST (SaturatorModule, DriftStaysInRangeAndWaitsItsInterval)
{
    Rig rig (2, 1234);
    auto& m = rig.module;
    m.prepareToPlay (48000.0, 32, 2);
    m.setParameter (S::Param::diLowpass, 10000.0f);
    m.setParameter (S::Param::rev, 0.0f);

    const float diHighpass = m.getParameter (S::Param::diHighpass);
    const float shelfFreq = m.getParameter (S::Param::highpassShelfingFreq);
    const float shelfGain = m.getParameter (S::Param::highpassShelfingGain);

    juce::AudioBuffer<double> block (2, 32);
    int changes = 0;
    juce::uint32 lastChange = 0;
    float last = 0.0f;

    for (int k = 0; k < 3000; ++k)
    {
        rig.now += 37; // about 111 s in all
        block.clear();
        m.processBlock (block);

        const float value = m.getDriftValue();
        ASSERT_GE (value, -0.01f);
        ASSERT_LE (value, 0.0099f + 1.0e-7f);

        const float r = m.getDriftPrevious();

        if (r == last)
            continue;

        // (3r + 1)·1010 ms must have passed since the last change.
        if (changes > 0)
        {
            ASSERT_GE ((double) (rig.now - lastChange), (3.0 * r + 1.0) * 1010.0 - 1.0e-3) << "change " << changes;
        }

        // The drift scales the parameter values; it never builds up.
        const float f = 1.0f + 0.1f * r;
        EXPECT_EQ (m.getBandPassDI().getLowPassFrequency(), 10000.0f * f);
        EXPECT_EQ (m.getBandPassDI().getHighPassFrequency(), diHighpass * (1.0f + 0.05f * r));
        EXPECT_DOUBLE_EQ (m.getHighShelfCutoff(), (double) (shelfFreq * f));
        EXPECT_DOUBLE_EQ (m.getDIHighpassCutoff(), (double) (diHighpass * (1.0f + 5.0f * r)));
        EXPECT_DOUBLE_EQ (m.getHighShelfGain().getLevel(), (double) (shelfGain * f));

        last = r;
        lastChange = rig.now;
        ++changes;
    }

    // About one change a second.
    EXPECT_GT (changes, 90);
    EXPECT_LT (changes, 115);
}

TEST (SaturatorModule, WorkingPointsStayFiniteAndBounded)
{
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int block : {1, 17, 512})
            for (const auto which : workingpoints::allSaturators)
                for (const float drive : {0.0f, 1.0f})
                    for (const int odType : {0, 1})
                    {
                        // "OD Type" changes only the DI columns.
                        if (odType == 1 && (which == workingpoints::Saturator::main || which == workingpoints::Saturator::side))
                        {
                            continue;
                        }

                        for (const auto& stimulus : modulesignals::stimuli())
                        {
                            Rig rig (2);
                            workingpoints::prepare (rig.module, which, rate, 512, drive, odType, 0.0f);

                            SCOPED_TRACE (juce::String (workingpoints::nameOf (which)) + " " + stimulus.name + " at " + juce::String (rate) + " in blocks of " + juce::String (block) + ", drive " + juce::String (drive) + ", type " + juce::String (odType));
                            auto buffer = modulesignals::make (stimulus, rate, 2, (int) (rate / 20.0));
                            run (rig.module, buffer, block);
                            const double peak = modulesignals::peakOrInfinity (buffer);

                            // The clip cascades hold the saturated part near full scale and every column ends
                            // in an output gain of -18 dB or less: full scale comes out below 1 (0.81 at worst).
                            EXPECT_LT (peak, 1.0);

                            if (stimulus.frequencyHz < 0.0)
                            {
                                EXPECT_LT (peak, 1.0e-6);
                            }
                        }
                    }
}

TEST (SaturatorModule, RecoversFromNonFiniteInput)
{
    for (const double poison : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL})
        for (const float midSide : {0.0f, 2.0f})
        {
            SCOPED_TRACE (juce::String (poison) + ", midside " + juce::String (midSide));
            Rig rig (2);
            workingpoints::prepare (rig.module, workingpoints::Saturator::main, 44100.0, 64, 0.5f, 0, 0.3f);
            rig.module.setParameter (S::Param::midSide, midSide);

            for (int k = 0; k < 8; ++k)
            {
                auto block = noise (2, 64, 0.5, k);

                if (k == 1)
                    block.setSample (0, 10, poison);

                rig.module.processBlock (block);

                // The block after the bad one is clean again.
                if (k >= 2)
                {
                    ASSERT_LT (modulesignals::peakOrInfinity (block), 1.0) << "block " << k;
                }
            }
        }
}

TEST (SaturatorModule, RandomParameterChangesBetweenBlocksStayFinite)
{
    Rig rig (2);
    workingpoints::prepare (rig.module, workingpoints::Saturator::main, 48000.0, 128, 0.5f, 0, 0.3f);
    juce::Random r (11);
    const std::pair<S::Param, float> ranges[] = {
        { S::Param::saturation, 2.0f }, { S::Param::mix, 1.0f }, { S::Param::highpassShelfingFreq, 8000.0f },
        { S::Param::secondShelfingFilterFreq, 15000.0f }, { S::Param::diLowpass, 20000.0f },
        { S::Param::diHighpass, 500.0f }, { S::Param::outputGain, 2.0f }, { S::Param::trim, 4.0f },
        { S::Param::midSide, 2.0f }, { S::Param::lpButton, 1.0f }, { S::Param::hpButton, 1.0f },
    };

    const auto changeSome = [&]
    {
        for (int n = r.nextInt (8); --n >= 0;)
        {
            const auto& [p, top] = ranges[r.nextInt ((int) std::size (ranges))];
            const bool stepped = top <= 2.0f && p != S::Param::saturation && p != S::Param::outputGain;
            rig.module.setParameter (p, stepped ? (float) r.nextInt ((int) top + 1) : r.nextFloat() * top + 1.0f);
        }
    };

    double peak = 0.0;

    for (int k = 0; k < 1500; ++k)
    {
        changeSome();
        auto block = noise (2, 128, 0.5, k);
        rig.module.processBlock (block);
        peak = juce::jmax (peak, modulesignals::peakOrInfinity (block));
    }

    EXPECT_TRUE (std::isfinite (peak));
}

TEST (SaturatorModule, ProcessingAllocatesNothing)
{
    // Every saturation path: whole channels, and the mid or the side alone.
    for (const float midSide : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE ("midside " + juce::String (midSide));
        Rig rig (2);
        workingpoints::prepare (rig.module, workingpoints::Saturator::main, 44100.0, 256, 0.5f, 0, 0.3f);
        rig.module.setParameter (S::Param::midSide, midSide);
        rig.module.setParameter (S::Param::mixMS, 1.0f);
        rig.module.setParameter (S::Param::isolate, 1.0f);

        auto buffer = noise (2, 1024);
        juce::AudioBuffer<double> longer (2, 700); // longer than prepared: runs in pieces
        longer.clear();
        rig.module.processBlock (buffer); // let the settings land first

        AllocationCounter counter;
        for (int k = 0; k < 4; ++k)
        {
            juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), 2, 17 * k, 17 + 60 * k);
            rig.module.processBlock (piece);
        }
        rig.module.processBlock (longer);
        EXPECT_EQ (counter.count(), 0u);
    }
}

namespace
{
/** A biquad in transposed direct form II: the reference for the module's DI band and shelf filters. */
struct ReferenceBiquad
{
    explicit ReferenceBiquad (filtertest::Normalised coefficients)
    {
        for (size_t i = 0; i < 5; ++i)
            c[i] = (double) coefficients[i];
    }

    double operator() (double x)
    {
        const double y = c[0] * x + z1;
        z1 = c[1] * x - c[3] * y + z2;
        z2 = c[2] * x - c[4] * y;
        return y;
    }

    std::array<double, 5> c{};
    double z1 = 0.0, z2 = 0.0;
};

/** One cascade's render: three soft clips of the driven sample in single precision, blended back
    with the clean sample by the drive. */
double clipCascade (double x, float drive)
{
    if (drive <= 0.0001f)
        return x;

    float c = juce::jlimit (-1.0f, 1.0f, (float) ((double) drive * x));

    for (int i = 0; i < 3; ++i)
        c = 1.5f * c * (1.0f - c * c / 3.0f);

    return (1.0 - (double) drive) * x + (double) (c * std::pow (10.0f, -0.2f));
}

struct DIRow
{
    const char* name;
    bool saturationFirst, reverse, lowpassOn, highpassOn, shelfOn, secondShelfOn;
    float trim, classAB, diLowpass;
    int midSide; // 0: each channel; 1: the mid alone; 2: the side alone
};

constexpr float diHighpass = 71.0f, shelfFreq = 361.0f, shelfGain = 0.25f, secondFreq = 5000.0f, secondGain = 0.11f;
constexpr float outGain = 0.13f, mix = 0.18f;

/** The DI section and the two cascades for one signal, in the row's order, built from the settings alone. */
struct ReferenceChain
{
    ReferenceChain (const DIRow& r, double fs)
        : row (r)
        , lowpass (filtertest::lowPass2 (r.diLowpass, fs, butterworthQ))
        , highpass (filtertest::highPass2 (diHighpass, fs, butterworthQ))
        , shelf (filtertest::highPass2 (shelfFreq, fs, butterworthQ))
        , secondShelf (filtertest::highPass2 (secondFreq, fs, butterworthQ))
    {
    }

    double di (double v)
    {
        if (row.reverse)
        {
            // The state-variable high-pass at the DI frequency replaces the band.
            if (row.highpassOn)
                v = highpass (v);
        }
        else
        {
            if (row.lowpassOn)
                v = lowpass (v);
            if (row.highpassOn)
                v = highpass (v);
        }

        if (row.shelfOn)
            v += (double) shelfGain * shelf (v);
        if (row.secondShelfOn)
            v += (double) secondGain * secondShelf (v);
        return v;
    }

    double saturate (double v) const
    {
        v = clipCascade (v, std::min (row.classAB, 1.0f));
        return clipCascade (v, row.classAB > 1.0f ? row.classAB - 1.0f : 0.0f);
    }

    double operator() (double v) { return row.saturationFirst ? di (saturate (v)) : saturate (di (v)); }

    static inline const filtertest::ld butterworthQ = 1 / std::sqrt ((filtertest::ld) 2);
    const DIRow& row;
    ReferenceBiquad lowpass, highpass, shelf, secondShelf;
};

/** The module's stereo output: phase flip, trim, the chain (per channel, or on the mid or the
    side alone), output gain, and the blend with the flipped dry signal. */
juce::AudioBuffer<double> referenceOutput (const DIRow& row, const juce::AudioBuffer<double>& input, double fs)
{
    ReferenceChain left (row, fs), right (row, fs), midOrSide (row, fs);
    const double wet = 1.0 - (double) mix;
    juce::AudioBuffer<double> out (2, input.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const double dryL = -input.getSample (0, i), dryR = -input.getSample (1, i); // "phase" on
        double l = (double) row.trim * dryL, r = (double) row.trim * dryR;

        if (row.midSide == 0)
        {
            l = left (l);
            r = right (r);
        }
        else
        {
            // The mid is held in single precision.
            double mid = (double) (float) ((l + r) / 2.0), side = (l - r) / 2.0;
            (row.midSide == 1 ? mid : side) = midOrSide (row.midSide == 1 ? mid : side);
            l = mid + side;
            r = mid - side;
        }

        out.setSample (0, i, (1.0 - wet) * dryL + wet * (double) outGain * l);
        out.setSample (1, i, (1.0 - wet) * dryR + wet * (double) outGain * r);
    }

    return out;
}
} // namespace

TEST (SaturatorModule, DISectionAndStageOrderSampleBySample)
{
    const double fs = 48000.0;
    const int length = 4096;

    // Rows: order, DI band form, band halves and shelves on or off, drive, mid/side routing.
    const DIRow rows[] = {
        {"DI, then saturation", false, false, false, true, true, true, 1.0f, 1.5f, 20000.0f, 0},
        {"saturation, then DI", true, false, false, true, true, true, 1.0f, 1.5f, 20000.0f, 0},
        {"saturation, then DI with its low-pass", true, false, true, true, true, true, 1.6f, 1.5f, 2500.0f, 0},
        {"DI with its low-pass, then light saturation", false, false, true, true, false, true, 1.0f, 0.6f, 2500.0f, 0},
        {"reversed DI: the high-pass alone", false, true, true, true, true, false, 1.0f, 1.8f, 2500.0f, 0},
        {"reversed DI with the high-pass off", true, true, false, false, true, true, 1.0f, 1.5f, 20000.0f, 0},
        {"DI, then saturation, on the side alone", false, false, true, true, true, true, 1.6f, 1.5f, 2500.0f, 2},
        {"saturation, then DI, on the mid alone", true, false, false, true, true, true, 1.0f, 1.5f, 20000.0f, 1},
    };

    // A low tone the DI high-pass bites into, a high one the shelves lift; each channel its own.
    juce::AudioBuffer<double> input (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            input.setSample (ch, i, 0.6 * std::sin (juce::MathConstants<double>::twoPi * (60.0 + 20.0 * ch) * i / fs) + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * i / fs + ch));

    std::vector<juce::AudioBuffer<double>> outputs;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        Rig rig (2);
        rig.now = 0; // no drift in this render
        auto& m = rig.module;

        const std::pair<S::Param, float> settings[] = {
            {S::Param::phaseFlip, 1.0f},
            {S::Param::satOrder, row.saturationFirst ? 1.0f : 0.0f},
            {S::Param::rev, row.reverse ? 1.0f : 0.0f},
            {S::Param::lpButton, row.lowpassOn ? 1.0f : 0.0f},
            {S::Param::hpButton, row.highpassOn ? 1.0f : 0.0f},
            {S::Param::highShelfButton, row.shelfOn ? 1.0f : 0.0f},
            {S::Param::secondShelfingFilterButton, row.secondShelfOn ? 1.0f : 0.0f},
            {S::Param::diLowpass, row.diLowpass},
            {S::Param::diHighpass, diHighpass},
            {S::Param::highpassShelfingFreq, shelfFreq},
            {S::Param::highpassShelfingGain, shelfGain},
            {S::Param::secondShelfingFilterFreq, secondFreq},
            {S::Param::secondShelfingFilterGain, secondGain},
            {S::Param::trim, row.trim},
            {S::Param::saturation, row.classAB},
            {S::Param::outputGain, outGain},
            {S::Param::mix, mix},
            {S::Param::midSide, (float) row.midSide},
        };

        for (const auto& [p, value] : settings)
            m.setParameter (p, value);

        m.prepareToPlay (fs, 256, 2);

        auto buffer = input;
        run (m, buffer, 256);

        const auto expected = referenceOutput (row, input, fs);

        for (int ch = 0; ch < 2; ++ch)
        {
            double worst = 0.0;

            for (int i = 0; i < length; ++i)
                worst = juce::jmax (worst, std::abs (buffer.getSample (ch, i) - expected.getSample (ch, i)));

            // Single-precision rounding inside the clip stages is all that separates the two.
            EXPECT_LT (worst, 1.0e-6) << "channel " << ch;
        }

        outputs.push_back (buffer);
    }

    // The order is audible: the two renders that differ only in it are far apart.
    double apart = 0.0;
    for (int i = 0; i < length; ++i)
        apart = juce::jmax (apart, std::abs (outputs[0].getSample (0, i) - outputs[1].getSample (0, i)));
    EXPECT_GT (apart, 1.0e-2);
}
