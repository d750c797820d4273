#pragma once
// The activity's auto-play: while its flag is on, every frame picks the situation the scene and the
// battle are in (nothing to wait for, the player walking, an effect sequence, a battle waiting for a
// command) and runs that state's step: the next task of window 51 is started, the battle's own auto
// mode is switched on, and the waits end when the walk, the sequence, the battle or the scene change
// do. States 5, 8, 9 and 10 are waits the per-frame choice leaves alone.

#include "Game/Foundation/Hook.h"

#include "Game/Foundation/Containers.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Game
{
class AutoPlayCtrl;

// A state of the auto-play; enter and leave do nothing, the step is the state's own.
class AutoPlayState : public IState<int32_t>
{
public:
    explicit AutoPlayState(AutoPlayCtrl* owner) : m_Owner(owner) {}
    void Enter(StateMachine<int32_t>&) override {}
    void Execute(StateMachine<int32_t>&) override {}
    void Exit(StateMachine<int32_t>&) override {}

protected:
    AutoPlayCtrl* m_Owner;
};

class AutoPlayCtrl final : public Singleton<AutoPlayCtrl>, public IEventListener<MoveCode>, public IEventListener<StateCode>
{
    ZORVO_CLASS(AutoPlayCtrl, Singleton<AutoPlayCtrl>)

public:
    static constexpr int32_t kStateCount = 11;
    // A walk ordered by a task (channel 10); any other movement value ends auto-play.
    static constexpr int32_t kTaskWalk = 3;
    // The home scene clears itself before a scene change (channel 7).
    static constexpr int32_t kSceneClearing = 5;

    // What the steps read of the scene and the battle, which sit above the controller; the game
    // installs them at start-up. Unset, the answer is false (phase 0).
    struct Hooks
    {
        Hook<bool()> sceneUnitsBusy{"AutoPlayCtrl::Hooks", "sceneUnitsBusy"};    // the scene unit manager's first state word is set
        Hook<uint8_t()> battlePhase{"AutoPlayCtrl::Hooks", "battlePhase"};    // the battle flow's phase
        Hook<bool()> battleAuto{"AutoPlayCtrl::Hooks", "battleAuto"};        // the battle flow's auto flag
        Hook<bool()> hasEffectSequence{"AutoPlayCtrl::Hooks", "hasEffectSequence"}; // the effect driver holds a sequence
        Hook<bool()> sequencePlaying{"AutoPlayCtrl::Hooks", "sequencePlaying"};   // a scripted scene sequence plays
        Hook<bool()> playerWalking{"AutoPlayCtrl::Hooks", "playerWalking"};     // the player's actor has a live model going to a target
        Hook<bool()> sceneReady{"AutoPlayCtrl::Hooks", "sceneReady"};        // the home scene's ready byte
    };
    static Hooks& GetHooks();

    AutoPlayCtrl();

    uint8_t autoPlay = 0;

    // Builds the machine's states (none current) and listens on channels 10 and 7.
    void Init() override;
    void OnRelease() override;

    // Alias: Win51ValueCtrl.SetValue. While the activity is active the flag is stored and shown,
    // else it is cleared and the machine rests in state 0.
    void SetAutoPlay(bool on);
    bool GetAutoPlay() const { return autoPlay != 0; }
    void RefreshAutoIndicator();
    void ChangeState(int32_t index);
    // The player switched the battle's auto mode off: wait for the battle's end.
    void OnBattleAutoOff() { ChangeState(8); }
    void ResetState() { ChangeState(0); }
    void AddListeners();
    void RemoveListeners();
    void OnMovementModeValue(int32_t value);
    void OnSceneStateValue(int32_t value);
    void OnEvent(const MoveCode& value) override { OnMovementModeValue(static_cast<int32_t>(value)); }
    void OnEvent(const StateCode& value) override { OnSceneStateValue(static_cast<int32_t>(value)); }

    // The per-frame message.
    void Update() { Tick(); }
    void Tick();
    // The index of the current state; -1 before the first change.
    int32_t GetStateIndex() const;

private:
    StateMachine<int32_t> m_Machine;
    std::array<std::unique_ptr<AutoPlayState>, kStateCount> m_States;
    bool m_Listening = false;
};
} // namespace Game
