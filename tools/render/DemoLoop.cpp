#include "DemoLoop.h"

#include <cmath>

namespace velarender
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    double midiToHz (int note)
    {
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    // A naive saw is fine here: the loop is for hearing filters, not for mastering.
    double saw (double phase)
    {
        return 2.0 * (phase - std::floor (phase)) - 1.0;
    }
} // namespace

juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double seconds)
{
    const int length = (int) (sampleRate * seconds);
    const double beat = 0.5; // 120 BPM
    juce::AudioBuffer<float> out (2, length);
    juce::Random random (2026);

    // A minor: one bass note per eighth, one chord per bar.
    const int bassLine[] = {33, 33, 45, 33, 36, 36, 48, 31, 29, 29, 41, 29, 31, 31, 43, 35};
    const int chords[4][3] = {{57, 60, 64}, {55, 60, 64}, {53, 57, 60}, {55, 59, 62}};

    double bassPhase = 0.0, bassState = 0.0;
    double chordPhase[2][3] = {};
    double hatState = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, beat);
        const int beatIndex = (int) (t / beat);
        const double inEighth = std::fmod (t, beat / 2.0);
        const int eighth = (int) (t / (beat / 2.0));
        const int bar = (beatIndex / 4) % 4;

        // Kick on every beat: a falling sine with a click.
        const double kick = std::sin (twoPi * (45.0 * inBeat + 9.0 * (1.0 - std::exp (-inBeat * 28.0)))) * std::exp (-inBeat * 7.0);

        // Snare on beats 2 and 4: noise and a tone.
        const bool snareBeat = beatIndex % 2 == 1;
        const double noise = random.nextDouble() * 2.0 - 1.0;
        const double snare = snareBeat ? (0.55 * noise + 0.4 * std::sin (twoPi * 190.0 * inBeat)) * std::exp (-inBeat * 18.0) : 0.0;

        // Hats on the off-beat eighths: high-passed noise bursts.
        hatState += 0.6 * (noise - hatState);
        const double hat = (eighth % 2 == 1) ? (noise - hatState) * std::exp (-inEighth * 60.0) : 0.0;

        // Bass: a saw through a one-pole low-pass, plucked per eighth.
        bassPhase += midiToHz (bassLine[eighth % 16]) / sampleRate;
        const double pluck = std::exp (-inEighth * 6.0);
        const double coefficient = 1.0 - std::exp (-twoPi * (250.0 + 1800.0 * pluck) / sampleRate);
        bassState += coefficient * (saw (bassPhase) - bassState);
        const double bass = bassState * (0.4 + 0.6 * pluck);

        // Chord: detuned saws, a little wider per side.
        double chord[2] = {};

        for (int side = 0; side < 2; ++side)
            for (int v = 0; v < 3; ++v)
            {
                chordPhase[side][v] += midiToHz (chords[bar][v]) * (side == 0 ? 1.0025 : 0.9975) / sampleRate;
                chord[side] += saw (chordPhase[side][v]);
            }

        const double bed = 0.45 * kick + 0.22 * snare + 0.08 * hat + 0.22 * bass;
        out.setSample (0, i, (float) (bed + 0.045 * chord[0]));
        out.setSample (1, i, (float) (bed + 0.045 * chord[1]));
    }

    return out;
}
} // namespace velarender
