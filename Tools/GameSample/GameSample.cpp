// The writer of the game's sample content (GameSample.h): its build options, the start-up windows, the
// patch, the sample itself and the role windows' bundle, for zorvo-make-game-sample (Main.cpp).

#include "Tools/GameSample/GameSample.h"
#include "Tools/SampleData/SampleMakers.h"
#include "Tools/GameSample/makers/GameSampleMakers.h"
#include "Tools/GameSample/makers/GameSampleRoleUi.h"

#include "Game/Characters/SceneTags.h"
#include "Game/Text/GameGeometry.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/SampleData/SampleData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#ifndef ZORVO_GAME_SAMPLE_CONTENT
#define ZORVO_GAME_SAMPLE_CONTENT "Tools/GameSample/Content"
#endif
#ifndef ZORVO_GAME_SAMPLE_STARTUP
#define ZORVO_GAME_SAMPLE_STARTUP "Tools/GameSample/Startup"
#endif

namespace
{
// The sample's descriptions (Tools/GameSample/Content) built for the given folders: the player's data
// folder, the resource server's edition folder ("@server") and the device's folder ("@device", left
// out without one).
Content::ContentBuildOptions GameSampleBuild(const GameSampleOptions& sample)
{
    Content::ContentBuildOptions build;
    build.inputs = {Content::SharedTemplatesFolder(), ZORVO_GAME_SAMPLE_CONTENT};
    build.output = sample.dataFolder;
    build.roots["server"] = (std::filesystem::path(sample.contentFolder) / sample.editionFolder).string();
    build.roots["device"] = sample.deviceFolder;
    build.replace = false;
    AddSampleMakers(build.makers);
    AddGameSampleMakers(build.makers);
    return build;
}

// The windows packaged with the application (Startup/windows.json) into the shared assets, listed as
// Resources: the start-up shows its dialogs through them before the bundles are ready. Their trees are
// the bundle copies' templates (Content/dialogs.json).
std::vector<SampleGameUiEntry> AddStartupWindows(SerializedFileWriter& writer, int64_t firstLocalID, int32_t builtinResourcesFile)
{
    Content::ContentBuildOptions options;
    const std::filesystem::path content(ZORVO_GAME_SAMPLE_CONTENT);
    options.inputs = {Content::SharedTemplatesFolder(), (content / "templates.json").string(), (content / "dialogs.json").string(),
                      (std::filesystem::path(ZORVO_GAME_SAMPLE_STARTUP) / "windows.json").string()};
    AddSampleMakers(options.makers);
    AddGameSampleMakers(options.makers);
    std::vector<std::string> externals(size_t(std::max(builtinResourcesFile, 1)));
    externals.back() = "library/zorvo default resources";
    std::vector<std::pair<std::string, int64_t>> assets;
    std::string error;
    std::vector<SampleGameUiEntry> entries;
    if (!Content::AddContentInto(writer, options, firstLocalID, externals, assets, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return entries;
    }
    for (const auto& [path, localID] : assets)
        entries.push_back({path, localID});
    return entries;
}
} // namespace

bool WriteGameSamplePatch(const GameSampleOptions& sample, std::string* error)
{
    // The version lists and their packs are all described in lists.json.
    Content::ContentBuildOptions build = GameSampleBuild(sample);
    build.inputs = {Content::SharedTemplatesFolder(), (std::filesystem::path(ZORVO_GAME_SAMPLE_CONTENT) / "lists.json").string()};
    Content::BuiltContent built;
    if (!Content::BuildContentInMemory(build, built, error))
        return false;
    // Only the version lists, their packs and the device's seed.
    Content::BuiltContent patch;
    for (const auto& [output, bytes] : built.outputs)
        if (output.compare(0, 14, "@server/patch/") == 0 || output.compare(0, 13, "@server/full/") == 0 || output.compare(0, 8, "@device/") == 0)
            patch.outputs[output] = bytes;
    return Content::WriteBuiltContent(build, patch, error);
}

namespace
{
// The player's data folder's own files: the managers, the first scene (with the run's quit time), the
// shared assets with the start-up windows and the game's settings (with the server's address).
SampleDataOptions GameSampleData(const GameSampleOptions& sample)
{
    SampleDataOptions options;
    options.gameEntry = true;
    // The tags the game's scene objects carry.
    options.tags = {Game::SceneTags::kActor, Game::SceneTags::kTriggerCollider, Game::GameUtil::kGroundPointTag, "Ground", "Interactive"};
    // The scene's characters and figures (layer 9) do not stop each other, only the scenery does: the
    // walks are planned round the scenery, and two players standing on a path would wedge a walk.
    options.ignoredLayerCollisions = {{9, 9}};
    options.gameScene = true;
    options.quitAfterSeconds = sample.quitAfterSeconds;
    options.pictureMaterial = kGameSamplePictureMaterial;
    options.gameSettings.write = true;
    options.gameSettings.serverAddress = sample.serverAddress;
    options.gameSettings.editionKey = sample.editionKey;
    options.gameSettings.assetBundles = "on";
    options.gameSettings.contactAddress = "help@game-sample.example";
    options.gameUi = AddStartupWindows;
    return options;
}

// Copies every file under from into to, keeping their places below it.
bool CopyFilesInto(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    for (std::filesystem::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::filesystem::path target = to / std::filesystem::relative(it->path(), from, ec);
        if (ec)
            break;
        if (it->is_directory(ec))
            std::filesystem::create_directories(target, ec);
        else
            std::filesystem::copy_file(it->path(), target, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            break;
    }
    if (ec && error != nullptr)
        *error = "cannot copy " + from.string() + " into " + to.string() + ": " + ec.message();
    return !ec;
}
} // namespace

bool WriteGameSample(const GameSampleOptions& sample, std::string* error)
{
    if (!WriteSampleDataFolder(sample.dataFolder, GameSampleData(sample), error))
        return false;
    return Content::BuildContent(GameSampleBuild(sample), error);
}

bool WriteGameSampleFrom(const GameSampleOptions& sample, const std::string& made, std::string* error)
{
    const std::filesystem::path from(made);
    std::error_code ec;
    for (const char* part : {"Data", "Content"})
        if (!std::filesystem::is_directory(from / part, ec))
        {
            if (error != nullptr)
                *error = made + " holds no sample made before (no " + part + " folder in it)";
            return false;
        }
    if (!CopyFilesInto(from / "Data", sample.dataFolder, error) || !CopyFilesInto(from / "Content", sample.contentFolder, error))
        return false;
    if (!sample.deviceFolder.empty() && std::filesystem::is_directory(from / "Device", ec) &&
        !CopyFilesInto(from / "Device", sample.deviceFolder, error))
        return false;
    return WriteSampleDataFolder(sample.dataFolder, GameSampleData(sample), error);
}

GameSampleRoleUiFile WriteGameSampleRoleUiFile()
{
    GameSampleOptions sample;
    Content::BuiltContent built;
    GameSampleRoleUiFile file;
    std::string error;
    if (!Content::BuildContentInMemory(GameSampleBuild(sample), built, &error))
        return file;
    const Content::BuiltBundle& bundle = built.bundles.at("@server/roleui.bundle");
    file.bytes = bundle.file;
    file.prefabs = bundle.assets;
    return file;
}

std::map<std::string, GameSampleRoleUiFile> BuildGameSampleBundleFiles(std::string* error)
{
    GameSampleOptions sample;
    Content::BuiltContent built;
    std::map<std::string, GameSampleRoleUiFile> files;
    if (!Content::BuildContentInMemory(GameSampleBuild(sample), built, error))
        return files;
    for (const auto& [output, bundle] : built.bundles)
        files[output] = GameSampleRoleUiFile{bundle.file, bundle.assets};
    return files;
}
