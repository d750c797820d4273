#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Services/AssetCatalogFileSystem.h"
#include "Classes/Services/Folders.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class AssetCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bundle = NewTestFolder("zorvo-catalog");
        ASSERT_FALSE(m_Bundle.empty());
        m_OldBundle = ios::BundlePath();
        ios::SetBundlePath(m_Bundle);
        std::filesystem::create_directories(m_Bundle + "/DataAssets/sub");
        Write("DataAssets/hello", "0123456789");
        Write("DataAssets/sub/inner", "xyz");
        Write("DataAssets/empty", "");
        Write("secret", "outside");
    }
    void TearDown() override
    {
        ios::SetBundlePath(m_OldBundle);
        std::filesystem::remove_all(m_Bundle);
    }
    void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream(m_Bundle + "/" + relative, std::ios::binary) << text;
    }
    std::string m_Bundle, m_OldBundle;
    AssetCatalogFileSystemHandler handler{"res:"};
};
}

TEST_F(AssetCatalogTest, NamesPathsAndExistence)
{
    EXPECT_EQ(handler.AssetName("res:hello"), "hello");
    EXPECT_EQ(handler.AssetName("res://hello"), "hello");
    EXPECT_EQ(handler.AssetName("res:"), "");
    EXPECT_TRUE(handler.HandlesPath("res:x"));
    EXPECT_FALSE(handler.HandlesPath("RES:x"));
    EXPECT_FALSE(handler.HandlesPath("/res:x"));
    EXPECT_TRUE(handler.IsAbsolutePath("res:x"));
    EXPECT_EQ(handler.ToAbsolutePath("x"), "res:/x");
    EXPECT_STREQ(handler.Name(), "AssetCatalog");

    struct Case
    {
        const char* path;
        bool exists;
        uint64_t size;
    } cases[] = {
        {"res:hello", true, 10}, {"res:///hello", true, 10}, {"res:sub/inner", true, 3},
        {"res:", false, 0},      {"res:missing", false, 0},  {"res:empty", true, 0},
        {"res:../secret", false, 0}, {"res:sub/../../secret", false, 0},
    };
    for (const Case& c : cases)
    {
        FileSystemEntry entry;
        entry.BindToHandler(c.path, &handler);
        EXPECT_EQ(handler.Exists(entry), c.exists) << c.path;
        EXPECT_EQ(handler.Size(entry), c.size) << c.path;
    }
}

TEST_F(AssetCatalogTest, ReadSeekAndClose)
{
    FileSystemEntry entry;
    ASSERT_TRUE(entry.BindToHandler("res:hello", &handler));
    char buffer[16] = {};
    uint64_t read = 99;
    EXPECT_FALSE(handler.Read(entry, 4, buffer, &read)); // not open
    EXPECT_FALSE(handler.Seek(entry, 0, kFileSeekBegin));
    EXPECT_EQ(handler.Position(entry), 0u);
    EXPECT_FALSE(handler.Close(entry));
    EXPECT_FALSE(handler.Open(entry, kFileOpenWrite, 0));
    EXPECT_FALSE(handler.Open(entry, kFileOpenReadWrite, 0));

    ASSERT_TRUE(handler.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(entry.Handler(), &handler);
    EXPECT_EQ(entry.AccessorHandler(), &handler);
    EXPECT_TRUE(handler.Read(entry, 4, buffer, &read));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_TRUE(handler.Read(entry, 100, buffer, &read));
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");

    EXPECT_TRUE(handler.ReadAt(entry, 10, 4, buffer, &read)); // at the end
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(handler.ReadAt(entry, 50, 4, buffer, &read)); // beyond it
    EXPECT_EQ(read, 0u);

    EXPECT_TRUE(handler.Seek(entry, 0, kFileSeekEnd));
    EXPECT_EQ(handler.Position(entry), 10u);
    EXPECT_TRUE(handler.Read(entry, 4, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(handler.Seek(entry, 3, kFileSeekEnd));
    EXPECT_EQ(handler.Position(entry), 7u);
    EXPECT_TRUE(handler.Seek(entry, -2, kFileSeekCurrent));
    EXPECT_EQ(handler.Position(entry), 5u);
    EXPECT_FALSE(handler.Seek(entry, 11, kFileSeekBegin));
    EXPECT_FALSE(handler.Seek(entry, 11, kFileSeekEnd));
    EXPECT_EQ(handler.Position(entry), 5u);
    EXPECT_TRUE(handler.Seek(entry, 7, 9)); // unknown origin: back to the start
    EXPECT_EQ(handler.Position(entry), 0u);
    EXPECT_TRUE(handler.Read(entry, 2, buffer, nullptr));
    EXPECT_EQ(handler.Position(entry), 2u);

    EXPECT_FALSE(handler.Write(entry, 1, "x", nullptr));
    EXPECT_FALSE(handler.CreateDirectory(entry));
    EXPECT_TRUE(handler.Close(entry));
    EXPECT_EQ(entry.m_Handle, nullptr);
    EXPECT_FALSE(handler.Close(entry));
}

TEST_F(AssetCatalogTest, MountedHandlerServesResPathsOnly)
{
    CreateFileSystem();
    MountAssetCatalogFileSystem();
    EXPECT_STREQ(GetFileSystem().GetHandlerForPath("res:hello")->Name(), "AssetCatalog");
    EXPECT_STRNE(GetFileSystem().GetHandlerForPath(m_Bundle.c_str())->Name(), "AssetCatalog");
    FileSystemEntry entry("res:hello");
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(entry.Size(), 10u);
    entry.Reset();
    UnmountAssetCatalogFileSystem();
    EXPECT_STRNE(GetFileSystem().GetHandlerForPath("res:hello")->Name(), "AssetCatalog");
    DestroyFileSystem();
}

TEST(FallbackFonts, OrderAndTerminator)
{
    const char** names = GetFallbackFontNames();
    const char* expected[] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo",
                              ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", ".LastResort"};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_STREQ(names[i], expected[i]);
    EXPECT_EQ(names[9], nullptr);
}

TEST(ShellFolders, KeptAfterTheFirstQueryAndBackupAttribute)
{
    // The folders are kept from the first query of the process on.
    ZORVO_RUN_IN_FRESH_PROCESS();
    const char* documents = GetDocumentsDirectory();
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(std::string(documents), ios::DocumentsDirectory());
    EXPECT_EQ(GetDocumentsDirectory(), documents); // the same kept copy
    ASSERT_NE(GetCachesDirectory(), nullptr);
    EXPECT_EQ(std::string(GetCachesDirectory()), ios::CachesDirectory());
    ASSERT_NE(GetLibraryDirectory(), nullptr);
    EXPECT_EQ(std::string(GetLibraryDirectory()), ios::LibraryDirectory());

    std::string pattern = TestFolderPattern("zorvo-backup");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string file = pattern + "/f";
    std::ofstream(file) << "x";
    if (!SetFileExcludedFromBackup(file.c_str(), true))
    {
        std::filesystem::remove_all(pattern);
        GTEST_SKIP() << "no user extended attributes on the temporary file system";
    }
    EXPECT_TRUE(SetFileExcludedFromBackup(file.c_str(), true));
    EXPECT_TRUE(ios::IsExcludedFromBackup(file));
    EXPECT_TRUE(SetFileExcludedFromBackup(file.c_str(), false));
    EXPECT_FALSE(ios::IsExcludedFromBackup(file));
    EXPECT_FALSE(SetFileExcludedFromBackup(file.c_str(), false)); // not carried any more
    EXPECT_FALSE(SetFileExcludedFromBackup((pattern + "/missing").c_str(), true));
    std::filesystem::remove_all(pattern);
}
