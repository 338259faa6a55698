#include "HostTestSupport.h"
#include "StallWatchdog.h"
#include "torture/TortureDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace
{
constexpr double loadRate = 48000.0;
constexpr int loadBlock = 512;

using hosttest::pumpMessages;

/** Waits for a worker; one that does not finish in time is taken for a deadlock. */
template <typename T>
T finishOrAbort (std::future<T>& f, const char* what)
{
    if (f.wait_for (std::chrono::seconds (60)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not finish: deadlock; every thread's stack follows";
        vela::test::printEveryThreadsStack();
        std::abort();
    }

    return f.get();
}

struct TorturedPlugin : public ::testing::TestWithParam<velahost::Format>
{
    juce::AudioPluginFormatManager formats;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto plugin = hosttest::loadBuilt (formats, GetParam(), loadRate, loadBlock);

        if (plugin != nullptr)
            velahost::setSidechainEnabled (*plugin, true);

        return plugin;
    }

    static torture::Options optionsFor (juce::AudioPluginInstance& plugin, juce::uint32 seed, int blocksPerRate)
    {
        torture::Options o;
        o.seed = seed;
        o.blocksPerRate = blocksPerRate;

        // JUCE 7.0.5's VST3 wrapper copies each block into a scratch buffer sized by the
        // host's maxSamplesPerBlock: a longer block overruns the heap before the plug-in's
        // code runs. VST3 forbids such blocks, so only the LV2 run sends them.
        o.oversizeBlocks = plugin.getPluginDescription().pluginFormatName != "VST3";

        if (auto* onOff = velahost::findParameter (plugin, "ov_vela_onoff"))
            o.bypassParameters.push_back (onOff);

        if (auto* bypass = plugin.getBypassParameter())
            o.bypassParameters.push_back (bypass);

        return o;
    }

    std::string name() const { return GetParam() == velahost::Format::vst3 ? "VST3" : "LV2"; }

    void expectClean (const torture::Stats& stats, const std::string& what) const
    {
        EXPECT_TRUE (stats.clean()) << name() << " " << what << ": " << stats.nonFiniteSamples << " non-finite, "
                                    << stats.subnormalSamples << " subnormal, peak " << stats.peak << "; first: " << stats.firstFault;
        EXPECT_GT (stats.blocks, 0);
        std::cout << "[ torture  ] " << name() << " " << what << ": " << stats.summary() << std::endl;
    }
};
} // namespace

// Every rate, block size, signal and parameter, through the format's wrapper.
TEST_P (TorturedPlugin, EveryRateBlockSizeSignalAndAutomation)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    torture::Driver driver (*plugin, optionsFor (*plugin, 31, 40));
    expectClean (driver.run(), "sweep");
}

// While audio runs: the host saves and restores the state from its own thread, and the
// editor opens and closes on the message thread; a second instance runs beside it.
TEST_P (TorturedPlugin, StateEditorAndASecondInstanceWhileAudioRuns)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "no display: the editor rounds need one (make test runs the suite under Xvfb)";

    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    std::atomic<bool> stop { false };
    std::vector<std::future<torture::Stats>> audio;

    for (auto* plugin : { first.get(), second.get() })
    {
        plugin->prepareToPlay (loadRate, loadBlock);
        auto options = optionsFor (*plugin, plugin == first.get() ? 32 : 33, 0);
        options.stop = &stop;

        audio.push_back (std::async (std::launch::async, [plugin, options] {
            torture::Driver driver (*plugin, options);
            driver.runBlocks (loadBlock, 1000000);
            return driver.getStats();
        }));
    }

    auto state = std::async (std::launch::async, [&] {
        int restores = 0;

        for (; ! stop && restores < 200; ++restores)
        {
            {
                // JUCE's hosting wants its state calls on the message thread: its LV2 host parses
                // and writes state in the lilv world its editors use too, which is not thread safe
                // (an editor opened meanwhile corrupted that world's tables and hung this test).
                // A host's own save thread holds the message thread's lock instead. The plug-in's
                // side still meets these calls beside its own message thread and the audio.
                const juce::MessageManagerLock hostLock;
                juce::MemoryBlock blob;
                first->getStateInformation (blob);
                first->setStateInformation (blob.getData(), (int) blob.getSize());
                second->setStateInformation (blob.getData(), (int) blob.getSize());
            }

            juce::Thread::sleep (2);
        }

        return restores;
    });

    int editorsOpened = 0;

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (first->createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->setVisible (true);
            ++editorsOpened;
        }

        pumpMessages (200);
        editor.reset();
        pumpMessages (30);
    }

    EXPECT_EQ (editorsOpened, 4);

    // The hosted formats restore state under a lock of the message thread: keep it running.
    for (int waited = 0; state.wait_for (std::chrono::seconds (0)) != std::future_status::ready && waited < 100000; waited += 20)
        pumpMessages (20);

    const int restores = finishOrAbort (state, "state thread");
    stop = true;
    torture::Stats total;

    for (auto& run : audio)
        total.add (finishOrAbort (run, "audio thread"));

    expectClean (total, "2 instances, " + std::to_string (restores) + " state restores, " + std::to_string (editorsOpened)
                            + " editors opened");
}

INSTANTIATE_TEST_SUITE_P (Formats, TorturedPlugin, ::testing::Values (velahost::Format::vst3, velahost::Format::lv2),
                          [] (const auto& info) { return info.param == velahost::Format::vst3 ? std::string ("VST3") : std::string ("LV2"); });
