#pragma once
// Records that the replies of the player's state read whole from their payloads and that no other
// record list declares: scene units and areas and the effect description of a scene trigger object.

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
GAME_DECLARE_RECORD(SceneUnitRecord, GAME_SCENE_UNIT_RECORD_FIELDS);

// A scene area: the effect it shows, two corners in thousandths of a scene unit (the first value
// is also the area's interaction id) and its mode.
#define GAME_SCENE_AREA_RECORD_FIELDS(F)                                                         \
    F(int32_t, EffectId, Public)                                                                 \
    F(int32_t, X1, Public)                                                                       \
    F(int32_t, Z1, Public)                                                                       \
    F(int32_t, X2, Public)                                                                       \
    F(int32_t, Z2, Public)                                                                       \
    F(uint8_t, Mode, Public)
GAME_DECLARE_RECORD(SceneAreaRecord, GAME_SCENE_AREA_RECORD_FIELDS);

// What a scene trigger object does next (8 bytes): the state step, whether it leaves after the
// delay, the collider change, a byte, the effect played first and the delay in milliseconds.
#define GAME_TRIGGER_EFFECT_DESC_FIELDS(F)                                                       \
    F(uint8_t, StateStep, Public)                                                                \
    F(uint8_t, LeaveAfterDelay, Public)                                                          \
    F(uint8_t, ColliderChange, Public)                                                           \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint16_t, EffectId, Public)                                                                \
    F(uint16_t, DelayMs, Public)
GAME_DECLARE_RECORD(TriggerEffectDesc, GAME_TRIGGER_EFFECT_DESC_FIELDS);

static_assert(SceneUnitRecord::PackedSize() == 2 + 2 + 2 + 1 + 4 + 4 + 4);
static_assert(SceneAreaRecord::PackedSize() == 21 && TriggerEffectDesc::PackedSize() == 8);
} // namespace Game
