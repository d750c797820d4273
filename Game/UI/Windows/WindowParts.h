#pragma once
// Helpers of the shared windows: elements that may be missing from a prefab (a missing element is
// skipped), and the lookups that fill element references by object name.

#include "Game/Behaviour/GameGeneric.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game::WindowParts
{
inline bool Missing(const System::Object* o) { return IsDead(o); }

inline void SetActive(const System::Ref<ZorvoEngine::Component>& c, bool active)
{
    if (!Missing(c.Get()))
        c->get_gameObject()->SetActive(active);
}

inline bool ActiveSelf(const System::Ref<ZorvoEngine::Component>& c)
{
    return !Missing(c.Get()) && c->get_gameObject()->get_activeSelf();
}

inline void SetText(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value)
{
    if (!Missing(text.Get()))
        text->set_text(value);
}

// Replaces the text only with a non-empty value.
inline void SetTextIfGiven(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value)
{
    if (!System::String::IsNullOrEmpty(value))
        SetText(text, value);
}

// A missing reference looked up by a global search for an object of the name.
template<class T>
void Global(System::Ref<T>& field, const std::string& name)
{
    if (Missing(field.Get()))
        field = GameGeneric::FindComponent<T>(name);
}

// A missing reference looked up among the root's descendants.
template<class T>
void Under(System::Ref<T>& field, const System::Ref<ZorvoEngine::RectTransform>& root, const std::string& name)
{
    if (!Missing(field.Get()))
        return;
    field = Missing(root.Get()) ? nullptr : GameGeneric::FindChildComponent<T>(root->get_gameObject(), name);
}
} // namespace Game::WindowParts
