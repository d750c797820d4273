// Role advancement checks and the role windows' entry points: slots opened by stars, action upgrade
// costs and shortfalls, level-up, step and star advance conditions, the formation's hints, the role
// detail and role card openers.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Player/PlayerData.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/Inventory.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Tests/Support/Player/RecordingInventory.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include "Game/Formation/Win13Ctrl.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;
using Event = RecordingGameUi::WindowEvent;

class RoleChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        RoleTest::ResetRoleState();
        // The formations the hints read.
        Win13Ctrl::Release();
        ReplySink::Clear();
        PlayerData::Instance()->SetRoleCapacity(100);
        f = RoleListFilter::Instance();
    }
    void TearDown() override
    {
        RoleTest::ResetRoleState();
        Win13Ctrl::Release();
        ReplySink::Clear();
    }
    static RoleRecord Role(int32_t index, uint16_t id, uint16_t level, uint8_t star = 0, uint8_t step = 0)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = id;
        r.level = level;
        r.rank = star;
        r.step = step;
        PlayerData::Instance()->SetRole(index, r, false);
        return r;
    }
    RecordingGameUi ui;
    RoleListFilter* f = nullptr;
};

TEST_F(RoleChecksTest, ActionSlotsOpenWithStars)
{
    struct Case
    {
        int32_t slot, star;
        bool open;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, true}, {2, 3, false}, {2, 4, true}, {4, 6, true},
                          {5, 5, false}, {5, 6, true}, {3, 5, true}, {4, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RoleListFilter::IsActionSlotOpen(c.slot, c.star), c.open) << c.slot << ", " << c.star;
    EXPECT_EQ(RoleListFilter::ActionSlotUnlockStar(3), 5);
    BattleActionRow a = NewRecord<BattleActionRow>();
    a.kind = 2;
    EXPECT_TRUE(RoleListFilter::IsActionKind2(a));
    EXPECT_EQ(RoleListFilter::GetLevelBand(0), 0);
    EXPECT_EQ(RoleListFilter::GetLevelBand(12), 2);
    EXPECT_EQ(RoleListFilter::GetLevelBand(500), 5);
}

TEST_F(RoleChecksTest, AGeneralsActionUpgradeCostsAHundredPerLevel)
{
    Role(0, 1, 50);
    RoleRecord general = Role(1, 20, 30);
    general.skills->Data()[1] = {300, 3};
    PlayerData::Instance()->SetRole(1, general, false);
    f->SetSelectedActionSlot(1);
    EXPECT_EQ(f->ActionUpgradeCost(general, 2), 700u);
    EXPECT_EQ(f->ActionUpgradeCost(general, 0), 0u);
    // Two levels held back: the next one (to 5) needs 500 more.
    bool shortfall = false;
    PlayerData::Instance()->SetCurrency3(1199);
    EXPECT_FALSE(f->CanUpgradeAction(general, 1, 2, shortfall));
    EXPECT_TRUE(shortfall);
    PlayerData::Instance()->SetCurrency3(1200);
    EXPECT_TRUE(f->CanUpgradeAction(general, 1, 2, shortfall));
    EXPECT_FALSE(shortfall);
    EXPECT_TRUE(f->CanUpgradeAnyAction(general, 2));
    // A slot the star has not opened, and an action at the role's level, cannot rise.
    general.skills->Data()[3] = {301, 1};
    EXPECT_FALSE(f->CanUpgradeAction(general, 3, 0, shortfall));
    general.level = 3;
    EXPECT_FALSE(f->CanUpgradeAction(general, 1, 0, shortfall));
}

TEST_F(RoleChecksTest, LevelUpWantsExperienceAndCurrencyPerLevel)
{
    Role(0, 1, 20);
    Role(1, 20, 10);
    Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 10;
    (*levels)[0].threshold2 = 500;
    ConfigTables::BuildLevelTable(levels);
    PlayerData::Instance()->SetCurrency4(499);
    EXPECT_FALSE(f->CanLevelUp(1)) << "experience for the next level";
    PlayerData::Instance()->SetCurrency4(500);
    EXPECT_TRUE(f->CanLevelUp(1)) << "a divisor of 0 asks no currency";
    f->levelDivisor = 100;
    PlayerData::Instance()->SetCurrency3(999);
    EXPECT_FALSE(f->CanLevelUp(1));
    PlayerData::Instance()->SetCurrency3(1000);
    EXPECT_TRUE(f->CanLevelUp(1));
    EXPECT_FALSE(f->CanLevelUp(0)) << "not below the player's level";
}

TEST_F(RoleChecksTest, AStepAdvanceFromStepOneLooksAtTheSecondStepOfTheRange)
{
    Role(0, 1, 20);
    Role(1, 20, 10, 0, 1);
    PlayerData::Instance()->SetCurrency3(5000);
    auto step = [](uint8_t id, uint8_t locked, std::initializer_list<ValueTag> materials) {
        StepRow s = NewRecord<StepRow>();
        s.id = id;
        s.value2 = locked;
        GameTest::FillFront(s.tags, materials);
        return s;
    };
    Ref<Array<StepRow>> rows = Array<StepRow>::New(2);
    (*rows)[0] = step(2, 0, {{0xFFFF, 1}});
    (*rows)[1] = step(29, 1, {});
    ConfigTables::FillStepRows(rows);
    f->materialSlots = {255, 255, 255, 255};
    EXPECT_FALSE(f->CanAdvanceStep(1, false)) << "the role material is not picked";
    f->materialSlots = {4, 255, 255, 255};
    EXPECT_TRUE(f->CanAdvanceStep(1, false));
    EXPECT_FALSE(f->CanAdvanceStep(1, true)) << "no other copy of the role";
    Role(2, 20, 1);
    EXPECT_TRUE(f->CanAdvanceStep(1, true));
    PlayerData::Instance()->SetCurrency3(999);
    EXPECT_FALSE(f->CanAdvanceStep(1, false));
}

// Star rows are keyed star + 1 (+ 101 for the player's own character); 0xFFFF asks for another copy
// of the role, 0 for nothing.
void FillStarRows(std::initializer_list<std::pair<uint8_t, std::initializer_list<ValueTag>>> rows)
{
    std::vector<RankRow> list;
    for (const auto& [key, costs] : rows)
    {
        RankRow r = NewRecord<RankRow>();
        r.rank = key;
        GameTest::FillFront(r.costs, costs);
        list.push_back(r);
    }
    Ref<Array<RankRow>> array = Array<RankRow>::New(static_cast<int32_t>(list.size()));
    std::copy(list.begin(), list.end(), array->begin());
    ConfigTables::FillRankRows(array);
}

TEST_F(RoleChecksTest, AStarAdvanceWantsTheNextStarsItemsAndOtherFreeCopies)
{
    auto owned = std::make_shared<TestSupport::RecordingInventory>();
    TestSupport::RecordingInventory& bag = *owned;
    Inventory::Install(owned);
    FillStarRows({{3, {{0xFFFF, 1}, {500, 3}}}, {4, {{0xFFFF, 1}, {0xFFFF, 1}}}, {102, {{600, 9}}}});
    Role(0, 1, 30, 1);
    Role(1, 20, 10, 2);
    struct Case
    {
        const char* what;
        uint8_t star;
        int32_t items;
        std::vector<uint8_t> copyBusy; // further copies of role 20 and their status
        bool can;
    };
    const Case cases[] = {
        {"a free copy and enough items", 2, 3, {0}, true},
        {"items short", 2, 2, {0}, false},
        {"the role is not its own copy", 2, 3, {}, false},
        {"a busy copy does not count", 2, 3, {1}, false},
        {"two copies for two entries", 3, 0, {0, 0}, true},
        {"one copy for two entries", 3, 0, {0}, false},
        {"no row for the next star: nothing asked", 5, 0, {}, true},
        {"star 7 is the last", 7, 99, {0, 0}, false},
    };
    for (const Case& c : cases)
    {
        for (int32_t i = 2; i < 6; ++i)
            PlayerData::Instance()->SetRole(i, NewRecord<RoleRecord>(), false);
        Role(1, 20, 10, c.star);
        for (size_t i = 0; i < c.copyBusy.size(); ++i)
        {
            RoleRecord copy = Role(static_cast<int32_t>(2 + i), 20, 1);
            copy.flag = c.copyBusy[i];
            PlayerData::Instance()->SetRole(static_cast<int32_t>(2 + i), copy, false);
        }
        bag.intAnswer = c.items;
        EXPECT_EQ(f->CanAdvanceStar(1), c.can) << c.what;
    }
    // The player's own character reads row 102 and owes no items.
    bag.intAnswer = 0;
    EXPECT_TRUE(f->CanAdvanceStar(0));
    EXPECT_EQ(ConfigTables::GetStarRequirements(PlayerData::Instance()->GetRole(0))->Data()[0].value, 600);
    EXPECT_EQ(ConfigTables::GetStarRequirements(PlayerData::Instance()->GetRole(1))->GetLength(), 0);
    Inventory::Install(nullptr);
}

TEST_F(RoleChecksTest, FormationHintsMarkEveryFeatureAFormationRoleQualifiesFor)
{
    FillStarRows({{3, {{0xFFFF, 1}}}});
    Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 10;
    (*levels)[0].threshold2 = 1000000; // no level-up
    ConfigTables::BuildLevelTable(levels);
    Role(0, 1, 30);
    Role(1, 20, 10, 2);
    Role(2, 20, 1);
    PlayerData* p = PlayerData::Instance();
    Win33Ctrl* features = Win33Ctrl::Instance();
    features->ResetEntryChecks();
    auto hinted = [&](int32_t textId) {
        for (const FeatureEntry& e : features->GetFeatureEntries())
            if (e.textId == textId)
                return e.hasHint;
        return false;
    };
    EXPECT_FALSE(f->HasRoleHint(1, false)) << "not in the formation";
    EXPECT_FALSE(f->CheckFormationHints());
    EXPECT_EQ(f->FindNoticeRole(), 255);
    p->SetFormationSlotRaw(p->GetCurrentFormationIndex(), 1, FormationSlot{1, 0});
    Win13Ctrl::Instance()->LoadFormations();
    EXPECT_TRUE(f->HasRoleHint(1, false));
    EXPECT_EQ(f->FindNoticeRole(), 1);
    EXPECT_TRUE(f->HasNotice());
    EXPECT_TRUE(hinted(Win33Ctrl::kStarAdvance));
    EXPECT_FALSE(hinted(Win33Ctrl::kTraining));
    // The star hint is asked from the feature's level on (22).
    features->ResetEntryChecks();
    RoleRecord lead = p->GetRole(0);
    lead.level = 21;
    p->SetRole(0, lead, false);
    EXPECT_FALSE(f->CheckFormationHints());
    EXPECT_FALSE(hinted(Win33Ctrl::kStarAdvance));
    // Training: a use left, its price held and the level reached (19).
    f->remainingUses = 1;
    EXPECT_TRUE(f->CanUseTraining());
    EXPECT_TRUE(f->CheckFormationHints());
    EXPECT_TRUE(hinted(Win33Ctrl::kTraining));
    f->remainingUses = 0;
    EXPECT_FALSE(f->CanUseTraining());

    // The feature entry's own star test: currency above 1000 and a formation role other than 0.
    lead.level = 30;
    p->SetRole(0, lead, false);
    p->SetCurrency3(1000);
    EXPECT_FALSE(features->HasHint(Win33Ctrl::kStarAdvance));
    p->SetCurrency3(1001);
    EXPECT_TRUE(features->HasHint(Win33Ctrl::kStarAdvance));
}

TEST_F(RoleChecksTest, OpenersLeaveTheirStateForTheWindows)
{
    Role(0, 1, 20);
    Role(1, 20, 10);
    f->ShowRoleDetail(5);
    EXPECT_EQ(f->GetSelectedRole(), 0);
    EXPECT_TRUE(ui.events.empty()) << "an empty slot opens nothing";
    // Role 20's first display row names music track 7: the opener plays the role's voice.
    RoleRow roleRow = NewRecord<RoleRow>();
    roleRow.id = 20;
    roleRow.appearanceIds = Array<uint16_t>::From({9, 0, 0});
    ConfigTables::FillRoleRows(Array<RoleRow>::From({roleRow}));
    EffectDisplayRow display{};
    display.id = 9;
    display.soundId1 = 7;
    ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({display}));
    f->ShowRoleDetail(1);
    EXPECT_EQ(f->GetSelectedRole(), 1);
    EXPECT_EQ(ui.CountEvents(Event::kNavigate, 15), 1);
    EXPECT_EQ(SoundMgr::Instance()->CurrentMusicId(), 7);

    int called = 0;
    RoleRecord card = NewRecord<RoleRecord>();
    card.roleId = 33;
    f->OpenPickerWithRecords(card, NewRecord<RoleDetailRecord>(), nullptr, [&] { ++called; });
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{1, 0}));
    f->OpenRolePicker(7, [&] { called += 10; });
    EXPECT_EQ(ui.events.back().params, std::vector<int32_t>{0});
    RoleRecord kept;
    RoleDetailRecord detail;
    Ref<Object> extra;
    f->GetPickerRecords(kept, detail, extra);
    EXPECT_EQ(kept.roleId, 33) << "the role picker keeps the earlier records";
    EXPECT_EQ(f->GetPickerContext(), 7);
    f->InvokePickerCallback();
    f->InvokePickerCallback();
    EXPECT_EQ(called, 20) << "the callback stays after use";
    f->OpenPicker(3, 2, nullptr);
    EXPECT_EQ(ui.events.back().kind, Event::kNavigate);
    f->InvokePickerCallback();

    f->SetMaterialSlot(9, 2);
    f->SetMaterialSlot(9, 4);
    EXPECT_EQ(f->materialSlots[2], 9);
    EXPECT_EQ(f->materialSlotPos, 2);
    RoleListFilter::OpenActionInfo(1, 300, 4);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{1, 300, 4}));

    Ref<Object> window = New<Object>();
    ui.windows[15] = window;
    EXPECT_EQ(f->GetWin15View().Get(), window.Get());
    EXPECT_EQ(f->GetWin16View().Get(), nullptr);
    int refreshed = 0;
    RoleListFilter::SetWindowRefresh(15, [&] { ++refreshed; });
    RoleListFilter::RefreshWin15View();
    ui.Open(15, {});
    RoleListFilter::RefreshWin15View();
    RoleListFilter::SetWindowRefresh(15, nullptr);
    EXPECT_EQ(refreshed, 1) << "only while window 15 is shown";
}
} // namespace
} // namespace Game
