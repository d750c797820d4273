#pragma once
// The shared yes/no questions asked before the player starts something: may a scene action start,
// is the player idle on an ordinary map, does a row's level and tier requirement lock it, and is a
// feature's unlock row met in the main window's mode.

#include <cstdint>
#include <functional>

namespace Game
{
struct UnlockRow;

// What the gates read of the battle, the scene and the feature controllers.
struct GateHooks
{
    std::function<bool()> BattleRunning;
    std::function<bool()> EffectSequenceActive;
    std::function<bool()> EffectSystemBusy;
    std::function<bool()> BattleBusyFlag;
    std::function<bool()> PlayerActorReady; // has its model and is ready
    std::function<bool()> CameraDragging;
    std::function<bool()> TeamState1;
    std::function<bool()> PlayerFirstMember;
    // The current map's row; unset, the row of the player's current map in the tables is read.
    std::function<uint8_t()> CurrentMapKind;  // kind byte of the current map's row
    std::function<uint16_t()> CurrentMapRowId; // 0 when the map has no row
    std::function<bool()> Win77Active;
    std::function<bool()> Win12NoticeFlag;
    std::function<int32_t()> MainWindowMode;
    std::function<UnlockRow(int32_t id)> UnlockRowOf;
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
