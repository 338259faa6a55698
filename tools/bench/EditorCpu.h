#pragma once

// What an open editor costs the host's process: its CPU time over a stretch of the message loop,
// with or without an audio thread running the plug-in in real time beside it. The audio thread
// measures its own CPU time. The editor's own work runs on the threads of the message loop: the
// main thread and JUCE's timer threads (the host's and the plug-in's), read from /proc.

#include "BenchSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velabench
{
/** CPU seconds (user + system) of the whole process so far. */
inline double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** CPU seconds of the calling thread so far. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

/** CPU seconds so far of the threads that run the message loop: the main thread and every thread
    named "JUCE Timer" (one per copy of JUCE in the process). Left out: the audio thread, and the
    thread JUCE's VST3 wrapper runs the plug-in's messages on until a window attaches it to the
    host's loop (it wakes every millisecond while no editor is open, and stops when one opens). */
inline double messageLoopCpuSeconds()
{
    const auto main = std::to_string ((long) getpid());
    double seconds = 0.0;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
        {
            const std::string tid = entry->d_name;

            if (tid.empty() || tid[0] == '.')
                continue;

            std::string comm;
            std::getline (std::ifstream ("/proc/self/task/" + tid + "/comm"), comm);

            if (tid != main && comm != "JUCE Timer")
                continue;

            // schedstat's first field: nanoseconds on a CPU.
            double ns = 0.0;

            if (std::ifstream (("/proc/self/task/" + tid + "/schedstat")) >> ns)
                seconds += 1e-9 * ns;
        }

        closedir (dir);
    }

    return seconds;
}

/** Runs the plug-in in real time, block after block, over the bench signal looped, as a host's
    audio thread would; the plug-in must be prepared for the rate and block size. */
class RealTimeAudio
{
public:
    RealTimeAudio (juce::AudioProcessor& p, double sampleRate, int blockSize)
        : plugin (p), rate (sampleRate), block (blockSize), signal (makeSignal (sampleRate))
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        stop = true;
        thread.join();
    }

    /** CPU seconds the audio thread has spent so far (updated after every block). */
    double cpuSeconds() const noexcept { return cpu.load(); }

private:
    void run()
    {
        const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) block / rate);
        auto next = std::chrono::steady_clock::now();
        int position = 0;

        while (! stop)
        {
            buffer.clear();

            for (int i = 0; i < block; ++i)
            {
                buffer.setSample (0, i, signal.left[(size_t) position]);
                buffer.setSample (1, i, signal.right[(size_t) position]);
                position = (position + 1) % signal.frames();
            }

            plugin.processBlock (buffer, midi);
            cpu = threadCpuSeconds();

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& plugin;
    const double rate;
    const int block;
    const StereoSignal signal;
    std::atomic<bool> stop { false };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

/** Percent of one core: the whole process's, the audio thread's, and the message loop's threads'
    (see messageLoopCpuSeconds). */
struct CpuShare
{
    double processPercent = 0.0, audioPercent = 0.0, loopPercent = 0.0;
};

/** Runs the message loop for a number of seconds, blocked in it between events as a host's
    loop is (no polling), and measures the process's CPU time meanwhile. */
inline CpuShare measureMessageLoop (double seconds, const RealTimeAudio* audio)
{
    using clock = std::chrono::steady_clock;

    // Wakes the loop at least this often, so that it ends on time in a window with no timers.
    struct Heartbeat : juce::Timer
    {
        Heartbeat() { startTimer (500); }
        void timerCallback() override {}
    } heartbeat;

    const auto start = clock::now();
    const double process0 = processCpuSeconds(), audio0 = audio != nullptr ? audio->cpuSeconds() : 0.0;
    const double loop0 = messageLoopCpuSeconds();

    while (clock::now() - start < std::chrono::duration<double> (seconds))
        juce::dispatchNextMessageOnSystemQueue (false);

    const double wall = std::chrono::duration<double> (clock::now() - start).count();
    CpuShare share;
    share.processPercent = 100.0 * (processCpuSeconds() - process0) / wall;
    share.audioPercent = audio != nullptr ? 100.0 * (audio->cpuSeconds() - audio0) / wall : 0.0;
    share.loopPercent = 100.0 * (messageLoopCpuSeconds() - loop0) / wall;
    return share;
}
} // namespace velabench
