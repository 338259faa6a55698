#include "TestSupport.h"
#include "AllocationCounter.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

// RealtimeSanitizer's entry points. They resolve only in the build that links clang's
// rtsan runtime (vela_rtsan_tests); elsewhere they stay null and only allocations are counted.
extern "C" void __rtsan_realtime_enter() __attribute__ ((weak));
extern "C" void __rtsan_realtime_exit() __attribute__ ((weak));

using vela::ParamIndex;

using vela::test::setParameter;

namespace
{
bool sanitizerLinked() { return &__rtsan_realtime_enter != nullptr && &__rtsan_realtime_exit != nullptr; }

/** The audio thread's view: from here on, a malloc, free, lock, sleep or file access aborts
    with a stack trace under the sanitizer, and any operator new is counted. */
struct RealtimeScope
{
    RealtimeScope()
    {
        if (sanitizerLinked())
            __rtsan_realtime_enter();
    }

    ~RealtimeScope()
    {
        if (sanitizerLinked())
            __rtsan_realtime_exit();
    }
};

// The switches that choose a code path, each tried on and off with all the others.
struct Switch
{
    const juce::String& id;
    float on;
};

const Switch pathSwitches[] = {
    { VelaProcessor::paramOnOffToggle, 1.0f },     { VelaProcessor::paramOverDriveButton, 1.0f },
    { VelaProcessor::paramAltOverDriveButton, 1.0f }, { VelaProcessor::paramDrivePosSlider, 1.0f },
    { VelaProcessor::paramDelayPosButton, 1.0f },  { VelaProcessor::pLpfTypeBtn, 1.0f },
};

// Switches that change a setting inside a path; set at random for each combination.
const Switch otherSwitches[] = {
    { VelaProcessor::pHpfAvtBtn, 1.0f },           { VelaProcessor::paramHighcutOnOffButton, 1.0f },
    { VelaProcessor::pHpfSlopeSldr, 2.0f },        { VelaProcessor::paramHighcutFilterSlopeSlider, 2.0f },
    { VelaProcessor::paramSteppedButton, 1.0f },   { VelaProcessor::paramEnvOneOnOffButton, 1.0f },
    { VelaProcessor::paramEnvTwoOnOffButton, 1.0f }, { VelaProcessor::paramMuButton, 1.0f },
    { VelaProcessor::paramSideChainButton, 1.0f }, { VelaProcessor::paramPeakTypeOneButton, 1.0f },
    { VelaProcessor::paramPeakTypeTwoButton, 1.0f }, { VelaProcessor::paramRangeInOutOneSlider, 1.0f },
    { VelaProcessor::paramRangeInOutTwoSlider, 1.0f }, { VelaProcessor::paramPhaseFlipButtonForDry, 1.0f },
    { VelaProcessor::paramPhaseFlipButtonForWet, 1.0f }, { VelaProcessor::paramEnvelopeSwitch, 1.0f },
    { VelaProcessor::paramEnvelopeSwitch2, 1.0f },
};

// Knobs the audio thread's handlers move between pieces of a block, as host automation does.
const juce::String* const automatedKnobs[] = {
    &VelaProcessor::pHpfSldr,        &VelaProcessor::paramHighCutoff,   &VelaProcessor::paramNotchPeakOne,
    &VelaProcessor::paramMixKnob,    &VelaProcessor::paramDriveSlider,  &VelaProcessor::pHpfResSldr,
    &VelaProcessor::paramHighCutResonance, &VelaProcessor::paramWetDelaySlider, &VelaProcessor::pBiasSlider,
    &VelaProcessor::paramMasterOutSlider, &VelaProcessor::paramAmountSliderOne, &VelaProcessor::paramNotchPeakOneState,
};
} // namespace

// Every combination of the path switches with each oversampling type ("off", "Vint.", "Intel.",
// "HD") at two rates; blocks of the prepared size, odd sizes, one sample and twice the prepared
// size, with knob handlers run between 32-sample pieces. Nothing under processBlock, nor in
// the handlers the audio thread runs, may allocate (counted here) or, where the sanitizer is
// linked, call malloc, free, lock, sleep or touch a file.
TEST (RealtimeSafety, EverySwitchCombinationAndOversamplingType)
{
    constexpr int prepared = 256;
    const int blockSizes[] = { prepared, 17, 1, 2 * prepared, 100 };
    const int numCombinations = 1 << (int) std::size (pathSwitches);

    juce::Random random (7);
    juce::AudioBuffer<float> buffer (4, 2 * prepared);
    juce::MidiBuffer midi;
    long long blocks = 0, handlerCalls = 0;
    std::size_t allocations = 0;

    for (const double rate : { 44100.0, 96000.0 })
    {
        VelaProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, prepared);
        processor.prepareToPlay (rate, prepared);

        for (int combination = 0; combination < numCombinations; ++combination)
        {
            for (int os = 0; os < 4; ++os)
            {
                // Settings arrive from the host's side, outside the audio callback.
                for (size_t s = 0; s < std::size (pathSwitches); ++s)
                    setParameter (processor, pathSwitches[s].id, (combination >> s) & 1 ? pathSwitches[s].on : 0.0f);

                for (const auto& s : otherSwitches)
                    setParameter (processor, s.id, random.nextBool() ? s.on : 0.0f);

                setParameter (processor, VelaProcessor::paramOversamplingButton, os > 0 ? 1.0f : 0.0f);
                setParameter (processor, VelaProcessor::paramOversamplingTypeSlider, (float) juce::jmax (0, os - 1));

                for (const int n : blockSizes)
                {
                    for (int ch = 0; ch < 4; ++ch)
                        for (int i = 0; i < n; ++i)
                            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 4, 0, n);

                    // The wrapper holds the callback lock around the callback; it is taken
                    // before the real-time scope opens, as the wrapper takes it before calling us.
                    const juce::ScopedLock callbackLock (processor.getCallbackLock());
                    AllocationCounter counter;
                    RealtimeScope realtime;

                    if (n > 32 && (blocks % 2) == 0)
                    {
                        for (int start = 0; start < n; start += 32)
                        {
                            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 4, start, juce::jmin (32, n - start));
                            processor.processBlock (piece, midi);

                            // What the value-tree state's adapter calls on the audio thread.
                            const auto* id = automatedKnobs[(size_t) random.nextInt ((int) std::size (automatedKnobs))];
                            const auto* param = processor.getValueTreeState().getParameter (*id);
                            processor.parameterChanged (*id, param->convertFrom0to1 (random.nextFloat()));
                            ++handlerCalls;
                        }
                    }
                    else
                    {
                        processor.processBlock (block, midi);
                    }

                    allocations += counter.count();
                    ++blocks;
                }
            }
        }
    }

    EXPECT_EQ (allocations, 0u);
    std::cout << "[ realtime ] " << blocks << " blocks, " << handlerCalls << " handler calls"
              << (sanitizerLinked() ? ", under RealtimeSanitizer" : ", allocation count only") << std::endl;
}

// The sanitizer build must really stop on what the audio thread may not do; otherwise the
// test above would pass for want of a working runtime.
TEST (RealtimeSafety, SanitizerStopsAnAllocationAndALock)
{
    if (! sanitizerLinked())
        GTEST_SKIP() << "RealtimeSanitizer runtime not linked into this build";

    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_DEATH (
        {
            RealtimeScope realtime;
            auto* p = new std::vector<int> (100);
            delete p;
        },
        "real-time unsafe function");

    EXPECT_DEATH (
        {
            juce::CriticalSection lock;
            RealtimeScope realtime;
            const juce::ScopedLock held (lock);
        },
        "real-time unsafe function");
}
