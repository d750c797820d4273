#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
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
