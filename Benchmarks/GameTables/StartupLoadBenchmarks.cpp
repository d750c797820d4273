// The whole start-up table set loaded from memory through the real start-up sequence (routines,
// asset loads, inflates, readers and fills), beside the sum of its inflates and block reads alone.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Loading/TableLoader.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Network/PacketIO.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tools/Tables/TableTool.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
using System::Ref;

struct StartupSet
{
    std::map<std::string, std::string> packaged; // table -> stored bytes
    std::map<std::string, std::string> served;   // download url -> text
    size_t inflatedBytes = 0;
};

const StartupSet& TheSet()
{
    static const StartupSet set = [] {
        BehaviourTest::StartEngine();
        StartupSet s;
        const fs::path folder = fs::temp_directory_path() / ("zorvo-startup-bench-" + std::to_string(::getpid()));
        std::ostringstream err;
        Tools::WriteSampleTables(folder.string(), 1500, err);
        for (const auto& entry : fs::directory_iterator(folder))
        {
            std::ifstream f(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            if (entry.path().extension() == ".json")
                s.served["http://127.0.0.1/tables/" + entry.path().stem().string() + ".json"] = bytes;
            else
                s.packaged[entry.path().stem().string()] = bytes;
        }
        fs::remove_all(folder);
        Game::BundleCatalog catalog;
        for (const auto& [name, bytes] : s.packaged)
            catalog.Put(name, Game::BundleCatalogEntry("", "tables/" + name, "tables", 1, 1));
        s.served[Game::PathUtil::PackagedFileUrl(Game::BundleFiles::kCatalogFile)] =
            Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog));
        return s;
    }();
    return set;
}

Ref<System::Array<uint8_t>> StartupArray(const std::string& s)
{
    Ref<System::Array<uint8_t>> a = System::Array<uint8_t>::New(static_cast<int32_t>(s.size()));
    std::copy(s.begin(), s.end(), a->Data());
    return a;
}

void StartupSequenceBench(benchmark::State& state)
{
    const StartupSet& set = TheSet();
    LoadingTest::Source& source = LoadingTest::TheSource();
    Game::AssetSource::Install(&source);
    size_t bytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        source.Clear();
        source.usesBundles = false;
        for (const auto& [url, text] : set.served)
            source.served[url] = LoadingTest::Body(text);
        for (const auto& [name, stored] : set.packaged)
            source.textAssets["tables/" + name] = stored;
        Game::AssetMgr::ResetForTests();
        Game::ConfigTables::ResetForTests();
        state.ResumeTiming();
        bool done = false;
        Game::CoroutineMgr::Start(Game::ConfigTables::LoadAllTables(), [&](Game::CoroutineEx&, Game::EndState) { done = true; });
        while (!done)
            BehaviourTest::Frame(0.0);
        bytes = static_cast<size_t>(Game::ConfigTables::LoadedByteCount());
        if (!Game::ConfigTables::IsLoaded())
            state.SkipWithError("the start-up set did not load");
    }
    state.counters["inflatedBytes"] = static_cast<double>(bytes);
    Game::AssetSource::Install(nullptr);
}
BENCHMARK(StartupSequenceBench)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: each block inflated when shipped so and read by its reader, nothing else.
void InflateAndReadBench(benchmark::State& state)
{
    const StartupSet& set = TheSet();
    std::vector<std::pair<const Game::RowTableFormat*, Ref<System::Array<uint8_t>>>> blocks;
    for (const std::string& name : Game::TableNames::StartupTables())
        if (const Game::RowTableFormat* format = Game::FindRowTableFormat(name); format && set.packaged.count(name))
            blocks.emplace_back(format, StartupArray(set.packaged.at(name)));
    for (auto _ : state)
        for (const auto& [format, stored] : blocks)
        {
            Ref<System::Array<uint8_t>> bytes =
                format->compressed ? Game::PacketIO::Inflate(stored, 0, stored->GetLength()) : stored;
            benchmark::DoNotOptimize(format->readRows(bytes).Get());
        }
}
BENCHMARK(InflateAndReadBench)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

ZORVO_BENCHMARK_MAIN()
