// zorvo-make-sample-data <folder>: writes a complete sample data folder for the player.

#include <cstdio>
#include <string>

#include "Tools/SampleData/SampleData.h"
#include "Tools/TerrainData/TerrainAssetBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    std::string error;
    SampleDataOptions options;
    options.sampleBundle = true;
    options.animatedObject = true;
    options.physics3DDemo = true;
    options.physics2DDemo = true;
    options.navigationDemo = true;
    options.occlusionData = true;
    options.sound = true;
    options.reflectionProbeDemo = true;
    options.gameUi = AddSampleGameUi;
    options.characterModel = AddSampleCharacterModel;
    // Hills of 16 x 16 units, 2.5 high, with grass and twelve small mesh trees (1.5 high).
    TerrainAssetOptions terrain;
    terrain.seed = 3;
    terrain.size = 16.0f;
    terrain.height = 2.5f;
    terrain.trees = 12;
    terrain.treeScale = 0.25f;
    options.terrainAsset = BuildTerrainAssetFile(terrain);
    options.terrainDataLocalID = kTerrainAssetDataID;
    if (!WriteSampleDataFolder(argv[1], options, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
