#pragma once
// The values the event hub's channels carry.

#include "Game/Records/PlayerStateRecords.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace Game
{
// Channel 0: a window was opened or closed. The UI manager never sets the tag.
enum class WindowAction : uint8_t
{
    None = 0,
    Opened = 1,
    Closed = 2,
};
struct WindowEvent
{
    int32_t windowId = 0;
    WindowAction action = WindowAction::None;
    System::Ref<System::Object> tag;
};

// Channel 1: a formation leader's move (reset, begin with a destination, go).
#define GAME_MOVE_COMMAND_FIELDS(F)                                                              \
    F(uint8_t, layout, Private)                                                                  \
    F(uint8_t, phase, Private)                                                                   \
    F(ZorvoEngine::Vector3, target, Private)                                                     \
    F(float, speed, Private)                                                                     \
    F(float, duration, Private)
class MoveCommand final : public System::Object
{
    ZORVO_CLASS(MoveCommand, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_MOVE_COMMAND_FIELDS)

    enum : uint8_t
    {
        kPhaseReset = 0,
        kPhaseBegin = 1,
        kPhaseGo = 2,
    };
    void Ctor() { Reset(); }
    // Phase 0, target (0, 0, 0), speed 0, duration 1, layout 0.
    void Reset();
    ZorvoEngine::Vector3 GetTarget() const { return target; }
    void SetTarget(const ZorvoEngine::Vector3& v) { target = v; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float v) { speed = v; }
    float GetDuration() const { return duration; }
    void SetDuration(float v) { duration = v; }
    uint8_t GetPhase() const { return phase; }
    void SetPhase(uint8_t v) { phase = v; }
    uint8_t GetLayout() const { return layout; }
    void SetLayout(uint8_t v) { layout = v; }
};

// Channels 2, 3, 12, 16 and 20 carry objects of classes that their senders derive from these.
class UnitRecord : public System::Object
{
    ZORVO_CLASS(UnitRecord, System::Object)
};
class PickRecord : public System::Object
{
    ZORVO_CLASS(PickRecord, System::Object)
};
class DirectRecord : public System::Object
{
    ZORVO_CLASS(DirectRecord, System::Object)
};
class SceneRecord : public System::Object
{
    ZORVO_CLASS(SceneRecord, System::Object)
};
class EffectRecord : public System::Object
{
    ZORVO_CLASS(EffectRecord, System::Object)
};

// Codes of channels 7, 10 and 13 (32-bit), kept apart by type.
enum class StateCode : int32_t
{
};
enum class MoveCode : int32_t
{
};
enum class BattleCode : int32_t
{
};

// Channel 4: a counter or task-progress entry changed (the player data sends marker 2 for a stored
// entry, 0 for a removed one).
using PlayerSlotValue = LastCounterChange;
// Channel 5: a player flag was set (state 1) or cleared (0).
using PlayerFlag = LastFlagChange;

// Channel 6: the value of server message (4, 10) whose first field differs from the player's.
struct ServerValue
{
    uint16_t value = 0;
    uint16_t sub = 0;
    int32_t data = 0;
};

// Channel 8: a request held by a list: kind 1 walks to a scene position (values: scene,
// x and z in thousandths), 2-4 navigate to a window, 5 asks for a battle.
struct NavigationRequest
{
    uint8_t kind = 0;
    System::Ref<System::Array<int32_t>> values;
};

// Channel 9: a prompt shown for a while by window 54, with the callbacks of its two outcomes.
#define GAME_TIMED_PROMPT_RECORD_FIELDS(F)                                                       \
    F(float, duration, Private)                                                                  \
    F(System::Ref<System::String>, text, Private)                                                \
    F(System::Ref<System::Action<>>, firstCallback, Private)                                     \
    F(System::Ref<System::Action<>>, secondCallback, Private)
class TimedPromptRecord final : public System::Object
{
    ZORVO_CLASS(TimedPromptRecord, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_TIMED_PROMPT_RECORD_FIELDS)

    void Ctor(const System::Ref<System::String>& text, const System::Ref<System::Action<>>& first,
              const System::Ref<System::Action<>>& second, float seconds);
    float GetDuration() const { return duration; }
    System::Ref<System::String> GetText() const { return text; }
    // Each runs its callback when there is one.
    void InvokeFirst();
    void InvokeSecond();
};

// Channel 11: the player's character moved.
struct StartupRecord
{
    uint32_t playerId = 0;
    ZorvoEngine::Vector3 previous;
    ZorvoEngine::Vector3 position;
};

// Channel 14: a scene unit's value changed.
struct UnitValue
{
    int32_t value = 0;
    uint16_t unitId = 0;
};

// Channel 17: a colour fade that window 65 plays.
struct Window65Record
{
    ZorvoEngine::Color32 from;
    ZorvoEngine::Color32 to;
    float duration = 0;
    uint8_t closeWhenDone = 0;
};

// Channel 18: a record of the module-15 feature.
struct LargeRecord
{
    int32_t kind = 0;
    int32_t values[11] = {};
};

// Channel 19: the server clock, sent at most about twice a second.
struct ThrottledRecord
{
    System::DateTime serverTime;
};
} // namespace Game
