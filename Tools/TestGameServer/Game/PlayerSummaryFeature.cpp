// Player look-ups (1,5): the summaries of players of the state that the game asks for by their ids
// (a player card, a private chat's target, the lists of windows 36 and 138), each the player record
// of chat lines (PlayerBrief) with its online mark. A look-up that names a player outside the state
// (the world the fallback scenario plays) is the fallback's.
//
// A visit from a player's card (4,150) shows the visited player's current formation as the state
// keeps it: each of its six places with the role's row, appearance and grid place, the formation's
// item from the visited player's bag, and its lord's level.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <map>
#include <optional>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PlayerSummaryRules
{
// (1,5): u8 purpose, u8 n, n x u32 id: u8 purpose, u8 n, n x PlayerBrief.
bool OnLookUp(Request& r)
{
    const uint8_t purpose = r.In().U8();
    const std::optional<std::vector<int64_t>> ids = StatePlayersAsked(r);
    if (!ids)
        return false;
    ByteWriter w;
    w.U8(purpose).U8(static_cast<uint8_t>(ids->size()));
    for (int64_t id : *ids)
        w.Raw(PlayerBrief(r, id, !r.Game().ConnectionsOf(id).empty()));
    r.Send(1, 5, w);
    return true;
}

constexpr int kPlaces = 6;
constexpr uint8_t kNoPlace = 255;

// (4,150): u32 the player visited: six x (u16 role row, u8 appearance, u8 grid place; 0, 0, 255 for
// a place left empty), the formation item's record (zeros for none), u16 the lord's level.
bool OnVisit(Request& r)
{
    const int64_t id = r.In().U32();
    if (!r.In().End() || !Player(r, id))
        return false;
    ByteWriter w;
    r.AsPlayer(id, [&] {
        const int64_t current = GetNumber(r, "formation.current").value_or(0);
        Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ? AND idx = ?");
        q.Bind(1, id).Bind(2, current);
        Bytes record;
        if (q.Step())
            record = q.Blob(0);
        if (record.size() != 4 + 2 * kPlaces)
            record.clear();
        const std::map<int, RoleRecord> roles = Roles(r);
        for (int i = 0; i < kPlaces; ++i)
        {
            const uint8_t slot = record.empty() ? kNoPlace : record[4 + 2 * i];
            const auto role = roles.find(slot);
            if (slot == kNoPlace || role == roles.end())
            {
                w.U16(0).U8(0).U8(kNoPlace);
                continue;
            }
            w.U16(role->second.roleId).U8(static_cast<uint8_t>(role->second.level2)).U8(record[4 + 2 * i + 1]);
        }
        ItemRecord item;
        bool held = false;
        if (!record.empty())
        {
            const int32_t itemSlot = static_cast<int32_t>(record[0] | record[1] << 8 | record[2] << 16 | uint32_t(record[3]) << 24);
            const std::map<int, ItemRecord> bag = BagSlots(r);
            if (const auto it = bag.find(itemSlot); itemSlot >= 0 && it != bag.end())
            {
                item = it->second;
                held = true;
            }
        }
        if (held)
            w.Raw(item.Wire());
        else
            w.Raw(Bytes(ItemRecord::kWireSize, 0));
        w.U16(static_cast<uint16_t>(PlayerLord(r, id).level));
    });
    r.Send(4, 150, w);
    return true;
}
} // namespace PlayerSummaryRules

void RegisterPlayerSummaries(GameRules& rules)
{
    rules.On(1, 5, PlayerRequest(PlayerSummaryRules::OnLookUp));
    rules.On(4, 150, PlayerRequest(PlayerSummaryRules::OnVisit));
}
} // namespace Tools::Game
