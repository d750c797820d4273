#include "Game/UI/Widgets/VirtualJoystick.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Text/GameGeometry.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace Game
{
ZORVO_DEFINE_CLASS_IN(VirtualJoystick, "Assembly-CSharp.dll", "", "VirtualJoystick")
{
    ZORVO_FIELDS(GAME_VIRTUAL_JOYSTICK_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(LateUpdate);
}

namespace
{
constexpr float kStickMoveParameter = 8.0f;

// The vector shortened to at most length (unchanged when shorter).
Vector2 ClampLength(Vector2 v, float length)
{
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    if (m <= length || m == 0.0f)
        return v;
    return Vector2{v.x / m * length, v.y / m * length};
}

void SetActiveOf(const Ref<ZorvoEngine::RectTransform>& part, bool active)
{
    if (!IsDead(part.Get()))
        part->get_gameObject()->SetActive(active);
}

Vector3 Normalised(Vector3 v)
{
    const float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 1e-5f ? Vector3{v.x / m, v.y / m, v.z / m} : Vector3{0, 0, 0};
}
} // namespace

void VirtualJoystick::Ctor()
{
    const float width = static_cast<float>(ZorvoEngine::Screen::get_width());
    const float height = static_cast<float>(ZorvoEngine::Screen::get_height());
    radius = width / 1024.0f * 70.0f;
    edgeMargin = width / 1024.0f * 80.0f;
    screenSize = Vector2{width, height};
    screenCentre = Vector2{width * 0.5f, height * 0.5f};
    deadZone = 30.0f;
    speed = 8.0f;
    turnRate = 20.0f;
}

void VirtualJoystick::Start()
{
    if (const auto& follow = GetJoystickHooks().SetFollowTarget)
        follow(get_transform());
    if (Ref<ZorvoEngine::GameObject> stick = ZorvoEngine::GameObject::Find(System::String::New(kStickObjectName)))
    {
        stickBase = GameGeneric::FindChildComponent<ZorvoEngine::RectTransform>(stick, kBaseName);
        stickKnob = GameGeneric::FindChildComponent<ZorvoEngine::RectTransform>(stick, kKnobName);
    }
    animator = get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::Animator>();
    controller = get_gameObject()->AddComponent<ZorvoEngine::CharacterController>();
    if (!IsDead(controller.Get()))
    {
        controller->set_center(Vector3{0, 1.45f, 0});
        controller->set_radius(0.5f);
        controller->set_height(2.8f);
    }
    dragging = false;
    s_Engaged = false;
    UpdateVisuals();
    MarkGround();
}

void VirtualJoystick::MarkGround()
{
    Ref<ZorvoEngine::GameObject> ground = ZorvoEngine::GameObject::Find(System::String::New(kGroundRootName));
    if (IsDead(ground.Get()))
        return;
    const Ref<System::String> tag = System::String::New(kGroundTag);
    auto all = ground->GetComponentsInSelfAndChildren<ZorvoEngine::Transform>(false);
    for (int32_t i = 0; all.Get() && i < all->GetLength(); ++i)
    {
        Ref<ZorvoEngine::GameObject> go = (*all)[i]->get_gameObject();
        if (go->CompareTag(tag))
            go->set_layer(kGroundLayer);
    }
}

void VirtualJoystick::Update()
{
    const Vector3 mouse = ZorvoEngine::Input::get_mousePosition();
    const Vector2 at{mouse.x, mouse.y};
    if (ZorvoEngine::Input::GetMouseButtonDown(0))
    {
        Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
        if (!IsDead(events.Get()) && events->IsPointerOverObject())
            return;
        if (!dragging)
            BeginDrag(at);
    }
    else if (ZorvoEngine::Input::GetMouseButton(0) && dragging)
    {
        if (const auto& inUse = GetJoystickHooks().SetStickInUse)
            inUse(true);
        Drag(at);
    }
    else if (ZorvoEngine::Input::GetMouseButtonUp(0))
    {
        EndDrag();
    }
    UpdateVisuals();
}

void VirtualJoystick::BeginDrag(Vector2 position)
{
    dragging = true;
    stickOrigin = position;
    s_Engaged = false;
    SetMoveParameter(kStickMoveParameter);
}

void VirtualJoystick::Drag(Vector2 position)
{
    pointer = position;
    if (pointer.x == stickOrigin.x && pointer.y == stickOrigin.y)
        return;
    const Vector2 delta{pointer.x - stickOrigin.x, pointer.y - stickOrigin.y};
    if (!s_Engaged && delta.x * delta.x + delta.y * delta.y < deadZone * deadZone)
        return;
    const Vector2 back = ClampLength(Vector2{stickOrigin.x - pointer.x, stickOrigin.y - pointer.y}, radius);
    stickOrigin = Vector2{pointer.x + back.x, pointer.y + back.y};
    stickOrigin.x = std::clamp(stickOrigin.x, edgeMargin, std::max(edgeMargin, screenSize.x - edgeMargin));
    stickOrigin.y = std::clamp(stickOrigin.y, edgeMargin, std::max(edgeMargin, screenSize.y - edgeMargin));
    Move(delta.y, delta.x);
    s_Engaged = true;
}

void VirtualJoystick::EndDrag()
{
    dragging = false;
    s_Engaged = false;
    SetMoveParameter(0.0f);
}

void VirtualJoystick::UpdateVisuals()
{
    SetActiveOf(stickBase, s_Engaged);
    SetActiveOf(stickKnob, s_Engaged);
    if (!s_Engaged)
        return;
    const Vector2 base{stickOrigin.x - screenCentre.x, stickOrigin.y - screenCentre.y};
    const Vector2 knob = ClampLength(Vector2{pointer.x - stickOrigin.x, pointer.y - stickOrigin.y}, radius);
    if (!IsDead(stickBase.Get()))
        stickBase->set_localPosition(Vector3{base.x, base.y, 0});
    if (!IsDead(stickKnob.Get()))
        stickKnob->set_localPosition(Vector3{base.x + knob.x, base.y + knob.y, 0});
}

void VirtualJoystick::Move(float forwardAmount, float rightAmount)
{
    if (forwardAmount == 0.0f && rightAmount == 0.0f)
        return;
    Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (IsDead(camera.Get()))
        return;
    Vector3 forward = camera->get_transform()->TransformDirection(Vector3{0, 0, 1});
    forward.y = 0;
    forward = Normalised(forward);
    const Vector3 right{forward.z, 0, -forward.x};
    moveDirection = Normalised(Vector3{right.x * rightAmount + forward.x * forwardAmount, 0,
                                       right.z * rightAmount + forward.z * forwardAmount});
    if (IsDead(controller.Get()))
        return;
    Ref<ZorvoEngine::Transform> self = get_transform();
    self->set_position(GameUtil::GetGroundPoint(self->get_position(), controller->get_radius()));
    const float step = speed * GameClock::DeltaTime();
    controller->Move(Vector3{moveDirection.x * step, moveDirection.y * step, moveDirection.z * step});
    self->set_rotation(ZorvoEngine::Quaternion::Lerp(self->get_rotation(), ZorvoEngine::Quaternion::LookRotation(moveDirection),
                                                     turnRate * GameClock::DeltaTime()));
}

void VirtualJoystick::SetMoveParameter(float value)
{
    if (!IsDead(animator.Get()))
        animator->SetFloat(System::String::New(kMoveParameter), value);
}
} // namespace Game
