// Player groups (module 10, window 137): a group founded (10,2) by a player in none, with a name no
// other group has; the groups of a side listed (10,1) and searched by number or name (10,19); an
// application (10,3) that joins at once where the group's join mode lets anyone in (2, 3), or waits
// for the leader (10,4 refuses, 10,6 accepts) and can be withdrawn (10,5); the group left (10,8),
// the lead passing to the longest-standing of the highest rank left, the last member's leaving ending
// the group; the group's record, members, settings, applicants and log (10,11-10,14, 10,23); its
// notice (10,15), permissions (10,16) and join settings (10,17), which the leader and the officers
// (rank 1) may change; a member removed (10,7) and a member's rank changed (10,18), the lead handed
// over, by a rank above that holds the permission of the group's grid; a player of no group invited
// (10,9), whose application then joins at once. Everything is kept in the state; the player's group
// is told with (10,20) as it changes and is the group of the account record at the next login, and
// the members in the game hear of those who join, leave or are removed (10,21), of rank changes
// (10,18) and of the notice (10,15); the leader and officers in the game see the applicants change
// (10,13), and an applicant in the game reads the answer as a system line (8,1 kind 6). A new state starts with the rules' groups of players outside it ("groups/outside"); a
// group founded takes the lowest number no group holds.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <cctype>

namespace Tools::Game
{
namespace GroupRules
{
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,
  side INTEGER NOT NULL, notice TEXT NOT NULL, join_mode INTEGER NOT NULL, join_level INTEGER NOT NULL,
  permissions BLOB NOT NULL, made REAL NOT NULL);
CREATE TABLE IF NOT EXISTS group_members(player INTEGER PRIMARY KEY, group_id INTEGER NOT NULL, rank INTEGER NOT NULL,
  joined REAL NOT NULL);
CREATE TABLE IF NOT EXISTS group_applicants(group_id INTEGER NOT NULL, player INTEGER NOT NULL, at REAL NOT NULL,
  PRIMARY KEY(group_id, player));
CREATE TABLE IF NOT EXISTS group_log(id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL, kind INTEGER NOT NULL,
  text INTEGER NOT NULL, name TEXT NOT NULL, at REAL NOT NULL);
CREATE TABLE IF NOT EXISTS group_invites(group_id INTEGER NOT NULL, player INTEGER NOT NULL, at REAL NOT NULL,
  PRIMARY KEY(group_id, player));
CREATE TABLE IF NOT EXISTS group_outsiders(player INTEGER PRIMARY KEY, name TEXT NOT NULL, level INTEGER NOT NULL);
)";
// The members of the groups of players outside the state are the sample's players
// (SamplePlayersFeature.cpp); a state file made before them keeps its members' names and levels in
// group_outsiders.
constexpr int kLeader = 0;
constexpr int kOfficer = 1;
constexpr int kMember = 3;
constexpr int kGridBytes = 27;
constexpr int kNameUnits = 16;
constexpr int kNoticeUnits = 50;
constexpr size_t kLogLines = 29;
// (10,2): 1 founded, 2 in a group already, 3 not now (a side or a name that cannot be used), 7 the
// level too low, 9 too little gold, 10 the name is taken.
constexpr uint8_t kFounded = 1;
constexpr uint8_t kInGroup = 2;
constexpr uint8_t kCreateNotNow = 3;
constexpr uint8_t kLevelTooLow = 7;
constexpr uint8_t kNoGold = 9;
constexpr uint8_t kNameTaken = 10;
// (10,3): 1 applied, 2 no such group, 3 applied already, 5 applications closed (the level), 7 joined
// (the game goes back), 10 not now (in a group already).
constexpr uint8_t kApplied = 1;
constexpr uint8_t kNoGroup = 2;
constexpr uint8_t kAppliedAlready = 3;
constexpr uint8_t kClosed = 5;
constexpr uint8_t kJoined = 7;
constexpr uint8_t kApplyNotNow = 10;
// Plain results: 1 done; 3 the rank may not; 4 not now; 5 not in a group (the notice's); 0 a request
// that is not one.
constexpr uint8_t kDone = 1;
constexpr uint8_t kRankMayNot = 3;
constexpr uint8_t kNotNow = 4;
constexpr uint8_t kNotInGroup = 5;
constexpr uint8_t kBad = 0;
// (10,19): 1 found, 2 nothing found.
constexpr uint8_t kFound = 1;
constexpr uint8_t kNothing = 2;
// (10,7), a member removed: 1 done, 3 the rank may not (or a member of the same rank or above), 4 no
// longer a member. (10,9), a player invited: 1 done, 4 the rank may not, 6 not now (in a group, the
// group full), 7 invited already, 8 not a player of the server. (10,18), a member's rank: 1 done, 3
// the rank may not, 6 the rank is full.
constexpr uint8_t kRemoveMayNot = 3;
constexpr uint8_t kRemoveGone = 4;
constexpr uint8_t kInviteMayNot = 4;
constexpr uint8_t kInviteNotNow = 6;
constexpr uint8_t kInvitedAlready = 7;
constexpr uint8_t kInviteUnknown = 8;
constexpr uint8_t kRankMayNotChange = 3;
constexpr uint8_t kRankFull = 6;
// The permission columns of a rank: the notice, an invitation, the applicants cleared, a member's
// rank, a member removed.
constexpr int kPermitNotice = 0;
constexpr int kPermitInvite = 1;
constexpr int kPermitClear = 3;
constexpr int kPermitRank = 4;
constexpr int kPermitRemove = 5;
// (10,21): a member joined (1) or left (2).
constexpr uint8_t kMemberJoined = 1;
constexpr uint8_t kMemberLeft = 2;

struct Group
{
    int64_t id = 0;
    std::string name;
    int side = 0;
    std::string notice;
    int joinMode = 0;
    int joinLevel = 0;
    Bytes permissions;
};

std::string Key(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

std::optional<Group> Load(Request& r, int64_t id)
{
    Query q = r.State().Prepare("SELECT id, name, side, notice, join_mode, join_level, permissions FROM groups WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step())
        return std::nullopt;
    Group g;
    g.id = q.Int(0);
    g.name = q.Text(1);
    g.side = static_cast<int>(q.Int(2));
    g.notice = q.Text(3);
    g.joinMode = static_cast<int>(q.Int(4));
    g.joinLevel = static_cast<int>(q.Int(5));
    g.permissions = q.Blob(6);
    g.permissions.resize(kGridBytes, 0);
    return g;
}

std::vector<uint16_t> LevelOptions(Request& r)
{
    std::vector<uint16_t> options;
    const Json& rule = r.Content().Rule("groups/joinLevels");
    if (rule.is_array())
        for (const Json& v : rule)
            if (v.is_number_integer() && options.size() < 255)
                options.push_back(static_cast<uint16_t>(v.get<int64_t>()));
    if (options.empty())
        options = {0, 10, 20};
    return options;
}

int MostMembers(Request& r) { return static_cast<int>(std::clamp<int64_t>(r.Content().RuleInt("groups/mostMembers", 30), 1, 255)); }

// The join level of a group: its option (index 0: none).
int JoinLevel(Request& r, const Group& g)
{
    const std::vector<uint16_t> options = LevelOptions(r);
    return g.joinLevel > 0 && size_t(g.joinLevel) < options.size() ? options[size_t(g.joinLevel)] : 0;
}

struct Member
{
    int64_t player = 0;
    int rank = kMember;
    double joined = 0;
};

std::vector<Member> Members(Request& r, int64_t group)
{
    std::vector<Member> members;
    Query q = r.State().Prepare("SELECT player, rank, joined FROM group_members WHERE group_id = ? ORDER BY rank, joined, player");
    q.Bind(1, group);
    while (q.Step())
        members.push_back({q.Int(0), static_cast<int>(q.Int(1)), q.Real(2)});
    return members;
}

std::string NameOf(Request& r, int64_t player)
{
    if (const auto p = Player(r, player))
        return p->name;
    Query q = r.State().Prepare("SELECT name FROM group_outsiders WHERE player = ?");
    q.Bind(1, player);
    return q.Step() ? q.Text(0) : std::string();
}

// A member's lord's level: the state's player's, or an outsider's as the rules gave it.
int64_t LevelOf(Request& r, int64_t player)
{
    if (Player(r, player))
        return PlayerLord(r, player).level;
    Query q = r.State().Prepare("SELECT level FROM group_outsiders WHERE player = ?");
    q.Bind(1, player);
    return q.Step() ? q.Int(0) : 0;
}

void Log(Request& r, int64_t group, const char* what, const std::string& name)
{
    const int64_t text = r.Content().RuleInt(std::string("groups/log/") + what, 0);
    if (text == 0)
        return;
    Query q = r.State().Prepare("INSERT INTO group_log(group_id, kind, text, name, at) VALUES (?, 2, ?, ?, ?)");
    q.Bind(1, group).Bind(2, text).Bind(3, name).Bind(4, r.Now());
    q.Run();
}

// A player's group on its account record (the login's) and told to it (10,20): the request's own
// player, or another one in the game.
void TellGroupOf(Request& r, int64_t player, int64_t group, int rank, const std::string& name)
{
    if (auto p = Player(r, player))
    {
        p->profile["groupId"] = group;
        Query u = r.State().Prepare("UPDATE players SET profile = ? WHERE id = ?");
        u.Bind(1, p->profile.dump()).Bind(2, player);
        u.Run();
    }
    ByteWriter w;
    w.U16(static_cast<uint16_t>(group)).U8(static_cast<uint8_t>(group ? rank : 0));
    WriteFixedText(w, name, kNameUnits);
    if (player == r.Player())
        r.Send(10, 20, w);
    else
        r.SendToPlayer(player, 10, 20, w);
}

void TellGroup(Request& r, int64_t group, int rank, const std::string& name) { TellGroupOf(r, r.Player(), group, rank, name); }

void Join(Request& r, int64_t player, const Group& g, int rank)
{
    Query q = r.State().Prepare("INSERT OR REPLACE INTO group_members(player, group_id, rank, joined) VALUES (?, ?, ?, ?)");
    q.Bind(1, player).Bind(2, g.id).Bind(3, int64_t{rank}).Bind(4, r.Now());
    q.Run();
    for (const char* sql : {"DELETE FROM group_applicants WHERE player = ?", "DELETE FROM group_invites WHERE player = ?"})
    {
        Query gone = r.State().Prepare(sql);
        gone.Bind(1, player);
        gone.Run();
    }
    Log(r, g.id, rank == kLeader ? "founded" : "joined", NameOf(r, player));
}

void WriteBrief(Request& r, ByteWriter& w, const Group& g)
{
    const std::vector<Member> members = Members(r, g.id);
    std::string leader;
    for (const Member& m : members)
        if (m.rank == kLeader)
            leader = NameOf(r, m.player);
    Query applied = r.State().Prepare("SELECT 1 FROM group_applicants WHERE group_id = ? AND player = ?");
    applied.Bind(1, g.id).Bind(2, r.Player());
    w.U16(static_cast<uint16_t>(g.id));
    WriteFixedText(w, g.name, kNameUnits);
    w.U8(1).U8(static_cast<uint8_t>(g.side)).U8(static_cast<uint8_t>(members.size())).U8(static_cast<uint8_t>(MostMembers(r)));
    WriteFixedText(w, leader, kNameUnits);
    w.U16(static_cast<uint16_t>(JoinLevel(r, g))).U8(applied.Step() ? 1 : 0);
}

// The request's player's group and rank; none when it is in none.
std::optional<std::pair<Group, int>> Own(Request& r)
{
    Query q = r.State().Prepare("SELECT group_id, rank FROM group_members WHERE player = ?");
    q.Bind(1, r.Player());
    if (!q.Step())
        return std::nullopt;
    const int rank = static_cast<int>(q.Int(1));
    const auto g = Load(r, q.Int(0));
    if (!g)
        return std::nullopt;
    return std::make_pair(*g, rank);
}

bool MayManage(int rank) { return rank == kLeader || rank == kOfficer; }

// Whether a rank holds a permission of the group's grid (the leader holds every one).
bool HasPermission(const Group& g, int rank, int index)
{
    if (rank == kLeader)
        return true;
    if (rank < 1 || rank > 3 || index < 0 || index >= 9)
        return false;
    const size_t at = size_t(rank - 1) * 9 + size_t(index);
    return at < g.permissions.size() && g.permissions[at] == 1;
}

// The group a player belongs to and its rank there; none when it belongs to none.
std::optional<Member> MemberOf(Request& r, int64_t player, int64_t& group)
{
    Query q = r.State().Prepare("SELECT group_id, rank, joined FROM group_members WHERE player = ?");
    q.Bind(1, player);
    if (!q.Step())
        return std::nullopt;
    group = q.Int(0);
    return Member{player, static_cast<int>(q.Int(1)), q.Real(2)};
}

// A frame to every member of the group in the game but the request's own player and the one left out.
void TellMembers(Request& r, int64_t group, int64_t except, uint8_t main, uint8_t sub, const Bytes& payload)
{
    for (const Member& m : Members(r, group))
        if (m.player != r.Player() && m.player != except)
            r.SendToPlayer(m.player, main, sub, payload);
}

// A member's record (10,12 and 10,21): the row's head number, the member, its rank and level, whether
// online (the members in the game), when last seen, where.
void WriteMember(Request& r, ByteWriter& w, size_t head, const Member& m)
{
    const Json& map = r.Content().Rule("map");
    const int64_t level = LevelOf(r, m.player);
    const bool online = m.player == r.Player() || !r.Game().ConnectionsOf(m.player).empty();
    w.U8(static_cast<uint8_t>(head)).U32(static_cast<uint32_t>(m.player));
    WriteFixedText(w, NameOf(r, m.player), kNameUnits);
    w.U8(static_cast<uint8_t>(m.rank)).U16(static_cast<uint16_t>(level)).U8(0).U32(0).U32(0).U32(0).U32(0);
    w.U8(online ? 1 : 0).U8(0).F64(m.player == r.Player() ? r.Now() : m.joined);
    w.U16(static_cast<uint16_t>(GameContent::Int(map, "id", 101))).U8(1).U8(0);
}

// The other members in the game hear of one who joined (10,21 1) or left (10,21 2).
void TellJoined(Request& r, int64_t group, int64_t player)
{
    int64_t in = 0;
    const auto m = MemberOf(r, player, in);
    if (!m)
        return;
    ByteWriter w;
    w.U8(kMemberJoined);
    WriteMember(r, w, Members(r, group).size(), *m);
    TellMembers(r, group, player, 10, 21, w);
}

Bytes LeftPush(int64_t player) { return ByteWriter().U8(kMemberLeft).U32(static_cast<uint32_t>(player)).U8(0); }


// A name of 1 to 16 UTF-16 units that is not blank and holds no control character.
bool NameCanBeUsed(const std::string& name, size_t most)
{
    std::u16string units;
    if (!Utf8ToUnits(name, units) || units.size() > most)
        return false;
    bool visible = false;
    for (char16_t u : units)
    {
        if (u < 0x20 || u == 0x7F)
            return false;
        visible = visible || u != u' ';
    }
    return visible || most == size_t(kNoticeUnits);
}

// ---- Requests ----

// (10,1): u8 side: the groups of the side.
bool OnList(Request& r)
{
    const uint8_t side = r.In().U8();
    if (BadRequest(r, ByteWriter().U16(0)))
        return true;
    Query q = r.State().Prepare("SELECT id FROM groups WHERE side = ? OR ? = 0 ORDER BY id");
    q.Bind(1, int64_t{side}).Bind(2, int64_t{side});
    std::vector<int64_t> ids;
    while (q.Step())
        ids.push_back(q.Int(0));
    ByteWriter w;
    w.U16(static_cast<uint16_t>(std::min<size_t>(ids.size(), 0xFFFF)));
    for (int64_t id : ids)
        if (const auto g = Load(r, id))
            WriteBrief(r, w, *g);
    r.Send(10, 1, w);
    return true;
}

// (10,2): string name, u8 side: a group founded, its founder leading it.
bool OnFound(Request& r)
{
    const std::string name = r.In().Text();
    const uint8_t side = r.In().U8();
    uint8_t code = 0;
    Query taken = r.State().Prepare("SELECT 1 FROM groups WHERE name_key = ?");
    taken.Bind(1, Key(name));
    const int64_t price = r.Content().RuleInt("groups/foundPrice", 0);
    if (!r.In().End() || (side != 1 && side != 2) || !NameCanBeUsed(name, kNameUnits))
        code = kCreateNotNow;
    else if (Own(r))
        code = kInGroup;
    else if (taken.Step())
        code = kNameTaken;
    else if (PlayerLord(r, r.Player()).level < r.Content().RuleInt("groups/foundLevel", 1))
        code = kLevelTooLow;
    else if (price > 0 && !Spend(r, Kind::kGold, price))
        code = kNoGold;
    if (code)
        return BadRequest(r, ByteWriter().U8(code), true, "the group " + name + " is not founded (" + std::to_string(code) + ")");
    Bytes permissions(kGridBytes, 0);
    std::fill(permissions.begin(), permissions.begin() + 9, uint8_t{1}); // the officers may do all
    // The lowest number no group holds (the outside groups' numbers are the rules').
    Query free = r.State().Prepare("SELECT min(id + 1) FROM (SELECT 0 AS id UNION ALL SELECT id FROM groups) "
                                   "WHERE id + 1 NOT IN (SELECT id FROM groups)");
    const int64_t number = free.Step() ? free.Int(0) : 1;
    Query q = r.State().Prepare("INSERT INTO groups(id, name, name_key, side, notice, join_mode, join_level, permissions, made) "
                                "VALUES (?, ?, ?, ?, '', ?, 0, ?, ?)");
    q.Bind(1, number).Bind(2, name).Bind(3, Key(name)).Bind(4, int64_t{side}).Bind(5, r.Content().RuleInt("groups/joinMode", 2));
    q.BindBlob(6, permissions).Bind(7, r.Now());
    if (number > 0xFFFF || !q.Run())
        return BadRequest(r, ByteWriter().U8(kCreateNotNow), true);
    const auto g = Load(r, r.State().LastInsertId());
    Join(r, r.Player(), *g, kLeader);
    TellGroup(r, g->id, kLeader, g->name);
    r.Send(10, 2, ByteWriter().U8(kFounded));
    return true;
}

void TellApplicants(Request& r, int64_t group);
void TellAnswer(Request& r, int64_t applicant, const std::string& group, bool accepted);

// (10,3): u16 group: an application, or a join where the group takes anyone.
bool OnApply(Request& r)
{
    const uint16_t id = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kBad)))
        return true;
    const auto g = Load(r, id);
    Query applied = r.State().Prepare("SELECT 1 FROM group_applicants WHERE group_id = ? AND player = ?");
    applied.Bind(1, int64_t{id}).Bind(2, r.Player());
    // A player the group invited joins at once, whatever its join mode and level.
    Query invited = r.State().Prepare("SELECT 1 FROM group_invites WHERE group_id = ? AND player = ?");
    invited.Bind(1, int64_t{id}).Bind(2, r.Player());
    const bool invitation = invited.Step();
    uint8_t code = 0;
    if (!g)
        code = kNoGroup;
    else if (Own(r))
        code = kApplyNotNow;
    else if (applied.Step())
        code = kAppliedAlready;
    else if ((!invitation && PlayerLord(r, r.Player()).level < JoinLevel(r, *g)) || static_cast<int>(Members(r, g->id).size()) >= MostMembers(r))
        code = kClosed;
    if (code)
        return BadRequest(r, ByteWriter().U8(code), true,
                          "the application to group " + std::to_string(id) + " is refused (" + std::to_string(code) + ")");
    if (invitation || g->joinMode == 2 || g->joinMode == 3)
    {
        Join(r, r.Player(), *g, kMember);
        TellGroup(r, g->id, kMember, g->name);
        TellJoined(r, g->id, r.Player());
        r.Send(10, 3, ByteWriter().U8(kJoined));
        return true;
    }
    Query q = r.State().Prepare("INSERT INTO group_applicants(group_id, player, at) VALUES (?, ?, ?)");
    q.Bind(1, int64_t{id}).Bind(2, r.Player()).Bind(3, r.Now());
    q.Run();
    TellApplicants(r, id);
    r.Send(10, 3, ByteWriter().U8(kApplied));
    return true;
}

// (10,5): u16 group: the application withdrawn.
bool OnWithdraw(Request& r)
{
    const uint16_t id = r.In().U16();
    Query applied = r.State().Prepare("SELECT 1 FROM group_applicants WHERE group_id = ? AND player = ?");
    applied.Bind(1, int64_t{id}).Bind(2, r.Player());
    if (BadRequest(r, ByteWriter().U8(kBad), !applied.Step()))
        return true;
    Query q = r.State().Prepare("DELETE FROM group_applicants WHERE group_id = ? AND player = ?");
    q.Bind(1, int64_t{id}).Bind(2, r.Player());
    q.Run();
    TellApplicants(r, id);
    r.Send(10, 5, ByteWriter().U8(kDone));
    return true;
}

// (10,4) and (10,6): u32 applicant: refused (10,4) or taken in (10,6) by the leader or an officer.
bool OnAnswer(Request& r, bool accept)
{
    const uint8_t sub = accept ? 6 : 4;
    const uint32_t applicant = r.In().U32();
    const auto own = Own(r);
    Query q = r.State().Prepare("SELECT 1 FROM group_applicants WHERE group_id = ? AND player = ?");
    q.Bind(1, own ? own->first.id : 0).Bind(2, int64_t{applicant});
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    if (!MayManage(own->second))
    {
        r.Refuse(10, sub, ByteWriter().U8(kRankMayNot));
        return true;
    }
    if (!q.Step())
    {
        r.Refuse(10, sub, ByteWriter().U8(kNotNow));
        return true;
    }
    Query gone = r.State().Prepare("DELETE FROM group_applicants WHERE group_id = ? AND player = ?");
    gone.Bind(1, own->first.id).Bind(2, int64_t{applicant});
    gone.Run();
    if (accept)
    {
        Query member = r.State().Prepare("SELECT 1 FROM group_members WHERE player = ?");
        member.Bind(1, int64_t{applicant});
        if (member.Step() || static_cast<int>(Members(r, own->first.id).size()) >= MostMembers(r))
        {
            r.Refuse(10, sub, ByteWriter().U8(kNotNow));
            return true;
        }
        Join(r, applicant, own->first, kMember);
        // The new member's account names the group at its next login; in the game it hears at once,
        // and so do the members in the game.
        TellGroupOf(r, applicant, own->first.id, kMember, own->first.name);
        TellJoined(r, own->first.id, applicant);
        int64_t group = 0;
        if (const auto m = MemberOf(r, applicant, group))
        {
            ByteWriter w;
            w.U8(kMemberJoined);
            WriteMember(r, w, Members(r, group).size(), *m);
            r.Send(10, 21, w);
        }
    }
    TellAnswer(r, applicant, own->first.name, accept);
    TellApplicants(r, own->first.id);
    r.Send(10, sub, ByteWriter().U8(kDone));
    return true;
}

bool OnRefuseApplicant(Request& r) { return OnAnswer(r, false); }
bool OnAcceptApplicant(Request& r) { return OnAnswer(r, true); }

// (10,8), no payload: the group left.
bool OnLeave(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    const Group& g = own->first;
    Query gone = r.State().Prepare("DELETE FROM group_members WHERE player = ?");
    gone.Bind(1, r.Player());
    gone.Run();
    Log(r, g.id, "left", NameOf(r, r.Player()));
    const std::vector<Member> left = Members(r, g.id);
    if (left.empty())
    {
        for (const char* sql : {"DELETE FROM groups WHERE id = ?", "DELETE FROM group_applicants WHERE group_id = ?",
                                "DELETE FROM group_log WHERE group_id = ?", "DELETE FROM group_invites WHERE group_id = ?"})
        {
            Query q = r.State().Prepare(sql);
            q.Bind(1, g.id);
            q.Run();
        }
    }
    else if (own->second == kLeader)
    {
        // The members come ordered by rank and by when they joined: the first leads now.
        Query lead = r.State().Prepare("UPDATE group_members SET rank = ? WHERE player = ?");
        lead.Bind(1, int64_t{kLeader}).Bind(2, left.front().player);
        lead.Run();
        const Bytes rank = ByteWriter().U8(kDone).U32(static_cast<uint32_t>(left.front().player)).U8(kLeader);
        TellMembers(r, g.id, 0, 10, 18, rank);
        TellGroupOf(r, left.front().player, g.id, kLeader, g.name);
    }
    TellMembers(r, g.id, 0, 10, 21, LeftPush(r.Player()));
    r.Send(10, 8, ByteWriter().U8(kDone));
    TellGroup(r, 0, 0, std::string());
    return true;
}

// (10,7): u32 member: the member removed by a rank above its own that holds the permission. The
// removed player, in the game, leaves the group's window (10,21 of itself) and is in no group (10,20);
// the members in the game see it go.
bool OnRemove(Request& r)
{
    const uint32_t target = r.In().U32();
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    const Group& g = own->first;
    int64_t group = 0;
    const auto member = MemberOf(r, target, group);
    uint8_t code = 0;
    if (!HasPermission(g, own->second, kPermitRemove))
        code = kRemoveMayNot;
    else if (!member || group != g.id)
        code = kRemoveGone;
    else if (target == r.Player() || (own->second != kLeader && member->rank <= own->second) || member->rank == kLeader)
        code = kRemoveMayNot;
    if (code)
        return BadRequest(r, ByteWriter().U8(code), true, "member " + std::to_string(target) + " is not removed (" + std::to_string(code) + ")");
    Query gone = r.State().Prepare("DELETE FROM group_members WHERE player = ?");
    gone.Bind(1, int64_t{target});
    gone.Run();
    Log(r, g.id, "removed", NameOf(r, target));
    const Bytes left = LeftPush(target);
    r.SendToPlayer(target, 10, 21, left);
    TellGroupOf(r, target, 0, 0, std::string());
    TellMembers(r, g.id, target, 10, 21, left);
    r.Send(10, 21, left);
    r.Send(10, 7, ByteWriter().U8(kDone));
    return true;
}

// (10,9): u32 player: a player of no group invited by a rank that holds the permission; the invitation
// is kept, and the invited player's application to the group (10,3) joins it at once.
bool OnInvite(Request& r)
{
    const uint32_t target = r.In().U32();
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad)))
        return true;
    int64_t group = 0;
    Query invited = r.State().Prepare("SELECT 1 FROM group_invites WHERE group_id = ? AND player = ?");
    invited.Bind(1, own ? own->first.id : 0).Bind(2, int64_t{target});
    uint8_t code = 0;
    if (!own)
        code = kInviteNotNow;
    else if (!HasPermission(own->first, own->second, kPermitInvite))
        code = kInviteMayNot;
    else if (!Player(r, target))
        code = kInviteUnknown;
    else if (target == r.Player() || MemberOf(r, target, group) || static_cast<int>(Members(r, own->first.id).size()) >= MostMembers(r))
        code = kInviteNotNow;
    else if (invited.Step())
        code = kInvitedAlready;
    if (code)
        return BadRequest(r, ByteWriter().U8(code), true, "player " + std::to_string(target) + " is not invited (" + std::to_string(code) + ")");
    Query q = r.State().Prepare("INSERT INTO group_invites(group_id, player, at) VALUES (?, ?, ?)");
    q.Bind(1, own->first.id).Bind(2, int64_t{target}).Bind(3, r.Now());
    q.Run();
    r.Send(10, 9, ByteWriter().U8(kDone));
    return true;
}

// The most members a rank holds (ranks 1 and 2 by the rules, 3 the group's most).
int RankLimit(Request& r, int rank)
{
    if (rank == 1)
        return static_cast<int>(r.Content().RuleInt("groups/officers", 2));
    if (rank == 2)
        return static_cast<int>(r.Content().RuleInt("groups/elders", 4));
    return MostMembers(r);
}

// (10,18): u32 member, u8 rank (0 the leader .. 3): a member's rank changed by a rank above both, or
// by the leader, who may hand the lead over (and takes the member's rank). Every member in the game
// hears of each change (10,18), the member whose rank it is its group's record too (10,20).
bool OnRank(Request& r)
{
    const uint32_t target = r.In().U32();
    const uint8_t rank = r.In().U8();
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own || rank > 3))
        return true;
    const Group& g = own->first;
    int64_t group = 0;
    const auto member = MemberOf(r, target, group);
    uint8_t code = 0;
    if (!HasPermission(g, own->second, kPermitRank) || !member || group != g.id || target == r.Player() || member->rank == rank)
        code = kRankMayNotChange;
    else if (own->second != kLeader && (member->rank <= own->second || rank <= own->second))
        code = kRankMayNotChange;
    else if (rank != kLeader)
    {
        int holding = 0;
        for (const Member& m : Members(r, g.id))
            holding += m.rank == rank ? 1 : 0;
        if (holding >= RankLimit(r, rank))
            code = kRankFull;
    }
    if (code)
        return BadRequest(r, ByteWriter().U8(code), true,
                          "the rank of member " + std::to_string(target) + " does not change (" + std::to_string(code) + ")");
    std::vector<std::pair<int64_t, int>> changes = {{int64_t{target}, rank}};
    if (rank == kLeader)
        changes.emplace_back(r.Player(), member->rank);
    for (const auto& [player, now] : changes)
    {
        Query q = r.State().Prepare("UPDATE group_members SET rank = ? WHERE player = ?");
        q.Bind(1, int64_t{now}).Bind(2, player);
        q.Run();
        Log(r, g.id, "ranked", NameOf(r, player));
        TellGroupOf(r, player, g.id, now, g.name);
    }
    for (const auto& [player, now] : changes)
    {
        const Bytes told = ByteWriter().U8(kDone).U32(static_cast<uint32_t>(player)).U8(static_cast<uint8_t>(now));
        TellMembers(r, g.id, 0, 10, 18, told);
        r.Send(10, 18, told);
    }
    return true;
}

// (10,11), no payload: the group's record.
bool OnRecord(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    const Group& g = own->first;
    ByteWriter w;
    w.U8(1).U16(static_cast<uint16_t>(g.id));
    WriteFixedText(w, g.name, kNameUnits);
    w.U8(static_cast<uint8_t>(g.side)).U8(0).U8(static_cast<uint8_t>(Members(r, g.id).size())).U32(0).U32(0);
    WriteFixedText(w, g.notice, kNoticeUnits);
    w.U8(0).U8(0).U8(0).U8(0).U8(1).U32(1000).U32(0);
    w.U8(static_cast<uint8_t>(r.Content().RuleInt("groups/officers", 2))).U8(static_cast<uint8_t>(r.Content().RuleInt("groups/elders", 4)));
    w.U8(static_cast<uint8_t>(MostMembers(r)));
    r.Send(10, 11, w);
    return true;
}

// (10,12), no payload: the members.
bool OnMembers(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    const std::vector<Member> members = Members(r, own->first.id);
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i)
        WriteMember(r, w, i + 1, members[i]);
    r.Send(10, 12, w);
    return true;
}

// (10,13), no payload: the applicants.
Bytes ApplicantList(Request& r, int64_t group)
{
    Query q = r.State().Prepare("SELECT player FROM group_applicants WHERE group_id = ? ORDER BY at, player");
    q.Bind(1, group);
    std::vector<int64_t> ids;
    while (q.Step() && ids.size() < 255)
        ids.push_back(q.Int(0));
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(ids.size()));
    for (int64_t id : ids)
    {
        w.U32(static_cast<uint32_t>(id));
        WriteFixedText(w, NameOf(r, id), kNameUnits);
        w.U16(static_cast<uint16_t>(LevelOf(r, id))).U8(0);
        WriteFixedText(w, std::string(), kNameUnits);
    }
    return w;
}

bool OnApplicants(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    r.Send(10, 13, ApplicantList(r, own->first.id));
    return true;
}

// The group's leader and officers in the game (but the request's own player) see its applicants as
// they change: an application, its withdrawal, another's answer.
void TellApplicants(Request& r, int64_t group)
{
    const Bytes list = ApplicantList(r, group);
    for (const Member& m : Members(r, group))
        if (m.player != r.Player() && MayManage(m.rank))
            r.SendToPlayer(m.player, 10, 13, list);
}

// The applicant hears of the answer at once where it is in the game, as a line of the system channel.
void TellAnswer(Request& r, int64_t applicant, const std::string& group, bool accepted)
{
    ByteWriter w;
    w.U8(6).U8(1);
    WriteText(w, accepted ? "Your application to " + group + " is accepted." : "Your application to " + group + " is refused.");
    r.SendToPlayer(applicant, 8, 1, w);
}

void WriteSettings(Request& r, ByteWriter& w, const Group& g, int rank)
{
    const std::vector<uint16_t> options = LevelOptions(r);
    w.U8(static_cast<uint8_t>(g.joinMode)).U8(static_cast<uint8_t>(g.joinLevel)).U8(static_cast<uint8_t>(options.size()));
    for (uint16_t o : options)
        w.U16(o);
    w.Raw(g.permissions);
    // The leader may change every permission of the ranks below it.
    for (int i = 0; i < kGridBytes; ++i)
        w.U8(rank == kLeader ? 2 : 0);
}

// (10,14), no payload: the group's settings.
bool OnSettings(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    ByteWriter w;
    w.U8(1);
    WriteSettings(r, w, own->first, own->second);
    r.Send(10, 14, w);
    return true;
}

// (10,15): string notice: the group's notice, at most the rules' characters (45).
bool OnNotice(Request& r)
{
    const std::string notice = r.In().Text();
    const auto own = Own(r);
    uint8_t code = 0;
    if (!r.In().End())
        code = kBad;
    else if (!own)
        code = kNotInGroup;
    else if (!MayManage(own->second))
        code = kRankMayNot;
    else if (CountCharacters(notice) < 0 || CountCharacters(notice) > r.Content().RuleInt("groups/noticeMost", 45) ||
             !NameCanBeUsed(notice, kNoticeUnits))
        code = kNotNow;
    if (code != 0 || !own)
        return BadRequest(r, ByteWriter().U8(code), true);
    Query q = r.State().Prepare("UPDATE groups SET notice = ? WHERE id = ?");
    q.Bind(1, notice).Bind(2, own->first.id);
    q.Run();
    ByteWriter w;
    w.U8(kDone);
    WriteFixedText(w, notice, kNoticeUnits);
    // The members in the game read the new notice at once.
    TellMembers(r, own->first.id, 0, 10, 15, w);
    r.Send(10, 15, w);
    return true;
}

// (10,16): 27 bytes: the permissions of ranks 1-3, 0 or 1 each; the leader's to change. A refusal
// tells the kept ones back (result 3).
bool OnPermissions(Request& r)
{
    Bytes grid;
    for (int i = 0; i < kGridBytes; ++i)
        grid.push_back(r.In().U8());
    const auto own = Own(r);
    const bool good = r.In().End() && std::all_of(grid.begin(), grid.end(), [](uint8_t b) { return b <= 1; });
    if (!good || !own || own->second != kLeader)
    {
        ByteWriter w;
        w.U8(own ? kRankMayNot : kBad);
        if (own)
            w.Raw(own->first.permissions);
        r.Refuse(10, 16, w);
        return true;
    }
    Query q = r.State().Prepare("UPDATE groups SET permissions = ? WHERE id = ?");
    q.BindBlob(1, grid).Bind(2, own->first.id);
    q.Run();
    r.Send(10, 16, ByteWriter().U8(kDone));
    return true;
}

// (10,17): u8 join mode (0, 2 or 3), u8 join level index: the leader's or an officer's to change.
bool OnJoinSettings(Request& r)
{
    const uint8_t mode = r.In().U8();
    const uint8_t level = r.In().U8();
    const auto own = Own(r);
    const bool good = r.In().End() && (mode == 0 || mode == 2 || mode == 3) && level < LevelOptions(r).size();
    if (!good || !own || !MayManage(own->second))
    {
        ByteWriter w;
        w.U8(own ? kRankMayNot : kBad);
        if (own)
            w.U8(static_cast<uint8_t>(own->first.joinMode)).U8(static_cast<uint8_t>(own->first.joinLevel));
        r.Refuse(10, 17, w);
        return true;
    }
    Query q = r.State().Prepare("UPDATE groups SET join_mode = ?, join_level = ? WHERE id = ?");
    q.Bind(1, int64_t{mode}).Bind(2, int64_t{level}).Bind(3, own->first.id);
    q.Run();
    r.Send(10, 17, ByteWriter().U8(kDone));
    return true;
}

// (10,19): u8 mode; mode 1: u16 number; otherwise string name: a group found by its number or name.
bool OnSearch(Request& r)
{
    const uint8_t mode = r.In().U8();
    int64_t id = 0;
    if (mode == 1)
        id = r.In().U16();
    else
    {
        const std::string name = r.In().Text();
        Query q = r.State().Prepare("SELECT id FROM groups WHERE name_key = ?");
        q.Bind(1, Key(name));
        id = q.Step() ? q.Int(0) : 0;
    }
    if (BadRequest(r, ByteWriter().U8(kNothing)))
        return true;
    const auto g = Load(r, id);
    if (!g)
    {
        r.Send(10, 19, ByteWriter().U8(kNothing));
        return true;
    }
    ByteWriter w;
    w.U8(kFound).U8(static_cast<uint8_t>(g->side));
    WriteBrief(r, w, *g);
    r.Send(10, 19, w);
    return true;
}

// (10,23): i8 0, i8 29: the group's log, the last lines.
bool OnLog(Request& r)
{
    r.In().U8();
    r.In().U8();
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(kBad), !own))
        return true;
    Query q = r.State().Prepare("SELECT kind, text, name, at FROM group_log WHERE group_id = ? ORDER BY id DESC LIMIT ?");
    q.Bind(1, own->first.id).Bind(2, static_cast<int64_t>(kLogLines));
    ByteWriter lines;
    uint8_t n = 0;
    while (q.Step())
    {
        ++n;
        lines.U8(static_cast<uint8_t>(q.Int(0))).U32(static_cast<uint32_t>(q.Int(1)));
        WriteText(lines, q.Text(2));
        lines.F64(q.Real(3));
    }
    r.Send(10, 23, ByteWriter().U8(1).U8(n).Raw(lines));
    return true;
}

// (10,27), no payload: the applicants cleared.
bool OnClearApplicants(Request& r)
{
    const auto own = Own(r);
    if (BadRequest(r, ByteWriter().U8(own ? 2 : kBad), !own || !MayManage(own->second)))
        return true;
    Query q = r.State().Prepare("DELETE FROM group_applicants WHERE group_id = ?");
    q.Bind(1, own->first.id);
    q.Run();
    TellApplicants(r, own->first.id);
    r.Send(10, 27, ByteWriter().U8(kDone));
    return true;
}

// A new player belongs to the group its account record names only when the state has that group;
// and its record's group value, which has the game enter the group feature (walking a player without
// a group to the registrar, opening the group window of one with a group) as the map is entered, is
// none: the player enters the feature from the main window.
// The rules' groups of players outside the state, founded once in the state's life: their numbers,
// names, sides, join modes and levels, notices and members (the first their leader; each a sample
// player), so that a new player finds groups to search for, apply to or join at once.
void SeedOutside(Request& r)
{
    if (r.State().Setting("groups_seeded") == "1")
        return;
    r.State().SetSetting("groups_seeded", "1");
    const Json& seeds = r.Content().Rule("groups/outside");
    if (!seeds.is_array())
        return;
    SeedSamplePlayers(r);
    Bytes permissions(kGridBytes, 0);
    std::fill(permissions.begin(), permissions.begin() + 9, uint8_t{1});
    for (const Json& s : seeds)
    {
        const int64_t id = GameContent::Int(s, "id");
        const std::string name = s.value("name", std::string());
        const Json members = s.value("members", Json::array());
        if (id <= 0 || id > 0xFFFF || !NameCanBeUsed(name, kNameUnits) || !members.is_array() || members.empty() ||
            static_cast<int>(members.size()) > MostMembers(r))
            continue;
        Query held = r.State().Prepare("SELECT 1 FROM groups WHERE id = ? OR name_key = ?");
        held.Bind(1, id).Bind(2, Key(name));
        if (held.Step())
            continue;
        Query g = r.State().Prepare("INSERT INTO groups(id, name, name_key, side, notice, join_mode, join_level, permissions, made) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        g.Bind(1, id).Bind(2, name).Bind(3, Key(name)).Bind(4, std::clamp<int64_t>(GameContent::Int(s, "side", 1), 1, 2));
        g.Bind(5, s.value("notice", std::string())).Bind(6, GameContent::Int(s, "joinMode")).Bind(7, GameContent::Int(s, "joinLevel"));
        g.BindBlob(8, permissions).Bind(9, r.Now());
        if (!g.Run())
            continue;
        for (size_t i = 0; i < members.size(); ++i)
        {
            // A member is a sample player (SamplePlayersFeature.cpp): the rules' of its name, or one
            // made of the member's own description.
            const int64_t player = SeedSamplePlayer(r, members[i]);
            if (player == 0)
                continue;
            Query m = r.State().Prepare("INSERT INTO group_members(player, group_id, rank, joined) VALUES (?, ?, ?, ?)");
            m.Bind(1, player).Bind(2, id).Bind(3, int64_t{i == 0 ? kLeader : GameContent::Int(members[i], "rank", kMember)});
            m.Bind(4, r.Now() - 1.0 + static_cast<double>(i) / 1000.0);
            m.Run();
        }
    }
}

void FillGroup(Request& r)
{
    SeedOutside(r);
    auto self = Self(r);
    if (!self)
        return;
    if (GameContent::Int(self->profile, "groupId") != 0 && !PlayerGroup(r, r.Player()))
        self->profile["groupId"] = 0;
    self->profile["groupValue"] = 0;
    SetProfile(r, self->profile);
}
} // namespace GroupRules

std::optional<GroupOf> PlayerGroup(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT g.id, g.name, m.rank FROM group_members m JOIN groups g ON g.id = m.group_id WHERE m.player = ?");
    q.Bind(1, player);
    if (!q.Step())
        return std::nullopt;
    return GroupOf{q.Int(0), q.Text(1), static_cast<int>(q.Int(2))};
}

void RegisterGroups(GameRules& rules)
{
    using namespace GroupRules;
    rules.Schema(kSchema);
    rules.NewPlayer(FillGroup);
    rules.On(10, 1, PlayerRequest(OnList));
    rules.On(10, 2, PlayerRequest(OnFound));
    rules.On(10, 3, PlayerRequest(OnApply));
    rules.On(10, 4, PlayerRequest(OnRefuseApplicant));
    rules.On(10, 5, PlayerRequest(OnWithdraw));
    rules.On(10, 6, PlayerRequest(OnAcceptApplicant));
    rules.On(10, 7, PlayerRequest(OnRemove));
    rules.On(10, 8, PlayerRequest(OnLeave));
    rules.On(10, 9, PlayerRequest(OnInvite));
    rules.On(10, 11, PlayerRequest(OnRecord));
    rules.On(10, 12, PlayerRequest(OnMembers));
    rules.On(10, 13, PlayerRequest(OnApplicants));
    rules.On(10, 14, PlayerRequest(OnSettings));
    rules.On(10, 15, PlayerRequest(OnNotice));
    rules.On(10, 16, PlayerRequest(OnPermissions));
    rules.On(10, 17, PlayerRequest(OnJoinSettings));
    rules.On(10, 18, PlayerRequest(OnRank));
    rules.On(10, 19, PlayerRequest(OnSearch));
    rules.On(10, 23, PlayerRequest(OnLog));
    rules.On(10, 27, PlayerRequest(OnClearApplicants));
}
} // namespace Tools::Game
