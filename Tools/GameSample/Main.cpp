// zorvo-make-game-sample: the game's sample content for a headless run against the test game server.
//
//   zorvo-make-game-sample DATA CONTENT SERVER [EDITION [FOLDER]]
//
// DATA becomes the player's data folder: "mainData" with the global managers, a first scene whose
// object "GameEntry" carries the game's entry behaviour, the packaged bundle catalogue (enciphered)
// and the game's settings file. The settings name SERVER (HOST:PORT of the resource server) and the
// EDITION key (default "CN"); they switch on asset bundles and the demonstration run: quick start as
// soon as the login window opens, and quitting once the first map is ready. CONTENT is the resource
// server's folder (the test game server's --content folder); the bundle the catalogue names is
// written into its edition folder FOLDER (default "cn"), so start-up downloads it.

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

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 6)
    {
        std::fprintf(stderr, "usage: %s DATA CONTENT SERVER [EDITION [FOLDER]]\n", argv[0]);
        return 1;
    }
    const std::string data = argv[1];
    const std::filesystem::path content = argv[2];
    const std::string edition = argc > 4 ? argv[4] : "CN";
    const std::string folder = argc > 5 ? argv[5] : "cn";

    SampleDataOptions options;
    options.gameEntry = true;
    // The demonstration ends once its map is ready; this is only the longest it may take.
    options.quitAfterSeconds = 120.0f;
    options.gameSettings.write = true;
    options.gameSettings.serverAddress = argv[3];
    options.gameSettings.editionKey = edition;
    options.gameSettings.assetBundles = "on";
    options.gameSettings.demoLogin = "quick";
    options.gameSettings.demoQuit = "ready";
    std::string error;
    if (!WriteSampleDataFolder(data, options, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The packaged catalogue names the bundle at a version the device does not hold yet.
    Game::BundleCatalog catalog;
    catalog.Put("Kingdoms", Game::BundleCatalogEntry("Kingdoms", "config/kingdoms", "config", 3, 100));
    const std::string bundle = GameSampleBundle();
    if (!WriteText(std::filesystem::path(data) / "Raw" / "bundles.json", Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog))) ||
        !WriteText(content / folder / "config.bundle", bundle))
    {
        std::fprintf(stderr, "cannot write the game sample\n");
        return 1;
    }
    std::printf("game sample in %s, bundle in %s\n", data.c_str(), (content / folder).string().c_str());
    return 0;
}
