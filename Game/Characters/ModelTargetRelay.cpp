#include "Game/Characters/ModelTargetRelay.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(ModelTargetRelay)
{
    ZORVO_FIELDS(GAME_MODEL_TARGET_RELAY_FIELDS)
    ZORVO_METHOD(Awake);
}

void ModelTargetRelay::Awake()
{
    event = System::New<SceneObjectEvent>();
    event->kind = kTargetKind;
}

void ModelTargetRelay::SetTarget(const System::Ref<ZorvoEngine::Component>& newTarget)
{
    target = newTarget;
    if (event.Get() != nullptr)
    {
        event->obj = nullptr;
        event->kind = 0;
    }
}

void ModelTargetRelay::Notify()
{
    if (IsDead(target.Get()) || event.Get() == nullptr)
        return;
    event->obj = target->get_gameObject();
    event->kind = kTargetKind;
    if (EventHub::HasInstance())
        EventHub::Instance()->DispatchUnitRecord(System::Ref<UnitRecord>(event.Get()));
}

bool ModelTargetRelay::HasNoTarget() const { return IsDead(target.Get()); }

void ModelTargetRelay::SetEnabled(bool value)
{
    ZorvoEngine::BehaviourAPI::set_enabled(System::Ref<ZorvoEngine::Behaviour>(this), value);
}
} // namespace Game
