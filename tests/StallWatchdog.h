#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace vela::test
{
/** Prints the stack of every thread of this process to stderr (gdb attached to it, when the
    machine has gdb): what a hang leaves to read. */
inline void printEveryThreadsStack()
{
    std::fflush (stderr);
    const auto command = "gdb -batch -nx -p " + std::to_string (::getpid())
                         + " -ex 'thread apply all bt' 1>&2 2>/dev/null || echo 'gdb could not attach' 1>&2";
    [[maybe_unused]] const int status = std::system (command.c_str());
}

/** Ends a test process that has not finished within its time, after printing the stack of
    every thread (gdb attached to the process, when the machine has it), so that a hang seen
    once under load leaves something to read. The time must be shorter than the test's CTest
    timeout, which would kill the process without a word. VELA_STALL_SECONDS overrides it
    (sanitizer builds run slower). */
class StallWatchdog
{
public:
    explicit StallWatchdog (int defaultSeconds)
    {
        int seconds = defaultSeconds;

        if (const char* text = std::getenv ("VELA_STALL_SECONDS"))
            seconds = std::atoi (text);

        if (seconds <= 0)
            return;

        watcher = std::thread ([this, seconds] {
            std::unique_lock<std::mutex> lock (mutex);

            if (finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return done; }))
                return;

            std::fprintf (stderr, "\n*** stall: the test ran past %d s; every thread's stack follows ***\n", seconds);
            printEveryThreadsStack();
            std::abort();
        });
    }

    ~StallWatchdog()
    {
        if (! watcher.joinable())
            return;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};
} // namespace vela::test
