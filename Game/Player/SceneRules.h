#pragma once
// The scene's rules for what the player may attack and the numbered animation states of
// characters, pooled objects and scene units. The scene's actors, units and animators are reached
// through the small services below, which their owners install.

#include "Game/Foundation/Hook.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct RoleRow;

// An animator of a character, pooled object or scene unit, addressed by parameter ids.
class IAnimatorParams
{
public:
    virtual ~IAnimatorParams() = default;
    virtual bool IsActiveAndEnabled() = 0;
    virtual void SetBool(int32_t id, bool value) = 0;
    virtual void SetFloat(int32_t id, float value) = 0;
    virtual void SetInteger(int32_t id, int32_t value) = 0;
    virtual void SetTrigger(int32_t id) = 0;
    virtual void Play(const char* stateName) = 0;
};

// What the target rules read of a touched actor (kind 1: another character; kind 2: a scene unit).
struct TargetActor
{
    bool exists = false;  // false for a missing or destroyed actor
    bool hasData = false; // a character's data record
    uint32_t ownerId = 0;
    uint8_t side = 0;
    uint16_t groupId = 0;
    uint16_t unitId = 0;
};

// The scene services the target rules ask: the current map's flags (10, 23, 24), whether a player
// is a member of the player's party, and the kind byte of a scene unit (-1: no such unit).
struct SceneRuleHooks
{
    Hook<bool(int32_t flag)> CurrentMapHasFlag{"SceneRuleHooks", "CurrentMapHasFlag"};
    Hook<bool(uint32_t playerId)> IsPartyMember{"SceneRuleHooks", "IsPartyMember"};
    Hook<int32_t(uint16_t unitId)> UnitKind{"SceneRuleHooks", "UnitKind"};
};
SceneRuleHooks& GetSceneRuleHooks();

namespace GameUtil
{
bool IsEnemyTarget(int32_t kind, const TargetActor& actor);
// States 0-16; a missing, inactive or disabled animator is left alone.
void PlayAnimState(IAnimatorParams* animator, uint32_t state);
void SetAnimToggle(IAnimatorParams* animator, int32_t value);
int32_t UnitTypeToAnimState(int32_t unitType);
// The object kind whose layer settings a unit type 0-16 uses; other types give kind 0.
uint8_t UnitTypeToObjectKind(int32_t unitType);
inline bool IsKind3Or4(int32_t kind) { return kind == 3 || kind == 4; }
bool IsBattleActionKind3Or4(uint32_t actionId);
// Field 1: the category byte, 2: value5 (the byte at 6), 3: the group byte (at 4); any other field
// matches every row.
bool RoleRowMatches(const RoleRow& row, int32_t field, int32_t value);
// The state that state 15 plays by name.
inline constexpr const char* kAnimStateName = "Special";
} // namespace GameUtil
} // namespace Game
