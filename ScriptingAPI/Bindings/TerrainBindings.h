#pragma once
// Terrains as script code reads them: the heightmap's sizes and heights, copies of the placed trees
// and of the tree kinds, a terrain's asset and position.

#include <cstdint>

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
// One placed tree, byte for byte the engine's record (40 bytes).
struct TreeInstance
{
    ZORVO_VALUE_TYPE(TreeInstance)
    Vector3 position;
    float widthScale;
    float heightScale;
    float rotation;
    Color32 color;
    Color32 lightmapColor;
    int32_t index;
    float temporaryDistance;
};
static_assert(sizeof(TreeInstance) == 40, "ten 32-bit words");

#define ZORVO_TREE_PROTOTYPE_FIELDS(F)                                              \
    F(System::Ref<ZorvoEngine::Object>, m_Prefab, ::System::Fields::Internal)        \
    F(float, m_BendFactor, ::System::Fields::Internal)

// One tree kind: the prefab's game object (null when it is gone) and the bend factor.
class TreePrototype : public System::Object
{
    ZORVO_CLASS(TreePrototype, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_TREE_PROTOTYPE_FIELDS)

    Ref<Object> get_prefab() const { return m_Prefab; }
    float get_bendFactor() const { return m_BendFactor; }
};

class TerrainData : public Object
{
    ZORVO_CLASS(TerrainData, Object)

    int32_t get_heightmapWidth();
    int32_t get_heightmapHeight();
    Vector3 get_heightmapScale();
    Vector3 get_size();
    // Heights of the samples (xBase + i, yBase + j) as [j, i], normalised to 0..1.
    Ref<System::Array2D<float>> GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height);
    Ref<System::Array<TreeInstance>> get_treeInstances();
    Ref<System::Array<Ref<TreePrototype>>> get_treePrototypes();
};

class Terrain : public Behaviour
{
    ZORVO_CLASS(Terrain, Behaviour)

    Ref<TerrainData> get_terrainData();
    Vector3 GetPosition();
};

void RegisterTerrainInternalCalls();
} // namespace ZorvoEngine
