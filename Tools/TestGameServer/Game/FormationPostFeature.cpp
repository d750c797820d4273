// The six partner posts of the formation window's post page (window 13, page 3): each is opened
// with a row of the content's post table (PlacementRow), has a level from 0 to 3 and can hold one of
// the player's generals, whose attributes then add to the current formation's roles (RolePower.cpp
// reads the posts so). The state keeps each post's row, level and role; a new player's are all
// closed. The login tells them (4,66) with the roles and formations, before the game computes its
// generals' figures, and so does every change.
//
// A post is opened (priced action 13, the post in its bytes) once the player reaches it: posts 0-2
// above the lord's levels of the rules' "formationPosts/unlock/levels", posts 3-5 from the tiers of
// "formationPosts/unlock/tiers", as the window shows it; its row is drawn from the post table. A row
// is drawn again for an open post with item 6931 ((4,67), one taken) or for gold (priced action 121,
// the post in its bytes), the level and the role kept. A general is put on an open post (4,65): the
// role marked as holding a post (7), the one it replaces freed (0). The level is raised (priced actions
// 143-145 from levels 0-2, the post as the param) for the action's price and the cost (4,68) tells,
// the rules' "formationPosts/upgradeCosts" of the level, paid from the purse the window shows as the
// materials (the generals' experience).

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace FormationPostRules
{
constexpr uint8_t kPosts = 6;
constexpr uint8_t kMaxLevel = 3;
constexpr uint8_t kUnlockAction = 13;
constexpr uint8_t kRedrawAction = 121;
constexpr uint8_t kFirstLevelAction = 143;
constexpr uint16_t kRedrawItem = 6931;
// A post's role byte: no role (0 is the lord, who never holds a post).
constexpr uint8_t kNoRole = 255;
// The role record's mark of a general on a post, and of one freed, as the game marks them.
constexpr uint8_t kOnPost = 7;
constexpr uint8_t kFree = 0;
// The answers of (4,65) and (4,67): 1 done. The game words every other code of (4,65) as its refusal.
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOpen = 2;    // not a post, or one not opened yet
constexpr uint8_t kNotThatRole = 3; // no such general, the lord, one in the formation, on another post or at work elsewhere
constexpr uint8_t kNoItem = 3;     // (4,67) without item 6931

struct Post
{
    int64_t row = 0;
    int64_t level = 0;
    int64_t role = kNoRole;
};

std::string Key(uint8_t post, const char* what) { return "formationPost." + std::to_string(post) + "." + what; }

Post Read(Request& r, uint8_t post)
{
    Post p;
    p.row = GetNumber(r, Key(post, "row")).value_or(0);
    p.level = GetNumber(r, Key(post, "level")).value_or(0);
    p.role = GetNumber(r, Key(post, "role")).value_or(kNoRole);
    return p;
}

void Write(Request& r, uint8_t post, const Post& p)
{
    SetNumber(r, Key(post, "row"), p.row);
    SetNumber(r, Key(post, "level"), p.level);
    SetNumber(r, Key(post, "role"), p.role);
}

// (4,66): six times u8 row, u8 level, u8 role.
void Tell(Request& r)
{
    ByteWriter w;
    for (uint8_t post = 0; post < kPosts; ++post)
    {
        const Post p = Read(r, post);
        w.U8(static_cast<uint8_t>(p.row)).U8(static_cast<uint8_t>(p.level)).U8(static_cast<uint8_t>(p.role));
    }
    r.Send(4, 66, w);
}

// Whether the player has reached the post, as the window tells it: the lord's level above the post's
// level (posts 0-2), the tier at the post's tier (posts 3-5).
bool Reached(Request& r, uint8_t post)
{
    const bool byLevel = post < 3;
    const Json& list = r.Content().Rule(byLevel ? "formationPosts/unlock/levels" : "formationPosts/unlock/tiers");
    const size_t at = byLevel ? post : post - 3u;
    if (!list.is_array() || at >= list.size() || !list[at].is_number_integer())
        return false;
    const int64_t threshold = list[at].get<int64_t>();
    if (byLevel)
    {
        const auto lord = Role(r, 0);
        return lord && lord->level > threshold;
    }
    const auto self = Self(r);
    return self && GameContent::Int(self->profile, "tier") >= threshold;
}

// A row of the post table for the post, other than the one it holds (a table of one row: that one);
// 0 when the table is empty.
int64_t DrawRow(Request& r, int64_t current)
{
    std::vector<int64_t> rows;
    for (const Json& row : r.Content().Rows("PlacementRow"))
    {
        const int64_t id = GameContent::Int(row, "id");
        if (id > 0 && id <= 255 && id != current)
            rows.push_back(id);
    }
    if (rows.empty())
        return current;
    const int64_t draws = GetNumber(r, "formationPost.draws").value_or(0);
    SetNumber(r, "formationPost.draws", draws + 1);
    return rows[static_cast<size_t>(Roll(r, "formationPost.draw", draws, static_cast<int64_t>(rows.size())))];
}

// The materials (the generals' experience) a level raise of the level costs; none for a level past
// the rules' list.
std::optional<int64_t> UpgradeCost(Request& r, int64_t level)
{
    const Json& costs = r.Content().Rule("formationPosts/upgradeCosts");
    if (!costs.is_array() || level < 0 || static_cast<size_t>(level) >= costs.size() || !costs[static_cast<size_t>(level)].is_number_integer())
        return std::nullopt;
    return std::clamp<int64_t>(costs[static_cast<size_t>(level)].get<int64_t>(), 0, kMaxAmount);
}

// Whether the role stands in the player's current formation (its record: i32 item slot, then six
// places of u8 role and u8 grid place).
bool InCurrentFormation(Request& r, uint8_t roleIndex)
{
    Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ? AND idx = ?");
    q.Bind(1, r.Player()).Bind(2, GetNumber(r, "formation.current").value_or(0));
    if (!q.Step())
        return false;
    const Bytes record = q.Blob(0);
    for (size_t at = 4; at + 1 < record.size(); at += 2)
        if (record[at] == roleIndex)
            return true;
    return false;
}

// (4,65): u8 post, u8 role: u8 result.
bool OnAssign(Request& r)
{
    const uint8_t post = r.In().U8();
    const uint8_t roleIndex = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kNotOpen), post >= kPosts, "not a post: " + std::to_string(post)))
        return true;
    Post p = Read(r, post);
    if (BadRequest(r, ByteWriter().U8(kNotOpen), p.row == 0, "post " + std::to_string(post) + " is not open"))
        return true;
    std::optional<RoleRecord> role = roleIndex != 0 && roleIndex != kNoRole ? Role(r, roleIndex) : std::nullopt;
    if (BadRequest(r, ByteWriter().U8(kNotThatRole), !role || role->roleId == 0, "no general " + std::to_string(roleIndex) + " for a post"))
        return true;
    if (p.role == roleIndex)
    {
        Tell(r);
        r.Send(4, 65, ByteWriter().U8(kDone));
        return true;
    }
    for (uint8_t other = 0; other < kPosts; ++other)
        if (BadRequest(r, ByteWriter().U8(kNotThatRole), Read(r, other).role == roleIndex,
                       "general " + std::to_string(roleIndex) + " holds post " + std::to_string(other)))
            return true;
    // A general of the current formation fights there; one marked at work elsewhere (a timed slot, a
    // border post) works there.
    if (BadRequest(r, ByteWriter().U8(kNotThatRole), InCurrentFormation(r, roleIndex) || (role->flag != kFree && role->flag != kOnPost),
                   "general " + std::to_string(roleIndex) + " is in the formation or at work"))
        return true;
    if (p.role != kNoRole && p.role != 0)
        if (std::optional<RoleRecord> previous = Role(r, static_cast<int>(p.role)))
        {
            previous->flag = kFree;
            SetRole(r, static_cast<int>(p.role), *previous, true);
        }
    role->flag = kOnPost;
    SetRole(r, roleIndex, *role, true);
    p.role = roleIndex;
    Write(r, post, p);
    Tell(r);
    r.Send(4, 65, ByteWriter().U8(kDone));
    return true;
}

// (4,67): u8 post: u8 result, a row drawn for one item 6931.
bool OnRedrawByItem(Request& r)
{
    const uint8_t post = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kNotOpen), post >= kPosts || Read(r, post).row == 0, "post " + std::to_string(post) + " is not open"))
        return true;
    if (!TakeItem(r, kRedrawItem, 1))
        return BadRequest(r, ByteWriter().U8(kNoItem), true, "no item " + std::to_string(kRedrawItem) + " to draw a post's row with");
    Post p = Read(r, post);
    p.row = DrawRow(r, p.row);
    Write(r, post, p);
    Tell(r);
    r.Send(4, 67, ByteWriter().U8(kDone));
    return true;
}

// (4,68): u8 post: u32 the materials its next level costs (0 for a post that has none).
bool OnUpgradeCost(Request& r)
{
    const uint8_t post = r.In().U8();
    const Post p = post < kPosts ? Read(r, post) : Post{};
    const std::optional<int64_t> cost = p.row != 0 ? UpgradeCost(r, p.level) : std::nullopt;
    if (BadRequest(r, ByteWriter().U32(0), !cost, "post " + std::to_string(post) + " has no level to raise"))
        return true;
    r.Send(4, 68, ByteWriter().U32(static_cast<uint32_t>(*cost)));
    return true;
}

// The open's and the redraw's uses: u8 post.
uint8_t UseOpen(Request& r, const PricedOffer& offer)
{
    const uint8_t post = r.In().U8();
    if (!r.In().End() || post >= kPosts)
        return PricedResult::kBadRequest;
    Post p = Read(r, post);
    if (p.row != 0)
        return PricedResult::kDoneAlready;
    if (!Reached(r, post))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    p.row = DrawRow(r, 0);
    p.level = 0;
    p.role = kNoRole;
    if (p.row == 0)
        return PricedResult::kNotNow;
    Write(r, post, p);
    Tell(r);
    return PricedResult::kDone;
}

uint8_t UseRedraw(Request& r, const PricedOffer& offer)
{
    const uint8_t post = r.In().U8();
    if (!r.In().End() || post >= kPosts)
        return PricedResult::kBadRequest;
    Post p = Read(r, post);
    if (p.row == 0)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    p.row = DrawRow(r, p.row);
    Write(r, post, p);
    Tell(r);
    return PricedResult::kDone;
}

// A level raise from the action's level: the post is the param, nothing follows.
uint8_t UseLevel(Request& r, uint8_t level, uint16_t param, const PricedOffer& offer)
{
    if (!r.In().End() || param >= kPosts)
        return PricedResult::kBadRequest;
    const auto post = static_cast<uint8_t>(param);
    Post p = Read(r, post);
    if (p.row == 0 || p.level != level)
        return p.level > level ? PricedResult::kDoneAlready : PricedResult::kNotNow;
    const std::optional<int64_t> cost = UpgradeCost(r, level);
    if (!cost)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer) || !Spend(r, Kind::kGeneralsExp, *cost))
        return PricedResult::kShort;
    p.level = level + 1;
    Write(r, post, p);
    Tell(r);
    return PricedResult::kDone;
}
} // namespace FormationPostRules

void TellFormationPosts(Request& r) { FormationPostRules::Tell(r); }

void RegisterFormationPosts(GameRules& rules)
{
    using namespace FormationPostRules;
    rules.On(4, 65, PlayerRequest(OnAssign));
    rules.On(4, 67, PlayerRequest(OnRedrawByItem));
    rules.On(4, 68, PlayerRequest(OnUpgradeCost));
    const auto offer = [](uint8_t id) {
        return [id](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), id, o); };
    };
    rules.Priced(kUnlockAction, {offer(kUnlockAction), [](Request& r, uint16_t, const PricedOffer& o) { return UseOpen(r, o); }});
    rules.Priced(kRedrawAction, {offer(kRedrawAction), [](Request& r, uint16_t, const PricedOffer& o) { return UseRedraw(r, o); }});
    for (uint8_t level = 0; level < kMaxLevel; ++level)
    {
        const auto id = static_cast<uint8_t>(kFirstLevelAction + level);
        rules.Priced(id, {offer(id), [level](Request& r, uint16_t param, const PricedOffer& o) { return UseLevel(r, level, param, o); }});
    }
}
} // namespace Tools::Game
