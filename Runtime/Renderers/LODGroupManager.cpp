#include "Runtime/Renderers/LODGroupManager.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Manager ids: slot i is taken while a manager has id i; the global manager always has id 0.
dynamic_array<uint8_t>& GetIdPool()
{
    static dynamic_array<uint8_t> pool(kMemRenderer);
    return pool;
}

int AllocateManagerId()
{
    dynamic_array<uint8_t>& pool = GetIdPool();
    if (pool.empty())
        pool.push_back(0); // id 0 waits for the global manager
    for (size_t i = 1; i < pool.size(); ++i)
        if (pool[i] == 0)
        {
            pool[i] = 1;
            return int(i);
        }
    pool.push_back(1);
    return int(pool.size() - 1);
}

void ReleaseManagerId(int id)
{
    dynamic_array<uint8_t>& pool = GetIdPool();
    if (id >= 0 && size_t(id) < pool.size())
        pool[size_t(id)] = 0;
}

double DefaultLODTime()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LODTimeQuery gLODTimeQuery = &DefaultLODTime;
LODGroupManagerCollector gCollector = nullptr;

inline bool IsPositiveFade(uint32_t bits)
{
    return bits != 0 && (bits & 0x80000000u) == 0;
}

inline float FadeWidth(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline bool IsAnimatedMarker(uint32_t bits)
{
    return (bits & ~2u) == kLODFadeAnimatedMarker;
}

// Past the last LOD (or with nothing to choose): the culled bit, fading out first when the last
// LOD cross-fades by animation.
void ApplyCulled(const LODGroupEntry& entry, uint8_t culledBit, float step, uint8_t& mask, float& fade)
{
    const uint8_t lastBit = uint8_t(culledBit >> 1);
    if (entry.lodCount > 0 && IsAnimatedMarker(entry.fadeParameters[entry.lodCount - 1]) && step > 0.0f)
    {
        if (mask == lastBit)
        {
            mask = uint8_t(lastBit | culledBit);
            fade = 1.0f;
            return;
        }
        if (mask == uint8_t(lastBit | culledBit))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = culledBit;
                fade = 0.0f;
            }
            return;
        }
    }
    mask = culledBit;
    fade = 0.0f;
}

bool AnimatedStep(uint8_t bit, uint32_t marker, float step, uint8_t& mask, float& fade)
{
    if (step <= 0.0f)
        return false;
    if ((marker & 2u) != 0)
    {
        const uint8_t previous = uint8_t(bit >> 1);
        if (mask == previous)
        {
            mask = uint8_t(bit | previous);
            fade = 1.0f;
            return true;
        }
        if (mask == uint8_t(bit | previous))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = bit;
                fade = 0.0f;
            }
            return true;
        }
    }
    const uint8_t next = uint8_t((bit << 1) & 0xFE);
    if (mask == next)
    {
        mask = uint8_t(bit | (bit << 1));
        fade = 0.0f;
        return true;
    }
    if (mask == uint8_t(next | bit))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = bit;
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// The chosen LOD i with its band: crossFadeDistance is how far inside the LOD's distance the
// camera is, interpolation the position inside the band.
void ApplyChosenLOD(const LODGroupEntry& entry, int i, float crossFadeDistance, float interpolation, float step,
                    uint8_t& mask, float& fade)
{
    const uint8_t bit = uint8_t(1u << i);
    const uint32_t parameter = entry.fadeParameters[i];
    if (IsPositiveFade(parameter))
    {
        const float width = FadeWidth(parameter);
        if (crossFadeDistance < width)
        {
            mask = uint8_t(bit | (bit << 1));
            fade = crossFadeDistance / width;
        }
        else
        {
            mask = bit;
            fade = 0.0f;
        }
        return;
    }
    if (parameter == kLODFadeInterpolatedMarker)
    {
        mask = bit;
        fade = interpolation;
        return;
    }
    if (IsAnimatedMarker(parameter) && AnimatedStep(bit, parameter, step, mask, fade))
        return;
    mask = bit;
    fade = 0.0f;
}
} // namespace

void SetLODTimeQuery(LODTimeQuery query)
{
    gLODTimeQuery = query != nullptr ? query : &DefaultLODTime;
}

LODGroupManager::LODGroupManager() : m_ManagerId(AllocateManagerId()), m_Entries(kMemRenderer), m_CameraStates(kMemRenderer)
{
    m_Entries.push_back(LODGroupEntry());
}

LODGroupManager::LODGroupManager(GlobalTag) : m_ManagerId(0), m_Entries(kMemRenderer), m_CameraStates(kMemRenderer)
{
    dynamic_array<uint8_t>& pool = GetIdPool();
    if (pool.empty())
        pool.push_back(1);
    else
        pool[0] = 1;
    m_Entries.push_back(LODGroupEntry());
}

LODGroupManager::~LODGroupManager()
{
    for (LODCameraState* state : m_CameraStates)
        ZORVO_DELETE(state, kMemRenderer);
    ReleaseManagerId(m_ManagerId);
}

int LODGroupManager::AddGroup(LODGroupEntryOwner* owner, const LODGroupDescription& group,
                              const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = int(m_Entries.size());
    m_Entries.push_back(LODGroupEntry());
    UpdateGroup(index, owner, group, worldReferencePoint, worldSize);
    for (LODCameraState* state : m_CameraStates)
    {
        state->masks.push_back(0);
        state->fades.push_back(0.0f);
    }
    return index;
}

void LODGroupManager::UpdateGroup(int index, LODGroupEntryOwner* owner, const LODGroupDescription& group,
                                  const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupEntry& entry = m_Entries[size_t(index)];
    entry = LODGroupEntry();
    entry.worldReferencePoint = worldReferencePoint;
    entry.worldSize = worldSize;
    entry.owner = owner;
    // A list longer than the selection's eight slots is registered with its first eight LODs.
    const int n = group.lodCount < kMaximumLODLevels ? group.lodCount : kMaximumLODLevels;
    entry.lodCount = n;
    entry.cullDistanceSqr = 0.0f;
    if (n <= 0)
        return;

    int interpolatedCount = 0;
    if (group.fadeMode == kLODFadeInterpolated)
        interpolatedCount = group.lastLODIsSingleBillboard ? (n - 2 > 0 ? n - 2 : 0) : n - 1;

    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float height = group.screenRelativeHeights[i];
        const float distance = worldSize / height;
        entry.lodDistances[i] = distance;
        entry.fadeParameters[i] = 0;
        if (std::fabs(worldSize) > 1e-6f)
        {
            if (i >= interpolatedCount && group.fadeMode != kLODFadeNone)
            {
                if (group.animateCrossFading)
                    entry.fadeParameters[i] = i > interpolatedCount ? kLODFadeAnimatedAfterAnimatedMarker : kLODFadeAnimatedMarker;
                else if (group.fadeTransitionWidths[i] > 1e-5f)
                {
                    const float previousHeight = i > 0 ? group.screenRelativeHeights[i - 1] : 1.0f;
                    const float width =
                        distance - worldSize / (height + group.fadeTransitionWidths[i] * (previousHeight - height));
                    std::memcpy(&entry.fadeParameters[i], &width, 4);
                }
            }
            else if (i < interpolatedCount && group.fadeMode == kLODFadeInterpolated)
            {
                entry.fadeParameters[i] = kLODFadeInterpolatedMarker;
            }
        }
        if (distance > largest)
            largest = distance;
    }
    entry.cullDistanceSqr = largest * largest;
}

void LODGroupManager::SetReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    m_Entries[size_t(index)].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::RemoveGroup(int index)
{
    const size_t last = m_Entries.size() - 1;
    if (m_Entries[last].owner != nullptr)
        m_Entries[last].owner->SetManagerIndex(index);
    m_Entries[size_t(index)] = m_Entries[last];
    m_Entries.resize_uninitialized(last);
    for (LODCameraState* state : m_CameraStates)
    {
        state->masks[size_t(index)] = state->masks[last];
        state->fades[size_t(index)] = state->fades[last];
        state->masks.resize_uninitialized(last);
        state->fades.resize_uninitialized(last);
    }
}

void LODGroupManager::Reserve(int count)
{
    m_Entries.reserve(size_t(count));
    for (LODCameraState* state : m_CameraStates)
    {
        state->masks.reserve(size_t(count));
        state->fades.reserve(size_t(count));
    }
}

void LODGroupManager::Clear()
{
    m_Entries.resize_uninitialized(1);
    for (LODCameraState* state : m_CameraStates)
    {
        state->masks.resize_uninitialized(1);
        state->fades.resize_uninitialized(1);
    }
}

LODSelection LODGroupManager::ComputeForCamera(const LODParameters& parameters, const Camera* camera, float deltaTime)
{
    LODCameraState* state = nullptr;
    for (LODCameraState* s : m_CameraStates)
        if (s->camera == camera)
        {
            state = s;
            break;
        }
    if (state == nullptr)
    {
        state = ZORVO_NEW(LODCameraState, kMemRenderer)();
        state->camera = camera;
        state->masks = dynamic_array<uint8_t>(m_Entries.size(), uint8_t(0), kMemRenderer);
        state->fades = dynamic_array<float>(m_Entries.size(), 0.0f, kMemRenderer);
        m_CameraStates.push_back(state);
    }
    const double now = gLODTimeQuery();
    if (now - state->lastTime > double(0.001f))
    {
        state->lastTime = now;
        SelectLODs(parameters, *state, deltaTime);
    }
    LODSelection selection;
    selection.masks = state->masks.data();
    selection.fades = state->fades.data();
    selection.count = int(state->masks.size());
    return selection;
}

void LODGroupManager::SelectLODs(const LODParameters& parameters, LODCameraState& state, float deltaTime)
{
    float scale;
    if (parameters.orthographic)
        scale = 2.0f * parameters.orthoSize;
    else
    {
        const float angle = parameters.fieldOfView / 360.0f * 2.0f * kPI * 0.5f;
        scale = 2.0f * float(std::tan(double(angle)));
    }
    scale = scale / m_LODBias;
    const float scaleSqr = scale * scale;

    state.fades[0] = 0.0f;
    const int first = m_MaximumLODLevel;
    const float step = deltaTime / m_CrossFadeDuration;
    for (size_t e = 1; e < m_Entries.size(); ++e)
    {
        const LODGroupEntry& entry = m_Entries[e];
        uint8_t& mask = state.masks[e];
        float& fade = state.fades[e];
        const int n = entry.lodCount;
        if (!parameters.orthographic)
        {
            const Vector3f d = entry.worldReferencePoint - parameters.cameraPosition;
            const float q = (d.x * d.x + d.y * d.y + d.z * d.z) * scaleSqr;
            if (q > entry.cullDistanceSqr)
            {
                ApplyCulled(entry, uint8_t((1u << n) & 0xFF), step, mask, fade);
                continue;
            }
            if (n <= first)
            {
                mask = 0;
                fade = 0.0f;
                continue;
            }
            int chosen = -1;
            for (int i = first < 0 ? 0 : first; i < n; ++i)
                if (q < entry.lodDistances[i] * entry.lodDistances[i])
                {
                    chosen = i;
                    break;
                }
            if (chosen < 0)
            {
                mask = 0;
                fade = 0.0f;
                continue;
            }
            const float distance = std::sqrt(q);
            const float bandStart = chosen >= 1 ? entry.lodDistances[chosen - 1] : entry.worldSize;
            ApplyChosenLOD(entry, chosen, entry.lodDistances[chosen] - distance,
                           (distance - bandStart) / (entry.lodDistances[chosen] - bandStart), step, mask, fade);
        }
        else
        {
            int chosen = -1;
            for (int i = first < 0 ? 0 : first; i < n; ++i)
                if (entry.lodDistances[i] > scale)
                {
                    chosen = i;
                    break;
                }
            if (chosen < 0)
            {
                const int culled = n <= first ? first : n;
                ApplyCulled(entry, uint8_t(culled < 8 ? (1u << culled) & 0xFF : 0u), step, mask, fade);
                continue;
            }
            const float bandStart = chosen >= 1 ? entry.lodDistances[chosen - 1] : 0.0f;
            ApplyChosenLOD(entry, chosen, entry.lodDistances[chosen] - scale,
                           (scale - bandStart) / (entry.lodDistances[chosen] - bandStart), step, mask, fade);
        }
    }
}

void LODGroupManager::ExpireCameraStates()
{
    const double now = gLODTimeQuery();
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        if (now - m_CameraStates[i]->lastTime > double(m_CrossFadeDuration))
        {
            ZORVO_DELETE(m_CameraStates[i], kMemRenderer);
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
        }
        else
            ++i;
    }
}

void LODGroupManager::RemoveCamera(const Camera* camera)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
        if (m_CameraStates[i]->camera == camera)
        {
            ZORVO_DELETE(m_CameraStates[i], kMemRenderer);
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
            return;
        }
}

LODGroupManager& GetLODGroupManager()
{
    static LODGroupManager manager{LODGroupManager::GlobalTag()};
    return manager;
}

int GetLODGroupManagerIdCount()
{
    GetLODGroupManager();
    return int(GetIdPool().size());
}

void SetLODGroupManagerCollector(LODGroupManagerCollector collector)
{
    gCollector = collector;
}

void CollectLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers)
{
    managers.resize_initialized(size_t(GetLODGroupManagerIdCount()), nullptr);
    managers[0] = &GetLODGroupManager();
    if (gCollector != nullptr)
        gCollector(camera, managers);
}

float CalculateLODFade(int groupIndex, uint32_t rendererLODMask, const uint8_t* masks, const float* fades)
{
    if (rendererLODMask == 0)
        return 0.0f;
    const uint32_t selected = masks[groupIndex];
    float fade = fades[groupIndex];
    if (selected != 0 && (selected & (selected - 1)) == 0)
        return fade < 0.0f ? 0.0f : -fade;
    if ((rendererLODMask & selected) == selected)
        return 0.0f;
    uint32_t highest = selected;
    while ((highest & (highest - 1)) != 0)
        highest &= highest - 1;
    const uint32_t moreDetailed = highest >> 1;
    if ((rendererLODMask & moreDetailed) == 0)
        fade = 1.0f - fade;
    if (fade <= 0.5f)
        fade = fade < 0.0001f ? 0.0001f : (fade > 0.4999f ? 0.4999f : fade);
    else
        fade = fade < 0.5001f ? 0.5001f : (fade > 0.9999f ? 0.9999f : fade);
    return fade;
}
