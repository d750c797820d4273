#pragma once
// What the badge checkers ask of the features they watch. Each feature's library installs its
// entries at start-up (they sit above the checkers); an entry left empty answers "no badge" (and is
// named in the log), and a query that is never asked never calls back.

#include "Game/Foundation/Hook.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace System
{
template<class... A>
class Action;
}

namespace Game
{
class BadgeChecker;

// The answer of a server query: (ok, value).
using BadgeValueAnswer = System::Ref<System::Action<bool, uint32_t>>;
// A module-15 entry arrived: (loaded, the entry object; null when the server refused it).
using BadgeEntryAnswer = System::Ref<System::Action<bool, System::Ref<System::Object>>>;

struct BadgeSources
{
    // 1000: the state byte of the module-4 counter of the main window.
    Hook<uint8_t()> mod4Sub110State{"BadgeSources", "mod4Sub110State"};
    // 2000, 4000, 7000, 11000: window 33's entry check of a feature's text id.
    Hook<bool(int32_t textId)> win33EntryCheck{"BadgeSources", "win33EntryCheck"};
    // 3000: the role filter's byte answer (255: nothing).
    Hook<uint8_t()> roleFilterByte{"BadgeSources", "roleFilterByte"};
    // 5000: the role filter's role-list query.
    Hook<bool()> roleFilterListCheck{"BadgeSources", "roleFilterListCheck"};
    // 6000, 8000: a numbered state check of the module-19 controller.
    Hook<bool(int32_t check)> mod19StateCheck{"BadgeSources", "mod19StateCheck"};
    // 9000: the main screen's activity condition, made once and then asked on every check.
    Hook<System::Ref<BadgeChecker>()> activityCondition{"BadgeSources", "activityCondition"};
    // 10000: the formation controller's state byte.
    Hook<uint8_t()> win13State{"BadgeSources", "win13State"};
    // 12000: a 4-byte counter of the module-4 cache ((4,106)); byte 1 used, byte 2 the maximum.
    Hook<void(uint8_t id, const BadgeValueAnswer& answer)> queryCounter106{"BadgeSources", "queryCounter106"};
    // 13000: a 16-bit value of the module-4 cache ((4,114)).
    Hook<void(uint8_t id, const BadgeValueAnswer& answer)> queryValue114{"BadgeSources", "queryValue114"};
    // 17000: the timed reward's notice.
    Hook<bool()> timedRewardNotice{"BadgeSources", "timedRewardNotice"};
    // 18000: the tapping bout's daily window.
    Hook<bool()> boutInDailyWindow{"BadgeSources", "boutInDailyWindow"};
    // 19000: the module-3 list check of the sub-50 controller.
    Hook<bool()> mod3Sub50ListCheck{"BadgeSources", "mod3Sub50ListCheck"};
    // 20000: loads a module-15 entry (at once when loaded) and tells whether a kept entry is available.
    Hook<void(uint16_t entryId, const BadgeEntryAnswer& answer)> loadEntry{"BadgeSources", "loadEntry"};
    Hook<bool(const System::Ref<System::Object>& entry)> entryAvailable{"BadgeSources", "entryAvailable"};
    // 22000: the module-5 list check of the sub-11 controller.
    Hook<bool()> mod5Sub11ListCheck{"BadgeSources", "mod5Sub11ListCheck"};
};

BadgeSources& GetBadgeSources();
} // namespace Game
