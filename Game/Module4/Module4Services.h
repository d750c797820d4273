#pragma once
// What the module-4 controllers ask of the features above them (the sound manager, the role list,
// the player's actor, the bag controller, the tier controller, window 88, the day-task event and the module-15 entries); installed at
// start-up. An empty entry does nothing or answers false or nothing, except PlatformReady, which
// answers ready.

#include "Game/Foundation/Hook.h"

#include "Game/Player/Inventory.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// A loaded module-15 entry as the module-4 features read it: whether it is available (its message
// shown when it is not) and the numbers of its requirement.
struct Module4EntryAnswer
{
    bool available = false;
    std::vector<uint32_t> requirement;
};

struct Module4Services
{
    // The sound manager: a sound by id (loop 0, volume 1) and a role's voice.
    Hook<void(int32_t soundId)> PlaySound{"Module4Services", "PlaySound"};
    Hook<void(uint16_t roleId, int32_t index)> PlayRoleVoice{"Module4Services", "PlayRoleVoice"};
    // The role list without filters, as role indexes in list order.
    Hook<std::vector<int32_t>()> RoleListIndexes{"Module4Services", "RoleListIndexes"};
    // The player's actor recomputes its movement speed (timed effects included).
    Hook<void()> RefreshPlayerSpeed{"Module4Services", "RefreshPlayerSpeed"};
    // The bag controller uses the record, and shows its pending gain message.
    Hook<void(const ItemInfoRef& item)> UseItem{"Module4Services", "UseItem"};
    Hook<void()> ShowPendingGainMessage{"Module4Services", "ShowPendingGainMessage"};
    // Window 88 drawn again when it is shown.
    Hook<void()> RefreshWin88{"Module4Services", "RefreshWin88"};
    // Loads a module-15 entry (at once when it is loaded); ok false when the server refused it.
    Hook<void(uint16_t entryId, std::function<void(bool ok, const Module4EntryAnswer& entry)> answer)> LoadEntry{"Module4Services", "LoadEntry"};
    // The day-task event's main-window badges evaluated again where their buttons show unlit.
    Hook<void()> RefreshMenuBadges{"Module4Services", "RefreshMenuBadges"};
    // The player's tier as the tier controller answers it (at once when it holds its data).
    Hook<void(std::function<void(uint8_t tier)> answer)> RequestTier{"Module4Services", "RequestTier"};
    // The platform's service reports itself ready.
    Hook<bool()> PlatformReady{"Module4Services", "PlatformReady", "unset, the platform counts as ready: no service here waits at start-up"};
};

Module4Services& GetModule4Services();
// Uses the first of the player's items of that id through UseItem (nothing when the player holds
// none: the item may be gone by the time its button is pressed); with no UseItem installed the use
// is recorded for the bag controller instead.
void UseFirstItem(uint16_t itemId);
} // namespace Game
