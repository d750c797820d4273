#pragma once
// Battle and scene presentations as tween sequences. Each step is a battle action record naming a
// target, an action (a bubble, an effect, a camera change, a window, a walk ...) and a motion (move,
// turn, look, shake, wait). TweenFx turns a step into callbacks and tweens of a sequence, or applies
// its end state at once; TweenFxPlayer keeps one running sequence with the steps and callbacks it
// owes, so that a presentation cut short ends in the state of one that played through.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/BattleActionRecords.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Tween/Tween.h"

#include <deque>
#include <vector>

namespace Game
{
// A step that opens a window: the action, the window id and a copy of the window's parameters.
#define GAME_BATTLE_ACTION_STEP_FIELDS(F)                                                        \
    F(int32_t, windowId, Private)                                                                \
    F(System::Ref<System::Array<int32_t>>, windowParams, Private)
class BattleActionStep final : public System::Object
{
    ZORVO_CLASS(BattleActionStep, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_BATTLE_ACTION_STEP_FIELDS)

    void Ctor(const BattleAction& action, int32_t window, const System::Ref<System::Array<int32_t>>& params);
    const BattleAction& GetAction() const { return m_Action; }
    int32_t GetWindowId() const { return windowId; }
    System::Ref<System::Array<int32_t>> GetParams() const { return windowParams; }
    // Navigates to the window when there is one and it has parameters.
    void OpenWindow();

    BattleAction m_Action;
};

class TweenFx final : public Singleton<TweenFx>
{
    ZORVO_CLASS(TweenFx, Singleton<TweenFx>)

public:
    static constexpr int32_t kBubbleKind = 126;
    static constexpr int32_t kFadeWindow = 65;

    void Init() override;

    // One step into the sequence: its action's callback and its motion's tween. A step whose target
    // is missing answers a placeholder tween that is not in the sequence. Too few parameters for the
    // action or motion raise the index error, after what was added so far.
    System::Ref<Tweening::Tween> AddStep(const System::Ref<Tweening::Sequence>& sequence, const BattleAction& step,
                                         const System::Ref<BattleActionStep>& wrapper);
    // The step's end state at once.
    void ApplyFinal(const BattleAction& step);
    System::Ref<Tweening::Sequence> PlayStep(const BattleAction& step);
    System::Ref<Tweening::Sequence> PlaySteps(const std::vector<BattleAction>& steps);
    // Pauses the sequence; mode 2 joins the tween, 1 appends it, others add nothing.
    static void AddTween(const System::Ref<Tweening::Sequence>& sequence, const System::Ref<Tweening::Tween>& tween,
                         int32_t mode);
    // A paused tween of a float of its own from start to 0: a timed placeholder.
    static System::Ref<Tweening::Tweener> TweenFloat(float start, float duration);
    // params[7] of moves, turns and shakes: 1 -> ease 6, 2 -> ease 8, else linear.
    static int32_t MapEase(int32_t value);
    void ResetFollow();
    int32_t FollowLoopCount() const { return static_cast<int32_t>(m_FollowLoops.size()); }

private:
    void StartFollowLoop(const System::Ref<System::Object>& model, const System::Ref<System::Object>& follower,
                         const System::Ref<System::Object>& leader, float seconds);

    float m_FollowTimer = 0;
    std::vector<System::Ref<Tweening::Sequence>> m_FollowLoops;
};

class TweenFxPlayer final : public System::Object
{
    ZORVO_CLASS(TweenFxPlayer, System::Object)

public:
    System::Ref<Tweening::Sequence> GetSequence() const { return m_Sequence; }
    bool IsActive() const { return m_Sequence.Get() && m_Sequence->IsActive(); }
    void Play(const BattleAction& step);
    void Play(const std::vector<BattleAction>& steps);
    void Play(const System::Ref<BattleActionStep>& step);
    // Installs Flush as the sequence's kill callback and plays it.
    void Start();
    void Resume();
    void Pause();
    void Kill();
    void Clear();
    // Forgets the sequence, runs the queued callbacks, then applies every queued step's end state.
    void Flush();
    void AppendInterval(float seconds);
    void PrependInterval(float seconds);
    void EnqueueCallback(const System::Ref<System::Action<>>& callback);
    // Created, removed on completion, recyclable, paused, starting with a 0.1 s placeholder.
    static System::Ref<Tweening::Sequence> NewSequence();
    int32_t QueuedSteps() const { return static_cast<int32_t>(m_Steps.size()); }

private:
    void Add(const BattleAction& step, const System::Ref<BattleActionStep>& wrapper);

    System::Ref<Tweening::Sequence> m_Sequence;
    std::deque<BattleAction> m_Steps;
    std::deque<System::Ref<System::Action<>>> m_Callbacks;
};
} // namespace Game
