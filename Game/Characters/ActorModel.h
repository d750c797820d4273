#pragma once
// The component that moves a scene character: display data with typed accessors (ActorModelBase),
// waypoint walking with turning, gravity and jumps, path requests, move orders and the arrival wait
// (ActorModel). The body it moves is reached through a motor: the character controller of the
// model's object, or a flat-ground motor on an object without one. Paths come from the installed
// path seeker.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/HeadDisplay.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game
{
// What moves the model's object: a character controller's operations.
class IActorMotor
{
public:
    virtual ~IActorMotor() = default;
    virtual bool IsAlive() = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsGrounded() = 0;
    virtual void Move(ZorvoEngine::Vector3 delta) = 0;
    virtual float Radius() = 0;
    // The body height the motor stands for (the head anchor sits above it).
    virtual float Height() = 0;
    // Sizing: the body's height, radius and centre, the step it climbs, its collider switched on or off.
    virtual void SetHeight(float value) = 0;
    virtual void SetRadius(float value) = 0;
    virtual ZorvoEngine::Vector3 Center() = 0;
    virtual void SetCenter(ZorvoEngine::Vector3 value) = 0;
    virtual float StepOffset() = 0;
    virtual bool IsColliderEnabled() = 0;
    virtual void SetColliderEnabled(bool on) = 0;
};

// Moves a transform over the ground plane at height 0: never below it, grounded on it.
class FlatGroundMotor final : public IActorMotor
{
public:
    explicit FlatGroundMotor(System::Ref<ZorvoEngine::Transform> transform, float radius = 0.5f, float height = 2.0f)
        : m_Transform(std::move(transform)), m_Radius(radius), m_Height(height)
    {
    }
    bool IsAlive() override;
    bool IsEnabled() override { return enabled; }
    bool IsGrounded() override { return m_Grounded; }
    void Move(ZorvoEngine::Vector3 delta) override;
    float Radius() override { return m_Radius; }
    float Height() override { return m_Height; }
    void SetHeight(float value) override { m_Height = value; }
    void SetRadius(float value) override { m_Radius = value; }
    ZorvoEngine::Vector3 Center() override { return m_Center; }
    void SetCenter(ZorvoEngine::Vector3 value) override { m_Center = value; }
    float StepOffset() override { return kStepOffset; }
    bool IsColliderEnabled() override { return m_ColliderEnabled; }
    void SetColliderEnabled(bool on) override { m_ColliderEnabled = on; }
    // A character controller's step.
    static constexpr float kStepOffset = 0.3f;
    bool enabled = true;

private:
    System::Ref<ZorvoEngine::Transform> m_Transform;
    float m_Radius;
    float m_Height;
    ZorvoEngine::Vector3 m_Center{0, 1, 0};
    bool m_Grounded = true;
    bool m_ColliderEnabled = true;
};

// A physics character controller as the motor.
class ControllerMotor final : public IActorMotor
{
public:
    explicit ControllerMotor(System::Ref<ZorvoEngine::CharacterController> controller) : m_Controller(std::move(controller)) {}
    bool IsAlive() override;
    bool IsEnabled() override;
    bool IsGrounded() override;
    void Move(ZorvoEngine::Vector3 delta) override;
    float Radius() override;
    float Height() override;
    void SetHeight(float value) override;
    void SetRadius(float value) override;
    ZorvoEngine::Vector3 Center() override;
    void SetCenter(ZorvoEngine::Vector3 value) override;
    float StepOffset() override;
    bool IsColliderEnabled() override { return IsEnabled(); }
    void SetColliderEnabled(bool on) override;

private:
    System::Ref<ZorvoEngine::CharacterController> m_Controller;
};

// A path found (or not) by the path seeker.
struct FoundPath
{
    bool error = false;
    std::vector<ZorvoEngine::Vector3> points;
};

// The path-finding kit's seeker. By default the actors ask the kit's active host, which answers in
// its Update; tests install seekers of their own.
class IPathSeeker
{
public:
    virtual ~IPathSeeker() = default;
    // Whether the kit has an active instance to ask (orders with paths stop without one).
    virtual bool HasActiveInstance() const { return true; }
    virtual void StartPath(ZorvoEngine::Vector3 from, ZorvoEngine::Vector3 to, std::function<void(const FoundPath&)> done) = 0;
    // The walkable ground the paths run on, for what moves without one: whether a point lies on it
    // (true without a graph: there is nothing to keep to), its point nearest to a point (false
    // without a graph) and the rectangle it spans (false without a graph).
    virtual bool IsWalkable(ZorvoEngine::Vector3) const { return true; }
    virtual bool NearestWalkable(ZorvoEngine::Vector3, ZorvoEngine::Vector3&) const { return false; }
    virtual bool GroundBounds(ZorvoEngine::Vector3&, ZorvoEngine::Vector3&) const { return false; }
};

// The marker on the ground under a model: its size follows the controller's radius (radius + 0.2).
class GroundMarker final : public GameBehaviour
{
    ZORVO_CLASS(GroundMarker, GameBehaviour)

public:
    static constexpr float kMargin = 0.2f;
    float size = 0;
};

class ActorModel;

// The touch component of a model's render object: the model it is bound to (touches on the object
// belong to that model) and whether a touch waits to be handled.
class ModelTouch final : public GameBehaviour
{
    ZORVO_CLASS(ModelTouch, GameBehaviour)

public:
    // Keeps the model and drops a touch that waited for the previous one.
    void Bind(ActorModel& model);
    System::Ref<ActorModel> GetModel() const { return m_Model.Lock(); }
    bool pending = false;

private:
    System::WeakRef<ActorModel> m_Model;
};

class ActorModelBase : public GameBehaviour
{
    ZORVO_CLASS(ActorModelBase, GameBehaviour)

public:
    uint8_t quality = 0;
    System::Ref<EffectDisplayInfo> displayInfo;
    bool movementLocked = false;
    std::set<int32_t> idSet;

    virtual void OnMoveSpeedChanged() {}
    virtual void OnDisplayChanged() {}

    bool AddId(int32_t id);
    bool RemoveId(int32_t id);
    void ClearIds() { idSet.clear(); }

    int32_t GetInfoId() const;
    uint8_t GetInfoMark() const;
    void SetInfoMark(uint8_t value);
    uint16_t GetInfoCode() const;
    float GetInfoMoveSpeed() const;
    void SetInfoMoveSpeed(float value);
    uint8_t GetInfoFlagA() const;
    uint8_t GetInfoFlagB() const;
    uint16_t GetInfoNumber() const;
    System::Ref<System::String> GetInfoName() const;
    float GetInfoDuration() const;
    float GetInfoFadeTime() const;
    uint8_t GetInfoFlagC() const;
    void SetInfoFlagC(uint8_t value);
    uint8_t GetInfoFlagD() const;
};

class ActorModel final : public ActorModelBase, public IPoolable, public IHeadDisplayTarget
{
    ZORVO_CLASS(ActorModel, ActorModelBase)

public:
    using Vector3 = ZorvoEngine::Vector3;

    // The installed path seeker (the kit's by default; null: no path finding).
    static IPathSeeker*& PathSeeker();
    // The seeker that asks the path-finding kit (the default of PathSeeker).
    static IPathSeeker* KitSeeker();
    // The link point between two maps (x, z); the data tables answer once installed, else (0, 0).
    static Hook<Vector3(uint16_t fromMap, uint16_t toMap)>& MapLinkSource();
    // The player's current map.
    static Hook<uint16_t()>& CurrentMapSource();

    // Counts the models ever made: a holder that found none on an object looks again only when this
    // has changed.
    ActorModel() { ++MadeCount(); }
    static uint64_t& MadeCount()
    {
        static uint64_t made = 0;
        return made;
    }

    int32_t displayId = 0;
    bool battleFlag = false;
    bool useGravity = true;
    float gravity = 20;
    float turnSpeed = 20;
    Vector3 moveOffset{0, 0, 0};
    float moveReach = -1; // how far this frame's move without a path may go (negative: as far as its speed)
    Vector3 facing{0, 0, 0};
    float currentSpeed = 0;
    float verticalSpeed = 0;
    float moveSpeed = 8;
    uint8_t runMode = 0;
    Vector3 waypoint{0, 0, 0};
    bool jumpRequested = false;
    bool jumping = false;
    float jumpBaseY = 0;
    float jumpHeight = 4;
    System::Ref<ActorAvatar> avatar;
    std::shared_ptr<IActorMotor> controller;
    uint8_t pathState = 0;
    std::deque<Vector3> path;
    float waypointReach = 0.4f;
    float stopThreshold = 0.1f;
    float pathRetryTime = 0;
    Vector3 pathTarget{0, 0, 0};
    System::Ref<ActorModel> lookTarget;
    Vector3 lookDirection{0, 0, 0};
    CoroutineHandle moveRoutine;
    uint16_t moveTargetMap = 0;
    Vector3 moveTarget{0, 0, 0};
    bool arrivePending = false;
    float arriveTimer = 0;
    std::function<void(bool)> arriveCallback;
    System::Ref<ZorvoEngine::Transform> followTarget;
    bool followEnabled = false;
    bool goingToTarget = false;
    System::Ref<ZorvoEngine::GameObject> attachmentA;
    // The model object's ground marker (null on models made without CreateModelObject).
    System::Ref<GroundMarker> groundMarker;

    // What the scene spawner sets per spawn kind: the role byte (0 followers, 1 characters and battle
    // units, 2 other figures), whether the model shows the player's own character, the model flag and
    // the two display bytes of battle units.
    uint8_t roleByte = 0;
    bool ownPlayer = false;
    uint8_t modelFlag = 0;
    uint8_t displayByteA = 0;
    uint8_t displayByteB = 0;

    static constexpr const char* kObjectName = "ActorModel";
    // The pooled model object: inactive, kept through scene loads, with the model, its avatar, its
    // character controller and its ground marker.
    static System::Ref<ZorvoEngine::GameObject> CreateModelObject();
    // The avatar of the model's object (a clone's field is taken from its own object).
    System::Ref<ActorAvatar> GetOrAddAvatar();
    void OnSpawn() override {}
    void OnDespawn() override { ResetForPool(); }

    // The installed motor; else the object's character controller, else the flat-ground motor on the
    // model's own transform.
    IActorMotor* Motor();

    void SetDisplayInfo(const System::Ref<EffectDisplayInfo>& info);
    // The key of the model's timing row: the model its display shows (a battle unit's display is
    // named by its place, not by its model); displayId without a display.
    int32_t TimingRowId() const;
    void SetVisible(bool show);
    bool IsMoving() const { return currentSpeed > 0; }
    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float value) { moveSpeed = value; }
    System::Ref<ZorvoEngine::GameObject> GetExtraObject() const { return attachmentA; }
    bool IsGoingToTarget() const { return goingToTarget; }
    void SetGoingToTarget(bool value) { goingToTarget = value; }

    void StopMove();
    void SetVelocity(float x, float y, float z);
    // The same for this frame, its step going no farther than reach along the way however long the
    // frame (a follower closing on its leader stops at its distance at any frame rate).
    void SetVelocity(float x, float y, float z, float reach);
    void MoveTo(bool usePath, bool force, Vector3 target);
    void SlideTowards(Vector3 target, float t, float minDistance);
    void WalkToTarget(uint16_t targetMap, std::function<void(bool)> callback, Vector3 position, float reach);
    // Kind 3 walks there; every other kind stops and places the model. Kind 1 first creates (or
    // restarts) the placement flash in targetMarker, which leaves one afterimage at the starting point.
    // Headings in 0..360000 are millidegrees; others face the position.
    void Place(int32_t kind, int32_t headingMillidegrees, Vector3 position);
    void SetHeading(int32_t degrees);

    void UpdateMovement();
    // The flat step of a move, kept on the walkable ground: the whole step when it
    // ends on it, else its part along x or along z that does (sliding along the edge), else none.
    // From off the ground a step is held back only when it leads farther from the ground.
    static Vector3 KeepOnWalkableGround(Vector3 from, Vector3 step);
    // A walk along a path that the body has not followed for this long (blocked by a wall or another
    // body) cannot go on: the path is dropped and the model stands.
    static constexpr float kBlockedWalkSeconds = 0.5f;
    // The body went less than this part of a frame's step: that frame it was blocked.
    static constexpr float kBlockedStepPart = 0.2f;
    float blockedTime = 0;
    // Counts the time the body did not follow the path's step (from where it stood before the move).
    void TrackBlockedWalk(Vector3 from, Vector3 step, float dt);
    void UpdateFollow();
    void Update();
    void FollowTarget();
    void SetFollowTarget(System::Ref<ZorvoEngine::Transform> target) { followTarget = std::move(target); }
    void SetFollowEnabled(bool on) { followEnabled = on; }
    bool GetFollowEnabled() const { return followEnabled; }
    void FaceTowards(bool turnNow, Vector3 point);
    void CancelPath();
    int32_t OnPathFound(const FoundPath& found);
    void ClearMoveTarget();
    void ResumeMoveTarget();
    System::Ref<System::IEnumerator> CreateArrivalWait(float range);
    bool IsAtMoveTarget(float range) const;
    static Vector3 MapPosition(uint16_t mapA, uint16_t mapB, Vector3 position);
    void ResetPosition();

    // Loads the avatar from the display info (nothing without one): the controller first takes the
    // display info's body height, then the avatar loads, then the name plate and the display id.
    System::Ref<System::IEnumerator> LoadAvatar(bool active, bool withPlate);
    System::Ref<System::IEnumerator> ReloadAvatar(bool active, bool withPlate);
    // Starts the avatar load without waiting and re-applies the two texts.
    void RefreshAvatar();
    void ResetMoveSpeed() { moveSpeed = displayInfo ? displayInfo->FloatParam : 8.0f; }
    // The name and second text without their fixed-width padding.
    void SetName(const System::Ref<System::String>& text);
    void SetSubtitle(const System::Ref<System::String>& text);
    // Prepares the model for reuse from the pool.
    void ResetForPool();
    bool avatarLoaded = false;

    // The display value of the display info, which its head display shows as the title.
    void SetDisplayValue(int32_t value);
    int32_t GetDisplayValue() const { return displayInfo ? displayInfo->ValueI : 0; }
    void SetSubtitleAndValue(int32_t value, const System::Ref<System::String>& text);
    // With a display info: the head anchor object (made once, under the model) at the motor's body
    // height + 0.2 times the display scale.
    void CreateHeadAnchor();
    // The display info's body radius and height in metres (its effect row's millimetre values).
    float DefaultRadius() const { return displayInfo ? displayInfo->FadeSeconds : 0.0f; }
    float DefaultHeight() const { return displayInfo ? displayInfo->DurationSeconds : 0.0f; }
    // Enabled: the controller's collider on, the height (at least the controller's step, logged
    // when raised), a radius of at most half of it, the centre at half height. Disabled: the centre
    // at the default radius's height and the collider off. Then the head anchor, when it exists,
    // moves above the height. The ground marker's size becomes the default radius + 0.2 (enabled).
    void SetControllerHeight(bool enable, float height);
    // Radius 0 takes the default radius, at most half the controller's height; the ground marker's
    // size becomes the radius + 0.2.
    void SetControllerRadius(float radius);
    // The centre at the controller radius's height (the body stands on its lowest point).
    void AlignControllerCenter();
    // The avatar body's render object (its skinned renderer's, else its mesh renderer's) goes on layer
    // 9 and its touch component, when it has one, is bound to this model.
    void BindTouchTarget();
    System::Ref<ModelTouch> touchComponent;
    // The avatar body's render object goes on layer 9 and its target relay reports this model.
    void BindHeadDisplay();
    // What the battle asks of the model's animator (ActorModelAnimation.cpp). Without a live animator
    // (and, where it says so, its controller) they change nothing, and the arrival and death call back
    // at once; with one the callback runs when the animation entered ends (its state's length later).
    void PlayAnimState(int32_t kind);
    // The layer settings of an object kind on a live model (kinds and their animation states share
    // their numbers); a missing or destroyed model is left alone.
    static void SetLayerByKind(const System::Ref<ActorModel>& model, int32_t kind);
    void SetPose(float value);
    void TriggerAdvance();
    void PlayArrival(std::function<void()> done);
    void PlayDeath(std::function<void()> done);
    // Steps a kept arrival or death callback on the game clock.
    void UpdateAnimationEnd(float deltaTime);
    static constexpr int32_t kArrivalState = 6;
    float cachedPose = -1;
    std::function<void()> animationEnd;
    float animationEndTimer = -1;
    // How far the model reaches for a point: its body's radius (the motor's), which units and scene
    // objects add half a metre to before they ask whether the player stands within it.
    float ReachAt(Vector3 point);
    // The ground marker's size for a controller radius.
    void SetGroundMarkerSize(float radius);
    // The object the head display follows: the target while it lives, else the model's own object.
    void SetHeadDisplayTarget(System::Ref<ZorvoEngine::GameObject> target) { headDisplayTarget = std::move(target); }
    System::Ref<ZorvoEngine::GameObject> GetHeadDisplayTarget();
    // Every id of the set passed to AddId again.
    void ReapplyIds();
    // The two plain values (the first is the battle code).
    int32_t GetBattleCode() const { return battleCode; }
    void SetBattleCode(int32_t value) { battleCode = value; }
    int32_t GetValueB() const { return valueB; }
    void SetValueB(int32_t value) { valueB = value; }

    // The head display (made at the end of the avatar load while the UI's layer roots exist,
    // released by the reset) and what it asks of the model.
    void CreateHeadDisplay(bool active, bool withPlate);
    void OnDestroy();
    void HideHeadDisplay();
    void ShowHeadDisplay();
    // The team mark is the head display's extra row; the flag is kept for a display made later.
    void SetTeamMarkVisible(bool visible);
    bool teamMarkVisible = false;
    void ShowBubble(const System::Ref<System::String>& text, int32_t kind, float seconds);
    void ShowBubbleText(int32_t textId, int32_t kind, float seconds);
    System::Ref<ZorvoEngine::GameObject> GetHeadAnchor() override;
    System::Ref<ZorvoEngine::GameObject> GetHeadTargetObject() override { return CachedGameObject(); }
    System::Ref<ZorvoEngine::Component> GetHeadOwner() override { return System::Ref<ZorvoEngine::Component>(this); }
    int32_t GetHeadSide() override { return headSide; }
    bool IsHeadHostile(int32_t type) override { return HostileTest() && HostileTest()(*this, type); }
    System::Ref<System::String> GetHeadName() override;
    System::Ref<System::String> GetHeadSubtitle() override;
    // The hostility test of the name colour (none installed: nobody is hostile).
    static Hook<bool(ActorModel&, int32_t type)>& HostileTest();
    System::Ref<HeadDisplay> headDisplay;
    bool headDisplayHidden = false;
    int32_t headSide = 0;

    static constexpr const char* kHeadAnchorName = "HeadAnchor";
    bool headDisplayPaused = false;
    System::Ref<ZorvoEngine::GameObject> headAnchor;
    System::Ref<ZorvoEngine::GameObject> headDisplayTarget;
    System::Ref<ZorvoEngine::GameObject> attachmentB;
    // The placement flash's object (an AfterimageTrail), or null.
    System::Ref<ZorvoEngine::GameObject> targetMarker;
    int32_t battleCode = 0;
    int32_t valueB = 0;

private:
    Vector3 Position() { return CachedTransform()->get_position(); }
    std::shared_ptr<IActorMotor> m_DefaultMotor;
};
} // namespace Game
