#pragma once

// The benchmark's fixed input: 10 s of stereo pink noise with a drum pattern on top,
// at 48 kHz. Generated from fixed seeds, so every run and every machine feeds the
// plug-ins the same samples; no file or tool is needed to make it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velabench
{
constexpr double signalRate = 48000.0;
constexpr int signalSeconds = 10;

struct StereoSignal
{
    std::vector<float> left, right;
    int frames() const noexcept { return (int) left.size(); }
};

/** Repeatable white noise in [-1, 1). */
class WhiteNoise
{
public:
    explicit WhiteNoise (std::uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (float) ((double) (state >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }

private:
    std::uint64_t state;
};

/** Pink noise by Paul Kellet's filter bank over white noise (within 0.05 dB of -3 dB/octave). */
class PinkNoise
{
public:
    explicit PinkNoise (std::uint64_t seed) : white (seed) {}

    float next() noexcept
    {
        const double w = white.next();
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        b[6] = w * 0.115926;
        return (float) (pink * 0.11);
    }

private:
    WhiteNoise white;
    double b[7] {};
};

/** One bar of sixteenth notes at 120 BPM (0.125 s each): kick, snare and hats. */
inline std::vector<float> drumBar (double rate)
{
    const int step = (int) (0.125 * rate);
    std::vector<float> bar ((size_t) (16 * step), 0.0f);
    WhiteNoise noise (7);
    constexpr double twoPi = 6.283185307179586;

    auto kick = [&] (int at)
    {
        double phase = 0.0;
        for (int i = 0; i < step; ++i)
        {
            const double t = i / rate;
            const double frequency = 150.0 * std::pow (45.0 / 150.0, t / 0.125);
            phase += twoPi * frequency / rate;
            const double envelope = std::max (0.0, 1.0 - t / 0.11) * std::min (1.0, t / 0.001);
            bar[(size_t) (at + i)] += (float) (0.9 * envelope * std::sin (phase));
        }
    };
    auto snare = [&] (int at)
    {
        for (int i = 0; i < step; ++i)
        {
            const double t = i / rate;
            const double envelope = std::max (0.0, 1.0 - t / 0.12) * std::min (1.0, t / 0.001);
            bar[(size_t) (at + i)] += (float) (envelope * (0.45 * noise.next() + 0.3 * std::sin (twoPi * 190.0 * t)));
        }
    };
    auto hat = [&] (int at)
    {
        float previous = 0.0f;
        for (int i = 0; i < (int) (0.05 * rate); ++i)
        {
            const double t = i / rate;
            const float n = noise.next();
            const double envelope = std::max (0.0, 1.0 - t / 0.045);
            bar[(size_t) (at + i)] += (float) (0.35 * envelope * 0.5 * (n - previous)); // a first difference: bright
            previous = n;
        }
    };

    for (int s : { 0, 7, 8 })
        kick (s * step);
    for (int s : { 4, 12 })
        snare (s * step);
    for (int s : { 0, 2, 4, 6, 8, 10, 12, 14, 15 })
        hat (s * step);

    return bar;
}

/** The whole test signal, peak-normalised to -1 dBFS. */
inline StereoSignal makeSignal (double rate = signalRate, int seconds = signalSeconds)
{
    const int frames = (int) (rate * seconds);
    StereoSignal s;
    s.left.resize ((size_t) frames);
    s.right.resize ((size_t) frames);

    const auto bar = drumBar (rate);
    PinkNoise pinkLeft (1), pinkRight (2);
    float peak = 0.0f;

    for (int i = 0; i < frames; ++i)
    {
        const float drum = bar[(size_t) i % bar.size()];
        s.left[(size_t) i] = pinkLeft.next() + drum;
        s.right[(size_t) i] = pinkRight.next() + 0.9f * drum;
        peak = std::max ({ peak, std::abs (s.left[(size_t) i]), std::abs (s.right[(size_t) i]) });
    }

    const float gain = peak > 0.0f ? (float) (std::pow (10.0, -1.0 / 20.0) / peak) : 1.0f;

    for (int i = 0; i < frames; ++i)
    {
        s.left[(size_t) i] *= gain;
        s.right[(size_t) i] *= gain;
    }

    return s;
}
} // namespace velabench
