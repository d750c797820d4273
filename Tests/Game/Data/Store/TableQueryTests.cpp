// The store's reads over small tables written by the table tool: the plain lookups and their
// exceptions (fallback rows, default records, never-filled tables), whole tables, counts and row
// writes, and the derived queries (first matches, stage counts, filtered and grouped lists).
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Records/ModuleRecords.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Game;
using System::Array;
using System::Ref;
using StoreTest::Rows;

namespace
{
class TableQueryTest : public ::testing::Test
{
protected:
    void SetUp() override { ConfigTables::ResetForTests(); }
    void TearDown() override
    {
        ConfigTables::Hooks() = TableHooks();
        ConfigTables::ResetForTests();
    }
};

TEST_F(TableQueryTest, NeverFilledTablesRaiseOrAnswerAsEachLookupSays)
{
    using StoreTest::Thrown;
    EXPECT_EQ(Thrown([] { ConfigTables::GetEffectRow(1); }), "NullReferenceException");
    EXPECT_EQ(Thrown([] { ConfigTables::CountLevelRows(); }), "NullReferenceException");
    EXPECT_EQ(Thrown([] { ConfigTables::ListGoodsRows(); }), "NullReferenceException");
    EXPECT_EQ(Thrown([] { ConfigTables::SetLinkRow(Win79Row{}); }), "NullReferenceException");
    EXPECT_EQ(ConfigTables::GetRewardGroup(3).entries.Get(), nullptr);
    EXPECT_EQ(ConfigTables::GetModelRow(3).id, 0);
    EXPECT_EQ(ConfigTables::FindLinkRow(3).id, 0);
    EXPECT_EQ(ConfigTables::GetEffectDisplayRow(3).id, 0);
    EXPECT_EQ(ConfigTables::GetUnitEntry(3).Get(), nullptr);
    EXPECT_FALSE(ConfigTables::HasTextVoice(3));
    EXPECT_EQ(ConfigTables::CountWin777Rows(), 0);
    EXPECT_EQ(ConfigTables::CountByteSequenceRows(), 0);
    EXPECT_EQ(ConfigTables::CountPairValueRows(), 0);
    EXPECT_EQ(ConfigTables::GoodsRows().Get(), nullptr);
    // The home-scene tables answer a new empty table each time.
    Ref<System::Dictionary<uint16_t, IdBytesRow>> a = ConfigTables::HomeSpawnRows();
    ASSERT_NE(a.Get(), nullptr);
    EXPECT_EQ(a->Count(), 0);
    EXPECT_NE(a.Get(), ConfigTables::HomeSpawnRows().Get());
    // Default records: a new byte array each time, the switch defaults.
    const RandomSequenceRow s1 = ConfigTables::GetByteSequenceRow(4);
    ASSERT_EQ(s1.values->GetLength(), 100);
    EXPECT_NE(s1.values.Get(), ConfigTables::GetByteSequenceRow(4).values.Get());
    const BattleSwitches sw = ConfigTables::GetBattleSwitches(2);
    EXPECT_EQ((std::vector<int>{sw.Switch0, sw.Switch1, sw.Switch2, sw.Switch3, sw.Switch9}), (std::vector<int>{0, 1, 1, 0, 0}));
    {
        StoreTest::LogLines log;
        EXPECT_EQ(ConfigTables::ListGrowthRows().Get(), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(TableQueryTest, TheServerClockTakesOnlyACountThatIsADate)
{
    ConfigTables::SetServerTime(45000.5);
    const System::TimeSpan offset = ConfigTables::GetServerTimeOffset();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, 2958466.0, -657435.0})
    {
        EXPECT_FALSE(ConfigTables::IsValidServerTime(bad)) << bad;
        EXPECT_EQ(StoreTest::Thrown([bad] { ConfigTables::SetServerTime(bad); }), "") << bad;
        EXPECT_EQ(ConfigTables::GetServerTimeOffset().get_Ticks(), offset.get_Ticks()) << bad;
    }
    EXPECT_TRUE(ConfigTables::IsValidServerTime(2958465.5));
    ConfigTables::SetServerTime(System::DateTime::get_Now().ToOADate());
}

TEST_F(TableQueryTest, FallbackRowsAndMissReports)
{
    ConfigTables::BuildMapDetailTable(Rows<MapSettingsRow>("MapSettingsRow", R"([{"id":99,"value2":9},{"id":4,"value2":4}])"));
    EXPECT_EQ(ConfigTables::GetMapDetailRow(4).value2, 4);
    EXPECT_EQ(ConfigTables::GetMapDetailRow(5).id, 99u);
    ConfigTables::BuildMapDetailTable(Rows<MapSettingsRow>("MapSettingsRow", R"([{"id":4}])"));
    EXPECT_EQ(ConfigTables::GetMapDetailRow(5).id, 0u);

    ConfigTables::BuildBattleSceneTable(Rows<BattleSceneRow>("BattleSceneRow", R"([{"id":1,"value2":11}])"));
    EXPECT_EQ(ConfigTables::GetBattleSceneRow(7).value2, 11u);
    ConfigTables::BuildBattleSceneTable(Rows<BattleSceneRow>("BattleSceneRow", R"([{"id":2}])"));
    const BattleSceneRow fallback = ConfigTables::GetBattleSceneRow(7);
    EXPECT_EQ(fallback.id, 0u);
    ASSERT_NE(fallback.slots.Get(), nullptr);
    EXPECT_EQ(fallback.slots->GetLength(), 8);

    ConfigTables::BuildWin10Table(Rows<LevelUpRow>("LevelUpRow", R"([{"level":0,"value1":100},{"level":3,"value1":300}])"));
    EXPECT_EQ(ConfigTables::GetWin10Row(3).value1, 300u);
    EXPECT_EQ(ConfigTables::GetWin10Row(9).value1, 100u);
    // Without the level and without row 0 (also a table delivered empty) the all-zero row.
    for (const char* rows : {R"([{"level":3,"value1":300}])", "[]"})
    {
        ConfigTables::BuildWin10Table(Rows<LevelUpRow>("LevelUpRow", rows));
        EXPECT_EQ(StoreTest::Thrown([] { ConfigTables::GetWin10Row(9); }), "") << rows;
        const LevelUpRow missing = ConfigTables::GetWin10Row(9);
        EXPECT_EQ(missing.level, 0u) << rows;
        EXPECT_EQ(missing.value1, 0u) << rows;
    }

    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":5,"kind":2}])"));
    StoreTest::LogLines log;
    ItemRow item{};
    item.kind = 9;
    EXPECT_FALSE(ConfigTables::TryGetItemRow(6, item));
    EXPECT_EQ(item.kind, 0);
    EXPECT_TRUE(ConfigTables::TryGetItemRow(5, item));
    EXPECT_TRUE(ConfigTables::HasItemRow(5));
    EXPECT_FALSE(ConfigTables::HasItemRow(6));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"No item row of id 6", "Item row missing: 6"}));
}

TEST_F(TableQueryTest, CopiesShareArraysAndWritesKeepTableOrder)
{
    ConfigTables::BuildRewardGroupTable(Rows<RewardGroupRow>("RewardGroupRow", R"([{"id":3,"value2":1,"entries":[{"itemId":8}]}])"));
    RewardGroupRow group = ConfigTables::GetRewardGroup(3);
    group.value2 = 50;
    group.entries->Data()[0].itemId = 9;
    EXPECT_EQ(ConfigTables::GetRewardGroup(3).value2, 1);
    EXPECT_EQ(ConfigTables::GetRewardGroup(3).entries->Data()[0].itemId, 9);
    ConfigTables::SetRewardGroup(group);
    EXPECT_EQ(ConfigTables::GetRewardGroup(3).value2, 50);

    ConfigTables::BuildLinkTable(Rows<Win79Row>("Win79Row", R"([{"id":1},{"id":2,"groupValue":4},{"id":3}])"));
    Win79Row row{};
    row.id = 2;
    row.groupValue = 8;
    ConfigTables::SetLinkRow(row);
    row.id = 7;
    ConfigTables::SetLinkRow(row);
    std::vector<int> order;
    for (auto entry : *ConfigTables::LinkRows())
        order.push_back(entry.Key);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(ConfigTables::FindLinkRow(8).id, 2);
    EXPECT_EQ(ConfigTables::FindLinkRow(5).id, 0);

    // New lists belong to the caller.
    ConfigTables::BuildGoodsTable(Rows<GoodsRow>("GoodsRow", R"([{"id":1},{"id":2}])"));
    Ref<System::List<GoodsRow>> goods = ConfigTables::ListGoodsRows();
    goods->RemoveAt(0);
    EXPECT_EQ(ConfigTables::ListGoodsRows()->Count(), 2);
    ConfigTables::BuildWaitWindowTable(
        Rows<RolePictureRow>("RolePictureRow", R"([{"id":5,"pictureNumber":7,"roleId":205},{"id":2},{"id":9}])"));
    Ref<Array<uint16_t>> ids = ConfigTables::ListWaitWindowIds();
    EXPECT_EQ((std::vector<uint16_t>(ids->Data(), ids->Data() + ids->GetLength())), (std::vector<uint16_t>{5, 2, 9}));
    // The loading window's picture table is read from the same rows.
    EXPECT_EQ(ConfigTables::LoadingPictureKeys(), (std::vector<uint16_t>{5, 2, 9}));
    const ConfigTables::LoadingPicture picture = ConfigTables::GetLoadingPicture(5);
    EXPECT_EQ(picture.valid, 1);
    EXPECT_EQ(picture.picture, 7);
    EXPECT_EQ(picture.roleId, 205);
    ConfigTables::SetLoadingPictures({});

    // Server message 5:100: the first record of a kind wins; an empty message leaves the defaults.
    Ref<Array<BattleSwitches>> records = Array<BattleSwitches>::New(2);
    records->Data()[0].Switch0 = 3;
    records->Data()[0].Switch5 = 7;
    records->Data()[1].Switch0 = 3;
    ConfigTables::SetBattleSwitchesTable(records);
    EXPECT_EQ(ConfigTables::GetBattleSwitches(3).Switch5, 7);
    ConfigTables::SetBattleSwitchesTable(Array<BattleSwitches>::New(0));
    EXPECT_EQ(ConfigTables::GetBattleSwitches(3).Switch5, 1);
}

TEST_F(TableQueryTest, FieldTestsAndDerivedKeys)
{
    ConfigTables::BuildStageValueTable(
        Rows<StageValueRow>("StageValueRow", R"([{"id":7,"valuesA":[11,12,13],"valuesB":[21,22,23]}])"));
    const struct
    {
        uint32_t id;
        int32_t kind;
        uint16_t first, second;
    } stageValues[] = {{7, 1, 11, 21}, {7, 3, 13, 23}, {7, 4, 0, 0xFFFF}, {7, 0, 0, 0xFFFF}, {8, 1, 0, 0xFFFF}};
    for (const auto& c : stageValues)
    {
        EXPECT_EQ(ConfigTables::GetStageFirstValue(c.id, c.kind), c.first) << c.id << " " << c.kind;
        EXPECT_EQ(ConfigTables::GetStageSecondValue(c.id, c.kind), c.second) << c.id << " " << c.kind;
    }

    std::vector<int32_t> asked;
    ConfigTables::Hooks().HasFlagB = [&](int32_t flag) {
        asked.push_back(flag);
        return flag == 40;
    };
    ConfigTables::BuildStageTable(Rows<StageRow>("StageRow", R"([{"id":101011,"flagId":40},{"id":101021,"flagId":41}])"));
    EXPECT_TRUE(ConfigTables::IsStageFlagSet(101011));
    EXPECT_FALSE(ConfigTables::IsStageFlagSet(101021));
    EXPECT_FALSE(ConfigTables::IsStageFlagSet(5));
    ConfigTables::BuildSceneFeatureTable(Rows<ScenePointRow>("ScenePointRow", R"([{"id":1,"unlockFlag":0},{"id":2,"unlockFlag":40}])"));
    EXPECT_TRUE(ConfigTables::IsSceneFeatureOpen(1));
    EXPECT_TRUE(ConfigTables::IsSceneFeatureOpen(2));
    EXPECT_EQ(StoreTest::Thrown([] { ConfigTables::IsSceneFeatureOpen(3); }), "KeyNotFoundException");
    EXPECT_EQ(asked, (std::vector<int32_t>{40, 41, 40}));

    ConfigTables::BuildRoleKindTable(Rows<RankRow>("RankRow", R"([{"rank":45,"percent":145},{"rank":0,"percent":100}])"));
    RoleRecord role{};
    role.roleId = 1; // a main role: rank + 101
    role.rank = 200;
    EXPECT_EQ(ConfigTables::GetRoleKindRow(role).percent, 145);
    role.roleId = 60000;
    role.rank = 255; // (255 + 1) mod 256
    EXPECT_EQ(ConfigTables::GetRoleKindRow(role).percent, 100);

    ConfigTables::BuildStageIndexTable(Rows<StageFlagsRow>("StageFlagsRow", R"([{"id":1,"flag1":2,"flag2":0},{"id":2,"flag1":2,"flag2":1}])"));
    EXPECT_TRUE(ConfigTables::IsChapterHeader(1));
    EXPECT_FALSE(ConfigTables::IsChapterHeader(2));
    EXPECT_FALSE(ConfigTables::IsChapterHeader(3));

    const std::string list = R"([{"key":3,"flag":1,"text":"three"},{"key":4,"text":"four"}])"; // downloaded as JSON
    ConfigTables::FillTextListRows(JsonRows::Parse<TextListRow>(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
    EXPECT_EQ(ConfigTables::FindByteText(4)->ToUtf8(), "four");
    EXPECT_EQ(ConfigTables::FindByteText(5)->ToUtf8(), "");
}

TEST_F(TableQueryTest, ClassSkillsAreKeyedByClassAndSkillKey)
{
    EXPECT_EQ(ConfigTables::GetClassSkill(1, 1).actionId, 0) << "never filled: the all-zero row";
    // Class 1 key 2 twice (the first wins), the same key in class 2, and two rows that key nothing.
    ConfigTables::BuildClassSkillTable(Rows<ClassSkillRow>(
        "ClassSkillRow", R"([{"roleClass":1,"skillKey":2,"actionId":301},{"roleClass":1,"skillKey":2,"actionId":302},
                             {"roleClass":2,"skillKey":2,"actionId":401},{"roleClass":0,"skillKey":2,"actionId":501},
                             {"roleClass":1,"skillKey":0,"actionId":502},{"roleClass":1,"skillKey":3,"actionId":303}])"));
    const struct
    {
        uint8_t roleClass, skillKey;
        uint16_t actionId;
    } cases[] = {{1, 2, 301}, {2, 2, 401}, {1, 3, 303}, {0, 2, 0}, {1, 0, 0}, {2, 3, 0}, {3, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ConfigTables::GetClassSkill(c.roleClass, c.skillKey).actionId, c.actionId) << +c.roleClass << " " << +c.skillKey;
    ConfigTables::BuildClassSkillTable(StoreTest::NoRows<ClassSkillRow>());
    EXPECT_EQ(ConfigTables::GetClassSkill(1, 2).actionId, 0) << "a new table replaces the old";
}

TEST_F(TableQueryTest, FirstMatchesAndStageCounts)
{
    ConfigTables::BuildPairValueTable(Rows<FeatureStepRow>("FeatureStepRow", R"([
        {"id":3,"group":1,"step":2,"result":30},{"id":4,"group":1,"step":2,"result":40},
        {"id":5,"group":2,"step":0,"result":50},{"id":6,"group":3,"step":1,"result":60}])"));
    EXPECT_EQ(ConfigTables::FindPairValueRowId(1, 2), 3);
    EXPECT_EQ(ConfigTables::GetPairValue(1, 2), 30);
    EXPECT_EQ(ConfigTables::GetPairBaseValue(2), 50);
    EXPECT_EQ(ConfigTables::GetPairBaseValue(3), 0);
    EXPECT_EQ(ConfigTables::GetPairBaseValue(258), 0);

    // Chapter 1, section 2: a header, three stages (one of kind 4, one without a stage row).
    ConfigTables::BuildStageIndexTable(Rows<StageFlagsRow>("StageFlagsRow", R"([
        {"id":1,"flag1":1,"flag2":2,"value4":0,"value5":30005},{"id":2,"flag1":1,"flag2":2,"value4":1},
        {"id":3,"flag1":1,"flag2":2,"value4":2},{"id":4,"flag1":1,"flag2":2,"value4":3},
        {"id":5,"flag1":1,"flag2":3,"value4":0}])"));
    ConfigTables::BuildStageTable(Rows<StageRow>("StageRow", R"([{"id":102011,"value4":1},{"id":102021,"value4":4}])"));
    EXPECT_EQ(ConfigTables::CountSectionStages(1, 2), 2);
    EXPECT_EQ(ConfigTables::CountSectionStages(1, 3), 0);
    EXPECT_EQ(ConfigTables::CountSectionStages(0, 2), 0);
    ConfigTables::Hooks().GetText = [](uint32_t id) { return System::String::New("text " + std::to_string(id)); };
    EXPECT_EQ(ConfigTables::GetSectionName(1, 2)->ToUtf8(), "text 30005");
    EXPECT_EQ(ConfigTables::GetSectionName(1, 3)->ToUtf8(), ""); // header without a name
    EXPECT_EQ(ConfigTables::GetSectionName(4, 4)->ToUtf8(), "");

    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":1,"kind":162,"value14":[7]},{"id":2,"kind":161,"value14":[7]},
        {"id":3,"kind":162,"value14":[8]},{"id":4,"kind":162,"value14":[7]}])"));
    Ref<System::List<uint16_t>> items = ConfigTables::FindItemIdsByParam(7);
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ((*items)[1], 4);
    EXPECT_EQ(ConfigTables::FindItemIdsByParam(99)->Count(), 0);

    ConfigTables::BuildBattleConditionTable(Rows<BattleGroupRow>("BattleGroupRow", R"([
        {"id":1,"groupId":5},{"id":2,"groupId":7},{"id":3,"groupId":7},{"id":4,"groupId":5},{"id":5,"groupId":7}])"));
    Ref<System::List<BattleGroupRow>> run = ConfigTables::GetBattleConditionRows(7);
    ASSERT_EQ(run->Count(), 2); // only the first run of the group
    EXPECT_EQ((*run)[1].id, 3);
    EXPECT_EQ(ConfigTables::GetBattleConditionRows(9)->Count(), 0);

    ConfigTables::BuildDualKeyTable(Rows<Win91Row>("Win91Row", R"([{"id":8,"value3":1,"value4":2},{"id":9,"value3":1,"value4":2}])"));
    EXPECT_EQ(ConfigTables::FindDualKeyRowId(1, 2), 8);
    EXPECT_EQ(ConfigTables::FindDualKeyRowId(2, 1), 0);
    ConfigTables::BuildIdSetTable(Rows<IdSetRow>("IdSetRow", R"([{"id":1,"linkId":30},{"id":2,"linkId":30}])"));
    EXPECT_EQ(ConfigTables::FindIdSetRow(30).id, 1);

    ConfigTables::BuildMod4Sub17Table(Rows<Mod4EntryRow>("Mod4EntryRow", R"([{"id":1,"value2":10},{"id":2,"value2":1},{"id":3,"value2":10}])"));
    EXPECT_EQ(ConfigTables::GetCategoryTenRows()->Count(), 2);
    EXPECT_EQ(ConfigTables::GetCategoryOneRows()->Count(), 1);
    EXPECT_EQ(ConfigTables::GetCategoryTwentyRows()->Count(), 0);
    Mod4EntryRow entry{};
    EXPECT_TRUE(ConfigTables::TryGetMod4Sub17Row(3, entry));
    EXPECT_FALSE(ConfigTables::TryGetMod4Sub17Row(4, entry));
    EXPECT_EQ(entry.id, 0);
}

TEST_F(TableQueryTest, ByteKeyAndGoodsLookupsLogTheirMisses)
{
    ConfigTables::BuildByteKeyTable(Rows<ProductRow>("ProductRow", R"([{"id":0,"value1":1},{"id":5,"value1":55}])"));
    ConfigTables::BuildGoodsTable(Rows<GoodsRow>("GoodsRow", R"([{"id":2,"itemId":20}])"));
    StoreTest::LogLines log;
    const struct
    {
        int32_t id;
        bool found;
    } cases[] = {{5, true}, {0, false}, {256, false}, {-1, false}, {6, false}};
    for (const auto& c : cases)
    {
        ProductRow row{};
        row.value1 = 999;
        EXPECT_EQ(ConfigTables::TryGetByteKeyRow(c.id, row), c.found) << c.id;
        EXPECT_EQ(row.value1, c.found ? 55 : 999) << c.id; // untouched on a miss
    }
    EXPECT_EQ(log.lines.size(), 4u); // one line per miss
    log.lines.clear();
    EXPECT_EQ(ConfigTables::GetGoodsRow(2).itemId, 20);
    EXPECT_EQ(ConfigTables::GetGoodsRow(3).itemId, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"No goods row of id 3"}));
}

TEST_F(TableQueryTest, ScreenValuesAndLoadProgress)
{
    const struct
    {
        float w, h;
        bool wide;
    } screens[] = {{1136, 640, true}, {960, 640, false}, {1024, 768, false}, {1540, 1000, false}};
    for (const auto& s : screens)
        EXPECT_EQ(ConfigTables::IsWideRatio(s.w, s.h), s.wide) << s.w << "x" << s.h;
    ConfigTables::SetScreenWidth(1136);
    ConfigTables::SetScreenHeight(640);
    EXPECT_EQ(ConfigTables::GetHalfScreenWidth(), 568.0f);
    EXPECT_EQ(ConfigTables::GetHalfScreenHeight(), 320.0f);
    EXPECT_EQ(ConfigTables::GetLoadProgress(), 0.0f);
    for (int i = 0; i < 39; ++i)
        ConfigTables::AddLoadedTable();
    EXPECT_EQ(ConfigTables::GetLoadProgress(), 0.5f);
    for (int i = 0; i < 39; ++i)
        ConfigTables::AddLoadedTable();
    EXPECT_EQ(ConfigTables::GetLoadProgress(), 1.0f) << "the 78 start-up loads";
}
} // namespace

namespace
{
TEST_F(TableQueryTest, LoginAndByteTextListsLeaveOutOnlyEmptyTexts)
{
    const std::string servers = R"([{"id":3,"name":"a"},{"id":7,"name":""},{"id":5,"name":"b"},{"id":4,"name":null}])";
    ConfigTables::FillServerRows(JsonRows::Parse<ServerRow>(reinterpret_cast<const uint8_t*>(servers.data()), servers.size()));
    Ref<System::List<ServerRow>> list = ConfigTables::LoginListRows();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((std::vector<int>{(*list)[0].id, (*list)[1].id, (*list)[2].id}), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ((*list)[1].name.Get(), nullptr); // an absent name stays
    EXPECT_EQ(ConfigTables::GetServerList().size(), 3u);

    const std::string texts = R"([{"key":1,"flag":0,"text":""},{"key":2,"text":null},{"key":3,"text":"c"}])";
    ConfigTables::FillTextListRows(JsonRows::Parse<TextListRow>(reinterpret_cast<const uint8_t*>(texts.data()), texts.size()));
    ASSERT_EQ(ConfigTables::ByteTextRows()->Count(), 2);
    EXPECT_EQ((*ConfigTables::ByteTextRows())[0].key, 2);
    EXPECT_EQ(ConfigTables::FindByteText(2)->ToUtf8(), "");
    EXPECT_EQ(ConfigTables::FindByteText(3)->ToUtf8(), "c");
}
} // namespace
