#pragma once
// One non-player figure of the home scene: its table row and appearance row, name, position, the
// five-value state, the model loaded on demand and the approach and talk logic. The unit decides what
// each state means for its model (shown, hidden, released); SceneUnitManager keeps the units by id.

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/ReplyRecords.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>

namespace Game
{
class ActorModel;
class HeadDisplay;
class EffectDisplayInfo;

class SceneUnit final : public System::Object
{
    ZORVO_CLASS(SceneUnit, System::Object)

public:
    enum : uint8_t
    {
        kShown = 0,
        kArrived = 1, // passes on at once: 0 with a model, 4 without
        kHiddenWithModel = 2,
        kApproaching = 3,
        kHidden = 4,
    };
    static constexpr uint8_t kNoMark = 255;
    static constexpr float kArriveDistance = 1.5f;
    static constexpr int32_t kBubbleKind = 126;
    static constexpr float kRoleModelSpeed = 8.0f;
    static constexpr int32_t kGreetingMessageType = 12;
    static constexpr uint8_t kGreetingChannel = 6;
    // Pick results: no candidates, a passing candidate, none passed.
    static constexpr int32_t kPickNone = 0;
    static constexpr int32_t kPickFound = 1;
    static constexpr int32_t kPickNonePassed = 2;

    System::Ref<System::String> name;
    int32_t progressValue = 0;
    int32_t progressMax = 0;
    SceneUnitRecord spawn{};
    SceneUnitDefRow row{};
    EffectRow effectRow{};
    uint8_t state = kShown;
    uint8_t previousState = kShown;
    ZorvoEngine::Vector3 position{};
    uint8_t hasModelCollider = 0;
    uint8_t mark = kNoMark;
    bool modelRequested = false;
    System::Ref<ActorModel> model;
    System::Ref<ZorvoEngine::GameObject> target;
    // The model's interaction component (InteractionFactory.h): target type 1, target id the unit id.
    System::Ref<ZorvoEngine::Component> interaction;
    ZorvoEngine::Vector3 lastTargetPosition{};

    // From the unit's table row: spawn point and position from the row (millimetres), state 0.
    static System::Ref<SceneUnit> FromRow(uint16_t unitId);
    // From a server record: the record's state and position (metres).
    static System::Ref<SceneUnit> FromRecord(const SceneUnitRecord& record);

    uint16_t Id() const { return spawn.UnitId; }
    uint8_t Kind() const { return row.kind; }
    bool HasModel() const;

    void SetState(uint8_t value);
    void SetActive(bool active) { SetState(active ? kShown : kHidden); }
    bool IsVisibleState() const { return state != kHiddenWithModel && state != kHidden; }
    void SetName(const System::Ref<System::String>& text);
    void SetProgressValue(int32_t value);
    // The model's position, or the stored one without a model.
    ZorvoEngine::Vector3 GetPosition();
    // Stored; a model is placed there (its movement stops).
    void SetPosition(float x, float y, float z);
    // Stored; a model walks there.
    void MoveTo(float x, float y, float z);
    // With a model and 0 <= degrees <= 360.
    void SetRotation(int32_t degrees);
    // The mark on the head display (then, for kinds other than 1 without a numbered icon, the kind
    // icon).
    void SetMark(bool relayout, bool hidden, uint8_t value);
    // For kinds other than 1 whose head display shows no numbered icon: the kind icon's picture
    // chosen again (GameUtil::GetUnitIconName), the icon left shown or hidden as it is.
    void RefreshKindIcon();
    // The model's head display (null without model or display).
    System::Ref<HeadDisplay> Head() const;
    // The bar shows value / maximum (0 for maximum 0).
    void UpdateBar();
    // With a display row: the body's collider (when it has one) tagged and linked to the model and
    // its interaction, and the controller sized from the display info (its collider on only when the
    // body has none); a body collider centres the controller on its radius.
    void SetupModelCollider();
    void SetupModelCollider(const System::Ref<ZorvoEngine::Collider>& collider);
    // The collider on the object of the model body's animator, or null.
    System::Ref<ZorvoEngine::Collider> ModelCollider() const;
    // Bar (battle units), title, mark or kind icon and the kind's name colour.
    void SetupHeadDisplay();
    static constexpr const char* kTitleSprite = "head_title_unit";
    // The mark its head display shows: the mark with a model, 0 without.
    uint8_t ShownMark() const { return HasModel() ? mark : 0; }
    // With a model: the speech bubble (kind 126) for the seconds.
    void ShowBubble(const System::Ref<System::String>& text, float seconds);
    // With a model and a unit type 0-16: the action kind the type stands for.
    void PlayStandingAction(int32_t unitType);
    // The routine that shows a role's appearance (role id, 1-based appearance index, name) on the
    // model and then lets it stand still in its standing action; the caller starts it.
    System::Ref<System::IEnumerator> ShowRoleModel(uint16_t roleId, int32_t index, const System::Ref<System::String>& roleName);
    // Only in state 0: the target is kept and the unit approaches it (state 3).
    void Approach(const System::Ref<ZorvoEngine::GameObject>& approachTarget);
    // The player reached the unit as walk target; whether the unit handled it.
    bool OnReached();
    // The first candidate position that passes its conditions, in whole metres.
    int32_t PickPosition(float& x, float& z) const;
    // The spawned model arrives (the manager hands it over).
    void OnModelLoaded(const System::Ref<ActorModel>& loaded);
    void ReleaseModel();
    void Reset();
    void RequestModel();
    // The display info of the unit's appearance (its effect row).
    System::Ref<EffectDisplayInfo> AppearanceInfo() const;
    void SendTalk();

    // What OnReached asks of the battle effect system, the interaction and the model; the scene
    // triggers install the first three (until then no player is within reach and nothing fires);
    // the model's reach is ActorModel::ReachAt
    // unless a test installs its own.
    struct Hooks
    {
        Hook<bool(ZorvoEngine::Vector3 point, float distance)> PlayerWithin{"SceneUnit::Hooks", "PlayerWithin"};
        Hook<bool(const System::Ref<ZorvoEngine::GameObject>& object)> FireInteraction{"SceneUnit::Hooks", "FireInteraction"};
        // A talk-and-battle unit's interaction, when it is the unit-battle one, for the player's model.
        Hook<void(const System::Ref<ZorvoEngine::Component>& interaction)> TriggerUnitBattle{"SceneUnit::Hooks", "TriggerUnitBattle"};
        Hook<float(ActorModel& model, ZorvoEngine::Vector3 point)> ModelReach{"SceneUnit::Hooks", "ModelReach", "unset, the model's own reach (ActorModel.ReachAt) is used"};
    };
    static Hooks& GetHooks();

private:
    void EnterState();
    void ApproachStep();
    void SendGreeting();
};
} // namespace Game
