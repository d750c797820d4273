// The store's table handlers and builders over small tables written by the table tool: the
// replace, clear and keep modes, id-0 and repeated-key rules, converted and grouped tables, the
// route matrix and the notifications of the feature controllers.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Game;
using System::Array;
using System::Ref;
using StoreTest::Rows;

namespace
{
class ConfigTablesBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { ConfigTables::ResetForTests(); }
    void TearDown() override
    {
        ConfigTables::Hooks() = TableHooks();
        ConfigTables::ResetForTests();
    }
};

TEST_F(ConfigTablesBuildTest, ReplaceModeKeepsFirstRowDropsIdZeroAndReportsOnlyWhereTold)
{
    StoreTest::LogLines log;
    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":5,"kind":1},{"id":0,"kind":2},{"id":5,"kind":3},{"id":9,"kind":4}])"));
    ItemRow item{};
    ASSERT_TRUE(ConfigTables::TryGetItemRow(5, item));
    EXPECT_EQ(item.kind, 1); // the first row of a key wins
    EXPECT_EQ(ConfigTables::ItemRows()->Count(), 2);
    EXPECT_EQ(log.lines.size(), 2u); // id 0 and the repeat
    EXPECT_EQ(log.lines[1], "Item row dropped, id 0 or repeated: 5");

    // A second delivery replaces the table object; an empty one builds an empty table.
    Ref<System::Dictionary<uint16_t, ItemRow>> first = ConfigTables::ItemRows();
    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":7}])"));
    EXPECT_NE(ConfigTables::ItemRows().Get(), first.Get());
    EXPECT_EQ(first->Count(), 2); // a holder of the old table keeps its rows
    ConfigTables::BuildItemTable(StoreTest::NoRows<ItemRow>());
    ASSERT_NE(ConfigTables::ItemRows().Get(), nullptr);
    EXPECT_EQ(ConfigTables::ItemRows()->Count(), 0);

    // Silent handlers drop the same rows without a word; rows keyed 0 are kept where the table says.
    log.lines.clear();
    ConfigTables::BuildRoleTable(Rows<RoleRow>("RoleRow", R"([{"id":0},{"id":3},{"id":3}])"));
    ConfigTables::BuildLevelTable(Rows<LevelRow>("LevelRow", R"([{"level":0,"expToNext":10},{"level":1,"expToNext":20}])"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ConfigTables::RoleRows()->Count(), 1);
    EXPECT_EQ(ConfigTables::GetLevelRow(0).expToNext, 10u);
    EXPECT_EQ(ConfigTables::CountLevelRows(), 2);

    // A null array is a programming error of the caller.
    EXPECT_EQ(StoreTest::Thrown([] { ConfigTables::BuildRoleTable(nullptr); }), "NullReferenceException");
}

TEST_F(ConfigTablesBuildTest, AnEmptyDeliveryEmptiesAReplaceModeTableButTheLoginTextTables)
{
    // Each replace-mode table filled, then delivered no rows: a row it held reads as missing.
    struct Case
    {
        const char* table;
        std::function<void(bool withRows)> build;
        std::function<bool()> holdsRow;
    };
    const Case cases[] = {
        {"stage values",
         [](bool with) {
             ConfigTables::BuildStageValueTable(with ? Rows<StageValueRow>("StageValueRow", R"([{"id":3,"valuesA":[7,8,9]}])")
                                                     : StoreTest::NoRows<StageValueRow>());
         },
         [] { return ConfigTables::GetStageFirstValue(3, 1) == 7; }},
        {"levels",
         [](bool with) {
             ConfigTables::BuildLevelTable(with ? Rows<LevelRow>("LevelRow", R"([{"level":1,"expToNext":20}])")
                                                : StoreTest::NoRows<LevelRow>());
         },
         [] { return ConfigTables::CountLevelRows() == 1; }},
        {"ranking rows and their list",
         [](bool with) {
             ConfigTables::BuildWin106Table(with ? Rows<Win106Row>("Win106Row", R"([{"id":11}])") : StoreTest::NoRows<Win106Row>());
         },
         [] { return ConfigTables::GetWin106Row(11).id == 11 || ConfigTables::Win106RowList()->Count() != 0; }},
    };
    for (const Case& c : cases)
    {
        c.build(true);
        EXPECT_TRUE(c.holdsRow()) << c.table;
        c.build(false);
        EXPECT_FALSE(c.holdsRow()) << c.table;
    }
    // The id-map text table, like the server and text lists, keeps its rows when its asset brings none.
    Ref<Array<IdMapRow>> idMap = Array<IdMapRow>::New(1);
    (*idMap)[0].id = 4;
    ConfigTables::BuildActorTable(idMap);
    ConfigTables::BuildActorTable(StoreTest::NoRows<IdMapRow>());
    EXPECT_EQ(ConfigTables::GetActorRow(4).id, 4);
}

TEST_F(ConfigTablesBuildTest, ClearModeEmptiesInPlaceAndKeepModeOnlyAddsKeys)
{
    // Clear mode: an empty delivery creates the table empty; later deliveries refill one object.
    ConfigTables::BuildGoodsTable(StoreTest::NoRows<GoodsRow>());
    Ref<System::Dictionary<uint16_t, GoodsRow>> goods = ConfigTables::GoodsRows();
    ASSERT_NE(goods.Get(), nullptr);
    EXPECT_EQ(goods->Count(), 0);
    ConfigTables::BuildGoodsTable(Rows<GoodsRow>("GoodsRow", R"([{"id":4,"itemId":40},{"id":2,"itemId":20}])"));
    EXPECT_EQ(ConfigTables::GoodsRows().Get(), goods.Get());
    EXPECT_EQ(goods->Count(), 2);
    ConfigTables::BuildGoodsTable(StoreTest::NoRows<GoodsRow>());
    EXPECT_EQ(goods->Count(), 0);

    // Keep mode: a second delivery adds only keys the table lacks (pairs of second and third field).
    ConfigTables::BuildModelPartTable(StoreTest::NoRows<SceneCellRow>());
    EXPECT_EQ(StoreTest::Thrown([] { ConfigTables::GetModelPartRow(1, 2); }), "NullReferenceException");
    ConfigTables::BuildModelPartTable(Rows<SceneCellRow>("SceneCellRow", R"([{"id":1,"sceneId":1,"cellId":2},{"id":2,"sceneId":2,"cellId":1}])"));
    ConfigTables::BuildModelPartTable(Rows<SceneCellRow>("SceneCellRow", R"([{"id":3,"sceneId":1,"cellId":2},{"id":4,"sceneId":3,"cellId":3}])"));
    EXPECT_EQ(ConfigTables::GetModelPartRow(1, 2).id, 1);
    EXPECT_EQ(ConfigTables::GetModelPartRow(2, 1).id, 2);
    EXPECT_EQ(ConfigTables::GetModelPartRow(3, 3).id, 4);
    EXPECT_EQ(ConfigTables::GetModelPartRow(9, 9).id, 0);
}

TEST_F(ConfigTablesBuildTest, KeysFromPositionsWidenedFieldsAndSkipFields)
{
    ConfigTables::BuildWin89Table(Rows<CountBonusRow>("CountBonusRow", R"([{"required":7},{"required":7},{"required":9}])"));
    ASSERT_EQ(ConfigTables::Win89Rows()->Count(), 3);
    EXPECT_EQ(ConfigTables::GetWin89Row(2).required, 9);
    ConfigTables::BuildWin41Table(Rows<Win41Row>("Win41Row", R"([{"id":7},{"id":7},{"id":9}])"));
    EXPECT_EQ(ConfigTables::GetWin41Row(1).id, 7);
    EXPECT_EQ(ConfigTables::GetWin41Row(2).id, 9);

    ConfigTables::BuildStepTable(Rows<StepRow>("StepRow", R"([{"id":200,"tier":3},{"id":0,"tier":1}])"));
    EXPECT_EQ(ConfigTables::StepRows()->Count(), 2); // id 0 is a key here
    EXPECT_EQ(ConfigTables::GetStepRow(200).tier, 3);

    // Timed effects: a row whose effect is 0 is dropped whatever its key; key 0 is kept.
    const char* timed = R"([{"id":3,"effectId":0},{"id":0,"effectId":5},{"id":4,"effectId":6}])";
    ConfigTables::BuildTimedEffectTable(Rows<TimedEffectRow>("TimedEffectRow", timed));
    EXPECT_EQ(ConfigTables::GetTimedEffectRow(0).effectId, 5);
    EXPECT_EQ(ConfigTables::GetTimedEffectRow(3).effectId, 0);
    ConfigTables::BuildMapTimedEffectTable(Rows<TimedEffectRow>("TimedEffectRow", R"([{"id":4,"effectId":60}])"));
    EXPECT_EQ(ConfigTables::GetTimedEffectRow(4).effectId, 60); // the map's row first
    EXPECT_EQ(ConfigTables::GetTimedEffectRow(0).effectId, 5);  // then the general table
}

// The scene units read the timed-effect tables' rows: the start-up table fills the global unit
// store, each map's table the per-map store that wins and that the next map's table replaces.
TEST_F(ConfigTablesBuildTest, TimedEffectTablesFillTheSceneUnitRows)
{
    const char* startup = R"([{"id":501,"effectId":960,"value7":-4,"timing":{"first":37000,"second":21500},
        "value11":270,"value13":11,"nameTextId":98040,"value17":98041,"value18":120,"value20":98042,
        "value21":1,"value22":3,"points":[{"pair":{"first":12000,"second":-3000},"value2":7,"value3":301,
        "value4":1,"value5":2,"value6":1901,"value7":1902}]},{"id":502,"effectId":0,"value18":100},
        {"id":503,"effectId":961,"value18":90}])";
    ConfigTables::BuildTimedEffectTable(Rows<TimedEffectRow>("TimedEffectRow", startup));
    const SceneUnitDefRow scout = ConfigTables::GetSceneUnitDefRow(501);
    EXPECT_EQ(scout.id, 501);
    EXPECT_EQ(scout.effectRowId, 960);
    EXPECT_EQ(scout.interactionId, -4);
    EXPECT_EQ(scout.x, 37000);
    EXPECT_EQ(scout.z, 21500);
    EXPECT_EQ(scout.rotation, 270);
    EXPECT_EQ(scout.kind, 11);
    EXPECT_EQ(scout.nameTextId, 98040u);
    EXPECT_EQ(scout.titleTextId, 98041u);
    EXPECT_EQ(scout.scale, 120);
    EXPECT_EQ(scout.greetingTextId, 98042u);
    EXPECT_EQ(scout.talkFlag, 1);
    EXPECT_EQ(scout.unitType, 3);
    ASSERT_NE(scout.candidates.Get(), nullptr);
    const SceneUnitCandidate c = scout.candidates->Data()[0];
    EXPECT_EQ(std::vector<int32_t>({c.x, c.z, c.absentTask, c.activeTask, c.lowestStep, c.highestStep, c.clearFlag, c.setFlag}),
              std::vector<int32_t>({12000, -3000, 7, 301, 1, 2, 1901, 1902}));
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(502).scale, 0); // a row without an effect is not kept
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(503).scale, 90);

    ConfigTables::BuildMapTimedEffectTable(Rows<TimedEffectRow>("TimedEffectRow", R"([{"id":503,"effectId":962,"value18":60}])"));
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(503).scale, 60); // the map's row first
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(501).scale, 120);
    ConfigTables::BuildMapTimedEffectTable(StoreTest::NoRows<TimedEffectRow>());
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(503).scale, 90); // the next map has no row of its own
    ConfigTables::ResetForTests();
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(501).id, 0);
}

TEST_F(ConfigTablesBuildTest, RoleBattleTableAddsItsDefaultRowOnlyWhenKeyZeroIsFree)
{
    ConfigTables::BuildRoleBattleTable(StoreTest::NoRows<EffectSetRow>());
    EXPECT_EQ(ConfigTables::GetEffectSetRow(0).entries.Get(), nullptr); // no rows, no default row
    ConfigTables::BuildRoleBattleTable(Rows<EffectSetRow>("EffectSetRow", R"([{"id":4},{"id":9}])"));
    const EffectSetRow zero = ConfigTables::GetEffectSetRow(0);
    ASSERT_NE(zero.entries.Get(), nullptr);
    EXPECT_EQ(zero.entries->GetLength(), 4);
    EXPECT_EQ(ConfigTables::GetEffectSetRow(9).id, 9);
    // A delivered row keyed 0 keeps its place instead of the default row.
    ConfigTables::BuildRoleBattleTable(Rows<EffectSetRow>("EffectSetRow", R"([{"id":0,"entries":[{"op":7}]}])"));
    EXPECT_EQ(ConfigTables::GetEffectSetRow(0).entries->Data()[0].op, 7);
}

TEST_F(ConfigTablesBuildTest, LoginAndTextTablesAndMappedTexts)
{
    ConfigTables::BuildTextTable(Rows<TextRow>("TextRow", R"([{"id":0,"text":"zero"},{"id":500,"text":"a"},{"id":500,"text":"b"}])"));
    ASSERT_NE(ConfigTables::GetTextTable(), nullptr);
    EXPECT_EQ(ConfigTables::GetTextTable()->Count(), 1);
    EXPECT_EQ(ConfigTables::GetTextTable()->get_Item(500)->ToUtf8(), "a");

    // Mapped texts go through the text lookup that the text code installs.
    ConfigTables::Hooks().GetText = [](uint32_t id) {
        Ref<System::String> text;
        ConfigTables::GetTextTable()->TryGetValue(static_cast<int32_t>(id), text);
        return text;
    };
    ConfigTables::BuildTextTable(Rows<TextRow>("TextRow", R"([{"id":1002,"text":"c"},{"id":1003,"text":"d"},{"id":1004,"text":"e"},{"id":2000,"text":"f"}])"));
    ConfigTables::BuildMappedTextTable(Rows<EnumTextRow>("EnumTextRow", R"([{"family":1,"baseTextId":1000},{"family":2,"baseTextId":2000}])"));
    EXPECT_EQ(ConfigTables::GetMappedText(1, 3)->ToUtf8(), "d");
    EXPECT_EQ(ConfigTables::GetMappedText(9, 0)->ToUtf8(), "");
    Ref<System::List<uint32_t>> ids = ConfigTables::CollectMappedTextIds();
    ASSERT_EQ(ids->Count(), 4);
    EXPECT_EQ((*ids)[0], 1002u);
    EXPECT_EQ((*ids)[2], 1004u);
    EXPECT_EQ((*ids)[3], 2000u);
}

TEST_F(ConfigTablesBuildTest, ConvertedRowsCopyOnlyTheirUsedEntries)
{
    const char* sequence = R"([{"id":8,"kind":3,"stepCount":2,"listACount":0,"listBCount":1,"steps":[{"value1":1},{"value1":2},{"value1":3}]}])";
    Ref<Array<EffectSequenceTableRow>> rows = Rows<EffectSequenceTableRow>("EffectSequenceTableRow", sequence);
    ConfigTables::BuildEffectSequenceTable(rows);
    rows->Data()[0].steps->Data()[0].value1 = 99; // the store keeps arrays of its own
    const EffectSequenceRow stored = ConfigTables::GetEffectSequenceRow(8);
    EXPECT_EQ(stored.Value, 3);
    ASSERT_EQ(stored.Steps->GetLength(), 2);
    EXPECT_EQ(stored.Steps->Data()[0].value1, 1);
    EXPECT_EQ(stored.ListA->GetLength(), 0);
    EXPECT_EQ(stored.ListB->GetLength(), 1);
    EXPECT_EQ(stored.GetReferencedIds().Get(), nullptr); // zeros are not text ids
    stored.ListB->Data()[0].values->Data()[3] = 20001;
    stored.ListB->Data()[0].values->Data()[4] = 2147483647;
    ASSERT_NE(stored.GetReferencedIds().Get(), nullptr);
    EXPECT_EQ(stored.GetReferencedIds()->GetLength(), 1);

    // A count beyond its array is a data error: the handler raises and adds nothing for the row.
    Ref<Array<EffectSequenceTableRow>> bad = Rows<EffectSequenceTableRow>("EffectSequenceTableRow", R"([{"id":9,"stepCount":21}])");
    EXPECT_EQ(StoreTest::Thrown([&] { ConfigTables::BuildMapEffectSequenceTable(bad); }), "ArgumentException");
    EXPECT_EQ(ConfigTables::GetEffectSequenceRow(9).Id, 0);

    ConfigTables::BuildDestinationTable(Rows<DestinationTableRow>(
        "DestinationTableRow", R"([{"id":3,"kind":2,"sceneId":7,"x":1500,"z":-2500,"angle":400000,"targetType":1,"targetId":44}])"));
    const DestinationRow d = ConfigTables::GetDestinationRow(3);
    EXPECT_EQ(d.Scene1, 7);
    EXPECT_FLOAT_EQ(d.X1, 1.5f);
    EXPECT_FLOAT_EQ(d.Z1, -2.5f);
    EXPECT_EQ(d.Angle, 360); // 400 degrees clamps
    EXPECT_EQ(d.TargetId, 44);

    Ref<Array<ValueBlockRow>> blocks =
        Rows<ValueBlockRow>("ValueBlockRow", R"([{"id":2,"value2":6,"value3":1,"blocks":[{"value1":5,"values":[1,2,3]}]}])");
    const MapBattleEffectRow effect = MapBattleEffectRow::FromTableRow(blocks->Data()[0]);
    ASSERT_EQ(effect.Entries->GetLength(), 1);
    EXPECT_EQ(effect.Entries->Data()[0].values->Data()[2], 3);
    EXPECT_NE(effect.Entries->Data()[0].values.Get(), blocks->Data()[0].blocks->Data()[0].values.Get());
    blocks->Data()[0].value3 = 31;
    EXPECT_EQ(StoreTest::Thrown([&] { MapBattleEffectRow::FromTableRow(blocks->Data()[0]); }), "ArgumentException");
}

TEST_F(ConfigTablesBuildTest, RouteMatrixAnswersNextDestinations)
{
    ConfigTables::BuildDestinationRouteTable(Rows<RouteMatrixRow>(
        "RouteMatrixRow", R"([{"id":10,"values":[10,20,20]},{"id":20,"values":[10,20,30]},{"id":30,"values":[20,20,30]}])"));
    EXPECT_EQ(ConfigTables::GetDestinationId(10, 30), 20);
    EXPECT_EQ(ConfigTables::GetDestinationId(20, 10), 10);
    EXPECT_EQ(ConfigTables::GetDestinationId(30, 10), 20);
    EXPECT_EQ(ConfigTables::GetDestinationId(30, 30), 30);
    EXPECT_EQ(ConfigTables::GetDestinationId(30, 99), 0);
    EXPECT_EQ(ConfigTables::GetDestinationId(99, 10), 0);
    // Each row is 100 columns wide in the file; only as many columns as there are rows count, and
    // a destination delivered twice keeps its first row.
    ConfigTables::BuildDestinationRouteTable(
        Rows<RouteMatrixRow>("RouteMatrixRow", R"([{"id":1,"values":[1,5]},{"id":1,"values":[7,7]}])"));
    EXPECT_EQ(ConfigTables::GetDestinationId(1, 1), 1);
}

TEST_F(ConfigTablesBuildTest, MemberGroupsListMembersByTheirEntryKind)
{
    std::vector<uint16_t> registered;
    ConfigTables::Hooks().RegisterUnitEntry = [&](const Ref<UnitEntry>& e) { registered.push_back(e->Id); };
    ConfigTables::BuildUnitEntryTable(Rows<ListEntryRow>(
        "ListEntryRow", R"([{"header":{"id":7,"value2":30001,"kind":1}},{"header":{"id":7,"kind":2}},{"header":{"id":9,"kind":2}}])"));
    EXPECT_EQ(registered, (std::vector<uint16_t>{7, 9})); // a repeated id is neither built nor registered
    Ref<UnitEntry> seven = ConfigTables::GetUnitEntry(7);
    EXPECT_EQ(seven.Get(), ConfigTables::GetUnitEntry(7).Get());
    EXPECT_EQ(ConfigTables::GetUnitEntry(8).Get(), nullptr);

    ConfigTables::BuildMemberGroupTable(Rows<ListGroupRow>(
        "ListGroupRow", R"([{"id":1,"groupId":2,"listEntryId":7},{"id":2,"groupId":2,"listEntryId":8},{"id":3,"groupId":3,"listEntryId":9},{"id":4,"groupId":2,"listEntryId":9}])"));
    const MemberGroupRow two = ConfigTables::GetMemberGroupRow(2);
    ASSERT_EQ(two.KindOne->Count(), 1);
    EXPECT_EQ((*two.KindOne)[0], 7);
    EXPECT_EQ(two.KindTwo->Count(), 1); // member 8 has no entry and is listed nowhere
    const struct
    {
        int32_t kind;
        uint16_t first;
    } firsts[] = {{1, 7}, {2, 9}, {3, 0}, {0, 0}};
    for (const auto& c : firsts)
    {
        EXPECT_EQ(two.FirstId(c.kind), c.first) << c.kind;
        EXPECT_EQ(two.LookupValue(c.kind), c.first) << c.kind; // the unit entry's own id
    }
    IdGroupRecord fresh{};
    fresh.Init();
    EXPECT_EQ(fresh.FirstId(1), 0);
    EXPECT_EQ(fresh.LookupValue(1), 0);
    fresh.KindOne->Add(8); // an id the unit entry table does not hold
    EXPECT_EQ(fresh.FirstId(1), 8);
    EXPECT_EQ(fresh.LookupValue(1), 0);
    EXPECT_EQ(ConfigTables::FindMemberGroup(2, 9), 2); // the group that appeared first
    EXPECT_EQ(ConfigTables::FindMemberGroup(1, 9), 0);
    EXPECT_EQ(ConfigTables::FindMemberIndex(2, 9), 0);
    {
        StoreTest::LogLines log;
        EXPECT_EQ(ConfigTables::FindMemberGroup(3, 7), 0);
        EXPECT_EQ(log.lines.size(), 2u); // once per group walked
    }
}

TEST_F(ConfigTablesBuildTest, GroupedListsAndControllerNotifications)
{
    ConfigTables::BuildActionSlotTable(Rows<Mod4Sub23Row>(
        "Mod4Sub23Row", R"([{"id":1,"roleType":3,"actionId":5},{"id":2,"roleType":1,"actionId":0},
                             {"id":3,"roleType":3,"value1":4,"value2":2,"actionId":6,"value4":10,"level":12,"values":[30,40]}])"));
    Ref<System::List<Mod4Sub23Row>> three = ConfigTables::GetActionSlotRows(3);
    ASSERT_EQ(three->Count(), 2);
    EXPECT_EQ((*three)[1].actionId, 6);
    EXPECT_EQ(ConfigTables::GetActionSlotRows(1).Get(), nullptr);
    EXPECT_EQ(ConfigTables::GetActionSlotRow(3, 2).id, 0);
    EXPECT_EQ(ConfigTables::GetActionSlotRow(3, -1).id, 0);
    EXPECT_EQ(ConfigTables::GetActionSlotRow(3, 1).id, 3);
    // The same rows are the role type's action options, in the option row's terms.
    Ref<System::List<RoleOptionRow>> options = ConfigTables::GetRoleOptionRows(3);
    ASSERT_EQ(options.Get() ? options->Count() : 0, 2);
    const RoleOptionRow option = (*options)[1];
    EXPECT_EQ(option.id, 3);
    EXPECT_EQ(option.counterIndex, 4);
    EXPECT_EQ(option.group, 2);
    EXPECT_EQ(option.actionId, 6);
    EXPECT_EQ(option.maxLevel, 10);
    EXPECT_EQ(option.requiredLevel, 12);
    EXPECT_EQ((*option.levelCosts)[0], 30);
    EXPECT_EQ((*option.levelCosts)[1], 40);
    EXPECT_EQ(ConfigTables::GetRoleOptionRows(1).Get(), nullptr); // its one row has no action
    ConfigTables::FillRoleOptionRows(nullptr);

    ConfigTables::BuildUnlockLists(Rows<UnlockRow>(
        "UnlockRow", R"([{"id":1,"group":3,"order":5},{"id":2,"group":1,"order":0},{"id":3,"group":3,"order":2}])"));
    Ref<System::List<UnlockRow>> unlocks = ConfigTables::GetUnlockRowList(3);
    ASSERT_EQ(unlocks->Count(), 2);
    EXPECT_EQ((*unlocks)[0].id, 3); // sorted by the seventh field
    EXPECT_EQ(ConfigTables::GetUnlockRow(2).group, 1);
    EXPECT_EQ(ConfigTables::GetUnlockRow(256).id, 0);

    ConfigTables::BuildWin91EntryLists(Rows<Mod3Sub60Row>("Mod3Sub60Row", R"([{"id":1,"group":4},{"id":1,"group":4},{"id":1,"group":4}])"));
    EXPECT_EQ(ConfigTables::GetWin91EntryLists()->get_Item(4)->Count(), 3);

    int win127 = 0, links = 0, win57 = 0, handlers = 0;
    ConfigTables::Hooks().CountWin127Row = [&] { ++win127; };
    ConfigTables::Hooks().LinkTableFilled = [&] { ++links; };
    ConfigTables::Hooks().Win57TableFilled = [&] { ++win57; };
    ConfigTables::Hooks().HandlerTableFilled = [&] {
        ++handlers;
        EXPECT_EQ(ConfigTables::ListHandlerTableRows()->Count(), 2);
    };
    const char* win127Rows = R"([{"id":1},{"id":1},{"id":0}])";
    ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", win127Rows));
    ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", win127Rows));
    EXPECT_EQ(win127, 4);
    EXPECT_EQ(ConfigTables::Win127Rows()->Count(), 1);
    ConfigTables::BuildLinkTable(StoreTest::NoRows<Win79Row>());
    ConfigTables::BuildLinkTable(Rows<Win79Row>("Win79Row", R"([{"id":2}])"));
    ConfigTables::BuildWin57Table(Rows<Win57Row>("Win57Row", R"([{"id":2}])"));
    EXPECT_EQ(ConfigTables::ListHandlerTableRows().Get(), nullptr);
    ConfigTables::BuildHandlerTable(Rows<Mod10Row>("Mod10Row", R"([{"id":0},{"id":4},{"id":4}])"));
    EXPECT_EQ(links, 1);
    EXPECT_EQ(win57, 1);
    EXPECT_EQ(handlers, 1);

    // Window 106: the table and the list of its kept rows in file order.
    ConfigTables::BuildWin106Table(Rows<Win106Row>("Win106Row", R"([{"id":5},{"id":0},{"id":2},{"id":5}])"));
    ASSERT_EQ(ConfigTables::Win106RowList()->Count(), 2);
    EXPECT_EQ((*ConfigTables::Win106RowList())[1].id, 2);
}
} // namespace

namespace
{
TEST_F(ConfigTablesBuildTest, MemberGroupsArrivingFirstAreBuiltAgainWithTheEntries)
{
    ConfigTables::BuildMemberGroupTable(
        Rows<ListGroupRow>("ListGroupRow", R"([{"id":1,"groupId":2,"listEntryId":7},{"id":2,"groupId":2,"listEntryId":9}])"));
    EXPECT_EQ(ConfigTables::GetMemberGroupRow(2).KindOne->Count(), 0); // kinds unknown yet
    ConfigTables::BuildUnitEntryTable(
        Rows<ListEntryRow>("ListEntryRow", R"([{"header":{"id":7,"kind":1}},{"header":{"id":9,"kind":2}}])"));
    const MemberGroupRow group = ConfigTables::GetMemberGroupRow(2);
    EXPECT_EQ(group.KindOne->Count(), 1);
    EXPECT_EQ(group.KindTwo->Count(), 1);
}

TEST_F(ConfigTablesBuildTest, TablesLongerThanSixteenBitCountersEnd)
{
    // Seventy thousand rows: ids wrap at 65,536, so every non-zero 16-bit id is kept once.
    Ref<Array<EffectRow>> rows = Array<EffectRow>::New(70000);
    for (int32_t i = 0; i < rows->GetLength(); ++i)
        rows->Data()[i].id = static_cast<uint16_t>(i);
    ConfigTables::BuildEffectTable(rows);
    EXPECT_EQ(ConfigTables::EffectRows()->Count(), 65535);
}

TEST_F(ConfigTablesBuildTest, MappedTextProbesReadTheTextTableItself)
{
    int lookups = 0;
    ConfigTables::Hooks().GetText = [&](uint32_t) {
        ++lookups;
        return System::String::New("any");
    };
    ConfigTables::BuildTextTable(Rows<TextRow>("TextRow", R"([{"id":1001,"text":"b"},{"id":1003,"text":"d"},{"id":1004,"text":""}])"));
    ConfigTables::BuildMappedTextTable(Rows<EnumTextRow>("EnumTextRow", R"([{"family":1,"baseTextId":1000}])"));
    Ref<System::List<uint32_t>> ids = ConfigTables::CollectMappedTextIds();
    ASSERT_EQ(ids->Count(), 1); // 1000 missing, 1001 present, 1002 missing from offset 2 on ends it
    EXPECT_EQ((*ids)[0], 1001u);
    EXPECT_EQ(lookups, 0);
}
} // namespace
