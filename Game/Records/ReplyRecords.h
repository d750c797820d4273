#pragma once
// Records that the replies of the player's state read whole from their payloads and that no other
// record list declares: scene units and areas, the effect description of a scene trigger object,
// and the entries of window 36's list page.

#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

namespace Game
{
// A unit the server places in the scene: the effect row it shows, its id (also a table row id), a
// byte, its position and a value.
#define GAME_SCENE_UNIT_RECORD_FIELDS(F)                                                         \
    F(uint16_t, EffectRowId, Public)                                                             \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, UnitId, Public)                                                                  \
    F(uint8_t, Value6, Public)                                                                   \
    F(float, X, Public)                                                                          \
    F(float, Z, Public)                                                                          \
    F(uint32_t, Value16, Public)
struct SceneUnitRecord
{
    GAME_RECORD(SceneUnitRecord, GAME_SCENE_UNIT_RECORD_FIELDS)
};

// A scene area: the effect it shows, two corners in thousandths of a scene unit (the first value
// is also the area's interaction id) and its mode.
#define GAME_SCENE_AREA_RECORD_FIELDS(F)                                                         \
    F(int32_t, EffectId, Public)                                                                 \
    F(int32_t, X1, Public)                                                                       \
    F(int32_t, Z1, Public)                                                                       \
    F(int32_t, X2, Public)                                                                       \
    F(int32_t, Z2, Public)                                                                       \
    F(uint8_t, Mode, Public)
struct SceneAreaRecord
{
    GAME_RECORD(SceneAreaRecord, GAME_SCENE_AREA_RECORD_FIELDS)
};

// What a scene trigger object does next (8 bytes): the state step, whether it leaves after the
// delay, the collider change, a byte, the effect played first and the delay in milliseconds.
#define GAME_TRIGGER_EFFECT_DESC_FIELDS(F)                                                       \
    F(uint8_t, StateStep, Public)                                                                \
    F(uint8_t, LeaveAfterDelay, Public)                                                          \
    F(uint8_t, ColliderChange, Public)                                                           \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint16_t, EffectId, Public)                                                                \
    F(uint16_t, DelayMs, Public)
struct TriggerEffectDesc
{
    GAME_RECORD(TriggerEffectDesc, GAME_TRIGGER_EFFECT_DESC_FIELDS)
};

// A timed entry of window 36's list page: active byte, a value, the role placed in it and its date.
#define GAME_WIN36_TIMED_ENTRY_FIELDS(F)                                                         \
    F(uint8_t, Active, Public)                                                                   \
    F(uint32_t, Extra, Public)                                                                   \
    F(uint16_t, RoleIndex, Public)                                                               \
    F(System::DateTime, Date, Public)
struct Win36TimedEntry
{
    GAME_RECORD(Win36TimedEntry, GAME_WIN36_TIMED_ENTRY_FIELDS)
};

// Another player's entry of window 36's list page.
#define GAME_WIN36_PLAYER_ENTRY_FIELDS(F)                                                        \
    F(uint32_t, PlayerId, Public)                                                                \
    F(uint8_t, ValueA, Public)                                                                   \
    F(uint8_t, ValueB, Public)                                                                   \
    F(uint16_t, ValueC, Public)                                                                  \
    F(System::DateTime, Date, Public)
struct Win36PlayerEntry
{
    GAME_RECORD(Win36PlayerEntry, GAME_WIN36_PLAYER_ENTRY_FIELDS)
};

static_assert(SceneUnitRecord::PackedSize() == 2 + 2 + 2 + 1 + 4 + 4 + 4);
static_assert(SceneAreaRecord::PackedSize() == 21 && TriggerEffectDesc::PackedSize() == 8);
static_assert(Win36TimedEntry::PackedSize() == 1 + 4 + 2 + 8 && Win36PlayerEntry::PackedSize() == 4 + 1 + 1 + 2 + 8);
} // namespace Game
