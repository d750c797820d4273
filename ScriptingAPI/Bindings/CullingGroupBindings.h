#pragma once
// Culling groups as script code makes and reads them: an array of bounding spheres, the camera that
// judges them and the distance bands they fall into; every cull of that camera reports the spheres
// whose state changed to the group's onStateChanged delegate, one event each.

#include <cstdint>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Camera;
class Transform;

// A sphere as the groups read it: centre, then radius.
struct BoundingSphere
{
    ZORVO_VALUE_TYPE(BoundingSphere)
    Vector3 position;
    float radius;

    static BoundingSphere Make(Vector3 position, float radius) { return {position, radius}; }
    static BoundingSphere Make(Vector4 packed) { return {Vector3{packed.x, packed.y, packed.z}, packed.w}; }
};
static_assert(sizeof(BoundingSphere) == 16, "x, y, z and radius, as the native spheres");

// One sphere whose state changed: its index, and its state before and now (bit 7 visible, bits 0-6
// the distance band).
struct CullingGroupEvent
{
    ZORVO_VALUE_TYPE(CullingGroupEvent)
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;

    static constexpr uint8_t kIsVisibleMask = 128;
    static constexpr uint8_t kDistanceMask = 127;

    int32_t get_index() const { return m_Index; }
    bool get_isVisible() const { return (m_ThisState & kIsVisibleMask) != 0; }
    bool get_wasVisible() const { return (m_PrevState & kIsVisibleMask) != 0; }
    bool get_hasBecomeVisible() const { return get_isVisible() && !get_wasVisible(); }
    bool get_hasBecomeInvisible() const { return !get_isVisible() && get_wasVisible(); }
    int32_t get_currentDistance() const { return m_ThisState & kDistanceMask; }
    int32_t get_previousDistance() const { return m_PrevState & kDistanceMask; }
};
static_assert(sizeof(CullingGroupEvent) == 8, "the native event record");

using CullingGroupStateChanged = System::Action<CullingGroupEvent>;

#define ZORVO_CULLINGGROUP_FIELDS(F)                                                                                   \
    F(void*, m_Ptr, ::System::Fields::Internal)                                                                       \
    F(System::Ref<CullingGroupStateChanged>, m_OnStateChanged, ::System::Fields::Private)

// Made listed, with no spheres and no camera; the native group lives until Dispose, which script
// code has to call on the main thread, or until the wrapper is let go of (its finaliser reports it).
// The group knows the wrapper (the target of its events) without keeping it, and holds the sphere
// array it reads.
class CullingGroup : public System::Object
{
    ZORVO_CLASS(CullingGroup, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_CULLINGGROUP_FIELDS)

    void Ctor();
    ~CullingGroup() override;

    void Dispose();
    // What a finaliser does with a group that was never disposed: logs the error and destroys it.
    void FinalizerFailure();

    System::Ref<CullingGroupStateChanged> get_onStateChanged() { return m_OnStateChanged; }
    void set_onStateChanged(const System::Ref<CullingGroupStateChanged>& value) { m_OnStateChanged = value; }
    System::Ref<Camera> get_targetCamera();
    void set_targetCamera(const System::Ref<Camera>& camera);
    // Spheres beyond the last distance band count as hidden when this is false.
    bool get_visibleBeyondLastBand();
    void set_visibleBeyondLastBand(bool value);

    // The spheres are read from the array itself, so later changes to it are seen at the next cull;
    // all of them count until SetBoundingSphereCount says fewer.
    void SetBoundingSpheres(const System::Ref<System::Array<BoundingSphere>>& array);
    void SetBoundingSphereCount(int32_t count);
    // Band limits as distances from the reference point to the sphere surfaces, ascending.
    void SetBoundingDistances(const System::Ref<System::Array<float>>& distances);
    void SetDistanceReferencePoint(Vector3 point);
    // While the transform lives its position is the reference; null goes back to the point.
    void SetDistanceReferencePoint(const System::Ref<Transform>& transform);

    bool IsVisible(int32_t index);
    int32_t GetDistance(int32_t index);

    // Called by the group's camera cull with the changed spheres (count may be 0).
    static void SendEvents(const System::Ref<CullingGroup>& group, void* events, int32_t count);
};

void RegisterCullingGroupInternalCalls();
} // namespace ZorvoEngine
