#pragma once
// Engine trigger contacts as scene-object events: TriggerRelay sits on a trigger collider and reports
// tagged objects entering (kinds 3 and 5) and leaving (4 and 6) it on the hub's scene-object channel;
// PickLink sits on the collider of a scene trigger object, names the object's owner for the relays and
// the picking, and hands trigger contacts to the owner's interaction component.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/MainScreen/SceneObjectEvent.h"

namespace ZorvoEngine
{
class Collider;
}

namespace Game
{
class ActorModel;

// What an interaction component does when something touches its object's trigger.
class ITriggerCompanion
{
public:
    virtual ~ITriggerCompanion() = default;
    virtual void OnTriggered(const System::Ref<ZorvoEngine::GameObject>& other) = 0;
};

class TriggerRelay final : public GameBehaviour
{
    ZORVO_CLASS(TriggerRelay, GameBehaviour)

public:
    static constexpr int32_t kActorEnter = 3;
    static constexpr int32_t kActorExit = 4;
    static constexpr int32_t kSecondEnter = 5;
    static constexpr int32_t kSecondExit = 6;

    System::Ref<SceneObjectEvent> event;

    void Awake();
    void OnTriggerEnter(const System::Ref<ZorvoEngine::Collider>& other);
    void OnTriggerExit(const System::Ref<ZorvoEngine::Collider>& other);

private:
    void Raise(int32_t kind);
};

class PickLink final : public GameBehaviour
{
    ZORVO_CLASS(PickLink, GameBehaviour)

public:
    System::Ref<ActorModel> owner;
    // The owner's interaction component (it implements ITriggerCompanion), or null.
    System::Ref<ZorvoEngine::Component> companion;

    void Set(System::Ref<ActorModel> ownerModel, System::Ref<ZorvoEngine::Component> interaction);
    // The collider's object takes the trigger-collider tag (kept when the project's tag list lacks
    // it) and a link (added when missing) set to the owner and its interaction.
    static System::Ref<PickLink> LinkCollider(const System::Ref<ZorvoEngine::Collider>& collider, System::Ref<ActorModel> ownerModel,
                                              System::Ref<ZorvoEngine::Component> interaction);
    const System::Ref<ActorModel>& Owner() const { return owner; }
    // A collider entered the link's trigger: the companion, while alive, is triggered by its object.
    void Forward(const System::Ref<ZorvoEngine::Collider>& other);
};
} // namespace Game
