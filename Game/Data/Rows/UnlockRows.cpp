#include "Game/Data/Rows/UnlockRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<Win57Row>() == 16 &&
              TableFieldOffset<Win57Row>("groupTextId") == 2 &&
              TableFieldOffset<Win57Row>("group") == 6 &&
              TableFieldOffset<Win57Row>("textId") == 7);
static_assert(TableFieldOffset<Win57Row>("detailTextId") == 11 &&
              TableFieldOffset<Win57Row>("value3") == 15);
static_assert(TableRecordSize<LevelUpRow>() == 22 &&
              TableFieldOffset<LevelUpRow>("value1") == 2 &&
              TableFieldOffset<LevelUpRow>("value2") == 6 &&
              TableFieldOffset<LevelUpRow>("value3") == 10);
static_assert(TableFieldOffset<LevelUpRow>("value4") == 14 &&
              TableFieldOffset<LevelUpRow>("pairs") == 15 &&
              TableFieldOffset<LevelUpRow>("unlockId") == 21);
static_assert(TableRecordSize<ClassSkillRow>() == 4 && TableFieldOffset<ClassSkillRow>("actionId") == 2);
static_assert(TableRecordSize<Mod3Sub60Row>() == 32 &&
              TableFieldOffset<Mod3Sub60Row>("group") == 2 &&
              TableFieldOffset<Mod3Sub60Row>("order") == 4 &&
              TableFieldOffset<Mod3Sub60Row>("textId") == 5);
static_assert(TableFieldOffset<Mod3Sub60Row>("itemId") == 9 &&
              TableFieldOffset<Mod3Sub60Row>("amount") == 11 &&
              TableFieldOffset<Mod3Sub60Row>("value5") == 13 &&
              TableFieldOffset<Mod3Sub60Row>("value6") == 17);
static_assert(TableFieldOffset<Mod3Sub60Row>("doneFlagId") == 19 &&
              TableFieldOffset<Mod3Sub60Row>("value8") == 21 &&
              TableFieldOffset<Mod3Sub60Row>("value9") == 22 &&
              TableFieldOffset<Mod3Sub60Row>("value10") == 23);
static_assert(TableFieldOffset<Mod3Sub60Row>("value11") == 24 &&
              TableFieldOffset<Mod3Sub60Row>("value12") == 26 &&
              TableFieldOffset<Mod3Sub60Row>("value13") == 27 &&
              TableFieldOffset<Mod3Sub60Row>("value14") == 28);
static_assert(TableFieldOffset<Mod3Sub60Row>("value15") == 30);
static_assert(TableRecordSize<UnlockRow>() == 17 &&
              TableFieldOffset<UnlockRow>("nameTextId") == 1 &&
              TableFieldOffset<UnlockRow>("value2") == 5 &&
              TableFieldOffset<UnlockRow>("value3") == 7);
static_assert(TableFieldOffset<UnlockRow>("value4") == 8 &&
              TableFieldOffset<UnlockRow>("group") == 9 &&
              TableFieldOffset<UnlockRow>("order") == 10 &&
              TableFieldOffset<UnlockRow>("level") == 11);
static_assert(TableFieldOffset<UnlockRow>("flagId") == 13 &&
              TableFieldOffset<UnlockRow>("flags") == 15 &&
              TableFieldOffset<UnlockRow>("kind") == 16);
static_assert(TableRecordSize<Mod4Sub23Row>() == 28 &&
              TableFieldOffset<Mod4Sub23Row>("roleType") == 2 &&
              TableFieldOffset<Mod4Sub23Row>("value1") == 3 &&
              TableFieldOffset<Mod4Sub23Row>("value2") == 4);
static_assert(TableFieldOffset<Mod4Sub23Row>("actionId") == 5 &&
              TableFieldOffset<Mod4Sub23Row>("value4") == 7 &&
              TableFieldOffset<Mod4Sub23Row>("level") == 8 &&
              TableFieldOffset<Mod4Sub23Row>("values") == 10);
static_assert(TableRecordSize<Win127Slot>() == 9 &&
              TableFieldOffset<Win127Slot>("points") == 6 &&
              TableFieldOffset<Win127Slot>("count") == 8);
static_assert(TableRecordSize<Win127Row>() == 44 &&
              TableFieldOffset<Win127Row>("value1") == 1 &&
              TableFieldOffset<Win127Row>("flagId") == 2 &&
              TableFieldOffset<Win127Row>("value3") == 4);
static_assert(TableFieldOffset<Win127Row>("roleId") == 5 &&
              TableFieldOffset<Win127Row>("quality") == 7 &&
              TableFieldOffset<Win127Row>("stages") == 8);
static_assert(TableRecordSize<Win127AttrRow>() == 35 &&
              TableFieldOffset<Win127AttrRow>("value1") == 1 &&
              TableFieldOffset<Win127AttrRow>("nameTextId") == 2 &&
              TableFieldOffset<Win127AttrRow>("value3") == 6);
static_assert(TableFieldOffset<Win127AttrRow>("value4") == 10 &&
              TableFieldOffset<Win127AttrRow>("values") == 12 &&
              TableFieldOffset<Win127AttrRow>("roleGroup") == 22 &&
              TableFieldOffset<Win127AttrRow>("bonuses") == 23);
static_assert(TableRecordSize<CountBonusRow>() == 11 &&
              TableFieldOffset<CountBonusRow>("bonuses") == 2);
static_assert(TableRecordSize<RankRow>() == 15 &&
              TableFieldOffset<RankRow>("percent") == 1 &&
              TableFieldOffset<RankRow>("costs") == 3);
static_assert(TableRecordSize<TextVoiceRow>() == 8 &&
              TableFieldOffset<TextVoiceRow>("soundId") == 4 &&
              TableFieldOffset<TextVoiceRow>("soundId2") == 6);
static_assert(TableRecordSize<PlacementRow>() == 15 &&
              TableFieldOffset<PlacementRow>("nameTextId") == 1 &&
              TableFieldOffset<PlacementRow>("boost") == 5 &&
              TableFieldOffset<PlacementRow>("bonuses") == 6);
static_assert(TableFieldOffset<PlacementRow>("kind") == 12 &&
              TableFieldOffset<PlacementRow>("matchId") == 13);
static_assert(TableRecordSize<Mod10Row>() == 29 &&
              TableFieldOffset<Mod10Row>("category") == 1 &&
              TableFieldOffset<Mod10Row>("value2") == 2 &&
              TableFieldOffset<Mod10Row>("value3") == 6);
static_assert(TableFieldOffset<Mod10Row>("value4") == 7 &&
              TableFieldOffset<Mod10Row>("value5") == 9 &&
              TableFieldOffset<Mod10Row>("value6") == 11 &&
              TableFieldOffset<Mod10Row>("value7") == 12);
static_assert(TableFieldOffset<Mod10Row>("handlerCode") == 14 &&
              TableFieldOffset<Mod10Row>("rewardGroupId") == 16 &&
              TableFieldOffset<Mod10Row>("value10") == 20 &&
              TableFieldOffset<Mod10Row>("value11") == 24);
static_assert(TableFieldOffset<Mod10Row>("value12") == 25);
static_assert(TableRecordSize<ProductRow>() == 40 &&
              TableFieldOffset<ProductRow>("value1") == 1 &&
              TableFieldOffset<ProductRow>("value2") == 3 &&
              TableFieldOffset<ProductRow>("value3") == 5);
static_assert(TableFieldOffset<ProductRow>("value4") == 9 &&
              TableFieldOffset<ProductRow>("value5") == 11 &&
              TableFieldOffset<ProductRow>("value6") == 12 &&
              TableFieldOffset<ProductRow>("value7") == 14);
static_assert(TableFieldOffset<ProductRow>("value8") == 16 &&
              TableFieldOffset<ProductRow>("value9") == 18 &&
              TableFieldOffset<ProductRow>("amounts") == 19 &&
              TableFieldOffset<ProductRow>("flags") == 35);
static_assert(TableFieldOffset<ProductRow>("value10") == 37 &&
              TableFieldOffset<ProductRow>("value11") == 39);
static_assert(TableRecordSize<SceneUnitRow>() == 8 &&
              TableFieldOffset<SceneUnitRow>("value") == 2 &&
              TableFieldOffset<SceneUnitRow>("value2") == 6);
static_assert(TableRecordSize<Win12SlotRow>() == 32);
static_assert(TableRecordSize<Win777Row>() == 8 &&
              TableFieldOffset<Win777Row>("value1") == 1 &&
              TableFieldOffset<Win777Row>("value2") == 2 &&
              TableFieldOffset<Win777Row>("value3") == 4);

GAME_DEFINE_RECORD(Win57Row, "", "Win57Row", GAME_WIN57_ROW_FIELDS)
GAME_DEFINE_RECORD(LevelUpRow, "", "LevelUpRow", GAME_LEVEL_UP_ROW_FIELDS)
GAME_DEFINE_RECORD(ClassSkillRow, "", "ClassSkillRow", GAME_CLASS_SKILL_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod3Sub60Row, "", "Mod3Sub60Row", GAME_MOD3_SUB60_ROW_FIELDS)
GAME_DEFINE_RECORD(UnlockRow, "", "UnlockRow", GAME_UNLOCK_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod4Sub23Row, "", "Mod4Sub23Row", GAME_MOD4_SUB23_ROW_FIELDS)
GAME_DEFINE_RECORD(Win127Slot, "", "Win127Slot", GAME_WIN127_SLOT_FIELDS)
GAME_DEFINE_RECORD(Win127Row, "", "Win127Row", GAME_WIN127_ROW_FIELDS)
GAME_DEFINE_RECORD(Win127AttrRow, "", "Win127AttrRow", GAME_WIN127_ATTR_ROW_FIELDS)
GAME_DEFINE_RECORD(CountBonusRow, "", "CountBonusRow", GAME_COUNT_BONUS_ROW_FIELDS)
GAME_DEFINE_RECORD(RankRow, "", "RankRow", GAME_RANK_ROW_FIELDS)
GAME_DEFINE_RECORD(TextVoiceRow, "", "TextVoiceRow", GAME_TEXT_VOICE_ROW_FIELDS)
GAME_DEFINE_RECORD(PlacementRow, "", "PlacementRow", GAME_PLACEMENT_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod10Row, "", "Mod10Row", GAME_MOD10_ROW_FIELDS)
GAME_DEFINE_RECORD(ProductRow, "", "ProductRow", GAME_PRODUCT_ROW_FIELDS)
GAME_DEFINE_RECORD(SceneUnitRow, "", "SceneUnitRow", GAME_SCENE_UNIT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win12SlotRow, "", "Win12SlotRow", GAME_WIN12_SLOT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win777Row, "", "Win777Row", GAME_WIN777_ROW_FIELDS)
} // namespace Game
