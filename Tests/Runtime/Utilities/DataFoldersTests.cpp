#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Utilities/DataFolders.h"

namespace
{
// A file system held in two sets, recording the directories it was asked to create.
class FakeFolders : public FolderServices
{
public:
    std::string GetApplicationContentsPath() override { return contents; }
    std::string GetDocumentsDirectoryString() override { return documents; }
    bool IsDirectoryCreated(const std::string& path) override { return directories.count(path) != 0; }
    bool IsFileCreated(const std::string& path) override { return files.count(path) != 0; }
    bool CreateDirectoryLogged(const std::string& path) override
    {
        created.push_back(path);
        if (failCreation)
            return false;
        directories.insert(path);
        return true;
    }

    std::string contents = "/app";
    std::string documents;
    std::set<std::string> directories;
    std::set<std::string> files;
    std::vector<std::string> created;
    bool failCreation = false;
};

class DataFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { SetFolderServices(&folders); }
    void TearDown() override { SetFolderServices(nullptr); }
    FakeFolders folders;
};
}

TEST_F(DataFoldersTest, DataAndStreamingAssetsFolders)
{
    EXPECT_EQ(GetDataFolderPath(), "/app/Data");
    EXPECT_EQ(GetStreamingAssetsFolderPath(), "/app/Data/Raw");
    folders.contents = "/app/";
    EXPECT_EQ(GetDataFolderPath(), "/app/Data");
}

TEST_F(DataFoldersTest, CreateDirectoryChainCreatesEveryMissingParent)
{
    folders.directories = {"a"};
    EXPECT_TRUE(CreateDirectoryChain("a/b/c"));
    EXPECT_EQ(folders.created, (std::vector<std::string>{"a/b", "a/b/c"}));

    folders.created.clear();
    EXPECT_TRUE(CreateDirectoryChain("a/b/c"));
    EXPECT_TRUE(CreateDirectoryChain(""));
    EXPECT_TRUE(folders.created.empty());

    folders.files = {"a/file"};
    EXPECT_FALSE(CreateDirectoryChain("a/file"));
    EXPECT_FALSE(CreateDirectoryChain("a/file/below"));

    folders.failCreation = true;
    EXPECT_FALSE(CreateDirectoryChain("a/x/y"));
    EXPECT_EQ(folders.created.back(), "a/x");
}

TEST_F(DataFoldersTest, CreateDirectoryChainEndsForAnUncreatableFirstComponent)
{
    // "x" has no parent directory and no '/': nothing can be created for it, and the chain gives up
    // instead of trying again forever.
    EXPECT_TRUE(CreateDirectoryChain("x"));
    EXPECT_FALSE(CreateDirectoryChain("x/y"));
    EXPECT_TRUE(folders.created.empty());
}

TEST_F(DataFoldersTest, PersistentDataFolder)
{
    EXPECT_EQ(GetPersistentDataFolderPath(), "") << "no documents directory";
    folders.documents = "/home/user/Documents";
    folders.directories = {"/home/user"};
    EXPECT_EQ(GetPersistentDataFolderPath(), "/home/user/Documents");
    EXPECT_EQ(folders.created, (std::vector<std::string>{"/home/user/Documents"}));

    folders.documents = "/elsewhere/Documents";
    EXPECT_EQ(GetPersistentDataFolderPath(), "") << "its parent does not exist and '/' cannot be created";
}

TEST(DataFolders, WithoutServicesNothingExists)
{
    EXPECT_EQ(GetDataFolderPath(), "Data");
    EXPECT_EQ(GetPersistentDataFolderPath(), "");
    EXPECT_FALSE(CreateDirectoryChain("a/b"));
}
