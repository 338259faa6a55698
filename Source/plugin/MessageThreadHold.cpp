#include "MessageThreadHold.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vela
{
MessageThreadHold::~MessageThreadHold()
{
    if (held)
        lock.exit();
}

bool MessageThreadHold::acquire (int timeoutMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
        return true;

    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;

    // The lock waits until it is given or aborted; this gives up on it after the timeout.
    std::thread giveUp ([&] {
        std::unique_lock<std::mutex> guard (mutex);

        if (! answered.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return done; }))
            lock.abort();
    });

    held = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (mutex);
        done = true;
    }

    answered.notify_all();
    giveUp.join();
    return held;
}
} // namespace vela
