#pragma once

#include <juce_events/juce_events.h>

namespace vela
{
/** Keeps the framework's message thread between two messages for as long as it lives, so that
    nothing it runs (the parameter tree's timer that writes values into the state tree) can
    meet objects being destroyed on another thread. JUCE's VST3 wrapper destroys a plug-in
    under this lock already; its LV2 wrapper destroys it on the host's thread while the
    plug-in's own message thread goes on running.

    On the message thread, or where no message manager exists, it does nothing. Elsewhere it
    waits at most `timeoutMs` for the message thread: a host whose message thread is itself
    waiting for the destruction would otherwise never get it back, so after that the
    destruction goes on without the hold.
*/
class MessageThreadHold
{
public:
    MessageThreadHold() = default;
    ~MessageThreadHold();

    /** Takes the hold (once); answers whether the message thread is now held or is this one. */
    bool acquire (int timeoutMs);

private:
    juce::MessageManager::Lock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace vela
