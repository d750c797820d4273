#pragma once
// The behaviour that marks a box or an upright capsule as a navigation obstacle: a crowd obstacle
// while it moves, a carving obstacle (when it carves) once it stands still.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"

class Transform;

struct NavMeshObstacleShape
{
    int shape;
    float center[3];
    float extents[3];
    float xAxis[3];
    float yAxis[3];
    float zAxis[3];
    float boundsMin[3];
    float boundsMax[3];
};

class NavMeshObstacle : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshObstacle, Behaviour, ClassID_NavMeshObstacle)

    enum Shape
    {
        kCapsule = 0,
        kBox = 1,
    };
    enum ChangeFlags
    {
        kChangedPosition = 1,
        kChangedRotation = 2,
        kChangedScale = 4,
        kRefreshRequired = 8,
    };

    ~NavMeshObstacle() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    uint32_t CollectMessageMask() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    Vector3f GetScaledExtents() const;
    void GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis, Vector3f& zAxis) const;
    void GetCarveShape(NavMeshObstacleShape& shape) const;
    void UpdateState(float deltaTime);
    bool HasMoved(float threshold) const;
    bool IsMoving() const { return m_Moving != 0; }
    int GetVersion() const { return m_Version; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void OnTransformChanged(int mask);
    void OnDidVelocityChange(const Vector3f& velocity) { m_Velocity = velocity; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetChangeFlags() const { return m_ChangeFlags; }

    int m_Shape = kBox;
    Vector3f m_Center;
    Vector3f m_Extents{0.5f, 1.0f, 0.5f};
    bool m_Carve = false;
    bool m_CarveOnlyStationary = true;
    float m_MoveThreshold = 0.1f;
    float m_TimeToStationary = 0.5f;

private:
    Transform* GetObstacleTransform() const;
    void TakeSnapshot();

    int m_ManagerIndex = -1;
    Vector3f m_Velocity;
    Vector3f m_SnapshotPosition;
    Quaternionf m_SnapshotRotation{0, 0, 0, 1};
    Vector3f m_SnapshotScale{1, 1, 1};
    float m_SnapshotSize = 0;
    int m_ChangeFlags = kRefreshRequired;
    int m_Moving = 0;
    float m_StationaryTime = 0;
    int m_Version = 0;
};
