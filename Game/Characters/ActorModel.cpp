#include "Game/Characters/ActorModel.h"
#include "Game/Characters/Afterimage.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/ModelTargetRelay.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Text/GameGeometry.h"
#include "Game/Text/GameText.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/PathFinding/PathKit.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using System::Ref;
using ZorvoEngine::Quaternion;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(ModelTouch) {}
GAME_DEFINE_CLASS(GroundMarker) {}
GAME_DEFINE_CLASS(ActorModelBase) {}
GAME_DEFINE_CLASS(ActorModel)
{
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnDestroy);
}

// Display data: id ActorId, mark Mark, code Value6, move speed FloatParam, flags A and B, number
// Count, name Name, duration and fade time, flag C Visible, flag D AppearanceByte.
bool ActorModelBase::AddId(int32_t id) { return idSet.count(id) != 0 || idSet.insert(id).second; }
bool ActorModelBase::RemoveId(int32_t id) { return idSet.erase(id) != 0; }
int32_t ActorModelBase::GetInfoId() const { return displayInfo ? displayInfo->ActorId : 0; }
uint8_t ActorModelBase::GetInfoMark() const { return displayInfo ? displayInfo->Mark : 0; }
void ActorModelBase::SetInfoMark(uint8_t value)
{
    if (displayInfo)
        displayInfo->Mark = value;
}
uint16_t ActorModelBase::GetInfoCode() const { return displayInfo ? displayInfo->Value6 : 0; }
float ActorModelBase::GetInfoMoveSpeed() const { return displayInfo ? displayInfo->FloatParam : 8.0f; }
void ActorModelBase::SetInfoMoveSpeed(float value)
{
    if (!displayInfo)
        return;
    displayInfo->FloatParam = value;
    OnMoveSpeedChanged();
}
uint8_t ActorModelBase::GetInfoFlagA() const { return displayInfo ? displayInfo->FlagA : 0; }
uint8_t ActorModelBase::GetInfoFlagB() const { return displayInfo ? displayInfo->FlagB : 1; }
uint16_t ActorModelBase::GetInfoNumber() const { return displayInfo ? displayInfo->Count : 0; }
Ref<System::String> ActorModelBase::GetInfoName() const
{
    return displayInfo && displayInfo->Name ? displayInfo->Name : System::String::New("");
}
float ActorModelBase::GetInfoDuration() const { return displayInfo ? displayInfo->DurationSeconds : 0.0f; }
float ActorModelBase::GetInfoFadeTime() const { return displayInfo ? displayInfo->FadeSeconds : 0.0f; }
uint8_t ActorModelBase::GetInfoFlagC() const { return displayInfo ? displayInfo->Visible : 0; }
void ActorModelBase::SetInfoFlagC(uint8_t value)
{
    if (!displayInfo)
        return;
    displayInfo->Visible = value;
    OnDisplayChanged();
}
uint8_t ActorModelBase::GetInfoFlagD() const { return displayInfo ? displayInfo->AppearanceByte : 0; }

bool FlatGroundMotor::IsAlive() { return !IsDead(m_Transform.Get()); }

void FlatGroundMotor::Move(Vector3 delta)
{
    Vector3 p = m_Transform->get_position() + delta;
    m_Grounded = p.y <= 0.0f;
    if (m_Grounded)
        p.y = 0;
    m_Transform->set_position(p);
}

bool ControllerMotor::IsAlive() { return !IsDead(m_Controller.Get()); }
bool ControllerMotor::IsEnabled() { return IsAlive() && m_Controller->get_enabled(); }
bool ControllerMotor::IsGrounded() { return IsAlive() && m_Controller->get_isGrounded(); }
void ControllerMotor::Move(Vector3 delta)
{
    if (IsAlive())
        m_Controller->Move(delta);
}
float ControllerMotor::Radius() { return IsAlive() ? m_Controller->get_radius() : 0.0f; }
float ControllerMotor::Height() { return IsAlive() ? m_Controller->get_height() : 0.0f; }
void ControllerMotor::SetHeight(float value)
{
    if (IsAlive())
        m_Controller->set_height(value);
}
void ControllerMotor::SetRadius(float value)
{
    if (IsAlive())
        m_Controller->set_radius(value);
}
Vector3 ControllerMotor::Center() { return IsAlive() ? m_Controller->get_center() : Vector3{0, 0, 0}; }
void ControllerMotor::SetCenter(Vector3 value)
{
    if (IsAlive())
        m_Controller->set_center(value);
}
float ControllerMotor::StepOffset() { return IsAlive() ? m_Controller->get_stepOffset() : 0.0f; }
void ControllerMotor::SetColliderEnabled(bool on)
{
    if (IsAlive())
        m_Controller->set_enabled(on);
}

namespace
{
// Path requests go to the path-finding kit's active host.
class KitPathSeeker final : public IPathSeeker
{
public:
    bool HasActiveInstance() const override { return !IsDead(AstarPath::active.Get()); }
    void StartPath(Vector3 from, Vector3 to, std::function<void(const FoundPath&)> done) override
    {
        AstarPath::active->RequestPath(from, to, [done = std::move(done)](const Ref<Pathfinding::Path>& answer) {
            FoundPath found;
            found.error = answer->error;
            for (int32_t i = 0; i < answer->vectorPath->get_Count(); ++i)
                found.points.push_back((*answer->vectorPath)[i]);
            done(found);
        });
    }
    bool IsWalkable(Vector3 point) const override { return IsDead(AstarPath::active.Get()) || AstarPath::active->IsWalkable(point); }
    bool NearestWalkable(Vector3 point, Vector3& nearest) const override
    {
        return !IsDead(AstarPath::active.Get()) && AstarPath::active->NearestWalkable(point, nearest);
    }
    bool GroundBounds(Vector3& min, Vector3& max) const override
    {
        return !IsDead(AstarPath::active.Get()) && AstarPath::active->GetGroundBounds(min, max);
    }
};
} // namespace

IPathSeeker* ActorModel::KitSeeker()
{
    static KitPathSeeker kit;
    return &kit;
}

IPathSeeker*& ActorModel::PathSeeker()
{
    static IPathSeeker* seeker = KitSeeker();
    return seeker;
}

Hook<Vector3(uint16_t, uint16_t)>& ActorModel::MapLinkSource()
{
    static Hook<Vector3(uint16_t, uint16_t)> source{"ActorModel", "MapLinkSource",
                                                    "the loaded tables hold no map-link rows; a walk to another map heads for (0, 0)"};
    return source;
}

Hook<uint16_t()>& ActorModel::CurrentMapSource()
{
    static Hook<uint16_t()> source{"ActorModel", "CurrentMapSource"};
    return source;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kMapLinkSourceMade = (ActorModel::MapLinkSource(), ActorModel::CurrentMapSource(), true);

IActorMotor* ActorModel::Motor()
{
    if (!controller)
    {
        // The character controller of the model's own object (a pooled clone carries its own copy
        // of the template's); an object without one moves over the flat ground.
        const Ref<ZorvoEngine::CharacterController> own = get_gameObject()->GetComponent<ZorvoEngine::CharacterController>();
        if (!IsDead(own.Get()))
            controller = std::make_shared<ControllerMotor>(own);
        else
        {
            if (!m_DefaultMotor)
                m_DefaultMotor = std::make_shared<FlatGroundMotor>(CachedTransform());
            controller = m_DefaultMotor;
        }
    }
    return controller.get();
}

void ActorModel::SetDisplayInfo(const Ref<EffectDisplayInfo>& info)
{
    if (!info)
        System::ThrowNullReferenceException();
    displayInfo = info;
    displayId = info->ActorId;
    OnDisplayChanged();
}

int32_t ActorModel::TimingRowId() const
{
    return displayInfo && displayInfo->DisplayId != 0 ? displayInfo->DisplayId : displayId;
}

void ActorModel::SetVisible(bool show)
{
    CachedGameObject()->SetActive(show);
    if (!IsDead(headDisplay.Get()))
        headDisplay->CachedGameObject()->SetActive(show && !headDisplayHidden);
    if (show && !IsDead(avatar.Get()))
        avatar->RefreshAnimation(false);
}

void ActorModel::CancelPath()
{
    pathState = pathState == 1 ? 2 : 0;
    path.clear();
    runMode = 0;
}

void ActorModel::ClearMoveTarget()
{
    moveTargetMap = 0;
    moveTarget = {0, 0, 0};
    pathTarget = {0, 0, 0};
    arriveCallback = nullptr;
    arrivePending = false;
    arriveTimer = 0;
}

void ActorModel::StopMove()
{
    CancelPath();
    moveOffset = {0, 0, 0};
    moveReach = -1;
    if (IsDead(avatar.Get()))
        System::ThrowNullReferenceException();
    avatar->SetMoveBlend(0);
    ClearMoveTarget();
}

void ActorModel::SetVelocity(float x, float y, float z)
{
    pathTarget = {0, 0, 0};
    CancelPath();
    moveOffset = {x, y, z};
    moveReach = -1;
}

void ActorModel::SetVelocity(float x, float y, float z, float reach)
{
    SetVelocity(x, y, z);
    moveReach = std::max(reach, 0.0f);
}

void ActorModel::MoveTo(bool usePath, bool force, Vector3 target)
{
    if (pathState != 0)
        return;
    const float now = GameClock::Time();
    if ((target - pathTarget).get_squaredLength() < 1e-10f && now < pathRetryTime)
        return;
    const Vector3 position = Position();
    if (!force)
    {
        const float dx = target.x - position.x, dz = target.z - position.z;
        if (dx * dx + dz * dz < 0.2f)
            return;
    }
    pathRetryTime = now + 1;
    pathTarget = target;
    if (usePath)
    {
        IPathSeeker* seeker = PathSeeker();
        if (seeker == nullptr || !seeker->HasActiveInstance())
            return;
        CancelPath();
        pathState = 1;
        Ref<ActorModel> self(this);
        seeker->StartPath(position, pathTarget, [self](const FoundPath& found) {
            if (!IsDead(self.Get()))
                self->OnPathFound(found);
        });
        return;
    }
    CancelPath();
    path.push_back(pathTarget);
}

void ActorModel::SlideTowards(Vector3 target, float t, float minDistance)
{
    const Vector3 position = Position();
    if (Vector3::Distance(position, target) < minDistance)
        return;
    MoveTo(true, false, Vector3::Lerp(position, target, t));
}

void ActorModel::WalkToTarget(uint16_t targetMap, std::function<void(bool)> callback, Vector3 position, float reach)
{
    if (pathState != 0)
        return;
    StopMove();
    moveTargetMap = targetMap;
    arrivePending = true;
    moveTarget = position;
    arriveCallback = std::move(callback);
    if (IsAtMoveTarget(reach))
    {
        arrivePending = false;
        if (arriveCallback)
        {
            std::function<void(bool)> call = std::move(arriveCallback);
            arriveCallback = nullptr;
            call(true);
        }
        return;
    }
    if (moveRoutine.IsRunning())
        moveRoutine.Stop();
    moveRoutine = CoroutineMgr::Start(CreateArrivalWait(reach));
    const uint16_t current = CurrentMapSource() ? CurrentMapSource()() : 0;
    MoveTo(true, false, MapPosition(current, targetMap, position));
}

void ActorModel::SetHeading(int32_t degrees)
{
    if (degrees < 0 || degrees > 360)
        return;
    CachedTransform()->set_rotation(Quaternion::FromEulerDegrees(0, float(degrees), 0));
}

void ActorModel::Place(int32_t kind, int32_t heading, Vector3 position)
{
    if (kind == 3)
    {
        MoveTo(true, true, position);
        return;
    }
    if (kind == 1)
    {
        // The placement flash: one afterimage left at the starting point.
        Ref<AfterimageTrail> flash = IsDead(targetMarker.Get()) ? nullptr : targetMarker->GetComponent<AfterimageTrail>();
        if (!IsDead(flash.Get()))
            flash->Restart(1.0f, 0.2f, 0.8f, 1, 1, 1, 1);
        else
        {
            flash = AfterimageTrail::Create(Ref<ActorModel>(this), 1.0f, 0.2f, 0.8f, 1, 1, 1, 1);
            targetMarker = flash ? flash->get_gameObject() : nullptr;
        }
    }
    StopMove();
    if (heading >= 0 && heading <= 360000)
        SetHeading(heading / 1000);
    else
        FaceTowards(false, position);
    CachedTransform()->set_position(GameUtil::GetGroundPoint(position, Motor()->Radius()));
    if (!IsDead(targetMarker.Get()))
    {
        Ref<AfterimageTrail> flash = targetMarker->GetComponent<AfterimageTrail>();
        if (!IsDead(flash.Get()))
            flash->Stop();
    }
}

void ActorModel::FaceTowards(bool turnNow, Vector3 point)
{
    const Vector3 position = Position();
    if ((point - position).get_squaredLength() < 1 && !IsDead(lookTarget.Get()))
        point = lookTarget->CachedTransform()->get_position();
    if (point == position)
        return;
    lookDirection = point - position;
    lookDirection.y = 0;
    if (turnNow && lookDirection.get_squaredLength() > 0)
        CachedTransform()->set_rotation(Quaternion::LookRotation(lookDirection));
}

int32_t ActorModel::OnPathFound(const FoundPath& found)
{
    const uint8_t state = pathState;
    pathState = 0;
    if (state == 2)
        return int32_t(path.size());
    if (found.error)
        path.clear();
    else
        path.insert(path.end(), found.points.begin(), found.points.end());
    return int32_t(path.size());
}

void ActorModel::ResumeMoveTarget()
{
    if (moveTarget != Vector3{0, 0, 0})
        WalkToTarget(moveTargetMap, nullptr, moveTarget, 1.0f);
}

bool ActorModel::IsAtMoveTarget(float range) const
{
    const uint16_t current = CurrentMapSource() ? CurrentMapSource()() : 0;
    if (current != moveTargetMap)
        return false;
    const Vector3 p = const_cast<ActorModel*>(this)->Position();
    const float dx = p.x - moveTarget.x, dz = p.z - moveTarget.z;
    return dx * dx + dz * dz <= range * range;
}

Vector3 ActorModel::MapPosition(uint16_t mapA, uint16_t mapB, Vector3 position)
{
    if (mapA == mapB)
        return position;
    const Vector3 link = MapLinkSource() ? MapLinkSource()(mapA, mapB) : Vector3{0, 0, 0};
    return {link.x, 0, link.z};
}

Ref<System::IEnumerator> ActorModel::CreateArrivalWait(float range)
{
    Ref<ActorModel> self(this);
    bool result = false;
    bool finished = false;
    while (!finished && currentSpeed <= 0)
    {
        if (!arrivePending)
            finished = true;
        else
            co_yield nullptr;
        if (IsDead(self.Get()))
            co_return;
    }
    while (!finished)
    {
        while (arriveTimer < 0.2f)
        {
            arriveTimer += GameClock::DeltaTime();
            co_yield nullptr;
            if (IsDead(self.Get()))
                co_return;
        }
        arriveTimer = 0;
        if (IsAtMoveTarget(range) || currentSpeed <= 0)
        {
            result = true;
            finished = true;
        }
    }
    if (arriveCallback)
    {
        std::function<void(bool)> call = std::move(arriveCallback);
        arriveCallback = nullptr;
        call(result);
    }
    StopMove();
}

void ActorModel::ResetPosition()
{
    path.clear();
    CachedTransform()->set_position({0, 0, 0});
}

Ref<ZorvoEngine::GameObject> ActorModel::CreateModelObject()
{
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(kObjectName));
    Ref<ActorModel> model = go->AddComponent<ActorModel>();
    model->avatar = go->AddComponent<ActorAvatar>();
    // The body that moves, collides and takes the scene's touches.
    Ref<ZorvoEngine::CharacterController> body = go->GetComponent<ZorvoEngine::CharacterController>();
    if (IsDead(body.Get()) && ZorvoEngine::CharacterController::IsAvailable())
        body = go->AddComponent<ZorvoEngine::CharacterController>();
    if (!IsDead(body.Get()))
        model->controller = std::make_shared<ControllerMotor>(body);
    model->groundMarker = go->AddComponent<GroundMarker>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(go.Get()));
    go->SetActive(false);
    return go;
}

Ref<ActorAvatar> ActorModel::GetOrAddAvatar()
{
    if (IsDead(avatar.Get()) || avatar->get_gameObject().Get() != get_gameObject().Get())
    {
        Ref<ZorvoEngine::GameObject> go = get_gameObject();
        avatar = go->GetComponent<ActorAvatar>();
        if (IsDead(avatar.Get()))
            avatar = go->AddComponent<ActorAvatar>();
    }
    return avatar;
}

Ref<System::IEnumerator> ActorModel::LoadAvatar(bool active, bool withPlate)
{
    Ref<ActorModel> self(this);
    if (!displayInfo || IsDead(avatar.Get()))
        co_return;
    SetControllerHeight(true, DefaultHeight());
    Ref<ZorvoEngine::Coroutine> load =
        CoroutineMgr::Start(avatar->LoadModel(CachedTransform(), displayInfo, quality, battleFlag, active)).Coroutine();
    co_yield load;
    if (IsDead(self.Get()) || !displayInfo)
        co_return;
    avatarLoaded = true;
    CreateHeadDisplay(active, withPlate);
    displayId = displayInfo->ActorId;
}

Ref<System::IEnumerator> ActorModel::ReloadAvatar(bool active, bool withPlate)
{
    Ref<ActorModel> self(this);
    avatarLoaded = false;
    Ref<ZorvoEngine::Coroutine> load = CoroutineMgr::Start(LoadAvatar(active, withPlate)).Coroutine();
    co_yield load;
    if (IsDead(self.Get()))
        co_return;
    ResetMoveSpeed();
}

void ActorModel::RefreshAvatar()
{
    if (!displayInfo || IsDead(avatar.Get()))
        return;
    CoroutineMgr::Start(avatar->LoadModel(CachedTransform(), displayInfo, quality, battleFlag, true));
    SetName(displayInfo->Name);
    SetSubtitle(displayInfo->Title);
}

void ActorModel::SetName(const Ref<System::String>& text)
{
    if (displayInfo)
        displayInfo->Name = GameText::StripPadding(text);
    if (!IsDead(headDisplay.Get()))
        headDisplay->UpdateName(true);
}

void ActorModel::SetSubtitle(const Ref<System::String>& text)
{
    if (displayInfo)
        displayInfo->Title = GameText::StripPadding(text);
    if (!IsDead(headDisplay.Get()))
        headDisplay->UpdateSubtitle(true);
}

Hook<bool(ActorModel&, int32_t)>& ActorModel::HostileTest()
{
    static Hook<bool(ActorModel&, int32_t)> test{"ActorModel", "HostileTest"};
    return test;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kHostileTestMade = (ActorModel::HostileTest(), true);

void ActorModel::CreateHeadDisplay(bool active, bool withPlate)
{
    (void)active;
    (void)withPlate;
    // Without the UI's layers (a run without the UI, or before the UI manager connects) there is
    // nowhere to put a head display: none is made.
    if (!IsDead(headDisplay.Get()) || !HeadDisplay::Layers().Installed())
        return;
    headDisplay = HeadDisplayManager::Create(Ref<ZorvoEngine::Component>(this));
    headDisplayHidden = false;
    if (teamMarkVisible && !IsDead(headDisplay.Get()))
        headDisplay->SetExtraShown(true);
}

void ActorModel::SetTeamMarkVisible(bool visible)
{
    teamMarkVisible = visible;
    if (!IsDead(headDisplay.Get()))
        headDisplay->SetExtraShown(visible);
}

void ActorModel::OnDestroy()
{
    // A destroyed model's panel goes back to the manager instead of staying over nothing.
    if (!IsDead(headDisplay.Get()))
        HeadDisplayManager::Release(headDisplay);
    headDisplay = nullptr;
}

void ActorModel::HideHeadDisplay()
{
    if (IsDead(headDisplay.Get()))
        return;
    headDisplayHidden = true;
    headDisplay->CachedGameObject()->SetActive(false);
}

void ActorModel::ShowHeadDisplay()
{
    if (IsDead(headDisplay.Get()))
        return;
    headDisplayHidden = false;
    headDisplay->CachedGameObject()->SetActive(true);
}

void ActorModel::ShowBubble(const Ref<System::String>& text, int32_t kind, float seconds)
{
    if (!IsDead(headDisplay.Get()))
        headDisplay->ShowBubble(kind, text, seconds);
}

void ActorModel::ShowBubbleText(int32_t textId, int32_t kind, float seconds)
{
    ShowBubble(GameText::GetText(textId), kind, seconds);
}

Ref<ZorvoEngine::GameObject> ActorModel::GetHeadAnchor()
{
    return IsDead(headAnchor.Get()) ? GetHeadDisplayTarget() : headAnchor;
}

Ref<System::String> ActorModel::GetHeadName()
{
    return displayInfo ? displayInfo->Name : nullptr;
}

Ref<System::String> ActorModel::GetHeadSubtitle()
{
    return displayInfo ? displayInfo->Title : nullptr;
}

void ActorModel::SetDisplayValue(int32_t value)
{
    if (displayInfo)
        displayInfo->ValueI = value;
    // The display value is the title the name plate shows.
    if (!IsDead(headDisplay.Get()))
        headDisplay->SetTitleById(value, true);
}

void ActorModel::SetSubtitleAndValue(int32_t value, const Ref<System::String>& text)
{
    SetDisplayValue(value);
    SetSubtitle(text);
}

void ActorModel::CreateHeadAnchor()
{
    if (!displayInfo)
        return;
    if (IsDead(headAnchor.Get()))
        headAnchor = System::New<ZorvoEngine::GameObject>(System::String::New(kHeadAnchorName));
    Ref<ZorvoEngine::Transform> t = headAnchor->get_transform();
    t->SetParent(CachedTransform(), false);
    IActorMotor* motor = Motor();
    const float height = motor != nullptr && motor->IsAlive() ? motor->Height() : 0.0f;
    t->set_localPosition(Vector3{0, (height + 0.2f) * displayInfo->Scale, 0});
    t->set_localScale(Vector3{1, 1, 1});
}

void ActorModel::SetControllerHeight(bool enable, float height)
{
    IActorMotor* motor = Motor();
    if (motor == nullptr || !motor->IsAlive())
        return;
    if (enable)
    {
        motor->SetColliderEnabled(true);
        if (height < motor->StepOffset())
        {
            LogString("Model " + std::to_string(displayInfo ? displayInfo->DisplayId : 0) + ": controller height " +
                      std::to_string(height) + " is below the step offset; the step offset is used.");
            height = motor->StepOffset();
        }
        motor->SetHeight(height);
        motor->SetRadius(std::min(DefaultRadius(), height * 0.5f));
        motor->SetCenter(Vector3{0, height * 0.5f, 0});
        SetGroundMarkerSize(DefaultRadius());
    }
    else
    {
        const Vector3 c = motor->Center();
        motor->SetCenter(Vector3{c.x, DefaultRadius(), c.z});
        motor->SetColliderEnabled(false);
    }
    if (!IsDead(headAnchor.Get()))
        headAnchor->get_transform()->set_localPosition(Vector3{0, (height + 0.2f) * (displayInfo ? displayInfo->Scale : 1.0f), 0});
}

void ActorModel::SetControllerRadius(float radius)
{
    IActorMotor* motor = Motor();
    if (motor == nullptr || !motor->IsAlive())
        return;
    if (radius == 0)
        radius = std::min(DefaultRadius(), motor->Height() * 0.5f);
    motor->SetRadius(radius);
    SetGroundMarkerSize(radius);
}

void ModelTouch::Bind(ActorModel& model)
{
    m_Model = System::WeakRef<ActorModel>(Ref<ActorModel>(&model));
    pending = false;
}

namespace
{
// The render object of a model's loaded body: its skinned renderer's object, else its mesh
// renderer's; null without a loaded body.
Ref<ZorvoEngine::GameObject> BodyRenderObject(const Ref<ActorAvatar>& avatar)
{
    if (IsDead(avatar.Get()))
        return nullptr;
    const Ref<CharacterModel> body = avatar->GetModel();
    if (IsDead(body.Get()))
        return nullptr;
    if (!IsDead(body->skinnedRenderer.Get()))
        return body->skinnedRenderer->get_gameObject();
    if (!IsDead(body->meshRenderer.Get()))
        return body->meshRenderer->get_gameObject();
    return nullptr;
}

constexpr int32_t kTouchLayer = 9;
} // namespace

void ActorModel::BindTouchTarget()
{
    const Ref<ZorvoEngine::GameObject> object = BodyRenderObject(avatar);
    if (IsDead(object.Get()))
        return;
    object->set_layer(kTouchLayer);
    touchComponent = object->GetComponent<ModelTouch>();
    if (!IsDead(touchComponent.Get()))
        touchComponent->Bind(*this);
}

void ActorModel::BindHeadDisplay()
{
    const Ref<ZorvoEngine::GameObject> object = BodyRenderObject(avatar);
    if (IsDead(object.Get()))
        return;
    object->set_layer(kTouchLayer);
    const Ref<ModelTargetRelay> relay = object->GetComponent<ModelTargetRelay>();
    if (!IsDead(relay.Get()))
        relay->SetTarget(Ref<ZorvoEngine::Component>(this));
}

float ActorModel::ReachAt(Vector3 point)
{
    (void)point;
    IActorMotor* motor = Motor();
    return motor != nullptr && motor->IsAlive() ? motor->Radius() : 0.0f;
}

void ActorModel::SetGroundMarkerSize(float radius)
{
    if (!IsDead(groundMarker.Get()))
        groundMarker->size = radius + GroundMarker::kMargin;
}

void ActorModel::AlignControllerCenter()
{
    IActorMotor* motor = Motor();
    if (motor == nullptr || !motor->IsAlive())
        return;
    const Vector3 c = motor->Center();
    motor->SetCenter(Vector3{c.x, motor->Radius(), c.z});
}

Ref<ZorvoEngine::GameObject> ActorModel::GetHeadDisplayTarget()
{
    return IsDead(headDisplayTarget.Get()) ? get_gameObject() : headDisplayTarget;
}

void ActorModel::ReapplyIds()
{
    if (idSet.empty())
        return;
    const std::vector<int32_t> ids(idSet.begin(), idSet.end());
    for (int32_t id : ids)
        AddId(id);
}

void ActorModel::ResetForPool()
{
    // A pooled model keeps no battle animation of its last figure.
    animationEnd = nullptr;
    animationEndTimer = -1;
    cachedPose = -1;
    battleCode = 0;
    // Nor the lock its last owner put on its movement (a battle's unit).
    movementLocked = false;
    CancelPath();
    if (displayInfo)
        displayInfo->Reset();
    headDisplayPaused = false;
    followEnabled = false;
    quality = 0;
    battleFlag = false;
    useGravity = true;
    pathRetryTime = 0;
    pathTarget = {0, 0, 0};
    blockedTime = 0;
    idSet.clear();
    lookTarget = nullptr;
    lookDirection = {0, 0, 0};
    displayId = 0;
    followTarget = nullptr;
    if (!IsDead(attachmentA.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(attachmentA.Get()));
    attachmentA = nullptr;
    if (!IsDead(attachmentB.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(attachmentB.Get()));
    attachmentB = nullptr;
    if (!IsDead(headDisplay.Get()))
        HeadDisplayManager::Release(headDisplay);
    headDisplay = nullptr;
    headDisplayHidden = false;
    if (!IsDead(avatar.Get()))
        avatar->Unload();
    avatarLoaded = false;
    headDisplayTarget = nullptr;
    if (!IsDead(targetMarker.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(targetMarker.Get()));
    targetMarker = nullptr;
}

void ActorModel::UpdateMovement()
{
    const float dt = GameClock::DeltaTime();
    Ref<ZorvoEngine::Transform> t = CachedTransform();
    IActorMotor* motor = Motor();
    const bool alive = motor != nullptr && motor->IsAlive();
    if (movementLocked || battleFlag)
    {
        pathTarget = {0, 0, 0};
    }
    else
    {
        facing = {0, 0, 0};
        if (alive)
        {
            Vector3 position = t->get_position();
            if (!path.empty())
            {
                waypoint = path.front();
                waypoint.y = position.y;
                while (!path.empty())
                {
                    if ((waypoint - position).get_squaredLength() >= waypointReach * waypointReach)
                        break;
                    path.pop_front();
                    if (path.empty())
                        waypoint = position;
                    else
                    {
                        waypoint = path.front();
                        waypoint.y = position.y;
                    }
                }
                moveOffset = waypoint - position;
            }
            if (!path.empty())
                moveOffset = moveOffset.get_squaredLength() <= stopThreshold ? Vector3{0, 0, 0} : waypoint - position;
            if (moveOffset.get_squaredLength() > 1e-10f)
            {
                lookDirection = {0, 0, 0};
                facing = moveOffset.get_normalized();
            }
            currentSpeed = std::min(moveOffset.get_length(), 1.0f) * moveSpeed;
            if (motor->IsGrounded() || !useGravity)
                verticalSpeed = 0;
            else
                verticalSpeed -= gravity * dt;
            if (jumpRequested)
            {
                jumpRequested = false;
                if (!jumping)
                {
                    jumping = true;
                    jumpBaseY = position.y;
                }
                const float h = jumpBaseY + jumpHeight - position.y;
                if (h > 0)
                    verticalSpeed = std::sqrt(2 * h * gravity);
            }
            if (verticalSpeed < -gravity)
            {
                // Fallen through the ground: back on the ground point below, or, off the walkable
                // ground (where there is none to stand on), on its nearest point.
                Vector3 standAt = position;
                const IPathSeeker* ground = PathSeeker();
                if (ground != nullptr && !ground->IsWalkable(position))
                    ground->NearestWalkable(position, standAt);
                t->set_position(GameUtil::GetGroundPoint(standAt, motor->Radius()));
                verticalSpeed = 0;
                position = t->get_position();
            }
            Vector3 velocity = moveOffset.get_normalized() * currentSpeed;
            if (path.empty() && dt > 0 && moveReach >= 0 && velocity.get_length() * dt > moveReach)
            {
                velocity = velocity * (moveReach / (velocity.get_length() * dt));
                currentSpeed = velocity.get_length();
            }
            // The step the move asked for: one that the ground's edge or a body holds back for long ends a path.
            const Vector3 asked = velocity * dt;
            if (dt > 0 && velocity.get_squaredLength() > 0)
            {
                // Every move stays on the walkable ground: a stick's, and a path's whose end or
                // corner lies beyond it.
                const Vector3 step = velocity * dt;
                const Vector3 kept = KeepOnWalkableGround(position, step);
                if (kept != step)
                {
                    velocity = kept * (1.0f / dt);
                    currentSpeed = velocity.get_length();
                }
            }
            if (motor->IsEnabled())
            {
                motor->Move((velocity + Vector3{0, verticalSpeed, 0}) * dt);
                // A body that a wall's slope slid off the walkable ground stays where it stood: it
                // never ends a frame beyond the ground it stood on.
                const IPathSeeker* ground = PathSeeker();
                const Vector3 moved = t->get_position();
                if (ground != nullptr && ground->IsWalkable(position) && !ground->IsWalkable(moved))
                    t->set_position(Vector3{position.x, moved.y, position.z});
                TrackBlockedWalk(position, asked, dt);
            }
            if (!IsDead(avatar.Get()))
                avatar->SetMoveBlend(path.empty() ? currentSpeed : moveSpeed);
            if (path.empty())
            {
                moveOffset = {0, 0, 0};
                moveReach = -1;
            }
        }
        if (lookDirection.get_squaredLength() > 0)
        {
            t->set_rotation(Quaternion::Lerp(t->get_rotation(), Quaternion::LookRotation(lookDirection), turnSpeed * dt));
            lookDirection = {0, 0, 0};
        }
        else if (facing.get_squaredLength() > 0)
        {
            t->set_rotation(Quaternion::Lerp(t->get_rotation(), Quaternion::LookRotation(facing), turnSpeed * dt));
        }
    }
    if (jumping && alive && motor->IsGrounded())
        jumping = false;
}

Vector3 ActorModel::KeepOnWalkableGround(Vector3 from, Vector3 step)
{
    const IPathSeeker* ground = PathSeeker();
    if (ground == nullptr)
        return step;
    if (ground->IsWalkable(from + step))
        return step;
    if (!ground->IsWalkable(from))
    {
        // Off the ground (put there, or the ground changed under it): only towards it.
        Vector3 nearest;
        if (!ground->NearestWalkable(from, nearest))
            return step;
        auto flat = [&](Vector3 p) { return (p.x - nearest.x) * (p.x - nearest.x) + (p.z - nearest.z) * (p.z - nearest.z); };
        return flat(from + step) <= flat(from) ? step : Vector3{0, 0, 0};
    }
    for (const Vector3 part : {Vector3{step.x, 0, 0}, Vector3{0, 0, step.z}})
        if (part.get_squaredLength() > 0 && ground->IsWalkable(from + part))
            return part;
    return Vector3{0, 0, 0};
}

void ActorModel::TrackBlockedWalk(Vector3 from, Vector3 step, float dt)
{
    const float wanted = std::sqrt(step.x * step.x + step.z * step.z);
    if (path.empty() || wanted <= 1e-6f || dt <= 0)
    {
        blockedTime = 0;
        return;
    }
    const Vector3 to = Position();
    const float went = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    if (went >= wanted * kBlockedStepPart)
    {
        blockedTime = 0;
        return;
    }
    blockedTime += dt;
    if (blockedTime < kBlockedWalkSeconds)
        return;
    // Walking on the spot would go on for good: the walk ends where the body stands.
    blockedTime = 0;
    CancelPath();
    moveOffset = {0, 0, 0};
    currentSpeed = 0;
}

void ActorModel::FollowTarget()
{
    if (IsDead(followTarget.Get()))
    {
        followEnabled = false;
        return;
    }
    const Vector3 target = followTarget->get_position();
    const Vector3 position = Position();
    const float d = Vector3::Distance(position, target);
    if (d >= 8)
        Place(0, -1, target);
    else if (d >= 2)
    {
        Vector3 point = Vector3::Lerp(position, target, 0.7f);
        point.y = 0;
        MoveTo(true, true, point);
    }
}

void ActorModel::UpdateFollow()
{
    if (followEnabled)
        FollowTarget();
}

void ActorModel::Update()
{
    UpdateAnimationEnd(GameClock::DeltaTime());
    UpdateMovement();
    // The head display follows the model once its movement is done.
    if (!IsDead(headDisplay.Get()) && !headDisplayPaused)
        headDisplay->FollowTarget();
    UpdateFollow();
}
} // namespace Game
