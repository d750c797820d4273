// Chat (8,1): a line the player sends goes, in its reply form (the sender's record from the state,
// the kind and the content), to every player of its channel: a World line (the combined channel's 0
// goes on 1, as the game sends its plain lines) to all, a Kingdom line to the players of the
// sender's side, a group line (which needs a group) to the group's members, a private line (wire
// channel 4: the receiver's name, then the line; the reply carries the receiver's record after the
// sender's) to the player of that name, a name no player of the state bears refused in words (code
// 6). The sender reads it back at once and the others in the game hear it at once; every line is
// kept, so that one who is not in the game reads the lines of its channels it has not read (the last
// of them) as it enters.
//
// The block list (8,54: u8 n, u8 kind 1 block or 2 unblock, n x u32 id): the state keeps the
// players each player has blocked, the newest first, at most 30; the answer is u8 0 and the list as
// 30 ids (0 where none), which the game takes as its own. Refused 1 ("The block list could not be
// changed."), with the list as it stands: a player not of the state, the player itself, a list
// already full.
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/RolePower.h"
#include "Tools/TestGameServer/Game/Social.h"

#include "Game/Records/FeatureRecords.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
namespace ChatRules
{
constexpr uint8_t kWorld = 1;
constexpr uint8_t kKingdom = 2;
constexpr uint8_t kPrivate = 4;
constexpr uint8_t kGroup = 3;
constexpr uint8_t kMostChannel = 5;
// A refused line: channel 255 and a code the game tells in words (1: the line cannot be sent, 4:
// the channel cannot be used now).
constexpr uint8_t kRefused = 255;
constexpr uint8_t kCannotSend = 1;
constexpr uint8_t kNotNow = 4;
constexpr uint8_t kNoSuchPlayer = 6;
// The most kept lines a player entering reads.
constexpr int kLinesAtEntry = 20;
constexpr const char* kSeen = "chat.seen";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS chat_lines(id INTEGER PRIMARY KEY, channel INTEGER NOT NULL, side INTEGER NOT NULL,
  group_id INTEGER NOT NULL, sender INTEGER NOT NULL, receiver INTEGER NOT NULL, line BLOB NOT NULL, at REAL NOT NULL);
CREATE TABLE IF NOT EXISTS chat_blocks(id INTEGER PRIMARY KEY, player INTEGER NOT NULL, other INTEGER NOT NULL,
  UNIQUE(player, other));
)";
constexpr uint8_t kBlock = 1;
constexpr uint8_t kUnblock = 2;
constexpr size_t kMostBlocked = 30;
constexpr uint8_t kListChanged = 0;
constexpr uint8_t kListNotChanged = 1;

// The last line a player has read (its own number, written for a player other than the request's).
void MarkRead(Request& r, int64_t player, int64_t line)
{
    Query q = r.State().Prepare("INSERT INTO player_values(player, key, num) VALUES (?, ?, ?) "
                                "ON CONFLICT(player, key) DO UPDATE SET num = excluded.num");
    q.Bind(1, player).Bind(2, std::string(kSeen)).Bind(3, line);
    q.Run();
}

// Whether the player is of the line's channel: the receiver of a private line, a player of the
// side of a Kingdom line, a member of the group of a group line, everyone for a World line.
bool Reads(Request& r, int64_t player, uint8_t channel, int side, int64_t group, int64_t receiver)
{
    switch (channel)
    {
        case kPrivate: return player == receiver;
        case kKingdom: return PlayerSide(r, player) == side;
        case kGroup:
        {
            const auto g = PlayerGroup(r, player);
            return g && g->id == group;
        }
        default: return true;
    }
}

// Keeps the line and tells it to the players of its channel in the game (the sender's other
// connections too); the sender's own answer is the request's.
void Spread(Request& r, int64_t sender, uint8_t channel, int64_t receiver, const Bytes& line)
{
    const int side = PlayerSide(r, sender);
    const auto group = PlayerGroup(r, sender);
    const int64_t groupId = channel == kGroup && group ? group->id : 0;
    Query q = r.State().Prepare("INSERT INTO chat_lines(channel, side, group_id, sender, receiver, line, at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, int64_t{channel}).Bind(2, int64_t{side}).Bind(3, groupId).Bind(4, sender).Bind(5, receiver).BindBlob(6, line).Bind(7, r.Now());
    q.Run();
    const int64_t id = r.State().LastInsertId();
    for (int64_t other : PlayersInGame(r))
        if (other != sender && Reads(r, other, channel, side, groupId, receiver))
        {
            r.SendToPlayer(other, 8, 1, line);
            MarkRead(r, other, id);
        }
    if (sender == r.Player())
    {
        r.SendToPlayer(sender, 8, 1, line);
        MarkRead(r, sender, id);
    }
}

// A player entering reads the lines of its channels it has not read, the last kLinesAtEntry of them,
// its own excepted.
void TellUnread(Request& r)
{
    const int64_t seen = GetNumber(r, kSeen).value_or(0);
    Query q = r.State().Prepare("SELECT id, channel, side, group_id, sender, receiver, line FROM chat_lines WHERE id > ? ORDER BY id");
    q.Bind(1, seen);
    std::vector<Bytes> lines;
    int64_t last = seen;
    while (q.Step())
    {
        last = q.Int(0);
        if (q.Int(4) != r.Player() &&
            Reads(r, r.Player(), static_cast<uint8_t>(q.Int(1)), static_cast<int>(q.Int(2)), q.Int(3), q.Int(5)))
            lines.push_back(q.Blob(6));
    }
    const size_t from = lines.size() > size_t(kLinesAtEntry) ? lines.size() - size_t(kLinesAtEntry) : 0;
    for (size_t i = from; i < lines.size(); ++i)
        r.Send(8, 1, lines[i]);
    if (last != seen)
        SetNumber(r, kSeen, last);
}

// The fallback's map entry brought the sample's lines of players; the state keeps them now.
bool ReplacedAtEntry(const Bytes& frame)
{
    return PairOf(frame) == std::make_pair(uint8_t{8}, uint8_t{1}) && frame.size() > 6 && frame[6] != 6;
}

// Reads a counted text and gives its bytes as they came (count and units); false when it is cut.
bool TextBytes(PayloadReader& in, const Bytes& payload, size_t& at, Bytes& out)
{
    const size_t before = payload.size() - in.Left();
    in.Text();
    if (in.Bad())
        return false;
    const size_t after = payload.size() - in.Left();
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(before), payload.begin() + static_cast<std::ptrdiff_t>(after));
    at = after;
    return true;
}

bool OnLine(Request& r)
{
    const Bytes& payload = r.Frame().payload;
    PayloadReader& in = r.In();
    const uint8_t channel = in.U8();
    const std::string to = in.Text();
    const uint8_t kind = in.U8();
    Bytes content;
    size_t at = 0;
    bool ok = !in.Bad() && channel <= kMostChannel && kind >= 1 && kind <= 8 && TextBytes(in, payload, at, content);
    if (ok)
    {
        if (kind == 6)
        {
            // A role link names a slot; the line carries that role as the state holds it, its detail
            // as the game computes it and what it wears. A slot with no role is no link.
            const std::optional<Bytes> role = RoleSnapshotWire(r, r.Player(), in.U8());
            ok = role.has_value();
            if (ok)
                content.insert(content.end(), role->begin(), role->end());
        }
        else if (kind == 8 && channel != 2)
            in.U8(); // a flag outside the kingdom channel is dropped
        else
        {
            content.insert(content.end(), payload.begin() + static_cast<std::ptrdiff_t>(at), payload.end());
            while (in.Left() > 0)
                in.U8();
        }
        ok = ok && in.End();
    }
    if (!ok)
        return BadRequest(r, ByteWriter().U8(kRefused).U8(kCannotSend), true);
    if (channel == kGroup && !PlayerGroup(r, r.Player()))
        return BadRequest(r, ByteWriter().U8(kRefused).U8(kNotNow), true, "a group line of a player without a group");
    int64_t receiver = 0;
    if (channel == kPrivate)
    {
        receiver = PlayerNamed(r, to);
        if (receiver == 0 || receiver == r.Player())
            return BadRequest(r, ByteWriter().U8(kRefused).U8(kNoSuchPlayer), true, "a private line to \"" + to + "\", who is no other player of the state");
    }
    Tally(r, Tallies::kChatLines);
    const uint8_t wire = channel == 0 ? kWorld : channel;
    ByteWriter w;
    w.U8(wire).Raw(PlayerBrief(r, r.Player(), true));
    if (receiver != 0)
        w.Raw(PlayerBrief(r, receiver, !r.Game().ConnectionsOf(receiver, true).empty()));
    w.U8(kind).Raw(content);
    Spread(r, r.Player(), wire, receiver, w);
    r.Send(8, 1, w);
    return true;
}

// The players the player has blocked, the newest first.
std::vector<int64_t> Blocked(Request& r)
{
    std::vector<int64_t> ids;
    Query q = r.State().Prepare("SELECT other FROM chat_blocks WHERE player = ? ORDER BY id DESC");
    q.Bind(1, r.Player());
    while (q.Step())
        ids.push_back(q.Int(0));
    return ids;
}

// The answer of (8,54): the result, then the list as the state holds it.
Bytes BlockListAnswer(Request& r, uint8_t result)
{
    const std::vector<int64_t> ids = Blocked(r);
    ByteWriter w;
    w.U8(result);
    for (size_t i = 0; i < kMostBlocked; ++i)
        w.U32(i < ids.size() ? static_cast<uint32_t>(ids[i]) : 0);
    return w;
}

bool OnBlockList(Request& r)
{
    const uint8_t count = r.In().U8();
    const uint8_t kind = r.In().U8();
    std::vector<int64_t> ids;
    for (uint8_t i = 0; i < count; ++i)
        ids.push_back(r.In().U32());
    const bool bad = count == 0 || (kind != kBlock && kind != kUnblock);
    if (BadRequest(r, BlockListAnswer(r, kListNotChanged), bad))
        return true;
    if (kind == kUnblock)
    {
        for (int64_t id : ids)
        {
            Query q = r.State().Prepare("DELETE FROM chat_blocks WHERE player = ? AND other = ?");
            q.Bind(1, r.Player()).Bind(2, id);
            q.Run();
        }
        r.Send(8, 54, BlockListAnswer(r, kListChanged));
        return true;
    }
    std::vector<int64_t> blocked = Blocked(r);
    for (int64_t id : ids)
    {
        Query known = r.State().Prepare("SELECT 1 FROM players WHERE id = ?");
        known.Bind(1, id);
        if (id == r.Player() || !known.Step())
            return BadRequest(r, BlockListAnswer(r, kListNotChanged), true, "a player who cannot be blocked");
        if (std::find(blocked.begin(), blocked.end(), id) != blocked.end())
            continue;
        blocked.push_back(id);
    }
    if (blocked.size() > kMostBlocked)
        return BadRequest(r, BlockListAnswer(r, kListNotChanged), true, "the block list full");
    for (int64_t id : ids)
    {
        Query q = r.State().Prepare("INSERT INTO chat_blocks(player, other) VALUES (?, ?) ON CONFLICT(player, other) DO NOTHING");
        q.Bind(1, r.Player()).Bind(2, id);
        q.Run();
    }
    r.Send(8, 54, BlockListAnswer(r, kListChanged));
    return true;
}
} // namespace ChatRules

void KeepChatLine(Request& r, int64_t sender, uint8_t channel, const std::string& text)
{
    if (channel != ChatRules::kWorld && channel != ChatRules::kKingdom)
        return;
    ByteWriter w;
    w.U8(channel).Raw(PlayerBrief(r, sender, !r.Game().ConnectionsOf(sender).empty())).U8(1).Str(text);
    ChatRules::Spread(r, sender, channel, 0, w);
}

void RegisterChat(GameRules& rules)
{
    rules.Schema(ChatRules::kSchema);
    rules.On(8, 1, PlayerRequest(ChatRules::OnLine));
    rules.On(8, 54, PlayerRequest(ChatRules::OnBlockList));
    rules.EnterGame(ChatRules::TellUnread);
    rules.EnterGameReplaces(ChatRules::ReplacedAtEntry);
}
} // namespace Tools::Game
