#pragma once
// What the player state needs from code above it (feature controllers, the bag controller) and
// from tables that the configuration tables do not serve by row accessors. Each hook is installed
// at start-up by the code that owns the answer; a hook left empty answers nothing: a notification
// is dropped, a test answers false, a list is empty.

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Platform/Managed/Dictionary.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class AccountEntry;
struct BattleUnitRecord;

// One buff slot of the player (see PlayerData::ApplyBuff).
#define GAME_BUFF_RECORD_FIELDS(F)                                                               \
    F(uint8_t, Kind, Public)                                                                     \
    F(int32_t, Gain, Public)                                                                     \
    F(int32_t, Loss, Public)                                                                     \
    F(StatBonusSet, BonusA, Public)                                                              \
    F(StatBonusSet, BonusB, Public)                                                              \
    F(uint16_t, BuffRowId, Public)
struct BuffRecord
{
    GAME_RECORD(BuffRecord, GAME_BUFF_RECORD_FIELDS)
};

using PlayerStageStars = System::Dictionary<uint32_t, StageStarEntry>;

// A row of the flag-bonus table: two bonuses granted while a main flag is set (id 0: ignored).
struct FlagBonusEntry
{
    uint16_t id = 0;
    uint16_t flagId = 0;
    uint8_t kindA = 0;
    uint16_t valueA = 0;
    uint8_t kindB = 0;
    uint16_t valueB = 0;
};

// A row of the skill table: class, page, 1-based position on the page (0: ignored) and the
// battle action of the skill.
struct SkillEntry
{
    uint8_t classByte = 0;
    uint8_t page = 0;
    uint8_t position = 0;
    uint16_t actionRowId = 0;
};

// A row of the stage table: its key, its kind (4: no stars) and the three star flags (second set).
struct StageEntry
{
    uint32_t key = 0;
    uint8_t kind = 0;
    uint16_t starFlags[3] = {};
};

// A bonus pair of the collection and category tables.
struct BonusPair
{
    uint8_t kind = 0;
    uint16_t value = 0;
};

// A tier of the collection tier list.
struct CollectionTier
{
    uint16_t threshold = 0;
    std::vector<BonusPair> pairs;
};

// A row of the role collection table: entry id (0: ignored), the role and the pairs of its tiers.
struct RoleCollectionEntry
{
    uint8_t entryId = 0;
    uint16_t roleId = 0;
    std::vector<std::vector<BonusPair>> tiers;
};

// A category bonus row (category 10: any).
struct CategoryBonusEntry
{
    uint8_t category = 0;
    std::vector<BonusPair> pairs;
};

// A partner bonus row (id 0: absent): grade, two (attribute, per mille) pairs and its condition.
struct PartnerBonusEntry
{
    uint8_t id = 0;
    uint8_t grade = 0;
    std::vector<BonusPair> pairs; // kind = attribute id, value = per mille
    uint8_t conditionType = 0;
    uint16_t conditionValue = 0;
};

// An entry of the formation controller's partner list.
struct PartnerListEntry
{
    uint8_t rowId = 0;
    uint8_t value = 0;
    uint8_t partnerIndex = 0;
};

// The buff definition a timed-effect row gives: its kind byte (kind + 100) and its buff row.
struct BuffDefinition
{
    uint8_t kindByte = 0;
    uint16_t buffRowId = 0;
};

// A walk destination (place 1 for side 1, place 2 for side 2; scene 1 = 0: unusable).
struct DestinationEntry
{
    uint8_t kind = 0;
    uint16_t scene1 = 0;
    float x1 = 0;
    float z1 = 0;
    uint16_t scene2 = 0;
    float x2 = 0;
    float z2 = 0;
    uint8_t targetType = 0;
    uint16_t targetId = 0;
};

struct PlayerTables
{
    Hook<std::vector<FlagBonusEntry>()> FlagBonuses{"PlayerTables", "FlagBonuses"};
    Hook<std::vector<SkillEntry>()> Skills{"PlayerTables", "Skills"};
    // Stages in the stage table's own order.
    Hook<std::vector<StageEntry>()> Stages{"PlayerTables", "Stages"};
    Hook<int32_t(uint8_t mode, int32_t chapter)> CountChapterStages{"PlayerTables", "CountChapterStages"};
    Hook<BuffDefinition(uint16_t timedEffectRowId)> BuffDefinitionOf{"PlayerTables", "BuffDefinitionOf"};
    Hook<std::vector<CollectionTier>()> CollectionTiers{"PlayerTables", "CollectionTiers"};
    // The list stays valid until the next call (it is asked once for each role's detail).
    Hook<const std::vector<RoleCollectionEntry>&()> RoleCollections{"PlayerTables", "RoleCollections"};
    Hook<CategoryBonusEntry(uint8_t id)> CategoryBonus{"PlayerTables", "CategoryBonus"};
    Hook<PartnerBonusEntry(uint8_t id)> PartnerBonus{"PlayerTables", "PartnerBonus"};
    // Adds a bonus of kind 1-57 to a set (the attribute model's layout).
    Hook<void(int32_t kind, int32_t value, StatBonusSet& set)> AddStatBonus{"PlayerTables", "AddStatBonus"};
    Hook<DestinationEntry(uint16_t id)> Destination{"PlayerTables", "Destination"};
    // The u16 at 12 of a map row: the map's return scene.
    Hook<uint16_t(uint16_t mapId)> MapReturnScene{"PlayerTables", "MapReturnScene"};
};

// The home scene as the walk orders need it: the player's actor, the scene's registries of
// targets and the travel entry of the module-3 controller.
struct SceneHooks
{
    Hook<bool()> PlayerActorHasModel{"SceneHooks", "PlayerActorHasModel"};
    Hook<uint16_t()> CurrentSceneId{"SceneHooks", "CurrentSceneId"};
    // 1: found (its world position), 0: the type has no registry, -1: missing or not ready.
    Hook<int32_t(uint8_t type, uint16_t targetId, uint32_t actorId, float& x, float& z)> FindTarget{"SceneHooks", "FindTarget"};
    Hook<void(uint8_t type, uint16_t targetId, uint32_t actorId)> InteractTarget{"SceneHooks", "InteractTarget"};
    // Orders the actor to walk; it calls back with the outcome (at once when already in range).
    Hook<void(uint16_t sceneId, float x, float z, float range, std::function<void(bool)> arrived)> MoveTo{"SceneHooks", "MoveTo"};
    Hook<bool()> IsHomeSceneReady{"SceneHooks", "IsHomeSceneReady"};
    Hook<bool()> IsModelShown{"SceneHooks", "IsModelShown"};
    Hook<void(bool shown)> SetModelShown{"SceneHooks", "SetModelShown"};
    // The guide map's start (scene 999 before flag 1996), run when its scene is ready.
    Hook<bool(uint16_t sceneId)> HomeIntroShouldStart{"SceneHooks", "HomeIntroShouldStart"};
    Hook<void()> HomeIntroStart{"SceneHooks", "HomeIntroStart"};
    Hook<bool(uint16_t unitId)> IsUnitReady{"SceneHooks", "IsUnitReady"};
    // Request (2, 27) with its payload.
    Hook<void(uint16_t destId)> SendTeleportRequest{"SceneHooks", "SendTeleportRequest"};
    // Kinds 5-7: the travel entry's query and dialog; walkAction is empty for kind 5.
    Hook<void(uint16_t destId, int32_t kind, std::function<void()> walkAction, std::function<void()> onStart,
                       std::function<void()> onFail)> OfferTravel{"SceneHooks", "OfferTravel"};
};

// The tables above answered from the configuration store (what PlayerData::Tables() starts with).
PlayerTables TableBackedPlayerTables();

struct PlayerHooks
{
    // Role windows and filters.
    Hook<void()> ClearRoleLists{"PlayerHooks", "ClearRoleLists"};
    Hook<void(int32_t roleIndex)> RemoveRoleFromFilter{"PlayerHooks", "RemoveRoleFromFilter"};
    Hook<void(int32_t bagIndex, int32_t roleIndex, int32_t position)> HandleUnequip{"PlayerHooks", "HandleUnequip"};
    Hook<void(int32_t roleIndex, RoleDetailRecord& detail, int32_t kind)> ComputeRoleValue{"PlayerHooks", "ComputeRoleValue"};
    Hook<RoleDetailRecord(int32_t roleIndex, const RoleDetailRecord& detail, int32_t kind)> UpdateSlotFlags{"PlayerHooks", "UpdateSlotFlags"};
    // The option controller.
    Hook<void(int32_t roleIndex)> SelectOptionRole{"PlayerHooks", "SelectOptionRole"};
    Hook<bool(uint16_t optionId)> CanUseOption{"PlayerHooks", "CanUseOption"};
    // The collection controller.
    Hook<int32_t()> CountMarkedEntries{"PlayerHooks", "CountMarkedEntries"};
    Hook<bool(uint8_t entryId)> IsEntryOpen{"PlayerHooks", "IsEntryOpen"};
    Hook<int32_t(uint8_t entryId)> GetEntryTier{"PlayerHooks", "GetEntryTier"};
    Hook<std::vector<uint8_t>()> CollectedEntries{"PlayerHooks", "CollectedEntries"};
    // The formation controller.
    Hook<void()> CopyFormations{"PlayerHooks", "CopyFormations"};
    Hook<bool(int32_t roleIndex)> IsRoleInFormation{"PlayerHooks", "IsRoleInFormation"};
    Hook<std::vector<PartnerListEntry>()> PartnerList{"PlayerHooks", "PartnerList"};
    // The main window.
    Hook<void()> MainWindowRefresh{"PlayerHooks", "MainWindowRefresh"};
    // The battle code: the result of the last battle (0 none, 1 side 0 won, 2 side 1 won, 3 no
    // winner shown) and its pair test.
    Hook<int32_t()> LastBattleResult{"PlayerHooks", "LastBattleResult"};
    Hook<bool(int32_t value, const BattlePair& pair)> TestBattlePair{"PlayerHooks", "TestBattlePair", "no caller: the battle draws its rolls from the pair itself (PlayerData::RandomBelow) and tests no value against it"};
    // The battle code's unit of a formation place (slot word: role index low, position high).
    Hook<BattleUnitRecord(uint16_t slotWord, const RoleRecord& role, const RoleDetailRecord& detail)> UnitFromRole{"PlayerHooks", "UnitFromRole"};
    // The floating power-change notice (old, new).
    Hook<void(int32_t oldPower, int32_t newPower)> PowerChanged{"PlayerHooks", "PowerChanged"};
    // The settings store's account entry at index 0 (it sets the server id too).
    Hook<System::Ref<AccountEntry>()> StoredAccountEntry{"PlayerHooks", "StoredAccountEntry"};
    // The entry counters of the module-3 controller: the query (answer yes or no; force; value),
    // an entry's count, its use with a payload, its use without one, and the group scenes.
    Hook<void(uint8_t entryId, std::function<void(bool)> answer, uint8_t force, int32_t value)> QueryCounter{"PlayerHooks", "QueryCounter"};
    Hook<int32_t(uint8_t entryId)> CounterCount{"PlayerHooks", "CounterCount"};
    Hook<void(uint8_t entryId, const std::vector<uint8_t>& payload)> UseCounter{"PlayerHooks", "UseCounter"};
    Hook<void(uint8_t entryId, int32_t value)> UseCounterSimple{"PlayerHooks", "UseCounterSimple"};
    Hook<bool(uint16_t sceneId)> IsGroupScene{"PlayerHooks", "IsGroupScene"};
    // Logout resets of other controllers: the main screen's scene controller and the main window's
    // link controller.
    Hook<void()> ResetSceneController{"PlayerHooks", "ResetSceneController"};
    Hook<void()> ResetLinkController{"PlayerHooks", "ResetLinkController"};
};
} // namespace Game
