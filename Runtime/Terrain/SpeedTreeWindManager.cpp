#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Wind/WindZone.h"

namespace
{
SpeedTreeWindManager* gSpeedTreeWindManager = nullptr;

void SpeedTreeWindFrameUpdateHook()
{
    TimeManager* time = GetTimeManagerPtr();
    if (gSpeedTreeWindManager != nullptr && time != nullptr)
        gSpeedTreeWindManager->Update(float(time->GetCurTime()));
}
} // namespace

SpeedTreeWindManager::SpeedTreeWindManager()
    : m_Winds(kMemTerrain), m_LocalWinds(kMemTerrain),
      m_LocalWindPool(ZORVO_NEW(BlockPool, kMemTerrain)(true, "SpeedTreeLocalWind", int(sizeof(SpeedTreeLocalWind)),
                                                       int(sizeof(SpeedTreeLocalWind)) * 20, kMemTerrain))
{
}

SpeedTreeWindManager::~SpeedTreeWindManager()
{
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        local->~SpeedTreeLocalWind();
        m_LocalWindPool->Deallocate(local);
    }
    m_LocalWinds.clear_dealloc();
    m_Winds.clear_dealloc();
    ZORVO_DELETE(m_LocalWindPool, kMemTerrain);
}

bool SpeedTreeWindManager::IsRegistered(const SpeedTreeWind& wind) const
{
    for (const Entry& entry : m_Winds)
        if (entry.wind == &wind)
            return true;
    return false;
}

void SpeedTreeWindManager::AddWind(SpeedTreeWind& wind)
{
    if (IsRegistered(wind))
        return;
    wind.Advance(false, double(m_WindTime));
    m_Winds.push_back(Entry{&wind, false});
}

void SpeedTreeWindManager::RemoveWind(SpeedTreeWind& wind)
{
    for (size_t i = 0; i < m_Winds.size(); ++i)
        if (m_Winds[i].wind == &wind)
        {
            m_Winds.erase(m_Winds.begin() + i);
            return;
        }
}

Vector3f SpeedTreeWindManager::SumZoneWind(const AABB& bounds, int mode)
{
    Vector3f sum(0, 0, 0);
    const WindZoneListNode& root = GetWindZoneList();
    for (const WindZoneListNode* node = root.next; node != nullptr && node != &root; node = node->next)
    {
        const WindZone* zone = static_cast<const WindZone*>(node->zone);
        if (zone == nullptr || zone->GetParameters().m_Mode != mode)
            continue;
        Vector3f direction;
        float strength = 0.0f;
        if (zone->ComputeWindDirection(bounds, direction, strength))
            sum += direction * strength;
    }
    return sum;
}

Vector3f SpeedTreeWindManager::GetGlobalWind()
{
    if (m_CachedGlobalWindValid && m_CachedGlobalWindTime == m_WindTime)
        return m_CachedGlobalWind;
    m_CachedGlobalWind = SumZoneWind(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), kWindZoneDirectional);
    m_CachedGlobalWindTime = m_WindTime;
    m_CachedGlobalWindValid = true;
    return m_CachedGlobalWind;
}

void SpeedTreeWindManager::SetTarget(SpeedTreeWind& wind, const Vector3f& sum)
{
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (length > 1e-6f)
        wind.SetWind(sum.x / length, sum.y / length, sum.z / length, length);
    else
    {
        const float* target = wind.GetTargetDirection();
        wind.SetWind(target[0], target[1], target[2], 0.0f);
    }
}

void SpeedTreeWindManager::Update(float time)
{
    const Vector3f global = GetGlobalWind();
    for (Entry& entry : m_Winds)
    {
        if (entry.used)
        {
            SetTarget(*entry.wind, global);
            entry.wind->Advance(true, double(time));
            entry.used = false;
        }
        else
            entry.wind->SetLastTime(double(time));
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (local->used)
        {
            SetTarget(local->wind, global + SumZoneWind(local->bounds, kWindZoneSpherical));
            local->wind.Advance(true, double(time));
            local->used = false;
        }
        else
            local->wind.SetLastTime(double(time));
    }
    m_WindTime = time;
}

SpeedTreeWind* SpeedTreeWindManager::GetWind(const AABB& bounds, SpeedTreeLocalWind*& slot, SpeedTreeWindAsset* asset)
{
    const Vector3f global = GetGlobalWind();
    SpeedTreeWind* shared = nullptr;
    if (asset != nullptr)
        for (Entry& entry : m_Winds)
            if (entry.wind == &asset->GetWind())
            {
                SpeedTreeWind& wind = *entry.wind;
                if (wind.GetTargetStrength() != 0.0f || wind.IsChanging() || global.x != 0.0f || global.y != 0.0f || global.z != 0.0f)
                {
                    entry.used = true;
                    shared = &wind;
                }
                break;
            }
    const Vector3f local = SumZoneWind(bounds, kWindZoneSpherical);
    if (slot == nullptr)
    {
        if (local.x == 0.0f && local.y == 0.0f && local.z == 0.0f)
            return shared;
        if (asset == nullptr && shared == nullptr)
            return nullptr;
        void* block = m_LocalWindPool->AllocateBlock();
        if (block == nullptr)
            return shared;
        SpeedTreeLocalWind* created = new (block) SpeedTreeLocalWind();
        if (shared != nullptr)
            created->wind = *shared;
        else
        {
            created->wind.CopyParameters(asset->GetWind());
            created->wind.Advance(true, double(m_WindTime));
        }
        SetTarget(created->wind, global + local);
        m_LocalWinds.insert(std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), created), created);
        slot = created;
    }
    slot->bounds = bounds;
    SpeedTreeWind& wind = slot->wind;
    const float* direction = wind.GetTargetDirection();
    const float strength = wind.GetTargetStrength();
    const Vector3f difference = global - Vector3f(direction[0], direction[1], direction[2]) * strength;
    if (wind.IsChanging() || difference.x * difference.x + difference.y * difference.y + difference.z * difference.z > 1e-5f * 1e-5f)
    {
        slot->used = true;
        return &wind;
    }
    ReleaseLocalWind(slot);
    slot = nullptr;
    return shared;
}

SpeedTreeWind* SpeedTreeWindManager::GetWindForInstance(SpeedTreeWindInstance& instance, SpeedTreeLocalWind*& slot,
                                                        const AABB& bounds, SpeedTreeWindAsset* asset)
{
    SpeedTreeWind* wind = GetWind(bounds, slot, asset);
    if (wind == nullptr)
    {
        instance.Clear();
        return nullptr;
    }
    if (instance.time != m_WindTime)
    {
        instance.time = m_WindTime;
        wind->AddPhaseDeltas(instance.phases);
    }
    return wind;
}

void SpeedTreeWindManager::ReleaseLocalWind(SpeedTreeLocalWind* local)
{
    if (local == nullptr)
        return;
    const auto at = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), local);
    if (at == m_LocalWinds.end() || *at != local)
        return;
    m_LocalWinds.erase(at);
    local->~SpeedTreeLocalWind();
    m_LocalWindPool->Deallocate(local);
}

SpeedTreeWindManager* GetSpeedTreeWindManager()
{
    return gSpeedTreeWindManager;
}

void InitializeSpeedTreeWind()
{
    if (gSpeedTreeWindManager != nullptr)
        return;
    gSpeedTreeWindManager = ZORVO_NEW(SpeedTreeWindManager, kMemTerrain)();
    GetPlayerLoopCallbacks().windUpdate = &SpeedTreeWindFrameUpdateHook;
}

void CleanupSpeedTreeWind()
{
    if (gSpeedTreeWindManager == nullptr)
        return;
    if (GetPlayerLoopCallbacks().windUpdate == &SpeedTreeWindFrameUpdateHook)
        GetPlayerLoopCallbacks().windUpdate = nullptr;
    ZORVO_DELETE(gSpeedTreeWindManager, kMemTerrain);
    gSpeedTreeWindManager = nullptr;
}

namespace
{
const char* const kWindVectorNames[kWindVectorCount] = {
    "_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch", "_ST_WindBranchTwitch", "_ST_WindBranchWhip",
    "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple",
    "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",
    "_ST_WindFrondRipple",
};
constexpr int kReducedWindVectors[3] = {kWindVector, kWindGlobal, kWindBranchAdherences};
// The vector lane each oscillation channel's phase goes to.
constexpr int kPhaseVector[10] = {kWindGlobal, kWindBranch, kWindBranch, kWindLeaf1Ripple, kWindLeaf1Tumble,
                                  kWindLeaf1Twitch, kWindLeaf2Ripple, kWindLeaf2Tumble, kWindLeaf2Twitch, kWindFrondRipple};
constexpr int kPhaseLane[10] = {0, 0, 2, 0, 0, 2, 0, 0, 2, 0};

// Names resolved once, used by index afterwards.
struct WindPropertyNames
{
    FastPropertyName enabled;
    FastPropertyName vectors[kWindVectorCount];
    WindPropertyNames()
    {
        enabled.Init("_WindEnabled");
        for (int i = 0; i < kWindVectorCount; ++i)
            vectors[i].Init(kWindVectorNames[i]);
    }
};

const WindPropertyNames& WindNames()
{
    static const WindPropertyNames names;
    return names;
}
} // namespace

void SetupWindPropertyBlock(MaterialPropertyBlock& block, bool reduced)
{
    const WindPropertyNames& names = WindNames();
    block.Clear();
    block.ResetHash();
    const float zero[4] = {0, 0, 0, 0};
    block.AddFloat(names.enabled.index, 0.0f);
    if (reduced)
        for (int which : kReducedWindVectors)
            block.AddVector(names.vectors[which].index, zero);
    else
        for (int which = 0; which < kWindVectorCount; ++which)
            block.AddVector(names.vectors[which].index, zero);
}

void ApplyWindToPropertyBlock(MaterialPropertyBlock& block, bool alreadySetUp, bool reduced, const SpeedTreeWind* wind,
                              const SpeedTreeWindInstance& instance)
{
    const WindPropertyNames& names = WindNames();
    if (!alreadySetUp)
        SetupWindPropertyBlock(block, reduced);
    if (wind != nullptr)
    {
        block.SetFloat(names.enabled.index, 1.0f);
        if (reduced)
        {
            for (int which : kReducedWindVectors)
                block.SetVector(names.vectors[which].index, wind->GetVector(which));
            block.SetComponent(names.vectors[kWindGlobal].index, 4, 0, 0.0f);
        }
        else
        {
            for (int which = 0; which < kWindVectorCount; ++which)
                block.SetVector(names.vectors[which].index, wind->GetVector(which));
            for (int channel = 0; channel < 10; ++channel)
                block.SetComponent(names.vectors[kPhaseVector[channel]].index, 4, kPhaseLane[channel], instance.phases[channel]);
        }
        block.ComputeHash();
        return;
    }
    if (block.GetHash() == MaterialPropertyBlock::EmptyHash())
        return;
    const float zero[4] = {0, 0, 0, 0};
    block.SetFloat(names.enabled.index, 0.0f);
    for (int which = 0; which < kWindVectorCount; ++which)
        if (block.GetVector(names.vectors[which].index) != nullptr)
            block.SetVector(names.vectors[which].index, zero);
    block.ResetHash();
}

void CopyReducedWindProperties(MaterialPropertyBlock& destination, const MaterialPropertyBlock& source)
{
    const WindPropertyNames& names = WindNames();
    SetupWindPropertyBlock(destination, true);
    if (const float* enabled = source.GetFloat(names.enabled.index))
        destination.SetFloat(names.enabled.index, *enabled);
    for (int which : kReducedWindVectors)
        if (const float* values = source.GetVector(names.vectors[which].index))
            destination.SetVector(names.vectors[which].index, values);
    destination.SetComponent(names.vectors[kWindGlobal].index, 4, 0, 0.0f);
    // The copy's values changed: its hash must say so, or renderers sharing a batch key would keep
    // drawing with the empty block's state.
    destination.ComputeHash();
}
