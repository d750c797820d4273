#pragma once
// The occlusion-culling module as the engine reaches it (the occlusion slot,
// Runtime/Core/ModuleInterfaces.h). The module keeps no state: every operation works on objects its
// callers own. Operations 12, 13, 15, 17 and 18 may run in worker jobs; the others on the main thread.

#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

struct AABB;
struct IndexList;
struct SceneCullingParameters;

// The loaded baked data of a scene, one visibility result of a query, the depth information a query
// leaves for other boxes, and the per-light state of shadow caster culling: kinds of the module.
struct OcclusionData;
struct OcclusionVisibility;
struct OcclusionBuffer;
struct ShadowCullingWorkspace;

// What a portal query needs of the camera.
struct OcclusionQueryParameters
{
    const OcclusionData* data = nullptr;
    const uint32_t* portalStates = nullptr; // null: every portal open
    float worldToClip[16] = {};             // column-major
    float eye[3] = {};
    const SceneCullingParameters* culling = nullptr; // its planes; those after the sixth clip as well
    float shadowReach = 0;                           // how far shadows are followed along a light
};

// One light-culling job's part: the range [first, first + count) of the visible-light list.
struct OcclusionLightCullJob
{
    bool occlusionInUse = false;
    const OcclusionVisibility* visibility = nullptr;
    const float* spheres = nullptr;      // x, y, z, radius per light index
    const uint8_t* castsShadows = nullptr; // per light index
    int32_t* lights = nullptr;           // the visible-light list
    int first = 0;
    int count = 0; // rewritten with the lights that stay
};

// One shadow-caster job's slice of a node group's list (node indices), with the boxes of the group.
struct OcclusionShadowCasterJob
{
    const ShadowCullingWorkspace* workspace = nullptr;
    int group = 0;
    const AABB* boxes = nullptr;
    int32_t* indices = nullptr;
    int count = 0;
};

// Portal-state bits from CreatePortalStates are freed by their owner under this label.
constexpr int kOcclusionPortalStatesLabel = kMemCulling;

class IUmbra
{
public:
    IUmbra() = default;
    IUmbra(const IUmbra&) = delete;
    IUmbra& operator=(const IUmbra&) = delete;

    // 0: null for no bytes; refused data logs the rebake warning and gives null.
    virtual OcclusionData* LoadOcclusionData(const uint8_t* bytes, uint32_t count) = 0;
    virtual void UnloadOcclusionData(OcclusionData* data) = 0;
    virtual uint32_t GetOcclusionDataSize(const OcclusionData* data) = 0;
    virtual int GetStaticObjectCount(const OcclusionData* data) = 0;
    // 4: the object's index into the scene settings' object list; -1 when the data has no such table.
    virtual int GetStaticObjectIndex(const OcclusionData* data, int object) = 0;
    virtual ShadowCullingWorkspace* CreateShadowCullingWorkspace() = 0;
    virtual void DestroyShadowCullingWorkspace(ShadowCullingWorkspace* workspace) = 0;
    virtual const OcclusionBuffer* GetOcclusionBuffer(const OcclusionVisibility* visibility) = 0;
    // 8: the visible objects go into the caller's list (its storage as long as the data's object
    // count; the query sets its size) or, when null, into a list of the result's own.
    virtual OcclusionVisibility* CreateVisibility(const OcclusionData* data, IndexList* objects, int memLabel) = 0;
    // 9: flags bit 0 frees a visible-object list the result made itself.
    virtual void DestroyVisibility(OcclusionVisibility* visibility, int flags, int memLabel) = 0;
    virtual void SetPortalOpen(const OcclusionData* data, uint32_t* portalStates, int portal, bool open) = 0;
    // 11: from the scene settings; null without portals to bind.
    virtual uint32_t* CreatePortalStates() = 0;
    virtual void CullLightsByOcclusion(OcclusionLightCullJob& job) = 0;
    virtual int CullShadowCasters(const OcclusionShadowCasterJob& job) = 0;
    virtual void MergeVisibility(OcclusionVisibility* merged, const OcclusionData* data, OcclusionVisibility* const* results,
                                 int count) = 0;
    // 15: true when the query failed (occlusion culling is then off for the whole cull).
    virtual bool QueryPortalVisibility(OcclusionVisibility* visibility, const OcclusionQueryParameters& parameters, uint32_t flags,
                                       int jobIndex, int jobCount) = 0;
    virtual int PrepareShadowCasterCulling(ShadowCullingWorkspace* workspace, const OcclusionVisibility* visibility,
                                           const OcclusionQueryParameters& parameters, const float lightDirection[3],
                                           const AABB* receivers, int receiverCount) = 0;
    virtual void CullNodesByOcclusion(const AABB* boxes, const OcclusionBuffer* buffer, IndexList& list) = 0;
    virtual void CullSpheresByOcclusion(const float* spheres, const OcclusionBuffer* buffer, int first, int end, uint8_t* states,
                                        uint8_t bit, bool clear) = 0;

protected:
    ~IUmbra() = default;
};
