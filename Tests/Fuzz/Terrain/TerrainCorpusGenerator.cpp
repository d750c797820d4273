// Writes seeds for TerrainDataFuzzer into a folder: small terrain assets (a heightmap with its patch
// tables, splat, detail and tree entries) in both byte orders, and a tree wind asset.
#include <cstdio>
#include <string>

#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Fuzz/Terrain/TerrainFuzzShared.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class T>
void WriteSeed(const std::string& path, uint8_t selector, T& object)
{
    dynamic_array<uint8_t> bytes = WriteFields(object, 0, kMemTempAlloc);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(&selector, 1, 1, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void FillTerrain(TerrainData& data, int levels)
{
    const int side = (16 << levels) + 1;
    dynamic_array<int16_t> samples(kMemTempAlloc);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            samples.push_back(int16_t((x * 131 + y * 71) % 32767));
    int patches = 0;
    for (int level = 0; level <= levels; ++level)
        patches += (1 << (levels - level)) * (1 << (levels - level));
    dynamic_array<float> errors(size_t(patches), 1.0f, kMemTempAlloc);
    dynamic_array<float> ranges(kMemTempAlloc);
    for (int i = 0; i < patches; ++i)
    {
        ranges.push_back(0.0f);
        ranges.push_back(1.0f);
    }
    data.GetHeightmap().SetData(side, side, levels, Vector3f(2, 30, 2), samples, errors, ranges);
    data.GetSplatDatabase().m_Splats.push_back(SplatPrototype());
    DetailDatabase& details = data.GetDetailDatabase();
    details.m_PatchSamples = 2;
    details.m_PatchCount = 1;
    details.m_DetailPrototypes.push_back(DetailPrototype());
    DetailPatch patch;
    patch.layerIndices.push_back(0);
    for (int i = 0; i < 4; ++i)
        patch.numberOfObjects.push_back(uint8_t(i));
    details.m_Patches.push_back(patch);
    TreeDatabase& trees = data.GetTreeDatabase();
    trees.GetTreePrototypes().push_back(TreePrototype());
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.2f, 0.5f);
    tree.widthScale = tree.heightScale = 1;
    trees.GetInstances().push_back(tree);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    StartTerrainFuzzEngine();
    const std::string dir = argv[1];
    for (int levels = 0; levels <= 2; ++levels)
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        FillTerrain(*data, levels);
        WriteSeed(dir + "/terrain-" + std::to_string(levels), uint8_t(0x3), *data);
        DestroyObjectChecked(data);
    }
    SpeedTreeWindAsset* wind = static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
    WriteSeed(dir + "/wind", uint8_t(0x40), *wind);
    DestroyObjectChecked(wind);
    return 0;
}
