#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velarender
{
/** The demo loop: drum-like bursts (kick, snare, hats), a bass line and a held chord, four
    bars at 120 BPM, stereo. The same samples on every call; peaks stay below -1 dBFS. */
juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double seconds = 8.0);
} // namespace velarender
