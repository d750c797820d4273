// A patch pass over 10,000 keys that all match the device's list (nothing to fetch): the whole
// routine on frames (both lists fetched and parsed, every entry taken over, the local list saved,
// the unused assets unloaded) against parsing both lists and comparing them in one map walk.

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;
constexpr int kKeys = 10000;

struct PatchPassSetup
{
    std::string serverText, localText;
    fs::path root;
    PatchPassSetup()
    {
        Game::BundleCatalog server, local;
        server.version = "2";
        local.version = "1";
        for (int i = 0; i < kKeys; ++i)
        {
            const std::string key = "assets/key" + std::to_string(i);
            const Game::BundleCatalogEntry entry("", "", "file" + std::to_string(i / 4), 1000 + i, 4096);
            server.Put(key, entry);
            local.Put(key, entry);
        }
        serverText = Game::BundleCatalog::ToText(server);
        localText = Game::BundleCatalog::ToText(local);
        root = fs::temp_directory_path() / ("zorvo-patchpass-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "packaged");
        fs::create_directories(root / "persistent");
    }
};

PatchPassSetup& ThePatchPassSetup()
{
    static PatchPassSetup* setup = new PatchPassSetup();
    return *setup;
}

void BM_ParseBothListsAndCompare(benchmark::State& state)
{
    const PatchPassSetup& setup = ThePatchPassSetup();
    for (auto _ : state)
    {
        const Game::BundleCatalog server = Game::BundleCatalog::Parse(setup.serverText, "server");
        const Game::BundleCatalog local = Game::BundleCatalog::Parse(setup.localText, "local");
        int changed = 0;
        for (const auto& [key, entry] : server.Entries())
        {
            const Game::BundleCatalogEntry* mine = local.Find(key);
            changed += mine == nullptr || mine->bundleVersion != entry.bundleVersion;
        }
        if (changed != 0)
            state.SkipWithError("lists differ");
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_ParseBothListsAndCompare)->Unit(benchmark::kMillisecond);

void BM_PatchPassOverUnchangedKeys(benchmark::State& state)
{
    BehaviourTest::StartEngine();
    PatchPassSetup& setup = ThePatchPassSetup();
    Game::PathUtil::SetFolders((setup.root / "packaged").string(), (setup.root / "persistent").string(), "http://127.0.0.1/");
    LoadingTest::TheSource().Clear();
    LoadingTest::TheSource().served[LoadingTest::Http("patch/patchlist.txt")] = LoadingTest::Body(setup.serverText);
    Game::AssetSource::Install(&LoadingTest::TheSource());
    for (auto _ : state)
    {
        state.PauseTiming();
        Game::PathUtil::SaveText("versions", setup.localText, false);
        Game::AssetMgr::ResetForTests();
        Game::BundleManager::SetStatus(0);
        LoadingTest::TheSource().requested.clear();
        state.ResumeTiming();
        bool done = false;
        Game::CoroutineMgr::Start(Game::AssetMgr::Current()->CreatePatchPassRoutine(),
                                  [&](Game::CoroutineEx&, Game::EndState) { done = true; });
        while (!done)
            BehaviourTest::Frame();
        if (Game::BundleManager::Status() != 0 || Game::AssetMgr::Current()->m_PassFiles != 0)
            state.SkipWithError("the pass fetched or failed");
    }
    Game::AssetSource::Install(nullptr);
}
BENCHMARK(BM_PatchPassOverUnchangedKeys)->Unit(benchmark::kMillisecond);
} // namespace
