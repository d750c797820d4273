#pragma once
// Setters the module-3 windows share beside the role windows' (Game/Roles/Windows/ViewWidgets.h):
// each leaves a missing or destroyed widget alone.

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"

namespace Game::Module3Widgets
{
// The game object of a widget, or null.
template<class T>
System::Ref<ZorvoEngine::GameObject> ObjectOf(const System::Ref<T>& c)
{
    return IsDead(c.Get()) ? nullptr : c->get_gameObject();
}

// A sprite of the game's sprite table (or null) over an image's own.
inline void SetOverride(const System::Ref<ZorvoEngine::UI::Image>& image, const System::Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
}
} // namespace Game::Module3Widgets
