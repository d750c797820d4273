#include "Runtime/Physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_CLASS(CapsuleCollider)

namespace
{
constexpr float kMinimumExtent = 1.1920929e-7f; // FLT_EPSILON
constexpr float kMinimumRadius = 0.00001f;
constexpr uint32_t kOwnChange = 0x80000000u;
constexpr uint32_t kOwnCenterChange = 0x80000003u;

Transform* PrimitiveTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

Vector3f ScaledBy(const Zorvo::Component& component, const Vector3f& multiplier)
{
    Transform* transform = PrimitiveTransformOf(component);
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    return Vector3f(scale.x * multiplier.x, scale.y * multiplier.y, scale.z * multiplier.z);
}

float AxisOf(const Vector3f& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
} // namespace

// ---- Box -------------------------------------------------------------------------------------------

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 0x800 | kTransferAsArrayEntryNameFlag);
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
        {
            // Version 1 stored half sizes.
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents", kTransferAsArrayEntryNameFlag);
            m_Size = extents * 2.0f;
        }
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

void BoxCollider::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateLocalAABBFromRenderer(*go, bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
    }
}

void BoxCollider::PostLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::PostLoad(mode);
}

Vector3f BoxCollider::GetScaledHalfExtents(const Vector3f& multiplier) const
{
    const Vector3f s = ScaledBy(*this, multiplier);
    return Vector3f(std::max(std::fabs(s.x * m_Size.x * 0.5f), kMinimumExtent),
                    std::max(std::fabs(s.y * m_Size.y * 0.5f), kMinimumExtent),
                    std::max(std::fabs(s.z * m_Size.z * 0.5f), kMinimumExtent));
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    FinalizeCreate(physx::PxBoxGeometry(ToPx(GetScaledHalfExtents(Vector3f(1, 1, 1)))), ignore);
}

void BoxCollider::ScaleChanged()
{
    physx::PxBoxGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getBoxGeometry(geometry))
        return;
    geometry.halfExtents = ToPx(GetScaledHalfExtents(Vector3f(1, 1, 1)));
    m_Shape->setGeometry(geometry);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (!(size == m_Size))
        m_Size = size;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMassDistribution();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnCenterChange);
}

void BoxCollider::GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const
{
    GetShapeWorldMatrixWithCenter(transform, m_Center, matrix);
}

void BoxCollider::UpdateStaticActorPose() { SetStaticActorPoseWithCenter(m_Center); }

// ---- Sphere ----------------------------------------------------------------------------------------

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateLocalAABBFromRenderer(*go, bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0, 0, 0));
    }
}

void SphereCollider::PostLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::PostLoad(mode);
}

float SphereCollider::GetScaledRadius(const Vector3f& multiplier) const
{
    const Vector3f s = ScaledBy(*this, multiplier);
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return std::max(std::fabs(m_Radius * largest), kMinimumRadius);
}

Vector3f SphereCollider::GetWorldCenter() const
{
    Transform* transform = PrimitiveTransformOf(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    FinalizeCreate(physx::PxSphereGeometry(GetScaledRadius(Vector3f(1, 1, 1))), ignore);
}

void SphereCollider::ScaleChanged()
{
    physx::PxSphereGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getSphereGeometry(geometry))
        return;
    geometry.radius = GetScaledRadius(Vector3f(1, 1, 1));
    m_Shape->setGeometry(geometry);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMassDistribution();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnCenterChange);
}

AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius(Vector3f(1, 1, 1));
    return AABB(GetWorldCenter(), Vector3f(r, r, r));
}

void SphereCollider::GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const
{
    GetShapeWorldMatrixWithCenter(transform, m_Center, matrix);
}

void SphereCollider::UpdateStaticActorPose() { SetStaticActorPoseWithCenter(m_Center); }

// ---- Capsule ---------------------------------------------------------------------------------------

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::CheckConsistency()
{
    Super::CheckConsistency();
    SetDirection(m_Direction);
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction >= 0 && direction <= 2 ? direction : 1;
}

void CapsuleCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateLocalAABBFromRenderer(*go, bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
    m_Direction = 1;
    TransformChanged(kOwnChange);
}

void CapsuleCollider::PostLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kOwnChange);
    }
    Super::PostLoad(mode);
}

void CapsuleCollider::GetScaledDimensions(const Vector3f& multiplier, float& radius, float& cylinderLength) const
{
    const Vector3f s = ScaledBy(*this, multiplier);
    const int d = m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 1;
    const float across = std::max(std::fabs(AxisOf(s, (d + 1) % 3)), std::fabs(AxisOf(s, (d + 2) % 3)));
    const float r = m_Radius * across;
    const float cylinder = std::max(std::fabs(m_Height * AxisOf(s, d)), kMinimumRadius) - 2.0f * r;
    radius = std::max(r, kMinimumRadius);
    cylinderLength = std::max(cylinder, kMinimumRadius);
}

Quaternionf CapsuleCollider::GetAxisRotation() const
{
    if (m_Direction == 2)
        return Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    if (m_Direction == 1)
        return Quaternionf(-0.0f, -0.0f, -0.70710677f, 0.70710677f);
    return Quaternionf(0, 0, 0, 1);
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    float radius, cylinder;
    GetScaledDimensions(Vector3f(1, 1, 1), radius, cylinder);
    FinalizeCreate(physx::PxCapsuleGeometry(radius, cylinder * 0.5f), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    physx::PxCapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    float radius, cylinder;
    GetScaledDimensions(Vector3f(1, 1, 1), radius, cylinder);
    geometry.radius = radius;
    geometry.halfHeight = cylinder * 0.5f;
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMassDistribution();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMassDistribution();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnCenterChange);
}

void CapsuleCollider::GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const
{
    matrix.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetAxisRotation());
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (Transform* transform = PrimitiveTransformOf(*this))
        GetShapeWorldMatrix(*transform, matrix);
    return matrix;
}

AABB CapsuleCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Transform* transform = PrimitiveTransformOf(*this);
    float radius, cylinder;
    GetScaledDimensions(Vector3f(1, 1, 1), radius, cylinder);
    Vector3f axis(0, 0, 0);
    const int d = m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 1;
    (d == 0 ? axis.x : d == 1 ? axis.y : axis.z) = cylinder * 0.5f;
    const Vector3f w = transform != nullptr ? transform->TransformDirection(axis) : axis;
    const Vector3f center = transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
    return AABB(center, Vector3f(radius + std::fabs(w.x), radius + std::fabs(w.y), radius + std::fabs(w.z)));
}

void CapsuleCollider::UpdateStaticActorPose()
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return;
    Transform* transform = PrimitiveTransformOf(*this);
    if (transform == nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(
        physx::PxTransform(ToPx(transform->TransformPoint(m_Center)), ToPx(transform->GetRotation() * GetAxisRotation())), true);
}

void RegisterPrimitiveColliderClasses()
{
    SetClassImplementation(ClassID_BoxCollider, &BoxCollider::ProduceInstance, int(sizeof(BoxCollider)));
    SetClassImplementation(ClassID_SphereCollider, &SphereCollider::ProduceInstance, int(sizeof(SphereCollider)));
    SetClassImplementation(ClassID_CapsuleCollider, &CapsuleCollider::ProduceInstance, int(sizeof(CapsuleCollider)));
}
