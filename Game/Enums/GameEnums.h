#pragma once
// The game's shared enumerations: the widths and the member numbers the code relies on. Enumerations
// that belong to one feature are declared by that feature.

#include "Platform/Managed/Enum.h"

#include <cstdint>

namespace Game
{
// Kinds of items and rewards; GroupLow and GroupHigh select the kind groups 101-109 and 110-115.
enum class ItemKind : int32_t
{
    None = 0, Kind15 = 15, Kind116 = 116, Kind151 = 151, Kind154 = 154, Kind155 = 155, Kind158 = 158, Kind166 = 166, Kind168 = 168, Kind183 = 183, Kind184 = 184, Kind194 = 194, GroupLow = 256, GroupHigh = 257,
};
// Equipment kinds (the kind byte of an equipped item).
enum class EquipKind : int32_t
{
    None = 0, Weapon = 110, Armour = 111, Helmet = 112, Mount = 113, Book = 114, Token = 115,
};
// Bounds of the item kind ranges.
enum class ItemKindBound : int32_t
{
    GroupStart = 101, GroupLowEnd = 109, GroupHighStart = 110, GroupHighEnd = 115, OtherStart = 151, OtherEnd = 254,
};
// Resource kinds (the kind of a reward entry that is a resource).
enum class ResourceKind : int32_t
{
    None = 0, Gold = 1, Ingot = 3, Food = 11, Merit = 12, Honour = 17, Stamina = 50,
};
// Window numbers.
enum class WindowId : int32_t
{
    None = 0, Shop = 80, Win91 = 91,
};
// Feature switches: the number is a 1-based bit of the player's feature-switch set.
enum class FeatureId : int32_t
{
    None = 0, Feature1 = 1, Feature2 = 2, Feature3 = 3,
};
// Bit numbers of the flags word of a map row.
enum class MapFlag : int32_t
{
    Flag0 = 0, Flag1 = 1, Flag2 = 2, Flag3 = 3,
};
// Bit numbers 1-16 of a 16-bit flag word.
enum class Mod3Sub101Flag : int32_t
{
    Bit1 = 1, Bit2 = 2, Bit3 = 3, Bit16 = 16,
};
// Icons of a list cell: icon i when bit 2^i is set.
enum class CellIconFlags : int32_t
{
    None = 0, Icon0 = 1, Icon1 = 2, Icon2 = 4, Icon3 = 8, Icon4 = 16, Icon5 = 32,
};
// Kinds of the battle's one-shot pending action.
enum class PendingActionKind : int32_t
{
    None = 0, Queued = 1,
};
// Quality grades.
enum class QualityGrade : int32_t
{
    None = 0, Grade1 = 1, Grade2 = 2, Grade3 = 3, Grade4 = 4, Grade5 = 5,
};
// Sides.
enum class PlayerSide : int32_t
{
    None = 0, Own = 1, Other = 2,
};
// Tabs of window 71.
enum class Win71Page : int32_t
{
    Page0 = 0, Page1 = 1, Page2 = 2, Page3 = 3, Page4 = 4, Page5 = 5, Page6 = 6, Page7 = 7,
};
// Page kinds of window 71.
enum class Win71PageKind : int32_t
{
    None = 0, Bag = 1, Sell = 2,
};
// Element flags of window 71.
enum class Win71Flags : int32_t
{
    None = 0, Flag1 = 1, Flag2 = 2, Flag3 = 4, Flag4 = 8,
};
// First tab set of window 74.
enum class Win74Page : int32_t
{
    Buy = 0, Sell = 1,
};
// Second tab set of window 74.
enum class Win74SubPage : int32_t
{
    Sub0 = 0, Sub1 = 1, Sub2 = 2, Sub3 = 3,
};
// Element flags of window 74.
enum class Win74Flags : int32_t
{
    None = 0, Flag1 = 1, Flag2 = 2, Flag3 = 4, Flag4 = 8, Flag5 = 16, Flag6 = 32, Flag7 = 64, Flag8 = 128, Flag9 = 256, Flag10 = 512, Flag11 = 1024, Flag12 = 2048, Flag13 = 4096, Flag14 = 8192, Flag15 = 16384, Flag16 = 32768,
};
// Key of the inventory's second action table.
enum class InventoryAction : int32_t
{
    Action0 = 0, Action1 = 1, Action2 = 2, Action3 = 3, Action4 = 4, Action5 = 5, Action6 = 6, Action7 = 7,
};
// Kinds of the item registry's support class.
enum class ItemRegistryKind : int32_t
{
    None = 0, Kind1 = 1, Kind2 = 2,
};
// Tabs of window 91.
enum class Win91Page : int32_t
{
    Page0 = 0, Page1 = 1, Page2 = 2, Page3 = 3, Page4 = 4,
};
// Key of window 91's second action table.
enum class Win91Action : int32_t
{
    Action0 = 0, Action1 = 1, Action2 = 2, Action3 = 3, Action4 = 4, Action5 = 5,
};
// Kinds of window 91.
enum class Win91Kind : int32_t
{
    None = 0, Kind1 = 1, Kind2 = 2,
};
// States of an interactive scene object.
enum class SceneObjectState : uint8_t
{
    Idle = 0, Active = 1, Done = 2,
};
// Sort orders of a row list query.
enum class RowListSortOrder : int32_t
{
    None = 0, ById = 1,
};
// Operations of a scene behaviour on a target object.
enum class SceneTargetOp : int32_t
{
    Op0 = 0, Op1 = 1, Op2 = 2, Op3 = 3, Op4 = 4, Op5 = 5, Op6 = 6, Op7 = 7,
};
// Kinds of picked scene objects.
enum class PickedObjectKind : uint8_t
{
    None = 0, Unit = 1, Feature = 2,
};
// Link kinds of the main window.
enum class MainLinkKind : uint8_t
{
    Link0 = 0, Link1 = 1, Link2 = 2, Link3 = 3, Link4 = 4, Link5 = 5,
};
// Kinds of look-at events.
enum class LookAtEventKind : uint8_t
{
    Show = 0, Hide = 1, Turn = 2,
};
// Target-selection slots of the battle.
enum class TargetSlot : uint8_t
{
    Slot0 = 0, Slot6 = 6, Slot7 = 7,
};
// Fight kinds.
enum class FightKind : uint8_t
{
    None = 0, Attack = 1, Defend = 2,
};
// First battle-result enumeration.
enum class BattleResultKind : int32_t
{
    None = 0, Win = 1, Lose = 2,
};
// Second battle-result enumeration.
enum class BattleResultStep : int32_t
{
    Start = 0, Shown = 1,
};
// Actor animation kinds.
enum class ActorAnimKind : int32_t
{
    None = 0, Play = 1,
};
// Effect kinds (a byte of an effect record).
enum class EffectKind : int32_t
{
    None = 0, Kind1 = 1, Kind2 = 2,
};
// Character-model parts.
enum class ModelPart : uint8_t
{
    Body = 0, Weapon = 1, Mount = 2,
};
// List types of ThreeListCtrl (a list position plus 1).
enum class ThreeListKind : int32_t
{
    None = 0, List1 = 1, List2 = 2, List3 = 3,
};
// A shared definition of thirteen slots, with integers in declaration order.
enum class DefinitionSlot : int32_t
{
    Slot0 = 0, Slot1 = 1, Slot2 = 2, Slot3 = 3, Slot4 = 4, Slot5 = 5, Slot6 = 6, Slot7 = 7, Slot8 = 8, Slot9 = 9, Slot10 = 10, Slot11 = 11, Slot12 = 12,
};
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
