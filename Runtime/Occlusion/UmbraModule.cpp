#include "Runtime/Occlusion/UmbraModule.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "Platform/Umbra/UmbraQuery.h"
#include "Platform/Umbra/UmbraTome.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Occlusion/OcclusionPortal.h"
#include "Runtime/Occlusion/SceneSettings.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Utilities/Log.h"

// The module's kinds: the loaded data is the kit's tome block itself.
struct OcclusionData
{
};

struct OcclusionBuffer : Umbra::OcclusionBuffer
{
};

struct ShadowCullingWorkspace : Umbra::ShadowWorkspace
{
};

struct OcclusionVisibility
{
    IndexList* objects = nullptr; // the caller's list or ownObjects
    IndexList ownObjects;
    bool ownsStorage = false;
    IndexList cells;
    OcclusionBuffer buffer;
};

// The engine's index lists are handed to the kit as they are.
static_assert(sizeof(IndexList) == sizeof(Umbra::IndexList) && offsetof(IndexList, size) == offsetof(Umbra::IndexList, size) &&
                  offsetof(IndexList, capacity) == offsetof(Umbra::IndexList, capacity),
              "one index list layout");
static_assert(sizeof(SceneCullPlane) == sizeof(Umbra::Plane), "one plane layout");

namespace
{
const char* const kDeprecatedDataWarning =
    "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

const Umbra::Tome* AsTome(const OcclusionData* data) { return reinterpret_cast<const Umbra::Tome*>(data); }

Umbra::Visibility KitVisibility(OcclusionVisibility& v)
{
    Umbra::Visibility kit;
    kit.objects = reinterpret_cast<Umbra::IndexList*>(v.objects);
    kit.cells = reinterpret_cast<Umbra::IndexList*>(&v.cells);
    kit.buffer = &v.buffer;
    return kit;
}

Umbra::CameraDesc KitCamera(const OcclusionQueryParameters& parameters)
{
    Umbra::CameraDesc camera;
    std::copy(parameters.worldToClip, parameters.worldToClip + 16, camera.worldToClip);
    std::copy(parameters.eye, parameters.eye + 3, camera.eye);
    if (parameters.culling != nullptr)
    {
        camera.planeCount = std::min(parameters.culling->planeCount, Umbra::kMaxCameraPlanes);
        for (int i = 0; i < camera.planeCount; ++i)
        {
            const SceneCullPlane& p = parameters.culling->planes[i];
            camera.planes[i] = Umbra::Plane{p.x, p.y, p.z, p.d};
        }
    }
    return camera;
}

void BoxMinMax(const AABB& box, float min[3], float max[3])
{
    for (int i = 0; i < 3; ++i)
    {
        min[i] = box.m_Center[i] - box.m_Extent[i];
        max[i] = box.m_Center[i] + box.m_Extent[i];
    }
}

class UmbraModule final : public IUmbra
{
public:
    OcclusionData* LoadOcclusionData(const uint8_t* bytes, uint32_t count) override
    {
        if (bytes == nullptr || count == 0)
            return nullptr;
        Umbra::MemInputStream stream(bytes, count);
        Umbra::Tome* tome = Umbra::LoadTome(stream, kMemCulling);
        if (Umbra::CheckTome(tome, count) != Umbra::kTomeOk)
        {
            WarningString(kDeprecatedDataWarning);
            Umbra::FreeTome(tome, kMemCulling);
            return nullptr;
        }
        return reinterpret_cast<OcclusionData*>(tome);
    }

    void UnloadOcclusionData(OcclusionData* data) override
    {
        Umbra::FreeTome(reinterpret_cast<Umbra::Tome*>(data), kMemCulling);
    }

    uint32_t GetOcclusionDataSize(const OcclusionData* data) override { return Umbra::GetTomeSize(AsTome(data)); }

    int GetStaticObjectCount(const OcclusionData* data) override
    {
        return data != nullptr ? int(AsTome(data)->header.objectCount) : 0;
    }

    int GetStaticObjectIndex(const OcclusionData* data, int object) override
    {
        const Umbra::Tome* tome = AsTome(data);
        if (tome == nullptr || (tome->header.flags & Umbra::kTomeFlagUserIndices) == 0 || object < 0 ||
            uint32_t(object) >= tome->header.objectCount)
            return -1;
        return tome->Objects()[object].userIndex;
    }

    ShadowCullingWorkspace* CreateShadowCullingWorkspace() override
    {
        void* block = ZORVO_MALLOC_ALIGNED(kMemCulling, sizeof(ShadowCullingWorkspace), 16);
        return new (block) ShadowCullingWorkspace();
    }

    void DestroyShadowCullingWorkspace(ShadowCullingWorkspace* workspace) override
    {
        if (workspace == nullptr)
            return;
        workspace->~ShadowCullingWorkspace();
        ZORVO_FREE(kMemCulling, workspace);
    }

    const OcclusionBuffer* GetOcclusionBuffer(const OcclusionVisibility* visibility) override
    {
        return visibility != nullptr ? &visibility->buffer : nullptr;
    }

    OcclusionVisibility* CreateVisibility(const OcclusionData* data, IndexList* objects, int memLabel) override
    {
        const Umbra::Tome* tome = AsTome(data);
        const uint32_t objectCount = tome != nullptr ? tome->header.objectCount : 0;
        const uint32_t cellCount = tome != nullptr ? tome->header.cellCount : 0;
        OcclusionVisibility* v = new (ZORVO_MALLOC_ALIGNED(memLabel, sizeof(OcclusionVisibility), 16)) OcclusionVisibility();
        if (objects != nullptr)
            v->objects = objects;
        else
        {
            v->ownObjects.indices =
                static_cast<int32_t*>(ZORVO_MALLOC(kMemCulling, std::max<size_t>(objectCount, 1) * sizeof(int32_t)));
            v->ownObjects.capacity = int(objectCount);
            v->objects = &v->ownObjects;
            v->ownsStorage = true;
        }
        v->objects->size = 0;
        v->cells.indices = static_cast<int32_t*>(ZORVO_MALLOC(memLabel, std::max<size_t>(cellCount, 1) * sizeof(int32_t)));
        v->cells.capacity = int(cellCount);
        v->buffer.tome = tome;
        v->buffer.cellCount = cellCount;
        v->buffer.cellRects =
            static_cast<Umbra::Rect*>(ZORVO_MALLOC(memLabel, std::max<size_t>(cellCount, 1) * sizeof(Umbra::Rect)));
        return v;
    }

    void DestroyVisibility(OcclusionVisibility* v, int flags, int memLabel) override
    {
        if (v == nullptr)
            return;
        if ((flags & 1) != 0 && v->ownsStorage)
            ZORVO_FREE(kMemCulling, v->ownObjects.indices);
        ZORVO_FREE(memLabel, v->cells.indices);
        ZORVO_FREE(memLabel, v->buffer.cellRects);
        v->~OcclusionVisibility();
        ZORVO_FREE(memLabel, v);
    }

    void SetPortalOpen(const OcclusionData* data, uint32_t* portalStates, int portal, bool open) override
    {
        if (data == nullptr)
            return;
        if (portal < 0 || uint32_t(portal) >= AsTome(data)->header.portalCount)
        {
            ErrorString("Invalid portal index");
            return;
        }
        if (portalStates == nullptr)
            return; // no bits were made (no portals bound): every portal stays open
        uint32_t& word = portalStates[portal >> 5];
        const uint32_t bit = 1u << (portal & 31);
        word = open ? (word | bit) : (word & ~bit);
    }

    uint32_t* CreatePortalStates() override
    {
        SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr || settings->GetOcclusionData() == nullptr)
            return nullptr;
        const Umbra::Tome* tome = AsTome(settings->GetOcclusionData());
        const uint32_t portalCount = tome->header.portalCount;
        const auto& portals = settings->GetPVSPortalsArray();
        if (portalCount == 0 || portals.empty())
            return nullptr;
        const size_t words = (size_t(portalCount) + 31) / 32;
        uint32_t* states = static_cast<uint32_t*>(ZORVO_MALLOC_ALIGNED(kOcclusionPortalStatesLabel, words * sizeof(uint32_t), 16));
        std::fill(states, states + words, 0u);
        const int objectCount = int(settings->GetPVSObjectsArray().size());
        const Umbra::TomePortal* kitPortals = tome->Portals();
        for (uint32_t i = 0; i < portalCount; ++i)
        {
            const int64_t k = int64_t(kitPortals[i].userIndex) - objectCount;
            if (k < 0 || k >= int64_t(portals.size()))
                continue;
            OcclusionPortal* portal = portals[size_t(k)];
            if (portal == nullptr)
                continue;
            portal->SetPortalIndex(int(i));
            if (portal->IsEffectivelyOpen())
                states[i >> 5] |= 1u << (i & 31);
        }
        return states;
    }

    void CullLightsByOcclusion(OcclusionLightCullJob& job) override
    {
        if (!job.occlusionInUse || job.visibility == nullptr)
            return;
        const OcclusionBuffer& buffer = job.visibility->buffer;
        int32_t* lights = job.lights + job.first;
        // Shadowed lights in view are compacted to the front; unshadowed ones wait in a side list
        // and follow the shadowed lights the kit accepts.
        dynamic_array<int32_t> side(kMemTempAlloc);
        int kept = 0;
        for (int i = 0; i < job.count; ++i)
        {
            const int32_t light = lights[i];
            const float* s = job.spheres + size_t(light) * 4;
            const float centre[3] = {s[0], s[1], s[2]};
            const float extents[3] = {s[3], s[3], s[3]};
            if (!Umbra::IsBoxVisible(buffer, centre, extents))
                continue;
            if (job.castsShadows != nullptr && job.castsShadows[light] != 0)
                lights[kept++] = light;
            else
                side.push_back(light);
        }
        // The kit's light query over the shadowed lights: a light whose box reaches no cell in view
        // throws no shadow on what is seen.
        int accepted = 0;
        for (int i = 0; i < kept; ++i)
        {
            const float* s = job.spheres + size_t(lights[i]) * 4;
            const float min[3] = {s[0] - s[3], s[1] - s[3], s[2] - s[3]};
            const float max[3] = {s[0] + s[3], s[1] + s[3], s[2] + s[3]};
            if (Umbra::BoxReachesVisibleCells(buffer, min, max))
                lights[accepted++] = lights[i];
        }
        for (int32_t light : side)
            lights[accepted++] = light;
        job.count = accepted;
    }

    int CullShadowCasters(const OcclusionShadowCasterJob& job) override
    {
        if (job.workspace == nullptr)
            return job.count;
        int kept = 0;
        for (int i = 0; i < job.count; ++i)
        {
            float min[3], max[3];
            BoxMinMax(job.boxes[job.indices[i]], min, max);
            if (Umbra::ShadowCasterPasses(*job.workspace, min, max))
                job.indices[kept++] = job.indices[i];
        }
        return kept;
    }

    void MergeVisibility(OcclusionVisibility* merged, const OcclusionData*, OcclusionVisibility* const* results, int count) override
    {
        if (merged == nullptr || count <= 0)
            return;
        OcclusionVisibility& first = *results[0];
        if (merged != &first)
        {
            merged->objects->size = std::min(first.objects->size, merged->objects->capacity);
            std::copy(first.objects->indices, first.objects->indices + merged->objects->size, merged->objects->indices);
            merged->cells.size = std::min(first.cells.size, merged->cells.capacity);
            std::copy(first.cells.indices, first.cells.indices + merged->cells.size, merged->cells.indices);
            const uint32_t cells = std::min(merged->buffer.cellCount, first.buffer.cellCount);
            std::copy(first.buffer.cellRects, first.buffer.cellRects + cells, merged->buffer.cellRects);
            merged->buffer.camera = first.buffer.camera;
            merged->buffer.valid = first.buffer.valid;
        }
        if (count < 2)
            return;
        dynamic_array<Umbra::Visibility> others(kMemTempAlloc);
        for (int i = 1; i < count; ++i)
            others.push_back(KitVisibility(*results[i]));
        Umbra::Visibility into = KitVisibility(*merged);
        Umbra::MergeVisibility(into, others.data(), int(others.size()));
    }

    bool QueryPortalVisibility(OcclusionVisibility* visibility, const OcclusionQueryParameters& parameters, uint32_t flags,
                               int jobIndex, int jobCount) override
    {
        (void)flags;
        const Umbra::Tome* tome = AsTome(parameters.data);
        if (visibility == nullptr || tome == nullptr)
            return true;
        Umbra::Visibility kit = KitVisibility(*visibility);
        const Umbra::QueryStatus status =
            Umbra::QueryPortalVisibility(*tome, parameters.portalStates, KitCamera(parameters), kit, jobIndex, jobCount);
        return status == Umbra::kQueryOutsideData;
    }

    int PrepareShadowCasterCulling(ShadowCullingWorkspace* workspace, const OcclusionVisibility* visibility,
                                   const OcclusionQueryParameters& parameters, const float lightDirection[3], const AABB* receivers,
                                   int receiverCount) override
    {
        if (workspace == nullptr)
            return 1;
        dynamic_array<Umbra::TomeBox> boxes(kMemTempAlloc);
        for (int i = 0; i < receiverCount; ++i)
        {
            Umbra::TomeBox box;
            BoxMinMax(receivers[i], box.min, box.max);
            boxes.push_back(box);
        }
        Umbra::Visibility kit;
        if (visibility != nullptr)
            kit = KitVisibility(const_cast<OcclusionVisibility&>(*visibility));
        Umbra::PrepareShadowWorkspace(*workspace, visibility != nullptr ? &kit : nullptr, lightDirection, boxes.data(),
                                      int(boxes.size()), parameters.shadowReach);
        return 0;
    }

    void CullNodesByOcclusion(const AABB* boxes, const OcclusionBuffer* buffer, IndexList& list) override
    {
        if (buffer == nullptr)
            return;
        int kept = 0;
        for (int i = 0; i < list.size; ++i)
        {
            const AABB& box = boxes[list.indices[i]];
            const float centre[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
            const float extents[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
            if (Umbra::IsBoxVisible(*buffer, centre, extents))
                list.indices[kept++] = list.indices[i];
        }
        list.size = kept;
    }

    void CullSpheresByOcclusion(const float* spheres, const OcclusionBuffer* buffer, int first, int end, uint8_t* states, uint8_t bit,
                                bool clear) override
    {
        for (int i = first; i < end; ++i)
        {
            const float* s = spheres + size_t(i) * 4;
            const float centre[3] = {s[0], s[1], s[2]};
            const float extents[3] = {s[3], s[3], s[3]};
            const bool visible = buffer == nullptr || Umbra::IsBoxVisible(*buffer, centre, extents);
            if (visible)
                states[i] |= bit;
            else if (clear)
                states[i] &= uint8_t(~bit);
        }
    }
};

// Where the renderer scene finds the scene settings' data and renderers.
class SceneSettingsOcclusionSource final : public RendererSceneOcclusionSource
{
public:
    OcclusionData* GetSceneOcclusionData() override
    {
        SceneSettings* settings = GetSceneSettingsPtr();
        return settings != nullptr ? settings->GetOcclusionData() : nullptr;
    }

    BaseRenderer* GetSceneOcclusionRenderer(int index) override
    {
        SceneSettings* settings = GetSceneSettingsPtr();
        if (settings == nullptr || index < 0 || size_t(index) >= settings->GetPVSObjectsArray().size())
            return nullptr;
        Renderer* renderer = settings->GetPVSObjectsArray()[size_t(index)];
        return renderer;
    }
};

UmbraModule* gUmbraModule = nullptr;
SceneSettingsOcclusionSource gOcclusionSource;

void OcclusionModuleIdentity() {}

void RegisterOcclusionCallbacks()
{
    RegisterModuleLifetime(&OcclusionModuleIdentity, &OcclusionModuleStartup, &OcclusionModuleShutdown);
}
} // namespace

IUmbra* GetUmbraModule() { return gUmbraModule; }

void RegisterOcclusionClasses()
{
    SetClassImplementation(ClassID_SceneSettings, &SceneSettings::ProduceInstance, int(sizeof(SceneSettings)));
    SetClassImplementation(ClassID_OcclusionPortal, &OcclusionPortal::ProduceInstance, int(sizeof(OcclusionPortal)));
    SetClassImplementation(ClassID_OcclusionArea, &OcclusionArea::ProduceInstance, int(sizeof(OcclusionArea)));
}

void OcclusionModuleStartup()
{
    if (gUmbraModule == nullptr)
        gUmbraModule = new (ZORVO_MALLOC_ALIGNED(kMemCulling, sizeof(UmbraModule), 16)) UmbraModule();
    SetIUmbra(gUmbraModule);
    SetRendererSceneOcclusionSource(&gOcclusionSource);
}

void OcclusionModuleShutdown()
{
    if (GetRendererSceneOcclusionSource() == &gOcclusionSource)
        SetRendererSceneOcclusionSource(nullptr);
    if (gUmbraModule == nullptr)
        return;
    if (GetIUmbra() == gUmbraModule)
        SetIUmbra(nullptr);
    gUmbraModule->~UmbraModule();
    ZORVO_FREE(kMemCulling, gUmbraModule);
    gUmbraModule = nullptr;
}

void RegisterOcclusionModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterOcclusionClasses, &RegisterOcclusionCallbacks);
}
