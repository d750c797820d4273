// The player state over real tables (written by the table tool): stage stars from the stage
// table, walk destinations, map return scenes, flag bonuses; and the store's lookups that the
// player and text code answer (texts of mapped groups, the second flag set).
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/GameText.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;
using StoreTest::Rows;

namespace
{
class PlayerTableSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        PlayerData::Tables() = TableBackedPlayerTables();
        p = PlayerData::Instance();
    }
    void TearDown() override
    {
        PlayerData::Release();
        PlayerData::Tables() = PlayerTables{};
        ConfigTables::Hooks() = TableHooks();
        ConfigTables::ResetForTests();
    }
    PlayerData* p = nullptr;
};

TEST_F(PlayerTableSourceTest, StageStarsComeFromTheStageTable)
{
    // Chapter 1 of mode 1: stages 1 and 2 (stage 2 of kind 4 has no stars); star flags at record
    // bytes 28, 30 and 36.
    ConfigTables::BuildStageIndexTable(Rows<StageFlagsRow>(
        "StageFlagsRow", R"([{"id":1,"flag1":1,"flag2":1,"value4":1},{"id":2,"flag1":1,"flag2":1,"value4":2}])"));
    ConfigTables::BuildStageTable(Rows<StageRow>("StageRow", R"([
        {"id":101011,"value4":1,"flagId":11,"value16":12,"value17":14,"value18":13,"value19":15},
        {"id":101021,"value4":4,"flagId":21,"value16":22,"value18":23}])"));
    // Flags 14 and 15 are the stage's condition texts, no star flags.
    p->SetFlagB(1, 11);
    p->SetFlagB(1, 13);
    p->SetFlagB(1, 14);
    p->SetFlagB(1, 15);
    p->SetFlagB(1, 21);
    p->InitStageStars();
    p->ComputeStageStars();
    EXPECT_EQ(p->GetStageStars(101011).Stars, 2);
    EXPECT_EQ(p->GetStageStars(101011).MaxStars, 3);
    EXPECT_EQ(p->GetStageStars(101001).Stars, 2);    // the chapter entry
    EXPECT_EQ(p->GetStageStars(101001).MaxStars, 3); // one stage with stars
    EXPECT_EQ(p->GetStageStars(101021).Stars, 0);
    // The store's stage flag test reads the same flag set.
    EXPECT_TRUE(ConfigTables::IsStageFlagSet(101011)); // its first star flag (byte 28) is set
}

TEST_F(PlayerTableSourceTest, DestinationsMapsAndFlagBonuses)
{
    ConfigTables::BuildDestinationTable(Rows<DestinationTableRow>(
        "DestinationTableRow", R"([{"id":5,"kind":1,"sceneId":3,"x":2000,"z":4000,"targetType":2,"targetId":9}])"));
    const DestinationEntry d = PlayerData::Tables().Destination(5);
    EXPECT_EQ(d.scene1, 3);
    EXPECT_FLOAT_EQ(d.x1, 2.0f);
    EXPECT_FLOAT_EQ(d.z1, 4.0f);
    EXPECT_EQ(d.targetId, 9);
    EXPECT_EQ(PlayerData::Tables().Destination(6).scene1, 0);

    ConfigTables::BuildMapTable(Rows<MapRow>("MapRow", R"([{"id":4,"returnSceneId":17}])"));
    EXPECT_EQ(PlayerData::Tables().MapReturnScene(4), 17);
    EXPECT_EQ(PlayerData::Tables().MapReturnScene(5), 0);

    ConfigTables::BuildColorCodeTable(
        Rows<Win36Row>("Win36Row", R"([{"id":1,"value2":30,"value4":1,"value5":5,"value6":2,"value7":7}])"));
    const std::vector<FlagBonusEntry> bonuses = PlayerData::Tables().FlagBonuses();
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0].flagId, 30);
    EXPECT_EQ(bonuses[0].valueB, 7);
}

TEST_F(PlayerTableSourceTest, CollectionCategoryAndPartnerBonusesComeFromTheirTables)
{
    PlayerTables& t = PlayerData::Tables();
    ConfigTables::BuildWin89Table(Rows<CountBonusRow>("CountBonusRow", R"([
        {"required":5,"bonuses":[{"attr":1,"value":10},{"attr":2,"value":20},{"attr":0,"value":0}]},
        {"required":0}])"));
    const std::vector<CollectionTier> tiers = t.CollectionTiers();
    ASSERT_EQ(tiers.size(), 2u); // by position, the unused row included
    EXPECT_EQ(tiers[0].threshold, 5);
    ASSERT_EQ(tiers[0].pairs.size(), 3u);
    EXPECT_EQ(tiers[0].pairs[1].kind, 2);
    EXPECT_EQ(tiers[0].pairs[1].value, 20);
    EXPECT_EQ(tiers[1].threshold, 0);

    ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
        {"id":3,"roleId":41,"stages":[{"bonuses":[{"attr":4,"value":40},{"attr":5,"value":50}]},{},{},
                                      {"bonuses":[{"attr":7,"value":70},{"attr":0,"value":0}]}]}])"));
    const std::vector<RoleCollectionEntry> entries = t.RoleCollections();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].entryId, 3);
    EXPECT_EQ(entries[0].roleId, 41);
    ASSERT_EQ(entries[0].tiers.size(), 4u);
    EXPECT_EQ(entries[0].tiers[0][1].value, 50);
    EXPECT_EQ(entries[0].tiers[3][0].kind, 7);

    // Never filled, the set table answers an empty row; filled, the group and four bonuses.
    EXPECT_EQ(t.CategoryBonus(2).pairs.size(), 0u);
    ConfigTables::BuildWin127DetailTable(Rows<Win127AttrRow>(
        "Win127AttrRow", R"([{"id":2,"roleGroup":10,"bonuses":[{"attr":9,"value":90},{},{},{}]}])"));
    const CategoryBonusEntry category = t.CategoryBonus(2);
    EXPECT_EQ(category.category, 10);
    ASSERT_EQ(category.pairs.size(), 4u);
    EXPECT_EQ(category.pairs[0].value, 90);
    EXPECT_EQ(t.CategoryBonus(9).category, 0);

    ConfigTables::BuildPlacementTable(Rows<PlacementRow>("PlacementRow", R"([
        {"id":6,"boost":3,"bonuses":[{"attr":30,"value":100},{"attr":31,"value":250}],"kind":2,"matchId":77}])"));
    const PartnerBonusEntry partner = t.PartnerBonus(6);
    EXPECT_EQ(partner.id, 6);
    EXPECT_EQ(partner.grade, 3);
    ASSERT_EQ(partner.pairs.size(), 2u);
    EXPECT_EQ(partner.pairs[1].kind, 31);
    EXPECT_EQ(partner.pairs[1].value, 250);
    EXPECT_EQ(partner.conditionType, 2);
    EXPECT_EQ(partner.conditionValue, 77);
    EXPECT_EQ(t.PartnerBonus(7).id, 0); // absent
}

TEST_F(PlayerTableSourceTest, SkillsComeFromTheActionSlotTable)
{
    // Class, page and position from the bytes at 2, 3 and 8; the action is the row's action id,
    // not the level after it. Rows without an action are not kept; lists in table order.
    ConfigTables::BuildActionSlotTable(Rows<Mod4Sub23Row>("Mod4Sub23Row", R"([
        {"id":1,"roleType":3,"value1":1,"value4":2,"actionId":40,"level":7},
        {"id":2,"roleType":1,"value1":0,"value4":1,"actionId":41,"level":9},
        {"id":3,"roleType":2,"value1":4,"value4":5,"actionId":0},
        {"id":4,"roleType":3,"value1":2,"value4":0,"actionId":42}])"));
    const std::vector<SkillEntry> skills = PlayerData::Tables().Skills();
    const std::vector<std::vector<int32_t>> expected{{3, 1, 2, 40}, {3, 2, 0, 42}, {1, 0, 1, 41}};
    ASSERT_EQ(skills.size(), expected.size());
    for (size_t i = 0; i < skills.size(); ++i)
        EXPECT_EQ((std::vector<int32_t>{skills[i].classByte, skills[i].page, skills[i].position, skills[i].actionRowId}),
                  expected[i])
            << i;
    ConfigTables::ResetForTests();
    EXPECT_TRUE(PlayerData::Tables().Skills().empty());
}

TEST_F(PlayerTableSourceTest, TheStoreReadsTextsAndFlagsThroughThePlayerSide)
{
    ConfigTables::BuildTextTable(Rows<TextRow>("TextRow", R"([{"id":20100,"text":"Plains"},{"id":20101,"text":"Hills"}])"));
    ConfigTables::BuildMappedTextTable(Rows<EnumTextRow>("EnumTextRow", R"([{"family":4,"baseTextId":20100}])"));
    ASSERT_TRUE(static_cast<bool>(ConfigTables::Hooks().GetText));
    EXPECT_EQ(GameText::GetText(20101)->ToUtf8(), "Hills");
    EXPECT_EQ(ConfigTables::GetMappedText(4, 1)->ToUtf8(), "Hills");
    ConfigTables::BuildSceneFeatureTable(Rows<ScenePointRow>("ScenePointRow", R"([{"id":2,"unlockFlag":40}])"));
    EXPECT_FALSE(ConfigTables::IsSceneFeatureOpen(2));
    p->SetFlagB(1, 40);
    EXPECT_TRUE(ConfigTables::IsSceneFeatureOpen(2));
}
} // namespace

namespace
{
TEST_F(PlayerTableSourceTest, MapNamesFlagsRandomNamesAndLevelScaledAmounts)
{
    ConfigTables::BuildTextTable(Rows<TextRow>("TextRow", R"([{"id":20300,"text":"Luoyang"}])"));
    ConfigTables::BuildMapTable(Rows<MapRow>("MapRow", R"([{"id":3,"nameTextId":20300,"settingsId":7},{"id":4,"settingsId":8}])"));
    ConfigTables::BuildMapDetailTable(Rows<MapSettingsRow>("MapSettingsRow", R"([{"id":7,"flags":512},{"id":99,"flags":4294967295}])"));
    EXPECT_EQ(GameUtil::GetMapName(3)->ToUtf8(), "Luoyang");
    EXPECT_EQ(GameUtil::FormatMapNameWithNumber(3, 2)->ToUtf8(), "Luoyang, line 2");
    EXPECT_TRUE(GameUtil::MapHasFlag(3, 10));
    EXPECT_FALSE(GameUtil::MapHasFlag(3, 9));
    EXPECT_FALSE(GameUtil::MapHasFlag(4, 10)); // setting 8 is missing: no fallback row here
    EXPECT_FALSE(GameUtil::MapHasFlag(5, 10));

    // With one name row every draw gives row 1 (the given and pair draws stay at their lower bound).
    ConfigTables::BuildNamePartTable(Rows<NamePartRow>(
        "NamePartRow", R"([{"id":1,"familyName":"Zhao","givenNameA":"Yun","givenNameB":"Zi","pairFirst":"Long","pairSecond":"Ma"}])"));
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = GameUtil::MakeRandomName(false)->ToUtf8();
        EXPECT_TRUE(name == "ZhaoYunYun" || name == "LongMa") << name;
        const std::string styled = GameUtil::MakeRandomName(true)->ToUtf8();
        EXPECT_TRUE(styled == "ZhaoZiZi" || styled == "LongMa") << styled;
    }

    // Level-scaled amounts read the player's level row: kind 11 its third threshold.
    ConfigTables::BuildLevelTable(Rows<LevelRow>("LevelRow", R"([{"level":0,"threshold3":7,"threshold4":9,"threshold5":100}])"));
    EXPECT_EQ(GameUtil::FormatLevelScaledAmount(11, 150)->ToUtf8(), "11");
    EXPECT_EQ(GameUtil::FormatLevelScaledAmount(17, 100)->ToUtf8(), "9");
    EXPECT_EQ(GameUtil::FormatLevelScaledAmount(12, 1)->ToUtf8(), "1");
    EXPECT_EQ(GameUtil::FormatLevelScaledAmount(13, 100)->ToUtf8(), "Expired");
}

TEST_F(PlayerTableSourceTest, OwnedAmountsAndTheSharedEffectInfo)
{
    EXPECT_EQ(GameUtil::GetOwnedAmount(5), 0u); // no item table yet
    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([{"id":5,"kind":101}])"));
    EXPECT_EQ(GameUtil::GetOwnedAmount(6), 0u);
    EXPECT_EQ(GameUtil::GetOwnedAmount(5), 0u);

    ConfigTables::BuildEffectTable(Rows<EffectRow>("EffectRow", R"([{"id":11002,"displayId":4}])"));
    ConfigTables::BuildEffectDisplayTable(Rows<EffectDisplayRow>("EffectDisplayRow", R"([{"id":4,"value11":31}])"));
    Ref<EffectDisplayInfo> info = GameUtil::GetEffect11002Info();
    ASSERT_NE(info.Get(), nullptr);
    EXPECT_EQ(info.Get(), GameUtil::GetEffect11002Info().Get());
}
} // namespace
