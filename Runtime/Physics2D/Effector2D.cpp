#include "Runtime/Physics2D/Effector2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Effector2D)
IMPLEMENT_OBJECT_CLASS(AreaEffector2D)
IMPLEMENT_OBJECT_CLASS(PointEffector2D)
IMPLEMENT_OBJECT_CLASS(PlatformEffector2D)
IMPLEMENT_OBJECT_CLASS(SurfaceEffector2D)

namespace
{
using Physics2DMath::kDegToRad;

float ClampEffectorValue(float v, float low, float high, float fallback)
{
    return std::isnan(v) ? fallback : std::clamp(v, low, high);
}

Collider2D* EffectorColliderOf(b2Fixture* fixture) { return fixture->GetUserData().collider; }

b2Vec2 BoundsCentre(b2Fixture& fixture, int32_t child)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), child);
    return box.GetCenter();
}

// Builds the record of one side of a contact; false when that side is not used by an effector.
bool BuildSide(b2Contact& contact, bool ownIsA, EffectorContact2D& record, Effector2D*& effector)
{
    b2Fixture* own = ownIsA ? contact.GetFixtureA() : contact.GetFixtureB();
    b2Fixture* other = ownIsA ? contact.GetFixtureB() : contact.GetFixtureA();
    Collider2D* ownCollider = EffectorColliderOf(own);
    Collider2D* otherCollider = EffectorColliderOf(other);
    if (ownCollider == nullptr || otherCollider == nullptr || !ownCollider->GetUsedByEffector() || ownCollider->GetEffector() == nullptr)
        return false;
    effector = ownCollider->GetEffector();
    record.ownBody = ownCollider->GetBody();
    record.ownCollider = ownCollider;
    record.ownFixture = own;
    record.ownChildIndex = ownIsA ? contact.GetChildIndexA() : contact.GetChildIndexB();
    record.otherBody = otherCollider->GetBody();
    record.otherCollider = otherCollider;
    record.otherFixture = other;
    record.otherChildIndex = ownIsA ? contact.GetChildIndexB() : contact.GetChildIndexA();
    record.contact = &contact;
    record.ownIsFixtureA = ownIsA;
    return true;
}

// The contact normal pointing from the effector's collider to the other one; false without points.
bool EffectorNormal(const EffectorContact2D& record, b2Vec2& normal, b2WorldManifold* manifoldOut = nullptr)
{
    if (record.contact->GetManifold()->pointCount < 1)
        return false;
    b2WorldManifold manifold;
    record.contact->GetWorldManifold(&manifold);
    normal = record.ownIsFixtureA ? manifold.normal : -manifold.normal;
    if (manifoldOut != nullptr)
        *manifoldOut = manifold;
    return true;
}
} // namespace

float EffectorRandom2D::Draw()
{
    return float(Next() & 0x7FFFFFu) * 1.1920930e-07f;
}

// ---- Effector2D -----------------------------------------------------------------------------------------

template<class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask", 1);
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(Effector2D)

void Effector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

void Effector2D::CleanupBeforeDestroy()
{
    m_ManagerNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void Effector2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        RefreshColliders();
}

void Effector2D::AddToManager()
{
    if (TracksContacts())
        if (Physics2DManager* manager = GetPhysics2DManagerPtr())
            manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager()
{
    if (TracksContacts())
        if (Physics2DManager* manager = GetPhysics2DManagerPtr())
            manager->RemoveEffector(*this);
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RefreshColliders();
}

void Effector2D::SetColliderMask(uint32_t mask)
{
    m_ColliderMask.m_Bits = mask;
    RefreshColliders();
}

void Effector2D::RefreshColliders()
{
    if (!GetEnabled())
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (Collider2D* collider = dynamic_object_cast<Collider2D>(&go->GetComponentAtIndex(i)))
            if (collider->GetEnabled() && collider->GetUsedByEffector() && !collider->GetFixtures().empty())
                collider->RefilterFixtures();
}

void Effector2D::DispatchContactBegin(b2Contact& contact)
{
    for (bool ownIsA : {true, false})
    {
        EffectorContact2D record;
        Effector2D* effector = nullptr;
        if (!BuildSide(contact, ownIsA, record, effector))
            continue;
        if (effector->TracksContacts())
            effector->m_Contacts.push_back(record);
        if (effector->GetEnabled())
            effector->OnContactBegin(record);
    }
}

void Effector2D::DispatchPreSolve(b2Contact& contact)
{
    for (bool ownIsA : {true, false})
    {
        EffectorContact2D record;
        Effector2D* effector = nullptr;
        if (BuildSide(contact, ownIsA, record, effector) && effector->GetEnabled())
            effector->OnContactPreSolve(record);
    }
}

void Effector2D::DispatchContactEnd(b2Contact& contact)
{
    for (b2Fixture* fixture : {contact.GetFixtureA(), contact.GetFixtureB()})
    {
        Collider2D* collider = EffectorColliderOf(fixture);
        Effector2D* effector = collider != nullptr ? collider->GetEffector() : nullptr;
        if (effector == nullptr)
            continue;
        std::vector<EffectorContact2D>& list = effector->m_Contacts;
        auto it = std::find_if(list.begin(), list.end(), [&contact](const EffectorContact2D& r) { return r.contact == &contact; });
        if (it != list.end())
            list.erase(it);
    }
}

bool Effector2D::UsesColliderMask(const Collider2D& collider)
{
    return collider.GetUsedByEffector() && collider.GetEffector() != nullptr && collider.GetEffector()->m_UseColliderMask;
}

bool Effector2D::ShouldCollide(const Collider2D& a, const Collider2D& b)
{
    if (!a.GetEnabled() || !b.GetEnabled())
        return false;
    return AcceptsCollider(a, b) && AcceptsCollider(b, a);
}

bool Effector2D::AcceptsCollider(const Collider2D& self, const Collider2D& other)
{
    if (!self.GetUsedByEffector())
        return true;
    Effector2D* effector = self.GetEffector();
    if (effector == nullptr)
        return false;
    if (effector->ExcludesCollider(other))
        return false;
    Zorvo::GameObject* go = other.GetGameObjectPtr();
    const uint32_t layer = go != nullptr ? go->GetLayer() : 0;
    if (layer >= 32 || (effector->m_ColliderMask.m_Bits & (1u << layer)) == 0)
        return false;
    b2Body* body = other.GetBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}

void Effector2D::ApplyForceAndDrag(b2Body& body, float fx, float fy, float px, float py, float drag, float angularDrag, float dt)
{
    if (body.GetType() == b2_dynamicBody)
        body.ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
    if (body.GetType() == b2_staticBody)
        return;
    if (drag > 0.0f)
        body.SetLinearVelocity((1.0f / (1.0f + drag * dt)) * body.GetLinearVelocity());
    if (angularDrag > 0.0f && !body.IsFixedRotation())
    {
        const float w = body.GetAngularVelocity() * (1.0f / (1.0f + angularDrag * dt));
        body.SetAngularVelocity(w);
    }
}

// ---- AreaEffector2D -------------------------------------------------------------------------------------

template<class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1))
            m_UseGlobalAngle = true;
}

IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)

void AreaEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = m_AngularDrag = 0.0f;
    m_ForceTarget = 0;
    m_UseGlobalAngle = false;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceAngle = ClampEffectorValue(m_ForceAngle, -359.9999f, 359.9999f, 0.0f);
    m_ForceMagnitude = ClampEffectorValue(m_ForceMagnitude, -1e6f, 1e6f, 10.0f);
    m_ForceVariation = ClampEffectorValue(m_ForceVariation, -1e6f, 1e6f, 0.0f);
    m_Drag = ClampEffectorValue(m_Drag, 0.0f, 1e6f, 0.0f);
    m_AngularDrag = ClampEffectorValue(m_AngularDrag, 0.0f, 1e6f, 0.0f);
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
}

void AreaEffector2D::FixedStep(float dt)
{
    const float r = m_Random.Draw();
    float angle = m_ForceAngle * kDegToRad;
    if (!m_UseGlobalAngle)
        if (Zorvo::GameObject* go = GetGameObjectPtr())
            angle += Physics2DMath::ZAngle(static_cast<Transform*>(go->GetTransform())->GetRotation());
    const float magnitude = m_ForceMagnitude + m_ForceVariation * r;
    const float fx = magnitude * std::cos(angle), fy = magnitude * std::sin(angle);
    for (EffectorContact2D& record : m_Contacts)
    {
        if (record.otherBody == nullptr)
            continue;
        const b2Vec2 p = m_ForceTarget == 1 ? BoundsCentre(*record.otherFixture, record.otherChildIndex) : record.otherBody->GetWorldCenter();
        ApplyForceAndDrag(*record.otherBody, fx, fy, p.x, p.y, m_Drag, m_AngularDrag, dt);
    }
}

void AreaEffector2D::InitializeClass() { RegisterRenamedField("AreaEffector2D", "m_ForceDirection", "m_ForceAngle"); }

// ---- PointEffector2D ------------------------------------------------------------------------------------

template<class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)

void PointEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = m_AngularDrag = 0.0f;
    m_ForceSource = m_ForceTarget = m_ForceMode = 0;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = ClampEffectorValue(m_ForceMagnitude, -1e6f, 1e6f, -10.0f);
    m_ForceVariation = ClampEffectorValue(m_ForceVariation, -1e6f, 1e6f, 0.0f);
    m_DistanceScale = ClampEffectorValue(m_DistanceScale, 0.0001f, 1e6f, 1.0f);
    m_Drag = ClampEffectorValue(m_Drag, 0.0f, 1e6f, 0.0f);
    m_AngularDrag = ClampEffectorValue(m_AngularDrag, 0.0f, 1e6f, 0.0f);
    if (m_ForceSource > 1)
        m_ForceSource = 0;
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
    if (m_ForceMode > 2)
        m_ForceMode = 2;
}

void PointEffector2D::FixedStep(float dt)
{
    const float r = m_Random.Draw();
    if (m_Contacts.empty())
        return;
    const float magnitude = m_ForceMagnitude + m_ForceVariation * r;
    for (EffectorContact2D& record : m_Contacts)
    {
        if (record.otherBody == nullptr)
            continue;
        b2Vec2 source;
        if (m_ForceSource == 1)
            source = BoundsCentre(*record.ownFixture, record.ownChildIndex);
        else if (record.ownBody != nullptr && record.ownBody->GetType() != b2_staticBody)
            source = record.ownBody->GetPosition();
        else
        {
            Zorvo::GameObject* go = record.ownCollider->GetGameObjectPtr();
            const Vector3f p = go != nullptr ? static_cast<Transform*>(go->GetTransform())->GetPosition() : Vector3f(0, 0, 0);
            source.Set(p.x, p.y);
        }
        const b2Vec2 target = m_ForceTarget == 1 ? BoundsCentre(*record.otherFixture, record.otherChildIndex) : record.otherBody->GetWorldCenter();
        b2Vec2 direction = target - source;
        float length = direction.Length();
        if (length < 1.1920929e-07f)
            length = 0.0f;
        else
            direction *= 1.0f / length;
        const float scaled = std::max(length * m_DistanceScale, 1.0f);
        float m = magnitude;
        if (m_ForceMode == 1)
            m /= scaled;
        else if (m_ForceMode == 2)
            m /= scaled * scaled;
        ApplyForceAndDrag(*record.otherBody, m * direction.x, m * direction.y, target.x, target.y, m_Drag, m_AngularDrag, dt);
    }
}

// ---- PlatformEffector2D ---------------------------------------------------------------------------------

template<class TransferFunction>
void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
}

IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)

void PlatformEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_UseSideFriction = m_UseSideBounce = false;
    m_SurfaceArc = 180.0f;
    m_SideArc = 1.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!std::isfinite(m_SurfaceArc) || m_SurfaceArc < 0.0f)
        m_SurfaceArc = 0.0f;
    m_SurfaceArc = std::min(m_SurfaceArc, 360.0f);
    if (!std::isfinite(m_SideArc) || m_SideArc < 0.0f)
        m_SideArc = 0.0f;
    m_SideArc = std::min(m_SideArc, 180.0f);
}

void PlatformEffector2D::OnContactBegin(EffectorContact2D& record)
{
    b2Contact& contact = *record.contact;
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    if (m_UseOneWayGrouping && record.otherBody != nullptr)
        for (b2ContactEdge* edge = record.otherBody->GetContactList(); edge != nullptr; edge = edge->next)
        {
            b2Contact* other = edge->contact;
            if (!other->IsOneWay())
                continue;
            Collider2D* a = EffectorColliderOf(other->GetFixtureA());
            Collider2D* b = EffectorColliderOf(other->GetFixtureB());
            const bool ours = (a != nullptr && a->GetUsedByEffector() && a->GetEffector() == this) ||
                              (b != nullptr && b->GetUsedByEffector() && b->GetEffector() == this);
            if (ours)
            {
                contact.SetOneWay(true);
                contact.SetEnabled(false);
                break;
            }
        }
    if (contact.IsOneWay())
        return;
    b2Vec2 n;
    if (!EffectorNormal(record, n))
        return;
    float theta = 0.0f;
    if (record.ownBody != nullptr && record.ownBody->GetType() != b2_staticBody)
        theta = record.ownBody->GetAngle();
    else if (Zorvo::GameObject* go = record.ownCollider->GetGameObjectPtr())
        theta = QuaternionToEuler(static_cast<Transform*>(go->GetTransform())->GetRotation()).z;
    const b2Vec2 up(-std::sin(theta), std::cos(theta));
    const b2Vec2 right(std::cos(theta), std::sin(theta));
    if (m_UseOneWay && b2Dot(up, n) < std::cos(m_SurfaceArc * 0.5f * kDegToRad))
    {
        contact.SetEnabled(false);
        contact.SetOneWay(true);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    if (std::fabs(b2Dot(right, n)) > std::cos(m_SideArc * 0.5f * kDegToRad))
    {
        if (!m_UseSideFriction)
            contact.SetFriction(0.0f);
        if (!m_UseSideBounce)
            contact.SetRestitution(0.0f);
    }
    else
    {
        contact.ResetFriction();
        contact.ResetRestitution();
    }
}

void PlatformEffector2D::RefreshColliders()
{
    // The platform records no contacts, so there are none of its own to end: the colliders are
    // refiltered as for every effector.
    Effector2D::RefreshColliders();
}

void PlatformEffector2D::InitializeClass()
{
    RegisterRenamedField("PlatformEffector2D", "m_OneWay", "m_UseOneWay");
    RegisterRenamedField("PlatformEffector2D", "m_SideFriction", "m_UseSideFriction");
    RegisterRenamedField("PlatformEffector2D", "m_SideBounce", "m_UseSideBounce");
    RegisterRenamedField("PlatformEffector2D", "m_SideAngleVariance", "m_SideArc");
}

// ---- SurfaceEffector2D ----------------------------------------------------------------------------------

template<class TransferFunction>
void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)

void SurfaceEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = ClampEffectorValue(m_Speed, -1e6f, 1e6f, 1.0f);
    m_SpeedVariation = ClampEffectorValue(m_SpeedVariation, -1e6f, 1e6f, 0.0f);
    m_ForceScale = ClampEffectorValue(m_ForceScale, 0.0f, 1.0f, 0.1f);
}

void SurfaceEffector2D::OnContactBegin(EffectorContact2D& record)
{
    if (!m_UseFriction)
        record.contact->SetFriction(0.0f);
    if (!m_UseBounce)
        record.contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::FixedStep(float)
{
    for (EffectorContact2D& record : m_Contacts)
    {
        b2Vec2 n;
        b2WorldManifold manifold;
        if (!EffectorNormal(record, n, &manifold))
            continue;
        const float r = m_Random.Draw();
        b2Body* body = record.otherBody;
        if (body == nullptr || body->GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 p = m_UseContactForce ? manifold.points[0] : body->GetWorldCenter();
        body->SetAwake(true);
        const float s = m_Speed + m_SpeedVariation * r;
        const b2Vec2 t(n.y, -n.x);
        const b2Vec2 v = body->GetLinearVelocity();
        const float k = m_ForceScale * body->GetMass();
        body->ApplyLinearImpulse(b2Vec2(t.x * (s - v.x) * k, t.y * (s - v.y) * k), p, true);
    }
}

void RegisterEffector2DClasses()
{
    SetClassImplementation(ClassID_Effector2D, &Effector2D::ProduceInstance, int(sizeof(Effector2D)));
    SetClassImplementation(ClassID_AreaEffector2D, &AreaEffector2D::ProduceInstance, int(sizeof(AreaEffector2D)),
                           &AreaEffector2D::InitializeClass);
    SetClassImplementation(ClassID_PointEffector2D, &PointEffector2D::ProduceInstance, int(sizeof(PointEffector2D)));
    SetClassImplementation(ClassID_PlatformEffector2D, &PlatformEffector2D::ProduceInstance, int(sizeof(PlatformEffector2D)),
                           &PlatformEffector2D::InitializeClass);
    SetClassImplementation(ClassID_SurfaceEffector2D, &SurfaceEffector2D::ProduceInstance, int(sizeof(SurfaceEffector2D)));
}
