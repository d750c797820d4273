#pragma once
// The stored forms of the navigation objects the sample scene uses: the scene's navigation settings
// (naming its baked data) and the agent, obstacle and off-mesh link components.

#include <cstdint>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct NavMeshSettingsRecord
{
    static const char* GetTypeString() { return "NavMeshSettings"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_NavMeshData> navMeshData;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(navMeshData, "m_NavMeshData");
    }
};

struct NavMeshAgentRecord
{
    static const char* GetTypeString() { return "NavMeshAgent"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    float radius = 0.3f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    int32_t avoidancePriority = 50;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    bool autoTraverseOffMeshLink = true;
    bool autoBraking = true;
    bool autoRepath = true;
    float height = 1.0f;
    float baseOffset = 0.0f;
    uint32_t walkableMask = 0xffffffffu;
    int32_t obstacleAvoidanceType = 4;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(acceleration, "m_Acceleration");
        transfer.Transfer(avoidancePriority, "avoidancePriority");
        transfer.Transfer(angularSpeed, "m_AngularSpeed");
        transfer.Transfer(stoppingDistance, "m_StoppingDistance");
        transfer.Transfer(autoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(autoBraking, "m_AutoBraking");
        transfer.Transfer(autoRepath, "m_AutoRepath");
        transfer.Align();
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(baseOffset, "m_BaseOffset");
        transfer.Transfer(walkableMask, "m_WalkableMask");
        transfer.Transfer(obstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }
};

// Version 3 of the obstacle: shape 0 capsule, 1 box; extents are half sizes.
struct NavMeshObstacleRecord
{
    static const char* GetTypeString() { return "NavMeshObstacle"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    int32_t shape = 1;
    Vector3Record extents{0.5f, 0.5f, 0.5f};
    float moveThreshold = 0.1f;
    bool carve = true;
    bool carveOnlyStationary = true;
    Vector3Record center{0, 0, 0};
    float timeToStationary = 0.5f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(shape, "m_Shape");
        transfer.Transfer(extents, "m_Extents", 0x200000);
        transfer.Transfer(moveThreshold, "m_MoveThreshold");
        transfer.Transfer(carve, "m_Carve");
        transfer.Transfer(carveOnlyStationary, "m_CarveOnlyStationary");
        transfer.Align();
        transfer.Transfer(center, "m_Center", 0x200000);
        transfer.Transfer(timeToStationary, "m_TimeToStationary");
    }
};

// Version 3 of the link component: the area index and the transforms at its two ends.
struct OffMeshLinkRecord
{
    static const char* GetTypeString() { return "OffMeshLink"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    uint32_t areaIndex = 0;
    StoredReference<ClassID_Transform> start;
    StoredReference<ClassID_Transform> end;
    float costOverride = -1.0f;
    bool biDirectional = true;
    bool activated = true;
    bool autoUpdatePositions = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(areaIndex, "m_AreaIndex");
        transfer.Transfer(start, "m_Start");
        transfer.Transfer(end, "m_End");
        transfer.Transfer(costOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(biDirectional, "m_BiDirectional");
        transfer.Transfer(activated, "m_Activated");
        transfer.Transfer(autoUpdatePositions, "m_AutoUpdatePositions");
    }
};
} // namespace SceneRecords
