#pragma once
// The component on the pooled model of a server-placed interactive object: its table row and spawn
// entry, a three-state machine (0 and 1 show the model and play that state's animation, 2 hides it),
// its collider, the reach check and the timed effect sequences the server sends for it.

#include "Game/Foundation/Hook.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <functional>

namespace Tweening
{
class Sequence;
}

namespace Game
{
class ActorModel;
struct TriggerEffectDesc;
struct BattleAction;

class SceneTriggerObject final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(SceneTriggerObject, GameBehaviour)

public:
    static constexpr int32_t kStateCount = 3;
    static constexpr int32_t kRemoved = 2;

    System::Ref<ActorModel> model;
    int32_t state = 0;
    uint64_t spawnKey = 0;
    uint32_t spawnExtra = 0;
    System::Ref<ZorvoEngine::Component> interaction;
    SceneObjectRow row{};
    System::Ref<ZorvoEngine::Collider> collider;
    std::array<std::function<void()>, kStateCount> stateCallbacks;

    // The state callbacks, the row and spawn entry; tag and name (the object id). The state is left.
    void Init(const SceneObjectRow& objectRow, uint64_t key, uint32_t extra);
    // Unchanged states do nothing unless forced; states outside 0-2 are ignored.
    void SetState(int32_t value, bool force);
    void SetColliderTrigger(bool trigger);
    // The collider of the model's prefab instance, a trigger unless the row's default is solid; with
    // an appearance (display row not 0) it also takes the trigger-collider tag and a pick link.
    void SetupCollider();
    void SetVisible(bool visible);
    // The state value on the model body's animator (AnimatorUtil::PlayState on the engine Animator;
    // nothing without a live one).
    void PlayAnimation(int32_t value);
    // The head display's icon (relayout, not hidden) and the model's speech bubble (kind 126).
    static constexpr int32_t kBubbleKind = 126;
    void SetHeadIcon(int32_t icon);
    void ShowBubble(const System::Ref<System::String>& text, float seconds);
    // Handed out by the model pool: nothing. Taken back: the interaction component and then this
    // component go, so a reused model carries neither.
    void OnSpawn() override {}
    void OnDespawn() override;
    // Placed at (x, 0, z), rotation unchanged.
    void MoveTo(float x, float z);
    bool CheckReach();
    // The server's effect description as a started tween sequence.
    System::Ref<Tweening::Sequence> PlayEffect(const TriggerEffectDesc& description);

    // What the reach check asks of the battle effect system and the model; the scene triggers
    // install the first two; the model's reach is ActorModel::ReachAt
    // unless a test installs its own.
    struct Hooks
    {
        Hook<bool(ZorvoEngine::Vector3 point, float radius)> PlayerWithin{"SceneTriggerObject::Hooks", "PlayerWithin"};
        Hook<bool(const System::Ref<ZorvoEngine::GameObject>& object)> FireInteraction{"SceneTriggerObject::Hooks", "FireInteraction"};
        Hook<float(ActorModel& model, ZorvoEngine::Vector3 point)> ModelReach{"SceneTriggerObject::Hooks", "ModelReach", "unset, the model's own reach (ActorModel.ReachAt) is used"};
    };
    static Hooks& GetHooks();
    // Appends an effect step to a sequence: the effect presentations' step (they sit above the scene
    // layer, which reaches them through this). Null: the effect is left out of the sequence.
    static Hook<void(const System::Ref<Tweening::Sequence>&, const BattleAction&)>& EffectStepSource();
};
} // namespace Game
