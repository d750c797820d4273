// The party (module 7, window 35): parties of up to three players kept in the state, formed by
// invitation. An invitation (7,1) to a player in the game asks it (4,140 of request kind 1, the
// inviter's name), and its answer (4,141) is told to the inviter (4,141 with the answer's text);
// an accepted one puts the invited player in the inviter's party (the inviter leading a new one) and
// tells every member in the game the roster (7,3). A member leaves or the leader sends one away
// (7,5), told to the members; a party left with one member ends (7,7); the leader hands the lead to
// a member (7,8: u32 the member; answered 1, every member in the game told the roster with its new
// leader, 7,3 of kind 2; refused 3, "That player is in another party.", for one not of the party, 2
// for a player who does not lead), the party then under the new leader's key; a leader leaving hands the
// lead to the next member. A member entering the game hears its party's roster.
//
// The candidate lists (7,6): the parties to join (list kind 1: each party with room by its leader in
// the game, its member count as the extra byte) and the players to invite (list kind 2: the other
// players of the state who have logged in on the server since it started, the server keeping a
// connection's session when it closes), each with its lord's figure and level as the state has them
// and the line of the map it stands on.
//
// An application (7,9) names a player whose party the player asks to join (a player in no party is
// asked to lead a new one): its leader in the game is asked at once (4,140 of request kind 4, the
// applicant's name), and the application is kept in the state for the box's minute and a margin.
// The leader's answer (4,141 of kind 4) puts the applicant in the party, every member in the game
// told the roster (7,3) and the joining (4,141 code 12, which the applicant passes over as its own);
// a refusal is told to the applicant (its words). An applicant not in the game then finds the party
// at its next login. Refusals of an application: 2 the player is not in the game (or none, or the
// own), 3 the party full, 4 the applicant in a party already.
//
// The party's loot option (7,13: u8 0 free for all, 1 by turns, 2 the leader) and its march (7,15:
// i8 1 to march, 0 to stop) are the leader's to set and kept with the party, which every roster
// (7,3) carries. An option set is answered 0 and the option to every member in the game; one asked
// by a member who does not lead, out of the party or out of range is refused 1, nothing changed. A
// march started or stopped is answered 0 and told to every member in the game (7,16 result 1, the
// state); refused in the game's words (7,15): 3 not the leader of a party, or the march already as
// asked; 4 a member not in the game; 5 a member on another line of the map.
//
// A join from a party's recruitment line (7,17: u32 the player who posted it) finds that player in the
// game: answered 0, found 1, the map, the line it stands on and its id, after which the game applies
// (7,9) where it stands on that line, or offers to travel there; a player not in the game (or none,
// or the own) is refused 1 ("That player is not online.").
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
// The request between players of kind 4, an application to a party, and its texts.
constexpr uint8_t kApplication = 4;
constexpr uint32_t kApplyTitleText = 220125;
constexpr uint32_t kApplyBodyText = 220126;
// (4,141) code 12: a name, a text and a player: a member's joining told to the party.
constexpr uint8_t kJoinedParty = 12;
// An invitation waits as long as the request box counts down (a minute) and a margin, in days.
constexpr double kInvitationDays = 90.0 / 86400.0;
// (7,3) kinds: 0 the roster, 2 the roster with a new leader (the game names it).
constexpr uint8_t kRoster = 0;
constexpr uint8_t kNewLeader = 2;
// (7,5): 1 the member left, 2 the leader sent the member away.
constexpr uint8_t kLeft = 1;
constexpr uint8_t kSentAway = 2;
constexpr uint8_t kMemberStatus = 1;
// (7,8): 1 the lead handed on; 2 not the party's leader (only logged); 3 not of the party.
constexpr uint8_t kLeadHanded = 1;
constexpr uint8_t kNotLeading = 2;
constexpr uint8_t kOtherParty = 3;

// (7,13) and (7,15)/(7,16): the option set, refused; the march's refusals and its state told.
constexpr uint8_t kOptionSet = 0;
constexpr uint8_t kOptionRefused = 1;
constexpr uint8_t kMostOption = 2;
constexpr uint8_t kMarchAsked = 0;
constexpr uint8_t kCannotMarch = 3;
constexpr uint8_t kMemberAway = 4;
constexpr uint8_t kOtherLine = 5;
constexpr uint8_t kStateTold = 1;
// (7,17): 0 found (then 1: on a map), 1 not in the game.
constexpr uint8_t kJoinFound = 0;
constexpr uint8_t kFoundOnMap = 1;
constexpr uint8_t kJoinNotOnline = 1;

// The line of the map the player stands on, as the map entry gives it.
int64_t LineOf(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT num FROM player_values WHERE player = ? AND key = 'map.line'");
    q.Bind(1, player);
    return q.Step() && !q.IsNull(0) ? q.Int(0) : r.Content().RuleInt("map/mode", 1);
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
    std::vector<uint8_t> sizes;
    if (kind == kPlayers)
        others = PlayersInGame(r, false);
    else
    {
        const auto own = PartyOf(r, r.Player());
        Query q = r.State().Prepare("SELECT party, count(*) FROM party_members GROUP BY party ORDER BY party");
        while (q.Step())
        {
            const std::vector<Member> members = MembersOf(r, q.Int(0));
            if ((own && *own == q.Int(0)) || members.empty() || members.size() >= kMostMembers ||
                r.Game().ConnectionsOf(members.front().player, true).empty())
                continue;
            others.push_back(members.front().player);
            sizes.push_back(static_cast<uint8_t>(members.size()));
        }
    }
    ByteWriter w;
    w.U8(kListed).U8(kind).U16(static_cast<uint16_t>(others.size()));
    const auto map = static_cast<uint16_t>(r.Content().RuleInt("map/id", 0));
    for (size_t i = 0; i < others.size(); ++i)
    {
        const int64_t id = others[i];
        const auto player = Player(r, id);
        const LordOf lord = PlayerLord(r, id);
        w.U32(static_cast<uint32_t>(id));
        WriteFixedText(w, player ? player->name : std::string(), kNameUnits);
        w.U8(0).U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.skin));
        w.U16(map).U8(static_cast<uint8_t>(LineOf(r, id)));
        if (kind == kParties)
            w.U8(sizes[i]);
    }
    r.Send(7, 6, w);
    return true;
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

// The party's option and march state (0 for a party that never set them).
struct Settings
{
    uint8_t option = 0;
    uint8_t state = 0;
};

Settings SettingsOf(Request& r, int64_t party)
{
    Query q = r.State().Prepare("SELECT option, state FROM party_settings WHERE party = ?");
    q.Bind(1, party);
    Settings out;
    if (q.Step())
        out = {static_cast<uint8_t>(q.Int(0)), static_cast<uint8_t>(q.Int(1))};
    return out;
}

void SetSettings(Request& r, int64_t party, const Settings& settings)
{
    Query q = r.State().Prepare("INSERT INTO party_settings(party, option, state) VALUES (?, ?, ?) "
                                "ON CONFLICT(party) DO UPDATE SET option = excluded.option, state = excluded.state");
    q.Bind(1, party).Bind(2, int64_t(settings.option)).Bind(3, int64_t(settings.state));
    q.Run();
}

// A party's settings under its new key (a new leader), or gone with it (to 0).
void MoveSettings(Request& r, int64_t party, int64_t to)
{
    Query q = r.State().Prepare(to == 0 ? "DELETE FROM party_settings WHERE party = ?"
                                        : "UPDATE party_settings SET party = ? WHERE party = ?");
    if (to == 0)
        q.Bind(1, party);
    else
        q.Bind(1, to).Bind(2, party);
    q.Run();
}

// (7,3): u8 kind, u8 n, n members, u8 option, u8 state.
Bytes Roster(Request& r, int64_t party, uint8_t kind)
{
    const std::vector<Member> members = MembersOf(r, party);
    ByteWriter w;
    w.U8(kind).U8(static_cast<uint8_t>(members.size()));
    for (const Member& m : members)
        WriteMember(r, w, m);
    const Settings settings = SettingsOf(r, party);
    w.U8(settings.option).U8(settings.state);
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
bool AnswerWords(Request& r, uint8_t kind, uint32_t text, const std::string& why)
{
    r.Note("a party request's answer not taken: " + why);
    r.Send(4, 141, ByteWriter().U8(kind).U8(kWords).U32(text));
    return true;
}

// The joiner put in the leader's party (a new one led by the leader when it has none); its slot the
// first free. The words of why not otherwise (the joiner in a party, the party full).
std::optional<uint32_t> AddToParty(Request& r, int64_t leader, int64_t joiner, int64_t& party)
{
    if (PartyOf(r, joiner))
        return kCannotJoinText;
    party = PartyOf(r, leader).value_or(0);
    if (party == 0)
    {
        party = leader;
        PutMember(r, party, leader, 1);
    }
    const std::vector<Member> members = MembersOf(r, party);
    if (members.size() >= kMostMembers)
        return kFullText;
    int slot = 1;
    while (std::any_of(members.begin(), members.end(), [slot](const Member& m) { return m.slot == slot; }))
        ++slot;
    PutMember(r, party, joiner, slot);
    return std::nullopt;
}

// A request of another player kept while its box counts down: the one of `from` to `to`, and those
// gone stale for `to`.
struct Waiting
{
    const char* find;
    const char* take;
};
constexpr Waiting kInvitations{"SELECT at FROM party_invitations WHERE inviter = ? AND invited = ?",
                               "DELETE FROM party_invitations WHERE invited = ? AND (inviter = ? OR at + ? < ?)"};
constexpr Waiting kApplications{"SELECT at FROM party_applications WHERE applicant = ? AND leader = ?",
                                "DELETE FROM party_applications WHERE leader = ? AND (applicant = ? OR at + ? < ?)"};

// Whether the request of `from` to `to` waits still; it and the stale ones are taken out.
bool TakeWaiting(Request& r, const Waiting& table, int64_t from, int64_t to)
{
    Query q = r.State().Prepare(table.find);
    q.Bind(1, from).Bind(2, to);
    const bool waiting = q.Step() && q.Real(0) + kInvitationDays >= r.Now();
    Query gone = r.State().Prepare(table.take);
    gone.Bind(1, to).Bind(2, from).Bind(3, kInvitationDays).Bind(4, r.Now());
    gone.Run();
    return waiting;
}

// The other's answer told to the one who asked: u8 kind, u8 2, the answering player's name, u32 text.
Bytes Answered(Request& r, uint8_t kind, uint32_t text)
{
    ByteWriter told;
    told.U8(kind).U8(kAnswered);
    WriteText(told, NameOf(r, r.Player()));
    told.U32(text);
    return told.Data();
}

// (4,141) of an invitation: the invited player answers the inviter.
bool AnswerInvitation(Request& r, int8_t answer, int64_t inviter)
{
    if (!TakeWaiting(r, kInvitations, inviter, r.Player()))
        return AnswerWords(r, kInvitation, kExpiredText, "no invitation of player " + std::to_string(inviter) + " waits");
    if (answer != kAccept)
    {
        r.Send(4, 141, ByteWriter().U8(kInvitation).U8(kTaken));
        r.SendToPlayer(inviter, 4, 141, Answered(r, kInvitation, kTurnedDownText));
        return true;
    }
    int64_t party = 0;
    if (const auto refused = AddToParty(r, inviter, r.Player(), party))
        return AnswerWords(r, kInvitation, *refused, "player " + std::to_string(r.Player()) + " cannot join the party of player " + std::to_string(inviter));
    r.Send(4, 141, ByteWriter().U8(kInvitation).U8(kTaken));
    r.SendToPlayer(inviter, 4, 141, Answered(r, kInvitation, kJoinedText));
    TellMembers(r, party, 7, 3, Roster(r, party, kRoster));
    return true;
}

// (4,141) of an application: the leader (or the player asked to lead) answers the applicant.
bool AnswerApplication(Request& r, int8_t answer, int64_t applicant)
{
    if (!TakeWaiting(r, kApplications, applicant, r.Player()))
        return AnswerWords(r, kApplication, kExpiredText, "no application of player " + std::to_string(applicant) + " waits");
    if (answer != kAccept)
    {
        r.Send(4, 141, ByteWriter().U8(kApplication).U8(kTaken));
        r.SendToPlayer(applicant, 4, 141, Answered(r, kApplication, kTurnedDownText));
        return true;
    }
    int64_t party = 0;
    if (const auto refused = AddToParty(r, r.Player(), applicant, party))
        return AnswerWords(r, kApplication, *refused, "player " + std::to_string(applicant) + " cannot join the party");
    r.Send(4, 141, ByteWriter().U8(kApplication).U8(kTaken));
    // Every member hears of the joining (the applicant passes its own name over) and the roster; an
    // applicant out of the game finds the party at its next login.
    ByteWriter joined;
    joined.U8(kApplication).U8(kJoinedParty);
    WriteText(joined, NameOf(r, applicant));
    joined.U32(kJoinedText).U32(static_cast<uint32_t>(applicant));
    TellMembers(r, party, 4, 141, joined.Data());
    TellMembers(r, party, 7, 3, Roster(r, party, kRoster));
    return true;
}

// (4,141): i8 answer, u32 the request's value (the inviter, or the applicant), u8 request kind.
bool OnAnswer(Request& r)
{
    const int8_t answer = r.In().I8();
    const int64_t other = r.In().U32();
    const uint8_t kind = r.In().U8();
    // The game mode asks the players only for party invitations and applications.
    if ((kind != kInvitation && kind != kApplication) || !r.In().End())
        return false;
    return kind == kInvitation ? AnswerInvitation(r, answer, other) : AnswerApplication(r, answer, other);
}

// (7,9): u32 a player whose party the player asks to join: u8 result.
bool OnApply(Request& r)
{
    const int64_t named = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNotInGame)))
        return true;
    if (named == r.Player() || IsSamplePlayer(named) || !Player(r, named))
        return BadRequest(r, ByteWriter().U8(kNotInGame), true, "an application to player " + std::to_string(named) + ", who is none to join");
    // The party's leader answers for it.
    const auto party = PartyOf(r, named);
    const std::vector<Member> members = party ? MembersOf(r, *party) : std::vector<Member>{};
    const int64_t leader = members.empty() ? named : members.front().player;
    if (r.Game().ConnectionsOf(leader, true).empty())
        return BadRequest(r, ByteWriter().U8(kNotInGame), true, "an application to the party of player " + std::to_string(leader) + ", who is not in the game");
    if (PartyOf(r, r.Player()))
        return BadRequest(r, ByteWriter().U8(kInParty), true, "an application from a player in a party");
    if (members.size() >= kMostMembers)
        return BadRequest(r, ByteWriter().U8(kPartyFull), true, "an application to a full party");
    Query q = r.State().Prepare("INSERT OR REPLACE INTO party_applications(applicant, leader, at) VALUES (?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, leader).Bind(3, r.Now());
    q.Run();
    // u32 title, u32 body, u32 the applicant, the applicant's name, u8 kind 4, u16 the map, u8 flag 0.
    ByteWriter ask;
    ask.U32(kApplyTitleText).U32(kApplyBodyText).U32(static_cast<uint32_t>(r.Player()));
    WriteText(ask, NameOf(r, r.Player()));
    ask.U8(kApplication).U16(static_cast<uint16_t>(r.Content().RuleInt("map/id", 0))).U8(0);
    r.SendToPlayer(leader, 4, 140, ask.Data());
    r.Send(7, 9, ByteWriter().U8(kAsked));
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
        MoveSettings(r, *party, 0);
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
        MoveSettings(r, *party, next);
        int slot = 1;
        for (const Member& m : members)
            PutMember(r, next, m.player, slot++);
        TellMembers(r, next, 7, 3, Roster(r, next, kNewLeader));
    }
    return true;
}

// The party the player leads (none when it leads none).
std::optional<int64_t> LedParty(Request& r)
{
    const auto party = PartyOf(r, r.Player());
    if (!party)
        return std::nullopt;
    const std::vector<Member> members = MembersOf(r, *party);
    if (members.empty() || members.front().player != r.Player())
        return std::nullopt;
    return party;
}

// (7,8): u32 a member: the lead passes to it.
bool OnHandLead(Request& r)
{
    const int64_t member = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNotLeading)))
        return true;
    const auto party = LedParty(r);
    if (!party || member == r.Player())
        return BadRequest(r, ByteWriter().U8(kNotLeading), true, "a lead handed on by a player who does not lead, or to itself");
    std::vector<Member> members = MembersOf(r, *party);
    const auto at = std::find_if(members.begin(), members.end(), [member](const Member& m) { return m.player == member; });
    if (at == members.end())
        return BadRequest(r, ByteWriter().U8(kOtherParty), true, "player " + std::to_string(member) + " is not of the party");
    const Member next = *at;
    members.erase(at);
    members.insert(members.begin(), next);
    MoveSettings(r, *party, member);
    int slot = 1;
    for (const Member& m : members)
        PutMember(r, member, m.player, slot++);
    r.Send(7, 8, ByteWriter().U8(kLeadHanded));
    TellMembers(r, member, 7, 3, Roster(r, member, kNewLeader));
    return true;
}

// (7,13): u8 option: u8 0 and the option, or u8 1.
bool OnOption(Request& r)
{
    const uint8_t option = r.In().U8();
    const auto party = LedParty(r);
    if (BadRequest(r, ByteWriter().U8(kOptionRefused), !party || option > kMostOption, "an option that is not the leader's to set"))
        return true;
    Settings settings = SettingsOf(r, *party);
    settings.option = option;
    SetSettings(r, *party, settings);
    TellMembers(r, *party, 7, 13, ByteWriter().U8(kOptionSet).U8(option));
    return true;
}

// (7,15): i8 the state asked (1 march, 0 stop): u8 0, then (7,16) u8 1 and the state to every member.
bool OnMarch(Request& r)
{
    const int8_t asked = r.In().I8();
    const auto party = LedParty(r);
    if (BadRequest(r, ByteWriter().U8(kCannotMarch), !party || (asked != 0 && asked != 1), "a march that is not the leader's"))
        return true;
    Settings settings = SettingsOf(r, *party);
    if (settings.state == asked)
        return BadRequest(r, ByteWriter().U8(kCannotMarch), true, "the march already as asked");
    if (asked == 1)
    {
        const int64_t line = LineOf(r, r.Player());
        for (const Member& m : MembersOf(r, *party))
        {
            if (r.Game().ConnectionsOf(m.player, true).empty())
                return BadRequest(r, ByteWriter().U8(kMemberAway), true, "a member not in the game");
            if (LineOf(r, m.player) != line)
                return BadRequest(r, ByteWriter().U8(kOtherLine), true, "a member on another line");
        }
    }
    settings.state = static_cast<uint8_t>(asked);
    SetSettings(r, *party, settings);
    r.Send(7, 15, ByteWriter().U8(kMarchAsked));
    TellMembers(r, *party, 7, 16, ByteWriter().U8(kStateTold).U8(settings.state));
    return true;
}

// (7,17): u32 the player: u8 0, u8 1, u16 map, u8 line, u32 the player; or u8 1.
bool OnJoinQuery(Request& r)
{
    const int64_t other = r.In().U32();
    const bool inGame = other != r.Player() && Player(r, other) && !r.Game().ConnectionsOf(other, true).empty();
    if (BadRequest(r, ByteWriter().U8(kJoinNotOnline), !inGame, "a join to a player not in the game"))
        return true;
    r.Send(7, 17, ByteWriter()
                      .U8(kJoinFound)
                      .U8(kFoundOnMap)
                      .U16(static_cast<uint16_t>(r.Content().RuleInt("map/id", 0)))
                      .U8(static_cast<uint8_t>(LineOf(r, other)))
                      .U32(static_cast<uint32_t>(other)));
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
    rules.Schema("CREATE TABLE IF NOT EXISTS party_applications(applicant INTEGER NOT NULL, leader INTEGER NOT NULL, at REAL NOT NULL, "
                 "PRIMARY KEY(applicant, leader))");
    rules.On(7, 1, PlayerRequest(OnInvite));
    rules.On(7, 5, PlayerRequest(OnLeave));
    rules.On(7, 6, PlayerRequest(OnCandidates));
    rules.On(7, 8, PlayerRequest(OnHandLead));
    rules.On(7, 9, PlayerRequest(OnApply));
    rules.Schema("CREATE TABLE IF NOT EXISTS party_settings(party INTEGER PRIMARY KEY, option INTEGER NOT NULL, state INTEGER NOT NULL)");
    rules.On(4, 141, PlayerRequest(OnAnswer));
    rules.On(7, 13, PlayerRequest(OnOption));
    rules.On(7, 15, PlayerRequest(OnMarch));
    rules.On(7, 17, PlayerRequest(OnJoinQuery));
    rules.EnterGame(TellParty);
}
} // namespace Tools::Game
