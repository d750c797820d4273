// The row operations (initialisers, flags, texts) and the text ids the rows name, one row type at
// a time and collected over every table the collector walks.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Game;
using System::Array;
using System::Ref;
using StoreTest::Rows;

namespace
{
std::vector<uint32_t> RowIdsVector(const Ref<Array<uint32_t>>& ids)
{
    return ids.Get() ? std::vector<uint32_t>(ids->Data(), ids->Data() + ids->GetLength()) : std::vector<uint32_t>{99999999};
}

TEST(RowOperations, InitialisersGiveFixedLengthsAndReferencedIdsKeepOrder)
{
    Win88PageRow page{};
    page.Init();
    EXPECT_EQ(page.valueItems->GetLength(), 20);
    EXPECT_EQ(page.textItems2->GetLength(), 8);
    EXPECT_EQ(page.valueTextItems->Data()[4].widget.text->Length(), 0); // entries initialised too
    EXPECT_EQ(page.GetReferencedIds()->GetLength(), 26);                 // title, 20 slots, 5 entries

    ItemRow item{};
    InitRecord(item);
    EXPECT_EQ(RowIdsVector(item.GetReferencedIds()), std::vector<uint32_t>(7, 0)); // zeros are kept

    RoleRow role{};
    role.value7 = 1;
    role.nameTextId = 2;
    role.titleTextId = 3;
    role.value30 = 4;
    EXPECT_EQ(RowIdsVector(role.GetReferencedIds()), (std::vector<uint32_t>{1, 2, 4, 3}));

    BattleSetupRow setup{};
    setup.value4 = 1;
    setup.value10 = 2;
    setup.value11 = 3;
    EXPECT_EQ(RowIdsVector(setup.GetReferencedIds()), (std::vector<uint32_t>{1, 2, 3}));
    TimedEffectRow timed{};
    timed.nameTextId = 5;
    timed.value17 = 6;
    EXPECT_EQ(RowIdsVector(timed.GetReferencedIds()), (std::vector<uint32_t>{5, 6}));

    // Text ids only: 20001 to 1000000.
    Win79Row link{};
    link.Init();
    EXPECT_EQ(link.GetReferencedIds().Get(), nullptr);
    const uint32_t refs[] = {0, 20000, 20001, 1000000, 1000001};
    std::copy(std::begin(refs), std::end(refs), link.values->Data());
    EXPECT_EQ(RowIdsVector(link.GetReferencedIds()), (std::vector<uint32_t>{20001, 1000000}));

    ValueSetRow values{}; // the file layout: an id and fifteen numbers, no arrays
    values.value16 = 9;
    values.Init();
    EXPECT_EQ(values.value16, 0);

    CountBonusRow bonus{};
    bonus.Init();
    EXPECT_EQ(bonus.bonuses->GetLength(), 3);
    Win127Row win127{};
    win127.Init();
    EXPECT_EQ(win127.stages->Data()[3].bonuses->GetLength(), 2);
}

TEST(RowOperations, FlagsAndTexts)
{
    Win106Row row{};
    for (int bit = 1; bit <= 8; ++bit)
    {
        row.value10 = static_cast<uint16_t>(1u << (bit - 1));
        const bool flags[] = {row.HasFlag1(), row.HasFlag2(), row.HasFlag4(), row.HasFlag5(), row.HasFlag6(), row.HasFlag7()};
        const int numbers[] = {1, 2, 4, 5, 6, 7};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], numbers[i] == bit) << "bit " << bit << " flag " << numbers[i];
    }
    Ref<Array<Win56TextRow>> texts =
        Rows<Win56TextRow>("Win56TextRow", R"([{"id":1,"text1":"a","text10":"j"}])");
    Ref<Array<Ref<System::String>>> all = texts->Data()[0].GetTexts();
    ASSERT_EQ(all->GetLength(), 10);
    EXPECT_EQ(all->Data()[0]->ToUtf8(), "a");
    EXPECT_EQ(all->Data()[5]->Length(), 0);
    EXPECT_EQ(all->Data()[9]->ToUtf8(), "j");
}

// Every table the collector walks, filled with a few generated rows of its type.
struct TextIdTable
{
    const char* rowType;
    std::function<void(const Ref<System::Object>&)> build;
};
template<class R>
std::function<void(const Ref<System::Object>&)> TextIdBuild(void (*build)(const Ref<Array<R>>&))
{
    return [build](const Ref<System::Object>& rows) { build(Ref<Array<R>>(static_cast<Array<R>*>(rows.Get()))); };
}
#define GAME_TEXT_ID_TABLE(Row, Build) TextIdTable{#Row, TextIdBuild<Row>(&ConfigTables::Build)}

class RowTextIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        const TextIdTable tables[] = {
            GAME_TEXT_ID_TABLE(PagedTextRow, BuildScenePickTable), GAME_TEXT_ID_TABLE(StageFlagsRow, BuildStageIndexTable),
            GAME_TEXT_ID_TABLE(MapRow, BuildMapTable), GAME_TEXT_ID_TABLE(RoleRow, BuildRoleTable),
            GAME_TEXT_ID_TABLE(ItemRow, BuildItemTable), GAME_TEXT_ID_TABLE(EffectRow, BuildEffectTable),
            GAME_TEXT_ID_TABLE(BattleSetupRow, BuildBattleEntryTable), GAME_TEXT_ID_TABLE(StageRow, BuildStageTable),
            GAME_TEXT_ID_TABLE(BattleUnitRow, BuildBattleUnitTable),
            GAME_TEXT_ID_TABLE(StatCoefficientRow, BuildRecordConversionTable),
            GAME_TEXT_ID_TABLE(FeatureStepRow, BuildPairValueTable), GAME_TEXT_ID_TABLE(BattleSceneRow, BuildBattleSceneTable),
            GAME_TEXT_ID_TABLE(GoodsRow, BuildGoodsTable), GAME_TEXT_ID_TABLE(ScenePointRow, BuildSceneFeatureTable),
            GAME_TEXT_ID_TABLE(Win88PageRow, BuildWin88SlotTable), GAME_TEXT_ID_TABLE(StepRow, BuildStepTable),
            GAME_TEXT_ID_TABLE(ActorEffectRow, BuildChanceTable), GAME_TEXT_ID_TABLE(TalentRow, BuildWin71Table),
            GAME_TEXT_ID_TABLE(RewardTierRow, BuildValueListTable), GAME_TEXT_ID_TABLE(Mod4EntryRow, BuildMod4Sub17Table),
            GAME_TEXT_ID_TABLE(Win41Row, BuildWin41Table), GAME_TEXT_ID_TABLE(Win56TriggerRow, BuildWin56Table),
            GAME_TEXT_ID_TABLE(Win56TextRow, BuildWin56DetailTable), GAME_TEXT_ID_TABLE(Win106Row, BuildWin106Table),
            GAME_TEXT_ID_TABLE(Win33Row, BuildWin33Table), GAME_TEXT_ID_TABLE(SpecialBonusRow, BuildItemIconTable),
            GAME_TEXT_ID_TABLE(EquipSetRow, BuildInventoryConfigTable), GAME_TEXT_ID_TABLE(Win57Row, BuildWin57Table),
            GAME_TEXT_ID_TABLE(LevelUpRow, BuildWin10Table), GAME_TEXT_ID_TABLE(Win127AttrRow, BuildWin127DetailTable),
            GAME_TEXT_ID_TABLE(TextVoiceRow, BuildTextVoiceTable), GAME_TEXT_ID_TABLE(PlacementRow, BuildPlacementTable),
            GAME_TEXT_ID_TABLE(ProductRow, BuildByteKeyTable), GAME_TEXT_ID_TABLE(SceneUnitRow, BuildSceneActionTable),
            GAME_TEXT_ID_TABLE(BattleActionRow, BuildBattleActionTable), GAME_TEXT_ID_TABLE(Mod10Row, BuildHandlerTable),
            GAME_TEXT_ID_TABLE(TimedEffectRow, BuildMapTimedEffectTable),
            GAME_TEXT_ID_TABLE(ScenePlacementRow, BuildHomeSceneTable), GAME_TEXT_ID_TABLE(Win79Row, BuildLinkTable),
            GAME_TEXT_ID_TABLE(Mod3Sub60Row, BuildWin91EntryLists), GAME_TEXT_ID_TABLE(UnlockRow, BuildUnlockLists),
        };
        for (const TextIdTable& t : tables)
        {
            const RowTableFormat* format = FindRowTableFormat(t.rowType);
            ASSERT_NE(format, nullptr) << t.rowType;
            t.build(format->readRows(format->generate(3, 7)));
        }
        // The two tables whose rows the generator cannot fill validly (counts inside the arrays).
        ConfigTables::BuildUnitEntryTable(Rows<ListEntryRow>("ListEntryRow", R"([{"header":{"id":4,"value2":30001,"value3":5}}])"));
        ConfigTables::BuildEffectSequenceTable(StoreTest::NoRows<EffectSequenceTableRow>());
    }
    void TearDown() override { ConfigTables::ResetForTests(); }
};

TEST_F(RowTextIdTest, CollectsEveryTableAfreshWithoutSortingOrMerging)
{
    Ref<System::List<uint32_t>> first = ConfigTables::CollectRowTextIds();
    ASSERT_GT(first->Count(), 0);
    const std::vector<uint32_t> before(&(*first)[0], &(*first)[0] + first->Count());
    EXPECT_EQ(ConfigTables::CollectRowTextIds().Get(), first.Get()); // the one list, refilled
    EXPECT_EQ(std::vector<uint32_t>(&(*first)[0], &(*first)[0] + first->Count()), before);
    // The unit entry's two header ids are among them.
    const uint32_t header[] = {30001u, 5u};
    EXPECT_NE(std::search(before.begin(), before.end(), std::begin(header), std::end(header)), before.end());

    // Stages, scene points and equipment sets name their texts directly.
    ConfigTables::BuildStageTable(Rows<StageRow>("StageRow", R"([{"id":5,"nameTextId":987001,"value9":54321}])"));
    ConfigTables::BuildSceneFeatureTable(
        Rows<ScenePointRow>("ScenePointRow", R"([{"id":5,"nameTextId":987003,"secondTextId":987004}])"));
    ConfigTables::BuildInventoryConfigTable(Rows<EquipSetRow>("EquipSetRow", R"([{"id":5,"nameTextId":987005}])"));
    const Ref<System::List<uint32_t>> direct = ConfigTables::CollectRowTextIds();
    const std::vector<uint32_t> directIds(&(*direct)[0], &(*direct)[0] + direct->Count());
    for (const std::vector<uint32_t>& named : {std::vector<uint32_t>{987001}, std::vector<uint32_t>{987003, 987004},
                                               std::vector<uint32_t>{987005}})
        EXPECT_NE(std::search(directIds.begin(), directIds.end(), named.begin(), named.end()), directIds.end()) << named[0];
    EXPECT_EQ(std::count(directIds.begin(), directIds.end(), 54321u), 0);

    // Window 777 names the texts of its item, when the item exists; its table may be absent.
    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":8,"nameTextId":40001,"textId4":40004}])"));
    ConfigTables::BuildWin777Table(Rows<Win777Row>("Win777Row", R"([{"id":1,"value2":8},{"id":2,"value2":9}])"));
    Ref<System::List<uint32_t>> with777 = ConfigTables::CollectRowTextIds();
    const int32_t n = with777->Count();
    ASSERT_GE(n, 4);
    EXPECT_EQ((std::vector<uint32_t>{(*with777)[n - 4], (*with777)[n - 3], (*with777)[n - 2], (*with777)[n - 1]}),
              (std::vector<uint32_t>{40001, 0, 0, 40004}));

    // A battle unit names its role's name; a goods row its note and its item's four texts; an
    // unknown role adds nothing and an unknown item leaves only the note.
    ConfigTables::BuildRoleTable(Rows<RoleRow>("RoleRow", R"([{"id":31,"nameTextId":50031,"titleTextId":50032}])"));
    ConfigTables::BuildBattleUnitTable(
        Rows<BattleUnitRow>("BattleUnitRow", R"([{"id":1,"roleId":31},{"id":2,"roleId":32,"value13":7777}])"));
    ConfigTables::BuildGoodsTable(Rows<GoodsRow>(
        "GoodsRow", R"([{"id":1,"itemId":8,"value19":60001},{"id":2,"itemId":9,"value19":60002}])"));
    const Ref<System::List<uint32_t>> through = ConfigTables::CollectRowTextIds();
    const std::vector<uint32_t> throughIds(&(*through)[0], &(*through)[0] + through->Count());
    const std::vector<uint32_t> goodsIds{60001, 40001, 0, 0, 40004, 60002};
    EXPECT_EQ(std::count(throughIds.begin(), throughIds.end(), 50031u), 2); // the role table's and the unit's
    EXPECT_EQ(std::count(throughIds.begin(), throughIds.end(), 50032u), 1); // the title is the role's own
    EXPECT_NE(std::search(throughIds.begin(), throughIds.end(), goodsIds.begin(), goodsIds.end()), throughIds.end());
    EXPECT_EQ(std::count(throughIds.begin(), throughIds.end(), 7777u), 0);

    // A table the collector walks that was never filled stops it.
    ConfigTables::DropHomeObjectTable();
    ConfigTables::ResetTablesForTests();
    EXPECT_EQ(StoreTest::Thrown([] { ConfigTables::CollectRowTextIds(); }), "NullReferenceException");
}
} // namespace
