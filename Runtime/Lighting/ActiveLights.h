#pragma once
// The lights that can touch one camera's frame, gathered once per cull: directional lights whole
// (the main light first), point and spot lights culled against the camera planes in jobs, measured on
// screen, and kept near the view with a fade. Later stages read the entries by index.

#include <cstddef>
#include <cstdint>

#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/JobQueue.h"

class Light;

struct ActiveLight
{
    Light* light;
    void* shadow;
    uint8_t shadowVisible;
    uint8_t onScreen;
    int bakeMode;
    uint32_t cullingMask;
    uint8_t crossesNearPlane;
    uint8_t crossesFarPlane;
    AABB worldBox;
    float screenRect[4]; // x, y, width, height in viewport units
    uint8_t hasCookie;
    int renderMode;
    int type;
    int index;
    Vector3f position;
    float range;
    float brightness;
    uint8_t offScreen;
    float fade;
};

enum ActiveLightGroup
{
    kActiveDirectional = 0,
    kActiveVisibleSpot = 1,
    kActiveVisiblePoint = 2,
    kActiveOffScreenSpot = 3,
    kActiveOffScreenPoint = 4,
    kActiveLightGroupCount = 5,
};

// One light of an object's run: index into the ActiveLights entries and its weight.
struct LightIndexWeight
{
    int32_t index;
    float weight;
};

struct ActiveLights
{
    dynamic_array<ActiveLight> lights{kMemTempAlloc};
    bool hasMainLight = false;
    size_t counts[kActiveLightGroupCount] = {};
    bool hasDirectionalShadows = false;

    size_t GroupStart(int group) const
    {
        size_t start = 0;
        for (int i = 0; i < group; ++i)
            start += counts[i];
        return start;
    }
    void Clear();
};

// What light culling needs of the camera.
struct LightCullCameraData
{
    uint32_t cullingMask = 0xFFFFFFFFu;
    Matrix4x4f worldToClip;
    Vector3f eyePosition = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 1);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float projectionNear = 0.3f;
    float shadowDistance = 0.0f;
    // Optional shadow-culling sphere.
    bool useShadowSphere = false;
    Vector3f shadowSphereCentre = Vector3f(0, 0, 0);
    float shadowSphereRadius = 0.0f;
    // The cull's shadow range: with a sphere, a light whose box is out of range casts no visible shadow.
    const struct ShadowCullData* shadowCull = nullptr;
};

struct LightCullSphere
{
    Vector3f centre;
    float radius;
};

struct LightScreenRect
{
    float x, y, width, height;
    uint8_t valid;
};

// The working arrays of one cull.
struct LightCullWorkspace
{
    dynamic_array<Light*> directional{kMemTempAlloc};
    dynamic_array<Light*> local{kMemTempAlloc};
    dynamic_array<LightCullSphere> spheres{kMemTempAlloc};
    dynamic_array<uint32_t> shadowFlags{kMemTempAlloc};
    dynamic_array<int32_t> visible{kMemTempAlloc};
    dynamic_array<int32_t> offScreen{kMemTempAlloc};
    dynamic_array<float> offScreenFades{kMemTempAlloc};
    dynamic_array<LightScreenRect> rects{kMemTempAlloc};
};

void GatherLightsForCulling(LightCullWorkspace& work, uint32_t cameraCullingMask);
// Index of the light FindBrightestLight picks (render mode 2 skipped; shadowed lights weigh 16x);
// -1 when none.
int FindBrightestLight(Light* const* lights, size_t count);
void AddDirectionalActiveLights(const LightCullWorkspace& work, ActiveLights& out);
// Schedules the culling of the local lights (nothing without local lights); the caller completes
// the fence before AddLocalActiveLights. Runs inline when there is no job queue.
void ScheduleLightCullingJob(JobFence& fence, const SceneCullPlane* planes, int planeCount, LightCullWorkspace& work,
                             const LightCullCameraData& camera);
void AddLocalActiveLights(const LightCullCameraData& camera, LightCullWorkspace& work, ActiveLights& out);
// The whole sequence for one camera: gather, directional, cull (waits), local.
void FindActiveLights(const SceneCullPlane* planes, int planeCount, const LightCullCameraData& camera, LightCullWorkspace& work,
                      ActiveLights& out);

// The light's volume on screen: false when nothing of it lies in front of the near plane.
bool ComputeLightScreenRect(const LightCullCameraData& camera, const Light& light, const Matrix4x4f& lightToWorld, float rect[4]);
// Among the planes the point lies behind, the smallest distance; 0 inside all of them.
float PointOutsidePlanesDistance(const Vector3f& point, const SceneCullPlane* planes, int planeCount);
