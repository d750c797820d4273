#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(TerrainData)

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Splats(kMemTerrain), m_AlphaTextures(kMemTerrain), m_Owner(owner) {}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_Owner(owner), m_Trees(trees) {}

namespace
{
int OwnerInstanceID(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

float ClampUnit(float value)
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN lands on 0
}
} // namespace

void TreeDatabase::ValidateTrees()
{
    std::set<int32_t> invalid;
    const int32_t prototypeCount = int32_t(m_TreePrototypes.size());
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance& tree = m_TreeInstances[i];
        tree.position = Vector3f(ClampUnit(tree.position.x), ClampUnit(tree.position.y), ClampUnit(tree.position.z));
        if (tree.index < 0 || tree.index >= prototypeCount)
        {
            invalid.insert(tree.index);
            continue;
        }
        if (kept != i)
            m_TreeInstances[kept] = tree;
        ++kept;
    }
    m_TreeInstances.resize_uninitialized(kept);
    for (int32_t index : invalid)
        ErrorStringObject(FormatString("Tree removed: invalid prototype %d", index), OwnerInstanceID(m_Owner));
}

void DetailDatabase::RemoveInvalidLayers()
{
    // The patch list must hold exactly patch count x patch count patches: the renderers walk the
    // patch count, so a stored count that disagrees (or is negative) would send them over patches that
    // are not there. Such details are dropped.
    if (m_PatchCount < 0 || uint64_t(m_Patches.size()) != uint64_t(std::max(m_PatchCount, 0)) * uint64_t(std::max(m_PatchCount, 0)))
    {
        ErrorStringObject("Detail patches emptied: the patch count does not match the patch list", OwnerInstanceID(m_Owner));
        m_Patches.clear_dealloc();
        m_PatchCount = 0;
    }
    std::set<int> invalid;
    const size_t prototypeCount = m_DetailPrototypes.size();
    // Each layer of a patch holds one count per sample; a sample side outside what the detail
    // generator can address makes every patch unreadable.
    const uint64_t samples = m_PatchSamples > 0 && m_PatchSamples <= 4096 ? uint64_t(m_PatchSamples) * uint64_t(m_PatchSamples) : 0;
    for (DetailPatch& patch : m_Patches)
    {
        if (samples == 0 || uint64_t(patch.numberOfObjects.size()) != uint64_t(patch.layerIndices.size()) * samples)
        {
            if (!patch.layerIndices.empty() || !patch.numberOfObjects.empty())
                ErrorStringObject("Detail patch emptied: its object counts do not match its layers and samples",
                                  OwnerInstanceID(m_Owner));
            patch.layerIndices.clear_dealloc();
            patch.numberOfObjects.clear_dealloc();
            continue;
        }
        size_t kept = 0;
        for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
        {
            const uint8_t index = patch.layerIndices[layer];
            if (index >= prototypeCount)
            {
                invalid.insert(index);
                continue;
            }
            if (kept != layer)
            {
                patch.layerIndices[kept] = index;
                std::copy(patch.numberOfObjects.begin() + layer * samples, patch.numberOfObjects.begin() + (layer + 1) * samples,
                          patch.numberOfObjects.begin() + kept * samples);
            }
            ++kept;
        }
        patch.layerIndices.resize_uninitialized(kept);
        patch.numberOfObjects.resize_uninitialized(kept * samples);
    }
    for (int index : invalid)
        ErrorStringObject(FormatString("Detail removed: invalid detail layer %d", index), OwnerInstanceID(m_Owner));
}

TerrainData::TerrainData(int memLabel)
    : NamedObject(memLabel), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this), m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData()
{
    m_Users.clear_dealloc();
}

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kHideInEditorMask);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kHideInEditorMask);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kHideInEditorMask);
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

bool TerrainData::InsertUser(Zorvo::GameObject* user)
{
    const int32_t id = user != nullptr ? user->GetInstanceID() : 0;
    int32_t* at = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (at != m_Users.end() && *at == id)
        return false;
    m_Users.insert(at, id);
    return true;
}

bool TerrainData::EraseUser(Zorvo::GameObject* user)
{
    const int32_t id = user != nullptr ? user->GetInstanceID() : 0;
    int32_t* at = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (at == m_Users.end() || *at != id)
        return false;
    m_Users.erase(at);
    return true;
}

bool TerrainData::ContainsUser(Zorvo::GameObject* user) const
{
    const int32_t id = user != nullptr ? user->GetInstanceID() : 0;
    return std::binary_search(m_Users.begin(), m_Users.end(), id);
}

void TerrainData::BroadcastChange(TerrainChangedFlags flags)
{
    // A handler may add or remove users of this asset (a terrain re-registering): walk a copy.
    const dynamic_array<int32_t> users(m_Users);
    for (int32_t id : users)
    {
        Zorvo::GameObject* user = dynamic_object_cast<Zorvo::GameObject>(DerefInstanceID(id));
        if (user == nullptr)
            continue;
        if (Terrain* terrain = static_cast<Terrain*>(user->GetComponentDerivedFrom(ClassID_Terrain)))
            terrain->OnDataChanged(flags);
        user->SendMessage(kOnTerrainChanged, MessageData::Int(int(flags)));
    }
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_Heightmap.ValidateAfterLoad();
    m_TreeDatabase.ValidateTrees();
    m_DetailDatabase.RemoveInvalidLayers();
}

void TerrainData::PostLoadThreaded()
{
    Super::PostLoadThreaded();
    m_DetailDatabase.PreloadTextureAtlas();
}

void TerrainData::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_Heightmap.ValidateAfterLoad();
    m_SplatDatabase.PostLoad();
    m_DetailDatabase.GenerateTextures();
    m_TreeDatabase.RefreshPrototypes();
    BroadcastChange(kTerrainChangedDiscardRenderers);
    m_Heightmap.UpdatePhysics();
}

void TerrainData::CleanupBeforeDestroy()
{
    // The terrains hear of it while every part is still whole.
    BroadcastChange(kTerrainChangedWillBeDestroyed);
    ReleaseRuntimeObjects();
    Super::CleanupBeforeDestroy();
}

void TerrainData::ReleaseRuntimeObjects()
{
    m_SplatDatabase.Cleanup();
    m_TreeDatabase.ReleasePrototypeMaterials();
    m_DetailDatabase.Cleanup();
}

void RegisterTerrainDataClass()
{
    SetClassImplementation(ClassID_TerrainData, &TerrainData::ProduceInstance, int(sizeof(TerrainData)));
}
