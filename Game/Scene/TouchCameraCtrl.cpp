#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/GameClasses.h"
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
GAME_DEFINE_CLASS(TouchCameraCtrl)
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
    // A screen without fingers ends what a pinch left.
    const int32_t count = ZorvoEngine::Input::get_touchCount();
    if (count == 0)
        m_PinchTouch = false;
    if (!Pinches())
        return;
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
    m_PinchTouch = true;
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
        rig->set_position(KeepViewOverBounds(target, target));
    else
        rig->set_position(ZorvoEngine::Vector3::Lerp(rig->get_position(), KeepViewOverBounds(m_Desired, target), step));
    // The pinch's view, once zoom has been switched on.
    if (m_ZoomEnabled)
        SetFieldOfView(hard ? m_TargetFov : m_FieldOfView + (m_TargetFov - m_FieldOfView) * std::clamp(step, 0.0f, 1.0f));
}

namespace
{
using ZorvoEngine::Vector3;

// Where the ray through a viewport point of the camera meets the level ground at the height, from
// the rig; false when it does not come down to it. Worked out from the camera's transform and view
// as they are now (the camera's own matrices are those of its last render).
bool GroundOffset(ZorvoEngine::Camera& camera, float aspect, float u, float v, float height, Vector3 rig, Vector3& offset)
{
    const System::Ref<ZorvoEngine::Transform> eye = camera.get_transform();
    const float slope = std::tan(camera.get_fieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const Vector3 d = eye->TransformDirection(Vector3{(2 * u - 1) * slope * aspect, (2 * v - 1) * slope, 1});
    const Vector3 o = eye->get_position();
    if (!(d.y < -1e-4f))
        return false;
    const float t = (height - o.y) / d.y;
    if (!(t > 0) || !std::isfinite(t))
        return false;
    offset = Vector3{o.x + d.x * t - rig.x, 0, o.z + d.z * t - rig.z};
    return true;
}

// The point of the convex quad (corners in order around it) nearest to p, on the ground plane.
Vector3 NearestInQuad(const Vector3 (&q)[4], Vector3 p)
{
    auto cross = [](Vector3 a, Vector3 b, Vector3 c) { return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x); };
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i)
    {
        const float c = cross(q[i], q[(i + 1) % 4], p);
        positive = positive || c > 0;
        negative = negative || c < 0;
    }
    if (!(positive && negative))
        return p;
    Vector3 best = p;
    float bestDistance = -1;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 a = q[i], b = q[(i + 1) % 4];
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float length = ex * ex + ez * ez;
        const float s = length > 0 ? std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / length, 0.0f, 1.0f) : 0.0f;
        const Vector3 c{a.x + ex * s, p.y, a.z + ez * s};
        const float distance = (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

Vector3 TouchCameraCtrl::KeepViewOverBounds(Vector3 goal, Vector3 target)
{
    m_FramesFocus = false;
    Vector3 min, max;
    if (!m_ViewBounds || !m_ViewBounds(min, max) || IsDead(camera.Get()))
        return goal;
    const ZorvoEngine::Rect pixels = camera->get_pixelRect();
    if (!(pixels.get_width() > 0 && pixels.get_height() > 0))
        return goal;
    const float aspect = pixels.get_width() / pixels.get_height();
    // The view's ground from where the rig stands now: the camera moves with the rig, so the same
    // offsets hold wherever it goes.
    const Vector3 rig = CachedTransform()->get_position();
    Vector3 corners[4];
    const float cornerPoints[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    bool seen = true;
    for (int i = 0; i < 4 && seen; ++i)
        seen = GroundOffset(*camera, aspect, cornerPoints[i][0], cornerPoints[i][1], target.y, rig, corners[i]);
    Vector3 kept = goal;
    if (seen)
    {
        float lowX = corners[0].x, highX = corners[0].x, lowZ = corners[0].z, highZ = corners[0].z;
        for (const Vector3& c : corners)
        {
            lowX = std::min(lowX, c.x);
            highX = std::max(highX, c.x);
            lowZ = std::min(lowZ, c.z);
            highZ = std::max(highZ, c.z);
        }
        auto keep = [](float value, float from, float to) { return from <= to ? std::clamp(value, from, to) : (from + to) * 0.5f; };
        kept.x = keep(goal.x, min.x - lowX, max.x - highX);
        kept.z = keep(goal.z, min.z - lowZ, max.z - highZ);
    }
    // Where the rig may stand for a point of the ground to be seen within a part of the view (its
    // left, right, bottom and top as viewport fractions): that part's ground turned about the point.
    const auto partAbout = [&](Vector3 point, float left, float right, float bottom, float top, Vector3 (&quad)[4]) {
        const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (int i = 0; i < 4; ++i)
        {
            Vector3 offset;
            if (!GroundOffset(*camera, aspect, corners[i][0], corners[i][1], point.y, rig, offset))
                return false;
            quad[i] = Vector3{point.x - offset.x, 0, point.z - offset.z};
        }
        return true;
    };
    // The target stays in the safe part of the view.
    Vector3 safe[4];
    if (!partAbout(target, kSafeLeft, kSafeRight, kSafeBottom, kSafeTop, safe))
        return goal;
    Vector3 nearest = NearestInQuad(safe, kept);
    // The picked figure in the clear part too, while the two parts' rig places meet: the nearest
    // place of both, found by stepping between them (each is convex).
    Vector3 clear[4];
    if (!IsDead(m_Focus.Get()) && m_Focus->get_gameObject()->get_activeInHierarchy() &&
        partAbout(m_Focus->get_position(), kClearLeft, kClearRight, m_ClearBottom, kClearTop, clear))
    {
        Vector3 both = nearest;
        for (int i = 0; i < 64; ++i)
            both = NearestInQuad(safe, NearestInQuad(clear, both));
        const Vector3 inClear = NearestInQuad(clear, both);
        if (std::hypot(inClear.x - both.x, inClear.z - both.z) < 1e-3f)
        {
            nearest = both;
            m_FramesFocus = true;
        }
    }
    return Vector3{nearest.x, goal.y, nearest.z};
}
} // namespace Game
