#pragma once
// The scene triggers: components on objects of the home scene that start an effect sequence (an
// event script) or another action when the player's character touches or interacts with them. The
// scene-unit code attaches them (SceneTrigger::Attach); each kind reacts to its own entry:
//   1 TouchTrigger      the physics trigger-enter message, or a call with an object
//   2 InteractTrigger   its interaction entry
//   3 ContactTrigger    its contact entry
//   200 EncounterTrigger  a touch by the player's model asks for a battle against the unit
//   201 GatherTrigger     a touch by the player's model runs a two-second gathering with window 54
// Sequences start through StartSequence, which refuses as the event scripts' runner does.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Tween/Tween.h"

#include <cstdint>

namespace Game
{
class SceneUnit;
class TimedPromptRecord;

class SceneTrigger : public GameBehaviour
{
    ZORVO_CLASS(SceneTrigger, GameBehaviour)

public:
    static constexpr uint8_t kTouch = 1;
    static constexpr uint8_t kInteract = 2;
    static constexpr uint8_t kContact = 3;
    static constexpr uint8_t kEncounter = 200;
    static constexpr uint8_t kGather = 201;
    static constexpr uint8_t kUnset = 255;
    // The unit type whose units always get an encounter trigger.
    static constexpr uint8_t kEncounterUnitType = 13;
    // The byte after the unit type in the unit's row that keeps the unit from turning to the target.
    static constexpr uint8_t kNoTurn = 3;

    uint16_t unitId = 0;
    int32_t sequenceId = 0;
    uint8_t ownerKind = 0;
    uint8_t triggerKind = kUnset;

    // The component of the kind (0: the sequence row's trigger kind; a scene unit of unit type 13
    // always gets kind 200) fetched from the object or added to it; false and a null slot for any
    // other kind.
    static bool Attach(const System::Ref<ZorvoEngine::GameObject>& object, int32_t sequenceId, System::Ref<SceneTrigger>& slot,
                       const SceneUnit* unit, uint8_t kind);
    // The target (may be null) faces the trigger, and a unit of owner kind 1 faces the target; then
    // the sequence starts. Nothing while the trigger's object is inactive.
    void Fire(const System::Ref<ZorvoEngine::GameObject>& target, uint8_t kind);
    // The component's own entry for a toucher (each kind decides by its own conditions).
    virtual void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) { Fire(toucher, triggerKind); }

    // Starts the sequence on the target through the installed event scripts; false when refused
    // (the runner cannot start now or is busy, the row has no steps, the trigger kind differs from
    // the row's unless it is 0 or 255, or a battle runs and the kind is neither 3 nor 4).
    static bool StartSequence(const System::Ref<ZorvoEngine::GameObject>& target, int32_t sequenceId, uint8_t ownerKind,
                              uint8_t triggerKind, uint16_t unitId);

    // Scene units and trigger objects get their interaction components from Attach from now on
    // (interaction id = sequence id, target type = owner kind, target id = unit id), and their reach
    // checks ask IsPlayerWithin and FireInteraction.
    static void InstallInteractionFactory();
    // The player's actor is within max(2.5, its model's radius + radius) of the point.
    static bool IsPlayerWithin(ZorvoEngine::Vector3 point, float radius);
    // The object's interaction is triggered by the player's model; false without one or without a
    // player model.
    static bool FireInteraction(const System::Ref<ZorvoEngine::GameObject>& object);

    // The tag of the game's interactive scene objects and the player's tag.
    static const char* InteractiveTag();
    static const char* PlayerTag();
};

class TouchTrigger final : public SceneTrigger
{
    ZORVO_CLASS(TouchTrigger, SceneTrigger)

public:
    void OnTriggerEnter(const System::Ref<ZorvoEngine::Collider>& other);
    // An object with the player's tag fires kind 1, unless the party is in state 1 and the player
    // is not its first member.
    void Touch(const System::Ref<ZorvoEngine::GameObject>& object);
    void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) override { Touch(toucher); }
};

class InteractTrigger final : public SceneTrigger
{
    ZORVO_CLASS(InteractTrigger, SceneTrigger)

public:
    void Interact(const System::Ref<ZorvoEngine::GameObject>& object) { Fire(object, kInteract); }
    void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) override { Interact(toucher); }
};

class ContactTrigger final : public SceneTrigger
{
    ZORVO_CLASS(ContactTrigger, SceneTrigger)

public:
    // Objects with the player's or the interactive tag fire kind 3.
    void Contact(const System::Ref<ZorvoEngine::GameObject>& object);
    void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) override { Contact(toucher); }
};

class EncounterTrigger final : public SceneTrigger
{
    ZORVO_CLASS(EncounterTrigger, SceneTrigger)

public:
    // The player's model asks the battle scene for a battle against the unit (request 5,4).
    void Touch(const System::Ref<ZorvoEngine::GameObject>& object);
    void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) override { Touch(toucher); }
};

class GatherTrigger final : public SceneTrigger
{
    ZORVO_CLASS(GatherTrigger, SceneTrigger)

public:
    static constexpr int32_t kTextId = 980005;
    static constexpr float kSeconds = 2.0f;
    // Object kind of unit type 4's layer settings, shown on the player's model while gathering.
    static constexpr uint8_t kGatherUnitType = 4;

    System::Ref<Tweening::Tween> tween;

    // The player's model gathers: window 54 shows the progress (unless it shows one already) while
    // a two-second tween keeps the gathering look on the model.
    void Touch(const System::Ref<ZorvoEngine::GameObject>& object);
    void Trigger(const System::Ref<ZorvoEngine::GameObject>& toucher) override { Touch(toucher); }
    // The tween stopped and forgotten, the plain look back.
    void Cancel();
    // Cancel, then request (18, 29) with the unit id.
    void Complete();
};
} // namespace Game
