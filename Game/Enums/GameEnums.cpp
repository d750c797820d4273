#include "Game/Enums/GameEnums.h"

#include "Game/Enums/EnumAttributes.h"
#include "Platform/Managed/Runtime.h"

using namespace Game;

// Each enumeration reflected from its one member list (GameEnums.h).
#define GAME_ENUM_REFLECTED(Member, Number) ZORVO_ENUM_VALUE(Member)
// The same, each member also carrying its number as an attribute.
#define GAME_ENUM_REFLECTED_WITH_NUMBER(Member, Number) ZORVO_ENUM_VALUE_WITH(Member, EnumValueAttribute::Make(Number))

ZORVO_DEFINE_ENUM(ItemKind, "Assembly-CSharp.dll", "", "ItemKind")
{
    GAME_ITEM_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(EquipKind, "Assembly-CSharp.dll", "", "EquipKind")
{
    GAME_EQUIP_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ItemKindBound, "Assembly-CSharp.dll", "", "ItemKindBound")
{
    GAME_ITEM_KIND_BOUND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ResourceKind, "Assembly-CSharp.dll", "", "ResourceKind")
{
    GAME_RESOURCE_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(WindowId, "Assembly-CSharp.dll", "", "WindowId")
{
    GAME_WINDOW_ID(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(FeatureId, "Assembly-CSharp.dll", "", "FeatureId")
{
    GAME_FEATURE_ID(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(MapFlag, "Assembly-CSharp.dll", "", "MapFlag")
{
    GAME_MAP_FLAG(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Mod3Sub101Flag, "Assembly-CSharp.dll", "", "Mod3Sub101Flag")
{
    GAME_MOD3_SUB101_FLAG(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(CellIconFlags, "Assembly-CSharp.dll", "", "CellIconFlags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    GAME_CELL_ICON_FLAGS(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(PendingActionKind, "Assembly-CSharp.dll", "", "PendingActionKind")
{
    GAME_PENDING_ACTION_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(QualityGrade, "Assembly-CSharp.dll", "", "QualityGrade")
{
    GAME_QUALITY_GRADE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(PlayerSide, "Assembly-CSharp.dll", "", "PlayerSide")
{
    GAME_PLAYER_SIDE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win71Page, "Assembly-CSharp.dll", "", "Win71Page")
{
    GAME_WIN71_PAGE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win71PageKind, "Assembly-CSharp.dll", "", "Win71PageKind")
{
    GAME_WIN71_PAGE_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win71Flags, "Assembly-CSharp.dll", "", "Win71Flags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    GAME_WIN71_FLAGS(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win74Page, "Assembly-CSharp.dll", "", "Win74Page")
{
    GAME_WIN74_PAGE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win74SubPage, "Assembly-CSharp.dll", "", "Win74SubPage")
{
    GAME_WIN74_SUB_PAGE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win74Flags, "Assembly-CSharp.dll", "", "Win74Flags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    GAME_WIN74_FLAGS(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(InventoryAction, "Assembly-CSharp.dll", "", "InventoryAction")
{
    GAME_INVENTORY_ACTION(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ItemRegistryKind, "Assembly-CSharp.dll", "", "ItemRegistryKind")
{
    GAME_ITEM_REGISTRY_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win91Page, "Assembly-CSharp.dll", "", "Win91Page")
{
    GAME_WIN91_PAGE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win91Action, "Assembly-CSharp.dll", "", "Win91Action")
{
    GAME_WIN91_ACTION(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(Win91Kind, "Assembly-CSharp.dll", "", "Win91Kind")
{
    GAME_WIN91_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(SceneObjectState, "Assembly-CSharp.dll", "", "SceneObjectState")
{
    GAME_SCENE_OBJECT_STATE(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(RowListSortOrder, "Assembly-CSharp.dll", "", "RowListSortOrder")
{
    GAME_ROW_LIST_SORT_ORDER(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(SceneTargetOp, "Assembly-CSharp.dll", "", "SceneTargetOp")
{
    GAME_SCENE_TARGET_OP(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(PickedObjectKind, "Assembly-CSharp.dll", "", "PickedObjectKind")
{
    GAME_PICKED_OBJECT_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(MainLinkKind, "Assembly-CSharp.dll", "", "MainLinkKind")
{
    GAME_MAIN_LINK_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(LookAtEventKind, "Assembly-CSharp.dll", "", "LookAtEventKind")
{
    GAME_LOOK_AT_EVENT_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(TargetSlot, "Assembly-CSharp.dll", "", "TargetSlot")
{
    GAME_TARGET_SLOT(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(FightKind, "Assembly-CSharp.dll", "", "FightKind")
{
    GAME_FIGHT_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(BattleResultKind, "Assembly-CSharp.dll", "", "BattleResultKind")
{
    GAME_BATTLE_RESULT_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(BattleResultStep, "Assembly-CSharp.dll", "", "BattleResultStep")
{
    GAME_BATTLE_RESULT_STEP(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ActorAnimKind, "Assembly-CSharp.dll", "", "ActorAnimKind")
{
    GAME_ACTOR_ANIM_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(EffectKind, "Assembly-CSharp.dll", "", "EffectKind")
{
    GAME_EFFECT_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ModelPart, "Assembly-CSharp.dll", "", "ModelPart")
{
    GAME_MODEL_PART(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(ThreeListKind, "Assembly-CSharp.dll", "", "ThreeListKind")
{
    GAME_THREE_LIST_KIND(GAME_ENUM_REFLECTED)
}
ZORVO_DEFINE_ENUM(DefinitionSlot, "Assembly-CSharp.dll", "", "DefinitionSlot")
{
    GAME_DEFINITION_SLOT(GAME_ENUM_REFLECTED_WITH_NUMBER)
}
