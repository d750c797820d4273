#pragma once
// The asset behind every terrain: its splat, tree and detail databases and its heightmap, finished
// after loading in a fixed order, and the sorted list of the game objects whose terrains show it,
// which hear (message "OnTerrainChanged") whenever its content changes.

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Zorvo
{
class GameObject;
}

// Change bits handed to the terrains that show an asset.
typedef uint32_t TerrainChangedFlags;
enum : uint32_t
{
    kTerrainChangedNoChange = 0,
    kTerrainChangedHeightmap = 1,
    kTerrainChangedTreeInstances = 2,
    kTerrainChangedDelayedHeightmapUpdate = 4,
    kTerrainChangedDiscardRenderers = 8,
    kTerrainChangedDropDirtyDetails = 16,
    kTerrainChangedWillBeDestroyed = 256,
};

class TerrainData : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(TerrainData, NamedObject, ClassID_TerrainData)
    ~TerrainData() override;

    void CleanupBeforeDestroy() override;
    // Destroys the textures, meshes and materials the data made for itself (base maps, detail atlas
    // and meshes, tree prototype materials); they are made again when next needed.
    void ReleaseRuntimeObjects();
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    void CheckConsistency() override;

    // The user list: instance IDs of game objects (0 for null), sorted, without duplicates.
    bool InsertUser(Zorvo::GameObject* user);
    bool EraseUser(Zorvo::GameObject* user);
    bool ContainsUser(Zorvo::GameObject* user) const;
    const dynamic_array<int32_t>& GetUsers() const { return m_Users; }

    // Tells every user, in ascending instance-ID order, that the content changed.
    void BroadcastChange(TerrainChangedFlags flags);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    dynamic_array<int32_t> m_Users;
};

void RegisterTerrainDataClass();
