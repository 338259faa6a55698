#include "TestSupport.h"
#include "dsp/NonFiniteGuard.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using vela::test::setParameter;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

struct Setting
{
    const juce::String& id;
    float value;
};

/** A processor whose drifts repeat exactly, so two of them render the same. */
struct Rig
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;

    explicit Rig (const std::vector<Setting>& settings)
    {
        processor.getEngine().setDriftSources ([] (int n) { return n / 2; }, [] { return juce::int64 (0); });

        for (const auto& s : settings)
            setParameter (processor, s.id, s.value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    void process (juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
    }

    VelaProcessor processor;
};

/** Block k of a stereo sine with a full-scale sidechain; four host channels. */
juce::AudioBuffer<float> sineBlock (int k)
{
    juce::AudioBuffer<float> audio (4, Rig::block);

    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < Rig::block; ++i)
            audio.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (k * Rig::block + i) + ch));

    return audio;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;

    return true;
}
} // namespace

TEST (NonFiniteGuard, InputConversionSilencesOnlyNonFiniteSamples)
{
    const float in[] = { 0.25f, nanValue, -infValue, infValue, -0.5f, 1.0e-40f, FLT_MAX, -nanValue };
    double out[8];

    EXPECT_EQ (vela::guard::convertInput (in, out, 8), 4);

    const double expected[] = { 0.25, 0.0, 0.0, 0.0, -0.5, (double) 1.0e-40f, (double) FLT_MAX, 0.0 };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (out[i], expected[i]) << i;
}

TEST (NonFiniteGuard, OutputCheckAndConversion)
{
    struct Case
    {
        double sample;
        bool finite;
        float converted;
    };

    const Case cases[] = {
        { 0.5, true, 0.5f },
        { -1.0e-300, true, 0.0f },            // a double far below float range: exact zero
        { 1.0e-39, true, 0.0f },              // would be a float subnormal
        { -(double) FLT_MIN, true, -FLT_MIN }, // the smallest normal float stays
        { (double) FLT_MAX, true, FLT_MAX },
        { 1.0e39, false, 0.0f },              // overflows a float
        { std::numeric_limits<double>::quiet_NaN(), false, 0.0f },
        { -std::numeric_limits<double>::infinity(), false, 0.0f },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<double> buffer (2, 3);
        buffer.clear();
        buffer.setSample (1, 2, c.sample);
        EXPECT_EQ (vela::guard::isOutputFinite (buffer, 2, 3), c.finite) << c.sample;
        EXPECT_TRUE (vela::guard::isOutputFinite (buffer, 1, 3)) << "only the checked channels count";

        if (c.finite)
        {
            float out = 1.0f;
            vela::guard::convertOutput (buffer.getReadPointer (1) + 2, &out, 1);
            EXPECT_EQ (out, c.converted) << c.sample;
        }
    }
}

// A burst of NaN or Inf in the host's input must leave no trace: the block that carries it
// is finite, and from then on the output is what the same input with silence in place of
// the burst gives, sample for sample.
TEST (NonFiniteInput, BurstIsHeardAsSilenceAndLeavesNoTrace)
{
    const std::vector<std::vector<Setting>> settings = {
        {},
        { { VelaProcessor::paramOverDriveButton, 1.0f }, { VelaProcessor::paramDriveSlider, 0.9f } },
        { { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 2.0f } },
        { { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 0.0f } },
        { { VelaProcessor::pLpfTypeBtn, 1.0f }, { VelaProcessor::paramHighCutResonance, 9.5f }, { VelaProcessor::paramHighCutoff, 900.0f } },
        { { VelaProcessor::paramSideChainButton, 1.0f }, { VelaProcessor::paramEnvOneOnOffButton, 1.0f }, { VelaProcessor::paramWetDelaySlider, 20.0f } },
    };

    for (size_t s = 0; s < settings.size(); ++s)
    {
        for (const float poison : { nanValue, infValue, -infValue })
        {
            Rig poisoned (settings[s]), reference (settings[s]);
            bool same = true, heard = false;

            for (int k = 0; k < 12; ++k)
            {
                auto a = sineBlock (k);
                auto b = sineBlock (k);

                if (k == 3)
                {
                    // 40 samples of poison on every channel, main and sidechain alike.
                    for (int ch = 0; ch < 4; ++ch)
                        for (int i = 100; i < 140; ++i)
                        {
                            a.setSample (ch, i, poison);
                            b.setSample (ch, i, 0.0f);
                        }
                }

                poisoned.process (a);
                reference.process (b);

                ASSERT_TRUE (allFinite (a)) << "setting " << s << ", block " << k;

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < Rig::block; ++i)
                        same = same && a.getSample (ch, i) == b.getSample (ch, i);

                heard = heard || (k > 4 && a.getMagnitude (0, 0, Rig::block) > 0.01f);
            }

            EXPECT_TRUE (same) << "setting " << s << ", poison " << poison;
            EXPECT_TRUE (heard) << "setting " << s << ", poison " << poison;
        }
    }
}

// Behind the input guard: a block that comes out non-finite anyway (here a master gain far
// beyond what the host can set) is replaced by silence and clears the DSP state, so the
// effect sounds again as soon as the cause is gone.
TEST (NonFiniteInput, NonFiniteOutputIsSilencedAndTheEffectRecovers)
{
    Rig rig ({ { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 1.0f } });

    for (int k = 0; k < 4; ++k)
    {
        auto audio = sineBlock (k);
        rig.process (audio);
    }

    rig.processor.parameterChanged (VelaProcessor::paramMasterOutSlider, 1.0e6f);
    auto blown = sineBlock (4);
    rig.process (blown);
    EXPECT_TRUE (allFinite (blown));
    EXPECT_EQ (blown.getMagnitude (0, 0, Rig::block), 0.0f);
    EXPECT_EQ (blown.getMagnitude (1, 0, Rig::block), 0.0f);

    rig.processor.parameterChanged (VelaProcessor::paramMasterOutSlider, 0.0f);

    for (int k = 5; k < 7; ++k)
    {
        auto audio = sineBlock (k);
        rig.process (audio);
        ASSERT_TRUE (allFinite (audio)) << k;

        if (k == 6)
        {
            EXPECT_GT (audio.getMagnitude (0, 0, Rig::block), 0.05f);
        }
    }
}

// Hosts send normalised values; a broken one may send NaN. Every parameter keeps its last
// good value: the output is exactly that of an instance that never saw the NaN.
TEST (NonFiniteInput, NaNParameterValuesAreIgnored)
{
    Rig poisoned ({}), reference ({});

    for (auto* param : poisoned.processor.getParameters())
        param->setValueNotifyingHost (nanValue);

    bool same = true;

    for (int k = 0; k < 6; ++k)
    {
        auto a = sineBlock (k);
        auto b = sineBlock (k);
        poisoned.process (a);
        reference.process (b);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < Rig::block; ++i)
                same = same && a.getSample (ch, i) == b.getSample (ch, i);
    }

    EXPECT_TRUE (same);

    for (int p = 0; p < vela::numParameters; ++p)
        EXPECT_TRUE (std::isfinite (poisoned.processor.getParameterValue ((vela::ParamIndex) p))) << p;
}
