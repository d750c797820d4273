// The explorer's check of a burst of taps, failing on a second request that spends or claims.

#include "Tools/GameSample/explorer/ExploreBurstCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

TEST(ExploreBurstCheck, ABurstSendsAtMostOneRequestThatSpendsOrClaims)
{
    BurstCheck burst;
    EXPECT_FALSE(burst.Knows());
    burst.SetSpending({{{3, 10}, "Win80Ctrl::SendBuy"}, {{15, 4}, "Win112Ctrl::ClaimCard"}, {{4, 23}, "Mod4Sub23Ctrl::SendUpgrade"}});
    EXPECT_TRUE(burst.Knows());
    // Planted: five taps on Buy that reach the server twice.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({3, 34});
    burst.Sent({3, 10});
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (3,10) (Win80Ctrl::SendBuy)");
    // A purchase and a claim are two as well.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({15, 4});
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 1 x (3,10) (Win80Ctrl::SendBuy), 1 x (15,4) (Win112Ctrl::ClaimCard)");
    // One purchase, and a page turned for each tap, are what a person meant.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({15, 101});
    burst.Sent({15, 101});
    EXPECT_EQ(burst.End(), "");
    // Requests outside a burst are not its own.
    burst.Sent({3, 10});
    burst.Sent({3, 10});
    burst.Begin();
    EXPECT_EQ(burst.End(), "");
    // Taps within the game's burst gap are one burst, by the times they went down: two upgrades
    // 0.27 s apart are one too many.
    burst.Begin();
    burst.Tapped(10.0);
    burst.Tapped(10.27);
    burst.Sent({4, 23});
    burst.Sent({4, 23});
    burst.Tapped(10.44);
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (4,23) (Mod4Sub23Ctrl::SendUpgrade)");
    // A tap 0.40 s after the one before (its pause stretched by slow frames) is a new tap, seen the
    // last one's answer: an upgrade at the first tap and one at it are two a person meant, the
    // later taps of its own run sending nothing more.
    burst.Begin();
    burst.Tapped(20.0);
    burst.Sent({4, 23});
    burst.Tapped(20.40);
    burst.Sent({4, 23});
    burst.Tapped(20.67);
    burst.Tapped(20.84);
    EXPECT_EQ(burst.End(), "");
    // A fault in an earlier run stays the burst's fault.
    burst.Begin();
    burst.Tapped(30.0);
    burst.Sent({3, 10});
    burst.Tapped(30.1);
    burst.Sent({3, 10});
    burst.Tapped(30.6);
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (3,10) (Win80Ctrl::SendBuy)");
}
} // namespace
