#include "Tools/GameSample/GameSample.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The sample bundle "config": one text asset, "assets/config/kingdoms.txt".
std::string GameSampleBundle()
{
    SerializedFileWriter writer(15, false);
    AssetBundleFileContent content;
    content.name = "config";
    content.bundleName = "config";
    content.entries.push_back({"assets/config/kingdoms.txt", 2, {2}});
    content.mainAsset = 2;
    content.mainAssetPreload = {2};
    AddAssetBundleObject(writer, content);
    SceneRecords::TextAssetRecord text;
    text.name = "kingdoms";
    text.script = "Wei,Shu,Wu";
    writer.AddObject(2, int16_t(ClassID_TextAsset), text, ClassID_TextAsset);
    const std::vector<uint8_t> file = writer.Finish();
    return BuildWebStream({{"CAB-config", std::string(file.begin(), file.end())}});
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}
} // namespace

bool WriteGameSample(const GameSampleOptions& sample, std::string* error)
{
    SampleDataOptions options;
    options.gameEntry = true;
    options.quitAfterSeconds = sample.quitAfterSeconds;
    options.gameSettings.write = true;
    options.gameSettings.serverAddress = sample.serverAddress;
    options.gameSettings.editionKey = sample.editionKey;
    options.gameSettings.assetBundles = "on";
    options.gameSettings.demoLogin = "quick";
    options.gameSettings.demoQuit = "ready";
    if (!WriteSampleDataFolder(sample.dataFolder, options, error))
        return false;
    // The packaged catalogue names the bundle at a version the device does not hold yet.
    Game::BundleCatalog catalog;
    catalog.Put(kGameSampleAsset, Game::BundleCatalogEntry(kGameSampleAsset, "config/kingdoms", kGameSampleBundle, 3, 100));
    if (!WriteText(std::filesystem::path(sample.dataFolder) / "Raw" / "bundles.json",
                   Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog))) ||
        !WriteText(std::filesystem::path(sample.contentFolder) / sample.editionFolder / (std::string(kGameSampleBundle) + ".bundle"),
                   GameSampleBundle()))
    {
        if (error)
            *error = "cannot write the game sample";
        return false;
    }
    return true;
}
