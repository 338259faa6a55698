#include "engine/CharacterStages.h"

#include "dsp/Decibels.h"

namespace
{
// Fixed trims and blends of the wet path, in dB.
const double harmonicsBlend = std::pow (10.0, -1.5);   // -30 dB
const double harmonicsTrim = std::pow (10.0, -0.035);
const double bleedBlend = std::pow (10.0, -2.75);      // -55 dB
const double bleedTrim = std::pow (10.0, -0.045) * std::pow (10.0, -0.2);

void renderThrough (juce::AudioBuffer<double>& buffer, std::initializer_list<CascadeSaturator*> stages) noexcept
{
    // Stage after stage over the whole channel: each stage keeps its own state per channel,
    // so a stereo pair may also go stage by stage, both channels at once.
    if (buffer.getNumChannels() == 2)
    {
        for (auto* stage : stages)
            stage->renderPair (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());

        return;
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto* stage : stages)
            stage->renderBlock (buffer.getWritePointer (ch), buffer.getNumSamples(), ch);
}

/** wet = (wet + source blend) trim on the channels both have, wet trim on the others: what
    addFrom and applyGain give, in one pass. Only for buffers not marked silent (JUCE's calls
    copy rather than add into a silent one); returns false, having done nothing, otherwise. */
bool blendAndTrim (juce::AudioBuffer<double>& wet, const juce::AudioBuffer<double>& source, double blend, double trim) noexcept
{
    if (wet.hasBeenCleared() || source.hasBeenCleared())
        return false;

    const int numSamples = wet.getNumSamples();
    const int shared = juce::jmin (wet.getNumChannels(), source.getNumChannels());

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
    {
        double* w = wet.getWritePointer (ch);

        if (ch < shared)
        {
            const double* x = source.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                w[i] = (w[i] + x[i] * blend) * trim;
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                w[i] *= trim;
        }
    }

    return true;
}

void copyInto (juce::AudioBuffer<double>& dest, const juce::AudioBuffer<double>& source) noexcept
{
    dest.setSize (source.getNumChannels(), source.getNumSamples(), false, false, true);

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        dest.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
}
} // namespace

CharacterStages::CharacterStages (stk::Stk& context)
    : harmonicsH1 (context), harmonicsH2 (context), crosstalkSaturator (context),
      mojoM1 (context), mojoM2 (context), mojoM3 (context), mojoM4 (context)
{
    // The mojo pair M3/M4 uses the sine-stage cascade; the others clip.
    mojoM3.setStageMode (1);
    mojoM4.setStageMode (1);

    harmonicsH1.setDrive (1.0f);
    crosstalkSaturator.setDrive (0.606f);
    mojoM1.setDrive (0.1922f);
    mojoM2.setDrive (mojoDriveA);
    mojoM3.setDrive (0.0172f);
    mojoM4.setDrive (mojoDriveB);

    crosstalkHighpass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    crosstalkLowpass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
}

void CharacterStages::allocate (int numChannels, int maximumBlockSize)
{
    for (auto* b : { &harmonicsBuffer, &crosstalkBuffer, &mojoBufferOne, &mojoBufferTwo })
        b->setSize (numChannels, maximumBlockSize);
}

void CharacterStages::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto [filter, cutoffHz] : { std::pair { &crosstalkLowpass, 11190.0 }, std::pair { &crosstalkHighpass, 496.0 } })
    {
        filter->reset();
        filter->prepare (spec);
        filter->setCutoffFrequency (juce::jlimit (1.0, spec.sampleRate * 0.49, cutoffHz));
    }
}

void CharacterStages::reset() noexcept
{
    crosstalkLowpass.reset();
    crosstalkHighpass.reset();

    for (auto* saturator : { &harmonicsH1, &harmonicsH2, &crosstalkSaturator, &mojoM1, &mojoM2, &mojoM3, &mojoM4 })
        saturator->resetDCTrackers();
}

void CharacterStages::updateMojoSaturation (float driveKnob) noexcept
{
    const float a = juce::jlimit (0.0f, 1.0f, driveKnob);
    const float b = std::pow (a, 0.35f) * 0.087413f;
    mojoDriveA = 0.1922f + b;
    mojoDriveB = 0.0172f + b;
    mojoM2.setDrive (mojoDriveA);
    mojoM4.setDrive (mojoDriveB);
}

void CharacterStages::applyDrift (float drift, float factor) noexcept
{
    mojoM2.setDrive (mojoDriveA * (0.75f * drift + 1.0f));
    mojoM4.setDrive (mojoDriveB * (0.75f * drift + 1.0f));
    harmonicsH1.setDrive (1.0f * factor);
}

void CharacterStages::processHarmonics (juce::AudioBuffer<double>& wet) noexcept
{
    copyInto (harmonicsBuffer, wet);
    renderThrough (harmonicsBuffer, { &harmonicsH1, &harmonicsH2 });

    if (blendAndTrim (wet, harmonicsBuffer, harmonicsBlend, harmonicsTrim))
        return;

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        wet.addFrom (ch, 0, harmonicsBuffer, ch, 0, wet.getNumSamples(), harmonicsBlend);

    wet.applyGain (harmonicsTrim);
}

void CharacterStages::processDryBleed (juce::AudioBuffer<double>& wet, const juce::AudioBuffer<double>& dry) noexcept
{
    if (blendAndTrim (wet, dry, bleedBlend, bleedTrim))
        return;

    for (int ch = 0; ch < juce::jmin (wet.getNumChannels(), dry.getNumChannels()); ++ch)
        wet.addFrom (ch, 0, dry, ch, 0, wet.getNumSamples(), bleedBlend);

    wet.applyGain (bleedTrim);
}

void CharacterStages::processCrosstalk (juce::AudioBuffer<double>& wet, double drive) noexcept
{
    const int numChannels = wet.getNumChannels();

    copyInto (crosstalkBuffer, wet);
    renderThrough (crosstalkBuffer, { &crosstalkSaturator });

    juce::dsp::AudioBlock<double> block (crosstalkBuffer);
    juce::dsp::ProcessContextReplacing<double> context (block);
    crosstalkLowpass.process (context);
    crosstalkHighpass.process (context);

    crosstalkBuffer.applyGain (vela::decibelsToGain (45.0 * drive - 100.0));

    // Each channel leaks into its mirror image.
    for (int ch = 0; ch < numChannels; ++ch)
        wet.addFrom (numChannels - 1 - ch, 0, crosstalkBuffer, ch, 0, wet.getNumSamples());
}

void CharacterStages::processMojo (juce::AudioBuffer<double>& wet) noexcept
{
    copyInto (mojoBufferOne, wet);
    copyInto (mojoBufferTwo, wet);
    renderThrough (mojoBufferOne, { &mojoM2, &mojoM4 });
    renderThrough (mojoBufferTwo, { &mojoM1, &mojoM3 });

    // Only the difference the drift makes between the two pairs is added; in one pass where no
    // buffer is marked silent, the same sums as the two addFrom calls.
    if (! wet.hasBeenCleared() && ! mojoBufferOne.hasBeenCleared() && ! mojoBufferTwo.hasBeenCleared())
    {
        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        {
            double* w = wet.getWritePointer (ch);
            const double* one = mojoBufferOne.getReadPointer (ch);
            const double* two = mojoBufferTwo.getReadPointer (ch);

            for (int i = 0; i < wet.getNumSamples(); ++i)
                w[i] = w[i] + (one[i] + two[i] * -1.0);
        }

        return;
    }

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
    {
        mojoBufferOne.addFrom (ch, 0, mojoBufferTwo, ch, 0, wet.getNumSamples(), -1.0);
        wet.addFrom (ch, 0, mojoBufferOne, ch, 0, wet.getNumSamples());
    }
}
