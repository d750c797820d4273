#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Player/ActionGates.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/GraphicsBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Game
{
ZORVO_DEFINE_CLASS_IN(TouchCameraCtrl, "Assembly-CSharp.dll", "", "TouchCameraCtrl")
{
    ZORVO_FIELDS(GAME_TOUCH_CAMERA_CTRL_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(LateUpdate);
    ZORVO_METHOD(OnDestroy);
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

void TouchCameraCtrl::EnsureCamera()
{
    m_FollowEnabled = true;
    if (System::Ref<ZorvoEngine::Camera> main = ZorvoEngine::Camera::get_main(); !IsDead(main.Get()))
    {
        camera = main;
        return;
    }
    System::Ref<ZorvoEngine::GameObject> child = System::New<ZorvoEngine::GameObject>(System::String::New(HomeSceneManager::kCameraName));
    child->get_transform()->SetParent(CachedTransform(), false);
    child->set_tag(System::String::New(kCameraTag));
    System::Ref<ZorvoEngine::Camera> made = GameGeneric::GetOrAddComponent<ZorvoEngine::Camera>(child);
    // A player without cameras (a test's engine) still gets the object and the rig's values.
    if (IsDead(made.Get()))
        return;
    made->set_clearFlags(2);
    made->set_backgroundColor(ZorvoEngine::Color{0, 0, 0, 1});
    made->set_cullingMask(HomeSceneManager::kCameraLayers);
    made->set_fieldOfView(kNarrowFov);
    GameGeneric::GetOrAddComponent<ZorvoEngine::GUILayer>(child);
    camera = made;
    m_SavedCullingMask = made->get_cullingMask();
    // What the rig was told before it had a camera.
    System::Ref<ZorvoEngine::Transform> t = made->get_transform();
    t->set_localPosition(m_CameraPosition);
    t->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(m_CameraEuler.x, m_CameraEuler.y, m_CameraEuler.z));
    made->set_nearClipPlane(m_NearClip);
}

void TouchCameraCtrl::Start()
{
    EnsureCamera();
    System::Ref<ZorvoEngine::Transform> rig = CachedTransform();
    const ZorvoEngine::Vector3 place = rig->get_position();
    m_OffsetZ = place.z;
    m_OffsetY = place.y;
    m_BaseEuler = rig->get_localEulerAngles();
    if (!m_Listening)
    {
        EventHub::Instance()->AddUnitValueListener(this);
        m_Listening = true;
    }
}

void TouchCameraCtrl::OnDestroy()
{
    StopTween();
    StopHubListening<UnitValue>(m_Listening, &EventHub::RemoveUnitValueListener, this);
}

void TouchCameraCtrl::OnEvent(const UnitValue& value) { OnHubEvent(value.value, static_cast<uint8_t>(value.unitId)); }

void TouchCameraCtrl::OnHubEvent(int32_t eventId, uint8_t value)
{
    if (eventId == kEventZoom)
        m_ZoomEnabled = value == 1;
}

void TouchCameraCtrl::ForgetTween(Tweening::Tween* removed)
{
    // Only the current sequence is forgotten: an older one may end after a new one took over.
    if (tween.Get() == removed)
        tween = nullptr;
}

System::Ref<Tweening::Sequence> TouchCameraCtrl::NewMoveSequence()
{
    System::Ref<Tweening::Sequence> sequence = Tweening::TweenSequenceCreate();
    Tweening::TweenPause(sequence);
    System::WeakRef<TouchCameraCtrl> self{System::Ref<TouchCameraCtrl>(this)};
    Tweening::Tween* key = sequence.Get();
    Tweening::TweenSetRemovedCallback(sequence, Tweening::TweenCallback::New([self, key] {
                                          if (System::Ref<TouchCameraCtrl> ctrl = self.Lock())
                                              ctrl->ForgetTween(key);
                                      }));
    return sequence;
}

void TouchCameraCtrl::StopTween()
{
    System::Ref<Tweening::Sequence> running = tween;
    tween = nullptr;
    Tweening::TweenPause(running);
    Tweening::TweenStop(running, false);
}

bool TouchCameraCtrl::TweenRigTo(float x, float y, float z, float duration)
{
    // A rig standing still where the move ends stays as it is: the move would show nothing.
    if (!Tweening::TweenIsActive(tween))
    {
        const ZorvoEngine::Vector3 at = CachedTransform()->get_position();
        if (at.x == x && at.y == y && at.z == z)
        {
            StopTween();
            return false;
        }
    }
    StopTween();
    System::Ref<Tweening::Sequence> sequence = NewMoveSequence();
    Tweening::TweenSequenceAddAtEnd(sequence, TweenPositionTo(CachedTransform(), ZorvoEngine::Vector3{x, y, z}, duration, false));
    tween = sequence;
    Tweening::TweenResume(sequence);
    return true;
}

void TouchCameraCtrl::PlaySequence(const System::Ref<Tweening::Sequence>& sequence)
{
    StopTween();
    tween = sequence;
    Tweening::TweenResume(sequence);
}

void TouchCameraCtrl::PlayPath(const std::vector<ZorvoEngine::Vector3>& points, Tweening::PathOptions options,
                               const System::Ref<System::Action<>>& callback, bool restart, float duration)
{
    System::Ref<Tweening::Tweener> path = TweenLocalPathTo(camera->get_transform(), points, duration, options);
    if (callback.Get())
        Tweening::TweenSetCompleteCallback(path, Tweening::TweenCallback::New([callback] { callback->Invoke(); }));
    if (!Tweening::TweenIsActive(tween) || restart)
    {
        StopTween();
        System::Ref<Tweening::Sequence> sequence = NewMoveSequence();
        Tweening::TweenSequenceAddAtEnd(sequence, path);
        tween = sequence;
    }
    else
    {
        Tweening::TweenPause(tween);
        Tweening::TweenSequenceAddWithLast(tween, path);
    }
    Tweening::TweenResume(tween);
}

void TouchCameraCtrl::ShowCloseUp(const System::Ref<ZorvoEngine::GameObject>& target, int32_t layer, float duration)
{
    StopTween();
    TransformHelpers::SetLayerOfChildren(target, layer);
    CullOnlyLayer(layer);
    System::Ref<ZorvoEngine::Transform> t = camera->get_transform();
    t->SetParent(target->get_transform(), false);
    t->set_localPosition(kCloseUpStart);
    t->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(kCloseUpEuler.x, kCloseUpEuler.y, kCloseUpEuler.z));
    System::Ref<Tweening::Sequence> sequence = NewMoveSequence();
    Tweening::TweenSequenceAddAtEnd(sequence, TweenLocalPositionTo(t, kCloseUpEnd, duration * 0.2f, false));
    tween = sequence;
    Tweening::TweenResume(sequence);
}

void TouchCameraCtrl::AttachCameraToRig()
{
    camera->get_transform()->SetParent(CachedTransform(), false);
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->ApplyCameraPreset(home->GetSceneMode());
}

void TouchCameraCtrl::ResetView()
{
    StopTween();
    CachedTransform()->SetParent(HomeSceneManager::Instance()->GetHomeTransform(), false);
    AttachCameraToRig();
    RestoreCullingMask();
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
    // Touches are read only when a pinch can change something.
    if (!Pinches())
        return;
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
    if (!Pinches())
        return;
    if (Win56Ctrl::Instance()->IsZoomLocked())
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

void TouchCameraCtrl::Follow(float deltaTime)
{
    // The guide flag is read only when there is something to follow.
    if (Follows())
        Follow(deltaTime, m_HardFollowDuringGuide && !GameUtil::IsFlag1996Set());
}

void TouchCameraCtrl::Follow(float deltaTime, bool hard)
{
    if (!Follows())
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
