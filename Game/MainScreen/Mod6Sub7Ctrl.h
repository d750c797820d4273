#pragma once
// Extra attempts for sale when none is left: on a campaign stage (mode 0, module 6) or on the feature
// of window 48 (mode 1, module 19). The caller sets the target and sends the price query; the reply
// stores the offer (currency kind, price, purchases made and allowed), and the controller tells the
// player the currency is short, shows the purchase dialog whose confirm button sends the purchase,
// or shows the limit dialog that leads to window 78.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Mod6Sub7Ctrl final : public Singleton<Mod6Sub7Ctrl>
{
    ZORVO_CLASS(Mod6Sub7Ctrl, Singleton<Mod6Sub7Ctrl>)

public:
    uint8_t mode = 0;
    int32_t targetId = 0;
    uint8_t currencyKind = 0;
    int32_t price = 0;
    uint8_t bought = 0;
    uint8_t limit = 0;

    void SetTarget(uint8_t targetMode, int32_t id);
    // (6,7) and (19,8) with the target id.
    void QueryCampaign();
    void QueryScene();
    void SetOffer(uint8_t kind, int32_t cost, uint8_t boughtCount, uint8_t limitCount);
    bool IsLimitReached() const { return bought == limit; }
    // Alias: ShowConfirm. The confirm button buys for the mode and target of the time the dialog
    // was shown.
    void ShowBuyDialog();
    // Alias: ShowLimitReached.
    void ShowLimitDialog();
    // Mode 0 sends (6,8), mode 1 (19,9), with the target id; other modes send nothing.
    void Buy() { BuyFor(mode, targetId); }
    static void BuyFor(uint8_t targetMode, int32_t id);
    static void OnRaiseTier();
    // Kind 1 the first currency, kind 2 the third; other kinds are enough.
    bool HasEnoughCurrency() const;
    void Clear();
};
} // namespace Game
