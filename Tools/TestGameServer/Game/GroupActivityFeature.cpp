// The group's activity loads that the group window sends each time it is entered: the mark of the
// group's activities (15,28: whether one of them holds a claim the player has not taken; it shows on
// the group window's activities tab and the main window's group button) and the ranking of the
// group's activity (10,30: 30 entries of u16 ranking text, u8 value, u32 player; the entries with a
// player are the ranking's lines). Both are the player's group's as the group feature keeps it: the
// state records no claims and no standings of the group's activities, so a member's mark is off and
// the ranking has no lines; a player in no group is refused (10,30 result 2), and a load that carries
// a payload is not one of these.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace GroupActivityRules
{
constexpr uint8_t kMarkOff = 0;
constexpr uint8_t kRanking = 0;
constexpr uint8_t kNotInGroup = 2;
constexpr int kRankingEntries = 30;
constexpr int kEntryBytes = 2 + 1 + 4;

// (15,28), no payload: u8 state (1 on).
bool OnMark(Request& r)
{
    if (!r.In().End())
        return false;
    r.Send(15, 28, ByteWriter().U8(kMarkOff));
    return true;
}

// (10,30), no payload: u8 result; result 0: 30 entries.
bool OnRanking(Request& r)
{
    if (!r.In().End())
        return false;
    if (!PlayerGroup(r, r.Player()))
        return BadRequest(r, ByteWriter().U8(kNotInGroup), true, "the group's ranking refused: the player is in no group");
    r.Send(10, 30, ByteWriter().U8(kRanking).Raw(Bytes(kRankingEntries * kEntryBytes, 0)));
    return true;
}
} // namespace GroupActivityRules

void RegisterGroupActivities(GameRules& rules)
{
    rules.On(15, 28, PlayerRequest(GroupActivityRules::OnMark));
    rules.On(10, 30, PlayerRequest(GroupActivityRules::OnRanking));
}
} // namespace Tools::Game
