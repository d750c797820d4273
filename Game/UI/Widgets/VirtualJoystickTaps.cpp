// The stick's taps on the scene: rays from the main camera, hits ordered by distance, and the
// player's actor walking to a point or starting a near object's sequence.
#include "Game/UI/Widgets/VirtualJoystick.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace Game
{
JoystickHooks& GetJoystickHooks()
{
    static JoystickHooks hooks;
    return hooks;
}

namespace
{
constexpr int32_t kTouchBegan = 0;

float TapDistance(Vector3 a, Vector3 b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

bool SequenceActive()
{
    const JoystickHooks& hooks = GetJoystickHooks();
    return hooks.HasActiveSequence && hooks.HasActiveSequence();
}

// The event system's selected object sits on the UI layer.
bool UiSelected()
{
    Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    if (IsDead(events.Get()))
        return false;
    Ref<ZorvoEngine::GameObject> selected = events->get_selectedGameObject();
    return !IsDead(selected.Get()) && selected->get_layer() == VirtualJoystick::kUiLayer;
}

std::vector<TapHit> HitsAt(ZorvoEngine::Vector2 screen)
{
    std::vector<TapHit> hits;
    Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (IsDead(camera.Get()))
        return hits;
    auto found = ZorvoEngine::Physics::RaycastAll(camera->ScreenPointToRay(Vector3{screen.x, screen.y, 0}));
    const Ref<System::String> interactive = System::String::New(VirtualJoystick::kInteractiveTag);
    const Ref<System::String> ground = System::String::New(VirtualJoystick::kGroundTag);
    for (int32_t i = 0; found.Get() && i < found->GetLength(); ++i)
    {
        const ZorvoEngine::RaycastHit& h = (*found)[i];
        Ref<ZorvoEngine::Collider> collider = h.get_collider();
        if (IsDead(collider.Get()))
            continue;
        TapHit hit;
        hit.point = h.get_point();
        hit.distance = h.get_distance();
        hit.trigger = collider->get_isTrigger();
        hit.object = collider->get_gameObject();
        hit.interactive = hit.object->CompareTag(interactive);
        hit.ground = hit.object->CompareTag(ground);
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const TapHit& a, const TapHit& b) { return a.distance < b.distance; });
    return hits;
}
} // namespace

void VirtualJoystick::ResolveTouchHits(const std::vector<TapHit>& hits, const TapActions& actions)
{
    for (const TapHit& hit : hits)
        if (!hit.trigger)
        {
            actions.walkTo(hit.point);
            return;
        }
}

void VirtualJoystick::ResolvePointerHits(const std::vector<TapHit>& hits, Vector3 playerPosition, bool sequenceActive,
                                         const TapActions& actions)
{
    bool moved = false;
    for (const TapHit& hit : hits)
    {
        if (!sequenceActive && hit.interactive)
        {
            const Vector3 at = IsDead(hit.object.Get()) ? hit.point : hit.object->get_transform()->get_position();
            if (TapDistance(at, playerPosition) <= kTapReach)
            {
                actions.tap(hit.object);
            }
            else if (!moved)
            {
                actions.walkTo(hit.point);
                moved = true;
                continue;
            }
        }
        if (hit.trigger)
            continue;
        if (hit.ground && !moved)
        {
            actions.walkTo(hit.point);
            moved = true;
        }
    }
}

void VirtualJoystick::HandleTaps()
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    TapActions actions;
    actions.walkTo = [player](Vector3 point) {
        if (player)
            player->GoTo(false, false, point.x, point.z);
    };
    actions.tap = [player](const Ref<ZorvoEngine::GameObject>& target) {
        const JoystickHooks& hooks = GetJoystickHooks();
        if (player && hooks.TapTrigger)
            hooks.TapTrigger(target, player->GetModelGameObject());
    };

    const int32_t touches = ZorvoEngine::Input::get_touchCount();
    if (touches > 0)
    {
        if (UiSelected() || SequenceActive())
            return;
        for (int32_t i = 0; i < touches; ++i)
        {
            const ZorvoEngine::Touch touch = ZorvoEngine::Input::GetTouch(i);
            if (touch.get_phase() == kTouchBegan)
                ResolveTouchHits(HitsAt(touch.get_position()), actions);
        }
    }
    if (!ZorvoEngine::Input::GetMouseButtonDown(0))
        return;
    if (BattleScene::HasInstance() && BattleScene::Instance()->IsRunning())
        return;
    if (UiSelected())
        return;
    const Vector3 mouse = ZorvoEngine::Input::get_mousePosition();
    ResolvePointerHits(HitsAt(ZorvoEngine::Vector2{mouse.x, mouse.y}), player ? player->GetPosition() : Vector3{},
                       SequenceActive(), actions);
}
} // namespace Game
