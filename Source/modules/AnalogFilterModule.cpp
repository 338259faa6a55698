/*
 * Runs the selected analog filter model behind a DC blocker, with smoothed cut-off and resonance.
 * FilterBlock::sample caches its result per sample index, so one sample's pulls from the four
 * outputs tick the model once. Each TapBlock first drives the FilterBlock with the same state and
 * then reads a tap of the selected model. processDirect skips the block graph and the cache. The
 * module registers the FilterBlock for sample-rate alerts so its coefficients follow the rate.
 */
#include "AnalogFilterModule.h"

#include <cmath>
#include <iterator>

//==============================================================================
AnalogFilterModule::FilterBlock::FilterBlock (stk::Stk& context) noexcept
    : IBlock (context),
      dcBlocker (context),
      model (&transistorLadder),
      transistorLadder (context),
      diodeLadder (context),
      otaCascade (context),
      svFilter (context),
      sallenKey (context),
      cutoffSmoother (context),
      resonanceSmoother (context)
{
    // Coefficients must be set here because sampleRateChanged only fires on a later rate change.
    updateCoefficients();
}

void AnalogFilterModule::FilterBlock::updateCoefficients() noexcept
{
    // One coefficient is shared by the DC blocker and both smoothers, so all three use the same 10
    // Hz pole.
    const float a = tenHertzPoleCoefficient (stk.getSampleRate());
    dcBlocker.coefficient = a;
    cutoffSmoother.coefficient = a;
    resonanceSmoother.coefficient = a;
}

void AnalogFilterModule::FilterBlock::sampleRateChanged (double, double)
{
    updateCoefficients();
}

void AnalogFilterModule::FilterBlock::setModel (int index) noexcept
{
    // Reselecting the current model returns here and leaves its state untouched.
    if (index == modelIndex)
        return;

    VCFilter* const models[] = { &transistorLadder, &diodeLadder, &otaCascade, &svFilter, &sallenKey };

    // An index outside the five models keeps both the model and modelIndex unchanged.
    if (index < 0 || index >= (int) std::size (models))
        return;

    modelIndex = index;
    model = models[index];
}

double AnalogFilterModule::FilterBlock::rangeBaseHz (std::int32_t rangeIndex) noexcept
{
    return rangeIndex == 0 ? 64.0 : (rangeIndex == 1 ? 256.0 : 1024.0);
}

float AnalogFilterModule::FilterBlock::controlToHz (float controlValue, std::int32_t rangeIndex) noexcept
{
    // For example, control 0.5 in range 1 gives 2^3 * 256 = 2048 Hz; 0 gives 256 Hz and 1 gives
    // 16384 Hz.
    return (float) (std::exp2 (6.0 * (double) controlValue) * rangeBaseHz (rangeIndex));
}

double AnalogFilterModule::FilterBlock::runModel (double input) noexcept
{
    const auto in = (float) (input * (double) inputLevel);
    const float h = dcBlocker.process (in);
    // Dividing by inputLevel undoes the scaling, so the model's gain outside its nonlinear region
    // stays unity.
    lastOutput = (double) (model->tick (h) / inputLevel);
    return lastOutput;
}

double AnalogFilterModule::FilterBlock::sample (SamplerState& state)
{
    if (state.sampleIndex == lastIndex)
        return lastOutput;

    lastIndex = state.sampleIndex;
    // lastIndex is set and the output zeroed before any input is pulled, so a feedback path back
    // into this block within the same sample gets 0.0.
    lastOutput = 0.0;

    // Control inputs are pulled before the signal, whatever is connected.
    float cv = 0.0f;

    // Control values are summed in double and stored as float; every connected control is sampled,
    // even without a signal input.
    for (auto* control : { controlInput1, controlInput2, controlInput3 })
        if (control != nullptr)
            cv = (float) ((double) cv + control->sample (state));

    // Without a signal, neither smoother advances and the model is not ticked.
    if (signalInput == nullptr)
        return 0.0;

    // CV is added before the exponential map, so one unit of CV moves the cut-off six octaves.
    const float v = cv + cutoffSmoother.process (cutoff);
    const float fc = controlToHz (v, range);
    model->setParameters (fc, resonanceSmoother.process (resonance));

    return runModel (signalInput->sample (state));
}

double AnalogFilterModule::FilterBlock::processDirect (double input) noexcept
{
    // The smoothed cut-off goes straight to the model as Hz, without controlToHz.
    const float fc = cutoffSmoother.process (cutoff);
    model->setParameters (fc, resonanceSmoother.process (resonance));
    return runModel (input);
}

//==============================================================================
double AnalogFilterModule::TapBlock::sample (SamplerState& state)
{
    if (state.sampleIndex == lastIndex)
        return lastOutput;

    lastIndex = state.sampleIndex;
    // Returns at once if the FilterBlock already ran for this index; either way, the model's taps
    // are now current.
    filterBlock->sample (state);
    // Taps come from the scaled-down signal, so they are scaled back up like the low-pass output.
    lastOutput = (double) (readTap (filterBlock->getSelectedModel()) / filterBlock->inputLevel);
    return lastOutput;
}

//==============================================================================
AnalogFilterModule::AnalogFilterModule (stk::Stk& context)
    : AbsModule (context, "AnalogFilterModule"),
      filterBlock (context),
      highpassBlock (context, filterBlock),
      bandpassBlock (context, filterBlock),
      notchpassBlock (context, filterBlock)
{
    stk.addSampleRateAlert (&filterBlock);

    defineInput ("Signal Input", &filterBlock.signalInput);
    defineInput ("Control Input 1", &filterBlock.controlInput1);
    defineInput ("Control Input 2", &filterBlock.controlInput2);
    defineInput ("Control Input 3", &filterBlock.controlInput3);

    defineOutput ("Signal Output", &filterBlock);
    defineOutput ("Highpass Output", &highpassBlock);
    defineOutput ("Bandpass Output", &bandpassBlock);
    defineOutput ("Notchpass Output", &notchpassBlock);
}

AnalogFilterModule::~AnalogFilterModule() = default;

void AnalogFilterModule::stkReset()
{
    // Back at the sentinel, so the next sample recomputes.
    filterBlock.lastIndex = 0xFFFFFFFFu;
    // Starting the smoothers at their targets means no glide follows a reset.
    filterBlock.cutoffSmoother.state = filterBlock.cutoff;
    filterBlock.resonanceSmoother.state = filterBlock.resonance;
}
