#pragma once

#include "AbsModule.h"
#include "DiodeLadder.h"
#include "OTACascade.h"
#include "OnePole.h"
#include "SVFilter.h"
#include "SallenKeyFilter.h"
#include "TransistorLadder.h"

#include <cstdint>

/** Holds one of each analog filter model and runs the selected one on a
    control-voltage style cut-off input.

    Inputs: "Signal Input", "Control Input 1..3" (summed into the cut-off).
    Outputs: "Signal Output" (low-pass), "Highpass Output", "Bandpass Output",
    "Notchpass Output" (the selected model's taps).
*/
class AnalogFilterModule : public AbsModule
{
public:
    /** Model indices for FilterBlock::setModel(). */
    enum ModelIndex : std::int32_t
    {
        transistorLadderModel = 0,
        diodeLadderModel = 1,
        otaCascadeModel = 2,
        svFilterModel = 3,
        sallenKeyModel = 4
    };

    /** The module's main block: cut-off and resonance smoothing, DC blocking and
        the selected model. Its fields are plain so that an owner can write the
        targets and smoother states directly from a parameter handler.
    */
    class FilterBlock : public IBlock
    {
    public:
        explicit FilterBlock (stk::Stk& context) noexcept;

        /** Runs the block graph for one sample (see the module's description). */
        double sample (SamplerState& state) override;
        double lastSample() const noexcept override { return lastOutput; }

        /** Recomputes the three 10 Hz one-pole coefficients. */
        void sampleRateChanged (double newRateHz, double oldRateHz) override;

        /** Selects a model by index (see ModelIndex); unknown indices are ignored.
            The switch resets nothing: the new model continues from its old state.
        */
        void setModel (int index) noexcept;

        /** The selected model index. */
        int getModel() const noexcept { return modelIndex; }

        /** The selected model. */
        VCFilter& getSelectedModel() const noexcept { return *model; }

        /** One sample with the cut-off target taken in Hz: smooths cut-off and
            resonance, sets the model, scales the input, blocks DC and runs the
            model. No control inputs, no range mapping and no sample index are
            involved; this is how the processor drives the module.
        */
        double processDirect (double input) noexcept;

        /** Sets target and smoother state together, so the value applies at once. */
        void jumpCutoff (float value) noexcept { cutoff = cutoffSmoother.state = value; }
        void jumpResonance (float value) noexcept { resonance = resonanceSmoother.state = value; }

        /** Cut-off base of a range: 0 = 64 Hz, 1 = 256 Hz, anything else 1024 Hz. */
        static double rangeBaseHz (std::int32_t rangeIndex) noexcept;

        /** Maps a control value to Hz: 2^(6 v) * base, six octaves for v = 0..1. */
        static float controlToHz (float controlValue, std::int32_t rangeIndex) noexcept;

        // The input is scaled down by this (-12 dB) ahead of the model and back up after it,
        // which sets how hard the models' nonlinearities are driven.
        float inputLevel = 0.2511886f;
        OnePoleHP dcBlocker;
        std::int32_t modelIndex = transistorLadderModel;
        VCFilter* model;
        TransistorLadder transistorLadder;
        DiodeLadder diodeLadder;
        OTACascade otaCascade;
        SVFilter svFilter;
        SallenKeyFilter sallenKey;
        float cutoff = 0.0f;    // normalised control value, or Hz when driven directly
        float resonance = 0.0f; // 0..1
        std::int32_t range = 1;
        IBlock* signalInput = nullptr;
        IBlock* controlInput1 = nullptr;
        IBlock* controlInput2 = nullptr;
        IBlock* controlInput3 = nullptr;
        double lastOutput = 0.0;
        std::uint32_t lastIndex = 0xFFFFFFFFu;
        OnePoleLP cutoffSmoother;
        OnePoleLP resonanceSmoother;

    private:
        double runModel (double input) noexcept;
        void updateCoefficients() noexcept;
    };

    /** Reads one tap of the selected model, running the FilterBlock if needed. */
    class TapBlock : public IBlock
    {
    public:
        TapBlock (stk::Stk& context, FilterBlock& source) noexcept : IBlock (context), filterBlock (&source) {}

        double sample (SamplerState& state) override;
        double lastSample() const noexcept override { return lastOutput; }

    protected:
        virtual float readTap (const VCFilter& model) const noexcept = 0;

        FilterBlock* filterBlock;
        double lastOutput = 0.0;
        std::uint32_t lastIndex = 0xFFFFFFFFu;
    };

    class HighpassBlock final : public TapBlock
    {
    public:
        using TapBlock::TapBlock;

    private:
        float readTap (const VCFilter& m) const noexcept override { return m.highpass(); }
    };

    class BandpassBlock final : public TapBlock
    {
    public:
        using TapBlock::TapBlock;

    private:
        float readTap (const VCFilter& m) const noexcept override { return m.bandpass(); }
    };

    class NotchpassBlock final : public TapBlock
    {
    public:
        using TapBlock::TapBlock;

    private:
        float readTap (const VCFilter& m) const noexcept override { return m.notchpass(); }
    };

    explicit AnalogFilterModule (stk::Stk& context);
    ~AnalogFilterModule() override;

    /** Restarts smoothing from the current targets and forgets the last sample
        index. Model states and the DC blocker are kept.
    */
    void stkReset() override;

    FilterBlock filterBlock;
    HighpassBlock highpassBlock;
    BandpassBlock bandpassBlock;
    NotchpassBlock notchpassBlock;
};
