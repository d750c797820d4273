#include "Game/UI/Components/ButtonWiring.h"

#include "Game/UI/Components/UiComponents.h"

namespace Game::GameUtil
{
using System::Ref;
using ZorvoEngine::ZorvoAction;
using ZorvoEngine::ZorvoEvent;

namespace
{
// One runtime listener on the event in place of all others; a null callback does nothing.
void Replace(const Ref<ZorvoEvent>& event, const Ref<ZorvoAction>& listener)
{
    if (!event.Get())
        System::ThrowNullReferenceException();
    event->RemoveAllListeners();
    event->AddListener(listener);
}

Ref<ZorvoAction> Calling(const PlainCallback& callback)
{
    return ZorvoAction::New([callback] {
        if (callback.Get())
            callback->Invoke();
    });
}

template<class T>
Ref<ZorvoAction> Calling(const Ref<System::Action<T>>& callback, T value)
{
    return ZorvoAction::New([callback, value] {
        if (callback.Get())
            callback->Invoke(value);
    });
}

template<class B>
const Ref<B>& Live(const Ref<B>& button)
{
    if (!button.Get())
        System::ThrowNullReferenceException();
    return button;
}
} // namespace

void SetButtonAction(const Ref<ZorvoEngine::UI::Button>& button, const PlainCallback& callback)
{
    Replace(Live(button)->get_clickEvent(), Calling(callback));
}

void SetButtonListenerU16(const Ref<ZorvoEngine::UI::Button>& button, const U16Callback& callback, uint16_t value)
{
    Replace(Live(button)->get_clickEvent(), Calling(callback, value));
}

void SetButtonListener(const Ref<ZorvoEngine::UI::Button>& button, const IntCallback& callback, int32_t value)
{
    Replace(Live(button)->get_clickEvent(), Calling(callback, value));
}

void SetShortClickListener(const Ref<Game::LongPressButton>& button, const IntCallback& callback, int32_t value)
{
    Replace(Live(button)->onClicked, Calling(callback, value));
}

void SetLongPressAction(const Ref<Game::LongPressButton>& button, const PlainCallback& callback)
{
    Replace(Live(button)->onHold, Calling(callback));
}

void SetLongPressListener(const Ref<Game::LongPressButton>& button, const IntCallback& callback, int32_t value)
{
    Replace(Live(button)->onHold, Calling(callback, value));
}

void SetLongPressEndAction(const Ref<Game::LongPressButton>& button, const PlainCallback& callback)
{
    Replace(Live(button)->onHoldRelease, Calling(callback));
}
} // namespace Game::GameUtil
