#include "Runtime/NavMesh/NavMeshObstacle.h"

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(NavMeshObstacle)

namespace
{
void HandleObstacleTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle&>(receiver).OnTransformChanged(data.GetInt());
}

void HandleObstacleVelocity(Zorvo::Component& receiver, int, MessageData& data)
{
    if (const Vector3f* velocity = static_cast<const Vector3f*>(data.GetPointer()))
        static_cast<NavMeshObstacle&>(receiver).OnDidVelocityChange(*velocity);
}

float ObstacleRound(float v) { return std::floor(v / 0.001f + 0.5f) * 0.001f; }
} // namespace

NavMeshObstacle::NavMeshObstacle(int memLabel) : Behaviour(memLabel) { ResetToDefaults(); }

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(ClassID_NavMeshObstacle, kOnTransformChanged, &HandleObstacleTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_NavMeshObstacle, kOnDidVelocityChange, &HandleObstacleVelocity, kMessageParamVelocity);
}

void NavMeshObstacle::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Shape = kBox;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
    m_Center = Vector3f(0, 0, 0);
    m_TimeToStationary = 0.5f;
}

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    int shape = m_Shape;
    transfer.Transfer(shape, "m_Shape");
    m_Shape = shape;
    transfer.Transfer(m_Extents, "m_Extents", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");

    if constexpr (requires { transfer.IsVersion(1); })
    {
        if (transfer.IsVersion(1))
        {
            float radius = m_Extents.x, height = m_Extents.y * 2;
            transfer.Transfer(radius, "m_Radius");
            transfer.Transfer(height, "m_Height");
            m_Extents = Vector3f(radius, height * 0.5f, radius);
            m_Center.y = height * 0.5f;
            m_Shape = kCapsule;
            m_CarveOnlyStationary = false;
        }
        else if (transfer.IsVersion(2))
        {
            Vector3f size = m_Extents * 2.0f;
            transfer.Transfer(size, "m_Size");
            if (m_Shape == kBox)
                m_Extents = size * 0.5f;
            else
            {
                m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
                m_Center.y = size.y * 0.5f;
            }
            m_CarveOnlyStationary = false;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Shape != kBox)
        m_Shape = kCapsule;
    // NaN extents take their defaults; every extent is at least 1e-5.
    m_Extents.x = m_Extents.x == m_Extents.x ? std::fmax(m_Extents.x, 1e-5f) : 0.5f;
    m_Extents.y = m_Extents.y == m_Extents.y ? std::fmax(m_Extents.y, 1e-5f) : 1.0f;
    m_Extents.z = m_Extents.z == m_Extents.z ? std::fmax(m_Extents.z, 1e-5f) : 0.5f;
    m_MoveThreshold = m_MoveThreshold > 0 ? m_MoveThreshold : 0.0f;
    m_TimeToStationary = m_TimeToStationary > 0 ? m_TimeToStationary : 0.0f;
}

void NavMeshObstacle::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_ChangeFlags |= kRefreshRequired;
}

uint32_t NavMeshObstacle::CollectMessageMask() { return Super::CollectMessageMask() | 0x20u; }

Transform* NavMeshObstacle::GetObstacleTransform() const
{
    return GetGameObjectPtr() ? static_cast<Transform*>(GetGameObject().GetTransform()) : nullptr;
}

Vector3f NavMeshObstacle::GetScaledExtents() const
{
    Transform* t = GetObstacleTransform();
    const Vector3f s = t ? t->GetLossyScale() : Vector3f(1, 1, 1);
    if (m_Shape == kBox)
        return Vector3f(std::fabs(s.x) * m_Extents.x, std::fabs(s.y) * m_Extents.y, std::fabs(s.z) * m_Extents.z);
    const float r = m_Extents.x * std::fmax(std::fabs(s.x), std::fabs(s.z));
    return Vector3f(r, std::fabs(s.y) * m_Extents.y, r);
}

void NavMeshObstacle::GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis, Vector3f& zAxis) const
{
    Transform* t = GetObstacleTransform();
    center = t ? t->TransformPoint(m_Center) : m_Center;
    Matrix3x3f m;
    QuaternionToMatrix3x3(t ? t->GetRotation() : Quaternionf(0, 0, 0, 1), m);
    xAxis = Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
    yAxis = Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
    zAxis = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
}

void NavMeshObstacle::GetCarveShape(NavMeshObstacleShape& shape) const
{
    Vector3f c, x, y, z;
    GetWorldCenterAndAxes(c, x, y, z);
    const Vector3f e = GetScaledExtents();
    shape.shape = m_Shape;
    const float* axes[3] = {&x.x, &y.x, &z.x};
    for (int i = 0; i < 3; ++i)
    {
        shape.center[i] = (&c.x)[i];
        shape.extents[i] = (&e.x)[i];
        shape.xAxis[i] = axes[0][i];
        shape.yAxis[i] = axes[1][i];
        shape.zAxis[i] = axes[2][i];
        float half;
        if (m_Shape == kBox)
            half = std::fabs(axes[0][i]) * e.x + std::fabs(axes[1][i]) * e.y + std::fabs(axes[2][i]) * e.z;
        else
        {
            const float r = std::fmax(e.x, e.z);
            half = r + std::fmax(e.y - r, 0.0f) * std::fabs(axes[1][i]);
        }
        shape.boundsMin[i] = shape.center[i] - half;
        shape.boundsMax[i] = shape.center[i] + half;
    }
}

void NavMeshObstacle::TakeSnapshot()
{
    Transform* t = GetObstacleTransform();
    if (t)
    {
        m_SnapshotPosition = t->GetPosition();
        m_SnapshotRotation = t->GetRotation();
        m_SnapshotScale = t->GetLossyScale();
    }
    const Vector3f e = GetScaledExtents();
    m_SnapshotSize = Dot(e, e);
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::HasMoved(float threshold) const
{
    if (m_ChangeFlags == 0)
        return false;
    if (m_ChangeFlags & kRefreshRequired)
        return true;
    Transform* t = GetObstacleTransform();
    if (t == nullptr)
        return false;
    const float t2 = threshold * threshold;
    if ((m_ChangeFlags & kChangedPosition) && SqrMagnitude(t->GetPosition() - m_SnapshotPosition) > t2)
        return true;
    if (m_ChangeFlags & kChangedRotation)
    {
        const float angle = QuaternionAngle(t->GetRotation(), m_SnapshotRotation);
        if (angle * angle * m_SnapshotSize * SqrMagnitude(m_SnapshotScale) > t2)
            return true;
    }
    if ((m_ChangeFlags & kChangedScale) && m_SnapshotSize * SqrMagnitude(m_SnapshotScale - t->GetLossyScale()) > t2)
        return true;
    return false;
}

void NavMeshObstacle::UpdateState(float dt)
{
    if (m_ChangeFlags & kRefreshRequired)
    {
        ++m_Version;
        TakeSnapshot();
    }
    const float move = std::fmax(m_MoveThreshold, 1e-5f);
    const float still = std::fmax(0.1f * m_MoveThreshold, 1e-5f);
    if (m_CarveOnlyStationary)
    {
        if (m_Moving)
        {
            if (HasMoved(still))
            {
                m_StationaryTime = 0;
                TakeSnapshot();
            }
            else
            {
                m_StationaryTime += dt;
                if (m_StationaryTime > m_TimeToStationary)
                {
                    m_Moving = 0;
                    ++m_Version;
                }
            }
        }
        else if (HasMoved(move))
        {
            m_Moving = 1;
            m_StationaryTime = 0;
            ++m_Version;
            TakeSnapshot();
        }
    }
    else
    {
        if (HasMoved(move))
        {
            ++m_Version;
            TakeSnapshot();
        }
        m_Moving = 0;
        m_StationaryTime = 0;
    }
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & 1)
        m_ChangeFlags |= kChangedPosition;
    if (mask & 2)
        m_ChangeFlags |= kChangedRotation;
    if (mask & 8)
        m_ChangeFlags |= kChangedScale;
}

void NavMeshObstacle::ResetFromContext()
{
    Super::ResetFromContext();
    if (m_Shape != kBox && m_Shape != kCapsule)
    {
        ErrorStringObject("Unknown NavMeshObstacle shape", GetInstanceID());
        return;
    }
    AABB box;
    if (GetGameObjectPtr() && CalculateLocalAABBFromRenderer(GetGameObject(), box))
    {
        const Vector3f c(ObstacleRound(box.m_Center.x), ObstacleRound(box.m_Center.y), ObstacleRound(box.m_Center.z));
        const Vector3f e(ObstacleRound(box.m_Extent.x), ObstacleRound(box.m_Extent.y), ObstacleRound(box.m_Extent.z));
        m_Center = c;
        if (m_Shape == kBox)
            m_Extents = e;
        else
        {
            const float r = std::fmax(e.x, e.z);
            m_Extents = Vector3f(r, e.y, r);
        }
    }
    else
    {
        m_Center = Vector3f(0, 0, 0);
        m_Extents = m_Shape == kBox ? Vector3f(0.5f, 0.5f, 0.5f) : Vector3f(0.5f, 1.0f, 0.5f);
    }
    m_ChangeFlags |= kRefreshRequired;
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this);
    m_ChangeFlags |= kRefreshRequired;
}

void NavMeshObstacle::RemoveFromManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterObstacle(*this);
}
