/*
 * Checks the Vela filter bank two ways: its designed coefficients against closed-form references,
 * and its running output against JUCE's own IIR filters. Designs are read per section through
 * getCoefficients, normalised, and turned into dB gains by the FilterTestUtils helpers.
 * PreparedVela gives each test a bank prepared at one rate with every section already designed,
 * and processThrough runs audio through it in place. The tests cover the Butterworth HPF and LPF,
 * the notch, bell and band-pass curves from the Q table, Mu, out-of-range balance values, Nyquist
 * clamping, degenerate requests, allocation-free in-place updates, and bit-exact sample output.
 */
#include "AllocationCounter.h"
#include "FilterTestUtils.h"
#include "dsp/NotchPeakQTable.h"
#include "dsp/Vela.h"

using namespace filtertest;

namespace
{
// The rates run from 22050 Hz, where Nyquist lies below the 20 kHz limits, up to 192 kHz, so every
// design is checked across the warp of the bilinear transform.
constexpr double sampleRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
// The type argument of updateNotchPeakFilter and notchPeakQ: 1 gives a bell and 0 a band-pass on
// the band curves. The notch curves come out as notches whichever type is passed.
constexpr int bellType = 1, bandPassType = 0;

// Normalises one section's coefficients with the test helper, so they can be compared with a
// reference design or evaluated as a gain.
Normalised sectionOf (const Vela& vela, Vela::SectionIndex index)
{
    return normalise (vela.getCoefficients (index));
}

// Cascaded sections multiply their gains, so their dB gains add. The sum is the chain's response
// at f, evaluated at the rate the bank was prepared with.
ld chainGainDb (const Vela& vela, std::initializer_list<Vela::SectionIndex> sections, ld f)
{
    ld sum = 0;
    for (auto s : sections)
        sum += gainDb (sectionOf (vela, s), f, vela.getSpec().sampleRate);
    return sum;
}

// Third-order Butterworth through the bilinear transform, prewarped at the cut-off.
ld butterworthDb (ld f, ld fc, ld fs, bool highPass)
{
    // The prewarped bilinear transform replaces the analogue ratio f/fc with tan(pi f/fs)/tan(pi
    // fc/fs). A third-order Butterworth has |H|² = 1/(1 + ratio⁶), and the high-pass case inverts
    // the ratio. At f = fc the ratio is 1, which gives -10·log10 2 = -3.0103 dB.
    ld ratio = std::tan (pi * f / fs) / std::tan (pi * fc / fs);
    if (highPass)
        ratio = 1 / ratio;
    return -10 * std::log10 (1 + std::pow (ratio, (ld) 6));
}

// The block wraps every channel of the buffer, and the bank filters it in place.
void processThrough (Vela& vela, juce::AudioBuffer<double>& buffer)
{
    juce::dsp::AudioBlock<double> block (buffer);
    vela.process (juce::dsp::ProcessContextReplacing<double> (block));
}

struct PreparedVela
{
    // Every section gets a design here: a constructed Vela holds all-zero coefficients, as the
    // construction test checks. The tests then override only the sections they study.
    explicit PreparedVela (double fs, int channels = 2)
    {
        vela.prepare (fs, 512, channels);
        vela.updateHpfFilter (20.0f);
        vela.updateHighCutoffFilter (20000.0f);
        vela.updateNotchPeakFilter1 (500.0f, Vela::notch3, 2.871f, 0, 0);
        vela.updateNotchPeakFilter2 (500.0f, Vela::notch3, 2.871f, 0, 0);
    }

    Vela vela;
};
} // namespace

TEST (FilterBank, HighPassIsThirdOrderButterworth)
{
    for (double fs : sampleRates)
        for (float fc : { 20.0f, 100.0f, 1000.0f, 7500.0f })
        {
            PreparedVela p (fs);
            p.vela.updateHpfFilter (fc);

            // Multiples from a sixteenth of the cut-off up to twice it. The 1e-7 dB tolerance
            // leaves room only for rounding, so the design must be the exact prewarped
            // Butterworth.
            for (ld multiple : { 1.0L / 16, 1.0L / 8, 0.25L, 0.5L, 1.0L, 2.0L, 1.3L })
            {
                const ld f = fc * multiple;
                EXPECT_NEAR ((double) chainGainDb (p.vela, { Vela::hpfFirstOrder, Vela::hpfSecondOrder }, f),
                             (double) butterworthDb (f, fc, fs, true), 1e-7)
                    << "fs=" << fs << " fc=" << fc << " f=" << (double) f;
            }

            // At the cut-off itself both sides give -3.0103 dB; this checks the absolute level and
            // not just the agreement with butterworthDb.
            EXPECT_NEAR ((double) chainGainDb (p.vela, { Vela::hpfFirstOrder, Vela::hpfSecondOrder }, fc), -3.0103, 1e-4);

            // 18 dB per octave (20 log10 8) well below the cut-off; the bilinear warp adds a little near Nyquist.
            const ld octave = chainGainDb (p.vela, { Vela::hpfFirstOrder, Vela::hpfSecondOrder }, fc / 8.0L)
                              - chainGainDb (p.vela, { Vela::hpfFirstOrder, Vela::hpfSecondOrder }, fc / 16.0L);
            EXPECT_NEAR ((double) octave, 18.06, 0.2) << "fs=" << fs << " fc=" << fc;
        }
}

TEST (FilterBank, LowPassIsThirdOrderButterworth)
{
    for (double fs : sampleRates)
        for (float fc : { 40.0f, 100.0f, 1000.0f, 10000.0f })
        {
            PreparedVela p (fs);
            p.vela.updateHighCutoffFilter (fc);

            // On the low-pass side the points go up to 1.5 times the cut-off only, because at fc
            // 10000 Hz and fs 22050 Hz a higher multiple would pass Nyquist.
            for (ld multiple : { 0.25L, 0.5L, 1.0L, 1.05L, 1.5L })
            {
                const ld f = fc * multiple;
                EXPECT_NEAR ((double) chainGainDb (p.vela, { Vela::lpfFirstOrder, Vela::lpfSecondOrder }, f),
                             (double) butterworthDb (f, fc, fs, false), 1e-7)
                    << "fs=" << fs << " fc=" << fc << " f=" << (double) f;
            }

            EXPECT_NEAR ((double) chainGainDb (p.vela, { Vela::lpfFirstOrder, Vela::lpfSecondOrder }, fc), -3.0103, 1e-4);

            // 18 dB per octave where the bilinear warp is still negligible.
            if (16 * fc < 0.05 * fs)
            {
                // The condition keeps low cut-offs only. At 48 kHz, fc 100 gives 1600 < 2400 and
                // is measured, while fc 1000 gives 16000 and is skipped. At 22050 Hz only fc 40
                // passes (640 < 1102.5).
                const ld octave = chainGainDb (p.vela, { Vela::lpfFirstOrder, Vela::lpfSecondOrder }, fc * 8.0L)
                                  - chainGainDb (p.vela, { Vela::lpfFirstOrder, Vela::lpfSecondOrder }, fc * 16.0L);
                EXPECT_NEAR ((double) octave, 18.06, 0.2) << "fs=" << fs << " fc=" << fc;
            }
        }
}

TEST (FilterBank, RunningChainMatchesItsDesign)
{
    // 1 kHz at 48 kHz has a whole period of 48 samples, so the measurement window is exact.
    const double fs = 48000.0, f = 1000.0;

    // Each filter at the tone costs 3.0103 dB, and both together cost twice that. With both
    // bypassed, the same 1 kHz designs leave the tone at 0 dB, so bypassed sections must not shape
    // the signal.
    const struct { const char* name; float hpf, lpf; bool bypassHpf, bypassLpf; double expectedDb; } cases[] = {
        { "HPF at the tone", 1000.0f, 20000.0f, false, true, -3.0103 },
        { "LPF at the tone", 20.0f, 1000.0f, true, false, -3.0103 },
        { "both at the tone", 1000.0f, 1000.0f, false, false, -6.0206 },
        { "both bypassed", 1000.0f, 1000.0f, true, true, 0.0 },
    };

    for (const auto& c : cases)
    {
        PreparedVela p (fs);
        p.vela.updateHpfFilter (c.hpf);
        p.vela.updateHighCutoffFilter (c.lpf);
        // The notch/peak sections are bypassed so that only the HPF and LPF act on the tone.
        p.vela.setBypassed (Vela::notchPeak1, true);
        p.vela.setBypassed (Vela::notchPeak2, true);
        p.vela.setBypassed (Vela::hpfFirstOrder, c.bypassHpf);
        p.vela.setBypassed (Vela::hpfSecondOrder, c.bypassHpf);
        p.vela.setBypassed (Vela::lpfFirstOrder, c.bypassLpf);
        p.vela.setBypassed (Vela::lpfSecondOrder, c.bypassLpf);

        // Measures the tone's gain over two channels through the callback. The 0.01 dB tolerance
        // allows for a measured rather than a computed response.
        const double db = measuredGainDb ([&] (auto& buffer) { processThrough (p.vela, buffer); }, 2, f, fs, 48, 333);
        EXPECT_NEAR (db, c.expectedDb, 0.01) << c.name;
    }
}

TEST (FilterBank, NotchCurvesAreDeepAtTheirCentre)
{
    for (double fs : sampleRates)
        for (float fc : { 50.0f, 1000.0f, 9000.0f })
            for (int curve : { 0, 1, 2 })
                for (int slope : { 0, 1, 2 })
                    for (int type : { bandPassType, bellType })
                    {
                        // The Q table's entry is dereferenced without a check, so notchPeakQ must
                        // have one for every curve, slope and type looped over here.
                        const float q = *vela::notchPeakQ (curve, slope, type);
                        PreparedVela p (fs);
                        p.vela.updateNotchPeakFilter1 (fc, (Vela::Balance) curve, q, type, 0);
                        const auto section = sectionOf (p.vela, Vela::notchPeak1);

                        // Curves 0 to 2 must match the reference notch at the table's Q, sit more
                        // than 100 dB down at the centre, and be at unity at DC.
                        EXPECT_TRUE (coefficientsMatch (section, notch (fc, fs, q)));
                        EXPECT_LT ((double) gainDb (section, fc, fs), -100.0) << "fs=" << fs << " fc=" << fc << " q=" << q;
                        EXPECT_NEAR ((double) gainDb (section, 0, fs), 0.0, 1e-9);
                    }
}

TEST (FilterBank, BandCurvesPeakAsBellOrBandPass)
{
    for (double fs : sampleRates)
        for (float fc : { 50.0f, 1000.0f, 9000.0f })
            for (int curve : { 3, 4, 5 })
                for (int slope : { 0, 1, 2 })
                {
                    // Band curves 3 to 5 are evaluated at the bell-type Q. The bell is built with
                    // a gain of 2, which is 20·log10 2 = 6.0206 dB at its centre. The band-pass
                    // peaks at exactly 0 dB.
                    const float q = *vela::notchPeakQ (curve, slope, bellType);
                    PreparedVela p (fs);

                    // The same section is designed twice in place, first as a bell and then as a
                    // band-pass, at the same Q.
                    p.vela.updateNotchPeakFilter2 (fc, (Vela::Balance) curve, q, bellType, 0);
                    auto section = sectionOf (p.vela, Vela::notchPeak2);
                    EXPECT_TRUE (coefficientsMatch (section, filtertest::bell (fc, fs, q, 2.0L)));
                    EXPECT_NEAR ((double) gainDb (section, fc, fs), 6.0206, 1e-4) << "bell fs=" << fs << " fc=" << fc;

                    p.vela.updateNotchPeakFilter2 (fc, (Vela::Balance) curve, q, bandPassType, 0);
                    section = sectionOf (p.vela, Vela::notchPeak2);
                    EXPECT_TRUE (coefficientsMatch (section, bandPass (fc, fs, q)));
                    EXPECT_NEAR ((double) gainDb (section, fc, fs), 0.0, 1e-9) << "BP fs=" << fs << " fc=" << fc;
                }
}

TEST (FilterBank, MuHalvesTheBandQAndLeavesNotchesAlone)
{
    const double fs = 48000.0;
    const float fc = 2000.0f;

    for (int curve = 0; curve < 6; ++curve)
        for (int type : { bandPassType, bellType })
        {
            // The last argument of the update turns Mu on, and slope 1 picks the Q.
            const float q = *vela::notchPeakQ (curve, 1, type);
            PreparedVela p (fs);
            p.vela.updateNotchPeakFilter1 (fc, (Vela::Balance) curve, q, type, 1);
            const auto section = sectionOf (p.vela, Vela::notchPeak1);

            // With Mu, a notch curve keeps its Q, and a band curve is designed at half its Q, as a
            // bell or a band-pass by type.
            const Normalised expected = curve <= 2 ? notch (fc, fs, q)
                                        : type == bellType ? filtertest::bell (fc, fs, q / 2.0L, 2.0L)
                                                       : bandPass (fc, fs, q / 2.0L);
            EXPECT_TRUE (coefficientsMatch (section, expected)) << "curve " << curve << " type " << type;
        }

    // "Peak-2" band-pass next to a "24dB" slope: Q 6.6 becomes 3.3.
    PreparedVela p (fs);
    p.vela.updateNotchPeakFilter1 (fc, Vela::peak2, *vela::notchPeakQ (Vela::peak2, 1, bandPassType), bandPassType, 1);
    // A tolerance of 1e-6 is used because the reference Q is the literal 3.3, not half of the
    // float the table holds.
    EXPECT_TRUE (coefficientsMatch (sectionOf (p.vela, Vela::notchPeak1), bandPass (fc, fs, 3.3L), 1e-6L));
}

TEST (FilterBank, BalanceOutsideTheCurvesChangesOnlyTheStoredFrequency)
{
    PreparedVela p (44100.0);
    p.vela.updateNotchPeakFilter1 (700.0f, Vela::peak1, 0.9f, bellType, 0);
    p.vela.updateNotchPeakFilter2 (900.0f, Vela::notch2, 4.36f, bandPassType, 0);
    const auto before1 = sectionOf (p.vela, Vela::notchPeak1);
    const auto before2 = sectionOf (p.vela, Vela::notchPeak2);

    // Balances 6, 7, 100 and -1 lie outside curves 0 to 5. They must leave both sections'
    // coefficients as they were, yet still store the new frequency.
    for (int balance : { 6, 7, 100, -1 })
    {
        // Adding the balance to the frequency makes each stored value distinct, so the getters
        // show that every call was taken.
        p.vela.updateNotchPeakFilter1 (3000.0f + (float) balance, (Vela::Balance) balance, 2.0f, bellType, 1);
        p.vela.updateNotchPeakFilter2 (5000.0f + (float) balance, (Vela::Balance) balance, 2.0f, bandPassType, 0);

        EXPECT_EQ (sectionOf (p.vela, Vela::notchPeak1), before1) << balance;
        EXPECT_EQ (sectionOf (p.vela, Vela::notchPeak2), before2) << balance;
        EXPECT_EQ (p.vela.getNotchPeakFrequency1(), 3000.0f + (float) balance);
        EXPECT_EQ (p.vela.getNotchPeakFrequency2(), 5000.0f + (float) balance);
    }
}

TEST (FilterBank, BellHasATwoHertzFloorNotchAndBandPassDoNot)
{
    const double fs = 44100.0;
    PreparedVela p (fs);

    // A 1 Hz bell is designed at 2 Hz, while the band-pass and the notch keep exactly the
    // requested 1 Hz.
    p.vela.updateNotchPeakFilter1 (1.0f, Vela::peak3, 8.5f, bellType, 0);
    EXPECT_TRUE (coefficientsMatch (sectionOf (p.vela, Vela::notchPeak1), filtertest::bell (2.0L, fs, 8.5L, 2.0L), 1e-9L));

    p.vela.updateNotchPeakFilter1 (1.0f, Vela::peak3, 8.5f, bandPassType, 0);
    EXPECT_TRUE (coefficientsMatch (sectionOf (p.vela, Vela::notchPeak1), bandPass (1.0L, fs, 8.5L), 1e-9L));

    p.vela.updateNotchPeakFilter1 (1.0f, Vela::notch3, 2.871f, bellType, 0);
    EXPECT_TRUE (coefficientsMatch (sectionOf (p.vela, Vela::notchPeak1), notch (1.0L, fs, 2.871L), 1e-9L));
}

TEST (FilterBank, FrequenciesAtOrAboveNyquistAreDesignedJustBelowIt)
{
    // Reachable at 22050 Hz: the LPF and notch/peak limits of 20000 Hz lie above fs/2 there.
    const double fs = 22050.0;
    // 0.49·22050 = 10804.5 Hz. Every request here, from Nyquist itself (11025) up to 1 MHz, must
    // be designed at that frequency.
    const ld clamp = 0.49L * fs;

    for (float requested : { 11025.0f, 15000.0f, 20000.0f, 1.0e6f })
    {
        PreparedVela p (fs);
        p.vela.updateHpfFilter (requested);
        p.vela.updateHighCutoffFilter (requested);
        p.vela.updateNotchPeakFilter1 (requested, Vela::notch3, 20.0f, bandPassType, 0);
        p.vela.updateNotchPeakFilter2 (requested, Vela::peak3, 10.0f, bandPassType, 0);

        // A third-order Butterworth splits into a first-order section and a second-order one of Q
        // 1. That is why the second-order references take 1, while the notch/peak references keep
        // the Q given to each update.
        const struct { Vela::SectionIndex index; Normalised expected; } sections[] = {
            { Vela::hpfFirstOrder, highPass1 (clamp, fs) },
            { Vela::lpfFirstOrder, lowPass1 (clamp, fs) },
            { Vela::hpfSecondOrder, highPass2 (clamp, fs, 1) },
            { Vela::lpfSecondOrder, lowPass2 (clamp, fs, 1) },
            { Vela::notchPeak1, notch (clamp, fs, 20) },
            { Vela::notchPeak2, bandPass (clamp, fs, 10) },
        };

        for (const auto& s : sections)
        {
            const auto actual = sectionOf (p.vela, s.index);
            EXPECT_TRUE (coefficientsMatch (actual, s.expected, 1e-9L)) << requested << " Hz, section " << s.index;
            // Besides matching the clamped design, each section must have finite coefficients and
            // pass the helper's stability test.
            EXPECT_TRUE (allFinite (actual) && isStable (actual)) << requested << " Hz, section " << s.index;
        }
    }

    // The callers' own maxima at 44.1 kHz and above are designed as asked.
    for (auto [rate, maximum] : { std::pair { 44100.0, 20000.0f }, { 48000.0, 22000.0f }, { 96000.0, 24000.0f } })
    {
        // These maxima all lie under 0.49·fs (21609, 23520 and 47040 Hz), so the LPF must be
        // designed at them unchanged.
        PreparedVela p (rate);
        p.vela.updateHighCutoffFilter (maximum);
        EXPECT_TRUE (coefficientsMatch (sectionOf (p.vela, Vela::lpfSecondOrder), lowPass2 (maximum, rate, 1), 1e-9L)) << rate;
    }
}

TEST (FilterBank, DegenerateRequestsStayFiniteAndStable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Zero, negative and NaN frequencies are combined with zero, negative, NaN and ordinary Q
    // values. No combination may leave any section non-finite or unstable.
    for (float f : { 0.0f, -100.0f, nan })
        for (float q : { 0.0f, -1.0f, nan, 5.0f })
        {
            PreparedVela p (48000.0);
            p.vela.updateHpfFilter (f);
            p.vela.updateHighCutoffFilter (f);
            p.vela.updateNotchPeakFilter1 (f, Vela::notch1, q, bellType, 0);
            p.vela.updateNotchPeakFilter2 (f, Vela::peak2, q, bandPassType, 1);

            for (int s = 0; s < Vela::numSections; ++s)
            {
                const auto section = sectionOf (p.vela, (Vela::SectionIndex) s);
                EXPECT_TRUE (allFinite (section) && isStable (section)) << "f=" << f << " q=" << q << " section " << s;
            }
        }
}

TEST (FilterBank, UpdatesWriteInPlaceAndKeepFilterState)
{
    // Two identical banks: a is redesigned many times and then brought back to the starting
    // designs, while b is never touched and serves as the reference.
    PreparedVela a (44100.0), b (44100.0);
    juce::AudioBuffer<double> bufferA (2, 256), bufferB (2, 256);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            bufferA.setSample (ch, i, (double) random.nextFloat() - 0.5);
    bufferB.makeCopyOf (bufferA);

    // Records where each section's coefficients live, so the test can show later that updates
    // overwrite that storage and do not replace it.
    std::array<const double*, Vela::numSections> storage;
    for (int s = 0; s < Vela::numSections; ++s)
        storage[(size_t) s] = a.vela.getCoefficients ((Vela::SectionIndex) s).getRawCoefficients();

    // Both banks filter the same noise first, so they hold equal running states before a is
    // redesigned.
    processThrough (a.vela, bufferA);
    processThrough (b.vela, bufferB);

    {
        // No heap allocation may happen in this scope. The loop's 100 rounds move each frequency
        // and cycle through all six curves, both types and Mu on and off.
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
        {
            a.vela.updateHpfFilter (100.0f + (float) i);
            a.vela.updateHighCutoffFilter (9000.0f - (float) i);
            a.vela.updateNotchPeakFilter1 (500.0f + (float) i, (Vela::Balance) (i % 6), 2.0f, i % 2, i % 3 == 0);
            a.vela.updateNotchPeakFilter2 (800.0f + (float) i, (Vela::Balance) ((i + 3) % 6), 3.0f, i % 2, 0);
        }
        // Back to the designs b has.
        a.vela.updateHpfFilter (20.0f);
        a.vela.updateHighCutoffFilter (20000.0f);
        a.vela.updateNotchPeakFilter1 (500.0f, Vela::notch3, 2.871f, 0, 0);
        a.vela.updateNotchPeakFilter2 (500.0f, Vela::notch3, 2.871f, 0, 0);
        // A count of zero over all the rounds shows that every design path, including the clamps
        // and the Mu halving, works without allocating.
        EXPECT_EQ (counter.count(), 0u);
    }

    // The same pointer for every section means the new designs were written into the existing
    // coefficient arrays.
    for (int s = 0; s < Vela::numSections; ++s)
        EXPECT_EQ (a.vela.getCoefficients ((Vela::SectionIndex) s).getRawCoefficients(), storage[(size_t) s]);

    // Redesigning did not reset the running states: both banks continue identically.
    processThrough (a.vela, bufferA);
    processThrough (b.vela, bufferB);
    // The comparison is exact: equal states plus equal coefficients must give identical doubles.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (bufferA.getSample (ch, i), bufferB.getSample (ch, i));
}

TEST (FilterBank, ConstructedSilentAndChannelsBeyondThePreparedOnesPassUnchanged)
{
    // A bank that has never been prepared has all-zero coefficients in every section and stores
    // 500 Hz for both notch/peak frequencies.
    Vela vela;
    for (int s = 0; s < Vela::numSections; ++s)
        for (auto c : vela.getCoefficients ((Vela::SectionIndex) s).coefficients)
            EXPECT_EQ (c, 0.0);
    EXPECT_EQ (vela.getNotchPeakFrequency1(), 500.0f);
    EXPECT_EQ (vela.getNotchPeakFrequency2(), 500.0f);

    // The bank is prepared for one channel only, but the buffer given to it has two, each holding
    // an impulse at sample 0.
    vela.prepare (44100.0, 64, 1);
    vela.updateHpfFilter (5000.0f);
    vela.updateHighCutoffFilter (6000.0f);

    juce::AudioBuffer<double> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, i == 0 ? 1.0 : 0.0);

    processThrough (vela, buffer);
    // Channel 0 is filtered, so its impulse changes. Channel 1 lies beyond the prepared channels
    // and must come back unchanged to the bit.
    EXPECT_NE (buffer.getSample (0, 0), 1.0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (1, i), i == 0 ? 1.0 : 0.0);
}

TEST (FilterBank, GivesTheSamplesOfJuceFiltersInOrderToTheBit)
{
    // The reference: one juce::dsp::IIR::Filter per section and channel, sharing the bank's
    // coefficients, run section after section; a bypassed one still advances its state.
    const double fs = 48000.0;
    // The arrays are in SectionIndex order: the HPF pair, then the two notch/peak sections, then
    // the LPF pair, as the case names show.
    const struct { const char* name; int channels; std::array<bool, Vela::numSections> bypassed; } cases[] = {
        { "stereo, all running", 2, { false, false, false, false, false, false } },
        { "stereo, all bypassed", 2, { true, true, true, true, true, true } },
        { "stereo, notches bypassed", 2, { false, false, true, true, false, false } },
        { "mono, HPF bypassed", 1, { true, true, false, false, false, false } },
        { "three channels, LPF bypassed", 3, { false, false, false, false, true, true } },
    };

    for (const auto& c : cases)
    {
        Vela vela;
        vela.prepare (fs, 512, c.channels);
        vela.updateHpfFilter (150.0f);
        vela.updateHighCutoffFilter (5000.0f);
        vela.updateNotchPeakFilter1 (700.0f, Vela::notch2, 2.0f, bellType, 0);
        vela.updateNotchPeakFilter2 (3000.0f, Vela::peak2, 3.0f, bellType, 0);

        using Filter = juce::dsp::IIR::Filter<double>;
        // The reference keeps one filter per channel and section, so each section's state is kept
        // apart for each channel.
        std::vector<std::vector<std::unique_ptr<Filter>>> reference ((size_t) c.channels);

        for (auto& channel : reference)
            for (int s = 0; s < Vela::numSections; ++s)
            {
                const auto& k = vela.getCoefficients ((Vela::SectionIndex) s);
                // The copy holds the bank's coefficient values in an object of its own, and the
                // filter's reference-counted pointer takes ownership of it.
                auto copy = new juce::dsp::IIR::Coefficients<double>();
                copy->coefficients = k.coefficients;
                channel.push_back (std::make_unique<Filter> (copy));
            }

        // Bypass is set only after the coefficients were copied; the reference filters read bypass
        // from each context instead.
        for (int s = 0; s < Vela::numSections; ++s)
            vela.setBypassed ((Vela::SectionIndex) s, c.bypassed[(size_t) s]);

        juce::Random random (17);
        // Uneven blocks, so state carries over between calls.
        for (const int length : { 1, 37, 512, 3 })
        {
            juce::AudioBuffer<double> actual (c.channels, length);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < length; ++i)
                    actual.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

            // The expected output starts as a copy of the input and runs through the reference
            // filters one channel at a time, each channel through every section in order.
            auto expected = actual;
            for (int ch = 0; ch < c.channels; ++ch)
                for (int s = 0; s < Vela::numSections; ++s)
                {
                    double* samples = expected.getWritePointer (ch);
                    juce::dsp::AudioBlock<double> block (&samples, 1, (size_t) length);
                    juce::dsp::ProcessContextReplacing<double> context (block);
                    context.isBypassed = c.bypassed[(size_t) s];
                    reference[(size_t) ch][(size_t) s]->process (context);
                }

            processThrough (vela, actual);

            // Exact equality means the bank must carry out the same arithmetic, in the same order,
            // as JUCE's direct-form filters, including the way a bypassed section updates its
            // state.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << c.name << ", channel " << ch << ", sample " << i;
        }
    }
}
