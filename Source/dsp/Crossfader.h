#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The on/off crossfade: the treated signal's share moves linearly between 0 and 1 over a fixed
    number of samples whenever the switch changes, however the host splits that time into blocks.

    A switch that changes again in the middle of a fade turns it around from where it stands.
    Audio thread only, except setLength while no block runs.
*/
class Crossfader
{
public:
    /** Fade length in samples (at least 1). A fade in progress keeps its share. */
    void setLength (int numSamples) noexcept;
    int getLength() const noexcept { return length; }

    /** Where the fade heads: the treated signal (true) or the untreated one (false). */
    void setTarget (bool treated) noexcept { target = treated ? length : 0; }

    /** Ends any fade: the share sits at the treated (true) or untreated (false) end. */
    void jumpTo (bool treated) noexcept { position = target = treated ? length : 0; }

    /** True when the share sits at its target, so only one of the signals is needed. */
    bool isSettled() const noexcept { return position == target; }

    /** The treated signal's share at the next sample, 0..1. */
    double getShare() const noexcept { return (double) position / (double) length; }

    /** treated[k] = treated[k] * s + untreated[k] * (1 - s), the share s stepping 1/length per
        sample towards the target and staying there. Both buffers must have the same size. */
    void process (const juce::AudioBuffer<double>& untreated, juce::AudioBuffer<double>& treated) noexcept;

private:
    int length = 1, position = 1, target = 1;
};
