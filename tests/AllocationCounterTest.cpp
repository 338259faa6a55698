#include "AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Where each allocation escapes to, so the compiler cannot drop a malloc/free pair.
void* volatile sink = nullptr;
juce::AudioBuffer<double> scratch (2, 4096);
} // namespace

// The counter must see what an audio thread could do by mistake: JUCE's HeapBlock (malloc,
// calloc, realloc, free) as well as new and delete; otherwise every "no allocation" test passes.
TEST (AllocationCounter, SeesEveryKindOfHeapCall)
{
    struct Case { const char* what; std::function<void()> action; std::size_t calls; };
    const Case cases[] = {
        { "malloc and free", [] { sink = std::malloc (64); std::free (sink); }, 2 },
        { "calloc and free", [] { sink = std::calloc (4, 16); std::free (sink); }, 2 },
        { "realloc", [] { sink = std::malloc (8); sink = std::realloc (sink, 4096); std::free (sink); }, 3 },
        { "new and delete", [] { auto* p = new int (3); sink = p; delete p; }, 2 },
        { "aligned new", [] { struct alignas (64) Wide { float x[16]; }; auto* p = new Wide(); sink = p; delete p; }, 2 },
        { "AudioBuffer growing", [] { juce::AudioBuffer<double> b (2, 16); b.setSize (2, 4096); sink = b.getWritePointer (0); }, 1 },
        { "AudioBuffer within its size", [] { scratch.setSize (2, 512, false, false, true); sink = scratch.getWritePointer (0); }, 0 },
    };

    for (const auto& c : cases)
    {
        AllocationCounter counter;
        c.action();

        if (c.calls == 0)
            EXPECT_EQ (counter.count(), 0u) << c.what;
        else
            EXPECT_GE (counter.count(), c.calls) << c.what;
    }
}
