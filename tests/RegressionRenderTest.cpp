/*
 * Builds a fresh processor for each entry of a fixed list of settings, renders the same seeded
 * four-channel signal through it in 256-sample host blocks, and reduces the result to labelled
 * numbers. The test then either writes those numbers to one text file per render or reads the file
 * back and compares it line by line. The labels, their order and the value format must stay the
 * same between writing and reading, since comparison pairs stored lines with fresh figures by
 * position.
 */
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Short renders of settings that together switch every stage on, checked against stored
// figures: a later change that alters the sound shows up here. The figures see spectrum and
// timing, not just energy: each segment's level in three bands per channel, and the lag at
// which the output best matches the input (a moved notch or a wrong delay at equal energy
// fails).
//
// To re-bless after an intended change of sound, run
//     VELA_BLESS_RENDERS=1 build/tests/vela_tests --gtest_filter='RegressionRenders.*'
// (which rewrites the files under tests/fixtures/renders/ and then fails, so that nobody
// blesses by accident), check the difference and commit the files.

namespace
{
// The id refers to a static parameter ID of VelaProcessor, so the reference stays valid for the
// whole run. The value is in the parameter's own units and is converted with convertTo0to1 before
// it is set.
struct Setting
{
    const juce::String& id;
    float value;
};

// The name is also the fixture file's base name, so renaming an entry orphans its stored figures.
struct Render
{
    const char* name;
    std::vector<Setting> settings;
};

// Built once as a function-local static. An empty settings list, as in "defaults", leaves every
// parameter at its default.
const std::vector<Render>& renders()
{
    using P = VelaProcessor;
    static const std::vector<Render> list = {
        { "defaults", {} },
        { "mix-half", { { P::paramMixKnob, 0.5f } } },
        { "hpf-18db-resonant", { { P::pHpfSldr, 300.0f }, { P::pHpfSlopeSldr, 2.0f }, { P::pHpfResSldr, 8.0f } } },
        { "lpf-24db", { { P::paramHighCutoff, 1500.0f }, { P::paramHighcutFilterSlopeSlider, 1.0f }, { P::paramHighCutResonance, 3.0f } } },
        { "analog-lpf", { { P::pLpfTypeBtn, 1.0f }, { P::paramHighCutoff, 900.0f }, { P::paramHighCutResonance, 9.5f } } },
        { "notch-and-peak", { { P::paramRangeInOutOneSlider, 1.0f }, { P::paramNotchPeakOne, 700.0f }, { P::paramNotchPeakOneState, 0.0f },
                              { P::paramRangeInOutTwoSlider, 1.0f }, { P::paramNotchPeakTwo, 3000.0f }, { P::paramNotchPeakTwoState, 5.0f },
                              { P::paramPeakTypeTwoButton, 0.0f } } },
        { "overdrive-pre", { { P::paramOverDriveButton, 1.0f }, { P::paramDriveSlider, 0.7f }, { P::paramDrivePosSlider, 1.0f } } },
        { "overdrive-alt-post", { { P::paramOverDriveButton, 1.0f }, { P::paramAltOverDriveButton, 1.0f }, { P::paramDriveSlider, 0.4f } } },
        { "os-vint", { { P::paramOversamplingButton, 1.0f }, { P::paramOversamplingTypeSlider, 0.0f }, { P::paramMixKnob, 0.3f } } },
        { "os-hd", { { P::paramOversamplingButton, 1.0f }, { P::paramOversamplingTypeSlider, 2.0f }, { P::paramMixKnob, 0.3f } } },
        { "delay-crosstalk-bias", { { P::paramWetDelaySlider, 12.0f }, { P::paramRangeTwoState, 1.0f }, { P::paramDriveSlider, 0.5f },
                                    { P::pBiasSlider, -6.0f }, { P::paramMainOutVol, 3.0f }, { P::paramMasterOutSlider, -2.0f } } },
        { "followers-stepped-mu", { { P::paramEnvOneOnOffButton, 1.0f }, { P::paramEnvelopeSwitch, 0.0f }, { P::paramAmountSliderOne, 0.5f },
                                    { P::paramEnvTwoOnOffButton, 1.0f }, { P::paramAmountSliderTwo, -0.5f }, { P::paramHighCutoff, 6000.0f },
                                    { P::paramSteppedButton, 1.0f }, { P::paramMuButton, 1.0f }, { P::paramAttackSliderOne, 1800.0f } } },
    };
    return list;
}

constexpr double rate = 44100.0;
constexpr int block = 256;
// Half a second at 44100 Hz. With 256-sample blocks that is 86 full blocks and a final one of 34
// samples (86 × 256 = 22016).
constexpr int length = 22050;
// Divides the length exactly: 22050 / 1050 gives 21 segments, labelled 00 to 20.
constexpr int segment = 1050;

// Seeded, so every run and every render gets the same samples. Channels 0 and 1 carry the tones
// plus noise bursts, and channels 2 and 3 carry only the burst level.
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> buffer (4, length);
    juce::Random random (99);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // A 0.4 burst for the first 10 ms of every 125 ms: 441 samples out of each 5512.5.
        const double hit = std::fmod (t, 0.125) < 0.01 ? 0.4 : 0.0;
        const double tone = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                            + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 3300.0 * t);

        buffer.setSample (0, i, (float) (tone + hit * (random.nextDouble() - 0.5)));
        // Draws its own noise rather than negating channel 0's, so the two channels' bursts are
        // not mirror images.
        buffer.setSample (1, i, (float) (0.8 * tone - hit * (random.nextDouble() - 0.5)));
        buffer.setSample (2, i, (float) hit);
        buffer.setSample (3, i, (float) hit);
    }

    return buffer;
}

struct Figure
{
    juce::String label;
    double value;
};

/** The signal split into three bands (below 250 Hz, 250 Hz to 2.5 kHz, above 2.5 kHz). */
std::array<juce::AudioBuffer<double>, 3> bandsOf (const juce::AudioBuffer<float>& audio)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    // Two biquads per band for a steeper split. The mid band is a 250 Hz high-pass followed by a
    // 2.5 kHz low-pass.
    const std::vector<std::vector<Coefficients::Ptr>> chains {
        { Coefficients::makeLowPass (rate, 250.0), Coefficients::makeLowPass (rate, 250.0) },
        { Coefficients::makeHighPass (rate, 250.0), Coefficients::makeLowPass (rate, 2500.0) },
        { Coefficients::makeHighPass (rate, 2500.0), Coefficients::makeHighPass (rate, 2500.0) },
    };

    std::array<juce::AudioBuffer<double>, 3> bands;

    for (size_t b = 0; b < 3; ++b)
    {
        bands[b].setSize (2, audio.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = bands[b].getWritePointer (ch);

            for (int i = 0; i < audio.getNumSamples(); ++i)
                out[i] = audio.getSample (ch, i);

            for (const auto& c : chains[b])
            {
                // A new filter for each channel and stage, reset so that no state carries over
                // from the previous channel or band.
                juce::dsp::IIR::Filter<double> filter (c);
                filter.reset();

                for (int i = 0; i < audio.getNumSamples(); ++i)
                    out[i] = filter.processSample (out[i]);
            }
        }
    }

    return bands;
}

/** The lag (-64..2048 samples) at which output channel 0 best matches input channel 0. */
int lagOf (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    // Strict greater-than keeps the earliest lag on a tie. The -1e300 start makes sure the first
    // lag is taken even when every score is negative.
    int best = 0;
    double bestScore = -1.0e300;

    for (int lag = -64; lag <= 2048; ++lag)
    {
        double score = 0.0;

        // Keeps i - lag inside the input. At lag -64, i runs 0..21985 and reads input up to 22049.
        // At lag 2048, it starts at 2048 and reads from 0.
        for (int i = juce::jmax (0, lag); i < juce::jmin (length, length + lag); ++i)
            score += (double) input.getSample (0, i - lag) * output.getSample (0, i);

        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }

    return best;
}

/** Every segment's RMS in each band of both output channels, then the output's lag. */
std::vector<Figure> renderFigures (const Render& r)
{
    // A new processor per render, so no state leaks between entries.
    VelaProcessor processor;
    // A fixed drift of +0.005 and a clock 50 ms on per block: the drift steps now and then.
    auto clock = std::make_shared<juce::int64> (0);
    // The counter is shared so that every copy of the lambda advances one value. Each call adds 50
    // and returns the new total.
    processor.getEngine().setDriftSources ([] (int n) { return (int) ((juce::int64) n * 3 / 4); }, [clock] { return *clock += 50; });

    // Applied before prepareToPlay, so the first block already runs with them.
    for (const auto& s : r.settings)
    {
        auto* param = processor.getValueTreeState().getParameter (s.id);
        param->setValueNotifyingHost (param->convertTo0to1 (s.value));
    }

    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    const auto input = testSignal();
    // The untouched input is kept for the lag search, while the copy is processed in place.
    auto audio = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += block)
    {
        // A view into the buffer, so the processor writes straight into the rendered audio.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 4, start, juce::jmin (block, length - start));
        processor.processBlock (view, midi);
    }

    std::vector<Figure> figures;
    const auto bands = bandsOf (audio);
    const char* bandNames[] = { "low", "mid", "high" };

    for (int ch = 0; ch < 2; ++ch)
        for (size_t b = 0; b < bands.size(); ++b)
            for (int start = 0; start + segment <= length; start += segment)
                figures.push_back ({ "ch" + juce::String (ch) + " " + bandNames[b] + " " + juce::String (start / segment).paddedLeft ('0', 2),
                                     bands[b].getRMSLevel (ch, start, segment) });

    figures.push_back ({ "lag", (double) lagOf (input, audio) });
    return figures;
}

juce::File fixtureFor (const Render& r)
{
    // One file per render in the directory named by VELA_RENDER_FIXTURES.
    return juce::File (VELA_RENDER_FIXTURES).getChildFile (juce::String (r.name) + ".txt");
}
} // namespace

TEST (RegressionRenders, MatchTheStoredFigures)
{
    // Any non-empty value turns blessing on, including "0".
    const bool bless = juce::SystemStats::getEnvironmentVariable ("VELA_BLESS_RENDERS", {}).isNotEmpty();
    int blessed = 0;

    for (const auto& r : renders())
    {
        SCOPED_TRACE (r.name);
        const auto figures = renderFigures (r);
        const auto file = fixtureFor (r);

        if (bless)
        {
            juce::StringArray lines;
            for (const auto& f : figures)
                lines.add (f.label + " " + juce::String (f.value, 9));

            // Creates the fixture directory if it does not exist yet.
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\n") + "\n"));
            ++blessed;
            continue;
        }

        // ASSERT ends the whole test here, so renders after a missing file are not checked in that
        // run.
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing: bless the renders";

        juce::StringArray stored;
        // Trimming drops the final newline, so no empty line is counted.
        stored.addLines (file.loadFileAsString().trim());
        ASSERT_EQ ((size_t) stored.size(), figures.size());

        for (size_t i = 0; i < figures.size(); ++i)
        {
            const auto line = stored[(int) i];
            // Splits at the last space, because labels themselves contain spaces.
            const auto label = line.upToLastOccurrenceOf (" ", false, false);
            const double expected = line.fromLastOccurrenceOf (" ", false, false).getDoubleValue();
            // Figures and lines are paired by position, so a changed order fails here rather than
            // comparing the wrong numbers.
            ASSERT_EQ (label, figures[i].label);

            // The lag is an integer and must match exactly. A level passes within 1e-5 plus 1e-4
            // of its size: an expected 0.1 allows 2e-5.
            if (label == "lag")
                EXPECT_EQ (figures[i].value, expected) << "the output's timing moved";
            else
                EXPECT_NEAR (figures[i].value, expected, 1e-5 + 1e-4 * std::abs (expected)) << label;
        }
    }

    // Blessing is never a pass: the run that rewrote the figures compared nothing.
    if (bless)
        FAIL() << "blessed " << blessed << " renders into " << juce::File (VELA_RENDER_FIXTURES).getFullPathName()
               << "; check the difference, commit it and run again without VELA_BLESS_RENDERS";
}
