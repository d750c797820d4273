#pragma once
// What shows one battle unit: its side, place and serial, the numbers it displays (hit points,
// energy), its model object with the shown flag, its moving and leaving flags and the looks the
// command choice gives it (candidate, selectable, marker). The model is a plain game object until
// the character models arrive; every operation that needs it does nothing while it is gone.

#include "Game/Battle/BattleRecords.h"
#include "Game/Battle/ModelComponentCache.h"
#include "Game/Foundation/Hook.h"
#include "Game/Scene/EffectData.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
}

namespace Tweening
{
class Tween;
}

namespace Game
{
class ActionPlayer;
class ActorModel;
class HeadDisplay;
class BattleUnit;
class BattleWindow;
// The animation work on a unit's model that the character models do: animation states (1 and 2
// the standing poses, 4 and 5 moving, 7 the hit reaction), pose values, and the arrival and death
// animations, which call back when they end. The models install it once their animators are
// reachable; until then a model has no animator: states and poses change nothing and both
// animations end at once.
struct BattleModelAnimator
{
    Hook<void(ZorvoEngine::GameObject& model, int32_t state)> playState{"BattleModelAnimator", "playState"};
    Hook<void(ZorvoEngine::GameObject& model, int32_t pose)> setPose{"BattleModelAnimator", "setPose"};
    Hook<void(ZorvoEngine::GameObject& model, std::function<void()> done)> playArrival{"BattleModelAnimator", "playArrival"};
    Hook<void(ZorvoEngine::GameObject& model, std::function<void()> done)> playDeath{"BattleModelAnimator", "playDeath"};
    // The advance trigger alone (a combo partner's run-up and the walks back).
    Hook<void(ZorvoEngine::GameObject& model)> triggerAdvance{"BattleModelAnimator", "triggerAdvance"};
};

class BattleUnitView final : public System::Object
{
    ZORVO_CLASS(BattleUnitView, System::Object)

public:
    uint8_t side = 0;
    uint8_t slot = 0;
    uint8_t hitCount = 0;
    uint32_t maxHp = 0;
    uint32_t hp = 0;
    int32_t index = 0; // the unit's serial
    uint16_t displayId = 0;
    System::Boolean visible;
    System::Boolean dead;
    System::Boolean leaving;
    System::Boolean moving;
    System::Boolean removeWithoutDeathAnim;
    System::Boolean slotMarkerOnExit;
    uint16_t energy = 0;
    float radius = 0;
    float reach = 0;
    System::Ref<System::String> name;
    // The looks of the command choice.
    System::Boolean candidateLook;
    System::Boolean selectableLook;
    System::Boolean markerLook;

    // Fills the view from the unit's record (Init): side, place, name, display row, hit points.
    void Setup(int32_t serial, const BattleUnitData& record);
    void Init(int32_t serial, const BattleUnitData& record) { Setup(serial, record); }
    // Flags and numbers cleared, then the model is removed.
    void Reset();
    // Takes the unit off the field: not visible, the model given back.
    void Remove();

    System::Ref<ZorvoEngine::GameObject> GetModel() const;
    // The live model's transform (null without a live model).
    const System::Ref<ZorvoEngine::Transform>& ModelTransform() const;
    void SetModel(const System::Ref<ZorvoEngine::GameObject>& model);
    // How many times a model was given to the view (SetModel).
    uint32_t ModelsGiven() const { return m_ModelsGiven; }
    bool HasLiveModel() const;
    // Model alive and the shown flag set.
    bool IsShown() const;
    bool IsModelShown() const { return IsShown(); }
    // Sets the flag and (de)activates the model object.
    void SetModelShown(bool shown);
    void SetVisible(bool shown) { SetModelShown(shown); }

    // Display numbers.
    void Damage(uint32_t n) { hp = hp < n ? 0 : hp - n; }
    void Heal(uint32_t n);
    void StoreHp(uint32_t value) { hp = value; }
    void SetHp(uint32_t value) { hp = value; }
    void SetEnergy(uint16_t value) { energy = value; }
    // min(hp / maxHp, 1); 1 for maxHp 0.
    float GetHpRatio() const;
    float GetEnergyRatio() const;
    // Standing pose of the model: 1 above 30 % (or maxHp 0), else 2.
    int32_t IdlePoseState() const;

    // ---- Presentation ----
    static BattleModelAnimator& ModelAnimator();
    // The model enters an animation state / pose value (nothing without a model).
    void PlayModelState(int32_t state);
    void SetModelPose(int32_t pose);

    ZorvoEngine::Vector3 homePosition{0, 0, 0};
    System::Ref<Tweening::Tween> deathTween;
    System::Ref<Tweening::Tween> outlineTween;
    System::Ref<Tweening::Tween> flashTween;
    System::Ref<EffectData> markerEffect;
    ZorvoEngine::Vector3 GetHomePosition() const { return homePosition; }
    void SetHomePosition(ZorvoEngine::Vector3 value) { homePosition = value; }
    bool IsMoving() const { return moving; }
    void SetMoving(bool value) { moving = value; }
    void ClearMoving() { moving = false; }
    bool IsDead() const { return dead; }
    void SetDead(bool value) { dead = value; }

    // The battle window's panel of an own unit gets the hit-point ratio, the inspected-unit frame
    // gets (serial, name, ratio).
    void RefreshHpBars();
    // The unit's character model and its head display (null when the model has none).
    const System::Ref<ActorModel>& GetActor() const;
    // The model's action player (null without one).
    const System::Ref<ActionPlayer>& GetActionPlayer() const;
    System::Ref<HeadDisplay> GetHeadDisplay() const;
    // The head bar at the HP ratio, its fill grey or red, shown; hidden.
    void ShowHpBar(bool grey);
    void HideHpBar();
    // The action text's speech bubble (kind 196) for speed x 0.5 seconds; 63021 shows none.
    static constexpr int32_t kNoBubbleText = 63021;
    static constexpr int32_t kBubbleKind = 196;
    void ShowBubble(int32_t textId);
    // Own units only: the panel's energy ratio.
    void RefreshEnergyBar();
    // Hit points and energy from the unit, both bars refreshed.
    void TakeNumbersOf(const BattleUnit& unit);
    void SetHpAndRefresh(uint32_t value)
    {
        hp = value;
        RefreshHpBars();
    }
    void SetEnergyAndRefresh(uint16_t value)
    {
        energy = value;
        RefreshEnergyBar();
    }
    // Copies the unit's hit points; at 0 the unit dies on screen (removed at once or once its death
    // animation ends); a living unit returns to its standing pose. Returns the dead flag.
    bool SyncHpAndCheckDeath();
    // At the end of an action: true when the displayed hit points are 0 and the unit dies now.
    bool CheckDeathAfterAction();
    // The target marker effect (4044 own side, 4045 other side) under the model.
    void ShowTargetMarker();
    void HideTargetMarker();
    // The model material's highlights (nothing without a model or a renderer): a yellow outline
    // blinking between widths 1 and 7, held at width 5, or off (black, width 1); a red flash of
    // 0.3 s; the normal grey tint.
    static constexpr const char* kTintProperty = "_Color";
    static constexpr const char* kOutlineColorProperty = "_OutlineColor";
    static constexpr const char* kOutlineWidthProperty = "_Outline";
    void StartOutlineBlink();
    void SetOutline(bool on);
    void FlashHit();
    void RestoreTint();
    void ClearHighlights()
    {
        SetOutline(false);
        RestoreTint();
    }
    // Stops the three tweens the view holds (the fields keep them).
    void StopTweens();
    static void StopTween(const System::Ref<Tweening::Tween>& tween);

    // ---- Hits and popups ----
    // One hit of an action on this unit (entry: the hit unit's result): the reaction, the special
    // result's label, the damage and heal numbers over the unit with the displayed hit points in
    // step, and on the last expected hit of result kind 4 at 0 hit points the knock-back death of
    // deathKind 1-3. hitEffect packs an effect row (low 16 bits) and an attach point (bits 16-23).
    void TakeHit(bool reactAnim, int32_t deathKind, int32_t hitEffect, const TargetResult& entry, int32_t hitsExpected,
                 uint8_t shakeKind);
    // The status popups of a hit unit after the action; the seconds they last.
    float ShowEntryReaction(const TargetResult& entry);
    // A routine: one popup per status tick, speed x 0.5 s apart.
    System::Ref<System::IEnumerator> ShowPopups(EffectList ticks);
    // Whether a status tick shows a popup (a non-zero amount, a gain or loss, a status label),
    // and whether a list has one.
    static bool ShowsPopup(const EffectResult& tick);
    static bool ShowsPopups(const EffectList& ticks);
    // A routine: the lists one after another, speed x 0.25 s apart.
    System::Ref<System::IEnumerator> ShowPopupLists(SharedList<EffectList> lists);
    // The camera shake of a hit (kinds 1-3), then the hit-effect row's effect under the point.
    void ShowHitEffect(uint16_t rowId, uint8_t attach, uint8_t shakeKind);
    // A hit-effect row's effect at the model's attach point (0-6): through the model's own
    // attached effect, under the point or at the point's place in the world; then the row's
    // timed cues on the model. Row 0 or a missing row shows nothing.
    void PlayEffectRow(uint16_t rowId, uint8_t attach, bool throughModel, bool attached);
    // The model pushed back half a unit and returned (0.2 s each way).
    void PlayShove();

    // ---- Action steps: one fight record replayed, each step on its owner's view (A the actor of
    // part 0, P the partner of part 1, R the reacting unit of part 2); each returns the seconds to
    // wait before the next step. Models have no action player yet, so strikes hit directly. ----
    float StepComboApproach(const sFightInfo& info);   // 1, P
    float StepActorApproach(const sFightInfo& info);   // 2, A
    float StepComboStrike(const sFightInfo& info);     // 3, P
    float StepActorStrike(const sFightInfo& info);     // 4, A
    float StepComboTargets(const sFightInfo& info);    // 5, P
    float StepActorTargets(const sFightInfo& info);    // 6, A
    float StepComboReturn(const sFightInfo& info);     // 7, P
    float StepReactionStrike(const sFightInfo& info);  // 8, R
    float StepReactionTargets(const sFightInfo& info); // 9, R
    float StepReactionReturn(const sFightInfo& info);  // 10, R
    float StepActorStatus(const sFightInfo& info);     // 11, A
    float StepActorReturn(const sFightInfo& info);     // 12, A
    float StepComboSettle(const sFightInfo& info);     // 13, P
    float StepActorEnd(const sFightInfo& info);        // 14, A
    // Step n (1-14) of the record on this view; 0 for other numbers.
    float RunStep(int32_t step, const sFightInfo& info);
    // The guard steps in front of the unit it guards; the guarded unit steps back.
    static void MoveGuards(const sFightInfo& info);

    // ---- Moves (entrances, exits, the way home) ----
    // Rotation back to zero, then standing pose 1 above 30 % hit points (or maxHp 0), else 2.
    void ResetPose();
    // Everything under the live model (not the model itself) on `layer`.
    void SetModelChildrenLayer(int32_t layer) const;
    // The model walks to the point in the state; on arrival it plays the arrival pose (moving ends
    // with it) and, with the scene's arrival effect on and the unit's arrival byte, effect 4033.
    void MoveTo(int32_t animState, float x, float y, float z);
    void OnMoveArrived();
    // animState -1 keeps the current animation; on arrival moving ends, then the callback.
    void MoveToWithCallback(int32_t animState, std::function<void()> callback, float x, float y, float z);
    // After an action: numbers from the unit, a leaving unit removed, a dead one dies, a living one
    // goes back to its place.
    void ReturnHome();
    void PlayEntrance(uint8_t kind);
    void PlayExit(int32_t kind);
    // The model's world position (zero without a model) and the place of the unit.
    ZorvoEngine::Vector3 GetModelPosition() const;
    ZorvoEngine::Vector3 GetPlacePosition() const;
    // Whether the model stands on its place's anchor itself: its child at the anchor's own point,
    // where its world position is exactly the place's (neither is worked out).
    bool StandsOnAnchor() const;

    // The command-choice looks.
    void SetCandidateLook(bool on) { candidateLook = on; }
    void SetSelectableLook(bool on) { selectableLook = on; }
    void SetMarkerLook(bool on) { markerLook = on; }
    void ClearLooks();

    // The digits of an animation code (hundreds, tens, units of code mod 1000; a zero tens digit
    // after a hundreds digit and a zero units digit are left out).
    static System::Ref<System::List<uint8_t>> SplitActionCode(int32_t code);

private:
    // Ends the close-up when the close-up camera stands under the live model.
    void EndCloseUpOnModel();
    // The bars on the battle window (null while it is not loaded) and the head display.
    void RefreshHpBars(BattleWindow* window);
    void RefreshEnergyBar(BattleWindow* window);
    // The live head display of the character model, else null.
    HeadDisplay* LiveHeadDisplay() const;
    System::Ref<ZorvoEngine::GameObject> m_Model;
    ModelComponentCache<ActorModel> m_Actor;
    ModelComponentCache<ActionPlayer> m_ActionPlayer;
    TransformCache m_ModelTransform;
    uint32_t m_ModelsGiven = 0;
};
} // namespace Game
