// The table loader's three routes (delivery, counting, missing assets, inflating, failing readers
// and handlers) and the start-up, core and map sequences over a full fixture set written by the
// table tool.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Loading/TableLoader.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetPaths.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/PacketIO.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/PathFinding/PathKit.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ThrownClass.h"
#include "Tools/Tables/TableTool.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Game;
using System::Ref;
using LoadingTest::TheSource;

namespace
{
namespace fs = std::filesystem;

std::string TableBytes(const Ref<System::Array<uint8_t>>& a) { return std::string(reinterpret_cast<const char*>(a->Data()), a->GetLength()); }
Ref<System::Array<uint8_t>> TableArray(const std::string& s)
{
    Ref<System::Array<uint8_t>> a = System::Array<uint8_t>::New(static_cast<int32_t>(s.size()));
    std::copy(s.begin(), s.end(), a->Data());
    return a;
}
std::string Zlib(const std::string& s)
{
    Ref<System::Array<uint8_t>> a = TableArray(s);
    return TableBytes(PacketIO::Deflate(a, 0, a->GetLength()));
}
int32_t LengthOf(const Ref<System::Object>& rows)
{
    return rows.Get() ? static_cast<System::ArrayBase*>(rows.Get())->GetLength() : -1;
}

// A path-finding host on an object of its own: the active one while it lives.
struct GraphHost
{
    GraphHost()
    {
        object = System::New<ZorvoEngine::GameObject>(System::String::New(u"PathFinding"));
        host = object->AddComponent<AstarPath>();
    }
    ~GraphHost() { ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(object.Get())); }
    // The width of the host's first grid graph (0 without one).
    int32_t Width() const
    {
        const Pathfinding::GridGraph* g = host->data->FirstGridGraph();
        return g != nullptr ? g->width() : 0;
    }
    Ref<ZorvoEngine::GameObject> object;
    Ref<AstarPath> host;
};

// The serialized form of one open grid graph of a width and depth.
std::string GridBytes(int32_t width, int32_t depth)
{
    Pathfinding::GraphData data;
    data.graphs.push_back(std::make_unique<Pathfinding::GridGraph>(width, depth, 1.0f, Pathfinding::Point3{}));
    const std::vector<uint8_t> bytes = data.SerializeGraphs();
    return std::string(bytes.begin(), bytes.end());
}

class TableLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = LoadingTest::NewGameFolders("tableload");
        TheSource().Clear();
        LoadingTest::InstallWithoutBundles(TheSource());
        BundleManager::SetStatus(0);
        ConfigTables::ResetForTests();
        LoadingTest::ServeCurrentPatchList();
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        AssetPaths::ResetForTests();
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
        ConfigTables::ResetForTests();
        fs::remove_all(root);
    }

    // Packages the tables (name -> stored bytes) under the bundle and writes the catalogue. The
    // device already holds the packaged bundle versions (the same catalogue as the downloaded one),
    // so the bundle manager's preparation has nothing to fetch from the download server.
    void Package(const std::map<std::string, std::string>& tables, const std::string& bundle = TableNames::kTablesBundle)
    {
        for (const auto& [name, bytes] : tables)
        {
            catalog.Put(name, BundleCatalogEntry("", "tables/" + name, bundle, 1, 1));
            TheSource().textAssets["tables/" + name] = bytes;
            TheSource().textAssets[name] = bytes;
            bundleAssets[bundle].push_back(name);
        }
        LoadingTest::ServePackagedCatalog(TheSource(), catalog);
        AssetMgr::SaveTextFile(BundleFiles::kCatalogFile, BundleCatalog::ToText(catalog), true);
        for (const auto& [b, assets] : bundleAssets)
        {
            LoadingTest::Served s;
            s.assets = assets;
            TheSource().served[PathUtil::PackagedFileUrl(b + BundleFiles::kBundleSuffix)] = s;
        }
    }
    void Serve(const std::string& table, const std::string& body, const std::string& error = std::string())
    {
        TheSource().served["http://127.0.0.1/tables/" + table + ".json"] = LoadingTest::Body(body, error);
    }
    // Runs a routine to its end; answers whether it ended within the frames.
    bool Run(const Ref<System::IEnumerator>& routine, int frames = 300, int* used = nullptr)
    {
        bool done = false;
        CoroutineMgr::Start(routine, [&](CoroutineEx&, EndState) { done = true; });
        int i = 0;
        for (; i < frames && !done; ++i)
            BehaviourTest::Frame();
        if (used)
            *used = i;
        return done;
    }
    // The full set written by the table tool: blocks packaged, text tables served or packaged.
    void PackageToolTables(int rows, const std::set<std::string>& leaveOut = {})
    {
        const fs::path folder = root / "written";
        std::ostringstream err;
        ASSERT_TRUE(Tools::WriteSampleTables(folder.string(), rows, err)) << err.str();
        std::map<std::string, std::string> packaged;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            std::ifstream f(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            const std::string stem = entry.path().stem().string();
            if (leaveOut.count(stem))
                continue;
            if (entry.path().extension() == ".json")
                Serve(stem, bytes);
            else
                packaged[stem] = bytes;
        }
        Package(packaged);
    }

    fs::path root;
    BundleCatalog catalog;
    std::map<std::string, std::vector<std::string>> bundleAssets;
};

const RowTableFormat& TableFormatOf(const char* rowType) { return *FindRowTableFormat(rowType); }

TEST_F(TableLoadingTest, DownloadedTablesCountWhenTheyArrive)
{
    struct Case
    {
        const char* body;
        const char* error;
        float counted;
        int32_t delivered; // rows handed to the handler, -2 for no call
    };
    const Case cases[] = {
        {"[]", "", 1, 0},
        {"null", "", 1, -2},
        {R"([{"id":3,"name":"a"},{"id":9,"name":"b"}])", "", 1, 2},
        {"[]", "404 Not Found", 0, -2},
        {"[oops", "", 0, -2},
    };
    for (const Case& c : cases)
    {
        ConfigTables::SetLoadedTableCount(0);
        Serve("ServerRow", c.body, c.error);
        int32_t delivered = -2;
        LogCapture log;
        RowReader parse = [](const Ref<System::Array<uint8_t>>& b) {
            return TableFormatOf("ServerRow").readJsonRows(b->Data(), static_cast<size_t>(b->GetLength()));
        };
        ASSERT_TRUE(Run(TableLoader::DownloadTable("ServerRow", parse,
                                                   [&](const Ref<System::Object>& rows) { delivered = LengthOf(rows); })))
            << c.body;
        EXPECT_EQ(ConfigTables::LoadedTableCount(), c.counted) << c.body;
        EXPECT_EQ(delivered, c.delivered) << c.body;
    }
    const std::string& last = TheSource().requested.back();
    EXPECT_EQ(last.rfind("http://127.0.0.1/tables/ServerRow.json?t=", 0), 0u) << last;
}

TEST_F(TableLoadingTest, PackagedRoutesMissingAssetsInflatingAndFailures)
{
    const RowTableFormat& role = TableFormatOf("RoleRow");
    const std::string block = TableBytes(role.generate(4, 7));
    Package({{"plain", block}, {"zipped", Zlib(block)}, {"extra", block + std::string(1, '\0')},
             {"text", Zlib(R"([{"id":5,"name":"x","values":{"a":"b","n":3}}])")}, {"badzip", "not zlib"}});
    auto reader = role.readRows;
    auto empty = role.emptyRows;
    std::vector<int32_t> first, second;
    auto handlers = [&] {
        return std::vector<LoadedHandler>{[&](const Ref<System::Object>& r) { first.push_back(LengthOf(r)); },
                                          [&](const Ref<System::Object>& r) { second.push_back(LengthOf(r)); }};
    };

    // Stored bytes as they are, and inflated: the byte total grows by what the reader saw.
    ASSERT_TRUE(Run(TableLoader::LoadPackedTable("plain", false, reader, handlers(), empty)));
    ASSERT_TRUE(Run(TableLoader::LoadPackedTable("zipped", true, reader, handlers(), empty)));
    EXPECT_EQ(first, (std::vector<int32_t>{4, 4}));
    EXPECT_TRUE(second.empty()) << "only the first handler is called";
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 2.0f);
    EXPECT_EQ(ConfigTables::LoadedByteCount(), static_cast<int32_t>(2 * block.size()));

    // A missing block: the first handler gets an empty array, nothing is counted. A reader that
    // raises, or a block that cannot be inflated: the error is logged with the name, no handler.
    first.clear();
    {
        LogCapture log;
        ASSERT_TRUE(Run(TableLoader::LoadPackedTable("absent", false, reader, handlers(), empty)));
        ASSERT_TRUE(Run(TableLoader::LoadPackedTable("extra", false, reader, handlers(), empty)));
        ASSERT_TRUE(Run(TableLoader::LoadPackedTable("badzip", true, reader, handlers(), empty)));
        EXPECT_TRUE(log.ContainsSubstring("Table load failed: extra"));
        EXPECT_TRUE(log.ContainsSubstring("bytes left after its last record"));
        EXPECT_TRUE(log.ContainsSubstring("Table load failed: badzip"));
    }
    EXPECT_EQ(first, std::vector<int32_t>{0});
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 2.0f);
    EXPECT_EQ(ConfigTables::LoadedByteCount(), static_cast<int32_t>(3 * block.size() + 1));

    // The packaged text route: the id-map rows arrive; a missing asset calls nothing.
    int32_t delivered = -2;
    auto parseIdMap = [](const Ref<System::Array<uint8_t>>& b) {
        return Ref<System::Object>(IdMapRow::ReadTable(b->Data(), static_cast<size_t>(b->GetLength())).Get());
    };
    ASSERT_TRUE(Run(TableLoader::LoadTextTable("text", parseIdMap, [&](const Ref<System::Object>& r) {
        delivered = LengthOf(r);
        ConfigTables::FillIdMapRows(Ref<System::Array<IdMapRow>>(static_cast<System::Array<IdMapRow>*>(r.Get())));
    })));
    EXPECT_EQ(delivered, 1);
    IdMapRow row{};
    ASSERT_TRUE(ConfigTables::TryGetIdMapRow(5, row));
    EXPECT_EQ(row.values->get_Item(System::String::New("n"))->ToUtf8(), "3");
    delivered = -2;
    ASSERT_TRUE(Run(TableLoader::LoadTextTable("nothing", parseIdMap, [&](const Ref<System::Object>& r) { delivered = LengthOf(r); })));
    EXPECT_EQ(delivered, -2);
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 3.0f);

    // A handler that raises: logged as a failure, not counted on the block route.
    LogCapture log;
    ASSERT_TRUE(Run(TableLoader::LoadPackedTable(
        "plain", false, reader, {[](const Ref<System::Object>&) { System::ThrowInvalidOperationException("fill broke"); }}, empty)));
    EXPECT_TRUE(log.ContainsSubstring("Table load failed: plain"));
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 3.0f);
}

// The model timing table's rows become one timing row per model: every key of the model with its
// clip length, hits and flags; a later row of the same model and key replaces the earlier one, and
// a new table replaces the old one whole.
TEST(ModelTimingTable, RowsGroupByModelAndALaterRowOfAKeyReplacesIt)
{
    Ref<System::Array<ModelTimingEntryRow>> rows = System::Array<ModelTimingEntryRow>::New(4);
    rows->Data()[0] = ModelTimingEntryRow{7, 1, 0, 0, 500, 2};
    rows->Data()[1] = ModelTimingEntryRow{7, 2, 1, 0, 300, 1};
    rows->Data()[2] = ModelTimingEntryRow{9, 1, 0, 0, 800, 0};
    rows->Data()[3] = ModelTimingEntryRow{7, 1, 0, 1, 650, 3};
    ConfigTables::BuildModelTimingTable(rows);
    const struct
    {
        int32_t model;
        uint8_t key;
        int32_t length, hits;
        uint8_t flag0, flag1;
    } cases[] = {{7, 1, 650, 3, 0, 1}, {7, 2, 300, 1, 1, 0}, {9, 1, 800, 0, 0, 0}};
    for (const auto& c : cases)
    {
        const ModelTimingRow* row = ConfigTables::FindModelTimingRow(c.model);
        ASSERT_NE(row, nullptr) << c.model;
        ModelTiming timing{};
        ModelTimingFlags flags{};
        ASSERT_TRUE(row->timings->TryGetValue(c.key, timing) && row->flags->TryGetValue(c.key, flags));
        EXPECT_EQ(timing.Value0, c.length);
        EXPECT_EQ(timing.Value4, c.hits);
        EXPECT_EQ(flags.Value0, c.flag0);
        EXPECT_EQ(flags.Value1, c.flag1);
    }
    EXPECT_EQ(ConfigTables::FindModelTimingRow(7)->timings->get_Count(), 2);
    ConfigTables::BuildModelTimingTable(System::Array<ModelTimingEntryRow>::New(0));
    EXPECT_EQ(ConfigTables::FindModelTimingRow(7), nullptr);
}

TEST_F(TableLoadingTest, TheToolsFullSetLoadsThroughStartupFromOneKeptBundle)
{
    // The features above the store that the composition tells of new tables are not here: their
    // hooks are installed doing nothing, so that an empty one would still be named in the log.
    TableHooks& hooks = ConfigTables::Hooks();
    hooks.CountWin127Row = [] {};
    hooks.LinkTableFilled = [] {};
    hooks.Win57TableFilled = [] {};
    hooks.GuideTableFilled = [](const System::Ref<System::Array<GuideRow>>&) {};
    hooks.HandlerTableFilled = [] {};
    hooks.RegisterUnitEntry = [](const System::Ref<UnitEntry>&) {};
    TheSource().usesBundles = true;
    PackageToolTables(6);
    // The same tool-written files are also the tables of map 2.
    std::map<std::string, std::string> mapTables;
    for (int32_t entry = 1; entry <= 7; ++entry)
    {
        std::ifstream f(root / "written" / (TableNames::MapRowTypes()[entry - 1] + ".bytes"), std::ios::binary);
        ASSERT_TRUE(f) << TableNames::MapRowTypes()[entry - 1];
        mapTables[TableNames::MapTable(entry, 2)].assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    mapTables[TableNames::NavGraph(2)] = GridBytes(2, 5);
    Package(mapTables, TableNames::MapBundle(2));
    AssetPaths::SetVersionCheck("", "1.2.0", "HK");
    TheSource().served["http://127.0.0.1/" + std::string(AssetPaths::kVersionListName)] = LoadingTest::Body(R"([["1.2.0","HK"]])");
    LogCapture log;
    int frames = 0;
    ASSERT_TRUE(Run(ConfigTables::LoadAllTables(), 400, &frames));
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 78.0f);
    EXPECT_TRUE(ConfigTables::IsLoaded());
    EXPECT_FLOAT_EQ(ConfigTables::GetLoadProgress(), 1.0f);
    EXPECT_GE(frames, 8) << "the block loads start in eight batches";
    // Every packaged table came from one download of the kept bundle, released at the end.
    int downloads = 0;
    for (const std::string& url : TheSource().requested)
        downloads += url == PathUtil::PackagedFileUrl(std::string(TableNames::kTablesBundle) + BundleFiles::kBundleSuffix);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(AssetMgr::Current()->m_Kept.count(TableNames::kTablesBundle), 0u);
    EXPECT_EQ(TheSource().unloaded, std::vector<std::string>{TableNames::kTablesBundle});

    // The fills: servers by descending id, the text list and its switch, the id map, the role
    // table's own store and the rows kept by name.
    ASSERT_EQ(ConfigTables::GetServerList().size(), 6u);
    EXPECT_EQ(ConfigTables::GetServerList().front().id, 6);
    ASSERT_NE(ConfigTables::GetTextList().Get(), nullptr);
    EXPECT_EQ(ConfigTables::GetTextList()->GetLength(), 6);
    EXPECT_FALSE(SettingsStore::Instance()->loginLayoutFlag);
    IdMapRow entry{};
    EXPECT_TRUE(ConfigTables::TryGetIdMapRow(3, entry));
    EXPECT_EQ(ConfigTables::GetRoleRow(2).id, 2);
    EXPECT_EQ(ConfigTables::GetMapRow(4).id, 4);
    ASSERT_NE(ConfigTables::GetTextTable(), nullptr);
    EXPECT_EQ(ConfigTables::GetTextTable()->get_Count(), 6);
    for (const std::string& name : TableNames::StartupTables())
    {
        if (name != "ServerRow" && name != "TextListRow" && name != "IdMapRow")
        {
            EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows(name)), 6) << name;
        }
    }
    // The handlers built their tables.
    EXPECT_EQ(ConfigTables::EffectRows()->Count(), 6);
    EXPECT_EQ(ConfigTables::Win106RowList()->Count(), 6);
    EXPECT_EQ(ConfigTables::CountWin777Rows(), 6);
    ASSERT_NE(ConfigTables::ActivityRows().Get(), nullptr) << "the activity table loads beside the start-up set";
    EXPECT_EQ(ConfigTables::ActivityRows()->Count(), 6);
    EXPECT_FALSE(ConfigTables::HasModelTimingRows()) << "the models' timings come with the first map";

    // The core sequence afterwards: eleven more loads counted, the flag stays.
    ASSERT_TRUE(Run(ConfigTables::LoadCoreTables()));
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 89.0f);
    EXPECT_TRUE(ConfigTables::IsLoaded());

    // The map sequence over the same tool-written files.
    {
        GraphHost graphs;
        ASSERT_TRUE(Run(ConfigTables::LoadMapTables(2)));
        EXPECT_EQ(graphs.Width(), 2);
    }
    // Seven map loads and, with the first map, the models' timing table and the dialogue scripts
    // from the tables bundle.
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 98.0f);
    EXPECT_TRUE(ConfigTables::HasDialogueScripts());
    for (const std::string& rowType : TableNames::MapRowTypes())
        EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Map." + rowType)), 6) << rowType;
    for (int32_t model = 1; model <= 6; ++model)
    {
        const ModelTimingRow* timing = ConfigTables::FindModelTimingRow(model);
        ASSERT_NE(timing, nullptr) << model;
        ASSERT_EQ(timing->timings->get_Count(), 1) << model;
        for (int key = 0; key < 256; ++key)
            if (ModelTiming value{}; timing->timings->TryGetValue(uint8_t(key), value))
            {
                EXPECT_TRUE(value.Value0 >= 200 && value.Value0 <= 2000 && value.Value4 >= 0 && value.Value4 <= 3) << model;
            }
    }
    // Another map entry loads its seven tables only.
    {
        GraphHost graphs;
        ASSERT_TRUE(Run(ConfigTables::LoadMapTables(2)));
    }
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 105.0f);

    // With the bundles current on the device and the version accepted, nothing failed on the way:
    // no bundle was asked of the download server, no notice shown.
    for (const std::string& url : TheSource().requested)
    {
        if (url.rfind(PathUtil::DownloadBaseUrl(), 0) == 0)
        {
            EXPECT_EQ(url.find(BundleFiles::kBundleSuffix), std::string::npos) << url;
        }
    }
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(log.Size(), 0u) << ::testing::PrintToString(log.Messages());
    hooks = TableHooks{};
}

TEST_F(TableLoadingTest, TheCoreSequenceChecksTheVersionFirstAndLoadsWhateverItFound)
{
    PackageToolTables(4);
    int refused = 0;
    AssetPaths::ResetForTests();
    AssetPaths::SetVersionCheck("", "1.2.0", "HK");
    AssetPaths::SetVersionRefusedHook([&refused] { ++refused; });
    const std::string listAddress = "http://127.0.0.1/" + std::string(AssetPaths::kVersionListName);
    struct VersionCase
    {
        const char* what;
        std::string body, error;
        int refusedCalls;
        int32_t status;
        const char* logged;
    };
    const VersionCase cases[] = {
        {"accepted", R"([["1.1.0","HK"],["1.2.0","HK"]])", "", 0, 0, nullptr},
        {"not listed", R"([["1.2.0","TW"],["1.1.0","HK"]])", "", 1, 1, nullptr},
        {"empty list", "[]", "", 1, 1, nullptr},
        {"not pairs", R"([["1.2.0"]])", "", 0, 0, "The version list cannot be read: "},
        {"not JSON", "{", "", 0, 0, "The version list cannot be read: "},
        {"download failed", "", "404 Not Found", 0, 0, "The version list cannot be downloaded."},
    };
    for (const VersionCase& c : cases)
    {
        refused = 0;
        BundleManager::SetStatus(0);
        TheSource().served[listAddress] = LoadingTest::Body(c.body, c.error);
        const size_t asked = TheSource().requested.size();
        const float before = ConfigTables::LoadedTableCount();
        LogCapture log;
        ASSERT_TRUE(Run(ConfigTables::LoadCoreTables())) << c.what;
        // The list is asked for before any table, with a fresh time stamp.
        ASSERT_GT(TheSource().requested.size(), asked) << c.what;
        EXPECT_EQ(TheSource().requested[asked].rfind(listAddress + "?t=", 0), 0u) << c.what;
        EXPECT_EQ(refused, c.refusedCalls) << c.what;
        EXPECT_EQ(BundleManager::Status(), c.status) << c.what; // the new-client notice sets 1
        if (c.logged)
        {
            EXPECT_TRUE(log.ContainsSubstring(c.logged)) << c.what;
        }
        EXPECT_EQ(ConfigTables::LoadedTableCount() - before, 11.0f) << c.what; // the loads go on
    }
    // Accepted, the routine calls its continuation.
    TheSource().served[listAddress] = LoadingTest::Body(R"([["1.2.0","HK"]])");
    bool continued = false;
    ASSERT_TRUE(Run(AssetPaths::CheckVersion([&continued] { continued = true; })));
    EXPECT_TRUE(continued);
    AssetPaths::ResetForTests();
}

TEST_F(TableLoadingTest, TheDirectLoadersReadTableFilesWithinOneCall)
{
    PackageToolTables(5, {"PagedTextRow"});
    // Tables 1-4 are built, then the missing fifth ends the call.
    EXPECT_EQ(ManagedTest::ThrownClass([] { ConfigTables::LoadTableFiles(); }), "NullReferenceException");
    EXPECT_EQ(ConfigTables::MapRows()->Count(), 5);
    EXPECT_EQ(ConfigTables::ItemRows()->Count(), 5);
    EXPECT_EQ(ConfigTables::EffectRows().Get(), nullptr);
    // With every file present all 44 are built, the tween rows and reward packages last.
    PackageToolTables(5);
    ConfigTables::LoadTableFiles();
    RewardPackageRow package{};
    EXPECT_TRUE(ConfigTables::GetRewardPackage(5, package));
    EXPECT_EQ(package.id, 5);
    EXPECT_EQ(ConfigTables::GetTextTable()->get_Count(), 5);
    EXPECT_EQ(ConfigTables::LinkRows()->Count(), 5);
    EXPECT_EQ(ConfigTables::ListHandlerTableRows()->Count(), 5);
    // A file with one byte more than its rows fails before its handler sees a row.
    const std::string block = TableBytes(FindRowTableFormat("RoleRow")->generate(2, 3));
    TheSource().textAssets["tables/RoleRow"] = block + std::string(1, '\0');
    EXPECT_EQ(ManagedTest::ThrownClass([] { ConfigTables::LoadTableFiles(); }), "FormatException");
    EXPECT_EQ(ConfigTables::RoleRows()->Count(), 5);

    // Per-map files: the last listed file of a kind stays; effect sequences gather every file.
    fs::create_directories(root / "packaged" / "maps");
    auto put = [&](const std::string& stem, const std::string& bytes) {
        std::ofstream(root / "packaged" / "maps" / (stem + ".bytes"), std::ios::binary) << bytes;
        TheSource().textAssets["maps/" + stem] = bytes;
    };
    const RowTableFormat* scenes = FindRowTableFormat("ScenePlacementRow");
    put("ScenePlacementRow_1", TableBytes(scenes->generate(3, 1)));
    put("ScenePlacementRow_2", TableBytes(scenes->generate(1, 2)));
    const RowTableFormat* sequences = FindRowTableFormat("EffectSequenceTableRow");
    put("EffectSequenceTableRow_1", Zlib(TableBytes(sequences->generate(2, 1))));
    put("EffectSequenceTableRow_2", Zlib(TableBytes(sequences->generate(4, 2))));
    ConfigTables::LoadMapTableFiles();
    EXPECT_EQ(ConfigTables::HomeSceneRows()->Count(), 1);
    EXPECT_NE(ConfigTables::GetEffectSequenceRow(4).Steps.Get(), nullptr); // ids 1-4 gathered
}

TEST_F(TableLoadingTest, StartupEndsWhenEveryLoadEndedAndNamesWhatDidNotArrive)
{
    PackageToolTables(3, {"Win41Row", "TextListRow"});
    LogCapture log;
    ASSERT_TRUE(Run(ConfigTables::LoadAllTables(), 400));
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 76.0f);
    EXPECT_FALSE(ConfigTables::IsLoaded());
    EXPECT_TRUE(log.ContainsSubstring("Start-up table not loaded: Win41Row"));
    EXPECT_TRUE(log.ContainsSubstring("Start-up table not loaded: TextListRow"));
    EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Win41Row")), 0) << "a missing block is filled empty";
    EXPECT_EQ(AssetMgr::Current()->m_Kept.count(TableNames::kTablesBundle), 0u);
}

TEST_F(TableLoadingTest, MapTablesAndTheNavigationGraph)
{
    // Map 7 has a row whose id is 7; map 9 has none, so its first table is named with 0.
    MapRow map = NewRecord<MapRow>();
    map.id = 7;
    Ref<System::Array<MapRow>> maps = System::Array<MapRow>::New(1);
    maps->Data()[0] = map;
    ConfigTables::FillMapRows(maps);
    std::map<std::string, std::string> tables;
    for (uint16_t id : {uint16_t(7), uint16_t(9)})
        for (int32_t entry = 1; entry <= 7; ++entry)
        {
            const RowTableFormat& format = TableFormatOf(TableNames::MapRowTypes()[entry - 1].c_str());
            std::string block = TableBytes(format.generate(id, 3));
            if (format.compressed)
                block = Zlib(block);
            tables[TableNames::MapTable(entry, entry == 1 && id == 9 ? 0 : id)] = block;
        }
    tables.erase(TableNames::MapTable(1, 0));
    tables[TableNames::NavGraph(7)] = GridBytes(7, 1);
    tables[TableNames::NavGraph(9)] = "";
    Package(tables);
    auto graphs = std::make_unique<GraphHost>();

    ConfigTables::StoreRows("Map.IdPointsRow", System::Array<IdPointsRow>::New(1));
    ASSERT_TRUE(Run(ConfigTables::LoadMapTables(7)));
    EXPECT_EQ(ConfigTables::LoadedTableCount(), 7.0f);
    EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Map.IdBytesRow")), 7);
    EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Map.ModelSetupRow")), 7);
    EXPECT_EQ(graphs->Width(), 7);

    ASSERT_TRUE(Run(ConfigTables::LoadMapTables(9)));
    EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Map.IdBytesRow")), 0) << "no table named with 0: filled empty";
    EXPECT_EQ(LengthOf(ConfigTables::GetStoredRows("Map.IdPointsRow")), 9);
    EXPECT_EQ(graphs->Width(), 0) << "an empty graph is still handed over, and leaves the host none";
    EXPECT_EQ(AssetMgr::Current()->m_Kept.size(), 0u);
    graphs.reset();
    EXPECT_EQ(AstarPath::active.Get(), nullptr);
    // Without a path-finding host the graph step, the sequence's last, fails on the missing host.
    {
        LogCapture log;
        ASSERT_TRUE(Run(ConfigTables::LoadMapTables(7)));
        EXPECT_TRUE(log.ContainsSubstring("NullReferenceException"));
    }

    // An unknown id answers the all-zero row.
    const MapRow none = ConfigTables::GetMapRow(1234);
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.settingsId, 0);
}
} // namespace
