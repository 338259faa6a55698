#include "TestSupport.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

// The host's buffer size must not change the sound: a user who plays at 64 samples and
// exports at 1024 hears the same envelope filter. Control (the cut-off smoothers, the filter
// designs, the followers' targets, the drift) runs on a fixed grid of samples, so the cut-off
// trajectory in time and the output itself are the same for every block size.
namespace
{
using vela::test::setParameter;
using P = VelaProcessor;

constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// A kick-like hit every half second (a fast rise, an exponential decay) over a bass note.
float drum (int i, double rate)
{
    const int period = (int) (rate / 2.0);
    const int t = i % period;
    const double rise = 0.0045 * rate, decay = 0.045 * rate;
    const double envelope = t < rise ? t / rise : std::exp (-(t - rise) / decay);
    return (float) (0.5 * envelope * std::sin (twoPi * 60.0 * i / rate) + 0.05 * std::sin (twoPi * 110.0 * i / rate));
}

struct Run
{
    std::vector<float> hpf, lpf; // the cut-offs at every multiple of `every` samples
    juce::AudioBuffer<float> output;
};

/** The drum through both followers (EF1 lifts the HPF, EF2 opens the LPF) in blocks of
    `block`; the cut-offs read every `every` samples (a multiple of every block size). */
Run render (double rate, int block, int every, int length)
{
    VelaProcessor processor;
    // A fixed drift and a clock that never moves: the drift draws but never steps.
    processor.getEngine().setDriftSources ([] (int n) { return n / 2; }, [] { return (juce::int64) 0; });

    const std::pair<const juce::String*, float> settings[] = {
        { &P::paramEnvelopeSwitch, 0.0f },   { &P::paramEnvOneOnOffButton, 1.0f }, { &P::paramAmountSliderOne, 0.6f },
        { &P::paramAttackSliderOne, 1899.0f }, { &P::paramReleaseSliderOne, 60.0f }, { &P::pHpfSldr, 80.0f },
        { &P::paramEnvelopeSwitch2, 1.0f },  { &P::paramEnvTwoOnOffButton, 1.0f }, { &P::paramAmountSliderTwo, 0.5f },
        { &P::paramAttackSliderTwo, 2899.0f }, { &P::paramReleaseSliderTwo, 120.0f }, { &P::paramHighCutoff, 800.0f },
    };

    for (const auto& [id, value] : settings)
        setParameter (processor, *id, value);

    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    Run run;
    run.output.setSize (2, length);
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += block)
    {
        buffer.clear();

        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, drum (start + i, rate));

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            run.output.copyFrom (ch, start, buffer, ch, 0, block);

        if ((start + block) % every == 0)
        {
            run.hpf.push_back (processor.getTelemetry().getSmoothedCutoff (0));
            run.lpf.push_back (processor.getTelemetry().getSmoothedCutoff (1));
        }
    }

    return run;
}

double residualDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double difference = 0.0, signal = 0.0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = (double) a.getSample (ch, i) - (double) b.getSample (ch, i);
            difference += d * d;
            signal += (double) b.getSample (ch, i) * b.getSample (ch, i);
        }

    return difference <= 0.0 ? -400.0 : 10.0 * std::log10 (difference / signal);
}
} // namespace

// The 512-sample run is the reference; every other block size gives the same cut-off at the
// same moment (compared every 2048 samples, about 43 ms at 48 kHz) to within 0.1 %, and an
// output within -40 dB of it. What remains of the output's difference is the drive section's
// level compensation, which measures each block it gets (-43 dB at 32-sample blocks, exact at
// 1024 and 2048 at 48 kHz); before the control grid the envelope filter itself moved and the
// difference was the size of the signal.
TEST (BufferSize, FollowersMoveTheCutoffsTheSameWayAtEveryBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const int every = 2048, length = every * (int) std::ceil (2.0 * rate / every);
        const auto reference = render (rate, 512, every, length);

        // The drum does move the cut-offs: a table of equal flat lines would prove nothing.
        EXPECT_GT (*std::max_element (reference.hpf.begin(), reference.hpf.end()), 300.0f) << rate;
        EXPECT_GT (*std::max_element (reference.lpf.begin(), reference.lpf.end()), 2000.0f) << rate;

        for (int block : { 32, 64, 1024, 2048 })
        {
            const auto run = render (rate, block, every, length);
            ASSERT_EQ (run.hpf.size(), reference.hpf.size());
            float worstHpf = 0.0f, worstLpf = 0.0f;

            for (size_t k = 0; k < run.hpf.size(); ++k)
            {
                worstHpf = std::max (worstHpf, std::abs (run.hpf[k] - reference.hpf[k]) / reference.hpf[k]);
                worstLpf = std::max (worstLpf, std::abs (run.lpf[k] - reference.lpf[k]) / reference.lpf[k]);
            }

            const double residual = residualDb (run.output, reference.output);
            std::cout << "[ " << rate << " Hz, blocks of " << block << ": HPF off by " << 100.0f * worstHpf << " %, LPF by "
                      << 100.0f * worstLpf << " %, output residual " << residual << " dB ]" << std::endl;

            EXPECT_LE (worstHpf, 1e-3f) << rate << " Hz, blocks of " << block;
            EXPECT_LE (worstLpf, 1e-3f) << rate << " Hz, blocks of " << block;
            EXPECT_LT (residual, -40.0) << rate << " Hz, blocks of " << block;
        }
    }
}
