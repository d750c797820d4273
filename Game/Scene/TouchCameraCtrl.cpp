#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameClock.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TouchCameraCtrl, "Assembly-CSharp.dll", "", "TouchCameraCtrl")
{
    ZORVO_FIELDS(GAME_TOUCH_CAMERA_CTRL_FIELDS)
    ZORVO_METHOD(Start);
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

void TouchCameraCtrl::Start() { m_FollowEnabled = true; }

void TouchCameraCtrl::LateUpdate() { Follow(GameClock::DeltaTime()); }

void TouchCameraCtrl::Follow(float deltaTime)
{
    if (IsDead(followTarget.Get()) || !m_FollowEnabled)
        return;
    const ZorvoEngine::Vector3 target = followTarget->get_position();
    m_Desired = ZorvoEngine::Vector3{target.x, target.y + m_OffsetY, target.z + m_OffsetZ};
    System::Ref<ZorvoEngine::Transform> rig = CachedTransform();
    rig->set_position(ZorvoEngine::Vector3::Lerp(rig->get_position(), m_Desired, deltaTime * m_FollowSpeed));
}
} // namespace Game
