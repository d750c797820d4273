#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

using namespace System;
using namespace Game;

namespace
{
class GateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        GetGateHooks() = GateHooks{};
        table = ConfigTables::TextTable::New();
        table->set_Item(20376, String::New(u"needs %112&0%"));
        ConfigTables::SetTextTable(table);
        p = PlayerData::Instance();
        RoleRecord main = NewRecord<RoleRecord>();
        main.roleId = 1;
        main.level = 20;
        p->SetRole(0, main, false);
        p->SetTier(3);
    }
    void TearDown() override
    {
        GetGateHooks() = GateHooks{};
        ConfigTables::SetTextTable(nullptr);
        PlayerData::Release();
    }
    static UnlockRow Row(uint8_t id, uint8_t modeBits, uint16_t level, uint16_t flag, uint8_t marker)
    {
        UnlockRow r = NewRecord<UnlockRow>();
        r.id = id;
        r.flags = modeBits;
        r.level = level;
        r.flagId = flag;
        r.kind = marker;
        return r;
    }
    Ref<ConfigTables::TextTable> table;
    PlayerData* p = nullptr;
    RecordingGameUi ui;
};
} // namespace

TEST_F(GateTest, SceneActionsAndIdleMaps)
{
    GateHooks& h = GetGateHooks();
    EXPECT_FALSE(GameUtil::CanStartSceneAction()); // no actor ready
    bool battle = false;
    h.PlayerActorReady = [] { return true; };
    h.BattleRunning = [&] { return battle; };
    EXPECT_TRUE(GameUtil::CanStartSceneAction());
    battle = true;
    EXPECT_FALSE(GameUtil::CanStartSceneAction());
    battle = false;
    p->ActionFlag = true;
    EXPECT_FALSE(GameUtil::CanStartSceneAction());
    p->ActionFlag = false;
    h.TeamState1 = [] { return true; };
    EXPECT_FALSE(GameUtil::CanStartSceneAction()); // in a team only the first member acts
    h.PlayerFirstMember = [] { return true; };
    EXPECT_TRUE(GameUtil::CanStartSceneAction());

    uint8_t kind = 7;
    uint16_t id = 0;
    h.CurrentMapKind = [&] { return kind; };
    h.CurrentMapRowId = [&] { return id; };
    battle = true;
    EXPECT_TRUE(GameUtil::IsIdleOnMap()); // kind 7 even during a battle
    kind = 1;
    EXPECT_FALSE(GameUtil::IsIdleOnMap());
    battle = false;
    EXPECT_FALSE(GameUtil::IsIdleOnMap()); // no map row
    id = 4;
    EXPECT_TRUE(GameUtil::IsIdleOnMap());
    kind = 5;
    EXPECT_FALSE(GameUtil::IsIdleOnMap());

    // Without map hooks the row of the player's current map in the tables answers.
    h.CurrentMapKind = nullptr;
    h.CurrentMapRowId = nullptr;
    Ref<Array<MapRow>> maps = Array<MapRow>::New(2);
    maps->Data()[0] = NewRecord<MapRow>();
    maps->Data()[0].id = 4;
    maps->Data()[0].kind = 1;
    maps->Data()[1] = NewRecord<MapRow>();
    maps->Data()[1].id = 6;
    maps->Data()[1].kind = 3;
    ConfigTables::FillMapRows(maps);
    EXPECT_FALSE(GameUtil::IsIdleOnMap()) << "no current map";
    p->SetCurrentMapId(4);
    EXPECT_EQ(GameUtil::CurrentMapKind(), 1);
    EXPECT_TRUE(GameUtil::IsIdleOnMap());
    p->SetCurrentMapId(6);
    EXPECT_FALSE(GameUtil::IsIdleOnMap()) << "a map of kind 3";
    p->SetCurrentMapId(9);
    EXPECT_FALSE(GameUtil::IsIdleOnMap()) << "a map without a row";
    ConfigTables::ResetForTests();
    ConfigTables::SetTextTable(table);
}

TEST_F(GateTest, RowRequirements)
{
    EXPECT_TRUE(GameUtil::IsRowLocked(RowRequirement{0, 0, 0}, true));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(GameUtil::IsRowLocked(RowRequirement{1, 20, 3}, true));
    EXPECT_TRUE(GameUtil::IsRowLocked(RowRequirement{1, 21, 9}, true)); // only the level message
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "needs 21");
    EXPECT_TRUE(GameUtil::IsRowLocked(RowRequirement{1, 5, 9}, true));
    EXPECT_EQ(ui.messages.back().text, "needs 9");
    EXPECT_TRUE(GameUtil::IsRowLocked(RowRequirement{1, 50, 50}, false));
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(GateTest, UnlockRows)
{
    GateHooks& h = GetGateHooks();
    // No row: the all-zero row has no mode bit.
    for (int32_t mode : {0, 1, 2})
    {
        h.MainWindowMode = [mode] { return mode; };
        EXPECT_FALSE(GameUtil::IsUnlocked(5)) << mode;
    }
    h.MainWindowMode = [] { return 3; };
    EXPECT_TRUE(GameUtil::IsUnlocked(5));

    const UnlockRow r = Row(4, 0b101, 20, 0, 1); // modes 0 and 2, level 20, marker 1
    EXPECT_TRUE(GameUtil::IsUnlockRowMet(r, 0));
    EXPECT_FALSE(GameUtil::IsUnlockRowMet(r, 1));
    EXPECT_TRUE(GameUtil::IsUnlockRowMet(r, 2));
    bool win77 = true;
    h.Win77Active = [&] { return win77; };
    for (int32_t mode : {0, 1, 2, 5})
        EXPECT_FALSE(GameUtil::IsUnlockRowMet(r, mode)) << mode;
    win77 = false;
    EXPECT_TRUE(GameUtil::IsUnlockRowMet(r, 0));
    EXPECT_FALSE(GameUtil::IsUnlockRowMet(Row(4, 0b111, 21, 0, 0), 1)); // level short

    const UnlockRow flagged = Row(33, 0b001, 1, 300, 0);
    EXPECT_FALSE(GameUtil::IsUnlockRowMet(flagged, 0));
    p->SetFlag(300);
    EXPECT_FALSE(GameUtil::IsUnlockRowMet(flagged, 0)); // row 33 in mode 0: the notice flag decides
    h.Win12NoticeFlag = [] { return true; };
    EXPECT_TRUE(GameUtil::IsUnlockRowMet(flagged, 0));
    EXPECT_FALSE(GameUtil::IsFlag1996Set());
    p->SetFlag(1996);
    EXPECT_TRUE(GameUtil::IsFlag1996Set());
}

TEST_F(GateTest, SceneMessagesShowOnOrdinaryMapsOutsideTheBattle)
{
    auto maps = Array<MapRow>::New(5);
    const uint8_t kinds[5] = {1, 2, 3, 5, 7};
    for (int32_t k = 0; k < 5; ++k)
    {
        (*maps)[k] = NewRecord<MapRow>();
        (*maps)[k].id = uint16_t(10 + k);
        (*maps)[k].kind = kinds[k];
    }
    ConfigTables::FillMapRows(maps);
    bool script = false;
    GetGateHooks().EffectSystemBusy = [&] { return script; };
    struct Case
    {
        uint16_t map;
        bool script, battleShown, shows;
    };
    const Case cases[] = {
        {10, false, false, true},  {10, true, false, false}, {10, false, true, false}, {0, false, false, false},
        {11, false, false, false}, {12, false, false, false}, {13, false, false, false}, {14, true, true, true},
        {99, false, false, true}, // a map without a row has kind 0
    };
    for (const Case& c : cases)
    {
        p->SetCurrentMapId(c.map);
        script = c.script;
        ui.shown.clear();
        if (c.battleShown)
            ui.shown.insert(11);
        EXPECT_EQ(GameUtil::CanShowSceneMessage(), c.shows) << "map " << c.map << " script " << c.script << " battle " << c.battleShown;
    }
    ConfigTables::FillMapRows(Array<MapRow>::New(0));
}
