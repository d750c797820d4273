#include "Game/MainScreen/SceneHud/ScenePickCtrl.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Characters/TriggerRelay.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlacedObjectManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
using ZorvoEngine::RaycastHit;

GAME_DEFINE_CLASS(ScenePickTarget) {}
GAME_DEFINE_CLASS(ScenePickCtrl) {}

namespace
{
constexpr int32_t kMainWindow = 2;
constexpr int32_t kSceneCleared = 5;
constexpr uint8_t kKindCharacter = static_cast<uint8_t>(ScenePickTargetKind::Character);
constexpr uint8_t kKindObject = static_cast<uint8_t>(ScenePickTargetKind::Object);
const ZorvoEngine::Color kHostileColour = ScreenWidgets::Rgb(248, 35, 35);
const ZorvoEngine::Color kWhite = ScreenWidgets::Rgb(255, 255, 255);

bool Active(const Ref<GameObject>& obj) { return !IsDead(obj.Get()) && obj->get_activeInHierarchy(); }

// The actor link of a hit object: the character model it carries.
Ref<ActorModel> LinkOf(const Ref<GameObject>& obj)
{
    return IsDead(obj.Get()) ? nullptr : obj->GetComponent<ActorModel>();
}

// What the target rules read of a linked model (none: an actor that does not exist).
TargetActor TargetOf(const Ref<ActorModel>& model)
{
    TargetActor actor;
    if (IsDead(model.Get()))
        return actor;
    actor.exists = true;
    actor.hasData = model->displayInfo.Get() != nullptr;
    actor.ownerId = static_cast<uint32_t>(model->GetInfoId());
    actor.side = model->displayInfo ? model->displayInfo->Side : 0;
    return actor;
}

bool IsEnemy(int32_t kind, const Ref<GameObject>& obj) { return GameUtil::IsEnemyTarget(kind, TargetOf(LinkOf(obj))); }

bool TouchesBlocked() { return GameUtil::IsFlag1996Unset(); }

bool HomeHasMapFlag10() { return HomeSceneManager::HasInstance() && HomeSceneManager::Instance()->HasMapFlag10(); }

float GroundDistance(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

void ScenePickTarget::Clear()
{
    obj = nullptr;
    kind = 0;
}

// ---- Life ------------------------------------------------------------------------------------------

void ScenePickCtrl::Init()
{
    joystickHeld = false;
    dragEnded = false;
    cycleIndex = -1;
    nearbyObjects.clear();
    target = System::New<ScenePickTarget>();
    EventHub* hub = EventHub::Instance();
    hub->AddUnitRecordListener(this);
    hub->AddStateCodeListener(this);
    hub->AddStartupRecordListener(this);
    hub->AddUnitValueListener(this);
    m_Listening = true;
}

void ScenePickCtrl::OnRelease()
{
    target = nullptr;
    if (!m_Listening)
        return;
    nearbyObjects.clear();
    RemoveHubListener<Ref<UnitRecord>>(&EventHub::RemoveUnitRecordListener, this);
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<StartupRecord>(&EventHub::RemoveStartupRecordListener, this);
    RemoveHubListener<UnitValue>(&EventHub::RemoveUnitValueListener, this);
    m_Listening = false;
}

bool ScenePickCtrl::IsPlayerModel(const Ref<GameObject>& obj) const
{
    const Ref<GameObject> own = SceneActorManager::Instance()->GetPlayerActor()->GetModelGameObject();
    return !IsDead(own.Get()) && own.Get() == obj.Get();
}

// ---- The joystick ----------------------------------------------------------------------------------

void ScenePickCtrl::OnJoystickDown(const Ref<ZorvoEngine::UI::PointerEventRecord>&)
{
    if (TouchesBlocked())
        return;
    joystickHeld = true;
    hudState.knobVisible = hudState.baseVisible = true;
    hudState.dirty = true;
    EventHub::Instance()->DispatchMoveCode(kMoveByJoystick);
}

void ScenePickCtrl::OnJoystickHeld(float x, float y)
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (!player->HasModel() || !player->IsControllable())
    {
        joystickHeld = false;
        return;
    }
    if (!joystickHeld)
        return;
    player->CancelWalk();
    if (GameUtil::CanStartSceneAction())
        SteerByJoystick(x, y);
}

void ScenePickCtrl::OnJoystickUp()
{
    if (joystickHeld)
        dragEnded = true;
    joystickHeld = false;
    // A remembered fold folds the menu for good: its flag first, so the off-screen menu takes no
    // taps and the next fold press unfolds it.
    if (const Ref<MainWindowView> main = UIManager::GetWindowAs<MainWindowView>(kMainWindow))
        main->ApplyFold(MainWindowView::FoldRemembered || main->IsMenuFolded());
    hudState.knobVisible = hudState.baseVisible = false;
    hudState.dirty = true;
}

void ScenePickCtrl::SteerByJoystick(float x, float y)
{
    if (x * x + y * y < kMinKnobOffsetSquared)
        return;
    const Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (IsDead(camera.Get()))
        return;
    Vector3 forward = camera->get_transform()->TransformDirection(Vector3{0, 0, 1});
    forward.y = 0;
    forward = forward.get_normalized();
    const Vector3 right{forward.z, 0, -forward.x};
    const Vector3 move = right * x + forward * y;
    PlayerData::Instance()->ClearWalkTarget();
    SceneActorManager::Instance()->GetPlayerActor()->SetMoveDirection(move.x, move.y, move.z);
}

// ---- Picking ---------------------------------------------------------------------------------------

void ScenePickCtrl::OnSceneClick(const Ref<ZorvoEngine::UI::PointerEventRecord>& event)
{
    if (TouchesBlocked())
        return;
    // Only the click that ends the joystick's own drag is swallowed: a drag released over another
    // control delivers none, and the person's next tap is a pick, not lost.
    if (dragEnded)
    {
        dragEnded = false;
        if (!event || event->isDragging)
            return;
    }
    if (!GameUtil::CanStartSceneAction())
        return;
    const Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    if (!IsDead(events.Get()))
    {
        const Ref<GameObject> selected = events->get_selectedGameObject();
        if (!IsDead(selected.Get()) && selected->get_layer() == kUiLayer)
            return;
    }
    PickAt(event ? event->pointerCurrentRaycast.screenPosition : ZorvoEngine::Vector2{0, 0});
}

void ScenePickCtrl::PickAt(ZorvoEngine::Vector2 screenPoint)
{
    HandleHits(RaycastScreen(Vector3{screenPoint.x, screenPoint.y, 0}));
    if (!IsDead(target->obj.Get()))
    {
        SetTarget(target->obj, target->kind);
        RunKindHandler();
    }
}

std::vector<RaycastHit> ScenePickCtrl::RaycastScreen(Vector3 screenPoint) const
{
    const Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (IsDead(camera.Get()))
        return {};
    return RaycastAlong(camera->ScreenPointToRay(screenPoint));
}

std::vector<RaycastHit> ScenePickCtrl::RaycastAlong(const ZorvoEngine::Ray& ray)
{
    std::vector<RaycastHit> hits;
    const Ref<System::Array<RaycastHit>> found = ZorvoEngine::Physics::RaycastAll(ray);
    if (found)
        hits.assign(found->Data(), found->Data() + found->GetLength());
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return CompareHitDistance(a, b) < 0; });
    return hits;
}

int32_t ScenePickCtrl::CompareHitDistance(const RaycastHit& a, const RaycastHit& b)
{
    if (a.get_distance() == b.get_distance())
        return 0;
    return a.get_distance() > b.get_distance() ? 1 : -1;
}

void ScenePickCtrl::HandleHits(const std::vector<RaycastHit>& hits)
{
    for (const RaycastHit& hit : hits)
    {
        const Ref<ZorvoEngine::Collider> collider = hit.get_collider();
        if (IsDead(collider.Get()))
            continue;
        const Ref<GameObject> obj = collider->get_gameObject();
        const bool objectTag = SceneTags::Has(obj, kObjectTag);
        const bool characterTag = SceneTags::Has(obj, kCharacterTag);
        if (!IsDead(target->obj.Get()) && obj.Get() == target->obj.Get())
        {
            if (objectTag)
            {
                ApproachObject(target->obj);
                return;
            }
            if (characterTag)
            {
                if (HomeHasMapFlag10())
                    ApproachObject(target->obj);
                return;
            }
            continue;
        }
        if (objectTag)
        {
            SetTarget(obj, kKindObject);
            return;
        }
        if (characterTag)
        {
            if (!IsPlayerModel(obj))
                SetTarget(obj, kKindCharacter);
            return;
        }
        if (SceneTags::Has(obj, kObjectPartTag))
        {
            const Ref<PickLink> link = obj->GetComponent<PickLink>();
            if (IsDead(link.Get()) || IsDead(link->owner.Get()))
                return;
            const Ref<GameObject> candidate = link->owner->get_gameObject();
            if (!IsDead(target->obj.Get()) && target->obj.Get() == candidate.Get())
                ApproachObject(target->obj);
            else
                SetTarget(candidate, kKindObject);
            return;
        }
        if (SceneTags::Has(obj, kGroundTag) && !collider->get_isTrigger())
        {
            SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
            player->CancelWalk();
            EventHub::Instance()->DispatchMoveCode(kMoveByTap);
            player->WalkToPoint(false, false, hit.get_point().x, hit.get_point().z);
            return;
        }
    }
}

void ScenePickCtrl::RunKindHandler()
{
    if (target->kind == kKindObject)
        ShowObjectTarget();
    else if (target->kind == kKindCharacter)
        ShowCharacterTarget();
}

// ---- The target ------------------------------------------------------------------------------------

void ScenePickCtrl::SetTarget(const Ref<GameObject>& obj, uint8_t kind)
{
    target->obj = obj;
    target->kind = kind;
    // The view brings the picked figure clear of the controls beside the player.
    if (HomeSceneManager::HasInstance())
        if (const Ref<TouchCameraCtrl> view = HomeSceneManager::Instance()->GetTouchCamera(); !IsDead(view.Get()))
            view->SetFocus(IsDead(obj.Get()) ? nullptr : obj->get_transform());
    EventHub::Instance()->DispatchPickRecord(Ref<PickRecord>(target.Get()));
}

void ScenePickCtrl::SetTargetDisplay(const Ref<GameObject>& obj, bool show)
{
    hudState.panelVisible = hudState.nameVisible = show;
    if (show)
    {
        const bool hostile = target->kind == kKindObject ? IsEnemy(kKindObject, obj) : HomeHasMapFlag10() && IsEnemy(target->kind, obj);
        if (hostile)
        {
            hudState.actionIcon = kHostileIcon;
            hudState.nameColour = kHostileColour;
        }
        else
        {
            hudState.actionIcon = target->kind == kKindObject ? kObjectIcon : kDefaultIcon;
            hudState.nameColour = kWhite;
        }
        const Ref<ActorModel> named = LinkOf(obj);
        if (!IsDead(named.Get()))
            if (const Ref<System::String> name = named->GetHeadName())
                hudState.targetName = std::u16string(name->View());
        hudState.applyIcon = true;
    }
    else
        hudState.targetName.clear();
    hudState.dirty = true;
}

void ScenePickCtrl::ShowObjectTarget()
{
    SetTargetDisplay(target->obj, true);
    hudState.actionVisible = true;
    hudState.dirty = true;
}

void ScenePickCtrl::ShowCharacterTarget()
{
    if (IsPlayerModel(target->obj))
        return;
    SetTargetDisplay(target->obj, true);
    hudState.actionVisible = true;
    hudState.dirty = true;
    m_RememberedCharacter = target->obj;
    Mod1Sub5Ctrl::Instance()->SetPickTarget(PickTarget{Ref<System::Object>(target->obj.Get()), target->kind});
}

void ScenePickCtrl::HideTargetButtons()
{
    hudState.flagA = hudState.flagB = hudState.actionVisible = false;
    hudState.dirty = true;
}

void ScenePickCtrl::SelectNearestNearby()
{
    if (nearbyObjects.empty())
        return;
    Vector3 from = SceneActorManager::Instance()->GetPlayerActor()->GetPosition();
    from.y = 0;
    // The nearest wins; an equal distance goes to the lower index (the list is walked downwards).
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = nearbyObjects.size(); i-- > 0;)
    {
        const Ref<GameObject> entry = nearbyObjects[i];
        if (!Active(entry))
        {
            nearbyObjects.erase(nearbyObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float distance = GroundDistance(from, entry->get_transform()->get_position());
        if (!(distance <= best))
            continue;
        SetTarget(entry, kKindObject);
        ShowObjectTarget();
        best = distance;
    }
}

void ScenePickCtrl::OnPlayerMoved(const StartupRecord& report)
{
    // A character picked on the map goes out of reach as the player walks away from him: his panel
    // and its action go, as they go when he leaves the player's trigger range (kind 6), however the
    // player walked (taps or the joystick).
    if (target->kind == kKindCharacter && Active(target->obj) &&
        GroundDistance(report.position, target->obj->get_transform()->get_position()) > kCharacterReach)
    {
        const Ref<GameObject> left = target->obj;
        SetTarget(nullptr, 0);
        SetTargetDisplay(left, false);
        HideTargetButtons();
        SelectNearestNearby();
    }
    if (nearbyObjects.empty())
        return;
    ++cycleIndex;
    if (cycleIndex >= static_cast<int32_t>(nearbyObjects.size()))
        cycleIndex = 0;
    SetTarget(nearbyObjects[static_cast<size_t>(cycleIndex)], kKindObject);
    ShowObjectTarget();
}

// ---- Acting on the target --------------------------------------------------------------------------

void ScenePickCtrl::InteractWithTarget() { ApproachObject(target->obj); }

void ScenePickCtrl::ApproachObject(const Ref<GameObject>& obj)
{
    if (IsDead(obj.Get()))
        return;
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    player->CancelWalk();
    const Ref<ActorModel> link = LinkOf(obj);
    const float distance = IsDead(link.Get()) ? kDefaultApproach : link->DefaultRadius() + kApproachMargin;
    const uint16_t sceneId = HomeSceneManager::Instance()->GetSceneId();
    PlayerData* data = PlayerData::Instance();
    const Vector3 at = obj->get_transform()->get_position();
    if (const Ref<SceneTriggerObject> marker = obj->GetComponent<SceneTriggerObject>(); !IsDead(marker.Get()))
    {
        data->WalkTo(sceneId, 4, marker->row.id, nullptr, true, 0, at.x, at.z, distance);
        return;
    }
    if (const Ref<PlacedObject> placed = obj->GetComponent<PlacedObject>(); !IsDead(placed.Get()))
    {
        data->WalkTo(sceneId, 6, placed->GetId(), nullptr, true, 0, placed->record.X, placed->record.Z, distance);
        return;
    }
    if (SceneTags::Has(obj, kObjectTag))
    {
        const uint16_t id = IsDead(link.Get()) ? 0 : static_cast<uint16_t>(link->GetInfoId());
        if (id == 0)
            return;
        data->WalkTo(sceneId, 1, id, nullptr, true, 0, at.x, at.z, distance);
        return;
    }
    if (SceneTags::Has(obj, kCharacterTag))
    {
        if (!GameUtil::IsEnemyTarget(kKindCharacter, TargetOf(link)))
            return;
        const uint32_t id = IsDead(link.Get()) ? 0 : static_cast<uint32_t>(link->GetInfoId());
        if (id == 0)
            return;
        if (SceneActorManager::Instance()->InteractWithActor(id, kEngageDistance))
            return;
        data->WalkTo(sceneId, 5, 0, nullptr, true, id, at.x, at.z, distance);
    }
}

void ScenePickCtrl::OnActionButton()
{
    // A target that went meanwhile is not acted on (its request would only be refused).
    if (DropVanishedTarget())
        return;
    if (target->kind == kKindObject)
    {
        InteractWithTarget();
        return;
    }
    if (target->kind != kKindCharacter)
        return;
    if (HomeHasMapFlag10() && IsEnemy(kKindCharacter, target->obj))
    {
        if (!Win7Ctrl::Instance()->HasEffectKind113())
        {
            InteractWithTarget();
            return;
        }
        System::WeakRef<ScenePickCtrl> self(Ref<ScenePickCtrl>(this));
        GetGameUi()->ShowDialog3(GameText::GetText(kEngageTitleText), GameText::GetText(kEngageMessageText), nullptr, nullptr, nullptr,
                                [self] {
                                    if (Ref<ScenePickCtrl> ctrl = self.Lock())
                                        ctrl->InteractWithTarget();
                                },
                                4);
        return;
    }
    Mod1Sub5Ctrl::RequestPickedProfile(2, Ref<System::Object>(m_RememberedCharacter.Get()));
}

// ---- Notices ---------------------------------------------------------------------------------------

void ScenePickCtrl::RemoveNearby(const Ref<GameObject>& obj)
{
    std::erase_if(nearbyObjects, [&obj](const Ref<GameObject>& entry) { return entry.Get() == obj.Get(); });
}

void ScenePickCtrl::OnEvent(const Ref<UnitRecord>& record)
{
    if (const Ref<SceneObjectNotice> notice = System::As<SceneObjectNotice>(record))
        OnSceneObjectNotice(*notice);
}

void ScenePickCtrl::OnSceneObjectNotice(const SceneObjectNotice& notice)
{
    // Not while an event script's sequence plays.
    const GateHooks& gates = GetGateHooks();
    if (gates.EffectSequenceActive && gates.EffectSequenceActive())
        return;
    if (!HomeSceneManager::HasInstance() || !HomeSceneManager::Instance()->IsSceneReady())
        return;
    const Ref<GameObject> obj = notice.obj;
    switch (notice.kind)
    {
        case 3:
            if (Active(obj) && std::none_of(nearbyObjects.begin(), nearbyObjects.end(),
                                            [&obj](const Ref<GameObject>& entry) { return entry.Get() == obj.Get(); }))
                nearbyObjects.push_back(obj);
            break;
        case 1:
        case 4:
            RemoveNearby(obj);
            [[fallthrough]];
        case 6:
            if (target->obj.Get() == obj.Get())
            {
                SetTarget(nullptr, 0);
                SetTargetDisplay(obj, false);
                HideTargetButtons();
                SelectNearestNearby();
            }
            break;
        case 5:
            if (target->obj.Get() == obj.Get())
                ShowCharacterTarget();
            break;
        default: break;
    }
}

bool ScenePickCtrl::DropVanishedTarget()
{
    if (target->kind == 0 || Active(target->obj))
        return false;
    // A deactivated object leaves no trigger exit behind: the range's list forgets it here too.
    const Ref<GameObject> gone = target->obj;
    if (!IsDead(gone.Get()))
        RemoveNearby(gone);
    SetTarget(nullptr, 0);
    SetTargetDisplay(gone, false);
    HideTargetButtons();
    SelectNearestNearby();
    return true;
}

void ScenePickCtrl::OnEvent(const UnitValue& value)
{
    // A scene unit's selection with its shown flag clear: the unit was hidden or went. When it was
    // the target, the target is gone.
    constexpr int32_t kShownBit = 1 << 16;
    if ((value.value & kShownBit) == 0)
        DropVanishedTarget();
}

void ScenePickCtrl::OnSceneState(int32_t value)
{
    if (value != kSceneCleared)
        return;
    nearbyObjects.clear();
    SetTarget(nullptr, 0);
    SetTargetDisplay(nullptr, false);
    HideTargetButtons();
}
} // namespace Game
