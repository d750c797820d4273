#pragma once
// The game's shared enumerations: the widths and the member numbers the code relies on. Enumerations
// that belong to one feature are declared by that feature.

#include "Platform/Managed/Enum.h"

#include <cstdint>

// Each enumeration's members, with their numbers, are listed once, in its GAME_<NAME>(M) list: the
// enumeration is declared from the list here and reflected from it in GameEnums.cpp.
#define GAME_ENUM_DECLARED(Member, Number) Member = Number,

namespace Game
{
// Kinds of items and rewards; GroupLow and GroupHigh select the kind groups 101-109 and 110-115.
#define GAME_ITEM_KIND(M) M(None, 0) M(Kind15, 15) M(Kind116, 116) M(Kind151, 151) M(Kind154, 154) M(Kind155, 155)   \
    M(Kind158, 158) M(Kind166, 166) M(Kind168, 168) M(Kind183, 183) M(Kind184, 184) M(Kind194, 194) M(GroupLow, 256) \
    M(GroupHigh, 257)
enum class ItemKind : int32_t { GAME_ITEM_KIND(GAME_ENUM_DECLARED) };
// Equipment kinds (the kind byte of an equipped item).
#define GAME_EQUIP_KIND(M) M(None, 0) M(Weapon, 110) M(Armour, 111) M(Helmet, 112) M(Mount, 113) M(Book, 114)        \
    M(Token, 115)
enum class EquipKind : int32_t { GAME_EQUIP_KIND(GAME_ENUM_DECLARED) };
// Bounds of the item kind ranges.
#define GAME_ITEM_KIND_BOUND(M) M(GroupStart, 101) M(GroupLowEnd, 109) M(GroupHighStart, 110) M(GroupHighEnd, 115)   \
    M(OtherStart, 151) M(OtherEnd, 254)
enum class ItemKindBound : int32_t { GAME_ITEM_KIND_BOUND(GAME_ENUM_DECLARED) };
// Resource kinds (the kind of a reward entry that is a resource).
#define GAME_RESOURCE_KIND(M) M(None, 0) M(Gold, 1) M(Ingot, 3) M(Food, 11) M(Merit, 12) M(Honour, 17) M(Stamina, 50)
enum class ResourceKind : int32_t { GAME_RESOURCE_KIND(GAME_ENUM_DECLARED) };
// Window numbers.
#define GAME_WINDOW_ID(M) M(None, 0) M(Shop, 80) M(Win91, 91)
enum class WindowId : int32_t { GAME_WINDOW_ID(GAME_ENUM_DECLARED) };
// Feature switches: the number is a 1-based bit of the player's feature-switch set.
#define GAME_FEATURE_ID(M) M(None, 0) M(Feature1, 1) M(Feature2, 2) M(Feature3, 3)
enum class FeatureId : int32_t { GAME_FEATURE_ID(GAME_ENUM_DECLARED) };
// Bit numbers of the flags word of a map row.
#define GAME_MAP_FLAG(M) M(Flag0, 0) M(Flag1, 1) M(Flag2, 2) M(Flag3, 3)
enum class MapFlag : int32_t { GAME_MAP_FLAG(GAME_ENUM_DECLARED) };
// Bit numbers 1-16 of a 16-bit flag word.
#define GAME_MOD3_SUB101_FLAG(M) M(Bit1, 1) M(Bit2, 2) M(Bit3, 3) M(Bit16, 16)
enum class Mod3Sub101Flag : int32_t { GAME_MOD3_SUB101_FLAG(GAME_ENUM_DECLARED) };
// Icons of a list cell: icon i when bit 2^i is set.
#define GAME_CELL_ICON_FLAGS(M) M(None, 0) M(Icon0, 1) M(Icon1, 2) M(Icon2, 4) M(Icon3, 8) M(Icon4, 16) M(Icon5, 32)
enum class CellIconFlags : int32_t { GAME_CELL_ICON_FLAGS(GAME_ENUM_DECLARED) };
// Kinds of the battle's one-shot pending action.
#define GAME_PENDING_ACTION_KIND(M) M(None, 0) M(Queued, 1)
enum class PendingActionKind : int32_t { GAME_PENDING_ACTION_KIND(GAME_ENUM_DECLARED) };
// Quality grades.
#define GAME_QUALITY_GRADE(M) M(None, 0) M(Grade1, 1) M(Grade2, 2) M(Grade3, 3) M(Grade4, 4) M(Grade5, 5)
enum class QualityGrade : int32_t { GAME_QUALITY_GRADE(GAME_ENUM_DECLARED) };
// Sides.
#define GAME_PLAYER_SIDE(M) M(None, 0) M(Own, 1) M(Other, 2)
enum class PlayerSide : int32_t { GAME_PLAYER_SIDE(GAME_ENUM_DECLARED) };
// Tabs of window 71.
#define GAME_WIN71_PAGE(M) M(Page0, 0) M(Page1, 1) M(Page2, 2) M(Page3, 3) M(Page4, 4) M(Page5, 5) M(Page6, 6)       \
    M(Page7, 7)
enum class Win71Page : int32_t { GAME_WIN71_PAGE(GAME_ENUM_DECLARED) };
// Page kinds of window 71.
#define GAME_WIN71_PAGE_KIND(M) M(None, 0) M(Bag, 1) M(Sell, 2)
enum class Win71PageKind : int32_t { GAME_WIN71_PAGE_KIND(GAME_ENUM_DECLARED) };
// Element flags of window 71.
#define GAME_WIN71_FLAGS(M) M(None, 0) M(Flag1, 1) M(Flag2, 2) M(Flag3, 4) M(Flag4, 8)
enum class Win71Flags : int32_t { GAME_WIN71_FLAGS(GAME_ENUM_DECLARED) };
// First tab set of window 74.
#define GAME_WIN74_PAGE(M) M(Buy, 0) M(Sell, 1)
enum class Win74Page : int32_t { GAME_WIN74_PAGE(GAME_ENUM_DECLARED) };
// Second tab set of window 74.
#define GAME_WIN74_SUB_PAGE(M) M(Sub0, 0) M(Sub1, 1) M(Sub2, 2) M(Sub3, 3)
enum class Win74SubPage : int32_t { GAME_WIN74_SUB_PAGE(GAME_ENUM_DECLARED) };
// Element flags of window 74.
#define GAME_WIN74_FLAGS(M) M(None, 0) M(Flag1, 1) M(Flag2, 2) M(Flag3, 4) M(Flag4, 8) M(Flag5, 16) M(Flag6, 32)     \
    M(Flag7, 64) M(Flag8, 128) M(Flag9, 256) M(Flag10, 512) M(Flag11, 1024) M(Flag12, 2048) M(Flag13, 4096)          \
    M(Flag14, 8192) M(Flag15, 16384) M(Flag16, 32768)
enum class Win74Flags : int32_t { GAME_WIN74_FLAGS(GAME_ENUM_DECLARED) };
// Key of the inventory's second action table.
#define GAME_INVENTORY_ACTION(M) M(Action0, 0) M(Action1, 1) M(Action2, 2) M(Action3, 3) M(Action4, 4) M(Action5, 5) \
    M(Action6, 6) M(Action7, 7)
enum class InventoryAction : int32_t { GAME_INVENTORY_ACTION(GAME_ENUM_DECLARED) };
// Kinds of the item registry's support class.
#define GAME_ITEM_REGISTRY_KIND(M) M(None, 0) M(Kind1, 1) M(Kind2, 2)
enum class ItemRegistryKind : int32_t { GAME_ITEM_REGISTRY_KIND(GAME_ENUM_DECLARED) };
// Tabs of window 91.
#define GAME_WIN91_PAGE(M) M(Page0, 0) M(Page1, 1) M(Page2, 2) M(Page3, 3) M(Page4, 4)
enum class Win91Page : int32_t { GAME_WIN91_PAGE(GAME_ENUM_DECLARED) };
// Key of window 91's second action table.
#define GAME_WIN91_ACTION(M) M(Action0, 0) M(Action1, 1) M(Action2, 2) M(Action3, 3) M(Action4, 4) M(Action5, 5)
enum class Win91Action : int32_t { GAME_WIN91_ACTION(GAME_ENUM_DECLARED) };
// Kinds of window 91.
#define GAME_WIN91_KIND(M) M(None, 0) M(Kind1, 1) M(Kind2, 2)
enum class Win91Kind : int32_t { GAME_WIN91_KIND(GAME_ENUM_DECLARED) };
// States of an interactive scene object.
#define GAME_SCENE_OBJECT_STATE(M) M(Idle, 0) M(Active, 1) M(Done, 2)
enum class SceneObjectState : uint8_t { GAME_SCENE_OBJECT_STATE(GAME_ENUM_DECLARED) };
// Sort orders of a row list query.
#define GAME_ROW_LIST_SORT_ORDER(M) M(None, 0) M(ById, 1)
enum class RowListSortOrder : int32_t { GAME_ROW_LIST_SORT_ORDER(GAME_ENUM_DECLARED) };
// Operations of a scene behaviour on a target object.
#define GAME_SCENE_TARGET_OP(M) M(Op0, 0) M(Op1, 1) M(Op2, 2) M(Op3, 3) M(Op4, 4) M(Op5, 5) M(Op6, 6) M(Op7, 7)
enum class SceneTargetOp : int32_t { GAME_SCENE_TARGET_OP(GAME_ENUM_DECLARED) };
// Kinds of picked scene objects.
#define GAME_PICKED_OBJECT_KIND(M) M(None, 0) M(Unit, 1) M(Feature, 2)
enum class PickedObjectKind : uint8_t { GAME_PICKED_OBJECT_KIND(GAME_ENUM_DECLARED) };
// Link kinds of the main window.
#define GAME_MAIN_LINK_KIND(M) M(Link0, 0) M(Link1, 1) M(Link2, 2) M(Link3, 3) M(Link4, 4) M(Link5, 5)
enum class MainLinkKind : uint8_t { GAME_MAIN_LINK_KIND(GAME_ENUM_DECLARED) };
// Kinds of look-at events.
#define GAME_LOOK_AT_EVENT_KIND(M) M(Show, 0) M(Hide, 1) M(Turn, 2)
enum class LookAtEventKind : uint8_t { GAME_LOOK_AT_EVENT_KIND(GAME_ENUM_DECLARED) };
// Target-selection slots of the battle.
#define GAME_TARGET_SLOT(M) M(Slot0, 0) M(Slot6, 6) M(Slot7, 7)
enum class TargetSlot : uint8_t { GAME_TARGET_SLOT(GAME_ENUM_DECLARED) };
// Fight kinds.
#define GAME_FIGHT_KIND(M) M(None, 0) M(Attack, 1) M(Defend, 2)
enum class FightKind : uint8_t { GAME_FIGHT_KIND(GAME_ENUM_DECLARED) };
// First battle-result enumeration.
#define GAME_BATTLE_RESULT_KIND(M) M(None, 0) M(Win, 1) M(Lose, 2)
enum class BattleResultKind : int32_t { GAME_BATTLE_RESULT_KIND(GAME_ENUM_DECLARED) };
// Second battle-result enumeration.
#define GAME_BATTLE_RESULT_STEP(M) M(Start, 0) M(Shown, 1)
enum class BattleResultStep : int32_t { GAME_BATTLE_RESULT_STEP(GAME_ENUM_DECLARED) };
// Actor animation kinds.
#define GAME_ACTOR_ANIM_KIND(M) M(None, 0) M(Play, 1)
enum class ActorAnimKind : int32_t { GAME_ACTOR_ANIM_KIND(GAME_ENUM_DECLARED) };
// Effect kinds (a byte of an effect record).
#define GAME_EFFECT_KIND(M) M(None, 0) M(Kind1, 1) M(Kind2, 2)
enum class EffectKind : int32_t { GAME_EFFECT_KIND(GAME_ENUM_DECLARED) };
// Character-model parts.
#define GAME_MODEL_PART(M) M(Body, 0) M(Weapon, 1) M(Mount, 2)
enum class ModelPart : uint8_t { GAME_MODEL_PART(GAME_ENUM_DECLARED) };
// List types of ThreeListCtrl (a list position plus 1).
#define GAME_THREE_LIST_KIND(M) M(None, 0) M(List1, 1) M(List2, 2) M(List3, 3)
enum class ThreeListKind : int32_t { GAME_THREE_LIST_KIND(GAME_ENUM_DECLARED) };
// A shared definition of thirteen slots, with integers in declaration order.
#define GAME_DEFINITION_SLOT(M) M(Slot0, 0) M(Slot1, 1) M(Slot2, 2) M(Slot3, 3) M(Slot4, 4) M(Slot5, 5) M(Slot6, 6)  \
    M(Slot7, 7) M(Slot8, 8) M(Slot9, 9) M(Slot10, 10) M(Slot11, 11) M(Slot12, 12)
enum class DefinitionSlot : int32_t { GAME_DEFINITION_SLOT(GAME_ENUM_DECLARED) };
} // namespace Game

ZORVO_DECLARE_ENUM(Game::ItemKind)
ZORVO_DECLARE_ENUM(Game::EquipKind)
ZORVO_DECLARE_ENUM(Game::ItemKindBound)
ZORVO_DECLARE_ENUM(Game::ResourceKind)
ZORVO_DECLARE_ENUM(Game::WindowId)
ZORVO_DECLARE_ENUM(Game::FeatureId)
ZORVO_DECLARE_ENUM(Game::MapFlag)
ZORVO_DECLARE_ENUM(Game::Mod3Sub101Flag)
ZORVO_DECLARE_ENUM(Game::CellIconFlags)
ZORVO_DECLARE_ENUM(Game::PendingActionKind)
ZORVO_DECLARE_ENUM(Game::QualityGrade)
ZORVO_DECLARE_ENUM(Game::PlayerSide)
ZORVO_DECLARE_ENUM(Game::Win71Page)
ZORVO_DECLARE_ENUM(Game::Win71PageKind)
ZORVO_DECLARE_ENUM(Game::Win71Flags)
ZORVO_DECLARE_ENUM(Game::Win74Page)
ZORVO_DECLARE_ENUM(Game::Win74SubPage)
ZORVO_DECLARE_ENUM(Game::Win74Flags)
ZORVO_DECLARE_ENUM(Game::InventoryAction)
ZORVO_DECLARE_ENUM(Game::ItemRegistryKind)
ZORVO_DECLARE_ENUM(Game::Win91Page)
ZORVO_DECLARE_ENUM(Game::Win91Action)
ZORVO_DECLARE_ENUM(Game::Win91Kind)
ZORVO_DECLARE_ENUM(Game::SceneObjectState)
ZORVO_DECLARE_ENUM(Game::RowListSortOrder)
ZORVO_DECLARE_ENUM(Game::SceneTargetOp)
ZORVO_DECLARE_ENUM(Game::PickedObjectKind)
ZORVO_DECLARE_ENUM(Game::MainLinkKind)
ZORVO_DECLARE_ENUM(Game::LookAtEventKind)
ZORVO_DECLARE_ENUM(Game::TargetSlot)
ZORVO_DECLARE_ENUM(Game::FightKind)
ZORVO_DECLARE_ENUM(Game::BattleResultKind)
ZORVO_DECLARE_ENUM(Game::BattleResultStep)
ZORVO_DECLARE_ENUM(Game::ActorAnimKind)
ZORVO_DECLARE_ENUM(Game::EffectKind)
ZORVO_DECLARE_ENUM(Game::ModelPart)
ZORVO_DECLARE_ENUM(Game::ThreeListKind)
ZORVO_DECLARE_ENUM(Game::DefinitionSlot)
