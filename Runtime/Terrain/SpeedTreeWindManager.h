#pragma once
// Runs every tree wind: the shared wind of each loaded wind asset, stepped once per frame (player-loop
// wind hook) when a renderer used it the frame before, towards the summed directional wind zones; and
// private local winds for renderers that spherical zones reach, handed back to the shared wind once the
// two agree again. Renderers keep their own oscillation phases in a SpeedTreeWindInstance.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"

class BlockPool;

struct SpeedTreeLocalWind
{
    AABB bounds;
    SpeedTreeWind wind;
    bool used = false;
};

struct SpeedTreeWindInstance
{
    float time = 0.0f;
    float phases[10] = {};
    void Clear() { *this = SpeedTreeWindInstance(); }
};

class SpeedTreeWindManager
{
public:
    SpeedTreeWindManager();
    ~SpeedTreeWindManager();
    SpeedTreeWindManager(const SpeedTreeWindManager&) = delete;
    SpeedTreeWindManager& operator=(const SpeedTreeWindManager&) = delete;

    void AddWind(SpeedTreeWind& wind);
    void RemoveWind(SpeedTreeWind& wind);
    bool IsRegistered(const SpeedTreeWind& wind) const;
    int GetWindCount() const { return int(m_Winds.size()); }

    void Update(float time);
    Vector3f GetGlobalWind();
    static Vector3f SumZoneWind(const AABB& bounds, int mode);

    // The wind a renderer uses this frame (shared, its own local one, or null).
    SpeedTreeWind* GetWind(const AABB& bounds, SpeedTreeLocalWind*& slot, SpeedTreeWindAsset* asset);
    SpeedTreeWind* GetWindForInstance(SpeedTreeWindInstance& instance, SpeedTreeLocalWind*& slot, const AABB& bounds,
                                      SpeedTreeWindAsset* asset);
    void ReleaseLocalWind(SpeedTreeLocalWind* local);
    int GetLocalWindCount() const { return int(m_LocalWinds.size()); }
    float GetWindTime() const { return m_WindTime; }

private:
    struct Entry
    {
        SpeedTreeWind* wind;
        bool used;
    };
    static void SetTarget(SpeedTreeWind& wind, const Vector3f& sum);

    dynamic_array<Entry> m_Winds;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds; // sorted by address
    Vector3f m_CachedGlobalWind{0, 0, 0};
    float m_CachedGlobalWindTime = 0.0f;
    bool m_CachedGlobalWindValid = false;
    float m_WindTime = 0.0f;
    BlockPool* m_LocalWindPool;
};

class MaterialPropertyBlock;

// A renderer's wind properties: `_WindEnabled`, then the fifteen wind vectors (61 floats), or for
// billboards the reduced layout `_ST_WindVector`, `_ST_WindGlobal`, `_ST_WindBranchAdherences` (13).
void SetupWindPropertyBlock(MaterialPropertyBlock& block, bool reduced);
// Writes a wind (with the renderer's own phases) into the block, or clears it once without a wind.
void ApplyWindToPropertyBlock(MaterialPropertyBlock& block, bool alreadySetUp, bool reduced, const SpeedTreeWind* wind,
                              const SpeedTreeWindInstance& instance);
void CopyReducedWindProperties(MaterialPropertyBlock& destination, const MaterialPropertyBlock& source);

// The manager while the terrain module runs (null otherwise).
SpeedTreeWindManager* GetSpeedTreeWindManager();
void InitializeSpeedTreeWind();
void CleanupSpeedTreeWind();
