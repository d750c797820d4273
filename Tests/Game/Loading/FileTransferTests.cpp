// Transfers into files on the worker thread against loopback HTTP and HTTPS servers (the HTTPS one
// signed by the test CA): bodies of every shape, failures with their texts, aborts, and the
// downloader's passes over real HTTPS with the bodies streamed into temporary files.
#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/Notices.h"
#include "Game/Foundation/Pack.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/Loading/FileTransfer.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Game;

namespace
{
namespace fs = std::filesystem;

std::string TransferFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<none>");
}

// Bytes that are not all alike, so an offset error shows.
std::string TransferPattern(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : s)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

bool TransferWaitDone(FileTransfer& transfer, int seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!transfer.IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return transfer.IsDone();
}

class FileTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::path(NewTestFolder("filetransfer"));
        fs::remove_all(folder);
        fs::create_directories(folder);
        FileTransfer::SetCAFile(LoopbackHttpServer::TestCAFile());
    }
    void TearDown() override
    {
        FileTransfer::SetCAFile("");
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(FileTransferTest, BodiesArriveWholeInTheirFiles)
{
    for (LoopbackHttpServer::Scheme scheme : {LoopbackHttpServer::kHttp, LoopbackHttpServer::kHttps})
    {
        LoopbackHttpServer web(scheme);
        const std::string big = TransferPattern(3 * 1024 * 1024 + 17);
        const std::string trickled = TransferPattern(5 * FileTransfer::kReadBufferSize + 3);
        web.AddFile("/big.lz4", big);
        web.AddFile("/empty.lz4", "");
        web.AddTrickle("/trickle.lz4", trickled, 4000, 2);
        web.AddRedirect("/moved.lz4", "/big.lz4");
        struct Case
        {
            const char* path;
            const std::string* body;
        } cases[] = {{"/big.lz4", &big}, {"/trickle.lz4", &trickled}, {"/moved.lz4", &big}};
        const std::string empty;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(web.URL(c.path));
            const fs::path file = folder / "out.download";
            std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(web.URL(c.path), file.string());
            ASSERT_TRUE(TransferWaitDone(*transfer));
            EXPECT_EQ(transfer->GetState(), FileTransfer::State::Done) << transfer->Error();
            EXPECT_EQ(transfer->ReceivedBytes(), static_cast<int64_t>(c.body->size()));
            EXPECT_TRUE(TransferFileText(file) == *c.body);
            fs::remove(file);
        }
        // An empty body leaves an empty file.
        std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(web.URL("/empty.lz4"), (folder / "empty").string());
        ASSERT_TRUE(TransferWaitDone(*transfer));
        EXPECT_EQ(transfer->GetState(), FileTransfer::State::Done) << transfer->Error();
        EXPECT_EQ(TransferFileText(folder / "empty"), "");
    }
}

// Secure addresses are asked with HTTP/1.0, whatever the case of their scheme; others with 1.1.
TEST_F(FileTransferTest, SecureAddressesAreAskedWithHttp10)
{
    LoopbackHttpServer secure(LoopbackHttpServer::kHttps);
    LoopbackHttpServer plain;
    secure.AddFile("/f", "secure");
    plain.AddFile("/f", "plain");
    struct Case
    {
        std::string url;
        const char* version;
    } cases[] = {
        {secure.URL("/f"), "HTTP/1.0"},
        {"HTTPS" + secure.URL("/f").substr(5), "HTTP/1.0"},
        {plain.URL("/f"), "HTTP/1.1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        secure.ClearRequests();
        plain.ClearRequests();
        std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(c.url, (folder / "f").string());
        ASSERT_TRUE(TransferWaitDone(*transfer));
        ASSERT_EQ(transfer->GetState(), FileTransfer::State::Done) << transfer->Error();
        std::vector<CapturedHttpRequest> requests = secure.Requests();
        for (const CapturedHttpRequest& r : plain.Requests())
            requests.push_back(r);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].version, c.version);
    }
}

TEST_F(FileTransferTest, FailuresNameTheirCauseAndWriteNoFile)
{
    LoopbackHttpServer web;
    LoopbackHttpServer secure(LoopbackHttpServer::kHttps);
    web.AddStatus("/missing", 404, "not here");
    web.AddStatus("/broken", 500, "broken");
    web.AddDisconnect("/dropped", TransferPattern(200000), 30000);
    web.AddRedirect("/elsewhere", "file:///etc/hostname");
    secure.AddFile("/f", "secure");
    struct Case
    {
        const char* name;
        std::string url;
        bool untrusted;
        const char* errorPart;
        bool fileMayExist; // the part that arrived before the drop
    } cases[] = {
        {"404", web.URL("/missing"), false, "404", false},
        {"500", web.URL("/broken"), false, "500", false},
        {"dropped connection", web.URL("/dropped"), false, "", true},
        {"redirect to a file address", web.URL("/elsewhere"), false, "", false},
        {"file address", "file:///etc/hostname", false, "", false},
        {"certificate of an unknown CA", secure.URL("/f"), true, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileTransfer::SetCAFile(c.untrusted ? "" : LoopbackHttpServer::TestCAFile());
        const fs::path file = folder / (std::string(c.name) + ".download");
        std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(c.url, file.string());
        ASSERT_TRUE(TransferWaitDone(*transfer));
        EXPECT_EQ(transfer->GetState(), FileTransfer::State::Failed);
        EXPECT_FALSE(transfer->Error().empty());
        EXPECT_NE(transfer->Error().find(c.errorPart), std::string::npos) << transfer->Error();
        if (!c.fileMayExist)
        {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

// A file that cannot be written fails the transfer with the system's text: a full device names
// storage, which the downloader turns into failure 6.
TEST_F(FileTransferTest, StorageErrorsFailTheTransfer)
{
    LoopbackHttpServer web;
    web.AddFile("/f", TransferPattern(200000));
    struct Case
    {
        std::string path;
        const char* errorPart;
    } cases[] = {
        {(folder / "no such folder" / "f").string(), "Cannot create"},
        {"/dev/full", "No space left"},
    };
    for (const Case& c : cases)
    {
        if (c.path == "/dev/full" && !fs::exists(c.path))
            continue;
        SCOPED_TRACE(c.path);
        std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(web.URL("/f"), c.path);
        ASSERT_TRUE(TransferWaitDone(*transfer));
        EXPECT_EQ(transfer->GetState(), FileTransfer::State::Failed);
        EXPECT_NE(transfer->Error().find(c.errorPart), std::string::npos) << transfer->Error();
    }
}

TEST_F(FileTransferTest, AnAbortedTransferWritesNothingMore)
{
    LoopbackHttpServer web;
    web.AddTrickle("/slow", TransferPattern(400000), 1000, 5);
    const fs::path file = folder / "slow.download";
    std::shared_ptr<FileTransfer> transfer = FileTransfer::Start(web.URL("/slow"), file.string());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (transfer->ReceivedBytes() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(transfer->ReceivedBytes(), 0);
    transfer->Abort();
    EXPECT_EQ(transfer->GetState(), FileTransfer::State::Aborted);
    const int64_t received = transfer->ReceivedBytes();
    const auto size = fs::file_size(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(transfer->ReceivedBytes(), received);
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_LT(received, 400000);
    transfer->Abort(); // a second abort does nothing
    EXPECT_EQ(transfer->GetState(), FileTransfer::State::Aborted);
}

// ---- The downloader over real HTTPS ----

// The loading tests' source with file downloads of the engine's kind (the worker thread).
class StreamingSource : public LoadingTest::Source
{
public:
    std::unique_ptr<FileDownload> DownloadToFile(const std::string& url, const std::string& path) override
    {
        requested.push_back(url);
        return EngineAssetSource::Shared().DownloadToFile(url, path);
    }
};

std::string TransferPackOf(const std::string& name, const std::string& text)
{
    PackSource source;
    source.name = name;
    source.data.assign(text.begin(), text.end());
    source.Compress();
    std::vector<PackSource> sources{source};
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(PackCodec::BuildPackBytes(sources, out, &error)) << error;
    return std::string(out.begin(), out.end());
}

class DownloaderOverHttpsTest : public FileTransferTest
{
protected:
    void SetUp() override
    {
        FileTransferTest::SetUp();
        fs::create_directories(folder / "packaged");
        fs::create_directories(folder / "persistent");
        PathUtil::SetFolders((folder / "packaged").string(), (folder / "persistent").string(), web.URL("/res/"));
        LoadingTest::InstallAfresh(source);
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        LoadingTest::Uninstall();
        FileTransferTest::TearDown();
    }
    // Runs frames (a millisecond apart: the bodies arrive on the worker thread) until done.
    bool RunPatchPass()
    {
        bool done = false;
        CoroutineMgr::Start(AssetMgr::Current()->CreatePatchPassRoutine(), [&](CoroutineEx&, EndState) { done = true; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < end)
        {
            BehaviourTest::Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done;
    }
    // The lists go through the test source (whole downloads); the packs through the worker.
    void ServeList(const std::string& path, const std::string& text)
    {
        source.served[web.URL("/res/" + path)] = LoadingTest::Body(text);
    }
    std::vector<fs::path> TemporaryFiles()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "persistent"))
            if (entry.path().extension() == HttpDownloader::kTempExtension)
                found.push_back(entry.path());
        return found;
    }

    LoopbackHttpServer web{LoopbackHttpServer::kHttps};
    StreamingSource source;
    RecordingGameUi ui;
};

std::string TransferTwoFileList()
{
    BundleCatalog list;
    list.version = "4";
    list.Put("k1", BundleCatalogEntry("", "", "f1", 1, 70000));
    list.Put("k2", BundleCatalogEntry("", "", "f2", 1, 900));
    return BundleCatalog::ToText(list);
}

TEST_F(DownloaderOverHttpsTest, TheFullPassStreamsItsPacksAndLeavesNoTemporaryFile)
{
    ServeList("patch/patchlist.txt", TransferTwoFileList());
    ServeList("full/versions.txt", TransferTwoFileList());
    const std::string first = TransferPattern(70000);
    web.AddFile("/res/full/f1.lz4", TransferPackOf("f1", first));
    web.AddTrickle("/res/full/f2.lz4", TransferPackOf("f2", "second"), 7, 1);
    ASSERT_TRUE(RunPatchPass());
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_TRUE(TransferFileText(folder / "persistent" / "Data" / "f1.bytes") == first);
    EXPECT_EQ(TransferFileText(folder / "persistent" / "Data" / "f2.bytes"), "second");
    EXPECT_EQ(AssetMgr::Current()->m_PassFilesDone, 2);
    EXPECT_TRUE(TemporaryFiles().empty());
    // The pass's last poll cleared the counters.
    EXPECT_EQ(HttpDownloader::Instance().ReceivedBytes(), 0);
    EXPECT_EQ(HttpDownloader::Instance().Running(), 0);
}

// One transfer that fails aborts the other (no completion, its temporary file deleted) and fails
// the start-up with 5.
TEST_F(DownloaderOverHttpsTest, ADroppedTransferAbortsTheOthers)
{
    ServeList("patch/patchlist.txt", TransferTwoFileList());
    ServeList("full/versions.txt", TransferTwoFileList());
    web.AddTrickle("/res/full/f1.lz4", TransferPackOf("f1", TransferPattern(70000)), 500, 20);
    web.AddDisconnect("/res/full/f2.lz4", TransferPackOf("f2", TransferPattern(9000)), 100);
    LogCapture log;
    ASSERT_TRUE(RunPatchPass());
    EXPECT_EQ(BundleManager::Status(), 5);
    EXPECT_TRUE(log.ContainsSubstring("Download failed: f2.lz4"));
    EXPECT_EQ(AssetMgr::Current()->m_PassFilesDone, 0);
    EXPECT_FALSE(fs::exists(folder / "persistent" / "Data" / "f1.bytes"));
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_TRUE(HttpDownloader::Instance().Failed());
    // Nothing more is fetched once the batch has failed.
    const size_t before = web.RequestCount();
    HttpDownloader::Instance().Enqueue(int32_t(DownloadKind::Full), "k1", "f1", nullptr);
    EXPECT_TRUE(HttpDownloader::Instance().Poll());
    EXPECT_EQ(web.RequestCount(), before);
}

// Bytes that arrive before the first poll show no progress; the first poll shows them.
TEST_F(DownloaderOverHttpsTest, ProgressShowsFromTheFirstPoll)
{
    web.AddFile("/res/b.bundle", TransferPattern(50000));
    HttpDownloader& downloader = HttpDownloader::Instance();
    downloader.AddBytes(100000);
    downloader.Enqueue(int32_t(DownloadKind::Bundle), "a", "b", nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (downloader.ReceivedBytes() < 50000 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(downloader.ReceivedBytes(), 50000);
    EXPECT_EQ(downloader.Progress(), 0.0f);
    EXPECT_FALSE(downloader.Poll());
    EXPECT_FLOAT_EQ(downloader.Progress(), 0.5f);
}
} // namespace
