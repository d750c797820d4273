#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace
{
std::string gDocuments;
std::string Documents()
{
    return gDocuments;
}

// A fresh file system and an empty temporary folder.
class DataFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = NewTestFolder("zorvo-folders");
        ASSERT_FALSE(m_Root.empty());
        CreateFileSystem();
        ClearCurrentDirectory();
    }
    void TearDown() override
    {
        SetDocumentsDirectoryQuery(nullptr);
        ClearCurrentDirectory();
        DestroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }
    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }
    bool IsFolder(const std::string& relative) const { return std::filesystem::is_directory(Path(relative)); }

    std::string m_Root;
};
}

TEST_F(DataFoldersTest, DataAndStreamingAssetsFolders)
{
    std::string contents = GetApplicationContentsPath();
    EXPECT_EQ(GetDataFolderPath(), contents.empty() ? "Data" : contents + "/Data");
    EXPECT_EQ(GetStreamingAssetsFolderPath(), GetDataFolderPath() + "/Raw");
}

TEST_F(DataFoldersTest, CreateDirectoryChainCreatesEveryMissingLevel)
{
    std::filesystem::create_directory(Path("a"));
    EXPECT_TRUE(CreateDirectoryChain(Path("a/b/c")));
    EXPECT_TRUE(IsFolder("a/b/c"));
    EXPECT_TRUE(CreateDirectoryChain(Path("a/b/c"))) << "an existing directory";
    EXPECT_TRUE(CreateDirectoryChain(""));

    std::ofstream(Path("a/file")) << "x";
    EXPECT_FALSE(CreateDirectoryChain(Path("a/file")));
    LogCapture capture; // the failed creation below prints its reason on the console
    EXPECT_FALSE(CreateDirectoryChain(Path("a/file/below")));
}

TEST_F(DataFoldersTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    SetCurrentDirectory(m_Root);
    EXPECT_TRUE(CreateDirectoryChain("x/y"));
    EXPECT_TRUE(IsFolder("x/y"));
}

TEST_F(DataFoldersTest, PersistentDataFolder)
{
    EXPECT_EQ(GetPersistentDataFolderPath(), "") << "no documents directory";

    SetDocumentsDirectoryQuery(Documents);
    gDocuments = Path("home/Documents");
    EXPECT_EQ(GetPersistentDataFolderPath(), gDocuments);
    EXPECT_TRUE(IsFolder("home/Documents"));

    std::ofstream(Path("blocked")) << "x";
    gDocuments = Path("blocked/Documents");
    LogCapture capture;
    EXPECT_EQ(GetPersistentDataFolderPath(), "");
}
