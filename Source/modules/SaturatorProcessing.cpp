#include "SaturatorModule.h"

#include "dsp/SimdClones.h"
#include "dsp/BlockPieces.h"

#include <cmath>

using Param = SaturatorModule::Param;

namespace
{
/** Mid and side of a stereo pair, each into both channels of its buffer. The source is
    never one of the four outputs. */
VELA_SIMD_CLONES void splitRun (const double* __restrict left, const double* __restrict right, double* __restrict mid0,
                                double* __restrict mid1, double* __restrict side0, double* __restrict side1, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // The mid is kept at single precision, the side at double.
        const auto mid = (double) (float) ((left[i] + right[i]) * 0.5);
        const double side = (left[i] - right[i]) * 0.5;
        mid0[i] = mid1[i] = mid;
        side0[i] = side1[i] = side;
    }
}
enum class MixMode
{
    both,
    midSolo,
    sideSolo
};

/** Left and right from the mid and side (or one of them alone). The outputs are never the
    mid or side buffers. */
VELA_SIMD_CLONES void mixRun (const double* __restrict mid, const double* __restrict side, double* __restrict left,
                              double* __restrict right, int numSamples, MixMode mode) noexcept
{
    switch (mode)
    {
        case MixMode::sideSolo:
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = side[i];
                right[i] = -side[i];
            }
            break;

        case MixMode::midSolo:
            for (int i = 0; i < numSamples; ++i)
                left[i] = right[i] = mid[i];
            break;

        case MixMode::both:
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = mid[i] + side[i];
                right[i] = mid[i] - side[i];
            }
            break;
    }
}
} // namespace

void SaturatorModule::processBlock (juce::AudioBuffer<double>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const int numSamples = buffer.getNumSamples();

    if (!prepared || channels == 0 || numSamples == 0)
        return;

    vela::processInPieces (buffer, channels, blockSize, [this] (juce::AudioBuffer<double>& piece) { processChunk (piece); });
}

void SaturatorModule::processChunk (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // The mid, side and shelf buffers are not cleared here: split() and the shelves size and
    // fill them whole before anything reads them.
    dryBuffer.setSize (channels, numSamples, false, false, true);

    if (isOn (Param::phaseFlip))
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::negate (buffer.getWritePointer (ch), buffer.getReadPointer (ch), numSamples);

    for (int ch = 0; ch < channels; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    processWet (buffer);
    recoverFromNonFinite (buffer);
}

void SaturatorModule::recoverFromNonFinite (const juce::AudioBuffer<double>& output) noexcept
{
    // Filter states that went NaN or infinite would keep every later block so: a block that
    // ends that way clears every state, and the next one starts clean.
    bool finite = true;

    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        finite = finite && std::isfinite (output.getSample (ch, output.getNumSamples() - 1));

    if (finite)
        return;

    bandPassDI.reset();

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->reset();

    mixer.reset();
}

void SaturatorModule::processWet (juce::AudioBuffer<double>& buffer) noexcept
{
    const bool stereo = buffer.getNumChannels() >= 2;

    if (stereo)
        split (Block (buffer));

    processInputGain (buffer);

    if (isOn (Param::satOrder))
    {
        processSaturation (buffer);
        processDISection (buffer);
    }
    else
    {
        processDISection (buffer);
        processSaturation (buffer);
    }

    processOutputGain (buffer);
    mixer.setWetSamples (buffer);

    // The dry copy follows the same mid or side solo as the processed signal.
    if (isOn (Param::mixMS) && isOn (Param::isolate) && stereo)
    {
        split (Block (dryBuffer));
        mixMidAndSide (Block (dryBuffer));
    }

    mixer.processBlock (dryBuffer, noMidi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, dryBuffer, ch, 0, buffer.getNumSamples());
}

void SaturatorModule::processInputGain (juce::AudioBuffer<double>& buffer) noexcept
{
    const bool stereo = buffer.getNumChannels() >= 2;
    const float midSide = getParameter (Param::midSide);
    const bool midSideOn = stereo && midSide > 0.0f;

    if (getParameter (Param::inputSatLogic) < 0.5f || getParameter (Param::compatibility) < 0.5f)
    {
        trimGain.process (buffer);

        if (midSideOn)
        {
            split (Block (buffer));

            if (midSide == 2.0f)
                inputMSGain.process (sideBuffer);
            else if (midSide == 1.0f)
                inputMSGain.process (midBuffer);

            mixMidAndSide (Block (buffer));
        }

        return;
    }

    if (!midSideOn)
    {
        trimGain.process (buffer);
        return;
    }

    // Uses the split made at the start of processWet.
    if (midSide == 2.0f)
        trimGain.process (sideBuffer);
    else if (midSide == 1.0f)
        trimGain.process (midBuffer);

    mixMidAndSide (Block (buffer));
}

void SaturatorModule::processOutputGain (juce::AudioBuffer<double>& buffer) noexcept
{
    const float midSide = getParameter (Param::midSide);

    if (buffer.getNumChannels() >= 2 && midSide > 0.0f)
    {
        split (Block (buffer));

        if (midSide == 2.0f)
            outputMSGain.process (sideBuffer);
        else if (midSide == 1.0f)
            outputMSGain.process (midBuffer);

        mixMidAndSide (Block (buffer));
    }

    outputGain.process (buffer);
}

void SaturatorModule::processSaturation (juce::AudioBuffer<double>& buffer) noexcept
{
    Block block (buffer);

    if (buffer.getNumChannels() >= 2 && getParameter (Param::midSide) > 0.0f)
    {
        split (block);
        saturateMidOrSide();
        mixMidAndSide (block);
        return;
    }

    processCascadeSaturator (block);
}

void SaturatorModule::saturateMidOrSide() noexcept
{
    const float midSide = getParameter (Param::midSide);

    // mixMidAndSide reads only the first channel of the mid and side buffers. The clip
    // cascades keep no state, so their work on the second channel would go unread; the
    // sine-stage cascades' DC trackers would carry it, so then both channels run.
    const bool stateless = cascadeA.getStageMode() == 0 && cascadeB.getStageMode() == 0;
    const size_t channels = stateless ? 1 : 2;

    if (midSide == 1.0f)
        processCascadeSaturator (Block (midBuffer).getSubsetChannelBlock (0, channels));
    else if (midSide == 2.0f)
        processCascadeSaturator (Block (sideBuffer).getSubsetChannelBlock (0, channels));
}

void SaturatorModule::processCascadeSaturator (Block block) noexcept
{
    const auto channels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();

    // The cascades run in series; each keeps its own state per channel, so a whole
    // channel at a time gives the same samples as going sample by sample.
    for (auto* cascade : {&cascadeA, &cascadeB})
        for (int ch = 0; ch < channels; ++ch)
            cascade->renderBlock (block.getChannelPointer ((size_t) ch), numSamples, ch);
}

void SaturatorModule::split (const Block& source) noexcept
{
    const auto numSamples = (int) source.getNumSamples();
    midBuffer.setSize (2, numSamples, false, false, true);
    sideBuffer.setSize (2, numSamples, false, false, true);

    splitRun (source.getChannelPointer (0), source.getChannelPointer (1), midBuffer.getWritePointer (0),
              midBuffer.getWritePointer (1), sideBuffer.getWritePointer (0), sideBuffer.getWritePointer (1), numSamples);
}

void SaturatorModule::mixMidAndSide (Block out) noexcept
{
    const float midSide = getParameter (Param::midSide);
    const bool isolate = getParameter (Param::isolate) == 1.0f;
    const bool sideSolo = midSide == 2.0f && isolate;
    const bool midSolo = midSide == 1.0f && isolate;

    const int numSamples = juce::jmin ((int) out.getNumSamples(), midBuffer.getNumSamples());
    const double* mid = midBuffer.getReadPointer (0);
    const double* side = sideBuffer.getReadPointer (0);
    double* left = out.getChannelPointer (0);
    double* right = out.getChannelPointer (1);

    mixRun (mid, side, left, right, numSamples, sideSolo ? MixMode::sideSolo : (midSolo ? MixMode::midSolo : MixMode::both));
}
