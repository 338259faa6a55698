#include "modules/DynamicsModule.h"
#include "AllocationCounter.h"
#include "ModuleTestSignals.h"
#include "ModuleWorkingPoints.h"
#include "dsp/FilterDesign.h"
#include "modules/DynamicsCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using D = DynamicsModule;
using P = D::Param;
using Settings = std::vector<std::pair<P, float>>;

long double dbToGain (long double dB) { return std::pow (10.0L, dB / 20.0L); }

/** A module with the given settings applied before preparation (so the mixer starts without
    a glide and the filters start at their cutoffs), reseeded for repeatable runs. */
std::unique_ptr<D> makeModule (int channels, const Settings& settings, double rate = 48000.0, int block = 64)
{
    auto m = std::make_unique<D> (channels);
    m->getRandom().setSeed (99);

    for (const auto& [p, value] : settings)
        m->setParameter (p, value);

    m->prepareToPlay (rate, block, channels, channels);
    return m;
}

juce::AudioBuffer<double> render (D& m, juce::AudioBuffer<double> buffer, int block = 64)
{
    modulesignals::inBlocks (buffer, block, [&] (juce::AudioBuffer<double>& b)
                             { m.processBlock (b); });
    return buffer;
}

juce::AudioBuffer<double> dc (int channels, int length, double value)
{
    juce::AudioBuffer<double> b (channels, length);

    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, length);

    return b;
}

double maxDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    double worst = 0.0;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return worst;
}
} // namespace

TEST (DynamicsCurves, HardAndSoftKneeGains)
{
    struct Row
    {
        double levelDb, thresholddB, ratio;
        float knee;
        long double expected;
    };

    // q = 1/ratio - 1; with T + K/2 <= 0 the knee spans K dB and its centre has exponent q/2.
    const auto hard = [] (long double l, long double t, long double r)
    { return l < t ? 1.0L : dbToGain ((l - t) * (1.0L / r - 1.0L)); };
    const auto centre = [] (long double k, long double r)
    { return dbToGain (k / 2.0L * (1.0L / r - 1.0L) / 2.0L); };

    const Row rows[] = {
        {-10.0, -20.0, 4.0, 0.0f, hard (-10, -20, 4)},   // knee 0: hard knee above the threshold
        {-20.5, -20.0, 4.0, 0.0f, 1.0L},                 // and unity just below it
        {-20.0, -20.0, 4.0, 12.0f, centre (12, 4)},      // knee centre
        {-30.0, -30.0, 20.0, 13.3f, centre (13.3L, 20)}, // the working point's knee at drive 0
        {-27.0, -30.0, 20.0, 13.3f, dbToGain ((-27.0L + 36.65L) * (1.0L / 20 - 1) * 6.65L / 13.3L)},
        {-40.0, -30.0, 20.0, 13.3f, 1.0L},                // below the knee
        {-20.0, -30.0, 20.0, 13.3f, hard (-20, -30, 20)}, // above the knee: hard formula again
        {-20.0, -20.0, 1.0, 12.0f, 1.0L},                 // ratio 1 never reduces
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.levelDb) + " dB against " + juce::String (row.thresholddB) + ", knee " + juce::String (row.knee));
        const double level = std::pow (10.0, row.levelDb / 20.0);
        const double gain = dynamics::computeGain (level, row.thresholddB, row.ratio, row.knee);
        EXPECT_NEAR (gain, (double) row.expected, 1.0e-6 * (double) row.expected);
    }

    // Silence is never reduced, even where the knee reaches below -100 dB.
    EXPECT_EQ (dynamics::computeGain (0.0, -95.0, 20.0, 20.0f), 1.0);
    // Just above silence such a knee starts from a knee-start gain of 0: the cap takes over.
    EXPECT_EQ (dynamics::computeGain (1.0e-9, -95.0, 20.0, 20.0f), 0.0);
}

TEST (DynamicsCurves, SlowReleaseRangeIsTheFirstThreeDecibelsAboveThreshold)
{
    struct Row
    {
        double thresholddB, levelDb;
        bool inside;
    };

    const Row rows[] = {{-20.0, -20.0, true}, {-20.0, -17.01, true}, {-20.0, -16.99, false}, {-20.0, -20.01, false}, {-101.0, -150.0, true}, // levels floor at -100 dB, 1 dB above such a threshold
                        {-104.0, -150.0, false}};

    for (const auto& row : rows)
    {
        const dynamics::GainComputer computer (row.thresholddB, 4.0, 0.0f);
        EXPECT_EQ (computer.isJustAboveThreshold ((double) dbToGain (row.levelDb)), row.inside) << row.thresholddB << " / " << row.levelDb;
    }
}

TEST (DynamicsCurves, ReductionCapAndClassDrives)
{
    bool limited = false;
    // "gainrl" 6 caps the reduction at 6.2 dB.
    EXPECT_NEAR (dynamics::capReduction (dbToGain (-30), 6.0f, limited), (double) dbToGain (-6.2L), 1.0e-12);
    EXPECT_TRUE (limited);
    EXPECT_EQ (dynamics::capReduction (dbToGain (-5), 6.0f, limited), (double) dbToGain (-5));
    EXPECT_FALSE (limited);
    // A cap at or past -100 dB lets the gain fall to 0.
    EXPECT_EQ (dynamics::capReduction (0.0, 100.0f, limited), 0.0);

    const long double range06 = std::pow (10.0L, 0.6L), range12 = std::pow (10.0L, 1.2L);
    EXPECT_NEAR (dynamics::preparedClassDrive ((float) range06), 1.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (dynamics::preparedClassDrive (1.0f), 0.0f);

    const float v = std::pow (10.0f, 0.82f);
    const long double d = ((long double) v - 1.0L) * 0.6L / (range12 - 1.0L);
    const auto [stage, clip] = dynamics::crossClassDrives (v, (double) range12);
    EXPECT_NEAR (stage, (float) d, 1.0e-6f);
    EXPECT_NEAR (clip, (float) (0.1L * std::pow (6.0L, d - 0.5L) - 0.04082480072975159L), 1.0e-6f);

    // Below d = 0.001 both count as 0.
    const auto [stage0, clip0] = dynamics::crossClassDrives (1.0001f, (double) range12);
    EXPECT_EQ (stage0, 0.0f);
    EXPECT_EQ (clip0, 0.0f);
}

TEST (DynamicsModule, CompressorGainAndCapThroughTheModule)
{
    // A DC side chain with an instant attack makes the detected level the input level exactly.
    struct Row
    {
        float knee, limit;
        long double expectedGain;
        bool limited;
    };

    const long double level = 0.5L, thresholddB = -20.0L, ratio = 4.0L;
    const long double aboveDb = 20.0L * std::log10 (level) - thresholddB;
    const long double q = 1.0L / ratio - 1.0L;

    const Row rows[] = {
        {0.0f, 50.0f, dbToGain (aboveDb * q), false},
        {0.0f, 6.0f, dbToGain (-6.2L), true},
        {0.0f, 20.0f, dbToGain (aboveDb * q), false},
        {0.0f, 10.0f, dbToGain (-10.2L), true},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.knee) + " / " + juce::String (row.limit));
        auto m = makeModule (2, {{P::threshold, (float) thresholddB}, {P::ratio, (float) ratio}, {P::attackTime, -1.0f}, {P::knee, row.knee}, {P::gainReductionLimit, row.limit}, {P::linkUnlink, 1.0f}});
        render (*m, dc (2, 256, (double) level));
        EXPECT_NEAR (m->getGainReduction(), (float) row.expectedGain, 2.0e-6f);
        EXPECT_EQ (m->isLimited(), row.limited);
    }
}

TEST (DynamicsModule, SoftKneeStaticCurveInTheOutputSamples)
{
    // A steady level with an instant attack: the detector holds the level itself, and the modern
    // mode saturator (drive 0.1) keeps 0.9 of it once its DC tracker has settled, so a sample
    // comes out as 0.9 x the input x the static gain of the knee.
    struct Row
    {
        double thresholddB, kneeDb, levelDb, gainDb;
    };

    // Ratio 4 (exponent q = -0.75). The knee spans T - K/2 .. min (T + K/2, 0); inside it the gain
    // is (level / knee start)^(q (T - Ks) / (Ke - Ks)), outside the hard knee rules.
    const Row rows[] = {
        {-20.0, 12.0, -30.0, 0.0},           // below the knee
        {-20.0, 12.0, -26.5, 0.0},           // just below its start
        {-20.0, 12.0, -24.0, 2.0 * -0.375},  // inside: exponent q/2 over the 2 dB above -26
        {-20.0, 12.0, -20.0, 6.0 * -0.375},  // its centre
        {-20.0, 12.0, -15.0, 11.0 * -0.375}, // near its end
        {-20.0, 12.0, -14.0, 6.0 * -0.75},   // its end, where the hard knee takes over
        {-20.0, 12.0, -8.0, 12.0 * -0.75},   // above it
        {-20.0, 0.0, -15.0, 5.0 * -0.75},    // knee 0: hard from the threshold
        {-20.0, 0.0, -20.5, 0.0},
        {-4.0, 12.0, -6.0, 4.0 * -0.75 * 0.6}, // the knee's end is cut at 0 dB: exponent q·6/10
        {-4.0, 12.0, -2.0, 8.0 * -0.75 * 0.6},
        {-4.0, 12.0, -11.0, 0.0},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.levelDb) + " dB against " + juce::String (row.thresholddB) + ", knee " + juce::String (row.kneeDb));
        auto m = makeModule (1, {{P::threshold, (float) row.thresholddB}, {P::ratio, 4.0f}, {P::knee, (float) row.kneeDb}, {P::attackTime, -1.0f}, {P::releaseTime, 0.05f}, {P::outputGain, 1.0f}, {P::masterGain, 1.0f}});
        const double level = (double) dbToGain (row.levelDb);
        const auto out = render (*m, dc (1, 24000, level));

        // The tracker runs in single precision and stops within about 1e-5 of the level it follows
        // (its step falls below half a unit in the last place), which the stage scales by 10^0.2.
        const double expected = 0.9 * level * (double) dbToGain (row.gainDb);
        EXPECT_NEAR (out.getSample (0, 23999), expected, 2.5e-5);
        EXPECT_NEAR (out.getSample (0, 12000), expected, 2.5e-5);
    }
}

TEST (DynamicsModule, AutomaticTimesFollowTheCrestFactor)
{
    // A DC side chain has a crest factor of 1: attack 2·0.08 s and release 2·1.0 s - attack,
    // scaled by 1.8 and 0.9 into milliseconds.
    const double autoAttackMs = 2.0 * 0.08 * 1000.0 * 1.8;
    const double autoReleaseMs = (2.0 * 1.0 - 2.0 * 0.08) * 1000.0 * 0.9;

    struct Row
    {
        float autoAttack, autoRelease;
        double attackMs, releaseMs;
    };

    for (const auto& row : {Row{1.0f, 1.0f, autoAttackMs, autoReleaseMs}, Row{1.0f, 0.0f, autoAttackMs, 31.25},
                            Row{0.0f, 1.0f, 15.625, autoReleaseMs}, Row{0.0f, 0.0f, 15.625, 31.25}})
    {
        SCOPED_TRACE (juce::String (row.autoAttack) + " / " + juce::String (row.autoRelease));
        auto m = makeModule (2, {{P::attackTime, 0.015625f}, {P::releaseTime, 0.03125f}, {P::autoAttack, row.autoAttack}, {P::autoRelease, row.autoRelease}, {P::linkUnlink, 1.0f}});
        render (*m, dc (2, 64, 0.5));
        const auto& ballistics = m->getCompressor().getBallistics();
        EXPECT_NEAR (ballistics.getAttackMs(), row.attackMs, 1.0e-9 * row.attackMs);
        EXPECT_NEAR (ballistics.getReleaseMs(), row.releaseMs, 1.0e-9 * row.releaseMs);
    }
}

TEST (DynamicsModule, ReleaseSlowsDownJustAboveTheThresholdUntilTheNextAttack)
{
    auto m = makeModule (1, {{P::threshold, -20.0f}, {P::ratio, 4.0f}, {P::attackTime, -1.0f}, {P::releaseTime, 0.0625f}});
    const auto& ballistics = m->getCompressor().getBallistics();

    // Loud, then quiet: the envelope releases down through the 3 dB above -20 dB.
    render (*m, dc (1, 64, 0.5));
    EXPECT_FALSE (m->isReleaseDoubled());
    EXPECT_DOUBLE_EQ (ballistics.getReleaseMs(), 62.5);

    render (*m, dc (1, 48000, 0.01));
    EXPECT_TRUE (m->isReleaseDoubled());
    EXPECT_DOUBLE_EQ (ballistics.getReleaseMs(), 125.0);

    // The next attack halves it back.
    render (*m, dc (1, 64, 0.5));
    EXPECT_FALSE (m->isReleaseDoubled());
    EXPECT_DOUBLE_EQ (ballistics.getReleaseMs(), 62.5);

    // Far below the threshold the release never slows.
    auto quiet = makeModule (1, {{P::threshold, -20.0f}, {P::ratio, 4.0f}, {P::attackTime, -1.0f}, {P::releaseTime, 0.0625f}});
    render (*quiet, dc (1, 64, 0.01));
    render (*quiet, dc (1, 4800, 0.001));
    EXPECT_FALSE (quiet->isReleaseDoubled());
}

TEST (DynamicsModule, ReleaseSetDuringTheSlowPhaseIsKeptByTheNextAttack)
{
    // Halving whatever release is set when the detector attacks again would leave a release set
    // during the slow phase (a drift, a parameter change, a new preparation) at half its value
    // until the next change: only the doubled value the module set itself is halved back.
    const struct
    {
        const char* what;
        std::function<void (D&)> change;
        double releaseMs;
    } cases[] = {
        { "drift", [] (D& m) { m.setCompressorReleaseScale (1.2f); }, 1.2 * 62.5 },
        { "parameter", [] (D& m) { m.setParameter (P::releaseTime, 0.1f); }, 100.0 },
        { "preparation", [] (D& m) { m.prepareToPlay (48000.0, 64, 1, 1); }, 62.5 },
        { "nothing", [] (D&) {}, 62.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto m = makeModule (1, {{P::threshold, -20.0f}, {P::ratio, 4.0f}, {P::attackTime, -1.0f}, {P::releaseTime, 0.0625f}});
        render (*m, dc (1, 64, 0.5));
        render (*m, dc (1, 48000, 0.01));
        ASSERT_TRUE (m->isReleaseDoubled());

        c.change (*m);
        render (*m, dc (1, 64, 0.5));
        EXPECT_FALSE (m->isReleaseDoubled());
        EXPECT_NEAR (m->getCompressor().getBallistics().getReleaseMs(), c.releaseMs, 1e-6 * c.releaseMs);
    }
}

TEST (DynamicsModule, SlotAddsExactlyOneFilteredCopy)
{
    constexpr double rate = 48000.0;
    constexpr int length = 1024;
    const auto input = modulesignals::make ({"noise", 0.0}, rate, 2, length);

    struct Slot
    {
        const char* name;
        P onOff, useBand, shelfFreq, shelfGain, bandFreq, bandGain;
        juce::dsp::StateVariableTPTFilterType shelfType;
        bool sideChain;
    };

    using Type = juce::dsp::StateVariableTPTFilterType;
    const Slot slots[] = {
        {"input low", P::inLowpassBandpassOnOff, P::inBandpassOneSwitch, P::inLowpassShelfingFrequency,
         P::inLowpassShelfingGain, P::inBandpassOneFreq, P::inBandpassOneGain, Type::lowpass, false},
        {"input high", P::inHighpassBandpassOnOff, P::inBandpassTwoSwitch, P::inHighpassShelfingFrequency,
         P::inHighpassShelfingGain, P::inBandpassTwoFreq, P::inBandpassTwoGain, Type::highpass, false},
        {"side-chain low", P::scLowpassBandpassOnOff, P::scBandpassOneSwitch, P::scLowpassShelfingFrequency,
         P::scLowpassShelfingGain, P::scBandpassOneFreq, P::scBandpassOneGain, Type::lowpass, true},
        {"side-chain high", P::scHighpassBandpassOnOff, P::scBandpassTwoSwitch, P::scHighpassShelfingFrequency,
         P::scHighpassShelfingGain, P::scBandpassTwoFreq, P::scBandpassTwoGain, Type::highpass, true},
    };

    // Ratio 1 and unity gains leave only the slot, the fixed saturators and the clipper; "scbtn"
    // hands the (unlinked) side chain itself to the output, where its slots show directly.
    const auto neutral = [] (bool sideChainOut)
    {
        return Settings{{P::outputGain, 1.0f}, {P::masterGain, 1.0f}, {P::linkUnlink, 1.0f}, {P::internalSC, sideChainOut ? 1.0f : 0.0f}};
    };

    for (const auto& slot : slots)
        for (const float on : {0.0f, 1.0f})
            for (const float band : {0.0f, 1.0f})
            {
                SCOPED_TRACE (juce::String (slot.name) + (on != 0.0f ? " on" : " off") + (band != 0.0f ? ", band" : ", shelf"));
                const float shelfHz = 700.0f, bandHz = 3000.0f, shelfDb = 6.0f, bandDb = -4.0f;

                auto settings = neutral (slot.sideChain);
                settings.insert (settings.end(), {{slot.onOff, on}, {slot.useBand, band}, {slot.shelfFreq, shelfHz}, {slot.shelfGain, shelfDb}, {slot.bandFreq, bandHz}, {slot.bandGain, bandDb}});
                auto m = makeModule (2, settings, rate);
                const auto out = render (*m, input);

                // What the slot adds: the input through an identical filter, scaled.
                juce::dsp::StateVariableTPTFilter<double> filter;
                filter.setType (band != 0.0f ? Type::bandpass : slot.shelfType);
                filter.prepare ({rate, (juce::uint32) length, 2});
                filter.setCutoffFrequency (band != 0.0f ? bandHz : shelfHz);
                juce::AudioBuffer<double> added (input);
                juce::dsp::AudioBlock<double> block (added);
                filter.process (juce::dsp::ProcessContextReplacing<double> (block));
                added.applyGain ((double) dbToGain (band != 0.0f ? bandDb : shelfDb));

                juce::AudioBuffer<double> expectedIn (input);
                if (on != 0.0f)
                    for (int ch = 0; ch < 2; ++ch)
                        expectedIn.addFrom (ch, 0, added, ch, 0, length);

                if (slot.sideChain)
                {
                    EXPECT_LT (maxDifference (out, expectedIn), 1.0e-12);
                }
                else
                {
                    // The same module with every slot off, fed what the slot should have made.
                    auto reference = makeModule (2, neutral (false), rate);
                    EXPECT_LT (maxDifference (out, render (*reference, expectedIn)), 1.0e-12);
                }
            }
}

TEST (DynamicsModule, LinkCopiesTheSecondSideChainChannelOnlyInStereo)
{
    // With "scbtn" the side chain is what comes out, so the link shows directly.
    auto input = modulesignals::make ({"noise", 0.0}, 48000.0, 2, 512);
    input.applyGain (0.3);

    struct Row
    {
        int channels;
        float link;
        int sourceOfChannel0;
    };

    for (const auto& row : {Row{1, 0.0f, 0}, Row{2, 0.0f, 1}, Row{2, 1.0f, 0}})
    {
        SCOPED_TRACE (juce::String (row.channels) + " channels, link " + juce::String (row.link));
        auto m = makeModule (row.channels, {{P::linkUnlink, row.link}, {P::internalSC, 1.0f}, {P::masterGain, 1.0f}});
        juce::AudioBuffer<double> in (row.channels, 512);
        for (int ch = 0; ch < row.channels; ++ch)
            in.copyFrom (ch, 0, input, ch, 0, 512);

        const auto out = render (*m, in);

        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), input.getSample (row.sourceOfChannel0, i)) << i;

            if (row.channels == 2)
            {
                ASSERT_EQ (out.getSample (1, i), input.getSample (1, i)) << i;
            }
        }
    }
}

TEST (DynamicsModule, TypedParametersReachWhatTheyDrive)
{
    D m (2);
    m.prepareToPlay (48000.0, 64, 2, 2);

    m.setParameter (P::threshold, -12.0f);
    m.setParameter (P::clipperThreshold, -3.0f);
    m.setParameter (P::ratio, 0.5f);
    m.setParameter (P::attackTime, 0.004f);
    m.setParameter (P::releaseTime, 0.25f);
    m.setParameter (P::clipperRelease, 7.0f);
    EXPECT_EQ (m.getParameter (P::clipperThreshold), -3.0f);
    EXPECT_DOUBLE_EQ (m.getCompressor().getThresholdDecibels(), -12.0);
    EXPECT_DOUBLE_EQ (m.getCompressor().getRatio(), 1.0); // below 1 is taken as 1
    EXPECT_NEAR (m.getCompressor().getBallistics().getAttackMs(), 4.0, 1.0e-6);
    EXPECT_NEAR (m.getCompressor().getBallistics().getReleaseMs(), 250.0, 1.0e-5);
    EXPECT_DOUBLE_EQ (m.getClipper().getSecondStage().getThresholdDecibels(), -3.0);
    EXPECT_DOUBLE_EQ (m.getClipper().getSecondStage().getBallistics().getReleaseMs(), 7.0);

    // A filter's cutoff changes at once, limited to the rate.
    m.setParameter (P::scBandpassTwoFreq, 1234.0f);
    EXPECT_DOUBLE_EQ (m.getFilterCutoff (D::scBandTwoFilter), vela::design::designFrequency (1234.0f, 48000.0));
    m.setParameter (P::highpass, 30000.0f);
    EXPECT_DOUBLE_EQ (m.getFilterCutoff (D::scHighpassFilter), vela::design::designFrequency (30000.0f, 48000.0));

    // The values only stored change no sample.
    const auto input = modulesignals::make ({"noise", 0.0}, 48000.0, 2, 512);
    auto plain = makeModule (2, {});
    const auto expected = render (*plain, input);

    for (const auto p : {P::bypass, P::compColourState, P::lookAhead, P::guiSwitch, P::shelfingFilterSwitch})
    {
        SCOPED_TRACE ((int) p);
        auto stored = makeModule (2, {});
        stored->setParameter (p, 1.0f);
        EXPECT_EQ (stored->getParameter (p), 1.0f);
        EXPECT_EQ (maxDifference (render (*stored, input), expected), 0.0);
    }
}

TEST (DynamicsModule, ClassSaturatorDrives)
{
    const long double full = std::pow (10.0L, 0.6L);

    struct Row
    {
        float invol;
        float expectedInClass;
    };

    // prepareToPlay gives both "inclass" saturators (v - 1)/(10^0.6 - 1): clean at v <= 1, full at 10^0.6.
    for (const auto& row : {Row{1.0f, 0.0f}, Row{0.5f, 0.0f}, Row{(float) full, 1.0f}, Row{8.0f, 1.0f}})
    {
        SCOPED_TRACE (row.invol);
        D m (2);
        m.setParameter (P::inputGain, row.invol);
        m.prepareToPlay (48000.0, 64, 2, 2);
        EXPECT_NEAR (m.getSaturator (D::inClassOne).getDrive(), row.expectedInClass, 1.0e-6f);
        EXPECT_NEAR (m.getSaturator (D::inClassTwo).getDrive(), row.expectedInClass, 1.0e-6f);
    }

    // Clean means untouched: selecting an "inclass" saturator then changes no sample.
    const auto input = modulesignals::make ({"noise", 0.0}, 48000.0, 2, 512);
    for (const float inClass : {1.0f, 2.0f})
    {
        auto selected = makeModule (2, {{P::inClass, inClass}});
        auto none = makeModule (2, {});
        EXPECT_EQ (maxDifference (render (*selected, input), render (*none, input)), 0.0) << inClass;
    }

    // The working point: input gain 10^0.6 and output gain 10^0.82 replace those drives crosswise.
    D m (2);
    workingpoints::prepare (m, 48000.0, 64, 0.5f, 0);
    juce::AudioBuffer<double> one (2, 1);
    one.clear();
    m.processBlock (one);

    const auto cross = [] (long double v, long double range)
    {
        const long double d = (v - 1.0L) * 0.6L / (range - 1.0L);
        return std::pair<float, float>{(float) d, (float) (0.1L * std::pow (6.0L, d - 0.5L) - 0.04082480072975159L)};
    };

    const auto [in1, in2] = cross (std::pow (10.0L, 0.82L), std::pow (10.0L, 1.2L));
    const auto [out1, out2] = cross (full, full);
    EXPECT_NEAR (m.getSaturator (D::inClassOne).getDrive(), in1, 1.0e-6f);
    EXPECT_NEAR (m.getSaturator (D::inClassTwo).getDrive(), in2, 1.0e-6f);
    EXPECT_NEAR (m.getSaturator (D::outClassOne).getDrive(), out1, 1.0e-6f);
    EXPECT_NEAR (m.getSaturator (D::outClassTwo).getDrive(), out2, 1.0e-6f);
}

TEST (DynamicsModule, WorkingPointsStayFiniteAndBounded)
{
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int block : {1, 17, 512})
            for (const float drive : {0.0f, 0.5f, 1.0f})
                for (const int odType : {0, 1})
                    for (const auto& stimulus : modulesignals::stimuli())
                    {
                        SCOPED_TRACE (stimulus.name + " at " + std::to_string (rate) + " in blocks of " + std::to_string (block) + ", drive " + std::to_string (drive) + ", type " + std::to_string (odType));
                        D m (2);
                        m.getRandom().setSeed (5);
                        workingpoints::prepare (m, rate, 512, drive, odType);
                        auto buffer = modulesignals::make (stimulus, rate, 2, (int) (rate / 20.0));
                        buffer = render (m, buffer, block);
                        const double peak = modulesignals::peakOrInfinity (buffer);

                        // The clipper holds the output near 0 dB before the master gain of -7.7 dB.
                        EXPECT_LT (peak, 1.0);

                        if (stimulus.frequencyHz < 0.0)
                        {
                            EXPECT_LT (peak, 1.0e-6);
                        }
                    }
}

TEST (DynamicsModule, RecoversFromNonFiniteInput)
{
    for (const double poison : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL})
        for (const float vintage : {0.0f, 1.0f})
        {
            SCOPED_TRACE (juce::String (poison) + ", vintage " + juce::String (vintage));
            D m (2);
            m.getRandom().setSeed (1);
            m.setParameter (P::modernVintage, vintage);
            m.setParameter (P::inLowpassBandpassOnOff, 1.0f);
            workingpoints::prepare (m, 44100.0, 64, 0.5f, 0);

            for (int k = 0; k < 8; ++k)
            {
                auto block = modulesignals::make ({"noise", 0.0}, 44100.0, 2, 64, k);

                if (k == 1)
                    block.setSample (1, 10, poison);

                m.processBlock (block);

                // The block after the bad one is clean again.
                if (k >= 2)
                {
                    ASSERT_LT (modulesignals::peakOrInfinity (block), 1.0) << "block " << k;
                }
            }
        }
}

TEST (DynamicsModule, RandomParameterChangesBetweenBlocksStayFinite)
{
    D m (2);
    workingpoints::prepare (m, 48000.0, 128, 0.5f, 0);
    juce::Random r (11);
    const std::pair<P, float> ranges[] = {
        { P::threshold, -60.0f }, { P::ratio, 30.0f }, { P::attackTime, 0.01f },
        { P::releaseTime, 0.01f }, { P::knee, 20.0f }, { P::inputGain, 4.0f },
        { P::outputGain, 7.0f }, { P::mix, 1.0f }, { P::highpass, 200.0f },
        { P::scLowpassShelfingFrequency, 20000.0f }, { P::inBandpassOneFreq, 5000.0f },
        { P::clipperRelease, 50.0f }, { P::autoRelease, 1.0f },
        { P::inClass, 2.0f }, { P::modernVintage, 1.0f },
        { P::inLowpassBandpassOnOff, 1.0f },
    };

    const auto changeSome = [&]
    {
        for (int n = r.nextInt (8); --n >= 0;)
        {
            const auto& [p, scale] = ranges[r.nextInt ((int) std::size (ranges))];
            m.setParameter (p, std::abs (scale) <= 2.0f ? (float) r.nextInt (3) * 0.5f * scale : r.nextFloat() * scale);
        }
    };

    double peak = 0.0;

    for (int k = 0; k < 1500; ++k)
    {
        changeSome();
        auto block = modulesignals::make ({"noise", 0.0}, 48000.0, 2, 128, k);
        m.processBlock (block);
        peak = juce::jmax (peak, modulesignals::peakOrInfinity (block));
    }

    EXPECT_TRUE (std::isfinite (peak));
}

TEST (DynamicsModule, ProcessingAllocatesNothing)
{
    // Vintage mode, automatic times and every slot on, as well as the working point.
    const Settings busy{{P::modernVintage, 1.0f}, {P::autoAttack, 1.0f}, {P::autoRelease, 1.0f}, {P::inLowpassBandpassOnOff, 1.0f}, {P::scHighpassBandpassOnOff, 1.0f}, {P::highpass, 40.0f}, {P::ratio, 8.0f}, {P::threshold, -30.0f}};

    for (const bool atWorkingPoint : {true, false})
    {
        auto m = atWorkingPoint ? std::make_unique<D> (2) : makeModule (2, busy, 44100.0, 256);

        if (atWorkingPoint)
            workingpoints::prepare (*m, 44100.0, 256, 0.3f, 0);

        auto buffer = modulesignals::make ({"noise", 0.0}, 44100.0, 2, 1024);
        m->processBlock (buffer);

        AllocationCounter counter;
        for (int k = 0; k < 4; ++k)
        {
            juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), 2, 17 * k, 17 + 60 * k);
            m->processBlock (piece);
        }
        m->processBlock (buffer); // longer than prepared: runs in pieces
        EXPECT_EQ (counter.count(), 0u);
    }
}
