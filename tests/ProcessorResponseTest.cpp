// The filters' magnitude responses measured through processBlock and compared with their analog
// prototypes, bilinear-transformed and evaluated on the unit circle.
//
// The wet path around the filters (colour saturators, harmonics, trims, limiters) is linear for
// tones at -80 dBFS, so a case's response is the ratio of its wet output to that of the same
// processor with the filter switched off. The dry bleed is removed first: it is added after the
// filters, from the dry copy taken before the wet phase switch, so half the difference between a
// render with the wet phase normal and one with it inverted is the wet part alone.

#include "FilterTestUtils.h"
#include "ProcessorRig.h"

#include <complex>
#include <functional>
#include <string>

using namespace filtertest;
using vela::test::ProcessorRig;

namespace
{
using P = VelaProcessor;
using Settings = std::vector<std::pair<const juce::String*, float>>;
using Expected = std::function<ld (ld f, ld fs)>;

constexpr float toneAmplitude = 1.0e-4f; // -80 dBFS: every stage around the filters is linear there
constexpr double toleranceDb = 0.1;

/** Complex amplitude of each tone in each output channel, over the last tenth of a second. */
std::vector<std::array<std::complex<double>, 2>> render (double rate, const Settings& settings, const std::vector<double>& tones)
{
    const int settle = (int) rate / 4; // smoothers, resonances, DC trackers and the mixer's glide are done by then
    const int window = (int) rate / 10;
    const int total = settle + window;

    juce::AudioBuffer<float> audio (4, total);
    audio.clear();

    for (int i = 0; i < total; ++i)
    {
        double x = 0.0;
        for (size_t k = 0; k < tones.size(); ++k)
            x += std::sin (juce::MathConstants<double>::twoPi * tones[k] * i / rate + 0.7 * (double) k);

        audio.setSample (0, i, toneAmplitude * (float) x);
        audio.setSample (1, i, toneAmplitude * (float) x);
    }

    ProcessorRig rig (rate, 256, settings);
    rig.process (audio, 0, total);

    std::vector<std::array<std::complex<double>, 2>> out (tones.size());

    for (size_t k = 0; k < tones.size(); ++k)
        for (int ch = 0; ch < 2; ++ch)
        {
            std::complex<double> sum = 0;
            for (int i = settle; i < total; ++i)
                sum += (double) audio.getSample (ch, i) * std::polar (1.0, -juce::MathConstants<double>::twoPi * tones[k] * i / rate);
            out[k][(size_t) ch] = sum;
        }

    return out;
}

/** The wet part of the output alone: the dry bleed cancels between the two wet polarities. */
std::vector<std::array<std::complex<double>, 2>> wetPart (double rate, Settings settings, const std::vector<double>& tones)
{
    const auto normal = render (rate, settings, tones);
    settings.push_back ({&P::paramPhaseFlipButtonForWet, 1.0f});
    const auto inverted = render (rate, settings, tones);

    auto out = normal;
    for (size_t k = 0; k < tones.size(); ++k)
        for (size_t ch = 0; ch < 2; ++ch)
            out[k][ch] = (normal[k][ch] - inverted[k][ch]) / 2.0;

    return out;
}

/** Every filter off. */
Settings filtersOff()
{
    return {{&P::pHpfAvtBtn, 0.0f}, {&P::paramHighcutOnOffButton, 0.0f}, {&P::paramRangeInOutOneSlider, 0.0f}, {&P::paramRangeInOutTwoSlider, 0.0f}};
}

struct Case
{
    std::string name;
    double rate;
    Settings settings; // on top of filtersOff()
    std::vector<double> tones;
    Expected expectedDb;
};

/** Measures every case against its reference; each case's worst deviation goes into the XML report. */
void checkCases (const std::vector<Case>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        double worstOfCase = 0.0;

        // The case's filter alone; its reference keeps the case's settings (the top of the
        // resonance range also adds a harmonics stage) with every filter switched off again.
        auto settings = filtersOff();
        settings.insert (settings.end(), c.settings.begin(), c.settings.end());
        const auto measured = wetPart (c.rate, settings, c.tones);
        const auto off = filtersOff();
        settings.insert (settings.end(), off.begin(), off.end());
        const auto reference = wetPart (c.rate, settings, c.tones);

        for (size_t k = 0; k < c.tones.size(); ++k)
        {
            const double expected = (double) c.expectedDb (c.tones[k], c.rate);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                const double db = 20.0 * std::log10 (std::abs (measured[k][ch] / reference[k][ch]));
                worstOfCase = std::max (worstOfCase, std::abs (db - expected));
                EXPECT_NEAR (db, expected, toleranceDb) << c.tones[k] << " Hz, channel " << ch;
            }
        }

        ::testing::Test::RecordProperty (c.name.c_str(), juce::String (worstOfCase, 4).toStdString());
    }
}

//==============================================================================
// The prototypes, from the design formulas alone.

ld butterworth3Db (ld f, ld fc, ld fs, bool highPass)
{
    ld ratio = std::tan (pi * f / fs) / std::tan (pi * fc / fs);
    if (highPass)
        ratio = 1 / ratio;
    return -10 * std::log10 (1 + std::pow (ratio, (ld) 6));
}

/** The resonance peak of the "18dB" slopes: gain factor and Q from the resonance knob (0.3..10, skew 0.9). */
ld resonancePeakDb (ld f, ld fc, ld fs, ld resonance)
{
    const ld proportion = std::pow (std::clamp ((resonance - 0.3L) / (10.0L - 0.3L), 0.0L, 1.0L), 0.9L);
    const ld gain = 0.3L + 14.7L * proportion;
    const ld q = gain < 1 ? 1.0L : 3.0L;
    return gainDb (bell (std::min (fc, 0.476L * fs), fs, q, gain), f, fs);
}

Expected svf (bool highPass, int stages, ld fc, ld resonance)
{
    return [=] (ld f, ld fs)
    {
        return stages * gainDb (highPass ? highPass2 (fc, fs, resonance) : lowPass2 (fc, fs, resonance), f, fs);
    };
}

Expected eighteen (bool highPass, ld fc, ld resonance)
{
    return [=] (ld f, ld fs)
    { return butterworth3Db (f, fc, fs, highPass) + resonancePeakDb (f, fc, fs, resonance); };
}

Settings hpf (float slope, float fc, float resonance)
{
    return {{&P::pHpfAvtBtn, 1.0f}, {&P::pHpfSlopeSldr, slope}, {&P::pHpfSldr, fc}, {&P::pHpfResSldr, resonance}};
}

Settings lpf (float slope, float fc, float resonance)
{
    return {{&P::paramHighcutOnOffButton, 1.0f}, {&P::paramHighcutFilterSlopeSlider, slope}, {&P::paramHighCutoff, fc}, {&P::paramHighCutResonance, resonance}};
}

/** Tones at multiples of a frequency, put on a 10 Hz grid: a tenth of a second then holds whole
    periods of each, so they never leak into one another's measurement. */
std::vector<double> around (double fc, std::initializer_list<double> multiples)
{
    std::vector<double> out;
    for (double m : multiples)
        out.push_back (10.0 * std::round (fc * m / 10.0));
    return out;
}
} // namespace

TEST (ProcessorResponse, HighAndLowPassSlopesWithAndWithoutResonance)
{
    const double fs = 48000.0;
    const auto hpfTones = around (1000.0, {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0});
    const auto lpfTones = around (2000.0, {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0});

    const std::vector<Case> cases = {
        {"HPF 12dB", fs, hpf (0, 1000, 0.707f), hpfTones, svf (true, 1, 1000, 0.707L)},
        {"HPF 12dB resonant", fs, hpf (0, 1000, 5.0f), hpfTones, svf (true, 1, 1000, 5.0L)},
        {"HPF 24dB", fs, hpf (1, 1000, 0.707f), hpfTones, svf (true, 2, 1000, 0.707L)},
        {"HPF 24dB resonant", fs, hpf (1, 1000, 3.0f), hpfTones, svf (true, 2, 1000, 3.0L)},
        {"HPF 18dB lowest resonance", fs, hpf (2, 1000, 0.3f), hpfTones, eighteen (true, 1000, 0.3L)},
        {"HPF 18dB", fs, hpf (2, 1000, 0.707f), hpfTones, eighteen (true, 1000, 0.707L)},
        {"HPF 18dB resonant", fs, hpf (2, 1000, 6.0f), hpfTones, eighteen (true, 1000, 6.0L)},
        {"HPF 18dB top resonance", fs, hpf (2, 1000, 10.0f), hpfTones, eighteen (true, 1000, 10.0L)},
        {"HPF 12dB top resonance", fs, hpf (0, 1000, 10.0f), hpfTones, svf (true, 1, 1000, 10.0L)},
        {"LPF 12dB", fs, lpf (0, 2000, 0.707f), lpfTones, svf (false, 1, 2000, 0.707L)},
        {"LPF 12dB resonant", fs, lpf (0, 2000, 5.0f), lpfTones, svf (false, 1, 2000, 5.0L)},
        {"LPF 24dB", fs, lpf (1, 2000, 0.707f), lpfTones, svf (false, 2, 2000, 0.707L)},
        {"LPF 24dB resonant", fs, lpf (1, 2000, 3.0f), lpfTones, svf (false, 2, 2000, 3.0L)},
        {"LPF 24dB top resonance", fs, lpf (1, 2000, 10.0f), lpfTones, svf (false, 2, 2000, 10.0L)},
        {"LPF 18dB lowest resonance", fs, lpf (2, 2000, 0.3f), lpfTones, eighteen (false, 2000, 0.3L)},
        {"LPF 18dB", fs, lpf (2, 2000, 0.707f), lpfTones, eighteen (false, 2000, 0.707L)},
        {"LPF 18dB resonant", fs, lpf (2, 2000, 6.0f), lpfTones, eighteen (false, 2000, 6.0L)},
        {"HPF 24dB resonant at 44.1 kHz", 44100.0, hpf (1, 150, 2.0f), around (150, {0.5, 0.8, 1.0, 1.25, 2.0, 8.0}), svf (true, 2, 150, 2.0L)},
        {"HPF 18dB resonant at 96 kHz", 96000.0, hpf (2, 7500, 6.0f), around (7500, {0.25, 0.5, 1.0, 2.0, 4.0}), eighteen (true, 7500, 6.0L)},
        {"LPF 12dB resonant at 96 kHz", 96000.0, lpf (0, 12000, 3.0f), around (12000, {0.25, 0.5, 1.0, 1.5, 2.0, 3.0}), svf (false, 1, 12000, 3.0L)},
    };

    checkCases (cases);
}

TEST (ProcessorResponse, NotchAndPeakCurvesWithMu)
{
    // Q from the curve table: by curve, by the neighbouring slope (the HPF's for notch/peak 1, the
    // LPF's for 2) and, for the notches, by the peak type; "Mu" halves it for the peak curves only.
    const double fs = 48000.0;
    const float fc = 1000.0f;
    const auto notchTones = around (fc, {0.5, 0.8, 0.9, 0.97, 1.03, 1.1, 1.25, 2.0});
    const auto peakTones = around (fc, {0.25, 0.5, 0.8, 0.9, 1.0, 1.1, 1.25, 2.0, 4.0});
    constexpr float bp = 0.0f, bellType = 1.0f;

    const auto first = [fc] (float curve, float type, float hpfSlope, float mu)
    {
        return Settings{{&P::paramRangeInOutOneSlider, 1.0f}, {&P::paramNotchPeakOne, fc}, {&P::paramNotchPeakOneState, curve}, {&P::paramPeakTypeOneButton, type}, {&P::pHpfSlopeSldr, hpfSlope}, {&P::paramMuButton, mu}};
    };
    const auto second = [fc] (float curve, float type, float lpfSlope, float mu)
    {
        return Settings{{&P::paramRangeInOutTwoSlider, 1.0f}, {&P::paramNotchPeakTwo, fc}, {&P::paramNotchPeakTwoState, curve}, {&P::paramPeakTypeTwoButton, type}, {&P::paramHighcutFilterSlopeSlider, lpfSlope}, {&P::paramMuButton, mu}};
    };
    const auto notchOf = [fc] (ld q)
    { return [=] (ld f, ld rate)
      { return gainDb (notch (fc, rate, q), f, rate); }; };
    const auto bandOf = [fc] (ld q)
    { return [=] (ld f, ld rate)
      { return gainDb (bandPass (fc, rate, q), f, rate); }; };
    const auto bellOf = [fc] (ld q)
    { return [=] (ld f, ld rate)
      { return gainDb (bell (fc, rate, q, 2), f, rate); }; };

    const std::vector<Case> cases = {
        {"Notch-3 BP by 12dB", fs, first (0, bp, 0, 0), notchTones, notchOf (8)},
        {"Notch-1 Bell by 24dB", fs, first (2, bellType, 1, 0), notchTones, notchOf (1.111L)},
        {"Notch-2 BP by 18dB, Mu ignored", fs, first (1, bp, 2, 1), notchTones, notchOf (11.54L)},
        {"Notch-3 Bell by 18dB on N/P2", fs, second (0, bellType, 2, 0), notchTones, notchOf (3.827L)},
        {"Peak-1 Bell by 12dB", fs, first (3, bellType, 0, 0), peakTones, bellOf (0.9L)},
        {"Peak-1 Bell by 12dB, Mu", fs, first (3, bellType, 0, 1), peakTones, bellOf (0.45L)},
        {"Peak-2 BP by 24dB", fs, first (4, bp, 1, 0), peakTones, bandOf (6.6L)},
        {"Peak-2 BP by 24dB, Mu", fs, first (4, bp, 1, 1), peakTones, bandOf (3.3L)},
        {"Peak-3 Bell by 18dB on N/P2, Mu", fs, second (5, bellType, 2, 1), peakTones, bellOf (5.0L)},
        {"Peak-3 BP by 12dB on N/P2", fs, second (5, bp, 0, 0), peakTones, bandOf (8.5L)},
    };

    checkCases (cases);
}

TEST (ProcessorResponse, LowPassLimitFollowsTheSampleRate)
{
    // The LPF knob at its top (24 kHz) is held at 20 kHz below 48 kHz, 22 kHz at 48 kHz and
    // 24 kHz above; a tone at the limit sits at the design's -3 dB point.
    std::vector<Case> cases;

    for (auto [rate, limit] : {std::pair{44100.0, 20000.0L}, {48000.0, 22000.0L}, {96000.0, 24000.0L}})
    {
        const auto tones = around ((double) limit, {0.25, 0.5, 0.75, 0.9, 1.0});
        const auto name = [rate = rate] (const char* slope)
        { return (juce::String (rate / 1000.0) + " kHz, " + slope).toStdString(); };

        cases.push_back ({name ("12dB"), rate, lpf (0, 24000, 0.707f), tones, svf (false, 1, limit, 0.707L)});
        cases.push_back ({name ("24dB"), rate, lpf (1, 24000, 0.707f), tones, svf (false, 2, limit, 0.707L)});
        cases.push_back ({name ("18dB resonant"), rate, lpf (2, 24000, 4.0f), tones, eighteen (false, limit, 4.0L)});
    }

    checkCases (cases);
}

namespace
{
/** The analog-model low-pass: two trapezoidal integrators with output feedback K = 2 r, whose
    prototype is 1 / (s^2 + (2 - K) s + 1), behind the model's 10 Hz one-pole DC blocker. The
    resonance knob maps to r = ((R - 0.3) / 9.7)^0.35. */
Expected sallenKey (ld fc, ld resonance)
{
    const ld r = std::pow ((ld) std::clamp ((resonance - 0.3L) / (10.0L - 0.3L), 0.0L, 1.0L), 0.35L);
    const ld k = 2 * r;

    return [=] (ld f, ld fs)
    {
        const ld modelRate = (ld) (float) fs;
        const ld cutoff = std::clamp (fc, 20.0L, 0.49L * modelRate);
        const ld t = std::tan (pi * f / fs) / std::tan (pi * cutoff / modelRate);
        const std::complex<ld> lowPass = 1.0L / std::complex<ld> (1 - t * t, (2 - k) * t);

        const ld a = std::exp (-62.83185307179586L / modelRate);
        const std::complex<ld> zInv = std::polar (1.0L, -2 * pi * f / fs);
        const std::complex<ld> dcBlocker = a * (1.0L - zInv) / (1.0L - a * zInv);

        return 20 * std::log10 (std::abs (lowPass * dcBlocker));
    };
}
} // namespace

TEST (ProcessorResponse, AnalogModelLowPassWithResonance)
{
    const auto sk = [] (float slope, float fc, float resonance)
    {
        auto s = lpf (slope, fc, resonance);
        s.push_back ({&P::pLpfTypeBtn, 1.0f});
        return s;
    };

    const std::vector<Case> cases = {
        {"K = 0", 48000.0, sk (0, 1000, 0.3f), around (1000, {0.05, 0.25, 0.5, 1.0, 2.0, 4.0}), sallenKey (1000, 0.3L)},
        {"resonance 2", 48000.0, sk (0, 1000, 2.0f), around (1000, {0.05, 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}), sallenKey (1000, 2.0L)},
        {"resonance 6", 48000.0, sk (0, 3000, 6.0f), around (3000, {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}), sallenKey (3000, 6.0L)},
        {"resonance 8 at 44.1 kHz", 44100.0, sk (0, 500, 8.0f), around (500, {0.25, 0.5, 0.8, 0.9, 1.0, 1.1, 1.25, 2.0, 4.0}), sallenKey (500, 8.0L)},
        {"resonance 6 at 96 kHz", 96000.0, sk (0, 10000, 6.0f), around (10000, {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}), sallenKey (10000, 6.0L)},
        // The "18dB" Butterworth sections run in the filter bank whatever the low-pass type, so they
        // stay in series with the model.
        {"resonance 4 after the 18dB sections", 48000.0, sk (2, 2000, 4.0f), around (2000, {0.25, 0.5, 0.8, 1.0, 1.25, 2.0}),
         [] (ld f, ld fs)
         { return sallenKey (2000, 4.0L) (f, fs) + butterworth3Db (f, 2000, fs, false); }},
    };

    checkCases (cases);
}
