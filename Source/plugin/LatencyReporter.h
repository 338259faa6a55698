#pragma once

#include <functional>

namespace vela
{
/** Tells hosts about latency changes that came from the audio thread (automation of the
    oversampling switches), from the message thread, where a host may be called.

    One message-thread poll serves every instance in the process. An instance joins with its
    report function when it is built and leaves first thing when it is destroyed; the poll runs
    every report while it holds the list's lock, so once leave() has returned no report runs
    for that instance any more, whichever thread destroys it. The poll itself is never
    destroyed while instances exist, so a host that destroys an instance on its own thread,
    while the framework's message thread runs, can never meet a timer half torn down.
*/
class LatencyReporter
{
public:
    /** Adds an instance's report, called on the message thread: every periodMs while any
        instance's audio runs, every restingPeriodMs while none does (then only the message
        thread changes settings, and a poll that finds nothing costs a wake-up). The report
        returns whether the instance processed audio since its last report. */
    static void join (const void* owner, std::function<bool()> report);

    /** Removes it; waits for a report of it that is running now. Any thread. */
    static void leave (const void* owner);

    /** The poll's periods, with audio running and without. */
    static constexpr int periodMs = 50;
    static constexpr int restingPeriodMs = 250;
};
} // namespace vela
