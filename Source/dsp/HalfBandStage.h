#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** One 2x step of HalfBandOversampler: JUCE's equiripple half-band low-pass on the way up and
    another on the way down, run polyphase.

    A half-band filter of 4n + 3 taps has zeros on every odd tap but the centre one (which is 0.5)
    and is symmetric, so an output costs n + 1 multiplies of a pair sum. The samples are stored
    frame by frame, one SIMD register holding the same instant of as many channels as it has lanes
    (a group), so each lane computes exactly the sums JUCE's scalar loop computes for its channel,
    term by term in the same order: the results are the same doubles.

    Each direction keeps its history just in front of the block it works on, and moves the newest
    history to the front once per block instead of shifting a delay line every sample.
*/
class HalfBandStage
{
public:
    using Frame = juce::dsp::SIMDRegister<double>;

    /** Number of channels one Frame holds. */
    static constexpr size_t lanes = Frame::SIMDNumElements;

    /** Designs both filters with juce::dsp::FilterDesign's half-band equiripple method
        (allocates: call it off the audio thread). */
    HalfBandStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown);

    /** Sizes the histories for numGroups groups of channels and blocks of up to
        maxInputFrames at the lower rate, and clears them. */
    void prepare (size_t numGroups, size_t maxInputFrames);

    /** Clears both histories: the stage then answers as if it had only ever seen silence. */
    void reset() noexcept;

    /** The same as reset for what follows, but clears only the history frames (as many as the
        filters are long), not the room for a block: cheap enough for the audio thread. */
    void clearHistory() noexcept;

    /** Round-trip delay in samples at the higher rate, as JUCE reports it for the same filters:
        half the sum of the two filter orders. */
    double getLatencyInSamples() const noexcept;

    /** Where a group's lower-rate input goes before processUp: up to maxInputFrames frames. */
    Frame* upInput (size_t group) noexcept { return up.data() + group * upStride + upHistory; }

    /** Upsamples numFrames frames of the group's up input into 2 × numFrames frames at out. */
    void processUp (size_t group, size_t numFrames, Frame* out) noexcept;

    /** Where a group's higher-rate input goes before processDown: up to 2 × maxInputFrames frames. */
    Frame* downInput (size_t group) noexcept { return down.data() + group * downStride + downHistory; }

    /** Decimates 2 × numOutFrames frames of the group's down input into numOutFrames frames at out. */
    void processDown (size_t group, size_t numOutFrames, Frame* out) noexcept;

    /** A filtering loop over one group's frames (unrolled for the pair counts in use). */
    using KernelFunction = void (*) (const Frame* base, size_t numFrames, const Frame* pairs, size_t numPairs, Frame centre, Frame* out) noexcept;

    /** The designed filters' lengths (4n + 3 taps each). */
    size_t getNumTapsUp() const noexcept { return tapsUp; }
    size_t getNumTapsDown() const noexcept { return tapsDown; }

private:
    /** The non-zero outer taps (every even one up to the centre) and the centre tap. */
    struct Kernel
    {
        std::vector<Frame> pairs;
        Frame centre;
        KernelFunction run = nullptr;
    };

    /** Designs one filter into kernel (taps doubled on the way up); returns its length. */
    static size_t design (double transitionWidth, double stopbandDb, bool upward, Kernel& kernel);

    Kernel kernelUp, kernelDown;
    size_t tapsUp = 0, tapsDown = 0;

    // Up: lower-rate frames, history of (taps - 1) / 2. Down: higher-rate frames, history of taps - 1.
    std::vector<Frame> up, down;
    size_t upHistory = 0, downHistory = 0, upStride = 0, downStride = 0;
};
