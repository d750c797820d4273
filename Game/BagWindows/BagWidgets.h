#pragma once
// Small widget setters of the bag windows: each leaves a missing or destroyed widget alone. The
// palette colours the windows use, and a button's click bound to one action.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>

namespace Tweening
{
class Tweener;
}

namespace Game::BagWidgets
{
constexpr ZorvoEngine::Color Rgb(int r, int g, int b, int a = 255)
{
    return ZorvoEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
inline constexpr ZorvoEngine::Color kRed = Rgb(187, 0, 0);
inline constexpr ZorvoEngine::Color kBrown = Rgb(64, 32, 10);
inline constexpr ZorvoEngine::Color kShortage = Rgb(187, 0, 0);
inline constexpr ZorvoEngine::Color kGrey = Rgb(153, 153, 153);
inline constexpr ZorvoEngine::Color kLight = Rgb(245, 245, 245);
inline constexpr ZorvoEngine::Color kCream = Rgb(255, 232, 193);
inline constexpr ZorvoEngine::Color kWhite = Rgb(255, 255, 255);

void Show(const System::Ref<ZorvoEngine::GameObject>& go, bool shown);
// The component's object.
void ShowComponent(const System::Ref<ZorvoEngine::Component>& component, bool shown);
template<class T>
void ShowComponent(const System::Ref<T>& component, bool shown)
{
    ShowComponent(System::Ref<ZorvoEngine::Component>(component.Get()), shown);
}
bool IsShown(const System::Ref<ZorvoEngine::GameObject>& go);
void SetText(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value);
void SetColour(const System::Ref<ZorvoEngine::UI::Graphic>& graphic, ZorvoEngine::Color colour);
template<class T>
void SetColour(const System::Ref<T>& graphic, ZorvoEngine::Color colour)
{
    SetColour(System::Ref<ZorvoEngine::UI::Graphic>(graphic.Get()), colour);
}
// A sprite of the game's sprite table (or null) as the image's override sprite.
void SetOverrideSprite(const System::Ref<ZorvoEngine::UI::Image>& image, const System::Ref<System::Object>& sprite);
// The UI sprite of the name, or null.
System::Ref<System::Object> NamedSprite(const System::Ref<System::String>& name);
// The button component's click listeners replaced by the action (a missing button is left alone).
void OnClick(const System::Ref<ZorvoEngine::Component>& button, std::function<void()> action);
template<class T>
void OnClick(const System::Ref<T>& button, std::function<void()> action)
{
    OnClick(System::Ref<ZorvoEngine::Component>(button.Get()), std::move(action));
}
// The button's interactable flag.
void SetInteractable(const System::Ref<ZorvoEngine::Component>& button, bool interactable);

// A tween of the transform's local scale to the end (nothing happens once the transform is gone).
System::Ref<Tweening::Tweener> ScaleTo(const System::Ref<ZorvoEngine::Transform>& transform, ZorvoEngine::Vector3 end,
                                       float seconds);

template<class T>
System::Ref<T> At(const System::Ref<System::Array<System::Ref<T>>>& array, int32_t i)
{
    return array.Get() && i >= 0 && i < array->GetLength() ? (*array)[i] : nullptr;
}
template<class T>
T* ValueAt(const System::Ref<System::Array<T>>& array, int32_t i)
{
    return array.Get() && i >= 0 && i < array->GetLength() ? &array->Data()[i] : nullptr;
}
} // namespace Game::BagWidgets
