#pragma once

#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <initializer_list>
#include <unistd.h>

namespace vela::test
{
/** A crash in a test binary (an abort such as "pure virtual method called", a segmentation
    fault) prints the crashing thread's stack to stderr before the process dies, so that a crash
    seen once under load in CI leaves something to read. Frames in a loaded plug-in show as
    library+offset, for addr2line. */
inline void printBacktraceOnCrash()
{
    static const auto handler = [] (int signal)
    {
        static const char header[] = "\n*** crash: the crashing thread's stack ***\n";
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, header, sizeof (header) - 1);

        void* frames[64];
        backtrace_symbols_fd (frames, backtrace (frames, 64), STDERR_FILENO);

        std::signal (signal, SIG_DFL);
        std::raise (signal);
    };

    // Loads libgcc's unwinder now: doing it inside the handler can allocate.
    void* warmUp[1];
    backtrace (warmUp, 1);

    for (int signal : { SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE })
        std::signal (signal, +handler);
}
} // namespace vela::test
