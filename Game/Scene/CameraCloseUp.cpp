// The battle's close-up camera of the camera controller, and its moves and shakes on the rig.

#include "Game/Foundation/EngineNames.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/TouchCameraCtrl.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <memory>

namespace Game
{
namespace
{

// Where the close-up camera stands beside its target, and how it looks at it.
const Vector3 kCloseUpPosition{6.3f, 6.369f, 10.778f};
const Vector3 kCloseUpAngles{20.0f, 211.0f, 357.0f};
// It keeps the scene's picture and draws its layer over it.
constexpr int32_t kClearDepthOnly = 3;
constexpr float kPushSeconds = 0.6f;

int32_t LayerMask(int32_t layer) { return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) % 32u)); }
} // namespace

System::Ref<ZorvoEngine::Camera> CameraController::CloseUpCamera()
{
    if (IsDead(closeUpCamera.Get()))
    {
        System::Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(System::String::New("CloseUpCamera"));
        closeUpCamera = object->AddComponent<ZorvoEngine::Camera>();
        // An engine without cameras (some headless tools) has no close-up.
        if (IsDead(closeUpCamera.Get()))
        {
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(object.Get()));
            return nullptr;
        }
        closeUpCamera->set_clearFlags(kClearDepthOnly);
        closeUpCamera->set_depth(kCloseUpDepth);
        closeUpCamera->set_cullingMask(0);
        object->SetActive(false);
    }
    return closeUpCamera;
}

void CameraController::SetCloseUpLayer(int32_t layer)
{
    if (const System::Ref<ZorvoEngine::Camera> camera = CloseUpCamera())
        camera->set_cullingMask(LayerMask(layer));
}

void CameraController::PlayCloseUp(const System::Ref<ZorvoEngine::Transform>& target, int32_t layer, float speed)
{
    if (IsDead(target.Get()))
        return;
    TransformHelpers::SetLayerOfChildren(target->get_gameObject(), layer);
    const System::Ref<ZorvoEngine::Camera> camera = CloseUpCamera();
    if (!camera)
        return;
    camera->set_cullingMask(LayerMask(layer));
    const System::Ref<ZorvoEngine::Transform> t = camera->get_transform();
    t->SetParent(target, false);
    t->set_localPosition(kCloseUpPosition);
    t->set_localEulerAngles(kCloseUpAngles);
    camera->get_gameObject()->SetActive(true);
    // The short move: a push towards the target along the camera's line.
    if (closeUpMove.Get() != nullptr && closeUpMove->IsActive())
        closeUpMove->Kill(false);
    const Vector3 end = kCloseUpPosition * kCloseUpPush;
    const float to[3] = {end.x, end.y, end.z};
    System::WeakRef<ZorvoEngine::Transform> moved{t};
    closeUpMove = System::Ref<Tweening::Tween>(Tweening::Tweens::To(
                                                   [moved](float* v) {
                                                       const System::Ref<ZorvoEngine::Transform> m = moved.Lock();
                                                       const Vector3 p = IsDead(m.Get()) ? Vector3{} : m->get_localPosition();
                                                       v[0] = p.x, v[1] = p.y, v[2] = p.z;
                                                   },
                                                   [moved](const float* v) {
                                                       if (const System::Ref<ZorvoEngine::Transform> m = moved.Lock(); !IsDead(m.Get()))
                                                           m->set_localPosition(Vector3{v[0], v[1], v[2]});
                                                   },
                                                   to, 3, kPushSeconds * (speed > 0 ? speed : 1.0f))
                                                   .Get());
    closeUpMove->SetEase(Tweening::Ease::OutSine);
}

void CameraController::EndCloseUp()
{
    if (closeUpMove.Get() != nullptr && closeUpMove->IsActive())
        closeUpMove->Kill(false);
    closeUpMove = nullptr;
    if (IsDead(closeUpCamera.Get()))
        return;
    closeUpCamera->get_transform()->SetParent(nullptr, false);
    closeUpCamera->get_gameObject()->SetActive(false);
}
namespace
{
System::Ref<TouchCameraCtrl> LiveRig()
{
    if (!HomeSceneManager::HasInstance())
        return nullptr;
    System::Ref<TouchCameraCtrl> rig = HomeSceneManager::Instance()->GetTouchCamera();
    return IsDead(rig.Get()) ? nullptr : rig;
}
} // namespace

namespace
{
// Makes room for one more record, dropping the older half when the record is full.
template<class T>
void MakeRoom(std::vector<T>& records)
{
    if (records.size() >= CameraController::kRecordsKept)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() / 2));
}
} // namespace

void CameraController::MoveTo(Vector3 position, float seconds)
{
    // A rig standing still at the point does not move: nothing to record. Without a rig the record
    // is all there is of the move.
    if (const System::Ref<TouchCameraCtrl> rig = LiveRig())
        if (!rig->TweenRigTo(position.x, position.y, position.z, seconds))
            return;
    MakeRoom(moves);
    moves.push_back({position, seconds});
}

void CameraController::Restore()
{
    ++restores;
    if (const System::Ref<TouchCameraCtrl> rig = LiveRig())
        rig->StopTween();
}

void CameraController::Shake(float vibrato, float seconds, float strength)
{
    MakeRoom(shakes);
    shakes.push_back({vibrato, seconds, strength});
    const System::Ref<TouchCameraCtrl> rig = LiveRig();
    const System::Ref<ZorvoEngine::Camera> camera = rig ? rig->GetCamera() : nullptr;
    if (IsDead(camera.Get()))
        return;
    // One shake at a time: the one running ends where it started before the next begins.
    if (shakeTween.Get())
        shakeTween->Kill(true);
    const System::Ref<ZorvoEngine::Transform> t = camera->get_transform();
    const float axes[3] = {strength, strength, 0};
    shakeTween = Tweening::Tweens::Shake(
        [t](float* v) {
            const Vector3 p = IsDead(t.Get()) ? Vector3{0, 0, 0} : t->get_localPosition();
            v[0] = p.x;
            v[1] = p.y;
            v[2] = p.z;
        },
        [t](const float* v) {
            if (!IsDead(t.Get()))
                t->set_localPosition(Vector3{v[0], v[1], v[2]});
        },
        seconds, axes, static_cast<int32_t>(vibrato), kShakeRandomness, true);
}
} // namespace Game
