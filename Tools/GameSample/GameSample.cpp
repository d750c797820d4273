#include "Tools/GameSample/GameSample.h"
#include "Tools/GameSample/GameSampleRoleUi.h"
#include "Tools/GameSample/GameSampleUi.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Pack.h"
#include "Game/Loading/VersionFiles.h"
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

// An LZ4 pack of one file (name -> text).
std::string PackOfOne(const std::string& name, const std::string& text)
{
    std::vector<Game::PackSource> sources(1);
    sources[0].name = name;
    sources[0].data.assign(text.begin(), text.end());
    sources[0].Compress();
    std::vector<uint8_t> out;
    if (!Game::PackCodec::BuildPackBytes(sources, out, nullptr))
        return std::string();
    return std::string(out.begin(), out.end());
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

// The patch and full folders: both lists name the two files at the lists' version; the patch
// folder holds the pack of the file that changed since the seeded install, the full folder both.
bool WriteGameSamplePatch(const GameSampleOptions& sample, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path edition = fs::path(sample.contentFolder) / sample.editionFolder;
    const std::string patched = PackOfOne(kGameSamplePatchedFile, "Patched notice: the kingdoms await.");
    const std::string steady = PackOfOne(kGameSampleSteadyFile, "Credits of the sample.");
    auto listOf = [&](const std::string& version, int64_t patchedChecksum) {
        Game::BundleCatalog list;
        list.version = version;
        list.Put(std::string("text/") + kGameSamplePatchedFile,
                 Game::BundleCatalogEntry("", "", kGameSamplePatchedFile, patchedChecksum, int64_t(patched.size())));
        list.Put(std::string("text/") + kGameSampleSteadyFile,
                 Game::BundleCatalogEntry("", "", kGameSampleSteadyFile, 1, int64_t(steady.size())));
        return Game::BundleCatalog::ToText(list);
    };
    const std::string pack = Game::VersionFiles::kPackExtension;
    bool ok = !patched.empty() && !steady.empty() &&
              WriteText(edition / Game::PathUtil::kPatchFolder / Game::VersionFiles::kPatchList, listOf(kGameSampleListVersion, 2)) &&
              WriteText(edition / Game::PathUtil::kPatchFolder / (kGameSamplePatchedFile + pack), patched) &&
              WriteText(edition / Game::PathUtil::kFullFolder / Game::VersionFiles::kVersionList, listOf(kGameSampleListVersion, 2)) &&
              WriteText(edition / Game::PathUtil::kFullFolder / (kGameSamplePatchedFile + pack), patched) &&
              WriteText(edition / Game::PathUtil::kFullFolder / (kGameSampleSteadyFile + pack), steady);
    if (ok && !sample.deviceFolder.empty())
    {
        // An earlier install: the same files, the patched one at its previous checksum.
        ok = WriteText(fs::path(sample.deviceFolder) / Game::VersionFiles::kVersionList, listOf("1", 1));
    }
    if (!ok && error)
        *error = "cannot write the game sample's patch content";
    return ok;
}

bool WriteGameSample(const GameSampleOptions& sample, std::string* error)
{
    SampleDataOptions options;
    options.gameEntry = true;
    options.gameScene = true;
    options.quitAfterSeconds = sample.quitAfterSeconds;
    options.pictureMaterial = kGameSamplePictureMaterial;
    options.gameSettings.write = true;
    options.gameSettings.serverAddress = sample.serverAddress;
    options.gameSettings.editionKey = sample.editionKey;
    options.gameSettings.assetBundles = "on";
    if (!WriteSampleDataFolder(sample.dataFolder, options, error))
        return false;
    // The packaged catalogue names the bundle at a version the device does not hold yet.
    Game::BundleCatalog catalog;
    catalog.Put(kGameSampleAsset, Game::BundleCatalogEntry(kGameSampleAsset, "config/kingdoms", kGameSampleBundle, 3, 100));
    const std::string uiBundle = GameSampleUiBundle();
    for (const std::string& prefab : GameSampleUiPrefabs())
        catalog.Put(prefab, Game::BundleCatalogEntry(prefab, "ui/login/" + prefab, kGameSampleUiBundle, 1, int64_t(uiBundle.size())));
    for (const char* picture : {kGameSampleLoginBackground, kGameSampleLoadingPicture, kGameSampleLoadingTablePicture})
        catalog.Put(picture, Game::BundleCatalogEntry(picture, picture, kGameSampleUiBundle, 1, int64_t(uiBundle.size())));
    catalog.Put(kGameSampleLoadingTable, Game::BundleCatalogEntry(kGameSampleLoadingTable, std::string("tables/") + kGameSampleLoadingTable,
                                                                  kGameSampleUiBundle, 1, int64_t(uiBundle.size())));
    if (!AddGameSampleRoleUi(catalog, std::filesystem::path(sample.contentFolder) / sample.editionFolder) ||
        !WriteText(std::filesystem::path(sample.dataFolder) / "Raw" / "bundles.json",
                   Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog))) ||
        !WriteText(std::filesystem::path(sample.contentFolder) / sample.editionFolder / (std::string(kGameSampleBundle) + ".bundle"),
                   GameSampleBundle()) ||
        !WriteText(std::filesystem::path(sample.contentFolder) / sample.editionFolder / (std::string(kGameSampleUiBundle) + ".bundle"),
                   uiBundle))
    {
        if (error)
            *error = "cannot write the game sample";
        return false;
    }
    return WriteGameSamplePatch(sample, error);
}
