#pragma once
// Window 49, the touch layer of the walkable scenes: a drag that starts on its touch area places a
// floating joystick under the finger and moves its knob within the joystick's radius, a release
// hides it, a tap on the area picks in the scene; it shows the target panel and the action button
// as the scene picking keeps them. The UI manager opens it with the other HUD windows.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/EventReceivers.h"

namespace Game
{
#define GAME_WIN49_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, touchArea, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, joystickBase, Public)                               \
    F(System::Ref<ZorvoEngine::Transform>, joystickKnob, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, targetPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, targetName, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, secondaryButton, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Button>, actionButton, Public)                                \
    F(ZorvoEngine::Vector3, pressOffset, Private)                                                \
    F(ZorvoEngine::Vector2, dragPoint, Private)                                                  \
    F(ZorvoEngine::Vector2, knobOffset, Private)                                                 \
    F(ZorvoEngine::Vector2, origin, Private)
class Win49View final : public UIWindow,
                        public ZorvoEngine::UI::IDragStartReceiver,
                        public ZorvoEngine::UI::IDragReceiver,
                        public ZorvoEngine::UI::IPointerUpReceiver,
                        public ZorvoEngine::UI::IPointerClickReceiver
{
    ZORVO_CLASS(Win49View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN49_VIEW_FIELDS)

public:
    using PointerArg = System::Ref<ZorvoEngine::UI::PointerEventRecord>;
    static constexpr int32_t kWindowId = 49;
    static constexpr const char16_t* kWindowName = u"Wn049SceneTouch";

    // The joystick's radius in canvas units: screen width in pixels x 40 / 1024, taken once.
    static float JoystickRadius();
    // The offset shortened to the radius when longer; NaN components steer nothing (zero).
    static ZorvoEngine::Vector2 ClampToRadius(ZorvoEngine::Vector2 offset, float radius);

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool visible) override;

    void OnDragStarted(const PointerArg& event) override;
    void OnDragged(const PointerArg& event) override;
    void OnPointerReleased(const PointerArg& event) override;
    void OnPointerClicked(const PointerArg& event) override;
    void ReleaseJoystick();
    void Refresh();
    void Update();

    ZorvoEngine::Vector2 GetKnobOffset() const { return knobOffset; }
    ZorvoEngine::Vector2 GetOrigin() const { return origin; }

private:
    bool PressedOnTouchArea(const PointerArg& event) const;
    void ClearSelection(bool onlyOwn);
};
} // namespace Game
