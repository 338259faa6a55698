#include "AllocationCounter.h"
#include "ModuleTestSignals.h"
#include "engine/OverdriveModules.h"

#include <gtest/gtest.h>

namespace
{
using Point = OverdriveModules::WorkingPoint;

/** An overdrive path with repeatable drift: a fixed generator seed and a clock that moves
    50 ms at every reading, so the saturators' drift changes while the test runs. */
struct Path
{
    Path (double rate, int block, const Point& point)
        : modules (2)
    {
        modules.setDriftSources ([] (int n) { return n / 3; }, [t = juce::int64 (0)]() mutable { return t += 50; });
        modules.prepareDriveModules ((int) rate, block, 2, 2, point);
        modules.updateFilterFrequencies();
        modules.prepareSideSaturatorModule ((int) rate, block, 2, 2, point);
    }

    void run (juce::AudioBuffer<double>& audio, int start, int length, int hostBlock, bool odType)
    {
        for (int done = 0; done < length; done += hostBlock)
        {
            juce::AudioBuffer<double> view (audio.getArrayOfWritePointers(), 2, start + done, juce::jmin (hostBlock, length - done));
            modules.processOverdriveModules (view, odType);
        }
    }

    OverdriveModules modules;
};
} // namespace

// An "OD Type" switch resets the drive modules on the audio thread. The reset must leave them
// exactly where a new preparation for the same rate and sizes did (the way the switch used to
// work), so the sound after the switch is unchanged, sample for sample, and it must neither
// allocate nor depend on the prepared size.
TEST (DriveModuleReset, SoundsExactlyLikeAPreparationAndAllocatesNothing)
{
    struct Row
    {
        double rate;
        int prepared, hostBlock;
        float drive, mix;
        int fromType, toType;
    };

    const Row rows[] = {
        { 44100.0, 512, 512, 0.6f, 0.0f, 0, 1 },
        { 48000.0, 8192, 64, 0.9f, 0.3f, 1, 0 },
        { 96000.0, 256, 100, 0.2f, 1.0f, 0, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.rate) + " Hz, prepared " + juce::String (row.prepared) + ", type " + juce::String (row.fromType) + " -> " + juce::String (row.toType));
        const Point before { row.drive, row.mix, row.fromType }, after { row.drive, row.mix, row.toType };
        const int switchAt = (int) row.rate / 2, length = (int) row.rate;

        auto input = modulesignals::make ({ "noise", 0.0 }, row.rate, 2, length, 9);
        input.applyGain (0.5);

        juce::AudioBuffer<double> prepared, reset, unswitched;
        Path preparedPath (row.rate, row.prepared, before), resetPath (row.rate, row.prepared, before), unswitchedPath (row.rate, row.prepared, before);

        for (auto [path, out] : { std::pair { &preparedPath, &prepared }, std::pair { &resetPath, &reset }, std::pair { &unswitchedPath, &unswitched } })
        {
            out->makeCopyOf (input);
            path->run (*out, 0, switchAt, row.hostBlock, before.odType != 0);
        }

        preparedPath.modules.prepareDriveModules ((int) row.rate, row.prepared, 2, 2, after);

        {
            AllocationCounter allocations;
            resetPath.modules.resetDriveModules (after);
            EXPECT_EQ (allocations.count(), 0u);
        }

        preparedPath.run (prepared, switchAt, length - switchAt, row.hostBlock, after.odType != 0);
        resetPath.run (reset, switchAt, length - switchAt, row.hostBlock, after.odType != 0);
        unswitchedPath.run (unswitched, switchAt, length - switchAt, row.hostBlock, before.odType != 0);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (reset.getSample (ch, i), prepared.getSample (ch, i)) << "channel " << ch << ", sample " << i;

        // The switch is heard: without it the output goes on differently.
        double difference = 0.0;

        for (int i = switchAt; i < length; ++i)
            difference = juce::jmax (difference, std::abs (reset.getSample (0, i) - unswitched.getSample (0, i)));

        EXPECT_GT (difference, 1.0e-3);
    }
}
