// The game mode's party candidate lists (7,6) against clients speaking frames: no parties to join;
// the players to invite are the other players of the state logged in on the server, with the level the
// state keeps for their lords, and the list pushes no level of the asker's own; a list that is not
// one is not taken.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

// A namespace of the file's own: the tests are built in batches of files.
namespace PartyTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameParty : public GameModeFixture
{
};

TEST_F(GameParty, ThePlayersToInviteAreTheOthersInTheGameWithTheirLordsLevels)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    // Alone: nobody to invite, no party to join.
    EXPECT_EQ(Of(qiao->Ask(7, 6, Bytes{2}), 7, 6).at(0).payload, (Bytes{1, 2, 0, 0}));
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    int64_t wenId = 0;
    game->Transact(1, [&](Request& r) {
        wenId = Tools::Game::PlayerNamed(r, "Wen");
        ASSERT_NE(wenId, 0);
    });
    // Wen's lord at level 23 in the state.
    const std::vector<int> wenConnections = game->ConnectionsOf(wenId);
    ASSERT_EQ(wenConnections.size(), 1u);
    game->Transact(wenConnections[0], [&](Request& r) {
        auto lord = Tools::Game::Role(r, 0);
        ASSERT_TRUE(lord.has_value());
        lord->level = 23;
        Tools::Game::SetRole(r, 0, *lord, false);
    });
    int64_t line = 0;
    int lordRole = 0;
    game->Transact(1, [&](Request& r) {
        line = r.Content().RuleInt("map/mode", 1);
        lordRole = Tools::Game::PlayerLord(r, wenId).role;
    });

    const std::vector<Frame> listed = qiao->Ask(7, 6, Bytes{2});
    EXPECT_EQ(Pairs(listed), "7,6") << "nothing but the list: no level of the asker's own";
    const Bytes list = Of(listed, 7, 6).at(0).payload;
    ASSERT_EQ(list.size(), 4u + 4 + 32 + 1 + 8 + 1);
    EXPECT_EQ(Bytes(list.begin(), list.begin() + 4), (Bytes{1, 2, 1, 0}));
    EXPECT_EQ(U32At(list, 4), static_cast<uint32_t>(wenId));
    EXPECT_EQ(list[8], 'W');
    EXPECT_EQ(list[10], 'e');
    EXPECT_EQ(U16At(list, 41), lordRole) << "Wen's lord's role";
    EXPECT_EQ(U16At(list, 43), 23) << "Wen's lord's level";
    EXPECT_EQ(U16At(list, 47), 101) << "the map";
    EXPECT_EQ(list[49], line);
    EXPECT_EQ(Of(qiao->Ask(7, 6, Bytes{1}), 7, 6).at(0).payload, (Bytes{1, 1, 0, 0})) << "the state keeps no parties";

    for (const Bytes& wrong : {Bytes{}, Bytes{3}, Bytes{0}, Bytes{2, 0}})
    {
        qiao->Send(7, 6, wrong);
        EXPECT_TRUE(Of(qiao->Until(0, 0, 300), 7, 6).empty()) << "list kind " << (wrong.empty() ? -1 : wrong[0]);
    }
}
} // namespace PartyTest
