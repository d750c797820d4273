#include "Tools/TestGameServer/Game/Social.h"

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/RolePower.h"

#include <algorithm>
#include <cctype>

namespace Tools::Game
{
int64_t PlayerNamed(Request& r, const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Query q = r.State().Prepare("SELECT id FROM players WHERE name_key = ?");
    q.Bind(1, key);
    return q.Step() ? q.Int(0) : 0;
}

LordOf PlayerLord(Request& r, int64_t player)
{
    LordOf lord;
    Query q = r.State().Prepare("SELECT record FROM roles WHERE player = ? AND idx = 0");
    q.Bind(1, player);
    RoleRecord role;
    if (q.Step() && RoleRecord::FromWire(q.Blob(0), role))
    {
        lord.level = role.level;
        lord.role = role.roleId;
        lord.exp = role.exp;
        lord.skin = role.level2;
        lord.step = role.step;
    }
    return lord;
}

int64_t TotalExperience(Request& r, const LordOf& lord)
{
    int64_t total = std::max<int64_t>(lord.exp, 0);
    for (int level = 1; level < lord.level; ++level)
        if (const Json* row = r.Content().Row("LevelRow", level))
            total += std::max<int64_t>(GameContent::Int(*row, "expToNext"), 0);
    return total;
}

uint32_t LookOf(Request& r, int64_t player)
{
    const LordOf lord = PlayerLord(r, player);
    return static_cast<uint32_t>(lord.role & 0xFFFF) | static_cast<uint32_t>(std::clamp(lord.skin, 0, 255)) << 16;
}

int64_t PowerOf(Request& r, int64_t player)
{
    return FormationPower(r, player);
}

std::vector<int64_t> PlayersInGame(Request& r, bool openOnly)
{
    std::vector<int64_t> players;
    Query q = r.State().Prepare("SELECT id FROM players WHERE id <> ? ORDER BY id");
    q.Bind(1, r.Player());
    while (q.Step())
        if (!r.Game().ConnectionsOf(q.Int(0), openOnly).empty())
            players.push_back(q.Int(0));
    return players;
}

int PlayerSide(Request& r, int64_t player)
{
    const auto p = Player(r, player);
    return p ? static_cast<int>(GameContent::Int(p->profile, "side", 1)) : 0;
}

std::optional<std::vector<int64_t>> StatePlayersAsked(Request& r)
{
    const uint8_t n = r.In().U8();
    std::vector<int64_t> ids;
    for (uint8_t i = 0; i < n; ++i)
        ids.push_back(r.In().U32());
    if (!r.In().End() || n == 0)
        return std::nullopt;
    for (int64_t id : ids)
        if (!Player(r, id))
            return std::nullopt;
    return ids;
}

Bytes PlayerBrief(Request& r, int64_t player, bool online)
{
    const auto p = Player(r, player);
    const LordOf lord = PlayerLord(r, player);
    const auto group = PlayerGroup(r, player);
    ByteWriter w;
    w.U32(static_cast<uint32_t>(player));
    WriteFixedText(w, p ? p->name : std::string(), 16);
    // Gender, level, the lord's role (the head picture) and its look, the side, the title line (the
    // group's name), power, the lord's step, tier, whether online, the group.
    w.U8(static_cast<uint8_t>(p ? p->gender : 0)).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.skin));
    w.U8(static_cast<uint8_t>(p ? GameContent::Int(p->profile, "side", 0) : 0)).U8(0);
    WriteFixedText(w, group ? group->name : std::string(), 16);
    w.U32(static_cast<uint32_t>(std::min<int64_t>(PowerOf(r, player), 0x7FFFFFFF)));
    w.U8(static_cast<uint8_t>(lord.step)).U8(static_cast<uint8_t>(p ? GameContent::Int(p->profile, "tier", 0) : 0));
    w.U8(online ? 1 : 0).U16(static_cast<uint16_t>(group ? group->id : 0));
    return w;
}
} // namespace Tools::Game
