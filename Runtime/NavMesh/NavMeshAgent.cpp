#include "Runtime/NavMesh/NavMeshAgent.h"

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <limits>

IMPLEMENT_OBJECT_CLASS(NavMeshAgent)

namespace
{
constexpr float kAgentTwoPi = 6.28318530717958647692f;
constexpr float kAgentPi = 3.14159265358979323846f;

void HandleNavMeshAgentTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent&>(receiver).OnTransformChanged(data.GetInt());
}

CrowdManager* AgentCrowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowdManager() : nullptr;
}
} // namespace

NavMeshAgent::NavMeshAgent(int memLabel) : Behaviour(memLabel), m_CachedHeading(std::numeric_limits<float>::infinity())
{
    ResetToDefaults();
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(ClassID_NavMeshAgent, kOnTransformChanged, &HandleNavMeshAgentTransformChanged, kMessageParamInt);
}

void NavMeshAgent::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xffffffffu;
    m_ObstacleAvoidanceType = 4;
    m_CachedHeading = std::numeric_limits<float>::infinity();
    m_UpdateFlags = kUpdatePosition | kUpdateRotation;
}

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    int avoidanceType = m_ObstacleAvoidanceType;
    transfer.Transfer(avoidanceType, "m_ObstacleAvoidanceType");
    m_ObstacleAvoidanceType = avoidanceType;
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = m_AvoidancePriority < 0 ? 0 : (m_AvoidancePriority > 99 ? 99 : m_AvoidancePriority);
    // NaN fields take their defaults.
    if (!(m_Speed == m_Speed))
        m_Speed = 3.5f;
    m_Speed = std::fmin(std::fmax(m_Speed, 0.0f), 1e15f);
    m_StoppingDistance = m_StoppingDistance > 0 ? m_StoppingDistance : 0.0f;
    m_Acceleration = m_Acceleration > 0 ? m_Acceleration : 0.0f;
    m_AngularSpeed = m_AngularSpeed > 0 ? m_AngularSpeed : 0.0f;
    m_Height = m_Height == m_Height ? std::fmax(m_Height, 1e-5f) : 2.0f;
    m_Radius = m_Radius == m_Radius ? std::fmax(m_Radius, 1e-5f) : 0.5f;
    if (!(m_BaseOffset == m_BaseOffset))
        m_BaseOffset = 0.0f;
    // Loaded avoidance types are clamped into the five settings.
    m_ObstacleAvoidanceType = m_ObstacleAvoidanceType < 0 ? 0 : (m_ObstacleAvoidanceType > 4 ? 4 : m_ObstacleAvoidanceType);
}

void NavMeshAgent::PostLoad(int mode)
{
    Super::PostLoad(mode);
    UpdateActiveAgentParameters();
}

Transform* NavMeshAgent::GetAgentTransform() const
{
    return GetGameObjectPtr() ? static_cast<Transform*>(GetGameObject().GetTransform()) : nullptr;
}

void NavMeshAgent::FootPoint(float* out) const
{
    Transform* t = GetAgentTransform();
    const Vector3f p = t ? t->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

void NavMeshAgent::FillAgentParams(CrowdAgentParams& params) const
{
    Transform* t = GetAgentTransform();
    const Vector3f scale = t ? t->GetLossyScale() : Vector3f(1, 1, 1);
    params.radius = std::fmax(m_Radius * std::fmax(std::fabs(scale.x), std::fabs(scale.z)), 1e-5f);
    params.height = std::fmax(m_Height * std::fabs(scale.y), 1e-5f);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.walkableMask = m_WalkableMask;
    params.priority = uint8_t(99 - m_AvoidancePriority);
    params.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kCrowdAvoidance : 0) |
                                 (m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseOffMesh : 0) |
                                 (m_AutoBraking ? kCrowdAutoBraking : 0) | (m_AutoRepath ? kCrowdAutoRepath : 0));
    params.obstacleAvoidanceType = uint8_t(m_ObstacleAvoidanceType);
}

void NavMeshAgent::CreateAgent()
{
    if (!GetEnabled() || m_AgentHandle != -1)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    CrowdManager* crowd = AgentCrowd();
    if (manager == nullptr || manager->GetInternalNavMesh() == nullptr || crowd == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    float foot[3];
    FootPoint(foot);
    CrowdAgentParams params{};
    FillAgentParams(params);
    const int handle = crowd->AddAgent(foot, params);
    if (handle < 0)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_AgentHandle = handle;
    m_CachedHeading = std::numeric_limits<float>::infinity();
    float costs[kNavAreaCount];
    NavMeshAreas* areas = GetNavMeshAreas();
    for (int i = 0; i < kNavAreaCount; ++i)
        costs[i] = areas ? areas->GetAreaCost(uint32_t(i)) : 1.0f;
    crowd->SetAgentAreaCosts(handle, costs, kNavAreaCount);
}

void NavMeshAgent::CreateAgentIfMissing()
{
    if (m_AgentHandle == -1)
        CreateAgent();
}

void NavMeshAgent::RemoveAgent()
{
    if (m_AgentHandle == -1)
        return;
    if (CrowdManager* crowd = AgentCrowd())
        crowd->RemoveAgent(m_AgentHandle);
    m_AgentHandle = -1;
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    CrowdManager* crowd = AgentCrowd();
    if (m_AgentHandle == -1 || crowd == nullptr)
        return;
    CrowdAgentParams params{};
    FillAgentParams(params);
    crowd->UpdateAgentParameters(m_AgentHandle, params);
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    CrowdManager* crowd = AgentCrowd();
    Transform* t = GetAgentTransform();
    if (m_AgentHandle == -1 || crowd == nullptr || t == nullptr || !(m_UpdateFlags & kUpdatePosition))
        return;
    const CrowdAgent* agent = crowd->GetAgent(m_AgentHandle);
    const Vector3f p(agent->npos[0], agent->npos[1], agent->npos[2]);
    const Vector3f offsetWorld = t->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) - t->GetPosition();
    t->SetPosition(p - offsetWorld);
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    CrowdManager* crowd = AgentCrowd();
    if (m_AgentHandle == -1 || crowd == nullptr)
        return;
    if ((mask & 1) && (m_UpdateFlags & kUpdatePosition))
    {
        float foot[3];
        FootPoint(foot);
        crowd->MoveAgent(m_AgentHandle, foot);
    }
    if ((mask & 2) && (m_UpdateFlags & kUpdateRotation))
        m_CachedHeading = std::numeric_limits<float>::infinity();
    if (mask & 8)
        UpdateActiveAgentParameters();
}

int NavMeshAgent::UpdateTransformFromCrowd(float deltaTime, Transform*& transform)
{
    transform = GetAgentTransform();
    CrowdManager* crowd = AgentCrowd();
    if (m_AgentHandle == -1 || crowd == nullptr || transform == nullptr)
        return 0;
    const CrowdAgent* agent = crowd->GetAgent(m_AgentHandle);
    int changed = 0;
    if (m_UpdateFlags & kUpdatePosition)
    {
        const Vector3f p(agent->npos[0], agent->npos[1], agent->npos[2]);
        const Vector3f offsetWorld = transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) - transform->GetPosition();
        transform->SetPositionWithoutNotification(p - offsetWorld);
        changed |= 1;
    }
    if (m_UpdateFlags & kUpdateRotation)
    {
        if (m_CachedHeading == std::numeric_limits<float>::infinity())
        {
            float y = QuaternionToEuler(transform->GetRotation()).y;
            y = y - std::floor(y / kAgentTwoPi) * kAgentTwoPi;
            m_CachedHeading = y;
        }
        const float vx = agent->vel[0], vz = agent->vel[2];
        const float speedSqr = vx * vx + vz * vz;
        if (speedSqr > 0.001f)
        {
            const float target = std::atan2(vx, vz);
            float d = target - m_CachedHeading;
            d -= std::floor(d / kAgentTwoPi) * kAgentTwoPi;
            if (d > kAgentPi)
                d -= kAgentTwoPi;
            const float rate = std::fmin(std::fabs(d) * (std::sqrt(speedSqr) + 1.0f), m_AngularSpeed * kAgentTwoPi / 360.0f);
            const float step = std::fmin(std::fabs(d), rate * deltaTime);
            m_CachedHeading += d > 0 ? step : (d < 0 ? -step : 0.0f);
        }
        transform->SetRotationWithoutNotification(Quaternionf(0, std::sin(m_CachedHeading * 0.5f), 0, std::cos(m_CachedHeading * 0.5f)));
        changed |= 2;
    }
    return changed;
}

NavPolyRef NavMeshAgent::GetCurrentOffMeshLinkRef() const
{
    CrowdManager* crowd = AgentCrowd();
    if (m_AgentHandle == -1 || crowd == nullptr)
        return 0;
    return crowd->GetAgentOffMeshAnimation(m_AgentHandle)->polyRef;
}

void NavMeshAgent::SetCurrentOffMeshLinkRef(NavPolyRef ref)
{
    if (CrowdManager* crowd = AgentCrowd())
        if (m_AgentHandle != -1)
            crowd->SetAgentOffMeshConnection(m_AgentHandle, ref);
}

void NavMeshAgent::ResetFromContext()
{
    Super::ResetFromContext();
    AABB box;
    if (GetGameObjectPtr() && CalculateLocalAABBFromRenderer(GetGameObject(), box))
    {
        const float top = box.m_Center.y + box.m_Extent.y;
        m_Radius = std::fmax(box.m_Center.x + box.m_Extent.x, box.m_Center.z + box.m_Extent.z);
        UpdateActiveAgentParameters();
        m_Height = 2 * top;
        UpdateActiveAgentParameters();
        SetBaseOffset(top);
    }
    else
    {
        m_Radius = 0.5f;
        UpdateActiveAgentParameters();
        m_Height = 2.0f;
        UpdateActiveAgentParameters();
        SetBaseOffset(0.0f);
    }
}

void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this);
    CreateAgent();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveAgent();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(*this);
}
