#pragma once
// Window 46's tree as its prefab binds it, for the window's tests and its fuzz harness: the speakers'
// slots and anchors, the panels, both name boxes, the typewriter line, four choices, the advance and
// skip buttons; set up, not yet shown.

#include <string>

#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/Dialogue/Win46View.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game::Win46Test
{
inline System::Ref<ZorvoEngine::GameObject> Child(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

inline System::Ref<Win46View> BuildWindow()
{
    using System::Ref;
    using ZorvoEngine::GameObject;
    using ZorvoEngine::UI::Button;
    using ZorvoEngine::UI::Text;
    const Ref<GameObject> windowObject = System::New<GameObject>(System::String::New(Win46View::kWindowName));
    const Ref<Win46View> w = windowObject->AddComponent<Win46View>();
    w->slotObjects = System::Array<Ref<GameObject>>::New(Win46View::kSlotCount);
    for (int32_t i = 0; i < Win46View::kSlotCount; ++i)
        (*w->slotObjects)[i] = Child(("Slot" + std::to_string(i)).c_str(), windowObject);
    w->leftAnchor = Child("LeftAnchor", windowObject)->get_transform();
    w->leftAnchor->set_localPosition(ZorvoEngine::Vector3{-3, 1, 0});
    w->rightAnchor = Child("RightAnchor", windowObject)->get_transform();
    w->rightAnchor->set_localPosition(ZorvoEngine::Vector3{3, 1, 0});
    const Ref<GameObject> panels = Child("Panels", windowObject);
    w->overlayPanel = Child("Overlay", panels)->get_transform();
    w->textPanel = Child("TextPanel", panels)->get_transform();
    w->rightPanel = Child("RightPanel", panels)->get_transform();
    w->leftPanel = Child("LeftPanel", panels)->get_transform();
    Child("Background", panels);
    w->leftNameBox = Child("LeftNameBox", windowObject);
    w->leftNameBox->AddComponent<ZorvoEngine::UI::Image>();
    w->leftName = Child("LeftName", w->leftNameBox)->AddComponent<Text>();
    w->rightNameBox = Child("RightNameBox", windowObject);
    w->rightNameBox->AddComponent<ZorvoEngine::UI::Image>();
    w->rightName = Child("RightName", w->rightNameBox)->AddComponent<Text>();
    w->typewriterObject = Child("Line", windowObject);
    const Ref<Text> line = w->typewriterObject->AddComponent<Text>();
    w->typewriter = w->typewriterObject->AddComponent<TypewriterText>();
    w->typewriter->textWidget = line;
    w->continueMarker = Child("Continue", windowObject);
    w->choiceLabels = System::Array<Ref<Text>>::New(4);
    w->choiceButtons = System::Array<Ref<Button>>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Ref<GameObject> button = Child(("Choice" + std::to_string(i)).c_str(), windowObject);
        (*w->choiceButtons)[i] = button->AddComponent<Button>();
        (*w->choiceLabels)[i] = Child("Label", button)->AddComponent<Text>();
    }
    w->advanceButton = Child("Advance", windowObject)->AddComponent<Button>();
    w->skipButton = Child("Skip", windowObject)->AddComponent<Button>();
    w->skipLabel = Child("SkipLabel", w->skipButton->get_gameObject())->AddComponent<Text>();
    w->Setup();
    return w;
}
} // namespace Game::Win46Test
