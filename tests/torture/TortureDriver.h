#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

/** A hostile host, for any juce::AudioProcessor: the plug-in's own processor or a VST3/LV2
    instance loaded through JUCE's hosting. It changes sample rates (with and without
    releaseResources), sends blocks of 0, 1, 7 and 441 samples, the prepared maximum and
    twice that, automates every parameter with random and extreme normalised values between
    blocks and between 32-sample sub-blocks, toggles bypass, and feeds silence, full-scale
    noise, DC and a sine at Nyquist. Every output sample is checked: finite, never subnormal. */
namespace torture
{
struct Options
{
    std::vector<double> sampleRates { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    std::vector<int> preparedMaxima { 512, 64, 1024, 441, 256, 2048, 128 };
    int blocksPerRate = 60;
    juce::uint32 seed = 1;

    /** Normalised values outside 0..1, NaN and Inf, as a broken host might send. */
    bool hostileValues = true;

    /** Blocks of twice the prepared maximum among the sizes. */
    bool oversizeBlocks = true;

    /** Toggled now and then: the plug-in's on/off switch, the wrapper's bypass. */
    std::vector<juce::AudioProcessorParameter*> bypassParameters;

    /** Set in another thread to end the run early (between blocks). */
    const std::atomic<bool>* stop = nullptr;
};

struct Stats
{
    long long blocks = 0, subBlocks = 0, samples = 0, automationEvents = 0, bypassToggles = 0;
    long long nonFiniteSamples = 0, subnormalSamples = 0;
    float peak = 0.0f;
    std::string firstFault;

    void add (const Stats& other)
    {
        blocks += other.blocks;
        subBlocks += other.subBlocks;
        samples += other.samples;
        automationEvents += other.automationEvents;
        bypassToggles += other.bypassToggles;
        nonFiniteSamples += other.nonFiniteSamples;
        subnormalSamples += other.subnormalSamples;
        peak = std::max (peak, other.peak);

        if (firstFault.empty())
            firstFault = other.firstFault;
    }

    /** The output limiter holds every sample at 0 dBFS but for the overshoot of its short
        attack (worst seen: 1.0008); 0.1 dB above full scale is a limiter that stopped working. */
    static constexpr float outputCeiling = 1.0116f;

    bool clean() const { return nonFiniteSamples == 0 && subnormalSamples == 0 && peak <= outputCeiling; }

    std::string summary() const
    {
        return std::to_string (blocks) + " blocks (" + std::to_string (subBlocks) + " calls, " + std::to_string (samples)
               + " samples), " + std::to_string (automationEvents) + " automation events, " + std::to_string (bypassToggles)
               + " bypass toggles, peak " + std::to_string (peak);
    }
};

enum class Signal
{
    silence,
    noise,
    dcPositive,
    dcNegative,
    nyquist,
    count
};

class Driver
{
public:
    Driver (juce::AudioProcessor& p, Options o) : processor (p), options (std::move (o)), random ((juce::int64) options.seed)
    {
        for (auto* param : processor.getParameters())
            parameters.push_back (param);
    }

    /** The whole run: every sample rate in turn. */
    Stats run()
    {
        for (size_t r = 0; r < options.sampleRates.size() && ! stopped(); ++r)
        {
            const double rate = options.sampleRates[r];
            const int maximum = options.preparedMaxima[r % options.preparedMaxima.size()];

            // Half of the rate changes come without releaseResources, as some hosts do.
            if (r % 2 == 1)
                processor.releaseResources();

            // A plug-in wrapper sets these before it prepares its processor; a hosted instance
            // sets its own (setting them first would make it skip the preparation).
            if (dynamic_cast<juce::AudioPluginInstance*> (&processor) == nullptr)
                processor.setRateAndBufferSizeDetails (rate, maximum);

            processor.prepareToPlay (rate, maximum);
            runBlocks (maximum, options.blocksPerRate);
        }

        return stats;
    }

    /** Blocks at the current preparation. */
    void runBlocks (int preparedMaximum, int count)
    {
        const int channels = juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        buffer.setSize (channels, 2 * preparedMaximum, false, false, true);

        for (int b = 0; b < count && ! stopped(); ++b)
            runBlock (preparedMaximum, channels);
    }

    const Stats& getStats() const { return stats; }

private:
    bool stopped() const { return options.stop != nullptr && options.stop->load(); }

    int nextBlockSize (int preparedMaximum)
    {
        const int sizes[] = { 0, 1, 7, 441, preparedMaximum, 2 * preparedMaximum };
        const int size = sizes[random.nextInt (options.oversizeBlocks ? 6 : 5)];
        return options.oversizeBlocks ? size : juce::jmin (size, preparedMaximum);
    }

    float nextValue()
    {
        const float extremes[] = { 0.0f, 1.0f, 0.5f, 1.0e-7f, 1.0f - 1.0e-7f };
        const float hostile[] = { -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 1.0e-40f };
        const int pick = random.nextInt (10);

        if (pick < 5)
            return random.nextFloat();

        if (pick < 8 || ! options.hostileValues)
            return extremes[random.nextInt (5)];

        return hostile[random.nextInt (6)];
    }

    void automate (int events)
    {
        if (parameters.empty())
            return;

        for (int i = 0; i < events; ++i)
        {
            parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (nextValue());
            ++stats.automationEvents;
        }
    }

    void toggleBypass()
    {
        for (auto* param : options.bypassParameters)
            param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.0f : 1.0f);

        ++stats.bypassToggles;
    }

    void fill (juce::AudioBuffer<float>& block, Signal signal)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            float* d = block.getWritePointer (ch);

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                switch (signal)
                {
                    case Signal::silence: d[i] = 0.0f; break;
                    case Signal::noise: d[i] = random.nextBool() ? 1.0f : (random.nextFloat() * 2.0f - 1.0f); break;
                    case Signal::dcPositive: d[i] = 1.0f; break;
                    case Signal::dcNegative: d[i] = -1.0f; break;
                    case Signal::nyquist: d[i] = (phase + i) % 2 == 0 ? 1.0f : -1.0f; break;
                    case Signal::count: break;
                }
            }
        }

        phase += block.getNumSamples();
    }

    void check (const juce::AudioBuffer<float>& block)
    {
        const int outputs = juce::jmin (block.getNumChannels(), processor.getTotalNumOutputChannels());

        for (int ch = 0; ch < outputs; ++ch)
        {
            const float* d = block.getReadPointer (ch);

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const float x = d[i];

                if (! std::isfinite (x))
                    fault (stats.nonFiniteSamples, "non-finite", ch, i, x);
                else if (std::fpclassify (x) == FP_SUBNORMAL)
                    fault (stats.subnormalSamples, "subnormal", ch, i, x);
                else
                    stats.peak = std::max (stats.peak, std::abs (x));
            }
        }
    }

    void fault (long long& counter, const char* what, int ch, int i, float x)
    {
        if (counter++ == 0 && stats.firstFault.empty())
            stats.firstFault = std::string (what) + " output " + std::to_string (x) + " at block " + std::to_string (stats.blocks)
                               + ", channel " + std::to_string (ch) + ", sample " + std::to_string (i) + ", rate "
                               + std::to_string (processor.getSampleRate());
    }

    void runBlock (int preparedMaximum, int channels)
    {
        const int n = nextBlockSize (preparedMaximum);
        const auto signal = (Signal) random.nextInt ((int) Signal::count);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, n);
        fill (block, signal);

        // Automation between blocks: a few parameters, and now and then all of them.
        automate (stats.blocks % 50 == 0 ? (int) parameters.size() : 1 + random.nextInt (4));

        if (random.nextInt (8) == 0)
            toggleBypass();

        if (random.nextInt (3) == 0 && n > 32)
        {
            // Inside the block: 32-sample pieces with automation between them.
            for (int start = 0; start < n; start += 32)
            {
                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), channels, start, juce::jmin (32, n - start));
                processor.processBlock (piece, midi);
                ++stats.subBlocks;
                automate (1);
            }
        }
        else
        {
            if (processor.isSuspended() || random.nextInt (40) != 0)
                processor.processBlock (block, midi);
            else
                processor.processBlockBypassed (block, midi);

            ++stats.subBlocks;
        }

        midi.clear();
        check (block);
        ++stats.blocks;
        stats.samples += n;
    }

    juce::AudioProcessor& processor;
    Options options;
    juce::Random random;
    std::vector<juce::AudioProcessorParameter*> parameters;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    Stats stats;
    int phase = 0;
};
} // namespace torture
