// The explorer's checks of what a window shows against the state, each shown failing on a planted
// fault and passing what a window that follows the state shows: a stale window, a role's numbers
// left by `>`, a badge with nothing behind it and an item read as a currency.

#include "Tools/GameSample/explorer/ExploreStateChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

// Recruit's texts: its gold and a tip it picks at each opening.
WindowTexts Recruit(const std::string& gold, const std::string& tip = "Every tenth draw brings a general")
{
    return {{"73/DrawMain/Title", "Recruit"}, {"73/DrawMain/CurrencyText", gold}, {"73/DrawMain/DrawHint", tip},
            {"73/DrawMain/Countdown", "Resets at 23:59"}};
}

// The window opened by its control, the state changed while it showed (a draw paid) and it drew
// what it drew, then closed and opened again twice by the same control with nothing changed between.
std::string CloseAndOpenTwice(StaleCheck& check, const WindowTexts& open, const WindowTexts& afterAnswer, const WindowTexts& again1,
                              const WindowTexts& again2, const std::string& secondControl = "2/EntryRecruit")
{
    EXPECT_EQ(check.Opened(73, "2/EntryRecruit", open, 10, 9), "");
    check.Looked(73, afterAnswer, 12);
    std::string opener;
    EXPECT_TRUE(check.Due(73, opener));
    EXPECT_EQ(opener, "2/EntryRecruit");
    check.Closed(73, 12);
    // Its own opening's questions answered after it came: 12 when it came, 14 when it settled.
    const std::string first = check.Opened(73, "2/EntryRecruit", again1, 14, 12);
    EXPECT_EQ(first, "");
    check.Closed(73, 14);
    return first + check.Opened(73, secondControl, again2, 16, 14);
}

TEST(ExploreStateChecks, AStaleWindowIsOneThatOpenedAgainShowsWhatTheAnswerChanged)
{
    {
        // Planted: Recruit kept the gold it showed at its opening after the draw paid 200.
        StaleCheck check;
        const std::string fault = CloseAndOpenTwice(check, Recruit("12000"), Recruit("12000"), Recruit("11800"), Recruit("11800"));
        EXPECT_NE(fault.find("window 73 showed \"12000\" at 73/DrawMain/CurrencyText"), std::string::npos) << fault;
        EXPECT_NE(fault.find("\"11800\" once opened again by the same control"), std::string::npos) << fault;
    }
    {
        // The window that followed the state: the same before its close and after.
        StaleCheck check;
        EXPECT_EQ(CloseAndOpenTwice(check, Recruit("12000"), Recruit("11800"), Recruit("11800"), Recruit("11800")), "");
        EXPECT_FALSE(check.Checking(73));
    }
    {
        // What differs at every opening (a tip picked anew) is no fault, nor is a clock.
        StaleCheck check;
        EXPECT_EQ(CloseAndOpenTwice(check, Recruit("12000", "Tip A"), Recruit("11800", "Tip A"), Recruit("11800", "Tip B"),
                                    Recruit("11800", "Tip C")),
                  "");
        WindowTexts late = Recruit("11800");
        late["73/DrawMain/Countdown"] = "Resets at 23:58";
        StaleCheck clocks;
        EXPECT_EQ(CloseAndOpenTwice(clocks, Recruit("12000"), Recruit("11800"), late, late), "");
    }
    {
        // Opened again by another control: not the same window's opening, nothing to compare.
        StaleCheck check;
        EXPECT_EQ(CloseAndOpenTwice(check, Recruit("12000"), Recruit("12000"), Recruit("11800"), Recruit("11800"), "6/Recruit"), "");
    }
    {
        // Opened again by the same row of a list that now holds another role: another subject.
        StaleCheck check;
        WindowTexts zhao = Recruit("12000");
        zhao[kShownSubject] = "ZhaoYun";
        WindowTexts guan = Recruit("11800");
        guan[kShownSubject] = "Guan Yu";
        EXPECT_EQ(CloseAndOpenTwice(check, zhao, zhao, guan, guan), "");
    }
    {
        // A part the person changed while the window showed (a tab, another role) is not compared.
        StaleCheck check;
        WindowTexts tab = Recruit("12000");
        tab["73/DrawMain/PoolName"] = "Hero pool";
        WindowTexts chosen = tab;
        chosen["73/DrawMain/PoolName"] = "Jade pool";
        EXPECT_EQ(CloseAndOpenTwice(check, tab, chosen, tab, tab), "");
    }
}

TEST(ExploreStateChecks, AStaleWindowIsOnlyJudgedWhenTheStateChangedWhileItShowedAndNotAfter)
{
    {
        // Nothing changed while it showed: not due, and its opening again is nothing to judge.
        StaleCheck check;
        EXPECT_EQ(check.Opened(73, "2/EntryRecruit", Recruit("12000"), 10, 9), "");
        check.Looked(73, Recruit("12000"), 10);
        std::string opener;
        EXPECT_FALSE(check.Due(73, opener));
        check.Closed(73, 10);
        EXPECT_FALSE(check.Checking(73));
    }
    {
        // A change after its last look (it closed before it could show it), or while it was closed:
        // what it shows again may rightly differ.
        StaleCheck check;
        EXPECT_EQ(check.Opened(73, "2/EntryRecruit", Recruit("12000"), 10, 9), "");
        check.Looked(73, Recruit("12000"), 11);
        check.Closed(73, 12);
        EXPECT_FALSE(check.Checking(73));
        StaleCheck closed;
        EXPECT_EQ(closed.Opened(73, "2/EntryRecruit", Recruit("12000"), 10, 9), "");
        closed.Looked(73, Recruit("12000"), 11);
        closed.Closed(73, 11);
        EXPECT_TRUE(closed.Checking(73));
        EXPECT_EQ(closed.Opened(73, "2/EntryRecruit", Recruit("11800"), 13, 12), "");
        EXPECT_FALSE(closed.Checking(73));
    }
}

std::vector<RoleNumbers> Roles() { return {{"ZhaoYun", 20, 3400}, {"Guan Yu", 18, 900}, {"Zhang Fei", 12, 40}}; }

WindowTexts RoleWindow(const std::string& name, const std::string& level, const std::string& exp)
{
    return {{"15/Header/NameText", name}, {"15/Header/LevelText", level}, {"15/Header/ExpText", exp}, {"15/Header/LevelLabel", "Level"},
            {"15/BonusPanel/BonusTitle", "The Saint of War"}};
}

TEST(ExploreStateChecks, TheNumbersShownAfterAnArrowAreThoseOfTheRoleShown)
{
    // Planted: the Bonuses tab's `>` brings Guan Yu with ZhaoYun's level and experience.
    const std::string level =
        RoleNumbersFault(15, "15/NextRole", RoleWindow("ZhaoYun", "20", "3400/5000"), RoleWindow("Guan Yu", "20", "3400/5000"), Roles());
    EXPECT_EQ(level, "after a tap on 15/NextRole window 15 shows Guan Yu, yet 15/Header/ExpText still reads "
                     "\"3400/5000\", ZhaoYun's experience; Guan Yu's is 900")
        << level;
    WindowTexts lv = RoleWindow("Guan Yu", "Lv.18", "900/4500");
    EXPECT_NE(RoleNumbersFault(15, "15/PreviousRole", lv, RoleWindow("Zhang Fei", "Lv.18", "40/100"), Roles()).find("Guan Yu's level; Zhang Fei's is 12"),
              std::string::npos);
    // His own numbers, or a window that shows no one role, or the same role (a tab): nothing to say.
    EXPECT_EQ(RoleNumbersFault(15, "15/NextRole", RoleWindow("ZhaoYun", "20", "3400/5000"), RoleWindow("Guan Yu", "18", "900/4500"), Roles()), "");
    EXPECT_EQ(RoleNumbersFault(15, "15/TabBonuses", RoleWindow("Guan Yu", "18", "900/4500"), RoleWindow("Guan Yu", "18", "900/4500"), Roles()), "");
    WindowTexts both = RoleWindow("ZhaoYun", "20", "3400/5000");
    both["15/Strip/Name1"] = "Guan Yu";
    EXPECT_EQ(RoleNumbersFault(15, "15/NextRole", both, RoleWindow("Guan Yu", "20", "3400/5000"), Roles()), "");
    // A bare number is a level only where its part says so: an amount that stays is none.
    WindowTexts amount = RoleWindow("ZhaoYun", "20", "");
    amount["15/ActionSlot1/Cost"] = "20";
    WindowTexts amountAfter = RoleWindow("Guan Yu", "18", "");
    amountAfter["15/ActionSlot1/Cost"] = "20";
    EXPECT_EQ(RoleNumbersFault(15, "15/NextRole", amount, amountAfter, Roles()), "");
}

TEST(ExploreStateChecks, ABadgeLeadsToSomethingWaiting)
{
    struct Case
    {
        const char* what;
        BadgeCheck::After after;
        const char* fault; // empty: none
    };
    BadgeCheck::After opened;
    opened.opened = {77};
    BadgeCheck::After waiting = opened;
    waiting.waiting = true;
    BadgeCheck::After notice;
    notice.notice = true;
    BadgeCheck::After shown;
    shown.revealed = true;
    BadgeCheck::After read = shown;
    read.read = true;
    const Case cases[] = {
        // Planted: the Steps window's rows badged with no Claim; Chang'an's badge and its notice; the
        // side menu's arrow red once its entries have nothing waiting.
        {"a window with nothing waiting", opened, "2/EntrySteps wore a badge, and the window 77 its tap opened shows nothing badged or to act on"},
        {"a notice alone", notice, "2/EntrySteps wore a badge, and its tap was answered by a notice alone"},
        {"parts shown with nothing waiting", shown, "2/EntrySteps wore a badge, and what its tap showed holds nothing badged or to act on"},
        {"a window with a claim", waiting, ""},
        // A channel's unread mark, gone as its tab shows the new messages.
        {"lines to read shown", read, ""},
    };
    for (const Case& c : cases)
    {
        BadgeCheck check;
        check.Tapped("2/EntrySteps", 10.0);
        // A look too soon after the tap says nothing yet; what it brought may still be filled by
        // an answer, so it is judged when the tap is given up.
        EXPECT_EQ(check.Look(c.after, 10.2), "") << c.what;
        EXPECT_EQ(check.Look(c.after, 11.0), "") << c.what;
        EXPECT_EQ(check.Look(c.after, 16.5), c.fault) << c.what;
        EXPECT_FALSE(check.Open()) << c.what;
    }
    // A claim that shows a moment after the tab it waits behind: no fault.
    BadgeCheck late;
    late.Tapped("90/ColumnTab1", 10.0);
    EXPECT_EQ(late.Look(shown, 11.0), "");
    EXPECT_TRUE(late.Open());
    BadgeCheck::After claimShown = shown;
    claimShown.waiting = true;
    EXPECT_EQ(late.Look(claimShown, 11.6), "");
    EXPECT_FALSE(late.Open());
    // The next tap comes: a look long enough after the badge's tap is the last, one too soon none.
    BadgeCheck next;
    next.Tapped("2/EntrySteps", 10.0);
    EXPECT_EQ(next.Look(opened, 10.3, true), "");
    EXPECT_FALSE(next.Open());
    next.Tapped("2/EntrySteps", 10.0);
    EXPECT_NE(next.Look(opened, 11.0, true), "");
    // A tap that nothing answered is waited for, then let be.
    BadgeCheck quiet;
    quiet.Tapped("2/EntrySteps", 10.0);
    EXPECT_EQ(quiet.Look({}, 11.0), "");
    EXPECT_TRUE(quiet.Open());
    EXPECT_EQ(quiet.Look({}, 17.0), "");
    EXPECT_FALSE(quiet.Open());
}

TEST(ExploreStateChecks, AnItemTheBagHoldsReadsTheBagsCount)
{
    // Planted: the tonic (kind 1, a currency's kind) read the player's 12k gold as its count.
    EXPECT_EQ(ItemCountFault("Tonic", 1, 1, "Owned 1.2w", "Owned 1"),
              "the tip of Tonic (item kind 1) reads \"Owned 1.2w\" while the bag holds 1 of it (\"Owned 1\")");
    EXPECT_EQ(ItemCountFault("Tonic", 160, 1, "Owned 1", "Owned 1"), "");
    // An item the bag does not hold is no item of the bag's to count.
    EXPECT_EQ(ItemCountFault("Gold", 1, 0, "Owned 1.2w", "Owned 0"), "");
}

TEST(ExploreStateChecks, ClocksChangeOnTheirOwn)
{
    EXPECT_TRUE(ClockText("Resets at 23:59"));
    EXPECT_TRUE(ClockText("5:07"));
    EXPECT_FALSE(ClockText("3400/5000"));
    EXPECT_FALSE(ClockText("Gold 11800"));
}
} // namespace
