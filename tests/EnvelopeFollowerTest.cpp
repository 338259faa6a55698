#include "TestSupport.h"
#include "engine/EngineProbe.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

#include <set>

using vela::test::setParameter;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;
enum Cutoff { hpf = 0, lpf = 1, notchOne = 2, notchTwo = 3 };

struct Follower
{
    VelaProcessor processor;
    juce::MidiBuffer midi;
    juce::int64 clock = 0;

    explicit Follower (std::initializer_list<std::pair<const juce::String*, float>> settings,
                       juce::AudioChannelSet sidechain = juce::AudioChannelSet::stereo())
    {
        processor.getEngine().setDriftSources ([] (int n) { return n / 2; }, [this] { return clock; });

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor.setBusesLayout (layout));

        for (const auto& [id, value] : settings)
            setParameter (processor, *id, value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    /** One block whose main input follows `mainLevel` and sidechain `sideLevel` (sample index -> value). */
    template <typename Main, typename Side>
    void run (int startSample, Main mainLevel, Side sideLevel)
    {
        const int channels = processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, block);

        for (int i = 0; i < block; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, mainLevel (startSample + i));

            for (int ch = 2; ch < channels; ++ch)
                buffer.setSample (ch, i, sideLevel (startSample + i));
        }

        processor.processBlock (buffer, midi);
    }

    template <typename Main>
    void run (int startSample, Main mainLevel)
    {
        run (startSample, mainLevel, [] (int) { return 0.0f; });
    }

    float cutoff (Cutoff c) const { return processor.getTelemetry().getSmoothedCutoff (c); }
};

// A level that keeps rising slowly, so a peak detector stays in its attack phase.
auto rising (float fromLevel) { return [fromLevel] (int i) { return fromLevel * (1.0f + 1.0e-5f * (float) i); }; }
auto silence() { return [] (int) { return 0.0f; }; }
} // namespace

TEST (EnvelopeFollowers, SilenceLeavesTheBaseFrequencies)
{
    Follower f ({ { &VelaProcessor::paramEnvOneOnOffButton, 1.0f }, { &VelaProcessor::paramEnvTwoOnOffButton, 1.0f },
                  { &VelaProcessor::paramAmountSliderOne, 1.0f }, { &VelaProcessor::paramAmountSliderTwo, -1.0f },
                  { &VelaProcessor::paramNotchPeakOne, 1000.0f }, { &VelaProcessor::paramHighCutoff, 5000.0f } });

    for (int b = 0; b < 100; ++b)
        f.run (b * block, silence());

    EXPECT_EQ (f.processor.getTelemetry().getEnvelope (0), 0.0f);
    EXPECT_EQ (f.processor.getTelemetry().getEnvelope (1), 0.0f);
    EXPECT_NEAR (f.cutoff (notchOne), 1000.0f, 0.01f);
    EXPECT_NEAR (f.cutoff (lpf), 5000.0f, 0.01f);
}

TEST (EnvelopeFollowers, TenDecibelsAboveTheThresholdIsFullModulationAndReleaseReturns)
{
    // EF1 on notch/peak 1, fast attack (100 ms); input at -30 dBFS, 20 dB over the -50 dB threshold.
    Follower f ({ { &VelaProcessor::paramEnvOneOnOffButton, 1.0f }, { &VelaProcessor::paramAmountSliderOne, 0.5f },
                  { &VelaProcessor::paramAttackSliderOne, 1900.0f }, { &VelaProcessor::paramNotchPeakOne, 1000.0f } });

    int sample = 0;
    for (int b = 0; b < 200; ++b, sample += block)
        f.run (sample, rising (0.0316f));

    EXPECT_GT (f.processor.getTelemetry().getEnvelope (0), 10.0f);
    EXPECT_NEAR (f.cutoff (notchOne), 1000.0f + 0.5f * 10000.0f, 1.0f);

    // A falling input: the detector releases and the target goes back to the base.
    for (int b = 0; b < 200; ++b, sample += block)
        f.run (sample, [] (int i) { return 0.03f * std::exp (-1.0e-4f * (float) i); });

    EXPECT_NEAR (f.cutoff (notchOne), 1000.0f, 1.0f);
}

TEST (EnvelopeFollowers, InactiveFollowerNeverMovesItsTarget)
{
    Follower f ({ { &VelaProcessor::paramEnvOneOnOffButton, 0.0f }, { &VelaProcessor::paramAmountSliderOne, 1.0f },
                  { &VelaProcessor::paramAttackSliderOne, 1900.0f }, { &VelaProcessor::paramNotchPeakOne, 1000.0f } });

    for (int b = 0; b < 100; ++b)
        f.run (b * block, rising (0.3f));

    EXPECT_GT (f.processor.getTelemetry().getEnvelope (0), 10.0f);
    EXPECT_NEAR (f.cutoff (notchOne), 1000.0f, 0.01f);
}

TEST (EnvelopeFollowers, SidechainSources)
{
    const std::initializer_list<std::pair<const juce::String*, float>> settings = {
        { &VelaProcessor::paramSideChainButton, 1.0f }, { &VelaProcessor::paramEnvOneOnOffButton, 1.0f },
        { &VelaProcessor::paramEnvTwoOnOffButton, 1.0f }, { &VelaProcessor::paramAttackSliderOne, 1900.0f },
        { &VelaProcessor::paramAttackSliderTwo, 2900.0f }, { &VelaProcessor::paramReleaseSliderTwo, 1900.0f },
    };

    // No sidechain channels: the dry input drives the followers.
    {
        Follower f (settings, juce::AudioChannelSet::disabled());

        for (int b = 0; b < 50; ++b)
            f.run (b * block, rising (0.1f));

        EXPECT_GT (f.processor.getTelemetry().getEnvelope (0), 10.0f);
    }

    // A mono sidechain drives both followers alike, with the main input silent.
    {
        Follower f (settings, juce::AudioChannelSet::mono());

        for (int b = 0; b < 50; ++b)
            f.run (b * block, silence(), rising (0.1f));

        EXPECT_GT (f.processor.getTelemetry().getEnvelope (0), 10.0f);
        EXPECT_FLOAT_EQ (f.processor.getTelemetry().getEnvelope (0), f.processor.getTelemetry().getEnvelope (1));
    }
}

// STEP ACTV makes the HPF and LPF run only at the frequencies their stepped knobs are labelled
// with. Swept over each knob's range (no modulation): the cut-off is always one of those labels,
// never falls as the knob rises, reaches every label, and stays between the labels around it;
// the HPF goes to the nearest one.
TEST (EnvelopeFollowers, SteppedModeRunsTheFiltersAtTheLabelledSteps)
{
    // The followers route to the HPF and LPF (switched off, so they do not move them).
    Follower f ({{&VelaProcessor::paramSteppedButton, 1.0f}, {&VelaProcessor::paramEnvelopeSwitch, 0.0f}, {&VelaProcessor::paramEnvelopeSwitch2, 1.0f}});
    const float lpfMaximum = 20000.0f; // at 44.1 kHz

    auto labels = [&f, lpfMaximum] (const juce::String& steppedKnob)
    {
        auto* knob = f.processor.getValueTreeState().getParameter (steppedKnob);
        const auto range = f.processor.getValueTreeState().getParameterRange (steppedKnob);
        std::vector<float> steps;

        for (float v = range.start; v <= range.end; v += 1.0f)
        {
            const auto text = knob->getText (range.convertTo0to1 (v), 16);
            steps.push_back (text == "OPEN" ? lpfMaximum : text.getFloatValue());
        }

        return steps;
    };

    const struct
    {
        const char* what;
        const juce::String* knob;
        Cutoff cutoff;
        std::vector<float> steps;
        float from, to;
        bool nearest;
    } filters[] = {
        {"HPF", &VelaProcessor::pHpfSldr, hpf, labels (VelaProcessor::pHpfSteppedSldr), 20.0f, 7500.0f, true},
        {"LPF", &VelaProcessor::paramHighCutoff, lpf, labels (VelaProcessor::paramHighcutSteppedSlider), 40.0f, lpfMaximum, false},
    };

    for (const auto& filter : filters)
    {
        ASSERT_EQ (filter.steps.size(), 11u) << filter.what;
        std::set<float> reached;
        float previous = 0.0f;

        for (int k = 0; k <= 160; ++k)
        {
            const float knob = filter.from * std::pow (filter.to / filter.from, (float) k / 160.0f);
            setParameter (f.processor, *filter.knob, knob);

            // Enough control periods (about 10.7 ms each) for the cut-off to reach its step.
            for (int b = 0; b < 16; ++b)
                f.run (0, silence());

            const float cutoff = f.cutoff (filter.cutoff);
            const auto at = std::find (filter.steps.begin(), filter.steps.end(), cutoff);
            ASSERT_NE (at, filter.steps.end()) << filter.what << " " << knob << " Hz runs at " << cutoff << " Hz";
            EXPECT_GE (cutoff, previous) << filter.what << " " << knob << " Hz";

            const float below = at == filter.steps.begin() ? 0.0f : *(at - 1);
            const float above = at + 1 == filter.steps.end() ? 1.0e9f : *(at + 1);
            EXPECT_GE (knob, below) << filter.what << " " << knob << " Hz runs at " << cutoff << " Hz";
            EXPECT_LT (knob, above) << filter.what << " " << knob << " Hz runs at " << cutoff << " Hz";

            if (filter.nearest)
            {
                EXPECT_LE (std::abs (knob - cutoff), std::min (knob - below, above - knob)) << filter.what << " " << knob << " Hz";
            }

            reached.insert (cutoff);
            previous = cutoff;
        }

        EXPECT_EQ (reached.size(), filter.steps.size()) << filter.what;
    }

    // The named points: 60 Hz runs at 70 Hz, an LPF at 16 kHz at the LPF's top.
    setParameter (f.processor, VelaProcessor::pHpfSldr, 60.0f);
    setParameter (f.processor, VelaProcessor::paramHighCutoff, 16000.0f);

    for (int b = 0; b < 16; ++b)
        f.run (0, silence());

    EXPECT_EQ (f.cutoff (hpf), 70.0f);
    EXPECT_EQ (f.cutoff (lpf), lpfMaximum);
}

TEST (EnvelopeFollowers, RampLengthsFollowSpeedRouteActiveAndMu)
{
    // Blocks of smoothing at 44.1 kHz: floor (44100 x seconds).
    const struct { float speed, route, active, mu; int hpf, notchOne; } ef1[] = {
        { 0.0015f, 0.0f, 1.0f, 0.0f, 22, 4 },  // (0.002 - 0.0015)
        { 0.0011f, 0.0f, 1.0f, 0.0f, 39, 4 },  // (0.002 - 0.0011)
        { 0.0015f, 0.0f, 1.0f, 1.0f, 35, 4 },  // (0.0023 - 0.0015) with Mu
        { 0.0015f, 1.0f, 1.0f, 0.0f, 4, 22 },  // routed to N/P1
        { 0.0015f, 0.0f, 0.0f, 0.0f, 4, 4 },   // inactive: 0.0001 s
    };

    for (const auto& c : ef1)
    {
        Follower f ({ { &VelaProcessor::paramEnvSpeedOne, c.speed }, { &VelaProcessor::paramEnvelopeSwitch, c.route },
                      { &VelaProcessor::paramEnvOneOnOffButton, c.active }, { &VelaProcessor::paramMuButton, c.mu } });
        f.run (0, silence());
        EXPECT_EQ (EngineProbe (f.processor.getEngine()).getCutoffRampLength (hpf), c.hpf) << c.speed << " " << c.route << " " << c.active << " " << c.mu;
        EXPECT_EQ (EngineProbe (f.processor.getEngine()).getCutoffRampLength (notchOne), c.notchOne);
    }

    const struct { float speed, route, active, mu; int lpf, notchTwo; } ef2[] = {
        { 0.0015f, 1.0f, 1.0f, 0.0f, 13, 4 },  // (0.0018 - 0.0015)
        { 0.0015f, 1.0f, 1.0f, 1.0f, 35, 4 },  // (0.0023 - 0.0015) with Mu
        { 0.0013f, 0.0f, 1.0f, 0.0f, 4, 30 },  // routed to N/P2: (0.002 - 0.0013)
        { 0.0013f, 1.0f, 0.0f, 0.0f, 4, 4 },
    };

    for (const auto& c : ef2)
    {
        Follower f ({ { &VelaProcessor::paramEnvSpeedTwo, c.speed }, { &VelaProcessor::paramEnvelopeSwitch2, c.route },
                      { &VelaProcessor::paramEnvTwoOnOffButton, c.active }, { &VelaProcessor::paramMuButton, c.mu } });
        f.run (0, silence());
        EXPECT_EQ (EngineProbe (f.processor.getEngine()).getCutoffRampLength (lpf), c.lpf) << c.speed << " " << c.route << " " << c.active << " " << c.mu;
        EXPECT_EQ (EngineProbe (f.processor.getEngine()).getCutoffRampLength (notchTwo), c.notchTwo);
    }
}

TEST (EnvelopeFollowers, DriftStaysInRangeAndStepsNoFasterThanItsInterval)
{
    // The real generator: every draw lands in [-0.01, 0.0099].
    {
        Follower f ({});
        f.processor.getEngine().setDriftSources ([] (int n) { return juce::Random::getSystemRandom().nextInt (n); }, [] { return juce::int64 (0); });
        float lo = 1.0f, hi = -1.0f;

        for (int b = 0; b < 2000; ++b)
        {
            f.run (b * block, silence());
            lo = std::min (lo, f.processor.getTelemetry().getDriftValue());
            hi = std::max (hi, f.processor.getTelemetry().getDriftValue());
        }

        EXPECT_GE (lo, -0.01f);
        EXPECT_LE (hi, 0.0099f);
        EXPECT_LT (lo, 0.0f);
        EXPECT_GT (hi, 0.0f);
    }

    // A drawn drift d steps the drift factor to 1 + 3 d, once 1000 (1 + 3 d) ms have passed since
    // the last step. Each moment draws d and is a millisecond short of its interval or a
    // millisecond past it; the draws differ, so every step shows in the factor. A draw of 0
    // never steps.
    Follower f ({});
    int draw = 0; // in units of 0.0001
    f.processor.getEngine().setDriftSources ([&draw] (int n)
                                 { return n == 200 ? 100 + draw : 0; },
                                 [&f]
                                 { return f.clock; });

    const struct
    {
        juce::int64 now;
        int draw;
        bool steps;
    } timeline[] = {
        {1014, 50, false},
        {1016, 50, true}, // +0.005: 1015 ms
        {2021, 20, false},
        {2023, 20, true}, // +0.002: 1006 ms since 1016
        {3007, -50, false},
        {3009, -50, true}, // -0.005: 985 ms since 2023
        {9000, 0, false},
    };

    float factor = EngineProbe (f.processor.getEngine()).getDriftFactor();

    for (const auto& moment : timeline)
    {
        f.clock = moment.now;
        draw = moment.draw;

        // The drift draws once per control period (470 samples at 44.1 kHz): two blocks of
        // 256 hold exactly one period's end for each of these moments.
        f.run (0, silence());
        f.run (0, silence());
        const float drift = (float) moment.draw / 10000.0f;
        EXPECT_FLOAT_EQ (f.processor.getTelemetry().getDriftValue(), drift) << moment.now;

        if (moment.steps)
            factor = 1.0f + 3.0f * drift;

        EXPECT_FLOAT_EQ (EngineProbe (f.processor.getEngine()).getDriftFactor(), factor) << "at " << moment.now << " ms";
    }
}

TEST (EnvelopeFollowers, DrumHitsLiftTheHighPassAndItFallsBackBetweenThem)
{
    // EF1 routed to the HPF with a positive amount, fast attack and release.
    Follower f ({ { &VelaProcessor::paramEnvelopeSwitch, 0.0f }, { &VelaProcessor::paramEnvOneOnOffButton, 1.0f },
                  { &VelaProcessor::paramAmountSliderOne, 0.6f }, { &VelaProcessor::paramAttackSliderOne, 1899.0f },
                  { &VelaProcessor::paramReleaseSliderOne, 60.0f }, { &VelaProcessor::pHpfSldr, 80.0f } });

    // A kick-like hit every half second: a fast rise, then an exponential decay.
    auto drum = [] (int i)
    {
        const int t = i % 22050;
        const float envelope = t < 200 ? (float) t / 200.0f : std::exp (-(float) (t - 200) / 2000.0f);
        return 0.5f * envelope * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * i / rate);
    };

    std::vector<float> trajectory;

    for (int b = 0; b < (int) (2.0 * rate) / block; ++b)
    {
        f.run (b * block, drum);
        trajectory.push_back (f.cutoff (hpf));
    }

    // During each hit the cut-off rises well above 80 Hz; before the next it is back near it.
    const int blocksPerHit = 22050 / block;
    std::cout << "[ HPF cut-off every 4 blocks (Hz):";
    for (size_t i = 0; i < trajectory.size(); i += 4)
        std::cout << " " << juce::roundToInt (trajectory[i]);
    std::cout << " ]" << std::endl;

    for (int hit = 1; hit < 4; ++hit)
    {
        const auto begin = trajectory.begin() + hit * blocksPerHit;
        const float peak = *std::max_element (begin, begin + blocksPerHit / 3);
        const float beforeNext = trajectory[(size_t) ((hit + 1) * blocksPerHit - 2)];
        EXPECT_GT (peak, 400.0f) << "hit " << hit;
        EXPECT_LT (beforeNext, 150.0f) << "hit " << hit;
    }
}
