#pragma once
// The feature windows' tests run on the reply fixture's engine: it registers the UI's classes too.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <map>
#include <string>

// The engine's registrations of the UI's classes (declared as the engine declares them).
void RegisterTexture2DClass();
void RegisterCanvasClasses();
void RegisterMeshClass();
void RegisterRendererClasses();
void RegisterShaderClasses();
void RegisterCameraClass();
void RegisterGUIClasses();
void RegisterFontClass();
void RegisterSpriteClass();
void RegisterRenderTextureClass();

inline const bool gFeatureUiClassesRegistered = [] {
    for (void (*registration)() : {&RegisterTexture2DClass, &RegisterCanvasClasses, &RegisterMeshClass, &RegisterRendererClasses,
                                   &RegisterShaderClasses, &RegisterCameraClass, &RegisterGUIClasses, &RegisterFontClass,
                                   &RegisterSpriteClass, &RegisterRenderTextureClass})
        BehaviourTest::AddClassRegistration(registration);
    return true;
}();

namespace Game
{
// The feature windows' fixture trees: a UI object of a fixed size by name under a parent, the
// same with a component added, a text's characters, whether an object is shown itself, and a frame step.
namespace ViewTree
{
inline System::Ref<ZorvoEngine::GameObject> Node(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 80, 30));
}
template<class T>
System::Ref<T> Part(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return Node(name, parent)->template AddComponent<T>();
}
inline std::string Utf8(const System::Ref<System::String>& s) { return s ? s->ToUtf8() : "<null>"; }
inline bool Shown(const System::Ref<ZorvoEngine::GameObject>& go) { return go && go->get_activeSelf(); }
// Whether a component's object is shown itself.
template<class T>
bool Shown(const System::Ref<T>& part)
{
    return part && part->get_gameObject()->get_activeSelf();
}
// A text component's characters.
template<class T>
std::string TextOf(const System::Ref<T>& text)
{
    return Utf8(text->get_text());
}
// A frame of dt seconds on both clocks: the game's (routines, behaviours) and the engine's
// (the routines' waits, which the UI's engine set-up times).
inline void Step(double dt)
{
    BehaviourTest::AdvanceClock(dt);
    UITest::Frame({}, dt);
}
// The opponent windows' slots Slot0.. under the root: each a button, a model anchor, the name and
// power texts and the slot's own last text (its level or its points).
inline void OpponentSlots(const System::Ref<ZorvoEngine::GameObject>& root, int32_t count, const char* lastText)
{
    for (int32_t i = 0; i < count; ++i)
    {
        System::Ref<ZorvoEngine::GameObject> slot = Node(("Slot" + std::to_string(i)).c_str(), root);
        Part<ZorvoEngine::UI::Button>("SlotButton", slot);
        Node("ModelAnchor", slot);
        for (const char* name : {"SlotName", "SlotPower", lastText})
            Part<ZorvoEngine::UI::Text>(name, slot);
    }
}
// The end of a window's canvas: its routines stopped, the pooled models let go, the canvas destroyed.
inline void EndCanvas(const System::Ref<ZorvoEngine::GameObject>& canvas)
{
    CoroutineMgr::StopAll();
    GameObjectPool::ResetAll();
    UITest::DestroyNow(canvas);
}
} // namespace ViewTree
} // namespace Game
