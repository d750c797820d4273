// scene-sim: the scene layer headless against the test game server.
//
//   scene-sim <data folder> [--scenario <file>]
//   scene-sim sample <folder>
//
// The data folder holds the scene's tables as JSON row lists (SceneUnitDefRow.json,
// SceneObjectRow.json, IdPointsRow.json for the placed objects, EffectRow.json,
// EffectDisplayRow.json; a missing file is an empty table). The tool starts the engine headless on
// a virtual clock, starts an in-process test game server playing the scenario (by default
// Tools/TestGameServer/Scenarios/scene.scenario), connects, reports the map entered (2,2) and hands
// every frame the server sends to the game's own handlers. Once the server's closing (2,2) has been
// handled and the models had time to arrive, it prints each scene unit, trigger object, area,
// placed object and follower (id, kind, state, position, model), whether the units-loaded event came,
// and the pools' counts. `sample` writes a data folder that fits the scene scenario.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/SceneTrigger.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlacedObjectManager.h"
#include "Game/Scene/SceneAreaManager.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tools/HeadlessSim/HeadlessSim.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef SCENE_SIM_SCENARIO
#define SCENE_SIM_SCENARIO "scene.scenario"
#endif

namespace
{
using namespace System;
namespace fs = std::filesystem;

std::string Describe(const ManagedException& e)
{
    Ref<String> message = e.Get()->get_Message();
    return std::string(e.Get()->GetClass()->name) + ": " + (message.Get() ? message->ToUtf8() : std::string());
}

bool ReadText(const fs::path& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// ---- No assets: every download fails and every load finds nothing, so models stay the pool's ----

class NoDownload final : public Game::WebDownload
{
    ZORVO_CLASS(NoDownload, Game::WebDownload)

    bool IsDone() override { return true; }
    Ref<String> Error() override { return String::New("scene-sim serves no files"); }
    Ref<Array<uint8_t>> Bytes() override { return nullptr; }
    Ref<ZorvoEngine::Object> AssetBundle() override { return nullptr; }
    void Dispose() override {}
};
ZORVO_DEFINE_CLASS_IN(NoDownload, "SceneSim", "", "NoDownload") {}

class NoAssetOperation final : public Game::AssetOperation
{
    ZORVO_CLASS(NoAssetOperation, Game::AssetOperation)

    bool IsDone() override { return true; }
    float Progress() override { return 1.0f; }
    Ref<ZorvoEngine::Object> Asset() override { return nullptr; }
};
ZORVO_DEFINE_CLASS_IN(NoAssetOperation, "SceneSim", "", "NoAssetOperation") {}

class NoAssets final : public Game::AssetSource
{
public:
    Ref<Game::WebDownload> Download(const std::string&) override { return New<NoDownload>(); }
    bool UsesBundles() override { return false; }
    Ref<ZorvoEngine::Object> LoadResource(const std::string&, System::ClassInfo*) override { return nullptr; }
    Ref<Game::AssetOperation> LoadBundleAsset(const Ref<ZorvoEngine::Object>&, const std::string&) override
    {
        return New<NoAssetOperation>();
    }
    void UnloadBundle(const Ref<ZorvoEngine::Object>&, bool) override {}
    Ref<Game::AssetOperation> UnloadUnusedAssets() override { return New<NoAssetOperation>(); }
};

// ---- The scene's tables ----

struct SceneTable
{
    const char* file;
    std::function<void(const std::string& json)> install; // empty text: an empty table
    const char* sample;
};

template<class R>
Ref<Array<R>> RowsOf(const std::string& json)
{
    Ref<Array<R>> rows = json.empty() ? nullptr : Game::JsonRows::Parse<R>(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    return rows.Get() ? rows : Array<R>::New(0);
}

const std::vector<SceneTable>& SceneTables()
{
    using Game::ConfigTables;
    static const std::vector<SceneTable> tables = {
        {"EffectRow.json", [](const std::string& j) { ConfigTables::BuildEffectTable(RowsOf<Game::EffectRow>(j)); },
         // Row 1 shows display 3 at half size; row 0 is the plain look.
         "[{\"id\":0},{\"id\":1,\"displayId\":3,\"scalePercent\":50}]"},
        {"EffectDisplayRow.json", [](const std::string& j) { ConfigTables::BuildEffectDisplayTable(RowsOf<Game::EffectDisplayRow>(j)); },
         "[{\"id\":0},{\"id\":3}]"},
        // A unit's row scale applies when its record names an appearance: unit 11's record does (1.50),
        // unit 12's names none, so it stands at 100 % whatever its row says.
        {"SceneUnitDefRow.json",
         [](const std::string& j) { ConfigTables::FillSceneUnitDefRows(RowsOf<Game::SceneUnitDefRow>(j), false); },
         "[{\"id\":11,\"kind\":5,\"scale\":150,\"interactionId\":5},{\"id\":12,\"kind\":5,\"effectRowId\":1,\"scale\":80},"
         "{\"id\":13,\"kind\":13,\"unitType\":13,\"scale\":100}]"},
        {"SceneObjectRow.json", [](const std::string& j) { ConfigTables::FillSceneObjectRows(RowsOf<Game::SceneObjectRow>(j)); },
         "[{\"id\":21,\"interactionId\":6,\"x\":5000,\"z\":-5000,\"rotation\":90,\"scale\":100,\"initialState\":0,\"solidFlag\":1},"
         "{\"id\":22,\"effectRowId\":1,\"x\":-2000,\"z\":8000,\"scale\":120,\"initialState\":1}]"},
        // The sequences the interactions start: 5 by interaction (kind 2), 6 by touch (kind 1).
        {"EffectSequenceTableRow.json",
         [](const std::string& j) { ConfigTables::BuildEffectSequenceTable(RowsOf<Game::EffectSequenceTableRow>(j)); },
         "[{\"id\":5,\"kind\":2,\"stepCount\":1},{\"id\":6,\"kind\":1,\"stepCount\":1}]"},
        {"IdPointsRow.json", [](const std::string& j) { ConfigTables::BuildHomeObjectTable(RowsOf<Game::IdPointsRow>(j)); },
         "[{\"id\":7,\"value1\":0,\"value2\":3}]"},
    };
    return tables;
}

bool LoadSceneTables(const fs::path& folder)
{
    for (const SceneTable& table : SceneTables())
    {
        const fs::path path = folder / table.file;
        std::string json;
        if (fs::exists(path) && !ReadText(path, json))
        {
            std::fprintf(stderr, "scene-sim: cannot read %s\n", path.string().c_str());
            return false;
        }
        try
        {
            table.install(json);
        }
        catch (const ManagedException& e)
        {
            std::fprintf(stderr, "scene-sim: %s: %s\n", table.file, Describe(e).c_str());
            return false;
        }
    }
    return true;
}

int WriteSample(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const SceneTable& table : SceneTables())
    {
        std::ofstream f(folder / table.file, std::ios::binary | std::ios::trunc);
        f << table.sample << "\n";
        if (!f)
        {
            std::fprintf(stderr, "scene-sim: cannot write %s\n", (folder / table.file).string().c_str());
            return 1;
        }
    }
    std::printf("wrote %zu tables to %s\n", SceneTables().size(), folder.string().c_str());
    return 0;
}

// ---- What the scene holds ----

struct LoadedProbe final : Game::IEventListener<Game::StateCode>
{
    int loaded = 0;
    void OnEvent(const Game::StateCode& code) override
    {
        if (static_cast<int32_t>(code) == Game::SceneUnitManager::kLoadedCode)
            ++loaded;
    }
};

std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string Place(const ZorvoEngine::Vector3& p) { return "(" + Num(p.x) + ", " + Num(p.z) + ")"; }

std::string InteractionText(const Ref<ZorvoEngine::Component>& component)
{
    const Ref<Game::SceneTrigger> trigger = System::As<Game::SceneTrigger>(component);
    if (Game::IsDead(trigger.Get()))
        return "none";
    return std::string(trigger->GetClass()->name) + " kind " + std::to_string(trigger->triggerKind) + " sequence " +
           std::to_string(trigger->sequenceId) + " target " + std::to_string(trigger->ownerKind) + "/" + std::to_string(trigger->unitId);
}

std::string ModelText(const Ref<Game::ActorModel>& model)
{
    if (Game::IsDead(model.Get()))
        return "none";
    const Ref<ZorvoEngine::GameObject> object = model->get_gameObject();
    const ZorvoEngine::Vector3 scale = model->CachedTransform()->get_localScale();
    return std::string(object->get_activeSelf() ? "shown" : "hidden") + " at " + Place(model->CachedTransform()->get_position()) +
           " scale " + Num(scale.x) + " layer " + std::to_string(object->get_layer());
}

void PrintScene(const LoadedProbe& probe)
{
    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    std::printf("units %zu\n", units->units.size());
    for (const auto& [id, unit] : units->units)
        std::printf("  unit %u kind %u state %u at %s model %s interaction %s\n", id, unit->row.kind, unit->state,
                    Place(unit->GetPosition()).c_str(), ModelText(unit->model).c_str(), InteractionText(unit->interaction).c_str());
    std::printf("units loaded event %d, models awaited %d\n", probe.loaded, units->pendingModels);

    Game::SceneTriggerManager* triggers = Game::SceneTriggerManager::Instance();
    std::printf("objects %zu\n", triggers->objects.size());
    for (const auto& [id, object] : triggers->objects)
    {
        if (Game::IsDead(object.Get()))
            continue;
        std::printf("  object %u row %u state %d at %s model %s interaction %s\n", id, object->row.id, object->state,
                    Place(object->model->CachedTransform()->get_position()).c_str(), ModelText(object->model).c_str(),
                    InteractionText(object->interaction).c_str());
    }

    Game::SceneAreaManager* areas = Game::SceneAreaManager::Instance();
    std::printf("areas %d\n", areas->Count());
    for (const auto& [id, area] : areas->Areas())
        if (!Game::IsDead(area.Get()))
            std::printf("  area %u state %u interaction %d\n", id, area->state, area->interactionId);
    for (const auto& [id, update] : areas->PendingUpdates())
        std::printf("  area %u waits for its map area: corners (%d, %d)-(%d, %d) mode %u\n", id, update.X1, update.Z1, update.X2,
                    update.Z2, update.Mode);

    Game::PlacedObjectManager* placed = Game::PlacedObjectManager::Instance();
    std::printf("placed objects %d\n", placed->Count());
    for (const auto& [id, object] : placed->Objects())
        if (!Game::IsDead(object.Get()))
            std::printf("  placed %u row %u at (%s, %s) model %s\n", id, object->record.RowKey, Num(object->record.X).c_str(),
                        Num(object->record.Z).c_str(), ModelText(object->model).c_str());

    Game::FollowerManager* followers = Game::FollowerManager::Instance();
    std::printf("followers %zu\n", followers->Followers().size());
    for (const Ref<Game::FollowerComponent>& follower : followers->Followers())
        if (!Game::IsDead(follower.Get()))
            std::printf("  follower kind %d number %d model %s\n", follower->GetFollowerKind(), follower->GetNumber(),
                        ModelText(follower->GetModel()).c_str());

    Game::SceneSpawner* spawner = Game::SceneSpawner::Instance();
    std::printf("pool: %d models stored, %d pool children\n", spawner->PooledCount(),
                spawner->GetRoot()->get_transform()->get_childCount());
}

// ---- The run ----

int Run(const fs::path& dataFolder, const fs::path& scenarioFile)
{
    if (!fs::is_directory(dataFolder))
    {
        std::fprintf(stderr, "scene-sim: %s is no folder\n", dataFolder.string().c_str());
        return 1;
    }
    Tools::Scenario scenario;
    std::string error;
    if (!Tools::Scenario::Load(scenarioFile.string(), scenario, error))
    {
        std::fprintf(stderr, "scene-sim: %s: %s\n", scenarioFile.string().c_str(), error.c_str());
        return 1;
    }
    HeadlessSimOptions engine;
    engine.extraClasses = {&RegisterShaderClasses, &RegisterRendererClasses};
    StartHeadlessSim(engine);
    static NoAssets assets;
    Game::AssetSource::Install(&assets);
    Game::SceneTrigger::InstallInteractionFactory();
    // No shell around the scene: no music plays, a map entry is only recorded, nobody listens for
    // the connection's close.
    Game::HomeSceneManager::Music() = [](int32_t) {};
    Game::HomeSceneManager::MapEntryStart() = [](uint16_t, uint8_t, uint32_t, bool, float, float) {};
    Game::NetManager::SetCloseListener([](bool) {});
    if (!LoadSceneTables(dataFolder))
        return 1;
    Game::PlayerProfile profile = Game::PlayerData::Instance()->GetProfile();
    profile.PlayerId = 10001;
    Game::PlayerData::Instance()->SetProfile(profile);
    LoadedProbe probe;
    Game::EventHub::Instance()->AddStateCodeListener(&probe);

    Tools::TestGameServer server;
    Tools::ApplyScenario(server, scenario);
    if (!server.Start(0))
    {
        std::fprintf(stderr, "scene-sim: the test game server cannot listen\n");
        return 1;
    }
    Game::NetManager::RegisterHandlers();
    bool connected = false;
    Game::NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
    if (!connected)
    {
        std::fprintf(stderr, "scene-sim: cannot connect to the test game server\n");
        return 1;
    }

    int exitCode = 0;
    try
    {
        // The map entered: the scenario answers with the scene, whose (2,1) sets the map, and closes
        // with (2,2), which clears the entered flag that (2,1) set.
        Game::PacketIO::BeginRequest();
        Game::NetManager::SendRequest(2, 2, false);
        Game::PlayerData* player = Game::PlayerData::Instance();
        const auto ended = [player] { return player->GetCurrentMapId() != 0 && !player->SceneEntered; };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && Game::NetManager::Queue() && !ended())
        {
            HeadlessSimPumpNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended())
        {
            std::printf("the scenario did not end within 10 seconds\n");
            exitCode = 1;
        }
        // Six seconds of frames: every model load and the companion's arrival end well before.
        for (int i = 0; i < 120; ++i)
            HeadlessSimFrame();
        PrintScene(probe);
    }
    catch (const ManagedException& e)
    {
        std::fprintf(stderr, "scene-sim: the scene stopped: %s\n", Describe(e).c_str());
        exitCode = 1;
    }
    std::printf("map %u at %s\n", Game::PlayerData::Instance()->GetCurrentMapId(),
                Place(Game::PlayerData::Instance()->GetPosition()).c_str());
    Game::NetManager::Close();
    server.Stop();
    Game::RemoveHubListener<Game::StateCode>(&Game::EventHub::RemoveStateCodeListener, &probe);
    return exitCode;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "sample")
        return WriteSample(args[1]);
    std::string scenario = SCENE_SIM_SCENARIO;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--scenario" && i + 1 < args.size())
            scenario = args[++i];
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 1)
    {
        std::fprintf(stderr, "usage: scene-sim <data folder> [--scenario <file>] | scene-sim sample <folder>\n");
        return 2;
    }
    return Run(positional[0], scenario);
}
