#include "ScriptingAPI/Bindings/TerrainBindings.h"

#include <cstring>

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

static_assert(sizeof(::TreeInstance) == sizeof(ZorvoEngine::TreeInstance), "the script value mirrors the engine record");

ZORVO_DEFINE_ENGINE_VALUE_TYPE(TreeInstance)
{
    b.AddField("position", offsetof(TreeInstance, position), TypeRefOf<Vector3>(), kFieldPublic);
    b.AddField("widthScale", offsetof(TreeInstance, widthScale), TypeRefOf<float>(), kFieldPublic);
    b.AddField("heightScale", offsetof(TreeInstance, heightScale), TypeRefOf<float>(), kFieldPublic);
    b.AddField("rotation", offsetof(TreeInstance, rotation), TypeRefOf<float>(), kFieldPublic);
    b.AddField("color", offsetof(TreeInstance, color), TypeRefOf<Color32>(), kFieldPublic);
    b.AddField("lightmapColor", offsetof(TreeInstance, lightmapColor), TypeRefOf<Color32>(), kFieldPublic);
    b.AddField("prototypeIndex", offsetof(TreeInstance, index), TypeRefOf<int32_t>(), kFieldPublic);
    b.AddField("temporaryDistance", offsetof(TreeInstance, temporaryDistance), TypeRefOf<float>(), kFieldAssembly);
}

ZORVO_DEFINE_ENGINE_CLASS(TreePrototype)
{
    ZORVO_FIELDS(ZORVO_TREE_PROTOTYPE_FIELDS)
    ZORVO_METHOD(get_prefab)
    ZORVO_METHOD(get_bendFactor)
}

ZORVO_DEFINE_ENGINE_CLASS(TerrainData)
{
    ZORVO_METHOD(get_heightmapWidth)
    ZORVO_METHOD(get_heightmapHeight)
    ZORVO_METHOD(get_heightmapScale)
    ZORVO_METHOD(get_size)
    ZORVO_METHOD(GetHeights)
    ZORVO_METHOD(get_treeInstances)
    ZORVO_METHOD(get_treePrototypes)
}

ZORVO_DEFINE_ENGINE_CLASS(Terrain)
{
    ZORVO_METHOD(get_terrainData)
    ZORVO_METHOD(GetPosition)
}

int32_t TerrainData::get_heightmapWidth()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.TerrainData::get_heightmapWidth()")(this);
}
int32_t TerrainData::get_heightmapHeight()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.TerrainData::get_heightmapHeight()")(this);
}
Vector3 TerrainData::get_heightmapScale()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.TerrainData::INTERNAL_get_heightmapScale(ZorvoEngine.Vector3&)"), this);
}
Vector3 TerrainData::get_size()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.TerrainData::INTERNAL_get_size(ZorvoEngine.Vector3&)"), this);
}
Ref<Array2D<float>> TerrainData::GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    return ZORVO_ICALL(Ref<Array2D<float>>(Object*, int32_t, int32_t, int32_t, int32_t),
                       "ZorvoEngine.TerrainData::GetHeights(int,int,int,int)")(this, xBase, yBase, width, height);
}
Ref<Array<TreeInstance>> TerrainData::get_treeInstances()
{
    return ZORVO_ICALL(Ref<Array<TreeInstance>>(Object*), "ZorvoEngine.TerrainData::get_treeInstances()")(this);
}
Ref<Array<Ref<TreePrototype>>> TerrainData::get_treePrototypes()
{
    return ZORVO_ICALL(Ref<Array<Ref<TreePrototype>>>(Object*), "ZorvoEngine.TerrainData::get_treePrototypes()")(this);
}
Ref<TerrainData> Terrain::get_terrainData()
{
    return ZORVO_ICALL(Ref<TerrainData>(Object*), "ZorvoEngine.Terrain::get_terrainData()")(this);
}
Vector3 Terrain::GetPosition()
{
    return ZORVO_ICALL(Vector3(Object*), "ZorvoEngine.Terrain::GetPosition()")(this);
}

namespace
{
::TerrainData& DataOf(Object* self) { return *ScriptingNativeOrThrow<::TerrainData>(self); }

Vector3 TerrainToScript(const Vector3f& v) { return Vector3{v.x, v.y, v.z}; }

template<class T>
Ref<T> TerrainWrapperOf(::Object* native)
{
    return native != nullptr ? Ref<T>(static_cast<T*>(static_cast<System::Object*>(GetScriptingObjectOf(native)))) : Ref<T>();
}

int32_t TerrainData_get_heightmapWidth(Object* self) { return DataOf(self).GetHeightmap().GetWidth(); }
int32_t TerrainData_get_heightmapHeight(Object* self) { return DataOf(self).GetHeightmap().GetHeight(); }
void TerrainData_INTERNAL_get_heightmapScale(Object* self, Vector3* out) { *out = TerrainToScript(DataOf(self).GetHeightmap().GetScale()); }
void TerrainData_INTERNAL_get_size(Object* self, Vector3* out) { *out = TerrainToScript(DataOf(self).GetHeightmap().GetSize()); }

Ref<Array2D<float>> TerrainData_GetHeights(Object* self, int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    const Heightmap& heightmap = DataOf(self).GetHeightmap();
    // The sums in 64 bits: bases near the integer limits cannot wrap into range.
    const int64_t xEnd = int64_t(xBase) + width, yEnd = int64_t(yBase) + height;
    if (xBase < 0 || yBase < 0 || xEnd < 0 || yEnd < 0 || xEnd > heightmap.GetWidth() || yEnd > heightmap.GetHeight())
        RaiseArgumentException("Trying to access out-of-bounds terrain height information.");
    if (height < 0 || width < 0)
        ThrowOverflowException();
    Ref<Array2D<float>> heights = Array2D<float>::New(height, width);
    if (width > 0 && height > 0)
        heightmap.GetHeights(xBase, yBase, width, height, heights->Data());
    return heights;
}

Ref<Array<TreeInstance>> TerrainData_get_treeInstances(Object* self)
{
    const dynamic_array<::TreeInstance>& trees = DataOf(self).GetTreeDatabase().GetInstances();
    Ref<Array<TreeInstance>> out = Array<TreeInstance>::New(int32_t(trees.size()));
    if (!trees.empty())
        std::memcpy(out->DataBytes(), trees.data(), trees.size() * sizeof(::TreeInstance));
    return out;
}

Ref<Array<Ref<TreePrototype>>> TerrainData_get_treePrototypes(Object* self)
{
    const dynamic_array<::TreePrototype>& prototypes = DataOf(self).GetTreeDatabase().GetTreePrototypes();
    Ref<Array<Ref<TreePrototype>>> out = Array<Ref<TreePrototype>>::New(int32_t(prototypes.size()));
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        Ref<TreePrototype> value = New<TreePrototype>();
        Zorvo::GameObject* prefab = prototypes[i].prefab;
        value->m_Prefab = TerrainWrapperOf<Object>(static_cast<::Object*>(prefab));
        value->m_BendFactor = prototypes[i].bendFactor;
        (*out)[int32_t(i)] = value;
    }
    return out;
}

Ref<TerrainData> Terrain_get_terrainData(Object* self)
{
    return TerrainWrapperOf<TerrainData>(ScriptingNativeOrThrow<::Terrain>(self)->GetTerrainData());
}

Vector3 Terrain_GetPosition(Object* self) { return TerrainToScript(ScriptingNativeOrThrow<::Terrain>(self)->GetPosition()); }
} // namespace

void RegisterTerrainInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::get_heightmapWidth", &TerrainData_get_heightmapWidth);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::get_heightmapHeight", &TerrainData_get_heightmapHeight);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::INTERNAL_get_heightmapScale", &TerrainData_INTERNAL_get_heightmapScale);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::INTERNAL_get_size", &TerrainData_INTERNAL_get_size);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::GetHeights", &TerrainData_GetHeights);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::get_treeInstances", &TerrainData_get_treeInstances);
    RegisterTypedInternalCall("ZorvoEngine.TerrainData::get_treePrototypes", &TerrainData_get_treePrototypes);
    RegisterTypedInternalCall("ZorvoEngine.Terrain::get_terrainData", &Terrain_get_terrainData);
    RegisterTypedInternalCall("ZorvoEngine.Terrain::GetPosition", &Terrain_GetPosition);
}
} // namespace ZorvoEngine
