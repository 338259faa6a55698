/*
 * Implements the shared sample-rate context and its list of clients: setSampleRate tells each
 * client of a real change, passing new and old rates, and a client's destructor takes itself off
 * the list.
 */
#include "Stk.h"

#include <algorithm>

namespace stk
{
Stk::Stk()
{
    // Most owners register a handful of clients; keep early registrations cheap.
    clients.reserve (32);
}

Stk::~Stk() = default;

void Stk::setSampleRate (double newRateHz)
{
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (! (newRateHz > 0.0) || newRateHz == sampleRate)
        return;

    // The rate is stored before the clients are told, so one that reads getSampleRate() in its
    // callback sees the new rate.
    const double oldRate = sampleRate;
    sampleRate = newRateHz;

    for (auto* client : clients)
        client->sampleRateChanged (newRateHz, oldRate);
}

void Stk::setRateDivisor (std::int32_t newDivisor) noexcept
{
    rateDivisor = std::max<std::int32_t> (newDivisor, 1);
}

void Stk::addSampleRateAlert (DSPClient* client)
{
    if (client != nullptr && std::find (clients.begin(), clients.end(), client) == clients.end())
        clients.push_back (client);
}

void Stk::removeSampleRateAlert (DSPClient* client) noexcept
{
    const auto it = std::find (clients.begin(), clients.end(), client);

    if (it != clients.end())
        clients.erase (it);
}

DSPClient::~DSPClient()
{
    stk.removeSampleRateAlert (this);
}

void DSPClient::sampleRateChanged (double, double) {}
} // namespace stk
