#include "HostTestSupport.h"
#include "torture/TortureDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>

// A host's threads around whole lives of the built plug-ins: audio with automation on its own
// thread, the host's own thread saving and restoring the state every few milliseconds, the
// editor opened and closed on the message thread in half of the lives, and the instance
// destroyed at a random moment. Inside each binary the framework runs the plug-in's own
// message thread ("JUCE Plugin Message Thread") whenever no editor is open, so anything the
// plug-in runs there meets the destruction and the host's save. Races this narrow are found by
// ThreadSanitizer: `make tsan` runs many lives (VELA_LIFECYCLE_CYCLES), `make test` a few.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using hosttest::pumpMessages;

int cyclesFromEnvironment()
{
    if (const char* text = std::getenv ("VELA_LIFECYCLE_CYCLES"))
        return juce::jmax (1, juce::String (text).getIntValue());

    return 4;
}

/** Waits for a worker while the message loop runs (the hosted formats restore a state under
    a lock of the message thread); one that does not finish in time is taken for a deadlock. */
template <typename T>
T finishOrAbort (std::future<T>& f, const char* what)
{
    for (int waited = 0; f.wait_for (std::chrono::seconds (0)) != std::future_status::ready && waited < 60000; waited += 10)
        pumpMessages (10);

    if (f.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not finish: deadlock";
        std::abort();
    }

    return f.get();
}

struct HostLifecycle : public ::testing::TestWithParam<velahost::Format>
{
    juce::AudioPluginFormatManager formats;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto plugin = hosttest::loadBuilt (formats, GetParam(), rate, blockSize);
        return plugin;
    }

    std::string name() const { return GetParam() == velahost::Format::vst3 ? "VST3" : "LV2"; }
};
} // namespace

TEST_P (HostLifecycle, SurvivesTheHostsThreadsAndDestructionAtAnyMoment)
{
    const bool haveDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    const int cycles = cyclesFromEnvironment();
    std::mt19937 random (20261213u + (unsigned) GetParam());
    int editorsOpened = 0, saves = 0, restores = 0;
    torture::Stats total;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, blockSize);

        std::atomic<bool> stop { false };

        // Audio with automation of every parameter (OS switches among them) between blocks.
        torture::Options options;
        options.seed = (juce::uint32) (1000 + cycle);
        options.hostileValues = false;
        // JUCE 7.0.5's VST3 wrapper overruns its scratch buffer on blocks above the prepared size.
        options.oversizeBlocks = false;
        options.stop = &stop;

        auto audio = std::async (std::launch::async, [&plugin, options] {
            torture::Driver driver (*plugin, options);
            driver.runBlocks (blockSize, 1 << 30);
            return driver.getStats();
        });

        // The host's save thread: a save every few milliseconds, a restore now and then.
        auto state = std::async (std::launch::async, [&plugin, &stop, seed = random()] {
            std::mt19937 r (seed);
            std::pair<int, int> counts;

            while (! stop)
            {
                {
                    // JUCE's hosting wants state calls on the message thread (its LV2 host shares a
                    // lilv world, not thread safe, with its editors): a host's save thread holds
                    // the message thread's lock. The plug-in still meets them beside its own
                    // message thread and the audio.
                    const juce::MessageManagerLock hostLock;
                    juce::MemoryBlock blob;
                    plugin->getStateInformation (blob);
                    ++counts.first;

                    if (r() % 4 == 0)
                    {
                        plugin->setStateInformation (blob.getData(), (int) blob.getSize());
                        ++counts.second;
                    }
                }

                juce::Thread::sleep (1 + (int) (r() % 4));
            }

            return counts;
        });

        // The message thread: the editor open for up to 1.6 s in half of the lives (long enough
        // for everything it starts after its first second), otherwise just messages.
        const int lifeMs = 20 + (int) (random() % 1600);

        if (cycle % 2 == 0 && haveDisplay)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

            if (editor != nullptr)
            {
                editor->setVisible (true);
                ++editorsOpened;
            }

            pumpMessages (lifeMs);
            editor.reset();
            pumpMessages ((int) (random() % 300));
        }
        else
        {
            pumpMessages (lifeMs);
        }

        // The host stops its threads, then destroys the instance at once, while the plug-in's
        // own message thread goes on with whatever it had started.
        stop = true;
        total.add (finishOrAbort (audio, "audio thread"));

        // The save thread may be waiting for the message thread's lock: keep messages going.
        for (int waited = 0; state.wait_for (std::chrono::seconds (0)) != std::future_status::ready && waited < 60000; waited += 10)
            pumpMessages (10);

        const auto counts = finishOrAbort (state, "state thread");
        saves += counts.first;
        restores += counts.second;

        juce::Thread::sleep ((int) (random() % 60));
        plugin.reset();
    }

    EXPECT_TRUE (total.clean()) << name() << ": " << total.nonFiniteSamples << " non-finite, " << total.subnormalSamples
                                << " subnormal, peak " << total.peak << "; first: " << total.firstFault;
    std::cout << "[ lifecycle] " << name() << ": " << cycles << " lives, " << editorsOpened << " editors, " << saves
              << " saves, " << restores << " restores, " << total.summary() << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostLifecycle, ::testing::Values (velahost::Format::vst3, velahost::Format::lv2),
                          [] (const auto& info) { return info.param == velahost::Format::vst3 ? std::string ("VST3") : std::string ("LV2"); });
