#pragma once
// Small helpers the chat features' windows share: texts of the text table with composite
// formatting, colours from bytes, and setters that leave a missing or destroyed widget alone.

#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>
#include <type_traits>

namespace Game::ChatViews
{
using ViewWidgets::At;
using ViewWidgets::SetActive;
using ViewWidgets::SetColour;
using ViewWidgets::SetText;


inline bool Alive(const System::Object* object) { return !IsDead(object); }

inline ZorvoEngine::Color Bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return ZorvoEngine::Color::Make(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

inline System::Ref<System::String> Text(int32_t id) { return GameText::GetText(id); }

// The text of the id with {0}, {1}, ... filled by the one rule of the texts shown (GameText::GetTextWith:
// the word after a count follows it); a missing text stays empty.
template<class... A>
System::Ref<System::String> Format(int32_t id, const A&... values)
{
    return GameText::GetTextWith(id, values...);
}

inline System::Ref<System::String> Decimal(int64_t value) { return System::String::New(std::to_string(value)); }

inline System::Ref<System::String> Join(const System::Ref<System::String>& a, const System::Ref<System::String>& b)
{
    return System::String::Concat(a ? a : System::String::Empty(), b ? b : System::String::Empty());
}

// The object of a component (null for a missing one).
inline System::Ref<ZorvoEngine::GameObject> ObjectOf(const System::Ref<ZorvoEngine::Component>& c)
{
    return Alive(c.Get()) ? c->get_gameObject() : nullptr;
}

// The object of a widget (or the object itself) shown or hidden.
template<class T>
void ShowPart(const System::Ref<T>& part, bool on)
{
    if constexpr (std::is_base_of_v<ZorvoEngine::GameObject, T>)
        SetActive(part, on);
    else
        SetActive(ObjectOf(System::Ref<ZorvoEngine::Component>(part.Get())), on);
}

template<class T>
bool ActiveInHierarchy(const System::Ref<T>& part)
{
    System::Ref<ZorvoEngine::GameObject> go;
    if constexpr (std::is_base_of_v<ZorvoEngine::GameObject, T>)
        go = part;
    else
        go = ObjectOf(System::Ref<ZorvoEngine::Component>(part.Get()));
    return Alive(go.Get()) && go->get_activeInHierarchy();
}

inline System::Ref<ZorvoEngine::RectTransform> RectOf(const System::Ref<ZorvoEngine::Component>& c)
{
    return Alive(c.Get()) ? System::As<ZorvoEngine::RectTransform>(System::Ref<System::Object>(c->get_transform().Get())) : nullptr;
}

inline System::Ref<ZorvoEngine::RectTransform> RectOf(const System::Ref<ZorvoEngine::GameObject>& go)
{
    return Alive(go.Get()) ? System::As<ZorvoEngine::RectTransform>(System::Ref<System::Object>(go->get_transform().Get())) : nullptr;
}

template<class T>
void SetSize(const System::Ref<T>& widget, float width, float height)
{
    if (System::Ref<ZorvoEngine::RectTransform> rect = RectOf(widget))
        rect->set_sizeDelta(ZorvoEngine::Vector2{width, height});
}

template<class T>
void SetLocalPosition(const System::Ref<T>& widget, ZorvoEngine::Vector3 position)
{
    if (Alive(widget.Get()))
        widget->get_transform()->set_localPosition(position);
}

template<class T>
void SetRotation(const System::Ref<T>& widget, ZorvoEngine::Quaternion rotation)
{
    if (Alive(widget.Get()))
        widget->get_transform()->set_localRotation(rotation);
}

inline void SetSprite(const System::Ref<ZorvoEngine::UI::Image>& image, const System::Ref<System::Object>& sprite)
{
    if (Alive(image.Get()))
        image->set_sprite(System::As<ZorvoEngine::Sprite>(sprite));
}

inline void SetFill(const System::Ref<ZorvoEngine::UI::Image>& image, float amount)
{
    if (Alive(image.Get()))
        image->set_fillAmount(amount);
}

// A sprite of the game's sprite table by name (null without the table).
inline System::Ref<System::Object> UiSprite(const System::Ref<System::String>& name)
{
    ISpriteSource* source = GetSpriteSource();
    return source != nullptr ? source->GetSprite(name) : nullptr;
}

inline void SetInteractable(const System::Ref<ZorvoEngine::UI::Selectable>& selectable, bool on)
{
    if (Alive(selectable.Get()))
        Game::Ui::SwitchControl(selectable, on);
}

// A text without its fixed-width fill.
inline System::Ref<System::String> Plain(const System::Ref<System::String>& text) { return GameText::StripPadding(text); }

// A descendant of the object found by name (direct children first).
inline System::Ref<ZorvoEngine::GameObject> Child(const System::Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    return Alive(root.Get()) ? MiscUtil::FindChildByName(root, System::String::New(name)) : nullptr;
}

template<class T>
System::Ref<T> ChildComponent(const System::Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    System::Ref<ZorvoEngine::GameObject> go = Child(root, name);
    return Alive(go.Get()) ? go->GetComponent<T>() : nullptr;
}

inline System::Ref<System::String> InputText(const System::Ref<ZorvoEngine::UI::InputField>& input)
{
    System::Ref<System::String> text = Alive(input.Get()) ? input->get_text() : nullptr;
    return text ? text : System::String::Empty();
}

inline void SetInputText(const System::Ref<ZorvoEngine::UI::InputField>& input, const System::Ref<System::String>& text)
{
    if (Alive(input.Get()))
        input->set_text(text ? text : System::String::Empty());
}

// A list's pool built, its count set, its items filled again (each skipped for a missing list).
inline void EnsureList(const System::Ref<RecyclingScrollList>& list)
{
    if (Alive(list.Get()))
        list->EnsureInitialized();
}

inline void SetListCount(const System::Ref<RecyclingScrollList>& list, int32_t count)
{
    if (Alive(list.Get()))
        list->SetCount(count);
}

inline void RefreshListItems(const System::Ref<RecyclingScrollList>& list)
{
    if (Alive(list.Get()))
        list->RefreshItems();
}

// Half a turn about the vertical axis.
inline ZorvoEngine::Quaternion Flipped() { return ZorvoEngine::Quaternion::Make(0, 1, 0, 0); }
} // namespace Game::ChatViews
