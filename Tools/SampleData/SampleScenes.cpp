#include "Tools/SampleData/SampleScenes.h"

#include "Tools/SampleData/SampleContent.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/TerrainData/TerrainAssetBuilder.h"

const std::vector<std::string>& SampleSceneNames()
{
    static const std::vector<std::string> names{"rendering", "ui", "animation", "particles", "physics", "navigation", "terrain", "audio"};
    return names;
}

bool SampleSceneOptions(const std::string& scene, SampleDataOptions& options)
{
    options = SampleDataOptions{};
    options.scene = scene;
    options.lightProbeDemo = false;
    if (scene == "rendering")
    {
        options.lightProbeDemo = true;
        options.reflectionProbeDemo = true;
        options.occlusionData = true;
    }
    else if (scene == "ui")
        options.gameUi = AddSampleGameUi;
    else if (scene == "animation")
    {
        options.animatedObject = true;
        options.characterModel = AddSampleCharacterModel;
    }
    else if (scene == "navigation")
    {
        options.navigationDemo = true;
        // The yard's camera takes the screen's width, at the yard's shape (twice as wide as high).
        options.navigationView[0] = 0.0f;
        options.navigationView[1] = 1.0f / 6.0f;
        options.navigationView[2] = 1.0f;
        options.navigationView[3] = 2.0f / 3.0f;
    }
    else if (scene == "terrain")
    {
        // Hills of 16 x 16 units, 2.5 high, with grass and twelve small mesh trees (1.5 high).
        TerrainAssetOptions terrain;
        terrain.seed = 3;
        terrain.size = 16.0f;
        terrain.height = 2.5f;
        terrain.trees = 12;
        terrain.treeScale = 0.25f;
        options.terrainAsset = BuildTerrainAssetFile(terrain);
        options.terrainDataLocalID = kTerrainAssetDataID;
    }
    else if (scene == "audio")
    {
        options.sound = true;
        options.sampleBundle = WriteSampleBundle;
    }
    else if (scene != "particles" && scene != "physics")
        return false;
    return true;
}

bool WriteSampleSceneFolder(const std::string& folder, const std::string& scene, std::string* error)
{
    SampleDataOptions options;
    if (!SampleSceneOptions(scene, options))
    {
        if (error != nullptr)
            *error = "no showcase scene is called " + scene;
        return false;
    }
    return WriteSampleDataFolder(folder, options, error);
}
