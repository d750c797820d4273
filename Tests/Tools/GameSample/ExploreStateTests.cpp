// The comparison of what the windows show with the game server's state: a window made to show a
// wrong value and a state row changed under a window both fail, naming what each side holds; what
// agrees in every form the windows write passes; a disagreement a moment long (a push on its way) is
// not a fault.

#include "Tools/GameSample/explorer/ExploreState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

StateFacts NewPlayer()
{
    return {{"name", "Liu Bei"},       {"level", "18"},          {"exp", "120"},     {"purse 1", "480"},
            {"purse 3", "12345"},      {"roles", "3"},           {"bag capacity", "30"},
            {"role Guan Yu level", "7"}, {"role Zhang Fei level", "5"}};
}

WindowTexts MainWindow()
{
    return {{"2/Top/Lord/NameText", "Liu Bei"}, {"2/Top/Lord/LevelText", "18"}, {"2/Top/Purses/ResourceText1", "12k"},
            {"2/Top/Purses/ResourceText2", "480"}, {"2/Top/Lord/PowerText", "910"}};
}

TEST(StateComparison, WindowsThatFollowTheStatePass)
{
    const StateFacts facts = NewPlayer();
    EXPECT_TRUE(Disagreements(2, MainWindow(), facts).empty());
    EXPECT_TRUE(Disagreements(16, {{"16/CountText", "3/30"}}, facts).empty());
    EXPECT_TRUE(Disagreements(71, {{"71/Header/CountText", "16/30"}}, facts).empty());
    EXPECT_TRUE(Disagreements(14, {{"14/ProfileInfo/ProfileName", "Liu Bei"}, {"14/ProfileInfo/ProfileLevel", "Lv.18"}}, facts).empty());
    // The general shown is the one whose level is compared.
    EXPECT_TRUE(Disagreements(15, {{"15/Header/LevelText", "Lv.7"}, {"#shown", "Guan Yu"}}, facts).empty());
    // A window the table does not name, a part no row names, and a general shown that the roster
    // does not hold are not compared.
    EXPECT_TRUE(Disagreements(73, {{"73/CountText", "99"}}, facts).empty());
    EXPECT_TRUE(Disagreements(2, {{"2/Top/NameTextShadow", "Someone"}}, facts).empty());
    EXPECT_TRUE(Disagreements(15, {{"15/Header/LevelText", "Lv.40"}, {"#shown", "Lu Bu"}}, facts).empty());
    EXPECT_TRUE(Disagreements(15, {{"15/Header/LevelText", "Lv.40"}}, facts).empty());
}

// The formation's post page: each open post's name as its row names it (a post holding a general
// writes it in its grade's colour), and the gold its opening and redraws are paid from. A post the
// state keeps no row for ("Open this post") is not compared; a row drawn again under the page is.
TEST(StateComparison, ThePostPageShowsThePostsTheStateOpened)
{
    StateFacts facts = NewPlayer();
    facts["post 0 name"] = "Scouts";
    const WindowTexts page = {{"13/Page3/Post0/PostName0", "<color=#FFFFFFFF>Scouts</color>"},
                              {"13/Page3/Post1/PostName1", "Open this post"},
                              {"13/Page3/PostGold", "480"}};
    EXPECT_TRUE(Disagreements(13, page, facts).empty());
    StateFacts redrawn = facts;
    redrawn["post 0 name"] = "War council";
    redrawn["purse 1"] = "430";
    EXPECT_EQ(Disagreements(13, page, redrawn),
              (std::vector<std::string>{"window 13's part 13/Page3/PostGold (the lord's gold): the window shows \"480\", the state holds \"430\"",
                                        "window 13's part 13/Page3/Post0/PostName0 (the post's name): the window shows "
                                        "\"<color=#FFFFFFFF>Scouts</color>\", the state holds \"War council\""}));
}

TEST(StateComparison, EachSideChangedFailsNamingBoth)
{
    struct Case
    {
        const char* what;
        int32_t window;
        WindowTexts texts;
        StateFacts facts;
        std::string expected;
    };
    StateFacts coinsSpent = NewPlayer();
    coinsSpent["purse 3"] = "9800";
    StateFacts renamed = NewPlayer();
    renamed["name"] = "Xuande";
    StateFacts levelled = NewPlayer();
    levelled["role Guan Yu level"] = "8";
    WindowTexts wrongGold = MainWindow();
    wrongGold["2/Top/Purses/ResourceText2"] = "408";
    WindowTexts wrongTenThousands = MainWindow();
    wrongTenThousands["2/Top/Purses/ResourceText1"] = "13k";
    const std::vector<Case> cases = {
        {"a window made to show a wrong gold", 2, wrongGold, NewPlayer(),
         "window 2's part 2/Top/Purses/ResourceText2 (the lord's gold): the window shows \"408\", the state holds \"480\""},
        {"a window made to show a wrong amount in ten thousands", 2, wrongTenThousands, NewPlayer(),
         "window 2's part 2/Top/Purses/ResourceText1 (the lord's coins): the window shows \"13k\", the state holds \"12345\""},
        {"a purse row changed under the window", 2, MainWindow(), coinsSpent,
         "window 2's part 2/Top/Purses/ResourceText1 (the lord's coins): the window shows \"12k\", the state holds \"9800\""},
        {"a rename the window does not show", 2, MainWindow(), renamed,
         "window 2's part 2/Top/Lord/NameText (the lord's name): the window shows \"Liu Bei\", the state holds \"Xuande\""},
        {"a general's level row changed", 15, {{"15/Header/LevelText", "Lv.7"}, {"#shown", "Guan Yu"}}, levelled,
         "window 15's part 15/Header/LevelText (the level of the general shown): the window shows \"Lv.7\", the state holds \"8\""},
        {"the roster's count a general short", 16, {{"16/CountText", "2/30"}}, NewPlayer(),
         "window 16's part 16/CountText (the roster's count): the window shows \"2/30\", the state holds \"3\""},
        {"the profile's level a level behind", 14, {{"14/ProfileInfo/ProfileLevel", "Lv.17"}}, NewPlayer(),
         "window 14's part 14/ProfileInfo/ProfileLevel (the lord's level): the window shows \"Lv.17\", the state holds \"18\""},
        {"the bag's places before an extension", 71, {{"71/Header/CountText", "16/25"}}, NewPlayer(),
         "window 71's part 71/Header/CountText (the bag's places): the window shows \"16/25\", the state holds \"30\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Disagreements(c.window, c.texts, c.facts), std::vector<std::string>{c.expected}) << c.what;
}

// The powers the windows show are those the server worked out of the state: the formation's in the
// main window, the general's (or the lord's) in his window; a power the window did not follow (a
// collection's stage it does not count, a piece's bonus counted twice) fails naming both, and a
// state that keeps no powers (an older server's) compares none.
TEST(StateComparison, ThePowersShownAreThoseTheServerWorksOutOfTheState)
{
    StateFacts facts = NewPlayer();
    facts["power"] = "8499";
    facts["role Liu Bei power"] = "6321";
    facts["role Guan Yu power"] = "1693";
    WindowTexts main = MainWindow();
    main["2/Top/Lord/PowerText"] = "8499";
    const WindowTexts guan = {{"15/Header/PowerText", "Power 1693"}, {"#shown", "Guan Yu"}};
    const WindowTexts lord = {{"15/Header/PowerText", "Power 6321"}, {"#shown", "Liu Bei"}};
    EXPECT_TRUE(Disagreements(2, main, facts).empty());
    EXPECT_TRUE(Disagreements(15, guan, facts).empty());
    EXPECT_TRUE(Disagreements(15, lord, facts).empty());
    EXPECT_TRUE(Disagreements(15, {{"15/Header/PowerText", "Power 485"}, {"#shown", "Zhang Fei"}}, facts).empty())
        << "a general the state keeps no power of";
    EXPECT_TRUE(Disagreements(2, MainWindow(), NewPlayer()).empty()) << "a state that keeps no powers";

    WindowTexts behind = main;
    behind["2/Top/Lord/PowerText"] = "7190";
    EXPECT_EQ(Disagreements(2, behind, facts),
              std::vector<std::string>{"window 2's part 2/Top/Lord/PowerText (the formation's power): the window shows \"7190\", the state holds \"8499\""});
    StateFacts grown = facts;
    grown["role Guan Yu power"] = "1723";
    EXPECT_EQ(Disagreements(15, guan, grown),
              std::vector<std::string>{"window 15's part 15/Header/PowerText (the power of the general shown): the window shows \"Power 1693\", the state holds \"1723\""});
    EXPECT_EQ(Disagreements(15, {{"15/Header/PowerText", "Power 5282"}, {"#shown", "Liu Bei"}}, facts),
              std::vector<std::string>{"window 15's part 15/Header/PowerText (the power of the general shown): the window shows \"Power 5282\", the state holds \"6321\""});
}

// What the state holds of the rows of lists and cards: each row's value goes with the subject its
// own name part shows.
StateFacts Progress()
{
    return {{"title", "Rookie"},
            {"task Hoard coins count", "12345"},
            {"task Seasoned leader count", "18"},
            {"daily Make a friend progress", "1"},
            {"chapter Guangzong stars", "4"},
            {"stage The Walls attempts", "3"},
            {"stage The Gate attempts", "5"},
            {"role Guan Yu place", "Deployed"},
            {"role Zhang Fei place", "Idle"},
            {"item Silk roll count", "5"}};
}

WindowTexts TaskBoard()
{
    return {{"36/Titles/WornTitle", "Rookie"},
            {"36/Tasks/Content/TaskRow/TaskName", "Hoard coins"},
            {"36/Tasks/Content/TaskRow/TaskDetail", "Hold 30000 coins (12345)"},
            {"36/Tasks/Content/TaskRow[1]/TaskName", "Seasoned leader"},
            {"36/Tasks/Content/TaskRow[1]/TaskDetail", "Reach level 30 (18)"}};
}

WindowTexts StageCards()
{
    return {{"42/Pages/Page/ChapterName", "Guangzong"},
            {"42/Pages/Page/Tally", "4/6"},
            {"42/Cards/Card/StageName", "The Walls"},
            {"42/Cards/Card/Sweep/SweepCount", "Sweep (3)"},
            {"42/Cards/Card[1]/StageName", "The Gate"},
            {"42/Cards/Card[1]/Sweep/SweepCount", "Sweep (5)"}};
}

WindowTexts RoleList()
{
    return {{"16/List/Row/RoleSlot0/Name", "Guan Yu"},
            {"16/List/Row/RoleSlot0/Status", "Deployed"},
            {"16/List/Row/RoleSlot1/Name", "Zhang Fei"},
            {"16/List/Row/RoleSlot1/Status", "Idle"}};
}

TEST(StateComparison, RowsAgreeWithTheSubjectTheyName)
{
    const StateFacts facts = Progress();
    EXPECT_TRUE(Disagreements(36, TaskBoard(), facts).empty());
    EXPECT_TRUE(Disagreements(42, StageCards(), facts).empty());
    EXPECT_TRUE(Disagreements(16, RoleList(), facts).empty());
    EXPECT_TRUE(Disagreements(109, {{"109/List/DailyItem/DailyRow/DailyName", "Make a friend"}, {"109/List/DailyItem/DailyRow/DailyProgress", "1/1"}},
                              facts)
                    .empty());
    EXPECT_TRUE(Disagreements(45, {{"45/StagePanel/StageTitle", "The Gate"}, {"45/StagePanel/Attempts", "Attempts left today: 5"}}, facts).empty());
    EXPECT_TRUE(Disagreements(71, {{"71/Cells/Row/Cell/Button/Name", "Silk roll"}, {"71/Cells/Row/Cell/Button/Count", "5"}}, facts).empty());
    // A row whose subject the state does not name (a task it does not count, two stacks of one
    // item), or a row that names no subject, is not compared.
    EXPECT_TRUE(Disagreements(36, {{"36/Tasks/Content/TaskRow/TaskName", "Win a battle"}, {"36/Tasks/Content/TaskRow/TaskDetail", "Win (7)"}}, facts)
                    .empty());
    EXPECT_TRUE(Disagreements(71, {{"71/Cells/Row/Cell/Button/Name", "Jade seal"}, {"71/Cells/Row/Cell/Button/Count", "2"}}, facts).empty());
    EXPECT_TRUE(Disagreements(71, {{"71/Cells/Row/Cell/Button/Count", "2"}}, facts).empty());
    // A name part of another row, or outside the window's part, does not name this one.
    EXPECT_TRUE(Disagreements(42, {{"42/Cards/Card/Sweep/SweepCount", "Sweep (9)"}, {"41/Cards/StageName", "The Walls"}}, facts).empty());
}

TEST(StateComparison, ARowChangedOnEitherSideFailsNamingItsSubject)
{
    struct Case
    {
        const char* what;
        int32_t window;
        WindowTexts texts;
        StateFacts facts;
        std::string expected;
    };
    const auto with = [](WindowTexts texts, const std::string& place, const std::string& text) {
        texts[place] = text;
        return texts;
    };
    const auto changed = [](const std::string& fact, const std::string& value) {
        StateFacts facts = Progress();
        facts[fact] = value;
        return facts;
    };
    const std::vector<Case> cases = {
        {"the title lost at a login", 36, with(TaskBoard(), "36/Titles/WornTitle", "No title"), Progress(),
         "window 36's part 36/Titles/WornTitle (the title worn): the window shows \"No title\", the state holds \"Rookie\""},
        {"a title worn that the window does not show", 36, TaskBoard(), changed("title", "Veteran"),
         "window 36's part 36/Titles/WornTitle (the title worn): the window shows \"Rookie\", the state holds \"Veteran\""},
        {"a task's count behind the coins", 36, TaskBoard(), changed("task Hoard coins count", "12400"),
         "window 36's part 36/Tasks/Content/TaskRow/TaskDetail (the task's count of Hoard coins): the window shows \"Hold 30000 coins "
         "(12345)\", the state holds \"12400\""},
        {"the second row's count, not the first's", 36, with(TaskBoard(), "36/Tasks/Content/TaskRow[1]/TaskDetail", "Reach level 30 (17)"),
         Progress(),
         "window 36's part 36/Tasks/Content/TaskRow[1]/TaskDetail (the task's count of Seasoned leader): the window shows \"Reach level 30 "
         "(17)\", the state holds \"18\""},
        {"a friend made that the day's task does not count", 109,
         {{"109/List/DailyItem/DailyRow/DailyName", "Make a friend"}, {"109/List/DailyItem/DailyRow/DailyProgress", "0/1"}}, Progress(),
         "window 109's part 109/List/DailyItem/DailyRow/DailyProgress (the day's task's count of Make a friend): the window shows \"0/1\", the "
         "state holds \"1\""},
        {"a chapter's stars a win behind", 42, StageCards(), changed("chapter Guangzong stars", "6"),
         "window 42's part 42/Pages/Page/Tally (the chapter's stars of Guangzong): the window shows \"4/6\", the state holds \"6\""},
        {"a stage card's attempts after a fight", 42, StageCards(), changed("stage The Gate attempts", "4"),
         "window 42's part 42/Cards/Card[1]/Sweep/SweepCount (the stage's attempts left of The Gate): the window shows \"Sweep (5)\", the "
         "state holds \"4\""},
        {"the stage window's attempts", 45, {{"45/StagePanel/StageTitle", "The Walls"}, {"45/StagePanel/Attempts", "Attempts left today: 5"}},
         Progress(),
         "window 45's part 45/StagePanel/Attempts (the stage's attempts left of The Walls): the window shows \"Attempts left today: 5\", the "
         "state holds \"3\""},
        {"a general in the formation listed idle", 16, with(RoleList(), "16/List/Row/RoleSlot0/Status", "Idle"), Progress(),
         "window 16's part 16/List/Row/RoleSlot0/Status (the general's place of Guan Yu): the window shows \"Idle\", the state holds "
         "\"Deployed\""},
        {"an item's count in its cell", 71, {{"71/Cells/Row/Cell/Button/Name", "Silk roll"}, {"71/Cells/Row/Cell/Button/Count", "4"}}, Progress(),
         "window 71's part 71/Cells/Row/Cell/Button/Count (the item's count of Silk roll): the window shows \"4\", the state holds \"5\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Disagreements(c.window, c.texts, c.facts), std::vector<std::string>{c.expected}) << c.what;
}

// The name plate over the lord: his name and the title he wears, an empty title for none.
TEST(StateComparison, TheNamePlateOverTheLordShowsHisNameAndTheTitleWorn)
{
    StateFacts facts = NewPlayer();
    facts["head title"] = "Rookie";
    const WindowTexts plate = {{"0/head/Name", "Liu Bei"}, {"0/head/Title", "Rookie"}};
    EXPECT_TRUE(Disagreements(kHeadPlate, plate, facts).empty());
    StateFacts none = NewPlayer();
    none["head title"] = "";
    EXPECT_TRUE(Disagreements(kHeadPlate, {{"0/head/Name", "Liu Bei"}, {"0/head/Title", ""}}, none).empty());

    // The title lost at a second login, the old name after a rename, a title over the head that
    // was taken off.
    EXPECT_EQ(Disagreements(kHeadPlate, {{"0/head/Name", "Liu Bei"}, {"0/head/Title", ""}}, facts),
              std::vector<std::string>{"the scene's part 0/head/Title (the title over the lord's head): the window shows \"\", the state holds \"Rookie\""});
    StateFacts renamed = facts;
    renamed["name"] = "Xuande";
    EXPECT_EQ(Disagreements(kHeadPlate, plate, renamed),
              std::vector<std::string>{"the scene's part 0/head/Name (the name over the lord's head): the window shows \"Liu Bei\", the state holds \"Xuande\""});
    EXPECT_EQ(Disagreements(kHeadPlate, plate, none),
              std::vector<std::string>{"the scene's part 0/head/Title (the title over the lord's head): the window shows \"Rookie\", the state holds \"\""});
    // A window's part of the same name is not the plate's.
    EXPECT_TRUE(Disagreements(36, plate, facts).empty());
}

TEST(StateComparison, AmountsInTenThousandsAgreeByTheirForm)
{
    const std::vector<ShownFact> table = {{2, "ResourceText1", "{purse 3}", ShownFact::Form::TenThousands, "coins", ""}};
    struct Case
    {
        const char* amount;
        const char* shown;
        bool agrees;
    };
    const Case cases[] = {{"9999", "9999", true},   {"10000", "10k", true},  {"10999", "10k", true},    {"11000", "11k", true},
                          {"19999", "19k", true},   {"19999", "20k", false}, {"12345", "12345", false}, {"12345", "12.3k", false},
                          {"250000", "250k", true}, {"250000", "25k", false}, {"0", "0", true},         {"5", "50", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Disagreements(2, {{"2/ResourceText1", c.shown}}, {{"purse 3", c.amount}}, table).empty(), c.agrees)
            << c.amount << " shown as " << c.shown;
}

TEST(StateComparison, NumbersAreReadWithTheirSeparators)
{
    const std::vector<ShownFact> table = {{2, "PowerText", "{power}", ShownFact::Form::Numbers, "power", ""}};
    EXPECT_TRUE(Disagreements(2, {{"2/PowerText", "Power 12,345"}}, {{"power", "12345"}}, table).empty());
    EXPECT_FALSE(Disagreements(2, {{"2/PowerText", "Power 12,345"}}, {{"power", "12"}}, table).empty());
    EXPECT_FALSE(Disagreements(2, {{"2/PowerText", "Power"}}, {{"power", "12"}}, table).empty());
}

TEST(StateComparison, ADisagreementIsAFaultOnceItHolds)
{
    StateAgreement agreement;
    const std::string wrong = "window 2's part 2/ResourceText2 (the lord's gold): the window shows \"408\", the state holds \"480\"";
    EXPECT_EQ(agreement.Look(10.0, {wrong}), "");
    EXPECT_EQ(agreement.Look(10.5, {wrong}), "");
    // Mended in time (the push came): nothing, and it starts again when it comes back.
    EXPECT_EQ(agreement.Look(11.0, {}), "");
    EXPECT_EQ(agreement.Look(11.5, {wrong}), "");
    EXPECT_EQ(agreement.Look(12.5, {wrong}), "");
    EXPECT_EQ(agreement.Look(13.0, {wrong}), wrong);
    // Another value on either side is another disagreement, timed from its own first look.
    const std::string other = "window 2's part 2/ResourceText2 (the lord's gold): the window shows \"408\", the state holds \"500\"";
    EXPECT_EQ(agreement.Look(13.5, {other}), "");
    EXPECT_EQ(agreement.Look(15.0, {other}), other);
    agreement.Reset();
    EXPECT_EQ(agreement.Look(15.5, {other}), "");
    // One window's fault held does not hide another's that comes to hold later.
    const std::string title = "window 36's part 36/WornTitle (the title worn): the window shows \"No title\", the state holds \"Rookie\"";
    EXPECT_EQ(agreement.Held(17.0, {other, title}), std::vector<std::string>{other});
    EXPECT_EQ(agreement.Held(18.5, {other, title}), (std::vector<std::string>{other, title}));
}

// ---- A claim's list against what the state gained ----

using Kept = ListedCell::Kept;

// A ten draw as the bag received it: five silk rolls, two blades (a cell each), a second Zhang
// Fei, 12500 coins, and the pool's points that no row of the bag or the purses holds; 300 gold paid.
const Holdings kBeforeDraw = {{"Silk roll", 3}, {"Coins", 40000}, {"Gold", 500}, {"Zhang Fei", 1}};
const Holdings kAfterDraw = {{"Silk roll", 8}, {"Crescent blade", 2}, {"Coins", 52500}, {"Gold", 200}, {"Zhang Fei", 2}};

std::vector<ListedCell> DrawList()
{
    return {{"Zhang Fei", "", Kept::Yes},      {"Silk roll", "5", Kept::Yes}, {"Coins", "12k", Kept::IfHeld},
            {"Crescent blade", "", Kept::Yes}, {"Crescent blade", "", Kept::Yes}, {"Draw points", "40", Kept::No}};
}

TEST(ClaimList, AListThatShowsWhatTheStateGainedPasses)
{
    EXPECT_EQ(ClaimListFaults("Draw results", DrawList(), kBeforeDraw, kAfterDraw), std::vector<std::string>{});
    // A currency the state keeps no purse of, and what is kept nowhere it reads, are not compared.
    std::vector<ListedCell> unread = DrawList();
    unread.push_back({"Renown", "30", Kept::IfHeld});
    unread.push_back({"Lord's experience", "60", Kept::No});
    EXPECT_EQ(ClaimListFaults("Draw results", unread, kBeforeDraw, kAfterDraw), std::vector<std::string>{});
    // A result with no cell (a lost battle's) tells of no claim: a purchase before it is not its gain.
    EXPECT_EQ(ClaimListFaults("the battle's result", {}, kBeforeDraw, kAfterDraw), std::vector<std::string>{});
}

TEST(ClaimList, AListThatDiffersFromTheStatesGainFailsNamingBoth)
{
    struct Case
    {
        const char* what;
        std::vector<ListedCell> cells;
        Holdings after;
        std::vector<std::string> expected;
    };
    const auto without = [](const std::string& name) {
        std::vector<ListedCell> cells = DrawList();
        std::erase_if(cells, [&](const ListedCell& c) { return c.name == name; });
        return cells;
    };
    std::vector<ListedCell> oneBlade = without("Crescent blade");
    oneBlade.push_back({"Crescent blade", "", Kept::Yes});
    std::vector<ListedCell> silkWrong = DrawList();
    silkWrong[1].count = "1";
    std::vector<ListedCell> potion = DrawList();
    potion.push_back({"Healing potion", "2", Kept::Yes});
    std::vector<ListedCell> coinsWrong = DrawList();
    coinsWrong[2].count = "13k";
    Holdings jade = kAfterDraw;
    jade["Jade seal"] = 1;
    const std::string list = "the list \"Draw results\" ";
    const Case cases[] = {
        {"a piece missing", DrawList(), jade, {list + "does not show Jade seal, of which the state gained 1"}},
        {"a general missing", without("Zhang Fei"), kAfterDraw, {list + "does not show Zhang Fei, of which the state gained 1"}},
        {"a count wrong", silkWrong, kAfterDraw, {list + "shows Silk roll x1, the state gained 5"}},
        {"two pieces told as one", oneBlade, kAfterDraw, {list + "shows Crescent blade x1, the state gained 2"}},
        {"a cell of what never came", potion, kAfterDraw, {list + "shows Healing potion x2, the state gained 0"}},
        {"a purse's amount in thousands wrong", coinsWrong, kAfterDraw, {list + "shows Coins x13k, the state gained 12500"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClaimListFaults("Draw results", c.cells, kBeforeDraw, c.after), c.expected) << c.what;
    // Three blades told where two came: the cells are summed.
    std::vector<ListedCell> three = DrawList();
    three.push_back({"Crescent blade", "", Kept::Yes});
    EXPECT_EQ(ClaimListFaults("Draw results", three, kBeforeDraw, kAfterDraw),
              std::vector<std::string>{list + "shows Crescent blade x3 in 3 cells, the state gained 2"});
}

TEST(ClaimList, AListIsJudgedFromTheStateBeforeItsClaim)
{
    const std::vector<ListedCell> wrong = {{"Silk roll", "1", Kept::Yes}};
    ClaimListWatch watch;
    // The draw's tap, a look while its animation plays (the state written already), the See's tap.
    watch.Before(10.0, kBeforeDraw);
    watch.Before(11.0, kAfterDraw);
    watch.Before(12.0, kAfterDraw);
    EXPECT_FALSE(watch.Due(12.2, "Draw results", DrawList()));
    EXPECT_FALSE(watch.Due(12.5, "Draw results", DrawList()));
    ASSERT_TRUE(watch.Due(12.8, "Draw results", DrawList()));
    EXPECT_EQ(watch.Judge(12.8, kAfterDraw), std::vector<std::string>{});
    // Judged once while it stands.
    EXPECT_FALSE(watch.Due(13.5, "Draw results", DrawList()));
    EXPECT_FALSE(watch.Gone());

    // The next claim's list is judged from the state after the last, not from before the draw.
    Holdings moreSilk = kAfterDraw;
    moreSilk["Silk roll"] = 9;
    watch.Before(20.0, kAfterDraw);
    EXPECT_FALSE(watch.Due(20.3, "Items received", wrong));
    ASSERT_TRUE(watch.Due(20.9, "Items received", wrong));
    EXPECT_EQ(watch.Judge(20.9, moreSilk), std::vector<std::string>{});

    EXPECT_FALSE(watch.Gone());

    // A list closed before it settled is judged as it goes.
    Holdings evenMore = moreSilk;
    evenMore["Silk roll"] = 14;
    watch.Before(30.0, moreSilk);
    EXPECT_FALSE(watch.Due(30.2, "Items received", wrong));
    ASSERT_TRUE(watch.Gone());
    EXPECT_EQ(watch.Judge(30.3, evenMore),
              std::vector<std::string>{"the list \"Items received\" shows Silk roll x1, the state gained 5"});
    EXPECT_FALSE(watch.Gone());
}

TEST(ClaimList, AListThatGrowsIsJudgedFromTheStateBeforeItsFirstClaim)
{
    // Two chests opened one after the other: the list in front shows what both gave.
    const Holdings before = {{"Silk roll", 1}};
    const Holdings afterOne = {{"Silk roll", 3}};
    const Holdings afterTwo = {{"Silk roll", 3}, {"Tonic", 4}};
    const std::vector<ListedCell> one = {{"Silk roll", "2", Kept::Yes}};
    const std::vector<ListedCell> two = {{"Silk roll", "2", Kept::Yes}, {"Tonic", "4", Kept::Yes}};
    ClaimListWatch watch;
    watch.Before(1.0, before);
    ASSERT_FALSE(watch.Due(1.2, "Rewards", one));
    ASSERT_TRUE(watch.Due(1.8, "Rewards", one));
    EXPECT_EQ(watch.Judge(1.8, afterOne), std::vector<std::string>{});
    watch.Before(2.0, afterOne);
    ASSERT_FALSE(watch.Due(2.2, "Rewards", two));
    ASSERT_TRUE(watch.Due(2.8, "Rewards", two));
    EXPECT_EQ(watch.Judge(2.8, afterTwo), std::vector<std::string>{});
    // Another list in its place is another claim's.
    watch.Before(3.0, afterTwo);
    ASSERT_FALSE(watch.Due(3.1, "Rewards", {{"Tonic", "4", Kept::Yes}}));
    ASSERT_TRUE(watch.Due(3.7, "Rewards", {{"Tonic", "4", Kept::Yes}}));
    EXPECT_EQ(watch.Judge(3.7, afterTwo), std::vector<std::string>{"the list \"Rewards\" shows Tonic x4, the state gained 0"});
}
} // namespace
