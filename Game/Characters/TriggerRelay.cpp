#include "Game/Characters/TriggerRelay.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
using System::Ref;
using ZorvoEngine::GameObject;

GAME_DEFINE_CLASS(TriggerRelay)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnTriggerEnter);
    ZORVO_METHOD(OnTriggerExit);
}
GAME_DEFINE_CLASS(PickLink) {}

bool SceneTags::Has(const Ref<GameObject>& go, const char* tag)
{
    if (IsDead(go.Get()))
        return false;
    try
    {
        return go->CompareTag(System::String::New(tag));
    }
    catch (const System::ManagedException&)
    {
        return false;
    }
}

namespace
{
Ref<GameObject> OwnerObjectOf(const Ref<GameObject>& other)
{
    const Ref<PickLink> link = other->GetComponent<PickLink>();
    if (IsDead(link.Get()) || IsDead(link->owner.Get()))
        return nullptr;
    return link->owner->get_gameObject();
}
} // namespace

void TriggerRelay::Awake()
{
    event = System::New<SceneObjectEvent>();
    event->kind = 1;
}

void TriggerRelay::Raise(int32_t kind)
{
    event->kind = kind;
    EventHub::Instance()->DispatchUnitRecord(Ref<UnitRecord>(event.Get()));
}

void TriggerRelay::OnTriggerEnter(const Ref<ZorvoEngine::Collider>& other)
{
    if (IsDead(other.Get()) || !event)
        return;
    const Ref<GameObject> go = other->get_gameObject();
    if (!go->get_activeSelf())
        return;
    if (SceneTags::Has(go, SceneTags::kActor))
    {
        // An actor-tagged object without a model keeps the previous target.
        if (!IsDead(go->GetComponent<ActorModel>().Get()))
            event->obj = go;
        Raise(kActorEnter);
    }
    else if (SceneTags::Has(go, SceneTags::kSecond))
    {
        event->obj = go;
        Raise(kSecondEnter);
    }
    else if (SceneTags::Has(go, SceneTags::kTriggerCollider))
    {
        const Ref<GameObject> owner = OwnerObjectOf(go);
        if (!owner)
            return;
        event->obj = owner;
        Raise(kActorEnter);
    }
}

void TriggerRelay::OnTriggerExit(const Ref<ZorvoEngine::Collider>& other)
{
    if (IsDead(other.Get()) || !event)
        return;
    const Ref<GameObject> go = other->get_gameObject();
    if (SceneTags::Has(go, SceneTags::kActor))
    {
        event->obj = go;
        Raise(kActorExit);
    }
    else if (SceneTags::Has(go, SceneTags::kSecond))
    {
        event->obj = go;
        Raise(kSecondExit);
    }
    else if (SceneTags::Has(go, SceneTags::kTriggerCollider))
    {
        const Ref<GameObject> owner = OwnerObjectOf(go);
        if (!owner)
            return;
        event->obj = owner;
        Raise(kActorExit);
    }
}

void PickLink::Set(Ref<ActorModel> ownerModel, Ref<ZorvoEngine::Component> interaction)
{
    owner = std::move(ownerModel);
    companion = std::move(interaction);
}

Ref<PickLink> PickLink::LinkCollider(const Ref<ZorvoEngine::Collider>& collider, Ref<ActorModel> ownerModel,
                                     Ref<ZorvoEngine::Component> interaction)
{
    Ref<GameObject> holder = collider->get_gameObject();
    try
    {
        holder->set_tag(System::String::New(SceneTags::kTriggerCollider));
    }
    catch (const System::ManagedException&)
    {
        // The project's tag list does not define the tag: the object keeps its own.
    }
    Ref<PickLink> link = holder->GetComponent<PickLink>();
    if (IsDead(link.Get()))
        link = holder->AddComponent<PickLink>();
    link->Set(std::move(ownerModel), std::move(interaction));
    return link;
}

void PickLink::Forward(const Ref<ZorvoEngine::Collider>& other)
{
    if (IsDead(companion.Get()) || IsDead(other.Get()))
        return;
    if (auto* target = dynamic_cast<ITriggerCompanion*>(companion.Get()))
        target->OnTriggered(other->get_gameObject());
}
} // namespace Game
