#include "Runtime/Physics2D/Collider2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Collider2D)

namespace
{
Transform* Collider2DTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

bool Collider2DLive(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

Rigidbody2D* UsableRigidbody(Zorvo::GameObject& go, const Rigidbody2D* ignore)
{
    Rigidbody2D* body = static_cast<Rigidbody2D*>(go.GetComponentExactClassID(ClassID_Rigidbody2D));
    if (body != nullptr && body != ignore && go.IsActiveInHierarchy() && body->GetBody() != nullptr)
        return body;
    return nullptr;
}

Matrix4x4f RotationZMatrix(float angle)
{
    Matrix4x4f m(Matrix4x4f::kIdentity);
    const float c = std::cos(angle), s = std::sin(angle);
    m.Get(0, 0) = c;
    m.Get(0, 1) = -s;
    m.Get(1, 0) = s;
    m.Get(1, 1) = c;
    return m;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(row, k) * b.Get(k, column);
            r.Get(row, column) = sum;
        }
    return r;
}

void WakeBody(b2Body* body)
{
    if (body != nullptr)
        body->SetAwake(true);
}

void HandleCollider2DTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Collider2D&>(receiver).OnTransformChanged(uint32_t(data.GetInt()));
}
void HandleCollider2DLayersChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Collider2D&>(receiver).OnLayersChanged();
}
void HandleCollider2DAddComponent(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Collider2D&>(receiver).OnDidAddComponent(static_cast<Zorvo::Component*>(data.GetPointer()));
}
void HandleCollider2DRemoveComponent(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Collider2D&>(receiver).OnDidRemoveComponent(static_cast<Zorvo::Component*>(data.GetPointer()));
}
} // namespace

Collider2D::Collider2D(int memLabel) : Behaviour(memLabel) {}

Collider2D::~Collider2D() {}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", 0x200000);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

void Collider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0, 0);
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!Physics2DMath::IsFinite(m_Offset))
        m_Offset = Vector2f(0, 0);
}

Vector2f Collider2D::ToBodySpace(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

b2Body* Collider2D::CalculateBodyMatrix(const Rigidbody2D* ignore, Matrix4x4f& matrix) const
{
    Transform* transform = Collider2DTransformOf(*this);
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return GetGroundBody();
    }
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    if (Rigidbody2D* own = UsableRigidbody(*GetGameObjectPtr(), ignore))
    {
        Matrix4x4f w = world;
        w.SetPosition(Vector3f(0, 0, 0));
        matrix = Multiply(RotationZMatrix(-Physics2DMath::ZAngle(transform->GetRotation())), w);
        return own->GetBody();
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Zorvo::GameObject* go = parent->GetGameObjectPtr();
        Rigidbody2D* body = go != nullptr ? UsableRigidbody(*go, ignore) : nullptr;
        if (body == nullptr)
            continue;
        Matrix4x4f translate(Matrix4x4f::kIdentity);
        translate.SetPosition(-parent->GetPosition());
        matrix = Multiply(RotationZMatrix(-Physics2DMath::ZAngle(parent->GetRotation())), Multiply(translate, world));
        return body->GetBody();
    }
    matrix = world;
    return GetGroundBody();
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    PhysicsMaterial2D* material = PPtr<PhysicsMaterial2D>::Deref(m_Material.GetInstanceID());
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = PPtr<PhysicsMaterial2D>::Deref(settings->GetDefaultMaterialInstanceID());
    friction = material != nullptr ? material->GetFriction() : 0.4f;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& def, b2Body& body, const std::vector<b2Shape*>* shapes)
{
    if (!Collider2DLive(*this) || !GetEnabled())
        return;
    GetFrictionAndBounciness(def.friction, def.restitution);
    def.density = 1.0f;
    def.userData.collider = this;
    def.isSensor = m_IsTrigger;
    if (body.GetWorld()->IsLocked())
        return;
    if (shapes != nullptr)
    {
        for (b2Shape* shape : *shapes)
        {
            def.shape = shape;
            if (b2Fixture* fixture = body.CreateFixture(&def))
                m_Fixtures.push_back(fixture);
        }
    }
    else if (b2Fixture* fixture = body.CreateFixture(&def))
        m_Fixtures.push_back(fixture);
    m_BodyMatrix = matrix;
    Rigidbody2D* rigidbody = body.GetUserData().rigidbody;
    Transform* bodyTransform = rigidbody != nullptr ? Collider2DTransformOf(*rigidbody) : nullptr;
    m_BodyScale = bodyTransform != nullptr ? bodyTransform->GetLocalScale() : Vector3f(1, 1, 1);
}

void Collider2D::CreateFixture(const Matrix4x4f& matrix, const b2Shape& shape, b2Body& body)
{
    b2FixtureDef def;
    def.shape = &shape;
    CreateFixtures(matrix, def, body);
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    if (!m_Fixtures.empty())
    {
        if (Physics2DManager* manager = GetPhysics2DManagerPtr())
            manager->SetColliderContactsState(*this, keepContacts ? kContactRecreated : kContactNone);
        if (!m_Fixtures.front()->GetBody()->GetWorld()->IsLocked())
            for (b2Fixture* fixture : m_Fixtures)
                fixture->GetBody()->DestroyFixture(fixture);
        std::vector<b2Fixture*>().swap(m_Fixtures);
    }
    m_BodyMatrix.SetIdentity();
}

void Collider2D::RecreateFixtures(bool keepContacts, const Rigidbody2D* ignore)
{
    if (!m_Fixtures.empty())
    {
        b2Body* body = m_Fixtures.front()->GetBody();
        for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
            if (!edge->contact->IsOneWay())
            {
                WakeBody(edge->contact->GetFixtureA()->GetBody());
                WakeBody(edge->contact->GetFixtureB()->GetBody());
            }
    }
    if (!Collider2DLive(*this))
    {
        DestroyFixtures(false);
        return;
    }
    DestroyFixtures(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateShapes(ignore);
}

void Collider2D::RefilterFixtures()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    if (!m_Fixtures.empty())
        WakeBody(m_Fixtures.front()->GetBody());
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    b2Body* body = m_Fixtures.front()->GetBody();
    return body->GetType() != b2_staticBody ? body->GetUserData().rigidbody : nullptr;
}

b2Body* Collider2D::GetBody() const { return m_Fixtures.empty() ? nullptr : m_Fixtures.front()->GetBody(); }

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!Collider2DLive(*this) || m_Fixtures.empty())
        return false;
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!Physics2DMath::IsFinite(offset))
        return;
    m_Offset = offset;
    RecreateFixtures(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    RecreateFixtures(true, nullptr);
}

void Collider2D::SetMaterialInstanceID(int id)
{
    m_Material.SetInstanceID(id);
    RecreateFixtures(true, nullptr);
}

void Collider2D::SetUsedByEffector(bool used)
{
    m_UsedByEffector = used;
    RefilterFixtures();
}

void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager() { DestroyFixtures(false); }

void Collider2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (Collider2DLive(*this) && (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0))
        RecreateFixtures((mode & 16) != 0, nullptr);
    RefreshEffector();
}

void Collider2D::RefreshEffector()
{
    m_Effector = nullptr;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount() && m_Effector == nullptr; ++i)
        m_Effector = dynamic_object_cast<Effector2D>(&go->GetComponentAtIndex(i));
}

void Collider2D::OnDidAddComponent(Zorvo::Component* component)
{
    if (Effector2D* effector = dynamic_object_cast<Effector2D>(component))
        m_Effector = effector;
}

void Collider2D::OnDidRemoveComponent(Zorvo::Component* component)
{
    if (m_Effector != nullptr && dynamic_object_cast<Effector2D>(component) != nullptr)
        m_Effector = nullptr;
}

void Collider2D::Deactivate(int mode)
{
    Super::Deactivate(mode);
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredCollisionPairs(*this);
    }
}

void Collider2D::OnTransformChanged(uint32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    if (mask & 0x20)
    {
        Rigidbody2D* current = nullptr;
        if (!m_Fixtures.empty() && m_Fixtures.front()->GetBody()->GetType() != b2_staticBody)
            current = m_Fixtures.front()->GetBody()->GetUserData().rigidbody;
        if (current != FindAttachedRigidbody(*GetGameObjectPtr(), nullptr))
        {
            RecreateFixtures(true, nullptr);
            return;
        }
    }
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyMatrix(nullptr, matrix);
    Rigidbody2D* rigidbody = body != nullptr ? body->GetUserData().rigidbody : nullptr;
    Transform* bodyTransform = rigidbody != nullptr ? Collider2DTransformOf(*rigidbody) : nullptr;
    const Vector3f scale = bodyTransform != nullptr ? bodyTransform->GetLocalScale() : Vector3f(1, 1, 1);
    const Vector3f d = scale - m_BodyScale;
    bool same = d.x * d.x + d.y * d.y + d.z * d.z <= 1e-5f * 1e-5f;
    for (int i = 0; i < 16 && same; ++i)
        same = std::fabs(matrix[i] - m_BodyMatrix[i]) <= 1e-5f;
    if (same)
        return;
    if (mask & (0x1 | 0x2 | 0x8))
        RecreateFixtures(true, nullptr);
}

void Collider2D::OnLayersChanged() { RefilterFixtures(); }

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(ClassID_Collider2D, kOnTransformChanged, &HandleCollider2DTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_Collider2D, kOnLayersChanged, &HandleCollider2DLayersChanged, kMessageParamNone);
    RegisterMessageHandler(ClassID_Collider2D, kOnDidAddComponent, &HandleCollider2DAddComponent, ClassID_Component);
    RegisterMessageHandler(ClassID_Collider2D, kOnDidRemoveComponent, &HandleCollider2DRemoveComponent, ClassID_Component);
}

void RegisterCollider2DClass()
{
    SetClassImplementation(ClassID_Collider2D, &Collider2D::ProduceInstance, int(sizeof(Collider2D)), &Collider2D::InitializeClass);
}
