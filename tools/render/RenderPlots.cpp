/*
 * Draws the render tool's two PNG pictures and measures the frequency response used by the second.
 * drawTimeline takes the input and output buffers and the cut-off points recorded in the render
 * result. It draws a level panel and a cut-off panel that share one time axis. measureResponse
 * loads a saved state into a fresh VelaProcessor and overrides the envelope, mix, drive and
 * overdrive parameters. It plays one impulse after a second of silence and turns the answer into
 * dB per FFT bin; drawResponse plots that on a log-frequency axis with the active cut-offs marked.
 * Both pictures are 1600 pixels wide, share one palette and font helper, and are saved through
 * writePng.
 */
#include "RenderPlots.h"

#include "RenderFonts.h"
#include "plugin/DriftSeed.h"
#include "plugin/VelaProcessor.h"
#include "util/CheckedFileWrite.h"

namespace velarender
{
namespace
{
    constexpr int width = 1600;
    const juce::Colour background{0xff1c1f24};
    const juce::Colour panel{0xff24282e};
    const juce::Colour gridLine{0xff3a4048};
    const juce::Colour textColour{0xffd8dce2};
    const juce::Colour dimText{0xff9aa2ac};
    const juce::Colour inputColour{0xff8c939c};
    const juce::Colour outputColour{0xff35d0b4};
    // filterColours and filterNames are indexed by filter slot 0 to 3, in the same order as
    // filterActive and the hz and cutoffs arrays of the results.
    const std::array<juce::Colour, 4> filterColours{juce::Colour (0xff4aa3ff), juce::Colour (0xffff9f43),
                                                    juce::Colour (0xff7bd36d), juce::Colour (0xffd782ff)};
    const std::array<const char*, 4> filterNames{"HPF", "LPF", "N/P1", "N/P2"};

    // Both typefaces are built once, on the first call, from font data compiled into RenderFonts,
    // so the pictures do not depend on the fonts installed on the machine.
    juce::Font font (float height, bool bold = false)
    {
        static auto plain = juce::Typeface::createSystemTypefaceFor (RenderFonts::DejaVuSans_ttf, (size_t) RenderFonts::DejaVuSans_ttfSize);
        static auto heavy = juce::Typeface::createSystemTypefaceFor (RenderFonts::DejaVuSansBold_ttf, (size_t) RenderFonts::DejaVuSansBold_ttfSize);
        return juce::Font (bold ? heavy : plain).withHeight (height);
    }

    // A log-frequency axis from 20 Hz to 20 kHz.
    struct LogAxis
    {
        float bottom, top; // pixel rows of 20 Hz and 20 kHz

        // Maps the three decades from 20 Hz to 20 kHz onto t from 0 to 1 and clamps anything
        // outside that range. For example, 200 Hz gives log10 (10) / 3 = 1/3, a third of the way
        // from bottom to top. Since top is a smaller pixel row than bottom, higher frequencies are
        // drawn higher.
        float y (double hz) const
        {
            const double t = std::log10 (juce::jlimit (20.0, 20000.0, hz) / 20.0) / 3.0;
            return bottom + (float) t * (top - bottom);
        }
    };

    juce::String frequencyLabel (double hz)
    {
        // Tick values come out as "20", "500", "1k", "2k", "20k".
        return hz >= 1000.0 ? juce::String (hz / 1000.0, 0) + "k" : juce::String ((int) hz);
    }

    const double frequencyTicks[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

    // A tick spacing of 1, 2 or 5 times a power of ten giving about `count` ticks.
    double niceStep (double span, int count)
    {
        // For example, a span of 7.3 s with count 10 gives raw 0.73 and power 0.1. The candidates
        // 0.1, 0.2 and 0.5 are all below 0.73, so the step is 1.0, which gives about 7 ticks.
        const double raw = span / juce::jmax (1, count);
        const double power = std::pow (10.0, std::floor (std::log10 (raw)));

        for (double m : {1.0, 2.0, 5.0, 10.0})
            if (raw <= m * power)
                return m * power;

        return 10.0 * power;
    }

    void drawTitle (juce::Graphics& g, const juce::String& title, const juce::String& subtitle)
    {
        g.setColour (textColour);
        g.setFont (font (26.0f, true));
        g.drawText (title, 90, 14, width - 120, 32, juce::Justification::centredLeft);
        g.setColour (dimText);
        g.setFont (font (16.0f));
        g.drawText (subtitle, 90, 44, width - 120, 22, juce::Justification::centredLeft);
    }

    // The axis name is drawn rotated a quarter turn about a point 22 px from the image's left
    // edge, level with the panel's centre. ScopedSaveState undoes the rotation when the function
    // returns.
    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& axisName)
    {
        g.setColour (panel);
        g.fillRect (area);
        g.setColour (dimText);
        g.setFont (font (16.0f, true));
        juce::Graphics::ScopedSaveState save (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 22.0f, area.getCentreY()));
        g.drawText (axisName, juce::Rectangle<float> (22.0f - 150.0f, area.getCentreY() - 11.0f, 300.0f, 22.0f), juce::Justification::centred);
    }

    // Lays entries out left to right on one line with no wrapping. Each entry advances x by the 34
    // px swatch and gap, the text width, and a 28 px space.
    void drawLegend (juce::Graphics& g, float x, float y, const std::vector<std::pair<juce::String, juce::Colour>>& entries)
    {
        g.setFont (font (16.0f));

        for (const auto& [name, colour] : entries)
        {
            g.setColour (colour);
            g.fillRoundedRectangle (x, y + 8.0f, 26.0f, 5.0f, 2.0f);
            g.setColour (textColour);
            const float w = font (16.0f).getStringWidthFloat (name);
            g.drawText (name, juce::Rectangle<float> (x + 34.0f, y, w + 4.0f, 22.0f), juce::Justification::centredLeft);
            x += 34.0f + w + 28.0f;
        }
    }

    void drawFrequencyGrid (juce::Graphics& g, juce::Rectangle<float> area, const LogAxis& axis)
    {
        g.setFont (font (15.0f));

        for (double hz : frequencyTicks)
        {
            const float y = axis.y (hz);
            g.setColour (gridLine);
            g.drawHorizontalLine ((int) y, area.getX(), area.getRight());
            g.setColour (dimText);
            g.drawText (frequencyLabel (hz), juce::Rectangle<float> (area.getX() - 62.0f, y - 10.0f, 54.0f, 20.0f), juce::Justification::centredRight);
        }
    }

    // Level in dBFS of each of `count` equal segments: mean power over the channels.
    std::vector<float> segmentLevels (const juce::AudioBuffer<float>& audio, int length, int count)
    {
        std::vector<float> levels ((size_t) count, -120.0f);

        for (int k = 0; k < count; ++k)
        {
            const int a = (int) ((juce::int64) length * k / count);
            const int b = juce::jmax (a + 1, (int) ((juce::int64) length * (k + 1) / count));
            double sum = 0.0;

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                for (int i = a; i < juce::jmin (b, audio.getNumSamples()); ++i)
                    sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);

            const double power = sum / ((double) (b - a) * juce::jmax (1, audio.getNumChannels()));
            levels[(size_t) k] = (float) juce::jmax (-120.0, 10.0 * std::log10 (power + 1.0e-30));
        }

        return levels;
    }

    juce::Image makeCanvas (int height)
    {
        // The image is RGB without alpha and is filled with the background before any drawing.
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        return image;
    }
} // namespace

juce::Image drawTimeline (const TimelinePlot& plot)
{
    jassert (plot.input != nullptr && plot.output != nullptr && plot.result != nullptr);
    const auto& result = *plot.result;
    // length comes from the input buffer and is also used for the output, so both level curves are
    // mapped onto the same time span.
    const int length = plot.input->getNumSamples();
    const double seconds = length / plot.sampleRate;

    auto image = makeCanvas (1000);
    juce::Graphics g (image);

    drawTitle (g, plot.title, "Level (RMS over 25 ms or more) and filter cut-offs over time; " + juce::String (seconds, 2) + " s at " + juce::String (plot.sampleRate, 0) + " Hz");

    const juce::Rectangle<float> levels (90.0f, 110.0f, (float) width - 120.0f, 300.0f);
    const juce::Rectangle<float> freqs (90.0f, 480.0f, (float) width - 120.0f, 440.0f);
    // Both panels have the same x and width, so this one mapping serves the level curves, the time
    // grid and the cut-off curves. The jmax guards against dividing by zero for an empty input.
    auto xOf = [&] (double t)
    { return levels.getX() + (float) (t / juce::jmax (1.0e-9, seconds)) * levels.getWidth(); };

    drawPanel (g, levels, "Level (dBFS)");
    drawPanel (g, freqs, "Cut-off (Hz)");

    // Time grid in both panels.
    const double step = niceStep (seconds, 10);
    g.setFont (font (15.0f));

    // The 1e-9 tolerance keeps a tick that falls exactly at the end from being lost to rounding.
    // Labels get one decimal only when the step is below a second.
    for (double t = 0.0; t <= seconds + 1.0e-9; t += step)
    {
        const float x = xOf (t);
        g.setColour (gridLine);
        g.drawVerticalLine ((int) x, levels.getY(), levels.getBottom());
        g.drawVerticalLine ((int) x, freqs.getY(), freqs.getBottom());
        g.setColour (dimText);
        g.drawText (juce::String (t, step < 1.0 ? 1 : 0) + " s", juce::Rectangle<float> (x - 40.0f, freqs.getBottom() + 6.0f, 80.0f, 20.0f),
                    juce::Justification::centred);
    }

    // Levels, -60 .. 0 dBFS.
    auto yOfLevel = [&] (float dB)
    { return levels.getBottom() - juce::jlimit (0.0f, 1.0f, (dB + 60.0f) / 60.0f) * levels.getHeight(); };

    for (int dB = -60; dB <= 0; dB += 12)
    {
        const float y = yOfLevel ((float) dB);
        g.setColour (gridLine);
        g.drawHorizontalLine ((int) y, levels.getX(), levels.getRight());
        g.setColour (dimText);
        g.drawText (juce::String (dB), juce::Rectangle<float> (levels.getX() - 62.0f, y - 10.0f, 54.0f, 20.0f), juce::Justification::centredRight);
    }

    // This gives 40 segments per second, at least 1, and no more than one per pixel column of the
    // 1480-pixel panel. For example, 10 s gives 400 segments, while 60 s would give 2400 and is
    // capped at 1480.
    const int segments = juce::jlimit (1, (int) levels.getWidth(), (int) (seconds * 40.0));

    // The input is drawn first, as a translucent filled area, and the output is stroked on top
    // with a thicker line so it stays visible where the two overlap.
    for (auto [audio, colour, filled] : {std::tuple{plot.input, inputColour, true}, std::tuple{plot.output, outputColour, false}})
    {
        const auto level = segmentLevels (*audio, length, segments);
        juce::Path path;

        for (int k = 0; k < segments; ++k)
        {
            const float x = levels.getX() + levels.getWidth() * (k + 0.5f) / segments;
            const float y = yOfLevel (level[(size_t) k]);

            // The curve starts at the panel's left edge, passes through each segment's centre, and
            // is extended to the right edge afterwards, so it spans the full width.
            if (k == 0)
                path.startNewSubPath (levels.getX(), y);

            path.lineTo (x, y);
        }

        path.lineTo (levels.getRight(), yOfLevel (level.back()));

        if (filled)
        {
            juce::Path area (path);
            area.lineTo (levels.getRight(), levels.getBottom());
            area.lineTo (levels.getX(), levels.getBottom());
            area.closeSubPath();
            g.setColour (colour.withAlpha (0.35f));
            g.fillPath (area);
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (filled ? 1.5f : 2.2f));
    }

    drawLegend (g, levels.getX(), levels.getY() - 32.0f, {{"Input", inputColour}, {"Output", outputColour}});

    // Cut-offs on a log axis.
    const LogAxis axis{freqs.getBottom(), freqs.getY()};
    drawFrequencyGrid (g, freqs, axis);

    std::vector<std::pair<juce::String, juce::Colour>> legend;

    for (size_t f = 0; f < 4; ++f)
    {
        if (!result.filterActive[f] || result.cutoffs.empty())
            continue;

        juce::Path path;
        // Thins the points to about two per pixel column. For example, with a 1480-pixel panel,
        // 30000 points give a stride of 30000 / 2960 = 10; fewer than 2960 points give a stride of
        // 1.
        const size_t stride = juce::jmax<size_t> (1, result.cutoffs.size() / (size_t) (2.0f * freqs.getWidth()));

        for (size_t i = 0; i < result.cutoffs.size(); i += stride)
        {
            const auto& point = result.cutoffs[i];
            const float x = xOf (point.seconds), y = axis.y (point.hz[f]);

            if (i == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }

        path.lineTo (freqs.getRight(), axis.y (result.cutoffs.back().hz[f]));
        // The clip keeps cut-off curves inside the cut-off panel. It is scoped to one loop pass,
        // so each filter starts from the unclipped state.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (freqs.toNearestInt());
        g.setColour (filterColours[f]);
        g.strokePath (path, juce::PathStrokeType (2.5f));
        legend.emplace_back (filterNames[f], filterColours[f]);
    }

    // The placeholder legend entry makes it clear that an empty panel means no filter was switched
    // on.
    if (legend.empty())
        legend.emplace_back ("no filter switched on", dimText);

    drawLegend (g, freqs.getX(), freqs.getY() - 32.0f, legend);
    return image;
}

// Works on its own processor, so the render's processor is not touched. The processor runs
// non-realtime with a play head and drift seed 1, rather than the render's seed.
Response measureResponse (const juce::MemoryBlock& state, double sampleRate, int blockSize)
{
    constexpr int fftOrder = 15;
    // fftSize is 1 << 15 = 32768 samples.
    constexpr int fftSize = 1 << fftOrder;
    constexpr float impulse = 0.01f; // -40 dBFS keeps the saturating stages in their linear range

    VelaProcessor processor;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    RenderPlayHead playHead;
    playHead.sampleRate = sampleRate;
    processor.setPlayHead (&playHead);
    vela::seedDrifts (processor, 1);

    // The saved state is loaded first, so the overrides below take precedence over it.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    using P = vela::ParamIndex;
    auto& tree = processor.getValueTreeState();

    // The filters alone: the drive would add its small-signal gain, the followers their movement.
    for (auto [index, value] : {std::pair{P::paramEnvOneOnOffButton, 0.0f}, std::pair{P::paramEnvTwoOnOffButton, 0.0f},
                                std::pair{P::paramMixKnob, 0.0f}, std::pair{P::paramDriveSlider, 0.0f},
                                std::pair{P::paramOverDriveButton, 0.0f}})
        apply (tree, {index, value});

    // prepareToPlay runs after the parameters are set.
    processor.prepareToPlay (sampleRate, blockSize);

    // Let the cut-off ramps settle on silence, then record the impulse's answer.
    const int settle = (int) sampleRate;
    const int latency = juce::jmax (0, processor.getLatencySamples());
    // For example, at 48 kHz with no latency the run is 48000 + 32768 = 80768 samples, which is
    // 158 blocks of 512 with a shorter last block.
    const int total = settle + latency + fftSize;
    std::vector<float> recorded ((size_t) total, 0.0f);
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        // The last block may be shorter than blockSize. Resizing with reallocation avoided keeps
        // the buffer's memory between blocks.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        // The impulse goes into whichever block contains sample index settle, and only on the main
        // input channels; any sidechain channels stay silent.
        if (settle >= start && settle < start + n)
            for (int ch = 0; ch < processor.getMainBusNumInputChannels(); ++ch)
                buffer.setSample (ch, settle - start, impulse);

        playHead.samplePosition = start;
        processor.processBlock (buffer, midi);
        // Only channel 0 of the output is recorded.
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, recorded.begin() + start);
    }

    Response response;

    // The cut-offs are read after the run, once the ramps have settled, and are used for the
    // dashed markers.
    for (size_t f = 0; f < 4; ++f)
        response.cutoffs[f] = processor.getTelemetry().getSmoothedCutoff ((int) f);

    response.filterActive = {processor.getParameterValue (P::pHpfAvtBtn) > 0.5f, processor.getParameterValue (P::paramHighcutOnOffButton) > 0.5f,
                             processor.getParameterValue (P::paramRangeInOutOneSlider) > 0.5f,
                             processor.getParameterValue (P::paramRangeInOutTwoSlider) > 0.5f};
    // The play head is detached before the local playHead is destroyed.
    processor.setPlayHead (nullptr);

    std::vector<float> fft ((size_t) fftSize * 2, 0.0f);
    // The window starts at the impulse. A reported latency moves the answer later inside the
    // window, and a pure delay does not change the magnitude the transform returns, as long as the
    // answer fits in the window.
    std::copy (recorded.begin() + settle, recorded.begin() + settle + fftSize, fft.begin());
    // The frequency-only transform needs a buffer of 2 * fftSize floats, which is why fft is sized
    // that way. It leaves magnitudes in the first half.
    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (fft.data());

    for (int bin = 1; bin < fftSize / 2; ++bin)
    {
        // Bin spacing is sampleRate / 32768, about 1.46 Hz at 48 kHz. Bins below 20 Hz or above
        // the lower of 20 kHz and Nyquist are dropped.
        const double hz = bin * sampleRate / fftSize;

        if (hz < 20.0 || hz > juce::jmin (20000.0, sampleRate / 2.0))
            continue;

        response.hz.push_back (hz);
        // Dividing by the impulse height normalises the gain: a bin magnitude of 0.01 reads 0 dB,
        // and 0.001 reads -20 dB.
        response.dB.push_back (20.0 * std::log10 ((double) fft[(size_t) bin] / impulse + 1.0e-12));
    }

    return response;
}

juce::Image drawResponse (const juce::String& title, const Response& response)
{
    auto image = makeCanvas (800);
    juce::Graphics g (image);
    drawTitle (g, title, "Magnitude response of the wet path: drive off, envelope followers at rest, mix fully wet");

    const juce::Rectangle<float> area (90.0f, 110.0f, (float) width - 120.0f, 620.0f);
    drawPanel (g, area, "Gain (dB)");

    constexpr float top = 24.0f, bottom = -60.0f;
    // The gain axis runs from +24 dB at the top to -60 dB at the bottom, with values outside
    // clamped to the edges. The grid lines fall every 12 dB, and the 0 dB line is drawn brighter
    // than the others.
    auto yOf = [&] (double dB)
    { return area.getY() + (float) ((top - juce::jlimit ((double) bottom, (double) top, dB)) / (top - bottom)) * area.getHeight(); };
    auto xOf = [&] (double hz)
    { return area.getX() + (float) (std::log10 (juce::jlimit (20.0, 20000.0, hz) / 20.0) / 3.0) * area.getWidth(); };

    g.setFont (font (15.0f));

    for (int dB = (int) bottom; dB <= (int) top; dB += 12)
    {
        g.setColour (dB == 0 ? dimText : gridLine);
        g.drawHorizontalLine ((int) yOf (dB), area.getX(), area.getRight());
        g.setColour (dimText);
        g.drawText (juce::String (dB), juce::Rectangle<float> (area.getX() - 62.0f, yOf (dB) - 10.0f, 54.0f, 20.0f), juce::Justification::centredRight);
    }

    for (double hz : frequencyTicks)
    {
        g.setColour (gridLine);
        g.drawVerticalLine ((int) xOf (hz), area.getY(), area.getBottom());
        g.setColour (dimText);
        g.drawText (frequencyLabel (hz) + " Hz", juce::Rectangle<float> (xOf (hz) - 40.0f, area.getBottom() + 6.0f, 80.0f, 20.0f),
                    juce::Justification::centred);
    }

    // The active cut-offs as dashed markers.
    std::vector<std::pair<juce::String, juce::Colour>> legend{{"Response", outputColour}};

    // Only active filters get a dashed line and a legend entry that includes their cut-off in Hz.
    for (size_t f = 0; f < 4; ++f)
    {
        if (!response.filterActive[f])
            continue;

        const float x = xOf (response.cutoffs[f]);
        const float dashes[] = {6.0f, 5.0f};
        g.setColour (filterColours[f]);
        g.drawDashedLine (juce::Line<float> (x, area.getY(), x, area.getBottom()), dashes, 2, 1.5f);
        legend.emplace_back (juce::String (filterNames[f]) + " " + frequencyLabel (response.cutoffs[f]) + " Hz", filterColours[f]);
    }

    juce::Path path;

    for (size_t i = 0; i < response.hz.size(); ++i)
    {
        const float x = xOf (response.hz[i]), y = yOf (response.dB[i]);

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    {
        // The clip keeps the curve inside the panel even where the gain goes beyond the clamped
        // range or spikes at the edges.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());
        g.setColour (outputColour);
        g.strokePath (path, juce::PathStrokeType (2.5f));
    }

    drawLegend (g, area.getX(), area.getY() - 32.0f, legend);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    // writeFileChecked receives a writer callback, and a PNG encoding failure comes back as a
    // failed juce::Result. error is overwritten on every call, and stays empty when the write
    // succeeds.
    const auto result = vela::writeFileChecked (file, [&image] (juce::OutputStream& out) {
        return juce::PNGImageFormat().writeImageToStream (image, out) ? juce::Result::ok()
                                                                      : juce::Result::fail ("PNG encoding failed");
    });

    error = result.getErrorMessage();
    return result.wasOk();
}
} // namespace velarender
