// The level-up notices of window 10 (the two queues, the main screen's gate, the unlock walk and
// the next-feature hint), the main window's badges and the glyph warm-up.
#include "Game/Chat/FontWarmupCtrl.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Chat/Win113BadgeCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/Record.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

namespace ChatTest
{
namespace
{
using namespace Game;
using System::Array;
using System::Ref;

LevelUpRow Level(uint16_t level, uint8_t feature, std::initializer_list<std::pair<uint8_t, uint8_t>> unlocks = {})
{
    LevelUpRow row = NewRecord<LevelUpRow>();
    row.level = level;
    row.value1 = 1000 + level;
    row.unlockId = feature;
    int32_t i = 0;
    for (const auto& [f, guide] : unlocks)
    {
        (*row.pairs)[i].first = f;
        (*row.pairs)[i].second = guide;
        ++i;
    }
    return row;
}

class LevelUpTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        Ref<Array<LevelUpRow>> rows = Array<LevelUpRow>::New(4);
        (*rows)[0] = Level(0, 0);
        (*rows)[1] = Level(1, 4);
        (*rows)[2] = Level(30, 0, {{4, 0}, {5, 2}, {6, 3}});
        (*rows)[3] = Level(31, 0);
        ConfigTables::BuildWin10Table(rows);
        Ref<Array<UnlockRow>> features = Array<UnlockRow>::New(1);
        (*features)[0] = NewRecord<UnlockRow>();
        (*features)[0].id = 4;
        (*features)[0].level = 5;
        ConfigTables::BuildUnlockLists(features);
        Ref<Array<Win56TriggerRow>> guides = Array<Win56TriggerRow>::New(2);
        (*guides)[0] = NewRecord<Win56TriggerRow>();
        (*guides)[0].id = 2;
        (*guides)[0].flagId = 40;
        (*guides)[1] = NewRecord<Win56TriggerRow>();
        (*guides)[1].id = 3;
        (*guides)[1].flagId = 41;
        ConfigTables::BuildWin56Table(guides);
    }
    Win10Ctrl* notices() { return Win10Ctrl::Instance(); }
    int Opened() const { return ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 10); }
    void MainShown(bool shown)
    {
        if (shown)
            ui.shown.insert(2);
        else
            ui.shown.erase(2);
    }
};

TEST_F(LevelUpTest, LevelNoticesWaitForTheMainScreen)
{
    notices();
    // The level channel of the hub queues the player's current level.
    EventHub::Instance()->DispatchServerValue(ServerValue{30, 0, 0});
    PlayerData::Instance()->SetMainRoleLevel(31);
    EventHub::Instance()->DispatchServerValue(ServerValue{31, 0, 0});
    EXPECT_EQ(notices()->LevelQueueCount(), 2);
    notices()->OpenIfIdle();
    EXPECT_EQ(Opened(), 0) << "the main window is hidden";
    // Window 10 closing while the main window is hidden starts nothing either.
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{10, WindowAction::Closed, nullptr});
    EXPECT_EQ(Opened(), 0);
    MainShown(true);
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{2, WindowAction::Opened, nullptr});
    EXPECT_EQ(Opened(), 1);
    EXPECT_EQ(notices()->GetLevel(), 30);
    EXPECT_EQ(notices()->LevelQueueCount(), 1);
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{10, WindowAction::Closed, nullptr});
    EXPECT_EQ(Opened(), 2);
    EXPECT_EQ(notices()->GetLevel(), 31);
    // Without the gate a notice starts anywhere.
    MainShown(false);
    notices()->QueueLevel();
    notices()->SetWaitForMain(false);
    notices()->OpenIfIdle();
    EXPECT_EQ(Opened(), 3);
    notices()->Reset();
    EXPECT_TRUE(notices()->GetWaitForMain());
    EXPECT_EQ(notices()->LevelQueueCount(), 0);
}

TEST_F(LevelUpTest, UnlocksWalkTheirGuidesAndQueueOncePerLevel)
{
    PlayerData::Instance()->SetFlag(40);
    notices()->QueueUnlock(true);
    MainShown(true);
    notices()->ShowNext();
    EXPECT_TRUE(notices()->GetShowingUnlock());
    EXPECT_TRUE(notices()->IsFromUnlockQueue());
    EXPECT_EQ(notices()->GetUnlockIndex(), 2) << "the first pair whose guide is not done";
    EXPECT_EQ(notices()->GetUnlockFeature(), 6);
    EXPECT_EQ(notices()->GetUnlockGuide(), 3);
    EXPECT_FALSE(notices()->NextUnlock()) << "the last pair";
    EXPECT_EQ(notices()->GetUnlockIndex(), 0);
    notices()->SetUnlockIndex(0);
    EXPECT_TRUE(notices()->NextUnlock());
    EXPECT_EQ(notices()->GetUnlockIndex(), 1);
    notices()->SetUnlockIndex(7);
    EXPECT_EQ(notices()->GetUnlockFeature(), 0) << "outside the list";
    // Putting the current entry back twice queues it once, as a copy.
    notices()->QueueUnlock(false);
    notices()->QueueUnlock(false);
    ASSERT_EQ(notices()->UnlockQueue.size(), 1u);
    notices()->QueueLevel();
    notices()->ShowNext();
    EXPECT_EQ(notices()->UnlockQueue[0].Row.level, 30) << "the level notice did not change the queued entry";
    EXPECT_TRUE(notices()->UnlockQueue[0].FromUnlockQueue);
}

TEST_F(LevelUpTest, TheNextFeatureIsTheFirstBelowItsRequiredLevel)
{
    PlayerData::Instance()->SetMainRoleLevel(1);
    EXPECT_EQ(Win10Ctrl::FindNextFeature().id, 4);
    PlayerData::Instance()->SetMainRoleLevel(5);
    EXPECT_EQ(Win10Ctrl::FindNextFeature().id, 0);
    // A level without a row of its own reads the row of key 0; no table at all, the zero row.
    EXPECT_EQ(Win10Ctrl::LevelRowOf(77).level, 0);
    ConfigTables::ResetRowsForTests();
    EXPECT_EQ(Win10Ctrl::FindNextFeature().id, 0);
}

class BadgeTest : public ChatFixture
{
protected:
    MainPanelCtrl* panel() { return MainPanelCtrl::Instance(); }
};

TEST_F(BadgeTest, TheAggregateBadgeCountsFourFlags)
{
    struct Case
    {
        const char* flag;
        bool MainPanelCtrl::*field;
        bool aggregate;
    };
    const Case cases[] = {{"module 4", &MainPanelCtrl::Mod4Sub17Badge, true},
                          {"sign-in", &MainPanelCtrl::Mod15Sub3Badge, false},
                          {"condition", &MainPanelCtrl::ConditionBadge, true},
                          {"friend", &MainPanelCtrl::FriendBadge, true},
                          {"window 113", &MainPanelCtrl::Win113Badge, false},
                          {"group", &MainPanelCtrl::GroupBadge, true}};
    for (const Case& c : cases)
    {
        ReleaseChatControllers();
        panel()->*c.field = true;
        panel()->Refresh();
        EXPECT_EQ(services.Badge(MainBadge::Aggregate), c.aggregate) << c.flag;
        EXPECT_EQ(MainPanelCtrl::AnyBadge, c.aggregate) << c.flag;
    }
}

TEST_F(BadgeTest, EachBadgeFollowsItsFeaturesTest)
{
    services.roleBadge = true;
    services.levelBadge = true;
    services.drawBadge = true;
    services.win36Badge = true;
    panel()->SetGroupBadge(true);
    EXPECT_TRUE(services.Badge(MainBadge::Role));
    EXPECT_TRUE(services.Badge(MainBadge::Placement)) << "the level badge of the placement controller";
    EXPECT_TRUE(services.Badge(MainBadge::Module3));
    EXPECT_TRUE(services.Badge(MainBadge::Win36));
    EXPECT_FALSE(services.Badge(MainBadge::Achievement)) << "a chest to claim lights the campaign's badge, not the tasks'";
    EXPECT_TRUE(services.Badge(MainBadge::FeatureEntry));
    EXPECT_FALSE(services.Badge(MainBadge::List));
    EXPECT_FALSE(services.Badge(MainBadge::Bag));
    EXPECT_TRUE(services.Badge(MainBadge::Group));
    EXPECT_TRUE(services.Badge(MainBadge::Aggregate));
    EXPECT_EQ(services.TakeCalls(), Lines{"RefreshEntryBadge()"});
    // The notice badge needs unlock 33 and window 12's flag; without a main window nothing moves.
    panel()->RefreshNoticeBadge();
    EXPECT_FALSE(services.Badge(MainBadge::Notice));
    services.noticeFlag = true;
    panel()->RefreshNoticeBadge();
    EXPECT_EQ(services.Badge(MainBadge::Notice), GameUtil::IsUnlocked(33));
    services.mainLoaded = false;
    services.badges.clear();
    panel()->RefreshBadges();
    EXPECT_TRUE(services.badges.empty());
    // Window 113's clear hides the friend badge even while the flag stays.
    services.mainLoaded = true;
    panel()->FriendBadge = true;
    Win113BadgeCtrl::Instance()->ClearBadge();
    EXPECT_FALSE(services.Badge(MainBadge::Friend));
    EXPECT_TRUE(services.Badge(MainBadge::Aggregate));
}

TEST_F(BadgeTest, TheWarmUpJoinsItsTextsForTheBuiltInFont)
{
    FontWarmupCtrl* warmup = FontWarmupCtrl::Instance();
    EXPECT_EQ(warmup->Warmup()->ToUtf8(), "") << "an empty table requests the empty text";
    warmup->GetTextTable()->Add(System::String::New("ab"), nullptr);
    warmup->GetTextTable()->Add(System::String::New("ba"), nullptr);
    EXPECT_EQ(warmup->Warmup()->ToUtf8(), "abba") << "repeated characters are passed as they are";
}
} // namespace
} // namespace ChatTest
