#include "LatencyReporter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace vela
{
namespace
{
class Poll : private juce::Timer
{
public:
    void join (const void* owner, std::function<bool()> report)
    {
        const juce::ScopedLock lock (entriesLock);
        entries.push_back ({ owner, std::move (report) });

        if (entries.size() == 1)
            startTimer (LatencyReporter::periodMs);
    }

    void leave (const void* owner)
    {
        // Recursive lock: a host that destroys another instance from inside a latency report
        // (on the message thread) comes back here on the same thread.
        const juce::ScopedLock lock (entriesLock);

        for (auto& entry : entries)
            if (entry.owner == owner)
                entry.owner = nullptr;

        if (reporting == 0)
            removeLeft();
    }

private:
    struct Entry
    {
        const void* owner;
        std::function<bool()> report;
    };

    void timerCallback() override
    {
        const juce::ScopedLock lock (entriesLock);
        ++reporting;
        bool audioRan = false;

        // By index: a report may make an instance leave (or join) on this thread.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].owner != nullptr)
            {
                auto report = entries[i].report;
                audioRan = report() || audioRan;
            }

        --reporting;
        removeLeft();

        // A new instance joins at the fast period; the first poll then sets the pace.
        const int period = audioRan ? LatencyReporter::periodMs : LatencyReporter::restingPeriodMs;

        if (! entries.empty() && getTimerInterval() != period)
            startTimer (period);
    }

    void removeLeft()
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.owner == nullptr; }),
                       entries.end());

        if (entries.empty())
            stopTimer();
    }

    juce::CriticalSection entriesLock;
    std::vector<Entry> entries;
    int reporting = 0;
};

// Never destroyed: a timer must not die on a thread other than the message thread while it
// may be running, and the last instance may well be destroyed on such a thread. It is
// stopped whenever no instance is left.
Poll& poll()
{
    static auto* instance = new Poll();
    return *instance;
}
} // namespace

void LatencyReporter::join (const void* owner, std::function<bool()> report)
{
    poll().join (owner, std::move (report));
}

void LatencyReporter::leave (const void* owner)
{
    poll().leave (owner);
}
} // namespace vela
