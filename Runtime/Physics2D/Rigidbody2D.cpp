#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Rigidbody2D)

namespace
{
using Physics2DMath::IsFinite;

Transform* Rigidbody2DTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

bool Rigidbody2DLive(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

void HandleRigidbody2DTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D&>(receiver).OnTransformChanged(uint32_t(data.GetInt()));
}
void HandleRigidbody2DAnimatorMove(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D&>(receiver).OnAnimatorMoveBuiltin(*static_cast<RootMotionRecord2D*>(data.GetPointer()));
}

void CollectColliders(Transform& transform, std::vector<Collider2D*>& colliders)
{
    Zorvo::GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (Collider2D* collider = dynamic_object_cast<Collider2D>(&go->GetComponentAtIndex(i)))
            if (collider->GetEnabled())
                colliders.push_back(collider);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), colliders);
}

// The joint components on a body's joints, each once, gathered before any of them is rebuilt.
std::vector<Joint2D*> JointsOf(b2Body& body)
{
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = edge->joint->GetUserData().joint)
            if (std::find(joints.begin(), joints.end(), joint) == joints.end())
                joints.push_back(joint);
    return joints;
}
} // namespace

Rigidbody2D* FindAttachedRigidbody(Zorvo::GameObject& go, const Rigidbody2D* ignore)
{
    auto usable = [ignore](Zorvo::GameObject& g) -> Rigidbody2D* {
        Rigidbody2D* body = static_cast<Rigidbody2D*>(g.GetComponentExactClassID(ClassID_Rigidbody2D));
        return body != nullptr && body != ignore && g.IsActiveInHierarchy() ? body : nullptr;
    };
    if (Rigidbody2D* own = usable(go))
        return own;
    Transform* transform = static_cast<Transform*>(go.GetTransform());
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
        if (Zorvo::GameObject* parentObject = parent->GetGameObjectPtr())
            if (Rigidbody2D* body = usable(*parentObject))
                return body;
    return nullptr;
}

Rigidbody2D::Rigidbody2D(int memLabel) : Zorvo::Component(memLabel), m_DepthNode(this), m_InterpolationNode(this) {}

Rigidbody2D::~Rigidbody2D() {}

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
        {
            bool fixedAngle = (m_Constraints & kFreezeRotation2D) != 0;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            bool read = true;
            if constexpr (requires { transfer.DidReadLastField(); })
                read = transfer.DidReadLastField();
            if (read)
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation2D) : (m_Constraints & ~kFreezeRotation2D);
        }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::isnan(m_Mass) ? 1.0f : std::clamp(m_Mass, 1e-4f, 1e6f);
    m_LinearDrag = std::isnan(m_LinearDrag) ? 0.0f : std::clamp(m_LinearDrag, 0.0f, 1e6f);
    m_AngularDrag = std::isnan(m_AngularDrag) ? 0.05f : std::clamp(m_AngularDrag, 0.0f, 1e6f);
    m_GravityScale = std::isnan(m_GravityScale) ? 1.0f : std::clamp(m_GravityScale, -1e6f, 1e6f);
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// ---- Body -----------------------------------------------------------------------------------------------

void Rigidbody2D::CreateBody()
{
    b2World* world = GetBox2DWorld();
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = (m_Constraints & kFreezeRotation2D) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.allowSleep = m_SleepingMode != 0;
    def.awake = m_SleepingMode != 2;
    def.enabled = true;
    def.userData.rigidbody = this;
    Transform* transform = Rigidbody2DTransformOf(*this);
    if (Rigidbody2DLive(*this) && transform != nullptr)
    {
        transform->GetPositionAndRotation(m_WrittenPosition, m_WrittenRotation);
        if (IsFinite(m_WrittenPosition))
            def.position.Set(m_WrittenPosition.x, m_WrittenPosition.y);
        const float angle = Physics2DMath::ZAngle(m_WrittenRotation);
        def.angle = std::isfinite(angle) ? angle : 0.0f;
    }
    m_Body = world->CreateBody(&def);
    m_Body->ResetMassData();
    m_Primed = false;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddRigidbody(*this);
}

void Rigidbody2D::DestroyBody(int mode)
{
    if (m_Body == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    if (m_Body->GetFixtureList() != nullptr)
        GetAttachedColliders(colliders);
    const bool live = Rigidbody2DLive(*this);
    for (Collider2D* collider : colliders)
    {
        if (live)
            collider->RecreateFixtures(false, this);
        else
            collider->DestroyFixtures(false);
    }
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (manager != nullptr)
        manager->RemoveRigidbodyContacts(*this);
    UpdateConstraintJoints(true);
    for (Joint2D* joint : JointsOf(*m_Body))
        joint->DestroyJoint(mode == 1 || mode == 2);
    b2World* world = m_Body->GetWorld();
    // Colliders whose fixtures are still on the body drop them before the body goes.
    std::vector<Collider2D*> remaining;
    GetAttachedColliders(remaining);
    for (Collider2D* collider : remaining)
        collider->DestroyFixtures(false);
    world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (manager != nullptr)
        manager->RemoveRigidbody(*this);
}

void Rigidbody2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (Rigidbody2DLive(*this) && m_Body == nullptr)
        CreateBody();
    if ((mode & (1 | 4)) == 0)
        ApplySettings();
    if (mode & 4)
        RecreateCollidersInChildren();
}

void Rigidbody2D::ApplySettings()
{
    SetMass(m_Mass);
    SetLinearDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    m_Primed = false;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
}

void Rigidbody2D::Deactivate(int mode)
{
    DestroyBody(mode);
    Super::Deactivate(mode);
}

// ---- Settings -------------------------------------------------------------------------------------------

void Rigidbody2D::SetMass(float mass)
{
    if (std::isnan(mass))
        return;
    m_Mass = std::clamp(mass, 1e-4f, 1e6f);
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    if (std::isnan(drag))
        return;
    m_LinearDrag = std::clamp(drag, 0.0f, 1e6f);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (std::isnan(drag))
        return;
    m_AngularDrag = std::clamp(drag, 0.0f, 1e6f);
    if (m_Body != nullptr && !m_RotationMove)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (std::isnan(scale))
        return;
    m_GravityScale = std::clamp(scale, -1e6f, 1e6f);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || m_Body->GetWorld()->IsLocked())
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    if (m_RotationMove)
        m_HeldAngularVelocity = 0.0f;
    else if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0, 0));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetInterpolation(int mode)
{
    if (mode < 0 || mode > 2)
        mode = 0;
    m_Interpolate = uint8_t(mode);
    if (m_Body != nullptr)
        if (Physics2DManager* manager = GetPhysics2DManagerPtr())
            manager->AddRigidbody(*this);
}

void Rigidbody2D::SetSleepingMode(int mode)
{
    if (mode < 0 || mode > 2)
        mode = 1;
    m_SleepingMode = uint8_t(mode);
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != 0);
}

void Rigidbody2D::SetCollisionDetection(int mode)
{
    m_CollisionDetection = mode == 1 ? 1 : 0;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetConstraints(int constraints)
{
    m_Constraints = constraints & (kFreezePositionX2D | kFreezePositionY2D | kFreezeRotation2D);
    UpdateConstraintJoints(false);
}

// ---- Mass and constraint joints ---------------------------------------------------------------------------

void Rigidbody2D::ResetMassData()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    float total = 0.0f, inertia = 0.0f;
    b2Vec2 center(0, 0);
    for (b2Fixture* f = m_Body->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        if (f->GetDensity() == 0.0f)
            continue;
        Collider2D* collider = f->GetUserData().collider;
        if (collider != nullptr && collider->GetIsTrigger())
            continue;
        if (collider == nullptr && f->IsSensor())
            continue;
        b2MassData m;
        f->GetShape()->ComputeMass(&m, f->GetDensity());
        total += m.mass;
        center += m.mass * m.center;
        inertia += m.I;
    }
    if (total > 0.0f)
        center *= 1.0f / total;
    else
        total = 1.0f;
    // SetMassData takes the inertia about the body origin and the mass; it shifts the inertia to the
    // centre of mass itself and leaves it 0 for fixed rotation.
    b2MassData data;
    data.mass = m_Mass;
    data.center = center;
    float centralInertia = 1.0f;
    if (inertia > 0.0f)
    {
        const float aboutCenter = inertia - total * b2Dot(center, center);
        centralInertia = aboutCenter * (m_Mass / total);
    }
    // Rounding can leave nothing (or something not finite) about the centre: such a body turns as one
    // without shapes (inertia 1), and its centre stays at the origin when it is not finite.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(m_Mass * b2Dot(center, center)))
    {
        data.center.SetZero();
        centralInertia = 1.0f;
    }
    if (!(centralInertia > 0.0f) || !std::isfinite(centralInertia))
        centralInertia = 1.0f;
    const float shift = m_Mass * b2Dot(data.center, data.center);
    data.I = centralInertia + shift;
    // The library takes the shift off again and requires something left.
    for (int i = 0; i < 64 && !(data.I - shift > 0.0f); ++i)
        data.I = data.I > 0.0f ? data.I * 1.0000005f + 1e-30f : 1e-30f;
    m_Body->SetMassData(&data);
    UpdateConstraintJoints(false);
}

void Rigidbody2D::UpdateConstraintJoints(bool onlyDestroy)
{
    if (m_Body == nullptr)
        return;
    b2World* world = m_Body->GetWorld();
    if (world->IsLocked())
        return;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation2D) != 0);
    if (m_FreezeX != nullptr)
        world->DestroyJoint(m_FreezeX);
    if (m_FreezeY != nullptr)
        world->DestroyJoint(m_FreezeY);
    m_FreezeX = m_FreezeY = nullptr;
    b2Body* ground = GetGroundBody();
    if (onlyDestroy || ground == nullptr)
        return;
    auto make = [&](const b2Vec2& axis) -> b2Joint* {
        b2WheelJointDef def;
        def.collideConnected = true;
        def.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis);
        def.enableMotor = false;
        def.maxMotorTorque = 0.0f;
        def.motorSpeed = 0.0f;
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        return world->CreateJoint(&def);
    };
    if (m_Constraints & kFreezePositionX2D)
        m_FreezeX = make(b2Vec2(0, 1));
    if (m_Constraints & kFreezePositionY2D)
        m_FreezeY = make(b2Vec2(1, 0));
}

int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return 0;
    for (b2Fixture* f = m_Body->GetFixtureList(); f != nullptr; f = f->GetNext())
        if (Collider2D* collider = f->GetUserData().collider)
            if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
    return int(colliders.size());
}

void Rigidbody2D::RefilterColliders()
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && !collider->GetFixtures().empty())
            collider->RefilterFixtures();
    WakeUp();
}

void Rigidbody2D::RecreateCollidersInChildren()
{
    Transform* transform = Rigidbody2DTransformOf(*this);
    if (transform == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    CollectColliders(*transform, colliders);
    for (Collider2D* collider : colliders)
        collider->RecreateFixtures(false, nullptr);
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr)
        return;
    for (Joint2D* joint : JointsOf(*m_Body))
        joint->RecreateJoint(false);
}

void Rigidbody2D::ResetBodyPose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0, 0), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0, 0));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    RecreateJoints();
}

// ---- Motion ---------------------------------------------------------------------------------------------

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    const b2Vec2 p = m_Body->GetPosition();
    return Vector2f(p.x, p.y);
}

float Rigidbody2D::GetRotation() const { return m_Body != nullptr ? m_Body->GetAngle() * Physics2DMath::kRadToDeg : 0.0f; }

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr || !IsFinite(position) || m_Body->GetWorld()->IsLocked())
        return;
    m_Body->SetTransform(b2Vec2(position.x, position.y), m_Body->GetAngle());
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr || !std::isfinite(degrees) || m_Body->GetWorld()->IsLocked())
        return;
    m_Body->SetTransform(m_Body->GetPosition(), degrees * Physics2DMath::kDegToRad);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr || !IsFinite(velocity))
        return;
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return (m_RotationMove ? m_HeldAngularVelocity : m_Body->GetAngularVelocity()) * Physics2DMath::kRadToDeg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr || !std::isfinite(degreesPerSecond))
        return;
    m_Body->SetAngularVelocity(degreesPerSecond * Physics2DMath::kDegToRad);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFinite(force))
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DImpulse)
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + (1.0f / m_Body->GetMass()) * b2Vec2(force.x, force.y));
    else
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    const float a = m_Body->GetAngle();
    const float c = std::cos(a), s = std::sin(a);
    AddForce(Vector2f(force.x * c - force.y * s, force.x * s + force.y * c), mode);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !std::isfinite(torque))
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DImpulse)
    {
        const float inertia = m_Body->GetInertia() - m_Body->GetMass() * b2Dot(m_Body->GetLocalCenter(), m_Body->GetLocalCenter());
        const float invI = inertia > 0.0f ? 1.0f / inertia : 0.0f;
        m_Body->SetAngularVelocity(m_Body->GetAngularVelocity() + invI * torque);
    }
    else
        m_Body->ApplyTorque(torque, true);
}

void Rigidbody2D::MoveRotation(float target)
{
    if (m_Body == nullptr || !std::isfinite(target))
        return;
    const float current = m_Body->GetAngle();
    const float delta = std::atan2(std::sin(target - current), std::cos(target - current));
    if (!m_RotationMove)
        m_HeldAngularVelocity = m_Body->GetAngularVelocity();
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        // A fixed step of 0 turns nothing rather than dividing by zero.
        const float omega = dt > 0.0f && std::isfinite(dt) ? delta / dt : 0.0f;
        m_Body->SetAngularVelocity(omega);
        if (omega != 0.0f)
            m_Body->SetAwake(true);
    }
    m_Body->SetAngularDamping(0.0f);
    m_RotationMove = true;
}

void Rigidbody2D::ApplyHeldAngularVelocity()
{
    if (!m_RotationMove)
        return;
    m_RotationMove = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(m_HeldAngularVelocity);
        if (m_HeldAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

bool Rigidbody2D::IsSleeping() const { return m_Body != nullptr && !m_Body->IsAwake(); }
bool Rigidbody2D::IsBodyActive() const { return m_Body != nullptr && m_Body->IsEnabled(); }

void Rigidbody2D::WakeUp()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(true);
}

// ---- Interpolation ------------------------------------------------------------------------------------------

void Rigidbody2D::ResetInterpolation(bool copyPoses)
{
    m_Primed = false;
    if (!copyPoses)
        return;
    m_PreviousPosition = m_PhysicsPosition = m_WrittenPosition;
    m_PreviousRotation = m_PhysicsRotation = m_WrittenRotation;
}

void Rigidbody2D::PrimeInterpolation()
{
    m_PreviousPosition = m_PhysicsPosition;
    m_PreviousRotation = m_PhysicsRotation;
    m_Primed = true;
}

void Rigidbody2D::StorePhysicsPose(const Vector3f& position, const Quaternionf& rotation)
{
    m_PhysicsPosition = position;
    m_PhysicsRotation = rotation;
}

void Rigidbody2D::StoreWrittenPose(const Vector3f& position, const Quaternionf& rotation)
{
    m_WrittenPosition = position;
    m_WrittenRotation = rotation;
}

// ---- Messages -----------------------------------------------------------------------------------------------

void Rigidbody2D::OnTransformChanged(uint32_t mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    const bool switchOn = manager == nullptr || manager->GetTransformMessagesEnabled();
    if (!switchOn && (m_Writing || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    if ((mask & 0x20) && manager != nullptr)
        manager->AddRigidbody(*this);
    const bool positionBit = (mask & 0x1) != 0;
    const bool rotationBit = (mask & 0x2) != 0;
    if (!positionBit && !rotationBit)
    {
        if (mask & 0x8)
            RecreateJoints();
        return;
    }
    Transform* transform = Rigidbody2DTransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    bool teleport = false;
    if (positionBit)
    {
        if (m_Primed && m_Interpolate == 1)
            teleport = std::fabs(position.x - m_WrittenPosition.x) > 1e-4f || std::fabs(position.y - m_WrittenPosition.y) > 1e-4f;
        else
            teleport = true;
    }
    m_WrittenPosition = position;
    m_WrittenRotation = rotation;
    b2Vec2 bodyPosition = m_Body->GetPosition();
    if (positionBit && std::isfinite(position.x) && std::isfinite(position.y))
        bodyPosition.Set(position.x, position.y);
    float angle = m_Body->GetAngle();
    if (rotationBit)
    {
        const float a = Physics2DMath::ZAngle(rotation);
        if (std::isfinite(a))
            angle = a;
    }
    if ((rotationBit || teleport) && !m_Body->GetWorld()->IsLocked())
    {
        m_Body->SetTransform(bodyPosition, angle);
        RefilterColliders();
        UpdateConstraintJoints(false);
    }
    if (switchOn)
    {
        if (teleport)
        {
            m_Primed = false;
            m_PreviousPosition = m_PhysicsPosition = m_WrittenPosition;
            m_PreviousRotation = m_PhysicsRotation = m_WrittenRotation;
        }
        if (rotationBit)
            ApplyHeldAngularVelocity();
    }
    RecreateJoints();
}

void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionRecord2D& motion)
{
    if (m_Body == nullptr || motion.didApply)
        return;
    const float targetAngle = Physics2DMath::ZAngle(motion.targetRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 p = m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y);
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(targetAngle))
            m_Body->SetTransform(p, targetAngle);
    }
    else
    {
        const float w = motion.gravityWeight;
        Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
        if (m_GravityScale > 0.0f)
            AddForce(gravity * (-(1.0f - w) * m_GravityScale * m_Mass), kForceMode2DForce);
        if (m_Body->GetType() != b2_staticBody)
        {
            TimeManager* time = GetTimeManagerPtr();
            const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
            Transform* transform = Rigidbody2DTransformOf(*this);
            if (dt > 0.0f && transform != nullptr)
            {
                const Quaternionf q = transform->GetRotation();
                const Quaternionf inverse = Inverse(q);
                const Vector3f animated = RotateVectorByQuat(inverse, motion.deltaPosition * (1.0f / dt));
                const b2Vec2 v = m_Body->GetLinearVelocity();
                const Vector3f current = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
                const Vector3f local(animated.x, w * current.y + (1.0f - w) * animated.y, animated.z);
                const Vector3f world = RotateVectorByQuat(q, local);
                if (std::isfinite(world.x) && std::isfinite(world.y))
                {
                    m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
                    if (world.x != 0.0f || world.y != 0.0f)
                        m_Body->SetAwake(true);
                }
            }
        }
        MoveRotation(targetAngle);
    }
    m_Body->SetAwake(true);
    motion.didApply = true;
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler(ClassID_Rigidbody2D, kOnTransformChanged, &HandleRigidbody2DTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_Rigidbody2D, kOnAnimatorMoveBuiltin, &HandleRigidbody2DAnimatorMove, kMessageParamRootMotion);
}

void RegisterRigidbody2DClass()
{
    SetClassImplementation(ClassID_Rigidbody2D, &Rigidbody2D::ProduceInstance, int(sizeof(Rigidbody2D)), &Rigidbody2D::InitializeClass);
}
