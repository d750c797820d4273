// Window 18's give-up: roles (4,2 with the roles named) and bag items (3,16) given up for what the
// window shows they are worth. A role gives seven tenths of its level's experience (LevelRow
// threshold2) as the generals' experience and, for a grade above its row's, soul stones by the
// rules' grade factors; an item gives soul stones by its kind, quality and bonus grade and essence by
// its enhancement level (GrowthRow value3 of the level, by quality). The roles and items leave the
// state, the gains go to their purses, then the list of gains (3,100 of reason 19) and the answer.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Tools::Game
{
namespace GiveUpParts
{
namespace
{
constexpr int kSoulStones = 49;
constexpr int kEssence = 42;
constexpr uint8_t kGainsList = 19;
constexpr size_t kMost = 10;

int64_t Factor(const GameContent& content, const char* list, int64_t at)
{
    const Json& v = content.Rule(std::string("giveUp/") + list);
    if (!v.is_array() || at < 0 || at >= static_cast<int64_t>(v.size()) || !v[size_t(at)].is_number_integer())
        return 0;
    return v[size_t(at)].get<int64_t>();
}

// The factor of an item's kind (the game's own table).
int64_t KindFactor(int64_t kind)
{
    if (kind == 110 || kind == 111 || kind == 113)
        return 3;
    if (kind >= 101 && kind <= 109)
        return 4;
    if (kind == 112 || kind == 115)
        return 5;
    return kind == 114 ? 6 : 0;
}

// Whether a formation holds the role (a role given up would leave its place empty).
bool InFormation(Request& r, int index)
{
    Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ?");
    q.Bind(1, r.Player());
    while (q.Step())
    {
        const Bytes f = q.Blob(0);
        for (size_t at = 4; at + 1 < f.size(); at += 2)
            if (f[at] == index)
                return true;
    }
    return false;
}

void Answer(Request& r, const Rewards& gains, uint8_t main, uint8_t sub)
{
    TellRewards(r, kGainsList, gains);
    r.Send(main, sub, ByteWriter().U8(1));
}

// (4,2): u8 count, count x u8 role index.
bool OnGiveUpRoles(Request& r)
{
    const uint8_t count = r.In().U8();
    std::vector<uint8_t> indices;
    for (uint8_t i = 0; i < count; ++i)
        indices.push_back(r.In().U8());
    int64_t exp = 0;
    int64_t stones = 0;
    bool ok = r.In().End() && count >= 1 && count <= kMost && std::set<uint8_t>(indices.begin(), indices.end()).size() == indices.size();
    for (uint8_t index : indices)
    {
        const auto role = ok ? Role(r, index) : std::nullopt;
        if (!role || index == 0 || role->roleId == 0 || role->flag != 0 || InFormation(r, index))
        {
            ok = false;
            break;
        }
        const Json* level = r.Content().Row("LevelRow", role->level);
        exp += static_cast<int64_t>(std::floor(static_cast<float>(level ? GameContent::Int(*level, "threshold2") : 0) * 0.7f));
        const Json* row = r.Content().Row("RoleRow", role->roleId);
        const int64_t base = row ? GameContent::Int(*row, "grade") : 0;
        stones += std::max<int64_t>(0, (int64_t{role->rank} - base) * Factor(r.Content(), "gradeFactors", base) * 10);
    }
    // A refusal says why (4,4) and answers the request itself too (result 3 only marks the role
    // lists changed), so that the game's wait for it ends.
    const auto refuse = [&r] {
        r.Refuse(4, 4, ByteWriter().U8(2));
        r.Send(4, 2, ByteWriter().U8(3).U16(0));
    };
    if (!ok)
    {
        r.Note("the roles named cannot be given up");
        refuse();
        return true;
    }
    for (uint8_t index : indices)
    {
        Query q = r.State().Prepare("DELETE FROM roles WHERE player = ? AND idx = ?");
        q.Bind(1, r.Player()).Bind(2, int64_t{index});
        q.Run();
        r.Send(4, 2, ByteWriter().U8(2).U16(index));
    }
    const Rewards gains = {{static_cast<uint16_t>(kSoulStones), static_cast<uint32_t>(stones)},
                           {static_cast<uint16_t>(Kind::kGeneralsExp), static_cast<uint32_t>(exp)}};
    if (!Give(r, gains))
    {
        r.Refuse(4, 4, ByteWriter().U8(2));
        return true;
    }
    Answer(r, gains, 4, 4);
    return true;
}

// (3,16): u8 count, count x (u16 bag slot, u16 item).
bool OnGiveUpItems(Request& r)
{
    const uint8_t count = r.In().U8();
    std::vector<std::pair<uint16_t, uint16_t>> named;
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint16_t slot = r.In().U16();
        named.emplace_back(slot, r.In().U16());
    }
    const std::map<int, ItemRecord> bag = BagSlots(r);
    int64_t essence = 0;
    int64_t stones = 0;
    std::set<uint16_t> slots;
    bool ok = r.In().End() && count >= 1 && count <= kMost;
    for (const auto& [slot, item] : named)
    {
        const auto held = bag.find(slot);
        if (!ok || held == bag.end() || held->second.itemId != item || held->second.holder != 255 || !slots.insert(slot).second)
        {
            ok = false;
            break;
        }
        const Json* row = r.Content().Row("ItemRow", item);
        const int64_t quality = row ? GameContent::Int(*row, "quality") : 0;
        if (quality >= 1 && quality <= 5)
            stones += (int64_t{held->second.bonusIndex} * 10 + 10) * KindFactor(row ? GameContent::Int(*row, "kind") : 0) *
                      Factor(r.Content(), "qualityFactors", quality - 1);
        if (const Json* growth = r.Content().Row("GrowthRow", held->second.bonus))
            if (growth->contains("steps") && (*growth)["steps"].is_array() && quality >= 1 &&
                quality <= static_cast<int64_t>((*growth)["steps"].size()))
                essence += GameContent::Int((*growth)["steps"][size_t(quality - 1)], "value3");
    }
    if (!ok)
        return BadRequest(r, ByteWriter().U8(2), true, "the items named cannot be given up");
    for (uint16_t slot : slots)
        ClearSlot(r, slot, true);
    const Rewards gains = {{static_cast<uint16_t>(kEssence), static_cast<uint32_t>(essence)},
                           {static_cast<uint16_t>(kSoulStones), static_cast<uint32_t>(stones)}};
    if (!Give(r, gains))
        return BadRequest(r, ByteWriter().U8(3), true);
    Answer(r, gains, 3, 16);
    return true;
}
} // namespace

void Register(GameRules& rules)
{
    // (4,2) from the client is the give-up of roles; from the server it tells a role.
    rules.On(4, 2, PlayerRequest(OnGiveUpRoles));
    rules.On(3, 16, PlayerRequest(OnGiveUpItems));
}
} // namespace GiveUpParts

void RegisterGiveUp(GameRules& rules) { GiveUpParts::Register(rules); }
} // namespace Tools::Game
