#pragma once
// Small widget writes the main screen's windows share: each leaves a missing or destroyed widget
// alone, so a prefab may leave out what it does not show.

#include "Game/Text/GameSprites.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

#include <functional>
#include <utility>

namespace Game::ScreenWidgets
{
template<class T>
bool Live(const System::Ref<T>& object)
{
    return !IsDead(object.Get());
}

inline void Shown(const System::Ref<ZorvoEngine::GameObject>& object, bool on)
{
    if (Live(object))
        object->SetActive(on);
}

// The component's object shown or hidden.
template<class T>
void ShownOf(const System::Ref<T>& component, bool on)
{
    if (Live(component))
        component->get_gameObject()->SetActive(on);
}

// A null value writes the empty text.
inline void Write(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value)
{
    if (Live(text))
        text->set_text(value.Get() ? value : System::String::Empty());
}

inline ZorvoEngine::Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return ZorvoEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

inline System::Ref<ZorvoEngine::RectTransform> RectOf(const System::Ref<ZorvoEngine::GameObject>& object)
{
    return Live(object) ? object->GetComponent<ZorvoEngine::RectTransform>() : nullptr;
}

// The UI sprite of a name (null without a sprite source or such a sprite).
inline System::Ref<ZorvoEngine::Sprite> NamedSprite(const System::Ref<System::String>& name)
{
    ISpriteSource* sprites = GetSpriteSource();
    return sprites && name.Get() ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(name)) : nullptr;
}
inline System::Ref<ZorvoEngine::Sprite> NamedSprite(const char16_t* name) { return NamedSprite(System::String::New(name)); }

// The button's click listeners replaced by the action (none: only removed).
inline void ReplaceClick(const System::Ref<ZorvoEngine::UI::Button>& button, std::function<void()> action)
{
    if (!Live(button))
        return;
    const System::Ref<ZorvoEngine::UI::ClickEvent> click = button->get_clickEvent();
    click->RemoveAllListeners();
    if (action)
        click->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}
} // namespace Game::ScreenWidgets
