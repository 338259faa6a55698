#include "Renderer.h"
#include "DemoLoop.h"
#include "RenderPlots.h"

#include <gtest/gtest.h>

using namespace velarender;
using P = vela::ParamIndex;

namespace
{
constexpr double rate = 48000.0;

RenderRequest requestFor (std::vector<Assignment> assignments, double seconds = 1.0)
{
    RenderRequest r;
    r.input = makeDemoLoop (rate, seconds);
    r.sampleRate = rate;
    r.assignments = std::move (assignments);
    r.seed = 7;
    return r;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

double responseAt (const Response& r, double hz)
{
    const auto it = std::lower_bound (r.hz.begin(), r.hz.end(), hz);
    return r.dB[(size_t) std::distance (r.hz.begin(), it)];
}
} // namespace

TEST (Renderer, SameSeedSameOutputAndDriftsDifferWithoutOne)
{
    // Drive and the overdrive modules make the drift audible; the render is long enough for drift steps.
    const std::vector<Assignment> settings{{P::paramOverDriveButton, 1.0f}, {P::paramDriveSlider, 0.6f}, {P::paramEnvTwoOnOffButton, 1.0f}, {P::paramAmountSliderTwo, 0.5f}, {P::paramHighCutoff, 800.0f}};
    const auto first = render (requestFor (settings, 2.5));
    const auto second = render (requestFor (settings, 2.5));
    EXPECT_TRUE (identical (first.output, second.output));

    auto otherSeed = requestFor (settings, 2.5);
    otherSeed.seed = 8;
    EXPECT_FALSE (identical (first.output, render (otherSeed).output));
}

TEST (Renderer, TrimsTheReportedLatencySoTheOutputLinesUpWithTheInput)
{
    // Fully dry, the output is the dry path: the input delayed by the oversampling latency.
    const std::vector<Assignment> dryWithLatency{{P::paramMixKnob, 1.0f}, {P::paramOversamplingButton, 1.0f}, {P::paramOversamplingTypeSlider, 2.0f}};
    auto request = requestFor (dryWithLatency, 0.5);
    const auto trimmed = render (request);
    ASSERT_GT (trimmed.latencySamples, 0);
    ASSERT_EQ (trimmed.output.getNumSamples(), request.input.getNumSamples());

    request.keepLatency = true;
    const auto kept = render (request);
    ASSERT_EQ (kept.output.getNumSamples(), request.input.getNumSamples() + kept.latencySamples);

    // Past the first block's fade, both line up with the input where they should.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 2048; i < request.input.getNumSamples(); ++i)
        {
            ASSERT_NEAR (trimmed.output.getSample (ch, i), request.input.getSample (ch, i), 1.0e-6f) << "ch " << ch << " i " << i;
            ASSERT_NEAR (kept.output.getSample (ch, i + kept.latencySamples), request.input.getSample (ch, i), 1.0e-6f);
        }
}

TEST (Renderer, MonoInputRendersThroughTheMonoLayout)
{
    auto request = requestFor ({{P::paramHighCutoff, 2000.0f}}, 0.25);
    request.input.setSize (1, request.input.getNumSamples(), true);
    const auto result = render (request);
    ASSERT_EQ (result.output.getNumChannels(), 1);
    EXPECT_GT (result.output.getRMSLevel (0, 0, result.output.getNumSamples()), 0.01f);
}

TEST (Renderer, SidechainDrivesTheFollowersWhenSwitchedOn)
{
    // The followers close the LPF on the sidechain's level: a loud sidechain against a silent one.
    const std::vector<Assignment> ducking{{P::paramSideChainButton, 1.0f}, {P::paramEnvTwoOnOffButton, 1.0f}, {P::paramAmountSliderTwo, -0.9f}, {P::paramAttackSliderTwo, 2900.0f}, {P::paramHighCutoff, 12000.0f}};
    auto quiet = requestFor (ducking, 1.0);
    auto loud = quiet;
    loud.sidechain = makeDemoLoop (rate, 1.0);

    const auto open = render (quiet), ducked = render (loud);
    float lowestOpen = 1.0e9f, lowestDucked = 1.0e9f;

    for (const auto& c : open.cutoffs)
        lowestOpen = std::min (lowestOpen, c.hz[1]);

    for (const auto& c : ducked.cutoffs)
        lowestDucked = std::min (lowestDucked, c.hz[1]);

    EXPECT_NEAR (lowestOpen, 12000.0f, 1.0f);
    EXPECT_LT (lowestDucked, 6000.0f);
}

TEST (Renderer, MeasuredResponseFollowsTheFilterSlopes)
{
    // Each slope setting is a filter of order n = slope / 6 dB: past its knee the response falls
    // by 6 n dB per octave. Measured over the half octave from 2 to 2.83 cut-offs away, where
    // the knee is behind and the wet path's -55 dB dry bleed still far below, and scaled to an
    // octave; the tolerance keeps the three settings 6 dB apart from each other's window.
    const struct
    {
        float setting;
        double dBPerOctave;
    } slopes[] = {{0.0f, 12.0}, {1.0f, 24.0}, {2.0f, 18.0}};

    for (const auto& slope : slopes)
    {
        SCOPED_TRACE (slope.dBPerOctave);

        // Low-pass at 1 kHz (the high-pass left at 20 Hz).
        auto r = requestFor ({{P::paramHighCutoff, 1000.0f}, {P::paramHighcutFilterSlopeSlider, slope.setting}}, 0.1);
        const auto lowPass = measureResponse (render (r).finalState, rate, 512);
        EXPECT_NEAR (lowPass.cutoffs[1], 1000.0f, 1.0f);
        EXPECT_NEAR (responseAt (lowPass, 200.0), responseAt (lowPass, 100.0), 1.5); // flat well below
        const double lowPassSlope = 2.0 * (responseAt (lowPass, 2000.0 * std::sqrt (2.0)) - responseAt (lowPass, 2000.0));
        EXPECT_NEAR (lowPassSlope, -slope.dBPerOctave, 2.5) << "low-pass";

        // High-pass at 4 kHz, the low-pass open.
        r = requestFor ({{P::pHpfSldr, 4000.0f}, {P::pHpfSlopeSldr, slope.setting}}, 0.1);
        const auto highPass = measureResponse (render (r).finalState, rate, 512);
        const double highPassSlope = 2.0 * (responseAt (highPass, 2000.0 / std::sqrt (2.0)) - responseAt (highPass, 2000.0));
        EXPECT_NEAR (highPassSlope, -slope.dBPerOctave, 2.5) << "high-pass";
        std::cout << "[ " << slope.dBPerOctave << " dB/octave: low-pass " << lowPassSlope << ", high-pass " << highPassSlope << " ]" << std::endl;

        if (slope.setting == 0.0f)
        {
            EXPECT_EQ (drawResponse ("test", highPass).getWidth(), 1600);
        }
    }
}

TEST (Renderer, TimelinePlotShowsOnlyTheActiveFilters)
{
    auto request = requestFor ({{P::paramRangeInOutOneSlider, 1.0f}, {P::paramNotchPeakOne, 500.0f}}, 0.5);
    const auto result = render (request);
    EXPECT_TRUE (result.filterActive[0] && result.filterActive[1] && result.filterActive[2]);
    EXPECT_FALSE (result.filterActive[3]);
    ASSERT_FALSE (result.cutoffs.empty());
    EXPECT_NEAR (result.cutoffs.back().hz[2], 500.0f, 0.5f);

    TimelinePlot plot{"test", &request.input, &result.output, rate, &result};
    const auto image = drawTimeline (plot);
    ASSERT_EQ (image.getHeight(), 1000);

    // The N/P1 line (green) crosses the cut-off panel at 500 Hz: some pixel of that colour is there.
    int greenish = 0;

    for (int y = 480; y < 920; ++y)
    {
        const auto c = image.getPixelAt (800, y);
        greenish += (c.getGreen() > 180 && c.getRed() < 150 && c.getBlue() < 140) ? 1 : 0;
    }

    EXPECT_GT (greenish, 0);
}
