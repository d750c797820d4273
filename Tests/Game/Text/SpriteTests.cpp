// Sprites and colours of game values over a recording sprite table.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Text/GameSprites.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"

#include <gtest/gtest.h>

using namespace Game;
using StoreTest::Rows;

namespace
{
std::string SpriteUtf8(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : "<null>"; }
std::string Default() { return System::String::New(std::u16string_view(GameConstants::kDefaultSpriteName))->ToUtf8(); }

class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        // Role 3 appears as display rows 30, 31; role 4 has no appearance; display 30 has icon
        // 300, display 31 icon 310 (no sprite).
        ConfigTables::BuildRoleTable(
            Rows<RoleRow>("RoleRow", R"([{"id":3,"appearanceIds":[30,31,0]},{"id":4,"appearanceIds":[]}])"));
        ConfigTables::BuildEffectDisplayTable(
            Rows<EffectDisplayRow>("EffectDisplayRow", R"([{"id":30,"iconNumber":300},{"id":31,"iconNumber":310}])"));
        ConfigTables::BuildChanceTable(Rows<ActorEffectRow>("ActorEffectRow", R"([{"id":8,"iconNumber":80},{"id":9,"iconNumber":90}])"));
        sprites.known = {Default(), "icon_300", "icon_effect_80", "frame_quality_0", "frame_quality_3", "num_250", "num_0",
                         "activity_icon_80", "activity_icon_default"};
    }
    void TearDown() override { ConfigTables::ResetForTests(); }
    RecordingSprites sprites;
};

TEST_F(SpriteTest, NamesByGradeOffsetAndKind)
{
    struct NameCase
    {
        System::Ref<System::String> name;
        const char* expected;
    };
    const NameCase cases[] = {
        {GameUtil::QualitySpriteName(0), "frame_quality_0"}, {GameUtil::QualitySpriteName(6), "frame_quality_0"},
        {GameUtil::QualitySpriteName(-3), "frame_quality_0"}, {GameUtil::QualitySpriteName(5), "frame_quality_5"},
        {GameUtil::OffsetSpriteName(-250, 250), "num_0"},     {GameUtil::OffsetSpriteName(18, 232), "num_250"},
        {GameUtil::RoleTypeSpriteName(0), ""},                {GameUtil::RoleTypeSpriteName(8), "role_type_8"},
        {GameUtil::RoleTypeSpriteName(40), "role_type_9"},    {GameUtil::MarkKindSpriteName(2), "mark_kind_1"},
        {GameUtil::MarkKindSpriteName(4), "mark_kind_2"},     {GameUtil::MarkKindSpriteName(0), "mark_kind_3"},
        {GameUtil::EquipKindSpriteName(101), "equip_kind_0"}, {GameUtil::EquipKindSpriteName(105), "equip_kind_0"},
        {GameUtil::EquipKindSpriteName(110), "equip_kind_1"}, {GameUtil::EquipKindSpriteName(115), "equip_kind_6"},
        {GameUtil::EquipKindSpriteName(100), "equip_kind_7"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(SpriteUtf8(c.name), c.expected);
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetOffsetSprite(0)), "num_250");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetQualitySprite(3)), "frame_quality_3");
    EXPECT_EQ(GameUtil::GetQualitySprite(4).Get(), nullptr); // unknown name: nothing
    sprites.known.insert("side_red");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetSideSprite(2)), "side_red");
    const size_t asked = sprites.asked.size();
    EXPECT_EQ(GameUtil::GetSideSprite(3).Get(), nullptr);
    EXPECT_EQ(sprites.asked.size(), asked); // no name, nothing asked
}

TEST_F(SpriteTest, PortraitsAndIconsFallBackToTheDefault)
{
    EXPECT_EQ(GameUtil::GetRoleIcon(0).Get(), nullptr); // role 0: nothing
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIcon(3)), "icon_300");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIcon(4)), Default()); // no appearance
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIcon(5)), Default()); // no row
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIconAt(0, 1)), Default());
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIconAt(3, 4)), "icon_300"); // other entries: the first
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIconAt(3, 0)), "icon_300");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIconAt(3, 2)), Default()); // icon 310 has no sprite
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetRoleIconAt(4, 1)), Default());

    EXPECT_EQ(GameUtil::GetTimedEffectIcon(0).Get(), nullptr);
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetTimedEffectIcon(8)), "icon_effect_80");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetTimedEffectIcon(9)), Default());
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetTimedEffectIcon(7)), Default()); // icon 0

    // Activity icons fall back to the activity default, not the general one.
    EXPECT_EQ(GameUtil::GetActivityIcon(0).Get(), nullptr);
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetActivityIcon(8)), "activity_icon_80");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetActivityIcon(9)), "activity_icon_default");
}

TEST(PortraitNames, TwoSetsByGenderWithTheirDefaultsOutsideKinds1To8)
{
    const struct
    {
        uint8_t gender;
        uint8_t kind;
        const char* name;
    } cases[] = {{0, 1, "portrait_leader_a_1"}, {0, 8, "portrait_leader_a_8"}, {1, 3, "portrait_leader_b_3"},
                 {2, 3, "portrait_leader_b_3"}, {0, 0, "portrait_leader_a_0"}, {1, 9, "portrait_leader_b_0"},
                 {0, 255, "portrait_leader_a_0"}};
    for (const auto& c : cases)
        EXPECT_EQ(SpriteUtf8(GameUtil::GetPortraitName(c.gender, c.kind)), c.name) << int(c.gender) << " " << int(c.kind);
}

TEST(MapRows, AMapIsContestedFromKind100)
{
    MapRow row{};
    for (const auto& [kind, contested] : {std::pair{0, false}, {99, false}, {100, true}, {255, true}})
    {
        row.value4 = uint8_t(kind);
        EXPECT_EQ(row.IsContested(), contested) << kind;
    }
}

TEST_F(SpriteTest, ItemIconsByKind)
{
    // 1: plain (icon 7); 2: role card of role 3; 3: role card without a role (icon 300); 4: role-
    // linked to role 3; 5: special item of bonus row 6 (icon 80); 6: plain without a sprite.
    ConfigTables::BuildItemTable(Rows<ItemRow>("ItemRow", R"([
        {"id":1,"iconNumber":7,"flags":5},
        {"id":2,"kind":154,"mainAttrs":[{"attr":0,"value":3},{}]},
        {"id":3,"kind":154,"iconNumber":300,"mainAttrs":[{"attr":0,"value":0},{}]},
        {"id":4,"kind":116,"mainAttrs":[{"attr":1,"value":3},{}]},
        {"id":5,"kind":151,"setId":262},
        {"id":6,"iconNumber":8}])"));
    ConfigTables::BuildItemIconTable(Rows<SpecialBonusRow>("SpecialBonusRow", R"([{"id":6,"iconNumber":80}])"));
    sprites.known.insert({"icon_7", "icon_mark_80"});
    EXPECT_EQ(GameUtil::GetItemIcon(0).Get(), nullptr); // item 0: nothing, not the default
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(1)), "icon_7");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(2)), "icon_300"); // role 3's portrait
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(3)), "icon_300"); // its own icon number
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(4)), "icon_300");
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(5)), "icon_mark_80"); // row 262 & 0xFF = 6
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(6)), Default());
    EXPECT_EQ(RecordingSprites::NameOf(GameUtil::GetItemIcon(9)), Default()); // unknown item: icon 0

    EXPECT_TRUE(GameUtil::ItemHasFlag(1, 1));
    EXPECT_FALSE(GameUtil::ItemHasFlag(1, 2));
    EXPECT_TRUE(GameUtil::ItemHasFlag(1, 3));
    EXPECT_FALSE(GameUtil::ItemHasFlag(1, 0));
    EXPECT_FALSE(GameUtil::ItemHasFlag(9, 1));
}

TEST_F(SpriteTest, GradeAndMapNameColours)
{
    const auto same = [](ZorvoEngine::Color a, ZorvoEngine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    EXPECT_TRUE(same(GameUtil::GetRoleGradeColor(0), UIPalette::GetQualityColor(QualityGrade::Grade1)));
    EXPECT_TRUE(same(GameUtil::GetRoleGradeColor(255), UIPalette::GetQualityColor(QualityGrade::None)));
    ConfigTables::BuildMapTable(Rows<MapRow>("MapRow", R"([{"id":1,"settingsId":11},{"id":2,"settingsId":12}])"));
    ConfigTables::BuildMapDetailTable(
        Rows<MapSettingsRow>("MapSettingsRow", R"([{"id":11,"flags":512},{"id":12,"flags":0}])"));
    EXPECT_TRUE(same(GameUtil::GetMapNameColor(1), UIPalette::Entry(15)));
    EXPECT_TRUE(same(GameUtil::GetMapNameColor(2), UIPalette::Entry(9)));
}
} // namespace

namespace
{
bool SpriteSameColour(ZorvoEngine::Color c, int r, int g, int b)
{
    return c.r == r / 255.0f && c.g == g / 255.0f && c.b == b / 255.0f && c.a == 1.0f;
}

TEST(UnitMarkers, SpritesAndColoursByKindAndMark)
{
    struct KindCase
    {
        int32_t kind;
        const char* icon;
        const char* marker;
    };
    const KindCase kinds[] = {{0, "", ""},
                              {2, "unit_icon_1", "unit_marker_1"},
                              {9, "unit_icon_8", "unit_marker_8"},
                              {10, "", ""},
                              {11, "", "unit_marker_9"},
                              {16, "", "unit_marker_9"},
                              {12, "unit_icon_9", "unit_marker_10"},
                              {19, "unit_icon_9", "unit_marker_10"},
                              {15, "unit_icon_12", "unit_marker_13"},
                              {20, "", ""}};
    for (const KindCase& c : kinds)
    {
        EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitIconName(c.kind)), c.icon) << c.kind;
        EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitMarkerName(c.kind)), c.marker) << c.kind;
    }
    // Kinds 17 and 18 follow their features (nothing installed: no entries, target not reached).
    EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitIconName(17)), "unit_icon_2");
    EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitMarkerName(18)), "unit_marker_14");
    GameUtil::UnitMarkerHooks& h = GameUtil::GetUnitMarkerHooks();
    h.HasSceneListEntries = [](int32_t list) { return list == 2; };
    h.IsResultTargetReached = [] { return true; };
    EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitIconName(17)), "unit_icon_13");
    EXPECT_EQ(SpriteUtf8(GameUtil::GetUnitIconName(18)), "unit_icon_2");
    h = GameUtil::UnitMarkerHooks{};

    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitMarkerColor(19), 249, 66, 13));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitMarkerColor(17), 161, 233, 99));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitMarkerColor(14), 62, 219, 241));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitMarkerColor(0), 245, 245, 245));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitNameColor(16), 187, 0, 0));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetUnitNameColor(12), 255, 255, 255));

    EXPECT_EQ(SpriteUtf8(GameUtil::GetMarkSpriteName(2)), "unit_marker_14");
    EXPECT_EQ(SpriteUtf8(GameUtil::GetMarkIconName(2)), "unit_icon_13");
    EXPECT_EQ(SpriteUtf8(GameUtil::GetMarkSpriteName(4)), Default());
    EXPECT_EQ(SpriteUtf8(GameUtil::GetMarkIconName(3)), Default());
    EXPECT_EQ(SpriteUtf8(GameUtil::GetMarkSpriteName(5)), "");
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetMarkColor(255), 112, 160, 255));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetMarkColor(0), 112, 160, 255));
    EXPECT_TRUE(SpriteSameColour(GameUtil::GetMarkColor(3), 255, 255, 255));
}
} // namespace
