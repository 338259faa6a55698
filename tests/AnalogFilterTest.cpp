/*
 * Tests the five filter models behind AnalogFilterModule and the module's filter block. On the
 * model side it covers the shared saturation shapes, the cut-off clamps and resonance-to-feedback
 * mappings, redesign and reset, measured low-pass slopes and Q. On the block side it covers port
 * registration, model selection, per-index caching, control mapping, smoothing and allocation-free
 * per-sample work. Model tests call setParameters and tick on a VCFilter directly. Block tests
 * pull sample with a SamplerState whose sampleIndex advances, fed by CountingSource inputs that
 * record each pull. Sine gains are measured by correlating the output with the input's sine and
 * cosine.
 */
#include "AllocationCounter.h"
#include "modules/AnalogFilterModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

struct Context
{
    // Sets the rate before any model or module is built on this stk::Stk, so every expected
    // cut-off below is taken against 48 kHz.
    Context() { stk.setSampleRate (rate); }
    stk::Stk stk;
};

// Counts its pulls and yields a fixed value, or a slow ramp when no value is given.
struct CountingSource : public IBlock
{
    explicit CountingSource (stk::Stk& s, double fixedValue = std::nan ("")) : IBlock (s), value (fixedValue) {}

    double sample (SamplerState&) override
    {
        ++calls;
        // NaN marks "no fixed value". The ramp then gives 0.01 on the first pull and 0.5 on the
        // fiftieth, so successive samples differ, and calls shows how many times the block really
        // pulled.
        last = std::isnan (value) ? 0.01 * (double) calls : value;
        return last;
    }

    double lastSample() const noexcept override { return last; }

    double value;
    double last = 0.0;
    int calls = 0;
};

// Pointers into the block's own members, valid while the module lives. The names are what the
// tests use to tell the two-pole models (SVFilter, SallenKeyFilter) from the four-pole ones.
std::array<std::pair<std::string, VCFilter*>, 5> allModels (AnalogFilterModule::FilterBlock& b)
{
    return { { { "TransistorLadder", &b.transistorLadder },
               { "DiodeLadder", &b.diodeLadder },
               { "OTACascade", &b.otaCascade },
               { "SVFilter", &b.svFilter },
               { "SallenKeyFilter", &b.sallenKey } } };
}

template <typename Model>
std::pair<double, double> probe (stk::Stk& s, double cutoff, double resonance)
{
    // A fresh model per probe, so the reported cut-off and feedback come from this single
    // setParameters call and nothing set before it.
    Model m (s);
    m.setParameters (cutoff, resonance);
    return { (double) m.getCutoff(), (double) m.getFeedback() };
}

// Steady-state gain of a sine through a model: single-bin DFT over whole periods.
struct SineResponse
{
    double gain;
    double bandGain;
};

SineResponse measure (VCFilter& f, double cutoff, double resonance, double freq, double amplitude = 0.001)
{
    f.reset();
    // Reset first so each measurement starts from silent states, whatever the model ran before.
    f.setParameters (cutoff, resonance);

    // 9600 samples (0.2 s) let the response settle. The 4800 measured samples are 0.1 s, which
    // holds a whole number of periods at every frequency used here: 10 at 100 Hz, 100 at 1 kHz,
    // 400 at 4 kHz and 800 at 8 kHz.
    const int settle = 9600, length = 4800; // whole periods of every test frequency
    double re = 0.0, im = 0.0, bre = 0.0, bim = 0.0;

    for (int n = 0; n < settle + length; ++n)
    {
        const double phase = 2.0 * pi * freq * n / rate;
        const float y = f.tick ((float) (amplitude * std::sin (phase)));

        if (n >= settle)
        {
            re += y * std::cos (phase);
            im += y * std::sin (phase);
            // bandpass() is read after tick, so it is the band-pass tap for the same sample as y.
            bre += f.bandpass() * std::cos (phase);
            bim += f.bandpass() * std::sin (phase);
        }
    }

    // A sine of amplitude A correlated with sin over N samples sums to A·N/2, so this scale turns
    // the magnitude into gain. For example, output equal to the input gives im ≈ 0.001·4800/2 =
    // 2.4, and 2.4·2/(4800·0.001) = 1.
    const double scale = 2.0 / (length * amplitude);
    return { std::hypot (re, im) * scale, std::hypot (bre, bim) * scale };
}

// Gain 0.5 gives about −6.02 dB. Gain 0 would give −infinity.
double dB (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

//==============================================================================
TEST (AnalogFilterModels, SharedShapesFollowTanh)
{
    for (double v : { 0.0, 0.1, -0.5, 1.0, 2.0, -3.0 })
    {
        // tanh(v)/v has no value at 0, so its limit 1 is used there. The 5e-3 tolerance allows
        // tanhRatio to approximate rather than match.
        const double exact = v == 0.0 ? 1.0 : std::tanh (v) / v;
        EXPECT_NEAR (VCFilter::tanhRatio (v), exact, 5e-3) << v;
        EXPECT_EQ (VCFilter::saturatingTanhRatio (v), VCFilter::tanhRatio (v)) << v;
        EXPECT_NEAR (VCFilter::limit ((float) v), 8.0 * std::tanh (v / 8.0), 1e-6) << v;
    }

    // The plain ratio stops saturating (v T(v) grows as v / 15); the saturating one holds
    // v T(v) at its value at 3 and never decreases on the way there.
    EXPECT_GT (100.0 * VCFilter::tanhRatio (100.0), 6.0);
    double previous = 0.0;

    for (double v = 0.0; v < 1000.0; v = v * 1.1 + 0.01)
    {
        const double shaped = v * VCFilter::saturatingTanhRatio (v);
        EXPECT_GE (shaped, previous - 1e-12) << v;
        // At v = 3 the held value is 3·T(3), about tanh(3) ≈ 0.995, which is why the bound of 1
        // holds all the way up to 1000.
        EXPECT_LT (shaped, 1.0) << v;
        // The shape must be odd: negating v negates v·T(v) exactly, not just approximately.
        EXPECT_DOUBLE_EQ (-v * VCFilter::saturatingTanhRatio (-v), -shaped) << v;
        previous = shaped;
    }

    // The loop ends far past 3, so the last value is the held one.
    EXPECT_NEAR (previous, 3.0 * VCFilter::tanhRatio (3.0), 1e-12);
    // Far beyond the range, 8·tanh(v/8) rounds to exactly ±8 in single precision.
    EXPECT_EQ (VCFilter::limit (1.0e6f), 8.0f);
    EXPECT_EQ (VCFilter::limit (-1.0e6f), -8.0f);
}

TEST (AnalogFilterModels, CutoffClampsAndResonanceMappings)
{
    Context c;
    const double top = 0.49 * rate, otaTop = 0.35 * rate;
    const double diodeBase = (double) 0.8f; // 0.8 as stored in single precision

    using Probe = std::pair<double, double> (*) (stk::Stk&, double, double);
    const struct
    {
        const char* model;
        Probe run;
        double cutoffIn, cutoffOut, resonanceIn, feedbackOut;
    } cases[] = {
        { "SallenKey above", probe<SallenKeyFilter>, 30000.0, top, 0.5, 1.0 },
        { "SallenKey below", probe<SallenKeyFilter>, 5.0, 20.0, 1.5, 3.0 }, // K is not clamped
        { "SallenKey inside", probe<SallenKeyFilter>, 1000.0, 1000.0, -0.25, -0.5 },
        { "SVF above", probe<SVFilter>, 30000.0, top, 0.0, 2.0 },
        { "SVF below", probe<SVFilter>, 19.0, 20.0, 1.0, 0.0 },
        { "SVF beyond", probe<SVFilter>, 20.0, 20.0, 1.5, -1.0 }, // k is not clamped
        { "OTA above", probe<OTACascade>, 0.36 * rate, otaTop, 0.5, 4.0 * 0.45 },
        { "OTA below", probe<OTACascade>, 0.5, 1.0, 2.0, 4.0 * 0.9 },
        { "OTA negative", probe<OTACascade>, 1.0, 1.0, -1.0, 0.0 },
        { "Diode above", probe<DiodeLadder>, 30000.0, top, 0.0, diodeBase },
        { "Diode below", probe<DiodeLadder>, 69.0, 70.0, 2.0, 7.0 * 0.7 + diodeBase },
        { "Diode inside", probe<DiodeLadder>, 5000.0, 5000.0, 0.5, 7.0 * 0.35 + diodeBase },
        { "Diode negative", probe<DiodeLadder>, 70.0, 70.0, -1.0, diodeBase },
        { "Transistor above", probe<TransistorLadder>, 1.0e6, top, 2.0, 40.0 / 9.0 },
        { "Transistor below", probe<TransistorLadder>, 0.5, 1.0, -1.0, 0.0 },
        { "Transistor inside", probe<TransistorLadder>, 2000.0, 2000.0, 0.5, 20.0 / 9.0 },
    };

    for (const auto& row : cases)
    {
        // Read off the rows. Cut-off clamps to [20, 0.49 fs] for Sallen-Key and SVF, [1, 0.35 fs]
        // for OTA, [70, 0.49 fs] for the diode ladder and [1, 0.49 fs] for the transistor ladder.
        // Feedback is 2r for Sallen-Key and 2 − 2r for SVF, both unclamped. The other three clamp
        // r to 0..1 first: 3.6r (OTA), 4.9r + 0.8 (diode) and 40r/9 (transistor). For example,
        // transistor r = 0.5 gives 20/9.
        const auto [cutoff, feedback] = row.run (c.stk, row.cutoffIn, row.resonanceIn);
        // The cut-off tolerance is relative (1e-7 of the expected value). The feedback tolerance
        // is absolute.
        EXPECT_NEAR (cutoff, row.cutoffOut, row.cutoffOut * 1e-7) << row.model;
        EXPECT_NEAR (feedback, row.feedbackOut, 1e-6) << row.model;
    }

    // Output make-up gains, from the mapped feedback.
    EXPECT_DOUBLE_EQ (OTACascade::outputGainFor (3.6, 4.0), 1.45);
    EXPECT_DOUBLE_EQ (DiodeLadder::outputGainFor (diodeBase), 0.3 * diodeBase + 0.5);
    EXPECT_DOUBLE_EQ (TransistorLadder::outputGainFor (40.0 / 9.0), 1.0 + 4.0 / 9.0);
}

TEST (AnalogFilterModels, SallenKeyRedesignsAfterAResetOrARateChangeAtTheSameSettings)
{
    // The coefficients are worked out again only when an argument changes; a reset (which
    // reports the top cutoff) and a new rate must still count as changes.
    Context c;
    SallenKeyFilter filter (c.stk);
    filter.setParameters (30000.0, 0.5);
    // 30000 Hz is above 0.49 · 48000 = 23520 Hz, so the reported cut-off is the clamped top.
    EXPECT_FLOAT_EQ (filter.getCutoff(), (float) (0.49 * rate));

    filter.setParameters (500.0, 0.5);
    filter.reset();
    filter.setParameters (500.0, 0.5);
    EXPECT_FLOAT_EQ (filter.getCutoff(), 500.0f);

    filter.setParameters (30000.0, 0.5);
    // At 96 kHz the top becomes 47040 Hz, so the same 30000 Hz request must now pass unclamped.
    // That only happens if the rate change forces a fresh design.
    c.stk.setSampleRate (2.0 * rate);
    filter.setParameters (30000.0, 0.5);
    EXPECT_FLOAT_EQ (filter.getCutoff(), 30000.0f); // below the new top: not clamped any more

    // The same samples as a filter that never skipped a design.
    SallenKeyFilter fresh (c.stk);
    fresh.setParameters (30000.0, 0.5);
    filter.reset();
    fresh.reset();
    filter.setParameters (30000.0, 0.5);
    fresh.setParameters (30000.0, 0.5);

    for (int i = 0; i < 64; ++i)
    {
        const float x = (float) std::sin (0.3 * i);
        // Exact equality, not nearness: the redesigned filter must match the fresh one sample for
        // sample.
        EXPECT_EQ (filter.tick (x), fresh.tick (x)) << i;
    }
}

TEST (AnalogFilterModels, ResetRestoresTheTopCutoffAndSilencesTheFourPoleModels)
{
    Context c;
    AnalogFilterModule module (c.stk);

    for (auto [name, model] : allModels (module.filterBlock))
    {
        // The 100 ticks of 0.5 charge every model's states, so the reset below has something to
        // clear.
        model->setParameters (500.0, 0.7);

        for (int i = 0; i < 100; ++i)
            model->tick (0.5f);

        model->reset();

        if (name == "SVFilter" || name == "SallenKeyFilter")
            continue; // these keep their coefficients; only the states go

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (model->tick (0.5f), 0.0f) << name;
    }

    // After reset each model reports 0.49 · 48000 = 23520 Hz, even though 500 Hz was set before.
    EXPECT_FLOAT_EQ (module.filterBlock.sallenKey.getCutoff(), (float) (0.49 * rate));
    EXPECT_DOUBLE_EQ (module.filterBlock.transistorLadder.getCutoff(), 0.49 * rate);
    EXPECT_DOUBLE_EQ (module.filterBlock.otaCascade.getCutoff(), 0.49 * rate);
}

TEST (AnalogFilterModels, LowLevelLowPassWithTwoOrFourPoleSlope)
{
    Context c;
    AnalogFilterModule module (c.stk);
    const double fc = 1000.0;

    for (auto [name, model] : allModels (module.filterBlock))
    {
        const bool fourPole = name != "SVFilter" && name != "SallenKeyFilter";

        // Passband level of the linearised model: 1, except the diode ladder whose loads
        // and fixed feedback set it to (0.3k + 0.5) / (k + c1/3) with c1 = 1/1.836.
        double passband = 1.0;

        if (name == "DiodeLadder")
        {
            // At resonance 0 the diode feedback k is its base 0.8. The passband is then (0.24 +
            // 0.5) / (0.8 + 0.1816) ≈ 0.754, about −2.45 dB.
            const double k = DiodeLadder::feedbackFor (0.0);
            passband = (0.3 * k + 0.5) / (k + 1.0 / (3.0 * 1.836));
        }

        const double decadeBelow = dB (measure (*model, fc, 0.0, 100.0).gain);
        const double atFour = dB (measure (*model, fc, 0.0, 4000.0).gain);
        const double atEight = dB (measure (*model, fc, 0.0, 8000.0).gain);
        // 4 kHz to 8 kHz is one octave. An ideal four-pole low-pass falls 24 dB per octave and a
        // two-pole one 12, hence the windows 20–30 and 10–15.
        const double slope = atFour - atEight;

        EXPECT_NEAR (decadeBelow, dB (passband), 0.5) << name;
        // 4 kHz is two octaves above the 1 kHz cut-off. The required drop of at least 30 or 18 dB
        // is below the ideal 48 or 24.
        EXPECT_LT (atFour, decadeBelow - (fourPole ? 30.0 : 18.0)) << name;

        if (fourPole)
        {
            EXPECT_GT (slope, 20.0) << name;
            EXPECT_LT (slope, 30.0) << name;
        }
        else
        {
            EXPECT_GT (slope, 10.0) << name;
            EXPECT_LT (slope, 15.0) << name;
        }
    }
}

TEST (AnalogFilterModels, SVFilterResonanceSetsQ)
{
    Context c;
    SVFilter svf (c.stk);
    const double fc = 1000.0;

    // Q = 1 / k with k = 2 - 2r; at the cut-off both the low-pass and the band-pass gain equal Q.
    for (double r : { 0.0, 0.5, 0.75 })
    {
        // k = 2 − 2r gives, for example, r = 0.75 → k = 0.5 → Q = 2, and r = 0 → Q = 0.5.
        const double q = 1.0 / (2.0 - 2.0 * r);
        const auto response = measure (svf, fc, r, fc);
        EXPECT_NEAR (response.gain, q, q * 0.01) << r;
        EXPECT_NEAR (response.bandGain, q, q * 0.01) << r;
    }

    svf.setParameters (fc, 0.0);
    EXPECT_DOUBLE_EQ (svf.getFeedback(), 2.0);
}

TEST (AnalogFilterModels, SaturatingStatesStayWithinEight)
{
    Context c;
    SallenKeyFilter sk (c.stk);
    SVFilter svf (c.stk);
    float peak = 0.0f;

    for (double r : { 0.0, 1.0 })
    {
        sk.reset();
        svf.reset();
        sk.setParameters (2000.0, r);
        svf.setParameters (2000.0, r);

        for (int n = 0; n < 4800; ++n)
        {
            // A ±1000 square with 12-sample halves is 2 kHz at 48 kHz, right at the cut-off,
            // driving the states as hard as possible.
            const float x = ((n / 12) % 2 == 0 ? 1000.0f : -1000.0f);
            sk.tick (x);
            const float low = svf.tick (x);

            // Both Sallen-Key states and both SVF taps are held to the ±8 limit on every sample.
            for (float v : { sk.getState (0), sk.getState (1), svf.bandpass(), low })
            {
                ASSERT_LE (std::abs (v), 8.0f);
                peak = std::max (peak, std::abs (v));
            }
        }
    }

    // The peak above 7.9 shows the input really reached the limits, so the bound above was tested
    // and not met by small values.
    EXPECT_GT (peak, 7.9f); // the limits were actually reached
}

//==============================================================================
TEST (AnalogFilterModule, RegistersItsPortsAndStartsOnTheTransistorLadder)
{
    Context c;
    AnalogFilterModule module (c.stk);
    auto& block = module.filterBlock;

    EXPECT_EQ (module.getName(), "AnalogFilterModule");
    EXPECT_EQ (module.getInput ("Signal Input"), &block.signalInput);
    EXPECT_EQ (module.getInput ("Control Input 1"), &block.controlInput1);
    EXPECT_EQ (module.getInput ("Control Input 2"), &block.controlInput2);
    EXPECT_EQ (module.getInput ("Control Input 3"), &block.controlInput3);
    EXPECT_EQ (module.getOutput ("Signal Output"), &block);
    EXPECT_EQ (module.getOutput ("Highpass Output"), &module.highpassBlock);
    EXPECT_EQ (module.getOutput ("Bandpass Output"), &module.bandpassBlock);
    EXPECT_EQ (module.getOutput ("Notchpass Output"), &module.notchpassBlock);
    EXPECT_EQ (module.getInputs().size(), 4u);
    EXPECT_EQ (module.getOutputs().size(), 4u);

    EXPECT_EQ (block.getModel(), 0);
    EXPECT_EQ (&block.getSelectedModel(), &block.transistorLadder);
    // 10^−0.6 ≈ 0.251, about −12 dB.
    EXPECT_FLOAT_EQ (block.inputLevel, (float) std::pow (10.0, -0.6));
    EXPECT_EQ (block.range, 1);
}

TEST (AnalogFilterModule, SetModelSelectsWithoutResettingAndIgnoresUnknownIndices)
{
    Context c;
    AnalogFilterModule module (c.stk);
    auto& block = module.filterBlock;
    const std::pair<int, VCFilter*> table[] = { { 1, &block.diodeLadder }, { 2, &block.otaCascade },
                                                { 3, &block.svFilter }, { 4, &block.sallenKey },
                                                { 0, &block.transistorLadder } };

    for (auto [index, model] : table)
    {
        block.setModel (index);
        EXPECT_EQ (block.getModel(), index);
        EXPECT_EQ (&block.getSelectedModel(), model);
    }

    // The table ends by selecting 0, so each out-of-range index is checked against that model
    // staying selected.
    for (int bad : { -1, 5, 100 })
    {
        block.setModel (bad);
        EXPECT_EQ (block.getModel(), 0) << bad;
    }

    // A model left mid-signal continues from its state when selected again.
    block.setModel (3);
    // A 100 Hz cut-off makes one tick of 1.0 leave charge in the SVF states. After switching away
    // and back, the non-zero output for a zero input shows those states were kept.
    block.svFilter.setParameters (100.0, 0.0);
    const float charged = block.svFilter.tick (1.0f);
    block.setModel (4);
    block.setModel (3);
    EXPECT_GT (block.svFilter.tick (0.0f), 0.0f);
    EXPECT_GT (charged, 0.0f);
}

TEST (AnalogFilterModule, RepeatedSampleIndexReturnsTheStoredValueAndAdvancesNothing)
{
    Context c;
    AnalogFilterModule module (c.stk);
    CountingSource signal (c.stk), control (c.stk, 0.1);
    auto& block = module.filterBlock;
    block.setModel (3); // SVF: its taps are non-zero
    module.connectInput ("Signal Input", &signal);
    module.connectInput ("Control Input 2", &control);
    block.cutoff = 0.5f;
    block.resonance = 0.5f;

    SamplerState state;

    // Every index is pulled several times through the block and the taps. Only the first pull may
    // advance anything, as the counts of 50 below confirm.
    for (state.sampleIndex = 0; state.sampleIndex < 50; ++state.sampleIndex)
    {
        // Taps first: they pull the filter block, which runs once for this index.
        const double high = module.highpassBlock.sample (state);
        const double out = block.sample (state);
        // Smoother states are captured after this index's first run, so any further movement would
        // show as a mismatch.
        const float cutoffState = block.cutoffSmoother.state, resonanceState = block.resonanceSmoother.state;

        EXPECT_EQ (block.sample (state), out);
        EXPECT_EQ (module.highpassBlock.sample (state), high);
        EXPECT_EQ (module.bandpassBlock.sample (state), module.bandpassBlock.sample (state));
        const double notch = module.notchpassBlock.sample (state);
        EXPECT_EQ (module.notchpassBlock.sample (state), notch);
        EXPECT_EQ (block.cutoffSmoother.state, cutoffState);
        EXPECT_EQ (block.resonanceSmoother.state, resonanceState);
        EXPECT_EQ (block.lastSample(), out);
    }

    EXPECT_EQ (signal.calls, 50);
    EXPECT_EQ (control.calls, 50);
    // The band-pass tap produced a real signal, so the equality checks above were not comparing
    // zeros.
    EXPECT_NE (module.bandpassBlock.lastSample(), 0.0);
}

TEST (AnalogFilterModule, WithoutSignalInputReturnsZeroAndHoldsTheSmoothers)
{
    Context c;
    AnalogFilterModule module (c.stk);
    CountingSource control (c.stk, 0.3);
    auto& block = module.filterBlock;
    block.controlInput1 = &control;
    block.cutoff = 0.8f;
    block.resonance = 0.6f;

    SamplerState state;

    // Without a signal input the block yields 0 at every index.
    for (state.sampleIndex = 0; state.sampleIndex < 20; ++state.sampleIndex)
        EXPECT_EQ (block.sample (state), 0.0);

    // The smoothers stay at 0 even though their targets are 0.8 and 0.6.
    EXPECT_EQ (block.cutoffSmoother.state, 0.0f);
    EXPECT_EQ (block.resonanceSmoother.state, 0.0f);
    EXPECT_EQ (control.calls, 20); // control inputs are still pulled first
}

TEST (AnalogFilterModule, ControlValueMapsSixOctavesAboveTheRangeBase)
{
    EXPECT_FLOAT_EQ (AnalogFilterModule::FilterBlock::controlToHz (0.0f, 0), 64.0f);
    EXPECT_FLOAT_EQ (AnalogFilterModule::FilterBlock::controlToHz (1.0f, 1), 256.0f * 64.0f);

    // The base is 64·4^range for ranges 0 to 2, with six octaves across control 0..1. Range 1 at
    // 0.5 is 256·2^3 = 2048 Hz. Ranges 7 and −1 both use the 1024 base, so 0.25 gives 1024·2^1.5 ≈
    // 2896 Hz.
    const struct { int range; float control; double hz; } cases[] = {
        { 0, 0.5f, 64.0 * 8.0 }, { 1, 0.5f, 256.0 * 8.0 }, { 2, 0.5f, 1024.0 * 8.0 },
        { 7, 0.25f, 1024.0 * std::pow (2.0, 1.5) }, { -1, 0.5f, 1024.0 * 8.0 },
    };

    // Through the block: the control input sums with the smoothed cut-off (0 here).
    for (const auto& row : cases)
    {
        Context c;
        AnalogFilterModule module (c.stk);
        CountingSource signal (c.stk, 0.0), control (c.stk, row.control);
        auto& block = module.filterBlock;
        // Sallen-Key reports the mapped cut-off. Every case here stays under its 23520 Hz top, so
        // no clamp hides the mapping.
        block.setModel (4);
        block.signalInput = &signal;
        block.controlInput3 = &control;
        block.range = row.range;

        SamplerState state;
        block.sample (state);
        EXPECT_NEAR (block.sallenKey.getCutoff(), row.hz, row.hz * 1e-6) << row.range;
    }
}

TEST (AnalogFilterModule, SmoothersMoveTowardsTheTargetsWithATenHertzPole)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        stk::Stk context;
        AnalogFilterModule module (context);
        context.setSampleRate (fs); // the block follows the rate change
        CountingSource signal (context, 0.0);
        auto& block = module.filterBlock;
        block.signalInput = &signal;
        block.cutoff = 1.0f;
        block.resonance = 0.5f;

        const int n = 1000;
        SamplerState state;

        for (state.sampleIndex = 0; state.sampleIndex < (std::uint32_t) n; ++state.sampleIndex)
            block.sample (state);

        // A one-pole smoother moving from 0 towards a target of 1 reaches 1 − a^n after n steps.
        // At 44.1 kHz, a ≈ 0.99858 and a^1000 ≈ 0.2405, so the cut-off smoother should be at about
        // 0.7595, and the resonance smoother (target 0.5) at half that.
        const long double a = std::exp (-2.0L * 3.14159265358979323846L * 10.0L / (long double) fs);
        const auto settled = (double) (1.0L - std::pow (a, (long double) n));
        EXPECT_NEAR (block.cutoffSmoother.state, settled, 1e-4) << fs;
        EXPECT_NEAR (block.resonanceSmoother.state, 0.5 * settled, 1e-4) << fs;
        // The DC blocker uses the same 10 Hz pole coefficient at each rate.
        EXPECT_FLOAT_EQ (block.dcBlocker.coefficient, (float) a) << fs;
    }
}

TEST (AnalogFilterModule, StkResetRestartsSmoothingAndForgetsTheLastIndex)
{
    Context c;
    AnalogFilterModule module (c.stk);
    CountingSource signal (c.stk);
    auto& block = module.filterBlock;
    block.signalInput = &signal;
    block.cutoff = 0.4f;
    block.resonance = 0.9f;

    SamplerState state;
    block.sample (state);
    module.stkReset();

    // stkReset jumps the smoothers straight to their targets instead of leaving them to glide.
    EXPECT_EQ (block.cutoffSmoother.state, 0.4f);
    EXPECT_EQ (block.resonanceSmoother.state, 0.9f);
    // All ones is the value that marks no index as seen, so the next pull at index 0 runs afresh.
    EXPECT_EQ (block.lastIndex, 0xFFFFFFFFu);

    block.sample (state); // same index, but forgotten: runs again
    EXPECT_EQ (signal.calls, 2);
}

TEST (AnalogFilterModule, DirectUseIsALowPassInHz)
{
    Context c;
    AnalogFilterModule module (c.stk);
    auto& block = module.filterBlock;
    block.setModel (4);
    // The jump calls set resonance and cut-off without smoothing. The cut-off is given in Hz, as
    // getCutoff confirms below.
    block.jumpResonance (0.0f);
    block.jumpCutoff (1000.0f);

    auto levelAt = [&block] (double freq)
    {
        double peak = 0.0;

        for (int n = 0; n < 24000; ++n)
        {
            const double y = block.processDirect (0.5 * std::sin (2.0 * pi * freq * n / rate));

            // Only the second half of the 24000 samples counts, after the filter has settled.
            if (n >= 12000)
                peak = std::max (peak, std::abs (y));
        }

        return peak / 0.5;
    };

    EXPECT_NEAR (dB (levelAt (150.0)), 0.0, 0.5);
    // 8 kHz is three octaves above a two-pole 1 kHz cut-off, nominally about −36 dB, so −30 dB is
    // a loose bound.
    EXPECT_LT (dB (levelAt (8000.0)), -30.0);
    EXPECT_FLOAT_EQ (block.sallenKey.getCutoff(), 1000.0f);
}

TEST (AnalogFilterModule, PerSampleWorkDoesNotAllocate)
{
    Context c;
    AnalogFilterModule module (c.stk);
    CountingSource signal (c.stk), control (c.stk, 0.2);
    module.filterBlock.signalInput = &signal;
    module.filterBlock.controlInput1 = &control;
    SamplerState state;

    // Opened after all setup, so only the per-sample pulls and direct calls below are counted.
    AllocationCounter counter;

    for (int model = 0; model < 5; ++model)
    {
        module.filterBlock.setModel (model);

        // sampleIndex advances each time, so every notch-tap pull really runs the filter block
        // instead of returning the cached value.
        for (int i = 0; i < 64; ++i, ++state.sampleIndex)
        {
            module.notchpassBlock.sample (state);
            module.filterBlock.processDirect (0.1);
        }
    }

    EXPECT_EQ (counter.count(), 0u);
}
