// The credential storage: items by service and account in a file only this user reads, written
// whole through a synced temporary file; a damaged file reads as no items.

#include "Platform/iOS/Folders.h"
#include "Platform/iOS/Keychain.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
class KeychainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = NewTestFolder("zorvo-keychain");
        ASSERT_FALSE(m_Home.empty());
        m_Previous = ios::ApplicationHome();
        ios::SetApplicationHome(m_Home);
    }
    void TearDown() override
    {
        ios::SetApplicationHome(m_Previous);
        std::filesystem::remove_all(m_Home);
    }
    std::string m_Home;
    std::string m_Previous;
};

TEST_F(KeychainTest, KeepsItemsByServiceAndAccountInAPrivateFile)
{
    std::string secret;
    EXPECT_FALSE(ios::Keychain::GetItem("game", "alice", secret));
    ASSERT_TRUE(ios::Keychain::SetItem("game", "alice", "pw1"));
    ASSERT_TRUE(ios::Keychain::SetItem("game", "bob", "pw2"));
    ASSERT_TRUE(ios::Keychain::SetItem("other", "alice", "x"));
    ASSERT_TRUE(ios::Keychain::SetItem("game", "alice", "pw3"));
    ASSERT_TRUE(ios::Keychain::GetItem("game", "alice", secret));
    EXPECT_EQ(secret, "pw3");
    ASSERT_TRUE(ios::Keychain::GetItem("other", "alice", secret));
    EXPECT_EQ(secret, "x");
    EXPECT_TRUE(ios::Keychain::RemoveItem("game", "bob"));
    EXPECT_FALSE(ios::Keychain::RemoveItem("game", "bob"));
    EXPECT_FALSE(ios::Keychain::GetItem("game", "bob", secret));

    struct stat file{};
    struct stat folder{};
    ASSERT_EQ(stat(ios::Keychain::StoragePath().c_str(), &file), 0);
    ASSERT_EQ(stat(std::filesystem::path(ios::Keychain::StoragePath()).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(ios::Keychain::StoragePath() + ".tmp"));
}

TEST_F(KeychainTest, ADamagedFileReadsAsNoItemsAndIsReplaced)
{
    ASSERT_TRUE(ios::Keychain::SetItem("game", "alice", "pw"));
    for (const char* damage : {"{\"game\": {\"alice\": ", "[1,2]", "{\"game\": {\"alice\": 5}}", "{\"game\": 3}"})
    {
        std::ofstream(ios::Keychain::StoragePath(), std::ios::trunc) << damage;
        LogCapture log;
        std::string secret;
        EXPECT_FALSE(ios::Keychain::GetItem("game", "alice", secret)) << damage;
        EXPECT_TRUE(log.Contains("The keychain file " + ios::Keychain::StoragePath() + " is damaged; its items are not read."))
            << damage;
    }
    ASSERT_TRUE(ios::Keychain::SetItem("game", "bob", "pw2"));
    std::string secret;
    EXPECT_TRUE(ios::Keychain::GetItem("game", "bob", secret));
    EXPECT_EQ(secret, "pw2");
}
} // namespace
