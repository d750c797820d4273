#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Player/ActionGates.h"
#include "Game/Scene/HomeSceneManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"

#include <algorithm>
#include <cmath>
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TouchCameraCtrl, "Assembly-CSharp.dll", "", "TouchCameraCtrl")
{
    ZORVO_FIELDS(GAME_TOUCH_CAMERA_CTRL_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(LateUpdate);
}

void TouchCameraCtrl::SetCameraLocalPosition(ZorvoEngine::Vector3 position)
{
    m_CameraPosition = position;
    if (!IsDead(camera.Get()))
        camera->get_transform()->set_localPosition(position);
}

void TouchCameraCtrl::SetCameraLocalEuler(ZorvoEngine::Vector3 angles)
{
    m_CameraEuler = angles;
    if (!IsDead(camera.Get()))
        camera->get_transform()->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(angles.x, angles.y, angles.z));
}

void TouchCameraCtrl::SetNearClip(float nearClip)
{
    m_NearClip = nearClip;
    if (!IsDead(camera.Get()))
        camera->set_nearClipPlane(nearClip);
}

void TouchCameraCtrl::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    if (!IsDead(camera.Get()))
        camera->set_fieldOfView(degrees);
}

void TouchCameraCtrl::Start()
{
    m_FollowEnabled = true;
    m_BaseEuler = CachedTransform()->get_localEulerAngles();
}

void TouchCameraCtrl::CullOnlyLayer(int32_t layer)
{
    if (!IsDead(camera.Get()))
        camera->set_cullingMask(static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) % 32u)));
}

void TouchCameraCtrl::RestoreCullingMask()
{
    if (!IsDead(camera.Get()))
        camera->set_cullingMask(m_SavedCullingMask);
}

void TouchCameraCtrl::SnapToTarget()
{
    if (IsDead(followTarget.Get()))
        return;
    const ZorvoEngine::Vector3 target = followTarget->get_position();
    CachedTransform()->set_position(ZorvoEngine::Vector3{target.x, target.y + m_OffsetY, target.z + m_OffsetZ});
}

void TouchCameraCtrl::SnapAndResume()
{
    SnapToTarget();
    CachedTransform()->set_rotation(ZorvoEngine::Quaternion::FromEulerDegrees(m_BaseEuler.x, m_BaseEuler.y, m_BaseEuler.z));
    m_FollowEnabled = true;
}

void TouchCameraCtrl::Update()
{
    const int32_t count = ZorvoEngine::Input::get_touchCount();
    ZorvoEngine::Vector2 a{0, 0};
    ZorvoEngine::Vector2 b{0, 0};
    if (count == 2)
    {
        a = ZorvoEngine::Input::GetTouch(0).m_Position;
        b = ZorvoEngine::Input::GetTouch(1).m_Position;
    }
    PinchStep(GameClock::DeltaTime(), count, a, b);
}

void TouchCameraCtrl::PinchStep(float, int32_t touchCount, ZorvoEngine::Vector2 touch0, ZorvoEngine::Vector2 touch1)
{
    if (IsDead(followTarget.Get()) || !m_FollowEnabled || !m_ZoomEnabled)
        return;
    if (ZoomLock() && ZoomLock()())
        return;
    if (touchCount != 2)
    {
        m_Pinching = false;
        m_LastPinchDistance = 0;
        m_PinchDistance = 0;
        return;
    }
    ApplyZoom(m_PinchDelta);
    const float dx = touch0.x - touch1.x;
    const float dy = touch0.y - touch1.y;
    m_PinchDistance = std::sqrt(dx * dx + dy * dy);
    if (m_Pinching)
        m_PinchDelta = (m_PinchDistance - m_LastPinchDistance) / kPinchPixels;
    m_LastPinchDistance = m_PinchDistance;
    m_Pinching = true;
}

void TouchCameraCtrl::ApplyZoom(float delta)
{
    m_TargetFov = std::clamp(m_TargetFov + delta * kZoomSensitivity, kMinFov, kMaxFov);
    HomeSceneManager* home = HomeSceneManager::Instance();
    if (!home->IsFieldZoomScene())
        return;
    const float t = (m_TargetFov - kMinFov) / (kMaxFov - kMinFov);
    SetCameraLocalPosition(home->EvalZoomPosition(t));
    SetCameraLocalEuler(home->EvalZoomRotation(t));
}

void TouchCameraCtrl::LateUpdate() { Follow(GameClock::DeltaTime()); }

void TouchCameraCtrl::Follow(float deltaTime) { Follow(deltaTime, m_HardFollowDuringGuide && !GameUtil::IsFlag1996Set()); }

void TouchCameraCtrl::Follow(float deltaTime, bool hard)
{
    if (IsDead(followTarget.Get()) || !m_FollowEnabled)
        return;
    const ZorvoEngine::Vector3 target = followTarget->get_position();
    m_Desired = ZorvoEngine::Vector3{target.x, target.y + m_OffsetY, target.z + m_OffsetZ};
    System::Ref<ZorvoEngine::Transform> rig = CachedTransform();
    const float step = deltaTime * m_FollowSpeed;
    if (hard)
        rig->set_position(target);
    else
        rig->set_position(ZorvoEngine::Vector3::Lerp(rig->get_position(), m_Desired, step));
    // The pinch's view, once zoom has been switched on.
    if (m_ZoomEnabled)
        SetFieldOfView(hard ? m_TargetFov : m_FieldOfView + (m_TargetFov - m_FieldOfView) * std::clamp(step, 0.0f, 1.0f));
}
} // namespace Game
