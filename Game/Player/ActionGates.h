#pragma once
// The shared yes/no questions asked before the player starts something: may a scene action start,
// is the player idle on an ordinary map, does a row's level and tier requirement lock it, and is a
// feature's unlock row met in the main window's mode.

#include "Game/Foundation/Hook.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct UnlockRow;

// What the gates read of the battle, the scene and the feature controllers.
struct GateHooks
{
    Hook<bool()> BattleRunning{"GateHooks", "BattleRunning"};
    Hook<bool()> EffectSequenceActive{"GateHooks", "EffectSequenceActive"};
    Hook<bool()> EffectSystemBusy{"GateHooks", "EffectSystemBusy"};
    Hook<bool()> BattleBusyFlag{"GateHooks", "BattleBusyFlag"};
    Hook<bool()> PlayerActorReady{"GateHooks", "PlayerActorReady"}; // has its model and is ready
    Hook<bool()> CameraDragging{"GateHooks", "CameraDragging"};
    Hook<bool()> TeamState1{"GateHooks", "TeamState1"};
    Hook<bool()> PlayerFirstMember{"GateHooks", "PlayerFirstMember"};
    // The current map's row; unset, the row of the player's current map in the tables is read.
    Hook<uint8_t()> CurrentMapKind{"GateHooks", "CurrentMapKind", "unset, the tables' row of the player's current map answers"};  // kind byte of the current map's row
    Hook<uint16_t()> CurrentMapRowId{"GateHooks", "CurrentMapRowId", "unset, the tables' row of the player's current map answers"}; // 0 when the map has no row
    Hook<bool()> Win77Active{"GateHooks", "Win77Active"};
    Hook<bool()> Win12NoticeFlag{"GateHooks", "Win12NoticeFlag"};
    Hook<int32_t()> MainWindowMode{"GateHooks", "MainWindowMode"};
    Hook<UnlockRow(int32_t id)> UnlockRowOf{"GateHooks", "UnlockRowOf"};
};
GateHooks& GetGateHooks();

// The requirement record of a cell or timed entry: key at 2 (0: no valid row), level at 16, tier
// at 17.
struct RowRequirement
{
    uint16_t key = 0;
    uint8_t level = 0;
    uint8_t tier = 0;
};

namespace GameUtil
{
bool CanStartSceneAction();
bool IsIdleOnMap();
// The kind byte and row id of the player's current map (through the gate hooks when set).
uint8_t CurrentMapKind();
uint16_t CurrentMapRowId();
// Level before tier; with showMessage the first shortfall shows text 20376 with the requirement.
bool IsRowLocked(const RowRequirement& requirement, bool showMessage);
bool IsFlag1996Set();
// True while the player's flag 1996 is not set (the tutorial state).
inline bool IsFlag1996Unset() { return !IsFlag1996Set(); }
bool IsUnlocked(int32_t id);
bool IsUnlockRowMet(const UnlockRow& row, int32_t mode);
// Whether a message may show over the scene: always on maps of kind 7; elsewhere not while the
// battle's effect system is busy (scriptRunning, asked only then) or the battle window is shown,
// nor on map 0 and on maps of kinds 2, 3 and 5.
bool SceneAllowsMessages(const std::function<bool()>& scriptRunning);
// The same, with the effect system asked through the gate hooks.
bool CanShowSceneMessage();
} // namespace GameUtil
} // namespace Game
