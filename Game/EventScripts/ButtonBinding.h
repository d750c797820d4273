#pragma once
// Bindings between a UI button's click event and the game's callbacks. ButtonBinding keeps a tag
// and handlers for one button (the shared windows keep one per button and call its handlers
// themselves); Bind and BindWithTag also attach it to a button, whose clicks then report the
// button's object (and the tag). ButtonListener forwards the clicked button to one callback and
// leaves alone buttons that carry listeners stored with them.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/GameDelegates.h"
#include "Platform/Managed/Object.h"

namespace Game
{
#define GAME_BUTTON_BINDING_FIELDS(F)                                                            \
    F(System::Ref<GameObjectHandler>, onClick, Public)                                           \
    F(System::Ref<GameObjectEventHandler>, onClickWithTag, Public)                               \
    F(System::Ref<GameObjectTextEventHandler>, onText, Public)                                   \
    F(System::Ref<System::Object>, data, Public)                                                 \
    F(int32_t, tag, Public)

class ButtonBinding final : public System::Object
{
    ZORVO_CLASS(ButtonBinding, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_BUTTON_BINDING_FIELDS)

    void Ctor();
    int32_t GetTag() const { return tag; }
    void SetTag(int32_t value) { tag = value; }
    // Attaches the binding to a live button with a click event when the callback is not null.
    void Bind(const System::Ref<ZorvoEngine::UI::Button>& button, const System::Ref<GameObjectHandler>& callback);
    void BindWithTag(const System::Ref<ZorvoEngine::UI::Button>& button,
                     const System::Ref<GameObjectEventHandler>& callback);
    void OnClick(const GameObjectRef& gameObject);
    // Removes the button's runtime listeners (stored ones stay) and clears the handlers, the data
    // and the tag (also when the button is gone).
    void Unbind(const System::Ref<ZorvoEngine::UI::Button>& button);

private:
    bool Attach(const System::Ref<ZorvoEngine::UI::Button>& button);
};

using ObjectHandler = System::Action<System::Ref<System::Object>>;

#define GAME_BUTTON_LISTENER_FIELDS(F) F(System::Ref<ObjectHandler>, callback, Public)

class ButtonListener final : public System::Object
{
    ZORVO_CLASS(ButtonListener, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_BUTTON_LISTENER_FIELDS)

    // Only on a live button whose click event has no stored listeners.
    void Bind(const System::Ref<ZorvoEngine::UI::Button>& button, const System::Ref<ObjectHandler>& handler);
    void Unbind(const System::Ref<ZorvoEngine::UI::Button>& button);
    void Invoke(const System::Ref<System::Object>& value);
};
} // namespace Game
