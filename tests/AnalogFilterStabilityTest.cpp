#include "modules/AnalogFilterModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace
{
constexpr double rate = 44100.0;
constexpr double lowest = 20.0, highest = 0.49 * rate;

// The saturating models stay within a few times the input; the ladders' stage
// gains flatten rather than clip, so they get the loosest bound.
constexpr float bound = 1000.0f;

struct Stimulus
{
    std::minstd_rand random { 7 };
    std::uniform_real_distribution<float> noise { -1.0f, 1.0f };

    // A 50 Hz square with some noise, scaled.
    float next (int n, double level)
    {
        const float square = ((n / 441) % 2 == 0) ? 1.0f : -1.0f;
        return (float) (level * std::clamp (0.8f * square + 0.2f * noise (random), -1.0f, 1.0f));
    }
};

struct Models
{
    Models() { context.setSampleRate (rate); }

    stk::Stk context;
    AnalogFilterModule module { context };
    const std::pair<std::string, VCFilter*> all[5] = { { "TransistorLadder", &module.filterBlock.transistorLadder },
                                                       { "DiodeLadder", &module.filterBlock.diodeLadder },
                                                       { "OTACascade", &module.filterBlock.otaCascade },
                                                       { "SVFilter", &module.filterBlock.svFilter },
                                                       { "SallenKeyFilter", &module.filterBlock.sallenKey } };
};

// Runs n samples through a model with parameters and level chosen per sample; the
// peak output, or infinity as soon as an output is not finite.
float run (VCFilter& model, Stimulus& stimulus, int length, const std::function<void (int, double&, double&, double&)>& set)
{
    float peak = 0.0f;

    for (int n = 0; n < length; ++n)
    {
        double cutoff = 0.0, resonance = 0.0, level = 0.0;
        set (n, cutoff, resonance, level);
        model.setParameters (cutoff, resonance);
        const float y = model.tick (stimulus.next (n, level));

        if (! std::isfinite (y))
            return INFINITY;

        peak = std::max (peak, std::abs (y));
    }

    return peak;
}
} // namespace

// Every model, resonance 0..1, cut-off 20 Hz..0.49 fs, input up to +-100 including
// silence (where the resonant models may ring on their own): three seconds of audio
// per model over the two tests, output always finite and bounded.
TEST (AnalogFilterStability, GlidingCutoffAtEveryResonanceStaysFiniteAndBounded)
{
    constexpr double resonances[] = { 0.0, 0.2, 0.5, 0.8, 0.95, 1.0 };
    constexpr double levels[] = { 100.0, 0.5, 0.0, 100.0, 20.0, 0.0 };
    constexpr int segment = 8820; // 0.2 s per resonance: 1.2 s per model

    Models models;

    for (const auto& [name, model] : models.all)
    {
        Stimulus stimulus;
        model->reset();

        const float peak = run (*model, stimulus, segment * (int) std::size (resonances),
                                [&] (int n, double& cutoff, double& resonance, double& level)
                                {
                                    // Exponential glide up and back down within each segment.
                                    const double position = 1.0 - std::abs (2.0 * (n % segment) / segment - 1.0);
                                    cutoff = lowest * std::pow (highest / lowest, position);
                                    resonance = resonances[n / segment];
                                    level = levels[(n / 2000) % std::size (levels)];
                                });

        EXPECT_LT (peak, bound) << name;
    }
}

TEST (AnalogFilterStability, HeldSettingsAcrossTheRangeStayFiniteAndBounded)
{
    constexpr double cutoffs[] = { lowest, 1000.0, 5000.0, highest };
    constexpr double resonances[] = { 0.0, 0.9, 1.0 };
    constexpr int hold = 6615; // 0.15 s per setting, loud then silent: 1.8 s per model

    Models models;

    for (const auto& [name, model] : models.all)
    {
        Stimulus stimulus;

        for (double cutoff : cutoffs)
        {
            for (double resonance : resonances)
            {
                model->reset();

                const float peak = run (*model, stimulus, hold,
                                        [&] (int n, double& c, double& r, double& level)
                                        {
                                            c = cutoff;
                                            r = resonance;
                                            level = n < 5000 ? 100.0 : 0.0;
                                        });

                EXPECT_LT (peak, bound) << name << " at " << cutoff << " Hz, resonance " << resonance;
            }
        }
    }
}
