// The guide of window 134 (entries from the guide table, their order, shown counts, tab badges and
// checkers) and the three link lists of window 114 (lists by number, grid positions, badges of
// unlocked items, touches).

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeCheckers.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Guide/Win134Ctrl.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;

struct GuideFixture : ::testing::Test
{
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Clear();
    }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        ConfigTables::ResetForTests();
        ConfigTables::Hooks() = TableHooks{};
        BadgeCheckerRegistry::ResetForTests();
        GetBadgeSources() = BadgeSources{};
        Win134Ctrl::Release();
        ThreeListCtrl::Release();
        PlayerData::Release();
        GetJumpHooks() = JumpHooks{};
    }
    static GuideRow Row(uint8_t id, uint8_t type, uint16_t levelReq, uint16_t badgeId, uint16_t flagReq = 0)
    {
        GuideRow r{};
        r.id = id;
        r.type = type;
        r.levelReq = levelReq;
        r.badgeId = badgeId;
        r.flagReq = flagReq;
        return r;
    }
    static void Level(uint16_t level)
    {
        RoleRecord lead = NewRecord<RoleRecord>();
        lead.roleId = 1;
        lead.level = level;
        PlayerData::Instance()->SetRoleCapacity(1);
        PlayerData::Instance()->SetRole(0, lead, false);
    }
    RecordingGameUi ui;
};

TEST_F(GuideFixture, EntriesSortAvailableFirstAndTabsShowBadges)
{
    Win134Ctrl::InstallHooks();
    GetBadgeSources().timedRewardNotice = [] { return true; };
    Ref<Array<GuideRow>> rows = Array<GuideRow>::New(5);
    (*rows)[0] = Row(7, 1, 1, 17000);
    (*rows)[1] = Row(3, 1, 1, 5001);
    (*rows)[2] = Row(1, 1, 50, 17000);
    (*rows)[3] = Row(9, 2, 50, 12016);
    (*rows)[4] = Row(2, 9, 1, 5000);
    ConfigTables::SetGuideRows(rows);
    Win134Ctrl* guide = Win134Ctrl::Instance();
    ASSERT_EQ(guide->GetEntryCount(), 5);
    // Badge ids: 12016 is (12000, 16), 5001 has no checker of its own.
    Level(10);
    guide->Refresh();
    guide->SelectType(0);
    ASSERT_NE(guide->GetEntry(0), nullptr);
    EXPECT_EQ(guide->GetEntry(0)->GetRow().id, 3);
    EXPECT_EQ(guide->GetEntry(1)->GetRow().id, 7);
    EXPECT_EQ(guide->GetEntry(2)->GetRow().id, 1);
    EXPECT_EQ(guide->GetEntry(3), nullptr);
    EXPECT_EQ(guide->GetShownCount(), 2);
    EXPECT_EQ(guide->GetSelectedEntry()->GetRow().id, 3);
    EXPECT_EQ(guide->GetEntry(0)->checker.Get(), BadgeCheckerRegistry::Get(14000, 0));
    EXPECT_EQ(guide->GetEntry(1)->checker.Get(), BadgeCheckerRegistry::Get(17000, 0));
    // The tab badge comes from an available entry only: 7's checker reports one.
    EXPECT_EQ(guide->GetTypeBadges(), (std::vector<bool>{true, false, false, false, false}));
    // Type 2: its only entry is not available; nothing shown, no badge.
    guide->SelectType(1);
    EXPECT_EQ(guide->GetSelectedEntry(), nullptr);
    EXPECT_EQ(guide->GetShownCount(), 0);
    // An index past the tabs changes nothing; a row past the list neither.
    guide->SelectType(5);
    EXPECT_EQ(guide->GetSelectedType(), 1);
    guide->SelectType(0);
    guide->SelectEntry(9);
    EXPECT_EQ(guide->GetSelectedEntry()->GetRow().id, 3);
    guide->SelectEntry(1);
    EXPECT_EQ(guide->GetSelectedEntry()->GetRow().id, 7);
    // The order changes only with the next refresh.
    Level(60);
    EXPECT_EQ(guide->GetEntry(2)->GetRow().id, 1);
    guide->Refresh();
    EXPECT_EQ(guide->GetEntry(0)->GetRow().id, 1);
    EXPECT_EQ(guide->GetShownCount(), 3);
    // Without a selection starting does nothing; with one the sequence starter is asked.
    static int32_t started;
    started = 0;
    GuideSequenceAction::SetStartHook([](const Ref<ZorvoEngine::GameObject>&, int32_t id, uint8_t owner, uint8_t kind, uint16_t) {
        started = id * 100 + owner * 10 + kind;
        return true;
    });
    guide->StartSelected();
    EXPECT_EQ(started, 22);
    GuideSequenceAction::SetStartHook(nullptr);
}

TEST_F(GuideFixture, FlagRequirementAndTierGateTheEntries)
{
    Win134Ctrl::InstallHooks();
    Ref<Array<GuideRow>> rows = Array<GuideRow>::New(2);
    (*rows)[0] = Row(1, 3, 0, 16000, 44);
    (*rows)[1] = Row(2, 3, 0, 16000);
    (*rows)[1].tierReq = 2;
    ConfigTables::SetGuideRows(rows);
    Win134Ctrl* guide = Win134Ctrl::Instance();
    guide->Refresh();
    guide->SelectType(2);
    EXPECT_EQ(guide->GetShownCount(), 0);
    PlayerData::Instance()->SetFlag(44);
    PlayerData::Instance()->SetTier(2);
    guide->Refresh();
    EXPECT_EQ(guide->GetShownCount(), 2);
    // Rows already present keep their first value; entries are only added.
    ConfigTables::SetGuideRows(rows);
    EXPECT_EQ(guide->GetEntryCount(), 4);
}

// A kind-2 feature row of a list with its badge key, requirements, entry id and jump.
FeatureRow LinkRow(uint16_t id, uint8_t list, uint16_t entryId, uint16_t badgeKind, uint16_t badgeSub, uint8_t level = 0)
{
    FeatureRow r = NewRecord<FeatureRow>();
    r.id = id;
    r.groupValue = entryId;
    r.value4 = 2;
    r.value5 = list;
    (*r.value6)[0] = badgeKind;
    (*r.value6)[1] = badgeSub;
    r.baseLevel = level;
    (*r.values)[9] = 0x02002A00; // walk (type 2) to destination 42
    return r;
}

TEST_F(GuideFixture, LinkListsByNumberWithBadgesOfUnlockedItems)
{
    ThreeListCtrl::InstallHooks();
    GetBadgeSources().timedRewardNotice = [] { return true; };
    Ref<Array<FeatureRow>> rows = Array<FeatureRow>::New(10);
    for (int32_t i = 0; i < 5; ++i)
        (*rows)[i] = LinkRow(static_cast<uint16_t>(i + 1), 1, 9, 16000, 0);
    (*rows)[5] = LinkRow(6, 3, 9, 17000, 0, 20);
    (*rows)[6] = LinkRow(7, 3, 4, 16000, 0);
    (*rows)[7] = LinkRow(8, 4, 9, 17000, 0);
    (*rows)[8] = LinkRow(9, 3, 0, 17000, 0);
    (*rows)[9] = LinkRow(10, 2, 9, 16000, 0);
    (*rows)[9].value4 = 3;
    ConfigTables::BuildLinkTable(rows);
    ThreeListCtrl* lists = ThreeListCtrl::Instance();
    EXPECT_EQ(lists->CountOfList(1), 5);
    EXPECT_EQ(lists->CountOfList(2), 0);
    EXPECT_EQ(lists->CountOfList(3), 3);
    EXPECT_EQ(lists->CountOfList(4), 0);
    // Grid positions: the first three rows show 0/3, 1/4, 2/5, later rows two each.
    EXPECT_EQ(ThreeListCtrl::ItemIndex(0, 1), 3);
    EXPECT_EQ(ThreeListCtrl::ItemIndex(2, 0), 2);
    EXPECT_EQ(ThreeListCtrl::ItemIndex(3, 1), 7);
    lists->SetCurrentList(1);
    EXPECT_EQ(lists->GridRowCount(), 3);
    EXPECT_EQ(lists->GetItem(5).id, 0);
    // List 3: row 6 needs level 20 and row 9 has no entry: locked, so their badges do not count;
    // row 7 has none.
    EXPECT_FALSE(lists->HasBadge(3));
    RoleRecord lead = NewRecord<RoleRecord>();
    lead.roleId = 1;
    lead.level = 20;
    PlayerData::Instance()->SetRoleCapacity(1);
    PlayerData::Instance()->SetRole(0, lead, false);
    EXPECT_TRUE(lists->HasBadge(3));
    EXPECT_TRUE(lists->HasAnyBadge());
    EXPECT_FALSE(lists->HasBadgeAtTab(0));
    // Touches: item 1 of list 3 (entry 4) needs feature 28; the open one walks and goes back.
    static int32_t walked;
    walked = 0;
    GetJumpHooks().GoToDestination = [](uint16_t id) { walked = id; };
    lists->SetCurrentList(3);
    lists->ClickItem(1);
    EXPECT_EQ(walked, 0);
    Ref<Array<uint8_t>> switches = Array<uint8_t>::New(8);
    BitFlags::Set(switches, 28, true);
    PlayerData::Instance()->SetFeatureSwitches(switches);
    lists->ClickItem(1);
    EXPECT_EQ(walked, 42);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
    lists->ClickItem(2);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
}
} // namespace
} // namespace Game
