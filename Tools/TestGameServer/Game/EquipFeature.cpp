// The bag window's equipment changes (3,5): u8 n, then n entries (u8 role, u8 position, u16 bag slot;
// slot 0xFFFF: the position emptied), answered u8 1 once every entry is kept in the state, u8 0 (the
// game's box that the change was not taken, and the login again) for a batch that is not one: a role
// the player has not, a position past the eighth, a slot that holds no piece of that position's kind.
// What a role wears is the bag's pieces whose holder byte names it, each at the position of its kind
// (the weapons at 0, kinds 110-113 at 1-4, 115 at 5, the two of kind 114 at 6 then 7 in slot order), as
// the game reads the bag: a piece put on comes off the role or the position that wore it before, and
// the piece it replaces goes back to the bag. The game has already shown the change, so the answer
// alone goes out.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include "Game/Text/GameUtil.h"

#include <array>
#include <set>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace EquipRules
{
constexpr uint16_t kNoSlot = 0xFFFF;
constexpr uint8_t kNoHolder = 255;
constexpr int kPositions = 8;

// The position a piece of the kind is worn at (6 for kind 114, which also has 7); -1 not a piece.
int PositionOfKind(int64_t kind) { return kind < 101 || kind > 115 ? -1 : ::Game::GameUtil::KindToEquipSlot(int32_t(kind)); }

int64_t KindOf(Request& r, const ItemRecord& item)
{
    const Json* row = r.Content().Row("ItemRow", item.itemId);
    return row ? GameContent::Int(*row, "kind") : 0;
}

using Worn = std::array<int, kPositions>; // a bag slot per position, -1 none

// What the role wears now, by position.
Worn WornBy(Request& r, const std::map<int, ItemRecord>& bag, int role)
{
    Worn worn;
    worn.fill(-1);
    for (const auto& [slot, item] : bag)
    {
        if (item.holder != role)
            continue;
        int position = PositionOfKind(KindOf(r, item));
        if (position < 0)
            continue;
        if (position == 6 && worn[6] != -1)
            position = 7;
        worn[size_t(position)] = slot;
    }
    return worn;
}

bool Refused(Request& r, const std::string& why)
{
    r.Note("an equipment change is not taken: " + why);
    r.Refuse(3, 5, ByteWriter().U8(0));
    return true;
}

bool OnEquip(Request& r)
{
    struct Entry
    {
        uint8_t role, position;
        uint16_t slot;
    };
    std::vector<Entry> entries(r.In().U8());
    for (Entry& e : entries)
    {
        e.role = r.In().U8();
        e.position = r.In().U8();
        e.slot = r.In().U16();
    }
    if (!r.In().End() || entries.empty())
        return Refused(r, "not a list of changes");
    std::map<int, ItemRecord> bag = BagSlots(r);
    const std::map<int, RoleRecord> roles = Roles(r);
    std::map<int, Worn> wear; // the roles the batch changes, as they will wear
    const auto wearOf = [&](int role) -> Worn& {
        auto it = wear.find(role);
        if (it == wear.end())
            it = wear.emplace(role, WornBy(r, bag, role)).first;
        return it->second;
    };
    for (const Entry& e : entries)
    {
        if (!roles.count(e.role) || e.position >= kPositions)
            return Refused(r, "role " + std::to_string(e.role) + ", position " + std::to_string(e.position));
        if (e.slot != kNoSlot)
        {
            const auto held = bag.find(e.slot);
            const int position = held == bag.end() ? -1 : PositionOfKind(KindOf(r, held->second));
            const int wanted = e.position == 7 ? 6 : e.position;
            if (position < 0 || position != wanted)
                return Refused(r, "slot " + std::to_string(e.slot) + " holds no piece for position " + std::to_string(e.position));
            // Off wherever it was worn: another role, or the same role's other position.
            const uint8_t before = held->second.holder;
            if (before != kNoHolder && roles.count(before))
                for (int& at : wearOf(before))
                    if (at == e.slot)
                        at = -1;
        }
        wearOf(e.role)[e.position] = e.slot == kNoSlot ? -1 : e.slot;
    }
    // The holders as the new wear has them: the changed roles' pieces first come off, then go on.
    std::set<int> worn;
    for (const auto& [role, positions] : wear)
        for (int slot : positions)
            if (slot >= 0)
                worn.insert(slot);
    for (auto& [slot, item] : bag)
    {
        uint8_t holder = item.holder;
        if (wear.count(holder) && !worn.count(slot))
            holder = kNoHolder;
        for (const auto& [role, positions] : wear)
            for (int at : positions)
                if (at == slot)
                    holder = static_cast<uint8_t>(role);
        if (holder != item.holder)
        {
            item.holder = holder;
            SetSlot(r, slot, item, false);
        }
    }
    r.Send(3, 5, ByteWriter().U8(1));
    return true;
}
} // namespace EquipRules

void RegisterEquip(GameRules& rules) { rules.On(3, 5, PlayerRequest(EquipRules::OnEquip)); }
} // namespace Tools::Game
