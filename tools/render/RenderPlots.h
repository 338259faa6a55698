#pragma once

#include "Renderer.h"

#include <juce_graphics/juce_graphics.h>

namespace velarender
{
/** What the level and cut-off picture shows. */
struct TimelinePlot
{
    juce::String title;
    const juce::AudioBuffer<float>* input = nullptr;
    const juce::AudioBuffer<float>* output = nullptr;
    double sampleRate = 48000.0;
    const RenderResult* result = nullptr;
};

/** Input and output level over time above the HPF, LPF and notch/peak cut-offs over time
    on a log-frequency axis. */
juce::Image drawTimeline (const TimelinePlot& plot);

/** One magnitude response: frequencies in Hz and levels in dB, the same length. */
struct Response
{
    std::vector<double> hz, dB;
    std::array<float, 4> cutoffs{}; ///< HPF, LPF, N/P1, N/P2 as the filters stood
    std::array<bool, 4> filterActive{};
};

/** The wet path's magnitude response for a state, with the drive off, the envelope followers
    at rest and the mix fully wet: a quiet impulse through a processor set up like the render. */
Response measureResponse (const juce::MemoryBlock& state, double sampleRate, int blockSize);

/** The response on a log-frequency axis, with the active cut-offs marked. */
juce::Image drawResponse (const juce::String& title, const Response& response);

/** Writes a PNG, replacing the file only once it is complete. */
bool writePng (const juce::Image& image, const juce::File& file, juce::String& error);
} // namespace velarender
