// The test game server's HTTP side: the content folder it writes and serves.

#include "Tools/TestGameServer/ContentServer.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
TEST(ContentServer, ServesTheFolderListAndTheServerTable)
{
    std::string patternText = TestFolderPattern("zorvo-content");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::ostringstream err;
    ASSERT_TRUE(Tools::WriteContentFolder(root, "CN", "cn", {"127.0.0.1:15801", "127.0.0.1:15802"}, 2, err)) << err.str();

    Tools::ContentServer http;
    ASSERT_TRUE(http.Start(root));
    EXPECT_EQ(http.Url(), "http://127.0.0.1:" + std::to_string(http.Port()) + "/");
    httplib::Client client("127.0.0.1", http.Port());
    // The game adds a time stamp to its downloads.
    auto folders = client.Get("/folders.json?t=46000.5");
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->status, 200);
    EXPECT_EQ(folders->body, R"([{"key":"CN","folder":"cn"}])");
    auto servers = client.Get("/cn/tables/ServerRow.json");
    ASSERT_TRUE(servers);
    ASSERT_EQ(servers->status, 200);
    const nlohmann::json list = nlohmann::json::parse(servers->body);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["host"], "127.0.0.1:15801");
    EXPECT_EQ(list[1]["id"], 2);
    EXPECT_EQ(list[1]["host"], "127.0.0.1:15802");
    // Without notices the text list has one row without a text; with them, one row each.
    auto noNotices = client.Get("/cn/tables/TextListRow.json");
    ASSERT_TRUE(noNotices);
    EXPECT_EQ(nlohmann::json::parse(noNotices->body), nlohmann::json::parse(R"([{"key":0,"flag":0,"text":""}])"));
    ASSERT_TRUE(Tools::WriteContentFolder(root, "CN", "cn", {"127.0.0.1:15801"}, 2, err, {"Maintenance at noon", "New roles"})) << err.str();
    auto notices = client.Get("/cn/tables/TextListRow.json");
    ASSERT_TRUE(notices);
    EXPECT_EQ(nlohmann::json::parse(notices->body),
              nlohmann::json::parse(R"([{"key":1,"flag":0,"text":"Maintenance at noon"},{"key":2,"flag":0,"text":"New roles"}])"));
    auto missing = client.Get("/cn/tables/Nothing.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(Tools::ContentServer().Start(root + "/no-such-folder"));
    http.Stop();
    std::filesystem::remove_all(root);
}
} // namespace
