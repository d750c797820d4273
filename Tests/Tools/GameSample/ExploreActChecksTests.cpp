// The explorer's checks of what a control does after another tap, each shown failing on a planted
// fault and passing what the game sample rightly does: a chosen row's action and a close that sends.

#include "Tools/GameSample/explorer/ExploreActChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace GameExplore;

// The market (window 74) over the main window, its first listing chosen.
ScreenState Market()
{
    ScreenState s;
    s.windows = {2, 5, 74};
    s.parts = {{"2", 1}, {"74", 1}, {"74/EntryContent/0/CellSelect", 1}, {"74/MoneyText", 50000}, {"74/BuyButton", 3}};
    return s;
}

TEST(ExploreActChecks, AChosenRowsActionActsOrSaysWhy)
{
    {
        // Planted: the listing tapped again opened its tip, whose shade took the tap on Buy and
        // closed it; nothing was bought and nothing said.
        ChosenRowCheck check;
        ScreenState tip = Market();
        tip.windows.insert(84);
        tip.parts["84"] = 1;
        check.ActionTapped("74/EntryContent/0", "74/BuyButton", 74, tip, 10.0);
        EXPECT_TRUE(check.Judging());
        EXPECT_EQ(check.Frame(Market(), 10.3), "");
        ScreenState waiting = Market();
        waiting.settled = false;
        EXPECT_EQ(check.Frame(waiting, 11.6), "") << "a screen still waiting is waited for";
        EXPECT_EQ(check.Frame(Market(), 11.7), "74/EntryContent/0 tapped again, then 74/BuyButton, which did nothing "
                                               "and said nothing in 1.7 s (only window 84 over it closed)");
        EXPECT_FALSE(check.Judging());
    }
    // What acting or saying why is: the purchase sent, a refusal's notice, a box, the window's own
    // parts changed (the coins paid, the listing gone).
    ScreenState sent = Market(), notice = Market(), box = Market(), paid = Market(), gone = Market();
    sent.requests = 1;
    notice.notices = 5;
    box.windows.insert(1);
    paid.parts["74/MoneyText"] = 48800;
    gone.parts.erase("74/EntryContent/0/CellSelect");
    for (const ScreenState& after : {sent, notice, box, paid, gone})
    {
        ChosenRowCheck check;
        check.ActionTapped("74/EntryContent/0", "74/BuyButton", 74, Market(), 0.0);
        EXPECT_EQ(check.Frame(after, 0.2), "");
        EXPECT_FALSE(check.Judging());
        EXPECT_EQ(check.Frame(Market(), 3.0), "");
    }
    {
        // Another window's part changing (the main window's clock) is no answer of the action.
        ChosenRowCheck check;
        ScreenState clock = Market();
        clock.parts["2"] = 9;
        check.ActionTapped("74/EntryContent/0", "74/BuyButton", 74, Market(), 0.0);
        EXPECT_NE(check.Frame(clock, 2.0), "");
    }
}

TEST(ExploreActChecks, ARowsOwnActionIsNoChoiceOfItsRow)
{
    // A skill row's Upgrade acts on its row; the row's icon or name chooses it.
    for (const char* action : {"Upgrade", "Up", "Learn", "Buy 20", "Use", "Claim", "Level up"})
        EXPECT_TRUE(NamesAnAction(action)) << action;
    for (const char* choice : {"", "Fireball", "Lv 3", "Zhang Fei", "Update notes", "Usual", "Buyer"})
        EXPECT_FALSE(NamesAnAction(choice)) << choice;
}

CloseSendsCheck Judging()
{
    CloseSendsCheck check;
    check.SetJudged({{{10, 16}, "Mod10Ctrl::SendPermissions"}, {{10, 17}, "Mod10Ctrl::SendJoinSettings"}, {{4, 9}, "Win13Ctrl::SaveFormations"}});
    return check;
}

TEST(ExploreActChecks, ACloseOfAWindowLeftAsItWasSendsNothing)
{
    {
        // Planted: the group window (137) opened from the main window, its settings card shown (a tap
        // that only shows more of the window) and closed untouched: the two settings are sent.
        CloseSendsCheck check = Judging();
        EXPECT_TRUE(check.Knows());
        check.Shown({2}, {});
        check.Acted(2);
        check.Shown({137}, {2});
        check.Acted(137);
        check.Revealed();
        check.Closed("137/CardClose", 137, 5.0);
        EXPECT_TRUE(check.Judging());
        EXPECT_EQ(check.Sent({4, 60}, 5.01), "") << "a query is not judged";
        EXPECT_EQ(check.Sent({10, 16}, 5.05),
                  "137/CardClose sent (10,16) (Mod10Ctrl::SendPermissions) with nothing changed in window 137 since it opened or last sent");
        EXPECT_EQ(check.Sent({10, 17}, 5.06), "") << "one fault for the close";
    }
    {
        // Just saved: the save sent what was changed, the window's X after it has nothing to send.
        CloseSendsCheck check = Judging();
        check.Shown({137}, {2});
        check.Acted(137);
        check.Acted(137);
        EXPECT_EQ(check.Sent({10, 17}, 3.0), "") << "the save itself";
        check.Closed("137/XButton", 137, 4.0);
        EXPECT_NE(check.Sent({10, 17}, 4.1), "");
    }
    {
        // A value stepped on the card (an action that shows nothing new) is a change the close saves.
        CloseSendsCheck check = Judging();
        check.Shown({137}, {2});
        check.Acted(137);
        check.Closed("137/CardClose", 137, 1.0);
        EXPECT_EQ(check.Sent({10, 17}, 1.1), "");
    }
    {
        // A general picked in the picker (16) opened over the formation (13) by the navigation: the
        // formation, shown again, saves the choice on its Back.
        CloseSendsCheck check = Judging();
        check.Shown({13}, {2});
        check.Acted(13);
        check.Revealed();
        check.Shown({16}, {13, 2});
        check.Acted(16);
        check.Shown({13}, {2});
        check.Closed("13/BackButton", 13, 8.0);
        EXPECT_EQ(check.Sent({4, 9}, 8.1), "");
    }
    {
        // A general picked in the picker (16), which its Back put away with the choice unsent; the
        // picker opened again and closed sends the choice: no fault.
        CloseSendsCheck check = Judging();
        check.Shown({13}, {2});
        check.Shown({16}, {13, 2});
        check.Acted(16);
        check.Shown({13}, {2});
        check.Acted(13);
        check.Revealed();
        check.Shown({16}, {13, 2});
        check.Closed("16/CloseButton", 16, 9.0);
        EXPECT_EQ(check.Sent({4, 9}, 9.1), "");
    }
    {
        // A close that sends nothing passes, and a request long after it is not its own.
        CloseSendsCheck check = Judging();
        check.Shown({137}, {2});
        check.Closed("137/CardClose", 137, 10.0);
        check.Frame(10.5);
        EXPECT_TRUE(check.Judging());
        check.Frame(11.2);
        EXPECT_FALSE(check.Judging());
        EXPECT_EQ(check.Sent({10, 16}, 11.3), "");
    }
    {
        // The uses window's Back brings the market again and the person taps its Buy 0.4 s later:
        // the purchase is the Buy's, not the close's.
        CloseSendsCheck check;
        check.SetJudged({{{9, 3}, "Win74Ctrl::SendBuy"}});
        check.Shown({85}, {74, 2});
        check.Closed("85/UsesBack", 85, 30.0);
        check.Shown({74}, {2});
        check.Acted(74);
        EXPECT_FALSE(check.Judging());
        EXPECT_EQ(check.Sent({9, 3}, 30.5), "");
    }
    {
        // A window opened anew holds what it was given: a change made before it closed is gone.
        CloseSendsCheck check = Judging();
        check.Shown({137}, {2});
        check.Acted(137);
        check.Shown({2}, {});
        check.Acted(2);
        check.Shown({137}, {2});
        check.Closed("137/CardClose", 137, 20.0);
        EXPECT_NE(check.Sent({10, 16}, 20.1), "");
    }
}
} // namespace
