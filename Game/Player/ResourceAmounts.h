#pragma once
// How much of a resource kind the player holds, and the one reaction to a shortfall that every
// feature shares: a dialog whose button leads to where more can be had, or a tip naming the item.

#include "Game/Foundation/Hook.h"

#include <cstdint>
#include <functional>

namespace Game
{
// What the amounts and the shortfall actions need of the feature controllers.
struct ResourceHooks
{
    Hook<uint8_t()> Mod4Sub110Count{"ResourceHooks", "Mod4Sub110Count"};
    Hook<uint32_t()> Mod4Sub40Value{"ResourceHooks", "Mod4Sub40Value"};
    Hook<void()> RefreshWin85Counts{"ResourceHooks", "RefreshWin85Counts"};
    Hook<void(int32_t mode)> OpenWin78{"ResourceHooks", "OpenWin78"};
    Hook<void(int32_t page)> OpenWin18Page{"ResourceHooks", "OpenWin18Page"};
    Hook<void(int32_t a, int32_t b, int32_t c, int32_t d)> OpenWin80{"ResourceHooks", "OpenWin80"};
};
ResourceHooks& GetResourceHooks();

namespace GameUtil
{
// The amount of a resource kind; kinds the player does not hold give 0.
uint32_t GetResourceAmount(int32_t kind);
inline uint32_t GetResourceAmountByNumber(int32_t value) { return GetResourceAmount(value); }
bool HasResource(int32_t kind, uint32_t amount);
void ShowNotEnough(int32_t kind);
// The bag count of an item (item kinds above 100), else the amount of that resource kind; 0 for
// an id without an item row.
uint32_t GetOwnedAmount(uint32_t id);
} // namespace GameUtil
} // namespace Game
