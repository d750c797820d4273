// Formations (window 13 and its companions): a formation saved (4,9) is kept as it was sent (its
// item's bag slot and its six places of role and grid place) once every role is the player's and no
// role or place is taken twice; the current formation (4,13) and a formation item attached (4,8) are
// kept too. The login tells them back (4,12, the account's entry). A refused save is answered with
// its code and changes nothing.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <set>

namespace Tools::Game
{
namespace FormationRules
{
constexpr int kFormations = 3;
constexpr int kPlaces = 6;
constexpr int kGridPlaces = 9;
constexpr uint8_t kEmpty = 255;
// (4,9), (4,13) and (4,8): 1 done; 0 refused (the game changes nothing).
constexpr uint8_t kDone = 1;
constexpr uint8_t kRefused = 0;

Bytes Stored(Request& r, int index)
{
    Query q = r.State().Prepare("SELECT record FROM formations WHERE player = ? AND idx = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{index});
    if (q.Step() && q.Blob(0).size() == 4 + 2 * kPlaces)
        return q.Blob(0);
    ByteWriter w;
    w.I32(-1);
    for (int i = 0; i < kPlaces; ++i)
        w.U8(kEmpty).U8(kEmpty);
    return w;
}

void Store(Request& r, int index, const Bytes& record)
{
    Query q = r.State().Prepare("INSERT OR REPLACE INTO formations(player, idx, record) VALUES (?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, int64_t{index}).BindBlob(3, record);
    q.Run();
}

// The item's bag slot: -1 (none) or a slot of the bag that holds an item.
bool ItemSlotHeld(Request& r, int32_t slot)
{
    return slot == -1 || (slot >= 0 && BagSlots(r).count(slot) != 0);
}

// (4,9): u8 formation, i32 item slot, six places of (u8 role slot, u8 grid place).
bool OnSave(Request& r)
{
    PayloadReader& in = r.In();
    const uint8_t index = in.U8();
    const int32_t item = in.I32();
    ByteWriter record;
    record.I32(item);
    const std::map<int, RoleRecord> roles = Roles(r);
    std::set<int> rolesUsed, placesUsed;
    const char* why = nullptr;
    for (int i = 0; i < kPlaces; ++i)
    {
        const uint8_t role = in.U8();
        const uint8_t place = in.U8();
        record.U8(role).U8(place);
        if (role == kEmpty)
            continue;
        if (!roles.count(role))
            why = "a role that is not the player's";
        else if (place >= kGridPlaces)
            why = "a place outside the grid";
        else if (!rolesUsed.insert(role).second || !placesUsed.insert(place).second)
            why = "a role or a place taken twice";
    }
    if (!in.End() || index >= kFormations)
        why = "not a formation";
    else if (!why && !ItemSlotHeld(r, item))
        why = "an item slot that holds no item";
    if (why)
        return BadRequest(r, ByteWriter().U8(kRefused), true, std::string("the formation is not saved: ") + why);
    Store(r, index, record);
    r.Send(4, 9, ByteWriter().U8(kDone).U8(index));
    return true;
}

// (4,13): u8 formation: made the current one.
bool OnCurrent(Request& r)
{
    const uint8_t index = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kRefused), index >= kFormations))
        return true;
    SetNumber(r, "formation.current", index);
    r.Send(4, 13, ByteWriter().U8(kDone));
    return true;
}

// (4,8): u8 formation, u16 bag slot: the slot's item attached to the formation.
bool OnAttach(Request& r)
{
    const uint8_t index = r.In().U8();
    const uint16_t slot = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kRefused), index >= kFormations || !ItemSlotHeld(r, slot), "the formation item is not attached"))
        return true;
    Bytes record = Stored(r, index);
    const Bytes header = ByteWriter().I32(slot);
    std::copy(header.begin(), header.end(), record.begin());
    Store(r, index, record);
    r.Send(4, 8, ByteWriter().U8(kDone));
    return true;
}
} // namespace FormationRules

void RegisterFormations(GameRules& rules)
{
    using namespace FormationRules;
    rules.On(4, 9, PlayerRequest(OnSave));
    rules.On(4, 13, PlayerRequest(OnCurrent));
    rules.On(4, 8, PlayerRequest(OnAttach));
}
} // namespace Tools::Game
