#pragma once
// Small setters the role windows' views share: each leaves a missing or destroyed widget alone.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <functional>
#include <string>
#include <utility>

namespace Game::ViewWidgets
{
inline void SetText(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value ? value : System::String::Empty());
}

inline void SetColour(const System::Ref<ZorvoEngine::UI::Graphic>& graphic, ZorvoEngine::Color colour)
{
    if (!IsDead(graphic.Get()))
        graphic->set_color(colour);
}

inline void SetActive(const System::Ref<ZorvoEngine::GameObject>& go, bool active)
{
    if (!IsDead(go.Get()))
        go->SetActive(active);
}

template<class T>
System::Ref<ZorvoEngine::GameObject> GameObjectOf(const System::Ref<T>& component)
{
    return IsDead(component.Get()) ? nullptr : component->get_gameObject();
}

inline void EnableWidget(const System::Ref<ZorvoEngine::Behaviour>& behaviour, bool on)
{
    if (!IsDead(behaviour.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(behaviour, on);
}

// A component's rect transform, null for a missing component or one without.
inline System::Ref<ZorvoEngine::RectTransform> RectTransformOf(const System::Ref<ZorvoEngine::Component>& component)
{
    return IsDead(component.Get()) ? nullptr : System::As<ZorvoEngine::RectTransform>(component->get_transform());
}

// A component's place and size on its rect transform (left alone without one).
inline void MoveRectTo(const System::Ref<ZorvoEngine::Component>& component, ZorvoEngine::Vector2 at)
{
    if (System::Ref<ZorvoEngine::RectTransform> rect = RectTransformOf(component); rect.Get())
        rect->set_anchoredPosition(at);
}
inline void SizeRectTo(const System::Ref<ZorvoEngine::Component>& component, ZorvoEngine::Vector2 size)
{
    if (System::Ref<ZorvoEngine::RectTransform> rect = RectTransformOf(component); rect.Get())
        rect->set_sizeDelta(size);
}

// A sprite (or null) shown over an image's own sprite.
inline void OverrideSprite(const System::Ref<ZorvoEngine::UI::Image>& image, const System::Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
}

// A sprite of the game's sprite table (or null) on an image.
inline void SetSprite(const System::Ref<ZorvoEngine::UI::Image>& image, const System::Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_sprite(System::As<ZorvoEngine::Sprite>(sprite));
}

// An image's size on its rect transform.
inline void SetImageSize(const System::Ref<ZorvoEngine::UI::Image>& image, float width, float height)
{
    if (!IsDead(image.Get()))
        image->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{width, height});
}

// A filled image's amount of have / need; a zero need gives an empty image.
inline void SetFillOf(const System::Ref<ZorvoEngine::UI::Image>& image, float have, float need)
{
    if (!IsDead(image.Get()))
        image->set_fillAmount(need == 0 ? 0.0f : have / need);
}

inline System::Ref<System::Object> NamedSprite(const char* name)
{
    ISpriteSource* source = GetSpriteSource();
    return source ? source->GetSprite(System::String::New(name)) : nullptr;
}

// A role row's mark image: the sprite of the mark prefix and the number + 232.
inline System::Ref<System::Object> RoleMarkSprite(uint8_t markNumber)
{
    return NamedSprite(("icon_mark_" + std::to_string(markNumber + 232)).c_str());
}

template<class T>
System::Ref<T> At(const System::Ref<System::Array<System::Ref<T>>>& array, int32_t i)
{
    return array.Get() && i >= 0 && i < array->GetLength() ? (*array)[i] : nullptr;
}
// The button's clicks go to the action alone (the listeners of an earlier wiring are dropped).
inline void Listen(const System::Ref<ZorvoEngine::UI::Button>& button, std::function<void()> action)
{
    if (IsDead(button.Get()))
        return;
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}
// The arrows that step a window's role list: the one that would step past either end of the list
// (`hasBefore`, `hasAfter`) is drawn as taking no taps. The arrows are found by their object names.
inline void SetRoleArrows(const System::Ref<ZorvoEngine::GameObject>& root, bool hasBefore, bool hasAfter)
{
    if (IsDead(root.Get()))
        return;
    const std::pair<const char*, bool> arrows[2] = {{"PreviousRole", hasBefore}, {"NextRole", hasAfter}};
    for (const auto& [name, lit] : arrows)
        if (System::Ref<ZorvoEngine::UI::Button> arrow = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(root, name); !IsDead(arrow.Get()))
            Ui::SwitchControl(arrow, lit);
}
} // namespace Game::ViewWidgets
