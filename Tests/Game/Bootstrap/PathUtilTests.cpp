// Where the game's files live: remote addresses with the edition's folder and a time stamp, the
// bundle address rule, the game's own files with their backup exclusion, and the file helpers.
#include "Game/Assets/GameSettings.h"
#include "Game/Assets/PathUtil.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Game;
using System::Ref;

namespace
{
class PathUtilTestShell final : public ZorvoEngine::ScriptingShellServices
{
public:
    bool SetFileExcludedFromBackup(const std::string& path) override
    {
        excluded.push_back(path);
        return true;
    }
    std::vector<std::string> excluded;
};

class PathUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = std::filesystem::path(NewTestFolder("pathutil"));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "packaged");
        std::filesystem::create_directories(root / "persistent");
        PathUtil::SetFolders((root / "packaged").string(), (root / "persistent").string(), "http://127.0.0.1:9/files/");
        PathUtil::ClearFolder();
        ZorvoEngine::SetScriptingShellServices(&shell);
    }
    void TearDown() override
    {
        ZorvoEngine::SetScriptingShellServices(nullptr);
        PathUtil::ClearFolder();
        GameSettings::serverAddress.clear();
        GameSettings::serverPath.clear();
        std::filesystem::remove_all(root);
    }
    void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path root;
    PathUtilTestShell shell;
};

TEST_F(PathUtilTest, RemoteAddressesCarryTheFolderAndAFreshTimeStamp)
{
    const std::string url = PathUtil::ResourceUrl("a.bundle");
    const std::string prefix = "http://127.0.0.1:9/files/res/a.bundle?t=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const double stamp = std::stod(url.substr(prefix.size()));
    EXPECT_NEAR(stamp, System::DateTime::get_Now().ToOADate(), 1.0 / 86400.0);
    const std::string first = PathUtil::RemoteUrl("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(PathUtil::RemoteUrl("x"), first);

    PathUtil::SetFolder("v3");
    EXPECT_EQ(PathUtil::GetBaseUrl(), "http://127.0.0.1:9/files/v3/");
    EXPECT_EQ(PathUtil::PatchFileUrl("p").rfind("http://127.0.0.1:9/files/v3/patch/p?t=", 0), 0u);
    EXPECT_EQ(PathUtil::FullFileUrl("f").rfind("http://127.0.0.1:9/files/v3/full/f?t=", 0), 0u);
    // The folder list itself lies at the server root.
    EXPECT_EQ(PathUtil::FolderListUrl().rfind("http://127.0.0.1:9/files/folders.json?t=", 0), 0u);

    GameSettings::serverAddress = "127.0.0.1:8080";
    GameSettings::serverPath = "zv";
    PathUtil::ApplyServerSettings();
    EXPECT_EQ(PathUtil::ServerRoot(), "http://127.0.0.1:8080/zv/");
    EXPECT_EQ(PathUtil::DownloadBaseUrl(), "http://127.0.0.1:8080/zv/v3/");
    // No path: the server's root, without an empty segment.
    GameSettings::serverPath.clear();
    PathUtil::ApplyServerSettings();
    EXPECT_EQ(PathUtil::ServerRoot(), "http://127.0.0.1:8080/");
}

TEST_F(PathUtilTest, ADownloadedBundleWinsOverTheShippedOneWhichWinsOverTheServer)
{
    EXPECT_EQ(PathUtil::BundleUrl("b").rfind("http://127.0.0.1:9/files/res/b.bundle?t=", 0), 0u);
    Write(root / "packaged" / "b.bundle", "shipped");
    EXPECT_TRUE(PathUtil::PackageFileExists("b.bundle"));
    EXPECT_EQ(PathUtil::BundleUrl("b"), PathUtil::PackageFileUrl("b.bundle"));
    Write(root / "persistent" / "b.bundle", "downloaded");
    EXPECT_EQ(PathUtil::BundleUrl("b"), PathUtil::PersistentFileUrl("b.bundle"));
}

TEST_F(PathUtilTest, TheGamesOwnFilesAreExcludedFromBackup)
{
    PathUtil::SaveText("plain", "hello", false);
    PathUtil::SaveText("secret", "hello", true);
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(3);
    bytes->Data()[0] = 1, bytes->Data()[1] = 0, bytes->Data()[2] = 255;
    EXPECT_TRUE(PathUtil::SaveBytes(bytes, "data.bin"));
    EXPECT_EQ(shell.excluded, (std::vector<std::string>{PathUtil::PersistentPath("plain.txt"), PathUtil::PersistentPath("secret.txt"),
                                                        PathUtil::PersistentPath("data.bin")}));

    std::ifstream plain(root / "persistent" / "plain.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plain), {}), "hello");
    std::ifstream secret(root / "persistent" / "secret.txt", std::ios::binary);
    EXPECT_EQ(PathUtil::DecryptText(std::string(std::istreambuf_iterator<char>(secret), {})), "hello");
    Ref<System::Array<uint8_t>> loaded = PathUtil::LoadBytes("data.bin");
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(loaded->Data(), loaded->Data() + loaded->GetLength()), (std::vector<uint8_t>{1, 0, 255}));

    // Failures: nothing thrown by the byte calls; names that leave the folder are refused.
    EXPECT_EQ(PathUtil::LoadBytes("missing.bin").Get(), nullptr);
    EXPECT_FALSE(PathUtil::SaveBytes(bytes, "../outside.bin"));
    EXPECT_EQ(PathUtil::LoadBytes("../persistent/data.bin").Get(), nullptr);
    EXPECT_THROW(PathUtil::SaveText("../outside", "x", false), System::ManagedException);
    EXPECT_FALSE(std::filesystem::exists(root / "outside.bin"));
    EXPECT_FALSE(std::filesystem::exists(root / "outside.txt"));
    EXPECT_EQ(shell.excluded.size(), 3u);

    // One full padding block for the empty text.
    EXPECT_EQ(PathUtil::EncryptText("").size(), 12u);
    EXPECT_EQ(PathUtil::DecryptText(PathUtil::EncryptText("")), "");
}

// Saves replace the file whole: a reader of the old file keeps the old bytes (so a save cut short
// cannot damage it), and temporary files of earlier saves that were cut short are removed.
TEST_F(PathUtilTest, SavesReplaceTheirFileWhole)
{
    PathUtil::SaveText("notes", "first text", false);
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(4);
    std::fill(bytes->Data(), bytes->Data() + 4, uint8_t(7));
    ASSERT_TRUE(PathUtil::SaveBytes(bytes, "blob.bin"));
    const std::filesystem::path folder = root / "persistent";
    std::ifstream oldText(folder / "notes.txt", std::ios::binary);
    std::ifstream oldBlob(folder / "blob.bin", std::ios::binary);
    Write(folder / "notes.txt.tmp-aB3dE9", "half");
    Write(folder / "blob.bin.tmp-000111", "half");

    PathUtil::SaveText("notes", "second", false);
    std::fill(bytes->Data(), bytes->Data() + 4, uint8_t(9));
    ASSERT_TRUE(PathUtil::SaveBytes(bytes, "blob.bin"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldText), {}), "first text");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldBlob), {}), std::string(4, '\7'));
    std::ifstream newText(folder / "notes.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newText), {}), "second");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blob.bin", "notes.txt"}));
}

TEST_F(PathUtilTest, FileHelpers)
{
    Write(root / "abc", "abc");
    Write(root / "digits", "123456789");
    EXPECT_EQ(PathUtil::FileMd5((root / "abc").string()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PathUtil::FileCrc32((root / "digits").string()), 0xCBF43926u);
    EXPECT_EQ(PathUtil::FileMd5((root / "none").string()), "");
    EXPECT_EQ(PathUtil::PadNumber(7, 3), "007");
    EXPECT_EQ(PathUtil::PadNumber(1234, 2), "1234");

    std::filesystem::create_directories(root / "r" / "sub");
    Write(root / "r" / "a.tmp", "1");
    Write(root / "r" / "b.keep", "2");
    Write(root / "r" / "sub" / "c.tmp", "3");
    PathUtil::RenameExtension((root / "r").string(), "*.tmp", false, ".dat");
    EXPECT_TRUE(std::filesystem::exists(root / "r" / "a.dat"));
    EXPECT_TRUE(std::filesystem::exists(root / "r" / "b.keep"));
    EXPECT_TRUE(std::filesystem::exists(root / "r" / "sub" / "c.tmp"));
    PathUtil::RenameExtension((root / "r").string(), "*.tmp", true, "dat");
    EXPECT_TRUE(std::filesystem::exists(root / "r" / "sub" / "c.dat"));

    Ref<System::Array<uint8_t>> source = System::Array<uint8_t>::New(5000);
    for (int32_t i = 0; i < source->GetLength(); ++i)
        source->Data()[i] = static_cast<uint8_t>(i * 7);
    Ref<System::IO::MemoryStream> from = System::IO::MemoryStream::New(source, false);
    Ref<System::IO::MemoryStream> to = System::IO::MemoryStream::New();
    PathUtil::CopyStream(from, to);
    Ref<System::Array<uint8_t>> copied = to->ToArray();
    ASSERT_EQ(copied->GetLength(), 5000);
    EXPECT_TRUE(std::equal(source->Data(), source->Data() + 5000, copied->Data()));
    // A target that refuses writing: the exception is logged and the copy ends.
    Ref<System::IO::MemoryStream> readOnly = System::IO::MemoryStream::New(System::Array<uint8_t>::New(4), false);
    from->set_Position(0);
    PathUtil::CopyStream(from, readOnly);
}
} // namespace
