#pragma once
// Culling groups: arrays of bounding spheres that script code registers to learn, without renderers,
// which of them a camera sees and in which distance band each lies. Every camera cull updates every
// listed group in worker jobs and then sends each group that targets that camera the spheres whose
// state changed.
//
// State byte of a sphere: bit 7 (128) visible, bits 0-6 the distance band (0 nearer than the first
// threshold, the threshold count beyond the last).

#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"

struct OcclusionBuffer;
struct SceneCullingParameters;
class Transform;

struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the event record is 8 bytes");

// One threshold four times, for four spheres per step.
struct CullingGroupThreshold
{
    float value[4];
};

class CullingGroup
{
public:
    static constexpr uint8_t kVisible = 128;

    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Spheres as (x, y, z, radius), owned by the caller; the states start at 0 for new spheres.
    void SetBoundingSpheres(const float* spheres, int count);
    void SetBoundingSphereCount(int count);
    // Thresholds of squared distance (|centre - reference|^2 - radius^2 is compared with them), ascending.
    void SetBoundingDistances(const float* squaredDistances, int count);
    // The distance reference: the transform's world position while it resolves, else the point.
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(Transform* transform);
    Vector3f GetReferencePosition() const;

    uint8_t GetState(int index) const { return index >= 0 && index < m_SphereCount ? m_States[size_t(index)] : 0; }
    uint8_t GetPreviousState(int index) const { return index >= 0 && index < m_SphereCount ? m_PreviousStates[size_t(index)] : 0; }
    int GetSphereCount() const { return m_SphereCount; }
    const float* GetSpheres() const { return m_Spheres; }
    int GetThresholdCount() const { return m_ThresholdCount; }
    const CullingGroupThreshold* GetThresholds() const { return m_Thresholds.data(); }
    uint8_t* GetStates() { return m_States.data(); }

    int targetCamera = 0;          // instance ID of the camera the group reports to
    bool visibleBeyondLastBand = true; // false: spheres beyond the last threshold count as hidden
    uint32_t managedHandle = 0;    // GC handle of the script object the events go to
    uint32_t secondHandle = 0;     // released with the group
    int listIndex = -1;            // in the global list, -1 when not listed

private:
    const float* m_Spheres = nullptr;
    int m_SphereCount = 0;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint = Vector3f(0, 0, 0);
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<CullingGroupThreshold> m_Thresholds;
    int m_ThresholdCount = 0;

    friend void SendVisibleCullingGroupEvents(CullingGroup& group);
    friend void SendOtherCullingGroupEvents(CullingGroup& group);
    // Sends the spheres whose state changed since the last send (only the visible ones when asked)
    // and takes their states as the previous ones.
    void SendChangedStates(bool visibleOnly);
};

// The global list of groups.
void AddCullingGroup(CullingGroup& group);
void RemoveCullingGroup(CullingGroup& group);
int GetCullingGroupCount();
CullingGroup* GetCullingGroup(int index);
// Removes the group from the list, releases both handles, frees it.
void DestroyCullingGroup(CullingGroup* group);

// What receives the events of a group (the script side installs it): the group, its events, their
// count (also 0).
typedef void (*CullingGroupEventSink)(CullingGroup& group, const CullingGroupEvent* events, int count);
void SetCullingGroupEventSink(CullingGroupEventSink sink);

// A camera's cull: every listed group's states are computed in jobs with the camera's parameters
// (visibility only for the groups that target this camera), then the groups that target it get
// their events, the newly visible spheres first and then the other changes. With the camera's
// occlusion buffer (occlusion culling in use), visibility is decided by it instead of the planes.
void UpdateCullingGroups(const SceneCullingParameters& parameters, int cameraInstanceID, const OcclusionBuffer* occlusion = nullptr);
void SendVisibleCullingGroupEvents(CullingGroup& group);
void SendOtherCullingGroupEvents(CullingGroup& group);
