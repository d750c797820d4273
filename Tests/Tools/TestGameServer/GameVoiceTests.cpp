// A voice clip one player keeps reaches the others: the map entry names the game mode's HTTP side as
// the voice server (8,2 code 3), and that side answers the path the game builds from the key and the
// sender with the kept bytes; a path that names no kept clip of its sender, or is no such path, is a
// 404, and the side goes on serving.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/ContentServer.h"

#include <httplib.h>

namespace GameVoiceTest
{
namespace
{
using namespace GameModeTest;

class GameVoice : public GameModeFixture
{
protected:
    void SetUp() override
    {
        GameModeFixture::SetUp();
        std::filesystem::create_directories(folder / "content");
        ASSERT_TRUE(http.Start(folder / "content", 0));
        game->ServeVoices(http);
    }
    void TearDown() override
    {
        http.Stop();
        GameModeFixture::TearDown();
    }
    // The server and the game mode started again on the same state, the HTTP side serving it.
    void RestartServing()
    {
        Restart();
        game->ServeVoices(http);
    }
    // A GET of the HTTP side: the status (-1: no answer) and the body.
    std::pair<int, std::string> Get(const std::string& path)
    {
        httplib::Client client("127.0.0.1", http.Port());
        client.set_read_timeout(5, 0);
        const httplib::Result res = client.Get(path);
        if (!res)
            return {-1, {}};
        return {res->status, res->body};
    }
    // A clip kept by the connection's player within a slot: its key.
    static std::string KeepClip(FrameClient& c, const Bytes& clip)
    {
        EXPECT_EQ(c.Ask(8, 2, Bytes{1}).back().payload, (Bytes{1, 1}));
        const std::vector<Frame> kept = Of(c.Ask(8, 2, ByteWriter().U8(2).Raw(clip).Data()), 8, 2);
        if (kept.size() != 1u || kept[0].payload.empty() || kept[0].payload[0] != 2)
            return {};
        size_t at = 1;
        return TextAt(kept[0].payload, at);
    }
    // The path the game fetches a key's voice at, for the sender (server number 1).
    static std::string PathOf(const std::string& key, uint32_t sender, const std::string& server = "1")
    {
        return "/voice" + server + "/" + key.substr(0, 8) + "/" + key.substr(9, 7) + "_" + std::to_string(sender) + ".spx";
    }

    Tools::ContentServer http;
};

TEST_F(GameVoice, AClipOnePlayerKeepsIsFetchedByAnotherFromTheVoiceServerTheEntryNames)
{
    auto a = Connect();
    const std::vector<Frame> entry = NewPlayer(*a, "Qiao");
    // The entry names the HTTP side as the voice server, with the World channel's least level.
    const std::vector<Frame> told = Of(entry, 8, 2);
    ASSERT_EQ(told.size(), 1u) << Pairs(entry);
    EXPECT_EQ(told[0].payload, ByteWriter().U8(3).Str("127.0.0.1:" + std::to_string(http.Port())).U16(0).Data());

    Bytes clip(3000);
    for (size_t i = 0; i < clip.size(); ++i)
        clip[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::string key = KeepClip(*a, clip);
    ASSERT_EQ(key.size(), 16u);
    const uint32_t qiao = IdOf("Qiao");

    auto b = Connect();
    NewPlayer(*b, "Mobai");
    const uint32_t mobai = IdOf("Mobai");
    ASSERT_NE(mobai, 0u);
    EXPECT_EQ(Get(PathOf(key, qiao)), (std::pair<int, std::string>{200, std::string(clip.begin(), clip.end())}));

    // Each its own: a second clip of another player does not answer for the first.
    const Bytes other = {9, 8, 7};
    const std::string otherKey = KeepClip(*b, other);
    ASSERT_EQ(otherKey.size(), 16u);
    EXPECT_EQ(Get(PathOf(otherKey, mobai)).second, std::string(other.begin(), other.end()));

    struct Case
    {
        const char* what;
        std::string path;
    };
    const std::string folderA = key.substr(0, 8);
    const Case missing[] = {
        {"a clip never kept", "/voice1/" + folderA + "/9999999_" + std::to_string(qiao) + ".spx"},
        {"another sender's file name", PathOf(key, mobai)},
        {"the other player's clip in this one's folder", "/voice1/" + folderA + "/" + otherKey.substr(9, 7) + "_" + std::to_string(qiao) + ".spx"},
        {"a folder climbed out of", "/voice1/../state.db"},
        {"a climb written out", "/voice1/%2E%2E%2F%2E%2E%2Fstate.db"},
        {"letters in the clip", "/voice1/" + folderA + "/abcdefg_" + std::to_string(qiao) + ".spx"},
        {"another suffix", PathOf(key, qiao).substr(0, PathOf(key, qiao).size() - 4) + ".wav"},
        {"no server number", "/voice/" + folderA + "/" + key.substr(9, 7) + "_" + std::to_string(qiao) + ".spx"},
        {"a query in the sender", PathOf(key, qiao) + "%3B--"},
        {"nothing after the prefix", "/voice"},
    };
    for (const Case& c : missing)
    {
        const auto [status, body] = Get(c.path);
        // A path the HTTP side itself will not take may be refused before it is asked (400).
        EXPECT_TRUE(status == 404 || status == 400) << c.what << ": " << status;
        EXPECT_TRUE(body.empty()) << c.what;
    }
    // The side goes on serving, the state as it was.
    EXPECT_EQ(Get(PathOf(key, qiao)).first, 200);
    EXPECT_EQ(Get(PathOf(key, qiao, "7")).first, 200) << "the game mode is one server, whatever its number in the list";

    // Kept through a restart.
    a.reset();
    b.reset();
    RestartServing();
    EXPECT_EQ(Get(PathOf(key, qiao)).second, std::string(clip.begin(), clip.end()));
}

// Without an HTTP side that serves the voices the entry names no voice server (the game falls back to
// its own server's host), and the side stops answering once the game mode closes.
TEST_F(GameVoice, NoVoiceServerIsNamedWhereNoneServes)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    const std::string key = KeepClip(*a, {1, 2, 3});
    const std::string path = PathOf(key, IdOf("Qiao"));
    EXPECT_EQ(Get(path).first, 200);
    a.reset();
    game->Close();
    EXPECT_EQ(Get(path).first, 404);
    Restart();
    auto c = Connect();
    EXPECT_TRUE(Of(LoginAgain(*c), 8, 2).empty());
}
} // namespace
} // namespace GameVoiceTest
