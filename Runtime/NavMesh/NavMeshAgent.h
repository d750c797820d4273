#pragma once
// The behaviour that makes its game object a member of the crowd: stores the agent's settings,
// joins and leaves the crowd, tells the crowd when other code moves the object and takes the
// crowd's position and heading back into its transform each frame.

#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/ObjectModel/Behaviour.h"

struct CrowdAgentParams;
class Transform;

class NavMeshAgent : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshAgent, Behaviour, ClassID_NavMeshAgent)

    enum UpdateFlags : uint8_t
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
    };

    ~NavMeshAgent() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    void CreateAgent();
    void CreateAgentIfMissing();
    void RemoveAgent();
    void UpdateActiveAgentParameters();
    void FillAgentParams(CrowdAgentParams& params) const;
    void SetBaseOffset(float offset);
    void OnTransformChanged(int mask);
    // Runs on job workers: writes the crowd's position and heading without notification; the mask
    // of what was written (1 position, 2 rotation).
    int UpdateTransformFromCrowd(float deltaTime, Transform*& transform);
    NavPolyRef GetCurrentOffMeshLinkRef() const;
    void SetCurrentOffMeshLinkRef(NavPolyRef ref);

    int GetCrowdHandle() const { return m_AgentHandle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    float GetCachedHeading() const { return m_CachedHeading; }
    void SetUpdateFlags(uint8_t flags) { m_UpdateFlags = flags; }

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    float m_Speed = 3.5f;
    float m_AngularSpeed = 120.0f;
    float m_Acceleration = 8.0f;
    float m_StoppingDistance = 0.0f;
    int m_ObstacleAvoidanceType = 4;
    uint32_t m_WalkableMask = 0xffffffffu;
    int m_AvoidancePriority = 50;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;

private:
    Transform* GetAgentTransform() const;
    void FootPoint(float* out) const;

    float m_CachedHeading;
    int m_AgentHandle = -1;
    int m_ManagerIndex = -1;
    uint8_t m_UpdateFlags = kUpdatePosition | kUpdateRotation;
};
