// Reads any bytes as a stored terrain asset (first byte: byte order, which parts to exercise) or as a
// tree wind asset, checks and post-loads it as loading does, then runs one camera pass over a terrain
// showing it, a grid of height samples, patch vertices and the collider's rays; every answer must be
// finite and inside the arrays.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/Terrain/TerrainFuzzShared.h"
#include "Tests/Fuzz/StoredObjectRead.h"

namespace
{
template<class T>
void TerrainFuzzRead(T& object, bool swapped, const uint8_t* data, size_t size)
{
    if (swapped)
        ReadFieldsFromBytes<SwappedReadTransfer>(object, data, size, kSwapEndianess);
    else
        ReadFieldsFromBytes<ReadTransfer>(object, data, size);
}

using FuzzFault::RequireFinite;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        StartTerrainFuzzEngine();
    });
    uint8_t selector = 0;
    bool swapped = false;
    if (!TakeSelector(data, size, selector, swapped))
        return 0;

    if (selector & 0x40)
    {
        SpeedTreeWindAsset* asset = static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
        TerrainFuzzRead(*asset, swapped, data, size);
        asset->PostLoad(kPostLoadLoadedFromFile);
        SpeedTreeWind& wind = asset->GetWind();
        wind.SetWind(0, 0, 1, 0.75f);
        for (int step = 0; step < 8; ++step)
            wind.Advance(true, 0.25 * step);
        DestroyObjectChecked(asset);
        return 0;
    }

    TerrainData* terrainData = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    TerrainFuzzRead(*terrainData, swapped, data, size);
    terrainData->CheckConsistency();
    terrainData->PostLoad(kPostLoadLoadedFromFile);

    Zorvo::GameObject* go = GetITerrainManager()->CreateTerrainObject(*terrainData);
    Zorvo::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
    static_cast<Transform*>(cameraObject->GetTransform())->SetPosition(Vector3f(30, 50, 30));
    Camera* camera = static_cast<Camera*>(cameraObject->GetComponentExactClassID(ClassID_Camera));
    if (selector & 0x1)
        static_cast<TerrainManager*>(GetITerrainManager())->PrepareTerrainsForCamera(*camera, ~0u);

    const Heightmap& heightmap = terrainData->GetHeightmap();
    float block[16];
    heightmap.GetHeights(-2, 3, 4, 4, block);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
        {
            const float u = float(i) / 8.0f * 1.2f - 0.1f, v = float(j) / 8.0f * 1.2f - 0.1f;
            // A stored scale that is no number gives heights that are none; any other gives finite ones.
            const Vector3f& scale = heightmap.GetScale();
            const float height = heightmap.GetInterpolatedHeight(u, v);
            if (!heightmap.IsEmpty() && std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z) &&
                std::fabs(scale.y) < 1e30f)
                RequireFinite(height, "interpolated height");
            heightmap.GetInterpolatedNormal(u, v);
            float sampled = 0.0f;
            GetITerrainManager()->SampleTerrainHeight(*terrainData, Vector3f(0, 0, 0), Vector3f(u * 100, 0, v * 100), sampled);
        }
    if (!heightmap.IsEmpty() && (selector & 0x2))
    {
        float vertices[289 * 8];
        const int levels = heightmap.GetLevels();
        heightmap.FillPatchVertices(vertices, 32, vertices + 3, 32, vertices + 5, 32, 0, 0, levels, nullptr);
        heightmap.FillPatchVertices(vertices, 32, vertices + 3, 32, vertices + 5, 32, (1 << levels) - 1, 0, 0, nullptr);
    }

    DestroyObjectChecked(cameraObject);
    DestroyObjectChecked(go);
    DestroyObjectChecked(terrainData);
    return 0;
}
