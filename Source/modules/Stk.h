#pragma once

#include <cstdint>
#include <vector>

namespace stk
{
class DSPClient;

/** Sample-rate context shared by a group of per-sample DSP objects.

    Whoever hosts modules owns one, sets its rate on prepare and lets the modules
    that registered as clients hear about the change. The context must outlive
    every client that holds a reference to it.
*/
class Stk
{
public:
    Stk();
    ~Stk();

    Stk (const Stk&) = delete;
    Stk& operator= (const Stk&) = delete;

    /** The current sample rate in Hz (44100 until set). */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Sets the rate and tells every client, in registration order, with
        sampleRateChanged (newRate, oldRate). A rate that is not positive, or
        equals the current one, is ignored and nobody is told.
    */
    void setSampleRate (double newRateHz);

    /** Divides the sample rate for clients that run at a reduced rate. */
    std::int32_t getRateDivisor() const noexcept { return rateDivisor; }

    /** Sets the rate divisor; values below 1 are stored as 1 so that a divided
        rate can never become infinite.
    */
    void setRateDivisor (std::int32_t newDivisor) noexcept;

    /** Appends a client to the notification list unless it is already there. */
    void addSampleRateAlert (DSPClient* client);

    /** Removes the first occurrence of a client; unknown clients are ignored. */
    void removeSampleRateAlert (DSPClient* client) noexcept;

    /** Number of registered clients. */
    int getNumClients() const noexcept { return (int) clients.size(); }

private:
    double sampleRate = 44100.0;
    std::int32_t rateDivisor = 1;
    std::vector<DSPClient*> clients;
};

/** Base of every object that reads its rate from a Stk context and may want to
    hear about rate changes.

    Registration is up to the owner (Stk::addSampleRateAlert); on destruction a
    client always takes itself off its context's list, so the list never holds
    a dangling pointer.
*/
class DSPClient
{
public:
    explicit DSPClient (Stk& context) noexcept : stk (context) {}
    virtual ~DSPClient();

    DSPClient (const DSPClient&) = delete;
    DSPClient& operator= (const DSPClient&) = delete;

    /** Called by the context after its rate changed. Does nothing by default. */
    virtual void sampleRateChanged (double newRateHz, double oldRateHz);

    /** The context this object reads its rate from. */
    Stk& getContext() const noexcept { return stk; }

protected:
    Stk& stk;
};
} // namespace stk
