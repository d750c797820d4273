// Window 118's positions: the places a player group may hold or take for its target. The positions
// are the content's (feature 58's Win79Row names its tier list, RewardTierRow; each tier's value4 is
// a position's Win79Row, whose groupValue is the position's key and whose values[6] its scene; a tier
// without a row is locked). The rules' "holdings" say which groups of the state hold which scenes
// ("held": scene, group id, kind) and the six generals the window features ("featured").
// - (15,29), no payload: the holders (15,111), the featured generals (15,112), then the target of the
//   player's group (15,29 u8 1, u16 key, 0 while it has none); a player in no group is answered 2;
// - (15,5), u16 key: the group's target becomes the position (kept in the state, table
//   holding_targets), answered 1 with the key; 3 for a player in no group or one whose rank may not
//   apply (the leader and the officers may), 2 for a key that is no position;
// - (15,30), u16 key: the members of the groups whose target the position is (u8 1, u8 n, n x (u16
//   id, counted name, u8 0, u8 0, u8 level)); 2 for a player in no group, 3 for a key that is no
//   position;
// - (15,27), no payload: window 138's group hunt asks whether the player's group has a target (u8 1,
//   "Your group's target") or not (u8 0, "Apply": also for a player in no group).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace HoldingRules
{
constexpr int64_t kFeature = 58;
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOne = 2;
constexpr uint8_t kNotAllowed = 3;
constexpr int kMostApplyingRank = 2; // the leader (1) and the officers (2)
constexpr size_t kFeatured = 6;
constexpr size_t kMostMembers = 255;

// The keys of the positions the content names, in the tier list's order.
std::vector<int64_t> PositionKeys(Request& r)
{
    std::vector<int64_t> keys;
    const Json* feature = r.Content().Row("Win79Row", kFeature);
    const Json* tiers = feature ? r.Content().Row("RewardTierRow", GameContent::Int(*feature, "value9")) : nullptr;
    if (!tiers || !tiers->contains("tiers") || !(*tiers)["tiers"].is_array())
        return keys;
    for (const Json& tier : (*tiers)["tiers"])
        if (const Json* row = r.Content().Row("Win79Row", GameContent::Int(tier, "value4")))
            keys.push_back(GameContent::Int(*row, "groupValue"));
    return keys;
}

bool IsPosition(Request& r, int64_t key)
{
    const std::vector<int64_t> keys = PositionKeys(r);
    return key > 0 && std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string GroupName(Request& r, int64_t group)
{
    Query q = r.State().Prepare("SELECT name FROM groups WHERE id = ?");
    q.Bind(1, group);
    return q.Step() ? q.Text(0) : std::string();
}

int64_t TargetOf(Request& r, int64_t group)
{
    Query q = r.State().Prepare("SELECT key FROM holding_targets WHERE group_id = ?");
    q.Bind(1, group);
    return q.Step() ? q.Int(0) : 0;
}

// (15,29), no payload.
bool OnTarget(Request& r)
{
    const auto group = PlayerGroup(r, r.Player());
    if (BadRequest(r, ByteWriter().U8(kNotOne), !r.In().End() || !group, "no group or a query that is not one"))
        return true;
    const Json& rules = r.Content().Rule("holdings");
    ByteWriter holders;
    uint8_t count = 0;
    for (const Json& held : rules.value("held", Json::array()))
    {
        const int64_t id = GameContent::Int(held, "group");
        const std::string name = GroupName(r, id);
        if (name.empty() || count == 255)
            continue;
        holders.U16(static_cast<uint16_t>(GameContent::Int(held, "scene"))).U16(static_cast<uint16_t>(id));
        WriteText(holders, name);
        holders.U8(static_cast<uint8_t>(GameContent::Int(held, "kind", 1)));
        ++count;
    }
    r.Send(15, 111, ByteWriter().U8(count).Raw(holders));
    ByteWriter featured;
    const Json roles = rules.value("featured", Json::array());
    for (size_t i = 0; i < kFeatured; ++i)
        featured.U16(static_cast<uint16_t>(i < roles.size() && roles[i].is_number_integer() ? roles[i].get<int>() : 0));
    r.Send(15, 112, featured);
    r.Send(15, 29, ByteWriter().U8(kDone).U16(static_cast<uint16_t>(TargetOf(r, group->id))));
    return true;
}

// (15,5), u16 key.
bool OnApply(Request& r)
{
    const uint16_t key = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kNotOne), !r.In().End() || !IsPosition(r, key), "no position of that key"))
        return true;
    const auto group = PlayerGroup(r, r.Player());
    if (BadRequest(r, ByteWriter().U8(kNotAllowed), !group || group->rank > kMostApplyingRank, "no group, or a rank that may not apply"))
        return true;
    Query q = r.State().Prepare("INSERT OR REPLACE INTO holding_targets(group_id, key) VALUES (?, ?)");
    q.Bind(1, group->id).Bind(2, int64_t{key});
    q.Run();
    r.Send(15, 5, ByteWriter().U8(kDone).U16(key));
    return true;
}

bool OnTargetState(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(0), !r.In().End(), "the target's state asked with a payload"))
        return true;
    const auto group = PlayerGroup(r, r.Player());
    bool targeted = false;
    if (group)
    {
        Query q = r.State().Prepare("SELECT 1 FROM holding_targets WHERE group_id = ? AND key != 0");
        q.Bind(1, group->id);
        targeted = q.Step();
    }
    r.Send(15, 27, ByteWriter().U8(targeted ? 1 : 0));
    return true;
}

// (15,30), u16 key.
bool OnMembers(Request& r)
{
    const uint16_t key = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kNotAllowed), !r.In().End() || !IsPosition(r, key), "no position of that key"))
        return true;
    if (BadRequest(r, ByteWriter().U8(kNotOne), !PlayerGroup(r, r.Player()), "no group"))
        return true;
    Query q = r.State().Prepare("SELECT m.player FROM group_members m JOIN holding_targets t ON t.group_id = m.group_id "
                                "WHERE t.key = ? ORDER BY m.rank, m.joined, m.player");
    q.Bind(1, int64_t{key});
    ByteWriter lines;
    size_t n = 0;
    while (q.Step() && n < kMostMembers)
    {
        const int64_t id = q.Int(0);
        const auto who = Player(r, id);
        const LordOf lord = PlayerLord(r, id);
        lines.U16(static_cast<uint16_t>(id <= 0xFFFF ? id : 0));
        WriteText(lines, who ? who->name : std::string());
        lines.U8(0).U8(0).U8(static_cast<uint8_t>(std::clamp<int64_t>(lord.level, 0, 255)));
        ++n;
    }
    r.Send(15, 30, ByteWriter().U8(kDone).U8(static_cast<uint8_t>(n)).Raw(lines));
    return true;
}
} // namespace HoldingRules

void RegisterHoldings(GameRules& rules)
{
    rules.Schema("CREATE TABLE IF NOT EXISTS holding_targets(group_id INTEGER PRIMARY KEY, key INTEGER NOT NULL)");
    rules.On(15, 29, PlayerRequest(HoldingRules::OnTarget));
    rules.On(15, 5, PlayerRequest(HoldingRules::OnApply));
    rules.On(15, 27, PlayerRequest(HoldingRules::OnTargetState));
    rules.On(15, 30, PlayerRequest(HoldingRules::OnMembers));
}
} // namespace Tools::Game
