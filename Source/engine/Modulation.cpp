/*
 * Turns the two envelope followers into cut-off targets. Each block's piece is fed to the
 * followers, but only when the control period ends are their averaged envelopes scaled and handed
 * to the smoothers. The envelope switches route them onto the HPF or notch/peak 1, and onto the
 * LPF or notch/peak 2. A drift step follows, which at most about once a second nudges the LPF and
 * the character, colour, drive and overdrive sections. updateDetectorSettings supplies the
 * follower times and the directions the mapping reads, and updateSpeedValuesForFilterKnobs resets
 * the smoothers' step counts.
 */
#include "engine/VelaEngine.h"
#include "engine/SteppedFrequencies.h"

using vela::ParamIndex;

namespace
{
constexpr double fullModulationDb = 10.0; // envelope that gives full modulation
} // namespace

//==============================================================================
float VelaEngine::hpfStep (float x) noexcept
{
    // Snaps a frequency to the HPF table entry that hpfStepOf picks for it.
    return vela::steps::hpfHz[vela::steps::hpfStepOf (x)];
}

float VelaEngine::lpfStep (float x, float lpfMax) noexcept
{
    const int step = vela::steps::lpfStepOf (x);
    // The LPF table is offset by one: the open step has no entry and returns lpfMax, and any other
    // step n reads entry n - 1.
    return step == vela::steps::lpfOpenStep ? lpfMax : vela::steps::lpfHz[step - 1];
}

void VelaEngine::setDriftSources (std::function<int (int)> nextInt, std::function<juce::int64()> nowMs)
{
    driftRandom = std::move (nextInt);
    driftClock = std::move (nowMs);

    // The overdrive modules' own drift and jitter follow a seeded generator and the same clock.
    overdrive.setDriftSources (driftRandom, driftClock);
}

//==============================================================================
void VelaEngine::updateDetectorSettings()
{
    followers.setTimes (setting (ParamIndex::paramAttackSliderOne), setting (ParamIndex::paramReleaseSliderOne),
                        setting (ParamIndex::paramAttackSliderTwo), setting (ParamIndex::paramReleaseSliderTwo));

    // An amount of exactly 0 counts as direction -1, so the falling branches below run with a zero
    // amount and leave the frequency at its base.
    directionOne = setting (ParamIndex::paramAmountSliderOne) > 0.0f ? 1 : -1;
    directionTwo = setting (ParamIndex::paramAmountSliderTwo) > 0.0f ? 1 : -1;
}

//==============================================================================
void VelaEngine::processEnvelopeFollowers (int numSamples)
{
    // The channel count comes from the dry buffer even when the sidechain is the source.
    const int numChannels = dryBuffer.getNumChannels();

    // 1-3. Detector inputs: the sidechain when it is on and present, else the dry input.
    const bool useSidechain = setting (ParamIndex::paramSideChainButton) != 0.0f
                              && sidechainBuffer.getNumChannels() >= 1;
    const auto& source = useSidechain ? sidechainBuffer : dryBuffer;
    const float levels[] = { setting (ParamIndex::pHpfEnvLevelSldr),
                             setting (ParamIndex::paramEnvLevelHighcutSlider) };
    const bool mu = setting (ParamIndex::paramMuButton) != 0.0f;

    // 4-5. Envelopes over the control period, normalised so 10 dB above the threshold is full
    // modulation. The targets move once per period, at its end, whatever the host's blocks.
    followers.process (source, numChannels, numSamples, levels, mu);

    // Pieces before the period's end only accumulate in the followers; the targets stay unchanged
    // until then.
    if (! controlPeriodEndsInPiece)
        return;

    followers.finishPeriod();
    const int periodSamples = controlPeriod;

    for (int k = 0; k < 2; ++k)
        telemetry.envelopes[(size_t) k].store (followers.getEnvelope (k));

    // An envelope of 4 dB gives e1 = 0.4, and anything at or above 10 dB gives 1.
    const float e1 = juce::jmin (followers.getEnvelope (0), (float) fullModulationDb) / (float) fullModulationDb;
    const float e2 = juce::jmin (followers.getEnvelope (1), (float) fullModulationDb) / (float) fullModulationDb;
    const bool attackingOne = followers.isAttacking (0);
    const bool attackingTwo = followers.isAttacking (1);
    const int dirOne = directionOne, dirTwo = directionTwo;
    const bool stepped = setting (ParamIndex::paramSteppedButton) != 0.0f;
    const float lpfMax = lpfMaximum.load();

    // With e = 0.5 and amount 0.2 the target rises by 1000 Hz. When the follower is off, base is
    // returned unclamped.
    auto notchTarget = [] (float base, bool attacking, int direction, float e, float amount, bool active, FloatRange range)
    {
        float f = base;

        if (direction != 0 && attacking)
            f += e * amount * 10000.0f;

        return active ? juce::jlimit (range.start, range.end, f) : base;
    };

    // 6. EF1: notch/peak 1 or the HPF.
    {
        const float amount = setting (ParamIndex::paramAmountSliderOne);
        const bool active = setting (ParamIndex::paramEnvOneOnOffButton) != 0.0f;

        // When set, the envelope switch sends EF1 to notch/peak 1; otherwise EF1 drives the HPF.
        if (setting (ParamIndex::paramEnvelopeSwitch) != 0.0f)
        {
            notchPeakOneSmoother.setTargetHzNow (notchTarget (lastNotchPeakOneValue, attackingOne, dirOne, e1, amount, active, notchPeakOneRange));
        }
        else
        {
            const float base = lastHpfValue;
            float f = base;

            if (dirOne == -1 && attackingOne)
            {
                f = base + e1 * 10000.0f * amount;
                // In the falling HPF branch the amount is at most 0, so f drops and the smoother
                // skips ahead. Base 1000 Hz, amount -0.5 and a 4800-sample period give 0.375 +
                // 4.8, so 5 samples are skipped.
                hpfSmoother.skip ((int) (-7500.0f / base * amount * 0.1f + (float) periodSamples * 0.001f));
            }
            else if (dirOne == 1 && attackingOne)
            {
                // The rising HPF uses half the notch mapping's depth and shapes e1, limited to
                // 0..1, with a 0.95 power; amount 0.4 and e1 = 1 add 2000 Hz.
                f = base + 5000.0f * amount * std::pow (juce::jlimit (0.0f, 1.0f, e1), 0.95f);
            }

            f = active ? juce::jlimit (hpfRange.start, hpfRange.end, f) : base;
            // Stepped mode snaps the clamped target to the HPF table.
            hpfSmoother.setTargetHzNow (stepped ? hpfStep (f) : f);
        }
    }

    // 7. EF2: the LPF or notch/peak 2.
    {
        const float amount = setting (ParamIndex::paramAmountSliderTwo);
        const bool active = setting (ParamIndex::paramEnvTwoOnOffButton) != 0.0f;

        // The second switch works the other way round: set means the LPF, clear means notch/peak
        // 2.
        if (setting (ParamIndex::paramEnvelopeSwitch2) != 0.0f)
        {
            const float base = lastLpfValue;
            float f = base;
            // k is how many times base fits under the LPF top, for example 22000 / 2000 = 11.
            float k = lpfMax / base;

            if (dirTwo == -1 && attackingTwo)
            {
                // In the falling LPF branch, k under 9 is remapped to 20 / k + 9 (k = 2 becomes
                // 19, k = 1 becomes 29). k over 20 is held at 20, and k from 9 to 20 is kept.
                if (k < 9.0f)
                    k = 20.0f / k + 9.0f;
                else if (k > 20.0f)
                    k = 20.0f;

                f = base + e2 * k * 2000.0f * amount;
                // With k = 19, amount -0.5 and a 4800-sample period the skip count is 0.475 + 4.8,
                // so 5 samples.
                lpfSmoother.skip ((int) (k * amount * -0.05f + (float) periodSamples * 0.001f));
            }
            else if (dirTwo == 1 && attackingTwo)
            {
                // The rising skip count uses 9 - 20 / k above k = 9 and k itself below it. With k
                // = 11, amount 0.5 and 4800 samples it is 0.2 * 7.18 + 4.8, so 6 samples.
                const int n = (int) (amount * 0.4f * (k > 9.0f ? 9.0f - 20.0f / k : k) + (float) periodSamples * 0.001f);
                f = base + e2 * 15000.0f * amount;
                lpfSmoother.skip (n);
            }

            // The target is clamped between lpfRange.start and the rate's top, or left at base
            // when EF2 is off.
            f = active ? juce::jlimit (lpfRange.start, lpfMax, f) : base;
            lpfSmoother.setTargetHzNow (stepped ? lpfStep (f, lpfMax) : f);
        }
        else
        {
            notchPeakTwoSmoother.setTargetHzNow (notchTarget (lastNotchPeakTwoValue, attackingTwo, dirTwo, e2, amount, active, notchPeakTwoRange));
        }
    }

    // 9. Drift.
    processDrift();
}

void VelaEngine::processDrift()
{
    // r is driftRandom (200) shifted down by 100, and drift is r / 10000, so r = 50 gives a drift
    // of 0.005.
    const int r = driftRandom (200) - 100;
    const float drift = (float) r / 100.0f / 100.0f;
    telemetry.drift.store (drift);

    const auto now = driftClock();

    // A zero drift skips the step. Otherwise the step waits 1000 * (3 * drift + 1) ms since the
    // last one, which is 1015 ms for a drift of 0.005; telemetry gets the drift even when the step
    // is skipped.
    if (drift == 0.0f || (double) (now - lastDriftTime) < 1000.0 * (3.0 * drift + 1.0))
        return;

    const float t = 3.0f * drift + 1.0f;
    driftFactor = t;

    // The LPF sags a little, more with more resonance.
    const bool ef2Active = setting (ParamIndex::paramEnvTwoOnOffButton) != 0.0f;
    // With EF2 on, the sag starts from the LPF smoother's current value; otherwise it starts from
    // the knob's last value.
    const float c = ef2Active ? (float) lpfSmoother.getCurrentValue() : lastLpfValue;
    // p is the LPF resonance's position in its range, 0 at the bottom and 1 at the top.
    const float p = (setting (ParamIndex::paramHighCutResonance) - lpfResonanceRange.start)
                    / (lpfResonanceRange.end - lpfResonanceRange.start);
    // A coin flip decides whether this step sags; c = 10000 Hz with p = 0.5 sags by 0.5 % to 9950
    // Hz.
    const bool sag = driftRandom (2) == 0;
    const float f = juce::jlimit (lpfRange.start, lpfMaximum.load(), sag ? c - 0.01f * p * c : c);

    // The drifted cut-off goes to the filter bank, the LPF sections and the LPF peak, but not to
    // lpfSmoother, so the next per-block update sets the LPF from the smoothed value again.
    filterBank.updateHighCutoffFilter (f);
    filters.setLpfCutoff (juce::jmin ((double) f, svfCutoffLimit()));
    updateHighcutResShelfFilter (f);

    character.applyDrift (drift, t);
    colour.applyDrift (t);
    driveSection.applyDrift (setting (ParamIndex::paramDriveSlider), t);

    overdrive.nudgeDynamicsRelease (t);
    // The time is recorded only when a step runs, so skipped calls keep measuring from the last
    // real step.
    lastDriftTime = now;
}

//==============================================================================
void VelaEngine::updateSpeedValuesForFilterKnobs (int sampleRate)
{
    const double sr = sampleRate;
    const double s1 = setting (ParamIndex::paramEnvSpeedOne);
    const double s2 = setting (ParamIndex::paramEnvSpeedTwo);
    const bool mu = setting (ParamIndex::paramMuButton) != 0.0f;
    const bool ef1 = setting (ParamIndex::paramEnvOneOnOffButton) != 0.0f;
    const bool ef2 = setting (ParamIndex::paramEnvTwoOnOffButton) != 0.0f;
    const bool ef1ToNotch = setting (ParamIndex::paramEnvelopeSwitch) != 0.0f;
    const bool ef2ToLpf = setting (ParamIndex::paramEnvelopeSwitch2) != 0.0f;

    // Speeds are in seconds and become whole samples, rounded down. At 48000 Hz the idle count is
    // 4 (4.8 floored), and an HPF speed of 0.001 s outside Mu gives 48.
    auto steps = [sr] (double seconds) { return (int) std::floor (sr * seconds); };
    const int idle = steps (0.0001);

    // A smoother gets its envelope-driven count only when its follower is on and routed to it;
    // otherwise it gets the idle count. Mu lengthens the HPF and LPF bases to 0.0023 s.
    const int hpf = ef1 && ! ef1ToNotch ? steps ((mu ? 0.0023 : 0.002) - s1) : idle;
    const int notchOne = ef1 && ef1ToNotch ? steps (0.002 - s1) : idle;
    const int lpf = ef2 && ef2ToLpf ? steps ((mu ? 0.0023 : 0.0018) - s2) : idle;
    const int notchTwo = ef2 && ! ef2ToLpf ? steps (0.002 - s2) : idle;

    // Each smoother is reset with its step count and its knob's current value.
    hpfSmoother.resetToHz (hpf, setting (ParamIndex::pHpfSldr));
    notchPeakOneSmoother.resetToHz (notchOne, setting (ParamIndex::paramNotchPeakOne));
    lpfSmoother.resetToHz (lpf, setting (ParamIndex::paramHighCutoff));
    notchPeakTwoSmoother.resetToHz (notchTwo, setting (ParamIndex::paramNotchPeakTwo));
}
