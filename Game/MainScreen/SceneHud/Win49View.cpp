#include "Game/MainScreen/SceneHud/Win49View.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/SceneHud/ScenePickCtrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win49View)
{
    ZORVO_FIELDS(GAME_WIN49_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    b.Interface(ZorvoEngine::UI::IDragStartReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IPointerUpReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IPointerClickReceiver::StaticClass());
}

namespace
{
Vector3 PointerScaled()
{
    const Vector3 pointer = ZorvoEngine::Input::get_mousePosition();
    const float scale = ConfigTables::GetUiScale();
    return Vector3{pointer.x * scale, pointer.y * scale, pointer.z * scale};
}
} // namespace

float Win49View::JoystickRadius()
{
    static float radius = 0;
    if (radius <= 0)
        radius = ConfigTables::GetScreenWidth() * 40.0f / 1024.0f;
    return radius;
}

Vector2 Win49View::ClampToRadius(Vector2 offset, float radius)
{
    if (std::isnan(offset.x) || std::isnan(offset.y))
        return Vector2{0, 0};
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length <= radius || length == 0)
        return offset;
    const float k = radius / length;
    return Vector2{offset.x * k, offset.y * k};
}

Ref<System::String> Win49View::GetWindowName() { return System::String::New(kWindowName); }

void Win49View::OnInit()
{
    const GameUtil::PlainCallback act = System::Action<>::New([] { ScenePickCtrl::Instance()->OnActionButton(); });
    if (!IsDead(actionButton.Get()))
        GameUtil::SetButtonAction(actionButton, act);
    if (!IsDead(secondaryButton.Get()))
        GameUtil::SetButtonAction(secondaryButton, act);
    Refresh();
}

void Win49View::OnShow(bool visible)
{
    if (visible)
    {
        if (!IsDead(joystickBase.Get()))
        {
            const Vector3 at = joystickBase->get_transform()->get_localPosition();
            origin = Vector2{at.x, at.y};
        }
        Refresh();
        return;
    }
    ClearSelection(false);
    ReleaseJoystick();
}

bool Win49View::PressedOnTouchArea(const PointerArg& event) const
{
    return event && !IsDead(touchArea.Get()) && event->pointerPressRaycast.gameObject.Get() == touchArea.Get();
}

void Win49View::ClearSelection(bool onlyOwn)
{
    const Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    if (IsDead(events.Get()))
        return;
    if (onlyOwn && events->get_selectedGameObject().Get() != get_gameObject().Get())
        return;
    events->ChangeSelection(nullptr);
}

void Win49View::OnDragStarted(const PointerArg& event)
{
    if (!PressedOnTouchArea(event))
        return;
    const Vector3 pointer = ZorvoEngine::Input::get_mousePosition();
    const float scale = ConfigTables::GetUiScale();
    origin = Vector2{(pointer.x - ConfigTables::GetHalfScreenWidth()) * scale, (pointer.y - ConfigTables::GetHalfScreenHeight()) * scale};
    const Vector3 at{origin.x, origin.y, 0};
    if (!IsDead(joystickBase.Get()))
        joystickBase->get_transform()->set_localPosition(at);
    Vector3 knob = at;
    if (!IsDead(joystickKnob.Get()))
    {
        joystickKnob->set_localPosition(at);
        knob = joystickKnob->get_localPosition();
    }
    pressOffset = PointerScaled() - knob;
    const Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    if (!IsDead(events.Get()))
        events->ChangeSelection(get_gameObject());
    ScenePickCtrl::Instance()->OnJoystickDown(event);
}

void Win49View::OnDragged(const PointerArg&)
{
    const Vector3 point = PointerScaled() - pressOffset;
    dragPoint = Vector2{point.x, point.y};
    knobOffset = ClampToRadius(Vector2{dragPoint.x - origin.x, dragPoint.y - origin.y}, JoystickRadius());
    if (!IsDead(joystickKnob.Get()))
        joystickKnob->set_localPosition(Vector3{origin.x + knobOffset.x, origin.y + knobOffset.y, 0});
}

void Win49View::OnPointerReleased(const PointerArg&)
{
    ClearSelection(true);
    ReleaseJoystick();
}

void Win49View::ReleaseJoystick()
{
    if (!IsDead(joystickKnob.Get()) && !IsDead(joystickBase.Get()))
        joystickKnob->set_localPosition(joystickBase->get_transform()->get_localPosition());
    ScenePickCtrl::Instance()->OnJoystickUp();
}

void Win49View::OnPointerClicked(const PointerArg& event)
{
    ScenePickCtrl* pick = ScenePickCtrl::Instance();
    if (pick->IsJoystickHeld())
        return;
    if (PressedOnTouchArea(event))
        pick->OnSceneClick(event);
}

void Win49View::Refresh()
{
    const SceneHudState state = ScenePickCtrl::Instance()->GetDisplayState();
    ShownOf(joystickBase, state.baseVisible);
    ShownOf(joystickKnob, state.knobVisible);
    ShownOf(actionButton, state.actionVisible);
    Shown(targetPanel, state.panelVisible);
    ShownOf(targetName, state.nameVisible);
    if (!IsDead(targetName.Get()))
    {
        targetName->set_color(state.nameColour);
        targetName->set_text(System::String::New(state.targetName));
    }
    if (state.applyIcon && !IsDead(actionButton.Get()))
        if (const Ref<ZorvoEngine::UI::Image> image = actionButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>();
            !IsDead(image.Get()))
            image->set_sprite(NamedSprite(System::String::New(state.actionIcon)));
}

void Win49View::Update()
{
    ScenePickCtrl* pick = ScenePickCtrl::Instance();
    if (pick->IsDisplayDirty())
    {
        Refresh();
        pick->ClearDisplayDirty();
    }
    if (knobOffset != Vector2{0, 0})
        pick->OnJoystickHeld(knobOffset.x, knobOffset.y);
}
} // namespace Game
