/*
 * Runs six IIR sections per channel over a block. All channels share one set of coefficients, and
 * a flat states vector holds two values per section per channel. process takes the channels two at
 * a time, in the lanes of one vector, when VELA_LANE_PAIRS is set, and runs any channel left over
 * through processChannel. Both paths load the states into locals, step each sample through the
 * sections in order, and snap the states to zero before storing them back. The update methods
 * redesign coefficients in place, and prepare must size the states before more than one channel is
 * processed.
 */
#include "Vela.h"

#include "FilterDesign.h"
#include "LanePair.h"
#include "SimdClones.h"

#include <algorithm>
#include <limits>

namespace design = vela::design;

namespace
{
// First-order sections read three coefficients and one state; the others read five and two.
constexpr bool isFirstOrder (size_t section) noexcept
{
    return section == Vela::hpfFirstOrder || section == Vela::lpfFirstOrder;
}

// juce::dsp::IIR::Filter's per-sample step, term for term (transposed direct form II); V is a
// sample or a pair of them. Raw coefficients: b0, b1, [b2,] a1[, a2].
template <typename V>
inline V firstOrderStep (V x, const V* c, V& s1) noexcept
{
    // Coefficients b0, b1, a1 sit at c[0..2]; the old s1 is used for out before it is replaced, so
    // the two lines cannot swap.
    const V out = x * c[0] + s1;
    s1 = (x * c[1]) - (out * c[2]);
    return out;
}

template <typename V>
inline V secondOrderStep (V x, const V* c, V& s1, V& s2) noexcept
{
    // c[0..4] hold b0, b1, b2, a1, a2; s1 is updated first because it still needs the old s2.
    const V out = (x * c[0]) + s1;
    s1 = (x * c[1]) - (out * c[3]) + s2;
    s2 = (x * c[2]) - (out * c[4]);
    return out;
}

// What JUCE does to each state at the end of a block.
inline void snapToZero (double& x) noexcept
{
    // Flushes a state whose magnitude is tiny to exactly zero, so a decaying filter does not leave
    // denormals behind.
    JUCE_SNAP_TO_ZERO (x);
}

// The coefficients of every section, each widened to V, in processing order.
template <typename V>
struct ChainCoefficients
{
    // A first-order row fills only its first three entries; the last two are never read.
    V c[Vela::numSections][5];
};
#if VELA_LANE_PAIRS
using Pair = vela::LanePair<double>::type;
using Mask = vela::LanePair<double>::mask;

/** As Vela::processChannel, lane by lane; the bypass is a select of bits, which rounds nothing.
    Built for AVX2 too: its three-operand forms save the register copies, same arithmetic. */
VELA_SIMD_CLONES void runPairChain (const ChainCoefficients<Pair>& k, const Mask (&keepInput)[Vela::numSections],
                                    Pair (&state1)[Vela::numSections], Pair (&state2)[Vela::numSections],
                                    double* left, double* right, size_t numSamples) noexcept
{
    // The states are worked on in locals and written back once after the whole block.
    Pair s1[Vela::numSections], s2[Vela::numSections];

    for (size_t s = 0; s < Vela::numSections; ++s)
    {
        s1[s] = state1[s];
        s2[s] = state2[s];
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Lane 0 carries the left channel, lane 1 the right.
        Pair x = { left[i], right[i] };

        for (size_t s = 0; s < Vela::numSections; ++s)
        {
            const Pair y = isFirstOrder (s) ? firstOrderStep (x, k.c[s], s1[s]) : secondOrderStep (x, k.c[s], s1[s], s2[s]);
            // keepInput is all ones for a bypassed section, so the bits of x survive unchanged;
            // all zeros takes y. The section's state has advanced either way.
            x = (Pair) (((Mask) x & keepInput[s]) | ((Mask) y & ~keepInput[s]));
        }

        left[i] = x[0];
        right[i] = x[1];
    }

    for (size_t s = 0; s < Vela::numSections; ++s)
    {
        state1[s] = s1[s];
        state2[s] = s2[s];
    }
}
#endif
} // namespace

Vela::Vela()
{
    // Silent until the first design. The first-order sections keep three coefficients for
    // life: the per-channel state has room for the two of a biquad only.
    for (auto index : { hpfFirstOrder, lpfFirstOrder })
        sections[(size_t) index] = new Coefficients (0.0, 0.0, 1.0, 0.0);

    for (auto index : { hpfSecondOrder, notchPeak1, notchPeak2, lpfSecondOrder })
        sections[(size_t) index] = new Coefficients (0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
}

void Vela::prepare (double sampleRate, int blockSize, int channels)
{
    numChannels = channels;
    spec = { sampleRate, (juce::uint32) juce::jmax (0, blockSize), (juce::uint32) juce::jmax (0, channels) };
    // Keeps room for one channel even when channels is 0 or below; process then still does
    // nothing, since numChannels bounds it to zero.
    states.assign ((size_t) juce::jmax (1, channels) * statesPerChannel, 0.0);
    reset();
}

void Vela::reset() noexcept
{
    std::fill (states.begin(), states.end(), 0.0);
}

double Vela::designQ (double q) noexcept
{
    // A bound from below only: a q of 0 or below is designed as 0.001, larger values pass
    // unchanged.
    return design::limit (q, minimumQ, std::numeric_limits<double>::max());
}

void Vela::updateHpfFilter (float frequencyHz) noexcept
{
    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    // Both sections get the same cut-off; the second-order Q from thirdOrderButterworthQ makes the
    // pair a third-order Butterworth.
    design::assign (*sections[hpfFirstOrder], design::firstOrderHighPass (f, fs));
    design::assign (*sections[hpfSecondOrder], design::highPass (f, fs, design::thirdOrderButterworthQ()));
}

void Vela::updateHighCutoffFilter (float frequencyHz) noexcept
{
    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    design::assign (*sections[lpfFirstOrder], design::firstOrderLowPass (f, fs));
    design::assign (*sections[lpfSecondOrder], design::lowPass (f, fs, design::thirdOrderButterworthQ()));
}

void Vela::updateNotchPeakFilter1 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    // The frequency is stored even when an out-of-range balance leaves the section untouched.
    notchPeakFrequency1 = frequencyHz;
    updateNotchPeak (*sections[notchPeak1], frequencyHz, balance, q, peakType, mu);
}

void Vela::updateNotchPeakFilter2 (float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    notchPeakFrequency2 = frequencyHz;
    updateNotchPeak (*sections[notchPeak2], frequencyHz, balance, q, peakType, mu);
}

void Vela::updateNotchPeak (Coefficients& section, float frequencyHz, Balance balance, float q, int peakType, int mu) noexcept
{
    // Curves outside 0..5 leave the section as it is.
    if (balance < notch3 || balance > peak3)
        return;

    const double fs = spec.sampleRate;
    const double f = design::designFrequency (frequencyHz, fs);

    // notch3, notch2 and notch1 all take the same notch design; their depths differ only by the q
    // passed in.
    if (balance <= notch1)
    {
        design::assign (section, design::notch (f, fs, designQ (q)));
        return;
    }

    // mu halves q only for the band curves: a q of 2 with mu 1 is designed with 1.0.
    const double bandQ = designQ (mu != 0 ? (double) q * 0.5 : (double) q);

    // Any peakType other than 0 gives a bell with a centre gain factor of 2.
    if (peakType != bandPassType)
        design::assign (section, design::peak (f, fs, bandQ, bellGainFactor));
    else
        design::assign (section, design::bandPass (f, fs, bandQ));
}

void Vela::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    auto block = context.getOutputBlock();
    // The smallest of the block's channels, the prepared count and the states held, so the state
    // pointers never run past the vector.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) juce::jmax (0, numChannels),
                                      states.size() / statesPerChannel);
    const auto numSamples = block.getNumSamples();

    // Channels beyond the prepared count have no filters; they pass unchanged.
    if (channels == 0 || numSamples == 0)
        return;

    size_t channel = 0;

#if VELA_LANE_PAIRS
    // Pairs run as (0,1), (2,3) and so on: with three channels, 0 and 1 go together and 2 goes
    // through the loop below on its own.
    for (; channel + 1 < channels; channel += 2)
        processPair (block.getChannelPointer (channel), block.getChannelPointer (channel + 1), numSamples,
                     states.data() + channel * statesPerChannel, states.data() + (channel + 1) * statesPerChannel);
#endif

    for (; channel < channels; ++channel)
        processChannel (block.getChannelPointer (channel), numSamples, states.data() + channel * statesPerChannel);
}

void Vela::processChannel (double* samples, size_t numSamples, double* channelState) noexcept
{
    // The coefficients are copied once per block, so a redesign takes effect from the next block
    // on.
    ChainCoefficients<double> k;

    for (size_t s = 0; s < numSections; ++s)
        std::copy_n (sections[s]->getRawCoefficients(), isFirstOrder (s) ? 3 : 5, k.c[s]);

    double s1[numSections], s2[numSections];

    for (size_t s = 0; s < numSections; ++s)
    {
        s1[s] = channelState[2 * s];
        s2[s] = channelState[2 * s + 1];
    }

    // A bypassed section passes its input on but still advances its state.
    for (size_t i = 0; i < numSamples; ++i)
    {
        double x = samples[i];

        for (size_t s = 0; s < numSections; ++s)
        {
            const double y = isFirstOrder (s) ? firstOrderStep (x, k.c[s], s1[s]) : secondOrderStep (x, k.c[s], s1[s], s2[s]);
            // The section has already stepped its state, so turning bypass off resumes it without
            // a reset.
            x = bypassed[s] ? x : y;
        }

        samples[i] = x;
    }

    for (size_t s = 0; s < numSections; ++s)
    {
        // Snapped only at the end of the block, as JUCE does, not per sample.
        snapToZero (s1[s]);
        snapToZero (s2[s]);
        channelState[2 * s] = s1[s];
        channelState[2 * s + 1] = s2[s];
    }
}

void Vela::processPair (double* left, double* right, size_t numSamples, double* stateLeft, double* stateRight) noexcept
{
#if VELA_LANE_PAIRS
    // Each coefficient is put into both lanes, since the two channels share the sections.
    ChainCoefficients<Pair> k;
    Pair s1[numSections], s2[numSections];
    Mask keepInput[numSections];

    for (size_t s = 0; s < numSections; ++s)
    {
        const double* raw = sections[s]->getRawCoefficients();

        for (size_t j = 0; j < (isFirstOrder (s) ? 3u : 5u); ++j)
            k.c[s][j] = Pair { raw[j], raw[j] };

        // Mask {} has no bits set; its complement has all of them.
        keepInput[s] = bypassed[s] ? ~Mask {} : Mask {};
        s1[s] = Pair { stateLeft[2 * s], stateRight[2 * s] };
        s2[s] = Pair { stateLeft[2 * s + 1], stateRight[2 * s + 1] };
    }

    runPairChain (k, keepInput, s1, s2, left, right, numSamples);

    for (size_t s = 0; s < numSections; ++s)
    {
        // Splits each lane back into its own channel's state pair.
        double* stateOf[] = { stateLeft, stateRight };

        for (int lane = 0; lane < 2; ++lane)
        {
            double a = s1[s][lane], b = s2[s][lane];
            snapToZero (a);
            snapToZero (b);
            stateOf[lane][2 * s] = a;
            stateOf[lane][2 * s + 1] = b;
        }
    }
#else
    // Without lane pairs each channel runs alone, with the same arithmetic.
    processChannel (left, numSamples, stateLeft);
    processChannel (right, numSamples, stateRight);
#endif
}

void Vela::setBypassed (SectionIndex section, bool shouldBeBypassed) noexcept
{
    // section must be below numSections; the index is not checked.
    bypassed[(size_t) section] = shouldBeBypassed;
}

bool Vela::isBypassed (SectionIndex section) const noexcept
{
    return bypassed[(size_t) section];
}

const juce::dsp::IIR::Coefficients<double>& Vela::getCoefficients (SectionIndex section) const noexcept
{
    // The reference is to the object every update rewrites, so it shows later redesigns too.
    return *sections[(size_t) section];
}
