#include "Game/EventScripts/ButtonBinding.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
GAME_DEFINE_CLASS(ButtonBinding)
{
    ZORVO_FIELDS(GAME_BUTTON_BINDING_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(GetTag);
    ZORVO_METHOD(SetTag);
    ZORVO_METHOD(OnClick);
}

GAME_DEFINE_CLASS(ButtonListener)
{
    ZORVO_FIELDS(GAME_BUTTON_LISTENER_FIELDS)
    ZORVO_METHOD(Invoke);
}

void ButtonBinding::Ctor() { tag = -1; }

bool ButtonBinding::Attach(const Ref<Button>& button)
{
    if (IsDead(button.Get()) || !button->get_clickEvent())
        return false;
    System::WeakRef<Button> weakButton = button;
    System::WeakRef<ButtonBinding> weakSelf = Ref<ButtonBinding>(this);
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weakButton, weakSelf] {
        Ref<Button> b = weakButton.Lock();
        Ref<ButtonBinding> self = weakSelf.Lock();
        if (self && !IsDead(b.Get()))
            self->OnClick(b->get_gameObject());
    }));
    return true;
}

void ButtonBinding::Bind(const Ref<Button>& button, const Ref<GameObjectHandler>& callback)
{
    if (callback && Attach(button))
        onClick = callback;
}

void ButtonBinding::BindWithTag(const Ref<Button>& button, const Ref<GameObjectEventHandler>& callback)
{
    if (callback && Attach(button))
        onClickWithTag = callback;
}

void ButtonBinding::OnClick(const GameObjectRef& gameObject)
{
    if (Ref<GameObjectHandler> h = onClick)
        h->Invoke(gameObject);
    if (Ref<GameObjectEventHandler> h = onClickWithTag)
        h->Invoke(gameObject, tag);
}

void ButtonBinding::Unbind(const Ref<Button>& button)
{
    if (!IsDead(button.Get()) && button->get_clickEvent())
        button->get_clickEvent()->RemoveAllListeners();
    onClickWithTag = nullptr;
    data = nullptr;
    onClick = nullptr;
    tag = -1;
}

void ButtonListener::Bind(const Ref<Button>& button, const Ref<ObjectHandler>& handler)
{
    if (IsDead(button.Get()) || !button->get_clickEvent() || button->get_clickEvent()->GetPersistentCount() > 0)
        return;
    System::WeakRef<Button> weakButton = button;
    System::WeakRef<ButtonListener> weakSelf = Ref<ButtonListener>(this);
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weakButton, weakSelf] {
        Ref<ButtonListener> self = weakSelf.Lock();
        if (self && self->callback)
            self->callback->Invoke(Ref<System::Object>(weakButton.Lock().Get()));
    }));
    callback = handler;
}

void ButtonListener::Unbind(const Ref<Button>& button)
{
    if (!IsDead(button.Get()) && button->get_clickEvent())
        button->get_clickEvent()->RemoveAllListeners();
    callback = nullptr;
}

void ButtonListener::Invoke(const Ref<System::Object>& value)
{
    if (callback)
        callback->Invoke(value);
}
} // namespace Game
