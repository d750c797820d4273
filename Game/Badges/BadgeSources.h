#pragma once
// What the badge checkers ask of the features they watch. Each feature's library installs its
// entries at start-up (they sit above the checkers); an entry left empty answers "no badge", and a
// query that is never asked never calls back.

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
    uint8_t (*mod4Sub110State)() = nullptr;
    // 2000, 4000, 7000, 11000: window 33's entry check of a feature's text id.
    bool (*win33EntryCheck)(int32_t textId) = nullptr;
    // 3000: the role filter's byte answer (255: nothing).
    uint8_t (*roleFilterByte)() = nullptr;
    // 5000: the role filter's role-list query.
    bool (*roleFilterListCheck)() = nullptr;
    // 6000, 8000: a numbered state check of the module-19 controller.
    bool (*mod19StateCheck)(int32_t check) = nullptr;
    // 9000: the main screen's activity condition, made once and then asked on every check.
    System::Ref<BadgeChecker> (*activityCondition)() = nullptr;
    // 10000: the formation controller's state byte.
    uint8_t (*win13State)() = nullptr;
    // 12000: a 4-byte counter of the module-4 cache ((4,106)); byte 1 used, byte 2 the maximum.
    void (*queryCounter106)(uint8_t id, const BadgeValueAnswer& answer) = nullptr;
    // 13000: a 16-bit value of the module-4 cache ((4,114)).
    void (*queryValue114)(uint8_t id, const BadgeValueAnswer& answer) = nullptr;
    // 17000: the timed reward's notice.
    bool (*timedRewardNotice)() = nullptr;
    // 18000: the tapping bout's daily window.
    bool (*boutInDailyWindow)() = nullptr;
    // 19000: the module-3 list check of the sub-50 controller.
    bool (*mod3Sub50ListCheck)() = nullptr;
    // 20000: loads a module-15 entry (at once when loaded) and tells whether a kept entry is available.
    void (*loadEntry)(uint16_t entryId, const BadgeEntryAnswer& answer) = nullptr;
    bool (*entryAvailable)(const System::Ref<System::Object>& entry) = nullptr;
    // 22000: the module-5 list check of the sub-11 controller.
    bool (*mod5Sub11ListCheck)() = nullptr;
};

BadgeSources& GetBadgeSources();
} // namespace Game
