/*
 * Stress-tests VelaProcessor the way a host would drive it. A torture::Driver feeds it blocks,
 * with the on/off toggle as its bypass parameter, and expectClean requires no non-finite or
 * subnormal samples and at least one block processed. Further tests run the audio at the same time
 * as state save and restore, as several instances at once, and while the editor is opened and
 * closed. Each worker's future goes through finishOrAbort, so a deadlock ends the process instead
 * of hanging the suite.
 */
#include "EditorTestSupport.h"
#include "plugin/VelaProcessor.h"
#include "torture/TortureDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
// Returns a one-element list holding only the power toggle, which the driver receives as its
// bypass parameters.
std::vector<juce::AudioProcessorParameter*> onOffOf (VelaProcessor& p)
{
    return { p.getValueTreeState().getParameter (VelaProcessor::paramOnOffToggle) };
}

// Each test passes its own seed.
torture::Options optionsFor (VelaProcessor& p, juce::uint32 seed, int blocksPerRate)
{
    torture::Options o;
    o.seed = seed;
    o.blocksPerRate = blocksPerRate;
    o.bypassParameters = onOffOf (p);
    return o;
}

/** Waits for a worker; a worker that does not finish in time is taken for a deadlock. */
template <typename T>
T finishOrAbort (std::future<T>& f, const char* what)
{
    if (f.wait_for (std::chrono::seconds (120)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not finish: deadlock";
        // Returning here would not help: the destructor of a std::async future blocks until its
        // worker ends, so a stuck worker would hang the run.
        std::abort();
    }

    return f.get();
}

void expectClean (const torture::Stats& stats, const std::string& name)
{
    EXPECT_TRUE (stats.clean()) << name << ": " << stats.nonFiniteSamples << " non-finite, " << stats.subnormalSamples
                                << " subnormal, peak " << stats.peak << "; first: " << stats.firstFault;
    EXPECT_GT (stats.blocks, 0) << name;
    std::cout << "[ torture  ] " << name << ": " << stats.summary() << std::endl;
}
} // namespace

TEST (HostTorture, EveryRateBlockSizeSignalAndAutomation)
{
    VelaProcessor processor;
    torture::Driver driver (processor, optionsFor (processor, 11, 300));
    expectClean (driver.run(), "processor");
}

// The host saves and restores the state from its own thread while audio runs.
TEST (HostTorture, StateSavedAndRestoredWhileAudioRuns)
{
    VelaProcessor processor;
    std::atomic<bool> stop { false };
    // The block count is 0 because runBlocks below sets the count itself. Preparing happens before
    // either thread starts.
    auto options = optionsFor (processor, 12, 0);
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    auto audio = std::async (std::launch::async, [&] {
        torture::Driver driver (processor, options);
        driver.runBlocks (512, 300);
        // Setting stop only after the audio blocks are done keeps the state thread working for the
        // whole audio run.
        stop = true;
        return driver.getStats();
    });

    auto host = std::async (std::launch::async, [&] {
        juce::Random random (5);
        std::vector<juce::MemoryBlock> states;
        int restores = 0;

        while (! stop)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            states.push_back (state);

            // The state just pushed is among the candidates, so the size passed to nextInt is at
            // least 1.
            const auto& pick = states[(size_t) random.nextInt ((int) states.size())];
            processor.setStateInformation (pick.getData(), (int) pick.getSize());
            ++restores;
        }

        return restores;
    });

    const auto stats = finishOrAbort (audio, "audio thread");
    // The audio is waited on first: the state thread only leaves its loop once the audio thread
    // has set stop.
    const int restores = finishOrAbort (host, "state thread");
    expectClean (stats, "state save/restore (" + std::to_string (restores) + " restores)");
    EXPECT_GT (restores, 0);
}

// Several instances at once, each on its own audio thread.
TEST (HostTorture, SeveralInstancesAtOnce)
{
    constexpr int instances = 3;
    std::vector<std::unique_ptr<VelaProcessor>> processors;
    std::vector<std::future<torture::Stats>> runs;

    for (int i = 0; i < instances; ++i)
        processors.push_back (std::make_unique<VelaProcessor>());

    for (int i = 0; i < instances; ++i)
        runs.push_back (std::async (std::launch::async, [&, i] {
            auto& p = *processors[(size_t) i];
            torture::Driver driver (p, optionsFor (p, 20 + (juce::uint32) i, 15));
            return driver.run();
        }));

    torture::Stats total;

    for (auto& run : runs)
        total.add (finishOrAbort (run, "instance"));

    expectClean (total, std::to_string (instances) + " instances");
}

// The editor opens and closes on the message thread while audio (with automation) runs.
TEST (HostTorture, EditorOpenedAndClosedWhileAudioRuns)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        FAIL() << "no display: the editor rounds need one (make test runs the suite under Xvfb)";

    VelaProcessor processor;
    std::atomic<bool> stop { false };
    // The driver is given the stop flag, which the main thread sets after the editor rounds. The
    // 100000 blocks are only an upper bound for the run.
    auto options = optionsFor (processor, 13, 100000);
    options.stop = &stop;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    auto audio = std::async (std::launch::async, [&] {
        torture::Driver driver (processor, options);
        driver.runBlocks (512, 100000);
        return driver.getStats();
    });

    for (int round = 0; round < 6; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        // Pumping messages lets the editor show and paint while audio runs. The reset then
        // destroys it on this thread.
        editortest::pumpMessages (150);
        editor.reset();
        editortest::pumpMessages (20);
    }

    stop = true;
    expectClean (finishOrAbort (audio, "audio thread"), "editor open/close");
}
