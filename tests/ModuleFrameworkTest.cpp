/*
 * Tests the shared stk::Stk context and the module pieces built on it. Clients registered with
 * addSampleRateAlert receive (new, old) rates in registration order, once each. Rates that are
 * zero, negative, NaN or equal to the current rate notify nobody and leave the rate unchanged.
 * Removed or destroyed clients drop off the list, and the rate divisor is held at a minimum of 1.
 * AbsModule resolves ports by name, with the first definition of a name winning. The one-pole low-
 * and high-pass must follow a step as complementary exponentials.
 */
#include "modules/AbsModule.h"
#include "modules/AnalogFilterModule.h"
#include "modules/OnePole.h"
#include "modules/Stk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Records every notification it receives, into a log shared by several clients.
struct RecordingClient : public stk::DSPClient
{
    // The log is held by reference and shared by every client in a test, so it must outlive them.
    RecordingClient (stk::Stk& s, int clientId, std::vector<std::pair<int, std::pair<double, double>>>& l)
        : stk::DSPClient (s), id (clientId), log (l) {}

    void sampleRateChanged (double newRate, double oldRate) override { log.push_back ({ id, { newRate, oldRate } }); }

    int id;
    std::vector<std::pair<int, std::pair<double, double>>>& log;
};

struct TwoPortModule : public AbsModule
{
    explicit TwoPortModule (stk::Stk& s) : AbsModule (s, "TwoPortModule")
    {
        defineInput ("In", &first);
        // This is a second "In" definition, which the test below shows is ignored: lookups and
        // connections reach only `first`.
        defineInput ("In", &second);
        defineOutput ("Out", nullptr);
    }

    void stkReset() override {}

    IBlock* first = nullptr;
    IBlock* second = nullptr;
};
} // namespace

TEST (Stk, NotifiesClientsInRegistrationOrderWithNewAndOldRate)
{
    stk::Stk context;
    std::vector<std::pair<int, std::pair<double, double>>> log;
    RecordingClient a (context, 1, log), b (context, 2, log);

    // Registering b before a, with b repeated, makes the log order 2, 1 and holds b to a single
    // entry.
    context.addSampleRateAlert (&b);
    context.addSampleRateAlert (&a);
    context.addSampleRateAlert (&b); // already there: still notified once

    EXPECT_EQ (context.getSampleRate(), 44100.0);
    context.setSampleRate (96000.0);

    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[0].first, 2);
    EXPECT_EQ (log[1].first, 1);
    EXPECT_EQ (log[0].second, std::make_pair (96000.0, 44100.0));
    EXPECT_EQ (context.getSampleRate(), 96000.0);
}

TEST (Stk, RejectedRatesNotifyNobodyAndKeepTheRate)
{
    stk::Stk context;
    std::vector<std::pair<int, std::pair<double, double>>> log;
    RecordingClient a (context, 1, log);
    context.addSampleRateAlert (&a);

    // 44100 is the current rate, so it is also rejected without notification.
    for (double rate : { 0.0, -48000.0, 44100.0, std::nan ("") })
    {
        context.setSampleRate (rate);
        EXPECT_EQ (context.getSampleRate(), 44100.0) << rate;
    }

    EXPECT_TRUE (log.empty());
}

TEST (Stk, ClientsLeaveTheListWhenRemovedOrDestroyed)
{
    stk::Stk context;
    std::vector<std::pair<int, std::pair<double, double>>> log;
    RecordingClient kept (context, 1, log), removed (context, 2, log);
    auto destroyed = std::make_unique<RecordingClient> (context, 3, log);

    for (auto* c : { &kept, &removed, destroyed.get() })
        context.addSampleRateAlert (c);

    context.removeSampleRateAlert (&removed);
    context.removeSampleRateAlert (&removed); // unknown now: ignored
    // Destroying a client takes it off the list without an explicit remove, which leaves a single
    // client.
    destroyed.reset();

    EXPECT_EQ (context.getNumClients(), 1);
    context.setSampleRate (48000.0);
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0].first, 1);
}

TEST (Stk, RateDivisorNeverDropsBelowOne)
{
    stk::Stk context;
    EXPECT_EQ (context.getRateDivisor(), 1);

    // Zero and negative divisors become 1, while positive values are kept.
    const std::pair<int, int> cases[] = { { 4, 4 }, { 1, 1 }, { 0, 1 }, { -3, 1 } };

    for (auto [in, expected] : cases)
    {
        context.setRateDivisor (in);
        EXPECT_EQ (context.getRateDivisor(), expected) << in;
    }
}

TEST (AbsModule, FirstRegistrationOfANameWinsAndConnectingWritesTheSlot)
{
    stk::Stk context;
    TwoPortModule module (context);
    AnalogFilterModule source (context);

    EXPECT_EQ (module.getName(), "TwoPortModule");
    EXPECT_EQ (module.getInput ("In"), &module.first);
    EXPECT_EQ (module.getInput ("Missing"), nullptr);
    EXPECT_EQ (module.getOutput ("Missing"), nullptr);

    // Connecting writes the source block's address into the pointer passed to defineInput.
    // Connecting nullptr also succeeds and clears it.
    EXPECT_TRUE (module.connectInput ("In", &source.filterBlock));
    EXPECT_EQ (module.first, &source.filterBlock);
    EXPECT_EQ (module.second, nullptr);
    EXPECT_FALSE (module.connectInput ("Missing", &source.filterBlock));

    EXPECT_TRUE (module.connectInput ("In", nullptr));
    EXPECT_EQ (module.first, nullptr);
}

TEST (OnePole, TenHertzPoleFollowsAStepAsAnExponential)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        stk::Stk context;
        OnePoleLP lp (context);
        OnePoleHP hp (context);
        lp.coefficient = hp.coefficient = tenHertzPoleCoefficient (rate);

        // One time constant of a 10 Hz pole is rate / (2 pi 10) samples.
        const int n = (int) std::lround (rate / (2.0 * 3.141592653589793 * 10.0));
        float low = 0.0f, high = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            low = lp.process (1.0f);
            high = hp.process (1.0f);
        }

        const long double a = std::exp (-2.0L * 3.14159265358979323846L * 10.0L / (long double) rate);
        const auto expected = (double) (1.0L - std::pow (a, (long double) n));
        EXPECT_NEAR (low, expected, 1e-5) << rate;
        // The high-pass output is the complement of the low-pass for the same coefficient. The
        // tolerance allows for float processing.
        EXPECT_NEAR (high, 1.0 - expected, 1e-5) << rate;
        EXPECT_NEAR (low, 1.0 - std::exp (-1.0), 2e-3) << rate;
    }
}
