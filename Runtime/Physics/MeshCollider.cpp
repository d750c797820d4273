#include "Runtime/Physics/MeshCollider.h"

#include <cmath>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(MeshCollider)

const char* const MeshCollider::kBodyError =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Zorvo 5.\n"
    "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const MeshCollider::kTriggerError =
    "Non-convex MeshCollider cannot be used as a trigger in Zorvo 5.\n"
    "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";

namespace
{
const char* const kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";

void HandleMeshDeleted(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<MeshCollider&>(receiver).Cleanup();
}

bool MeshMakesShape(const Mesh& mesh) { return mesh.GetVertexCount() > 0 && mesh.GetPrimitiveCount() > 0; }
} // namespace

MeshCollider::MeshCollider(int memLabel) : Collider(memLabel)
{
    m_PendingError.collider = this;
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::CleanupBeforeDestroy()
{
    Mesh::RemoveObjectUser(m_MeshUser);
    m_PendingError.node.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && m_Mesh.GetInstanceID() == 0)
        if (MeshFilter* filter = static_cast<MeshFilter*>(go->GetComponentDerivedFrom(ClassID_MeshFilter)))
        {
            const int id = filter->GetMeshID();
            const bool changed = id != m_Mesh.GetInstanceID();
            m_Mesh.SetInstanceID(id);
            if (changed && go->IsActiveInHierarchy())
                Create(nullptr);
        }
    m_Convex = false;
}

void MeshCollider::PostLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        if (m_Convex != (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH))
            SetConvex(m_Convex);
        if (m_Shape != nullptr)
            SetSharedMesh(m_Mesh);
    }
    Super::PostLoad(mode);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && m_IsTrigger)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_ShapeMeshID)
        return;
    m_Mesh = mesh;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        Create(nullptr);
}

bool MeshCollider::NeedsBakedScale() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    if (transform == nullptr)
        return false;
    Matrix4x4f m;
    const int type = transform->GetWorldScaleMatrix(m);
    if ((type & 0x2) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = m.Get(row, column);
            if (row != column && !(std::fabs(value) <= 0.01f))
                return true;
            if (row == column && value < 0.0f)
                return true;
        }
    return false;
}

void* MeshCollider::GetPhysicsMesh(Vector3f& scale)
{
    Mesh* mesh = GetSharedMesh();
    if (mesh == nullptr || !MeshMakesShape(*mesh))
        return nullptr;
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    Matrix4x4f m;
    m.SetIdentity();
    const int type = transform != nullptr ? transform->GetWorldScaleMatrix(m) : 0;
    if (NeedsBakedScale() || mesh->GetPrivateCooking())
    {
        m_SharedPhysicsMesh = false;
        scale = Vector3f(1, 1, 1);
        IPhysics* physics = GetIPhysics();
        return physics != nullptr ? physics->CreateCollisionMesh(*mesh, m_Convex, m, type) : nullptr;
    }
    scale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
    m_SharedPhysicsMesh = true;
    return m_Convex ? mesh->GetCollisionCache().GetMesh1(*mesh) : mesh->GetCollisionCache().GetMesh0(*mesh);
}

void MeshCollider::ReleaseOwnMesh(void* physicsMesh, bool convex)
{
    if (physicsMesh == nullptr)
        return;
    if (convex)
        static_cast<physx::PxConvexMesh*>(physicsMesh)->release();
    else
        static_cast<physx::PxTriangleMesh*>(physicsMesh)->release();
}

void MeshCollider::QueueError(const char* message)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    m_PendingError.message = message;
    m_PendingError.collider = this;
    manager->GetPendingErrors().PushFront(m_PendingError.node);
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_ShapeMeshID = m_Mesh.GetInstanceID();
    Vector3f scale;
    void* physicsMesh = GetPhysicsMesh(scale);
    if (physicsMesh == nullptr)
        return;
    if (Mesh* mesh = GetSharedMesh())
        mesh->AddObjectUser(m_MeshUser, this);
    FinishCreate(physicsMesh, ignore, scale);
}

void MeshCollider::FinishCreate(void* physicsMesh, const Rigidbody* ignore, const Vector3f& scale)
{
    m_PendingError.node.Unlink();
    const physx::PxMeshScale meshScale(ToPx(scale), physx::PxQuat());
    if (m_Convex)
        FinalizeCreate(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(physicsMesh), meshScale), ignore);
    else
    {
        Rigidbody* body = FindNewAttachedRigidbody(ignore);
        const char* error = nullptr;
        if (body != nullptr && !body->GetIsKinematic())
            error = kBodyError;
        else if (m_IsTrigger)
            error = kTriggerError;
        if (error != nullptr)
            QueueError(error);
        else
            FinalizeCreate(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(physicsMesh), meshScale, 0), ignore);
    }
    // A mesh cooked for this collider lives exactly as long as its shape.
    if (m_Shape == nullptr && !m_SharedPhysicsMesh)
        ReleaseOwnMesh(physicsMesh, m_Convex);
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const bool wasConvex = m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
    void* previous = nullptr;
    physx::PxConvexMeshGeometry convex;
    physx::PxTriangleMeshGeometry triangles;
    if (wasConvex ? m_Shape->getConvexMeshGeometry(convex) : m_Shape->getTriangleMeshGeometry(triangles))
        previous = wasConvex ? static_cast<void*>(convex.convexMesh) : static_cast<void*>(triangles.triangleMesh);
    const bool previousOwn = !m_SharedPhysicsMesh;
    Vector3f scale;
    void* physicsMesh = GetPhysicsMesh(scale);
    if (physicsMesh == nullptr)
    {
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", GetInstanceID());
        m_SharedPhysicsMesh = !previousOwn;
        return;
    }
    const physx::PxMeshScale meshScale(ToPx(scale), physx::PxQuat());
    if (wasConvex)
    {
        convex.convexMesh = static_cast<physx::PxConvexMesh*>(physicsMesh);
        convex.scale = meshScale;
        m_Shape->setGeometry(convex);
    }
    else
    {
        triangles.triangleMesh = static_cast<physx::PxTriangleMesh*>(physicsMesh);
        triangles.scale = meshScale;
        m_Shape->setGeometry(triangles);
    }
    if (previousOwn && previous != physicsMesh)
        ReleaseOwnMesh(previous, wasConvex);
}

void MeshCollider::Cleanup()
{
    Mesh::RemoveObjectUser(m_MeshUser);
    m_PendingError.node.Unlink();
    if (m_Shape == nullptr)
        return;
    const bool convex = m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
    void* physicsMesh = nullptr;
    physx::PxConvexMeshGeometry convexGeometry;
    physx::PxTriangleMeshGeometry triangleGeometry;
    if (convex ? m_Shape->getConvexMeshGeometry(convexGeometry) : m_Shape->getTriangleMeshGeometry(triangleGeometry))
        physicsMesh = convex ? static_cast<void*>(convexGeometry.convexMesh) : static_cast<void*>(triangleGeometry.triangleMesh);
    Collider::Cleanup();
    if (!m_SharedPhysicsMesh)
        ReleaseOwnMesh(physicsMesh, convex);
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    if ((mask & 0x20) != 0 && m_Shape != nullptr && m_Shape->getActor() != nullptr &&
        static_cast<Rigidbody*>(m_Shape->getActor()->userData) != FindNewAttachedRigidbody(nullptr))
        ReCreate();
    if (m_Shape == nullptr)
    {
        Zorvo::GameObject* go = GetGameObjectPtr();
        if (go != nullptr && go->IsActiveInHierarchy() && m_Enabled)
            Create(nullptr);
        return;
    }
    TransformChangedShape(mask, 0x8u);
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID_MeshCollider, kOnDidModifyMeshDelete, &HandleMeshDeleted, ClassID_Mesh);
}

void RegisterMeshColliderClass()
{
    SetClassImplementation(ClassID_MeshCollider, &MeshCollider::ProduceInstance, int(sizeof(MeshCollider)),
                           &MeshCollider::InitializeClass);
}
