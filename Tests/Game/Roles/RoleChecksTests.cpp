// Role advancement checks and the role windows' entry points: slots opened by stars, action upgrade
// costs and shortfalls, level-up and step advance conditions, the role detail and role card openers.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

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
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        RoleListFilter::Release();
        ReplySink::Clear();
        PlayerData::Instance()->SetRoleCapacity(100);
        f = RoleListFilter::Instance();
    }
    void TearDown() override
    {
        RoleListFilter::Release();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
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
        int32_t k = 0;
        for (const ValueTag& m : materials)
            s.tags->Data()[k++] = m;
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
