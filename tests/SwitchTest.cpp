#include "ProcessorRig.h"
#include "StepMeasure.h"

#include <gtest/gtest.h>

// A user flips switches and moves levels while the music plays. Each must sound like the
// control moving: never a click, never old audio, never a jump in time.
//
// The measure: the largest sample-to-sample step of the output around the switch (from the
// block before it to 60 ms after). The bound: the largest step of either steady state (the
// same tone rendered with the old and with the new setting throughout) plus what a linear fade
// between the two states adds per sample (their peaks summed, over the 5 ms of a switch's dip,
// the shortest fade the plug-in makes), plus 10 %. A click, a replay of old audio or a jump in
// time is a step of the size of the signal itself, far beyond it.
namespace
{
using namespace vela::test;
using P = VelaProcessor;
using Settings = std::vector<std::pair<const juce::String*, float>>;

struct SwitchCase
{
    const char* name;
    Settings base;
    const juce::String* id;
    float from, to;
};

const std::vector<SwitchCase>& switchCases()
{
    static const std::vector<SwitchCase> cases {
        { "effect off", {}, &P::paramOnOffToggle, 1.0f, 0.0f },
        { "effect on", {}, &P::paramOnOffToggle, 0.0f, 1.0f },
        { "OS on (Intel.)", { { &P::paramOversamplingTypeSlider, 1.0f } }, &P::paramOversamplingButton, 0.0f, 1.0f },
        { "OS off (HD)", { { &P::paramOversamplingTypeSlider, 2.0f } }, &P::paramOversamplingButton, 1.0f, 0.0f },
        { "OS Vint. to Intel.", { { &P::paramOversamplingButton, 1.0f } }, &P::paramOversamplingTypeSlider, 0.0f, 1.0f },
        { "OS Intel. to HD", { { &P::paramOversamplingButton, 1.0f } }, &P::paramOversamplingTypeSlider, 1.0f, 2.0f },
        { "OS HD to Vint.", { { &P::paramOversamplingButton, 1.0f } }, &P::paramOversamplingTypeSlider, 2.0f, 0.0f },
        { "OD on", { { &P::paramDriveSlider, 0.6f } }, &P::paramOverDriveButton, 0.0f, 1.0f },
        { "OD Type", { { &P::paramDriveSlider, 0.6f }, { &P::paramOverDriveButton, 1.0f } }, &P::paramAltOverDriveButton, 0.0f, 1.0f },
        { "drive after the filters", { { &P::paramDriveSlider, 0.6f } }, &P::paramDrivePosSlider, 0.0f, 1.0f },
        { "HPF slope 12 to 18", { { &P::pHpfSldr, 150.0f } }, &P::pHpfSlopeSldr, 0.0f, 2.0f },
        { "LPF slope 12 to 24", { { &P::paramHighCutoff, 1000.0f } }, &P::paramHighcutFilterSlopeSlider, 0.0f, 1.0f },
        { "LPF type", { { &P::paramHighCutoff, 1000.0f } }, &P::pLpfTypeBtn, 0.0f, 1.0f },
        { "N/P1 curve", { { &P::paramRangeInOutOneSlider, 1.0f }, { &P::paramNotchPeakOne, 300.0f } }, &P::paramNotchPeakOneState, 3.0f, 0.0f },
        { "stepped mode", { { &P::pHpfSldr, 130.0f }, { &P::paramHighCutoff, 1800.0f } }, &P::paramSteppedButton, 0.0f, 1.0f },
        { "phase dry", { { &P::paramMixKnob, 0.5f } }, &P::paramPhaseFlipButtonForDry, 0.0f, 1.0f },
        { "phase wet", { { &P::paramMixKnob, 0.5f } }, &P::paramPhaseFlipButtonForWet, 0.0f, 1.0f },
        { "sidechain", { { &P::paramEnvOneOnOffButton, 1.0f }, { &P::paramAmountSliderOne, 0.5f } }, &P::paramSideChainButton, 0.0f, 1.0f },
        { "M. Out 0 to +12 dB", {}, &P::paramMasterOutSlider, 0.0f, 12.0f },
        { "OUTPUT W -12 to +6 dB", {}, &P::paramMainOutVol, -12.0f, 6.0f },
        { "Bias 0 to -24 dB", {}, &P::pBiasSlider, 0.0f, -24.0f },
        { "Mix wet to dry", {}, &P::paramMixKnob, 0.0f, 1.0f },
    };
    return cases;
}

/** A 200 Hz tone on the main bus, a 330 Hz one on the sidechain. */
juce::AudioBuffer<float> toneInput (int samples, double rate)
{
    auto buffer = stereoSine (samples, 200.0, rate, 0.5f);

    for (int ch = 2; ch < 4; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / rate));

    return buffer;
}

Settings with (Settings s, const juce::String* id, float value)
{
    s.emplace_back (id, value);
    return s;
}



/** The lag (0..maxLag) at which `output` best matches `input` on channel 0. */
int lagOf (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int maxLag)
{
    int best = 0;
    double bestScore = -1.0;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double score = 0.0;

        for (int i = maxLag; i < input.getNumSamples() - maxLag; ++i)
            score += (double) input.getSample (0, i - lag) * output.getSample (0, i);

        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }

    return best;
}
} // namespace

TEST (Switches, NoSwitchOrLevelChangeClicksAtAnyRateOrBlockSize)
{
    int checked = 0;

    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 64, 441, 512 })
            for (const auto& c : switchCases())
            {
                const int length = (int) (0.3 * rate);
                // The switch comes between two host blocks, as a host delivers it.
                const int switchAt = ((int) (0.15 * rate) / block) * block;
                const int end = juce::jmin (length, switchAt + (int) (0.06 * rate));
                const auto input = toneInput (length, rate);

                ProcessorRig before (rate, block, with (c.base, c.id, c.from));
                ProcessorRig after (rate, block, with (c.base, c.id, c.to));
                const auto steadyBefore = before.render (input);
                const auto steadyAfter = after.render (input);

                ProcessorRig rig (rate, block, with (c.base, c.id, c.from));
                auto output = input;
                rig.process (output, 0, switchAt);
                setParameter (rig.processor, *c.id, c.to);
                rig.process (output, switchAt, length - switchAt);

                const int from = switchAt - block;
                const float steady = std::max (largestStep (steadyBefore, from, end), largestStep (steadyAfter, from, end));
                const float fade = (peakOf (steadyBefore, from, end) + peakOf (steadyAfter, from, end)) / (float) VelaEngine::switchDuckLengthFor (rate);
                const float bound = 1.1f * (steady + fade);
                const float step = largestStep (output, from, end);

                EXPECT_LE (step, bound) << c.name << " at " << rate << " Hz, blocks of " << block << ": steady step " << steady;
                ++checked;
            }

    EXPECT_EQ (checked, 3 * 3 * (int) switchCases().size());
}

// With the effect off, the output is the input delayed by the latency the host compensates, so
// switching the effect off and on never moves the track in time, whatever the OS setting.
TEST (Switches, EffectOnAndOffLineUpInTime)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float type : { -1.0f, 0.0f, 1.0f, 2.0f }) // OS off, then "Vint.", "Intel.", "HD"
        {
            const Settings os { { &P::paramOversamplingButton, type < 0.0f ? 0.0f : 1.0f },
                                { &P::paramOversamplingTypeSlider, juce::jmax (0.0f, type) } };
            const auto input = stereoNoise ((int) (0.2 * rate), 0.3f, 7);

            ProcessorRig on (rate, 512, with (os, &P::paramOnOffToggle, 1.0f));
            ProcessorRig off (rate, 512, with (os, &P::paramOnOffToggle, 0.0f));
            const int latency = on.processor.getLatencySamples();
            ASSERT_EQ (latency, off.processor.getLatencySamples());

            // The wet path's own filters (a sample at 96 kHz), and the half sample "Vint." and
            // "HD" add, may move its best match; the bypassed signal is exactly the input, delayed.
            EXPECT_NEAR (lagOf (input, on.render (input), 300), latency, 2) << rate << " Hz, OS type " << type;
            EXPECT_EQ (lagOf (input, off.render (input), 300), latency) << rate << " Hz, OS type " << type;

            // The host's own bypass (the wrapper's bypass parameter, an LV2 "enabled" port) too.
            ProcessorRig bypassed (rate, 512, os);
            auto audio = input;
            juce::MidiBuffer midi;

            for (int start = 0; start < audio.getNumSamples(); start += 512)
            {
                juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 4, start, juce::jmin (512, audio.getNumSamples() - start));
                bypassed.processor.processBlockBypassed (view, midi);
            }

            EXPECT_EQ (lagOf (input, audio, 300), latency) << "host bypass, " << rate << " Hz, OS type " << type;
        }
}

// A switched-in oversampler starts from silence: one that held loud audio when it was left
// plays none of it when it is picked again during silence.
TEST (Switches, ASwitchedInOversamplerNeverReplaysOldAudio)
{
    const struct { float first, second; } cases[] = { { 1.0f, 2.0f }, { 2.0f, 1.0f }, { 0.0f, 2.0f }, { 2.0f, 0.0f } };

    for (const auto& c : cases)
    {
        ProcessorRig rig (48000.0, 512, { { &P::paramOversamplingButton, 1.0f }, { &P::paramOversamplingTypeSlider, c.first } });
        rig.render (stereoSine (24000, 1000.0, 48000.0, 0.8f));

        // Another type while the tone goes on, then silence until every tail has died away.
        setParameter (rig.processor, P::paramOversamplingTypeSlider, c.second);
        rig.render (stereoSine (24000, 1000.0, 48000.0, 0.8f));
        juce::AudioBuffer<float> silence (4, 9600);
        silence.clear();
        rig.render (silence);

        // Back to the first: its history holds the tone.
        setParameter (rig.processor, P::paramOversamplingTypeSlider, c.first);
        const auto out = rig.render (silence);
        EXPECT_LT (out.getMagnitude (0, 0, out.getNumSamples()), 1.0e-4f) << "type " << c.first << " after " << c.second;
    }
}
