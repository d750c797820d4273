#pragma once
// The node tests of camera culling: layer mask and level-of-detail masks, boxes against culling
// planes, per-layer cull distances. Every filter keeps the order of the survivors and compacts them
// to the front of the same list. Pure reads of the node arrays, safe in worker jobs.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

struct SceneNode;

struct SceneCullPlane
{
    float x, y, z, d;
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct IndexList;

// A camera's own node filter, run by every node culling job after the built-in tests: it may drop
// nodes from the list (keeping the survivors' order at its front).
typedef void (*SceneUserCullingCallback)(const SceneNode* nodes, const AABB* boxes, IndexList& list, void* userData);

struct SceneCullingParameters
{
    static constexpr int kMaxPlanes = 10;
    uint32_t cullingMask = 0xFFFFFFFFu;
    SceneCullPlane planes[kMaxPlanes] = {};
    int planeCount = 0;
    // Per LOD group, the mask bytes of the level currently selected (null: no LOD groups).
    const uint8_t* lodMasks = nullptr;
    float layerCullDistances[32] = {};
    int layerCullMode = kLayerCullNone;
    Vector3f eyePosition = Vector3f(0, 0, 0);
    Vector3f farPlaneNormal = Vector3f(0, 0, 1);
    // The occlusion query's settings value (non-zero: the portal query runs as one job) and its flag word.
    uint64_t occlusionQuerySettings = 0;
    uint32_t occlusionQueryFlags = 0;
    SceneUserCullingCallback userCulling = nullptr;
    void* userCullingData = nullptr;
};

struct IndexList
{
    int32_t* indices = nullptr;
    int size = 0;
    int capacity = 0;
};

bool IsNodeVisibleByLayerAndLOD(const SceneNode& node, const SceneCullingParameters& parameters);
void CullNodeRangeByLayerAndLOD(const SceneCullingParameters& parameters, const SceneNode* nodes, int first, int end, IndexList& out);
bool PassesLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters);
void CullNodeListByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, IndexList& list);
bool IsBoxInsidePlanes(const AABB& box, const SceneCullPlane* planes, int planeCount);
void CullNodeRangeByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, int first, int end, IndexList& out);
void CullNodeListByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, IndexList& list);
// The three filters of a camera's node culling in order: layer and LOD, planes, layer distance.
void CullNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, int first, int end, IndexList& out);
// For the spheres (x, y, z, radius) in [first, end): sets bit in the state byte of each sphere not
// wholly behind a culling plane; clears it for the others when clear is set (else leaves it).
void SetSphereStatesByPlanes(const SceneCullingParameters& parameters, const float* spheres, int first, int end, uint8_t* states,
                             uint8_t bit, bool clear);
