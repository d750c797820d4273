// The party (module 7, window 35): parties of up to three players kept in the state, formed by
// invitation. An invitation (7,1) to a player in the game asks it (4,140 of request kind 1, the
// inviter's name), and its answer (4,141) is told to the inviter (4,141 with the answer's text);
// an accepted one puts the invited player in the inviter's party (the inviter leading a new one) and
// tells every member in the game the roster (7,3). A member leaves or the leader sends one away
// (7,5), told to the members; a party left with one member ends (7,7); a leader leaving hands the
// lead to the next member. A member entering the game hears its party's roster.
//
// The candidate lists (7,6): the parties to join (list kind 1) and the players to invite (list kind
// 2). Parties are joined by invitation here, so the first list is empty; the second names the other
// players of the state who have logged in on the server since it started (the server keeps a
// connection's session when it closes), each with its lord's figure and level as the state has them
// and the line of the map it stands on.
//
// Refusals of an invitation (7,1): 2 the player is not in the game (or is no player of the state, or
// the own), 3 the inviter's party is full, 4 the invited player is in a party already. An answer
// naming no invitation waiting (none made, or older than the request box's minute and a margin) is
// answered 21 with the text of an invitation expired; one that finds the party full or the answerer
// in a party since, with theirs.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PartyRules
{
constexpr uint8_t kListed = 1;
constexpr uint8_t kParties = 1;
constexpr uint8_t kPlayers = 2;
constexpr int kNameUnits = 16;
constexpr int kMostMembers = 3;
// (7,1) results: 1 asked, 2 not in the game, 3 the party full, 4 the player in a party.
constexpr uint8_t kAsked = 1;
constexpr uint8_t kNotInGame = 2;
constexpr uint8_t kPartyFull = 3;
constexpr uint8_t kInParty = 4;
// The request between players (4,140) of kind 1, a party invitation, and its texts: the title, the
// body naming the inviter; the answers (4,141): 1 accepted, 2 refused (the box's countdown too), 3
// the box's unlabelled button, taken as a refusal.
constexpr uint8_t kInvitation = 1;
constexpr uint32_t kTitleText = 21321;
constexpr uint32_t kBodyText = 21320;
constexpr int8_t kAccept = 1;
// (4,141) results: 1 taken (nothing shown), 2 the other's answer (a name and a text), 21 a text.
constexpr uint8_t kTaken = 1;
constexpr uint8_t kAnswered = 2;
constexpr uint8_t kWords = 21;
constexpr uint32_t kJoinedText = 28140;
constexpr uint32_t kTurnedDownText = 220119;
constexpr uint32_t kExpiredText = 21471;
constexpr uint32_t kFullText = 21432;
constexpr uint32_t kCannotJoinText = 28139;
// An invitation waits as long as the request box counts down (a minute) and a margin, in days.
constexpr double kInvitationDays = 90.0 / 86400.0;
// (7,3) kinds: 0 the roster, 2 the roster with a new leader (the game names it).
constexpr uint8_t kRoster = 0;
constexpr uint8_t kNewLeader = 2;
// (7,5): 1 the member left, 2 the leader sent the member away.
constexpr uint8_t kLeft = 1;
constexpr uint8_t kSentAway = 2;
constexpr uint8_t kMemberStatus = 1;

// The line of the map the player stands on, as the map entry gives it.
int64_t LineOf(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT num FROM player_values WHERE player = ? AND key = 'map.line'");
    q.Bind(1, player);
    return q.Step() && !q.IsNull(0) ? q.Int(0) : r.Content().RuleInt("map/mode", 1);
}

// (7,6): u8 list kind: u8 result, u8 list kind, u16 n, n x (u32 id, 16 units name, u8 mark, u16 role,
// u16 level, u16 skin, u16 map, u8 line[, u8 extra: list kind 1 only]).
bool OnCandidates(Request& r)
{
    const uint8_t kind = r.In().U8();
    if (!r.In().End() || (kind != kParties && kind != kPlayers))
    {
        r.Note("a candidate list that is not one (list kind " + std::to_string(kind) + ")");
        return false;
    }
    std::vector<int64_t> others;
    if (kind == kPlayers)
        others = PlayersInGame(r, false);
    ByteWriter w;
    w.U8(kListed).U8(kind).U16(static_cast<uint16_t>(others.size()));
    const auto map = static_cast<uint16_t>(r.Content().RuleInt("map/id", 0));
    for (int64_t id : others)
    {
        const auto player = Player(r, id);
        const LordOf lord = PlayerLord(r, id);
        w.U32(static_cast<uint32_t>(id));
        WriteFixedText(w, player ? player->name : std::string(), kNameUnits);
        w.U8(0).U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.skin));
        w.U16(map).U8(static_cast<uint8_t>(LineOf(r, id)));
    }
    r.Send(7, 6, w);
    return true;
}

// A party's members by slot (1 leads): (player, slot), from the state.
struct Member
{
    int64_t player = 0;
    int slot = 0;
};

std::optional<int64_t> PartyOf(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT party FROM party_members WHERE player = ?");
    q.Bind(1, player);
    if (!q.Step())
        return std::nullopt;
    return q.Int(0);
}

std::vector<Member> MembersOf(Request& r, int64_t party)
{
    Query q = r.State().Prepare("SELECT player, slot FROM party_members WHERE party = ? ORDER BY slot");
    q.Bind(1, party);
    std::vector<Member> out;
    while (q.Step())
        out.push_back({q.Int(0), static_cast<int>(q.Int(1))});
    return out;
}

void PutMember(Request& r, int64_t party, int64_t player, int slot)
{
    Query q = r.State().Prepare("INSERT OR REPLACE INTO party_members(player, party, slot) VALUES (?, ?, ?)");
    q.Bind(1, player).Bind(2, party).Bind(3, int64_t{slot});
    q.Run();
}

void TakeMember(Request& r, int64_t player)
{
    Query q = r.State().Prepare("DELETE FROM party_members WHERE player = ?");
    q.Bind(1, player);
    q.Run();
}

// A member as (7,3) carries it: u8 slot (1-3), u32 id, 16 units name, u8 status, u16 map, u8 extra,
// u16 role, u16 level, u16 appearance, u8 side, f64 date.
void WriteMember(Request& r, ByteWriter& w, const Member& m)
{
    const auto player = Player(r, m.player);
    const LordOf lord = PlayerLord(r, m.player);
    w.U8(static_cast<uint8_t>(m.slot)).U32(static_cast<uint32_t>(m.player));
    WriteFixedText(w, player ? player->name : std::string(), kNameUnits);
    w.U8(kMemberStatus).U16(static_cast<uint16_t>(r.Content().RuleInt("map/id", 0))).U8(0);
    w.U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.skin));
    w.U8(static_cast<uint8_t>(PlayerSide(r, m.player))).F64(r.Now());
}

// (7,3): u8 kind, u8 n, n members, u8 option, u8 state.
Bytes Roster(Request& r, int64_t party, uint8_t kind)
{
    const std::vector<Member> members = MembersOf(r, party);
    ByteWriter w;
    w.U8(kind).U8(static_cast<uint8_t>(members.size()));
    for (const Member& m : members)
        WriteMember(r, w, m);
    w.U8(0).U8(0);
    return w.Data();
}

void TellMembers(Request& r, int64_t party, uint8_t main, uint8_t sub, const Bytes& payload)
{
    for (const Member& m : MembersOf(r, party))
    {
        if (m.player == r.Player())
            r.Send(main, sub, payload);
        else
            r.SendToPlayer(m.player, main, sub, payload);
    }
}

std::string NameOf(Request& r, int64_t player)
{
    const auto p = Player(r, player);
    return p ? p->name : std::string();
}

// (7,1): u32 the player invited: u8 result.
bool OnInvite(Request& r)
{
    const int64_t other = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNotInGame)))
        return true;
    if (other == r.Player() || !Player(r, other) || r.Game().ConnectionsOf(other, true).empty())
        return BadRequest(r, ByteWriter().U8(kNotInGame), true, "an invitation of player " + std::to_string(other) + ", who is not in the game");
    if (PartyOf(r, other))
        return BadRequest(r, ByteWriter().U8(kInParty), true, "an invitation of player " + std::to_string(other) + ", who is in a party");
    if (const auto party = PartyOf(r, r.Player()); party && MembersOf(r, *party).size() >= kMostMembers)
        return BadRequest(r, ByteWriter().U8(kPartyFull), true, "an invitation while the party is full");
    Query q = r.State().Prepare("INSERT OR REPLACE INTO party_invitations(inviter, invited, at) VALUES (?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, other).Bind(3, r.Now());
    q.Run();
    // u32 title, u32 body, u32 the inviter, the inviter's name, u8 kind 1, u16 the map, u8 flag 0.
    ByteWriter ask;
    ask.U32(kTitleText).U32(kBodyText).U32(static_cast<uint32_t>(r.Player()));
    WriteText(ask, NameOf(r, r.Player()));
    ask.U8(kInvitation).U16(static_cast<uint16_t>(r.Content().RuleInt("map/id", 0))).U8(0);
    r.SendToPlayer(other, 4, 140, ask.Data());
    r.Send(7, 1, ByteWriter().U8(kAsked));
    return true;
}

// (4,141) to the answering player: u8 kind, u8 21, u32 the text.
bool AnswerWords(Request& r, uint32_t text, const std::string& why)
{
    r.Note("a party invitation's answer not taken: " + why);
    r.Send(4, 141, ByteWriter().U8(kInvitation).U8(kWords).U32(text));
    return true;
}

// The invitation of the inviter accepted: the invited player joins the inviter's party (a new one
// led by the inviter when it has none), the roster told to every member.
bool Join(Request& r, int64_t inviter)
{
    if (PartyOf(r, r.Player()))
        return AnswerWords(r, kCannotJoinText, "the player is in a party already");
    int64_t party = PartyOf(r, inviter).value_or(0);
    if (party == 0)
    {
        party = inviter;
        PutMember(r, party, inviter, 1);
    }
    const std::vector<Member> members = MembersOf(r, party);
    if (members.size() >= kMostMembers)
        return AnswerWords(r, kFullText, "the party of player " + std::to_string(inviter) + " is full");
    int slot = 1;
    while (std::any_of(members.begin(), members.end(), [slot](const Member& m) { return m.slot == slot; }))
        ++slot;
    PutMember(r, party, r.Player(), slot);
    r.Send(4, 141, ByteWriter().U8(kInvitation).U8(kTaken));
    ByteWriter told;
    told.U8(kInvitation).U8(kAnswered);
    WriteText(told, NameOf(r, r.Player()));
    told.U32(kJoinedText);
    r.SendToPlayer(inviter, 4, 141, told.Data());
    TellMembers(r, party, 7, 3, Roster(r, party, kRoster));
    return true;
}

// (4,141): i8 answer, u32 the request's value (for an invitation the inviter), u8 request kind.
bool OnAnswer(Request& r)
{
    const int8_t answer = r.In().I8();
    const int64_t inviter = r.In().U32();
    const uint8_t kind = r.In().U8();
    // The game mode asks the players only for party invitations.
    if (kind != kInvitation || !r.In().End())
        return false;
    Query q = r.State().Prepare("SELECT at FROM party_invitations WHERE inviter = ? AND invited = ?");
    q.Bind(1, inviter).Bind(2, r.Player());
    const bool waiting = q.Step() && q.Real(0) + kInvitationDays >= r.Now();
    Query gone = r.State().Prepare("DELETE FROM party_invitations WHERE invited = ? AND (inviter = ? OR at + ? < ?)");
    gone.Bind(1, r.Player()).Bind(2, inviter).Bind(3, kInvitationDays).Bind(4, r.Now());
    gone.Run();
    if (!waiting)
        return AnswerWords(r, kExpiredText, "no invitation of player " + std::to_string(inviter) + " waits");
    if (answer == kAccept)
        return Join(r, inviter);
    r.Send(4, 141, ByteWriter().U8(kInvitation).U8(kTaken));
    ByteWriter told;
    told.U8(kInvitation).U8(kAnswered);
    WriteText(told, NameOf(r, r.Player()));
    told.U32(kTurnedDownText);
    r.SendToPlayer(inviter, 4, 141, told.Data());
    return true;
}

// (7,5): i8 1 the player leaves, 2 the leader sends a member away; u32 the member. Told to every
// member (the one who goes too): u8 1, u8 the way, u32 the member, its name.
bool OnLeave(Request& r)
{
    const int8_t way = r.In().I8();
    const int64_t member = r.In().U32();
    const auto party = PartyOf(r, r.Player());
    const bool own = way == kLeft && member == r.Player();
    const bool sendAway = way == kSentAway && member != r.Player();
    if (BadRequest(r, ByteWriter().U8(0), !party || (!own && !sendAway), "a leave that is not one"))
        return true;
    std::vector<Member> members = MembersOf(r, *party);
    const auto at = std::find_if(members.begin(), members.end(), [member](const Member& m) { return m.player == member; });
    if (at == members.end())
        return BadRequest(r, ByteWriter().U8(0), true, "player " + std::to_string(member) + " is not of the party");
    if (sendAway && members.front().player != r.Player())
        return BadRequest(r, ByteWriter().U8(0), true, "only the party's leader sends a member away");
    ByteWriter told;
    told.U8(1).U8(static_cast<uint8_t>(way)).U32(static_cast<uint32_t>(member));
    WriteText(told, NameOf(r, member));
    TellMembers(r, *party, 7, 5, told.Data());
    const bool leaderLeft = at == members.begin();
    TakeMember(r, member);
    members.erase(at);
    if (members.size() <= 1)
    {
        // One left alone: its party ends.
        for (const Member& m : members)
        {
            TakeMember(r, m.player);
            if (m.player == r.Player())
                r.Send(7, 7, ByteWriter().U8(1));
            else
                r.SendToPlayer(m.player, 7, 7, ByteWriter().U8(1));
        }
        return true;
    }
    if (leaderLeft)
    {
        // The next member leads, under the party's new key; the others keep their order.
        const int64_t next = members.front().player;
        int slot = 1;
        for (const Member& m : members)
            PutMember(r, next, m.player, slot++);
        TellMembers(r, next, 7, 3, Roster(r, next, kNewLeader));
    }
    return true;
}

// A member entering the game hears its party's roster.
void TellParty(Request& r)
{
    if (const auto party = PartyOf(r, r.Player()))
        r.Send(7, 3, Roster(r, *party, kRoster));
}
} // namespace PartyRules

void RegisterParty(GameRules& rules)
{
    using namespace PartyRules;
    rules.Schema("CREATE TABLE IF NOT EXISTS party_members(player INTEGER PRIMARY KEY, party INTEGER NOT NULL, slot INTEGER NOT NULL)");
    rules.Schema("CREATE TABLE IF NOT EXISTS party_invitations(inviter INTEGER NOT NULL, invited INTEGER NOT NULL, at REAL NOT NULL, "
                 "PRIMARY KEY(inviter, invited))");
    rules.On(7, 1, PlayerRequest(OnInvite));
    rules.On(7, 5, PlayerRequest(OnLeave));
    rules.On(7, 6, PlayerRequest(OnCandidates));
    rules.On(4, 141, PlayerRequest(OnAnswer));
    rules.EnterGame(TellParty);
}
} // namespace Tools::Game
