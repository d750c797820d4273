#pragma once
// Formation following: a leader broadcasts its moves on the event hub's move channel (a begin with
// the destination, then a go), and followers take their slot of a formation laid out on a grid
// around the leader's destination, or move alongside once they stand in formation.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>

namespace Game
{
// What moves a follower: its movement component.
class IFormationMover : public System::Interface
{
    ZORVO_INTERFACE(IFormationMover, System::Interface)
    virtual void MoveTo(ZorvoEngine::Vector3 destination, float speed) = 0;
    virtual void Stop() = 0;
};

// The grid layouts: a cell holds 0 (empty), 1 (the leader) or the slot code 2-20 of the follower at
// (row, column): column + 5 x row - 5.
struct FormationTables
{
    // Kind 0: table B, 1: table A, 2 and 3: their 10 x 10 grids; any other kind: table B.
    static const int32_t* GetLayout(int32_t kind, int32_t& cellCount);
    // Kinds 0-3 only (0 for others).
    static int32_t GetWidth(int32_t kind);
    // The slot's place relative to the leader's, before turning; (0, 0, 0) for the leader's own
    // place and for a code the layout does not hold.
    static ZorvoEngine::Vector3 SlotOffset(int32_t kind, int32_t row, int32_t column);
    // The offset turned to the leader's heading from a to b (about y), x and z doubled.
    static ZorvoEngine::Vector3 RotatedSlotOffset(int32_t kind, int32_t row, int32_t column, ZorvoEngine::Vector3 a,
                                                  ZorvoEngine::Vector3 b);
    static ZorvoEngine::Vector3 SlotDestination(int32_t kind, int32_t row, int32_t column, ZorvoEngine::Vector3 a,
                                                ZorvoEngine::Vector3 b);
    static ZorvoEngine::Vector3 SlotPositionNow(int32_t kind, int32_t row, int32_t column, ZorvoEngine::Vector3 a,
                                                ZorvoEngine::Vector3 b);
    static ZorvoEngine::Vector3 Translate(ZorvoEngine::Vector3 a, ZorvoEngine::Vector3 b, ZorvoEngine::Vector3 point);
};

#define GAME_FORMATION_LEADER_FIELDS(F)                                                          \
    F(int32_t, layoutKind, Public)                                                               \
    F(float, speed, Public)                                                                      \
    F(System::Ref<MoveCommand>, command, Private)
class FormationLeader final : public GameBehaviour
{
    ZORVO_CLASS(FormationLeader, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_FORMATION_LEADER_FIELDS)

    // Speed 1, a new command, layout kind 2, facing world right.
    void Start();
    System::Ref<MoveCommand> GetCommand() const { return command; }
    // Nothing when the target is the command's target already; else a begin and a go.
    void MoveTo(ZorvoEngine::Vector3 target, float newSpeed);
    // Phase 1 with the destination, the time to get there and the layout, sent; faces the target.
    void Begin(ZorvoEngine::Vector3 target);
    // Phase 2, sent.
    void Commit();
    // Phase 0, sent: followers hold where they stand.
    void ResetCommand();
};

#define GAME_FORMATION_FOLLOWER_FIELDS(F)                                                        \
    F(System::Boolean, formed, Private)                                                          \
    F(float, speed, Private)                                                                     \
    F(ZorvoEngine::Vector3, destination, Private)                                                \
    F(int32_t, row, Private)                                                                     \
    F(int32_t, column, Private)                                                                  \
    F(System::Ref<FormationLeader>, leader, Private)                                             \
    F(System::Ref<IFormationMover>, mover, Private)
class FormationFollower : public GameBehaviour, public IEventListener<System::Ref<MoveCommand>>
{
    ZORVO_CLASS(FormationFollower, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_FORMATION_FOLLOWER_FIELDS)

    using Handler = void (FormationFollower::*)(const System::Ref<MoveCommand>&);

    // Builds the table of phase handlers.
    void Awake();
    void Follow(int32_t followRow, int32_t followColumn, const System::Ref<FormationLeader>& newLeader,
                const System::Ref<IFormationMover>& newMover);
    void SetLeader(const System::Ref<FormationLeader>& newLeader);
    // The move-channel listener: ignored while the leader is gone.
    void OnEvent(const System::Ref<MoveCommand>& command) override;
    void OnCommand(const System::Ref<MoveCommand>& command) { OnEvent(command); }
    void OnHold(const System::Ref<MoveCommand>& command);
    void OnBegin(const System::Ref<MoveCommand>& command);
    void OnGo(const System::Ref<MoveCommand>& command);
    void SetPosition(ZorvoEngine::Vector3 position);
    // Stops listening (when its leader changes, and when destroyed).
    virtual void CleanUp();
    void OnDestroy();

    bool IsFormed() const { return formed; }
    float GetSpeed() const { return speed; }
    ZorvoEngine::Vector3 GetDestination() const { return destination; }

private:
    std::array<Handler, 3> m_States{};
    Handler m_State = nullptr;
};
} // namespace Game
