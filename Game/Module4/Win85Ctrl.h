#pragma once
// The paid uses of window 85: a feature with a limited number of uses (pair 5 of the value cache:
// uses and limit) and two ways to use it, priced actions 5 and 61 (61 has a price). The main
// window, window 74 and the resource-amount prompt open it through RefreshCounts; window 85 calls
// the use operations. The module-3 sub-102 reply reads the action mode and the uses left.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Array.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Game
{
class Win85Face
{
public:
    virtual ~Win85Face() = default;
    // Window 85 (Win85View, Game/Module4/Views) while it is loaded, else null.
    static Win85Face* Find();
    virtual void Refresh() = 0;
};

class Win85Ctrl final : public Singleton<Win85Ctrl>
{
    ZORVO_CLASS(Win85Ctrl, Singleton<Win85Ctrl>)

public:
    static constexpr int32_t kWindow = 85;
    static constexpr std::array<uint8_t, 2> kEntryIds{5, 61};
    static constexpr std::array<uint8_t, 2> kCacheIds{5, 126};

    // Fetches the entries and counts, then opens window 85.
    void RefreshCounts();
    Win85Face* GetWin85View() const { return Win85Face::Find(); }
    int32_t GetRemaining() const { return int32_t{limit} - uses; }
    bool CanUse() const { return uses < limit; }
    // The first action with uses left. Aliases: UseEntry5, UseFirst.
    void UseFree();
    void UseFirst() { UseFree(); }
    // The second action with uses left: the purchase box. Alias: ConfirmSecond.
    void ShowBuyDialog();
    void ConfirmSecond() { ShowBuyDialog(); }
    // Either action without uses left. Alias: OfferMore.
    void CheckStatus();
    void OfferMore() { CheckStatus(); }
    void UseEntry61();

    uint8_t cap = 0;
    uint8_t uses = 0;
    uint8_t limit = 0;
    uint32_t priceFirst = 0;
    uint32_t countFirst = 0;
    uint32_t priceSecond = 0;
    uint32_t countSecond = 0;
    // 0 the first action, 1 the second (the sub-102 reply's message). Alias: mode.
    int32_t choice = 0;

private:
    void StoreCounters();
    // The actions' prices and counts, then the uses; window 85 opened, or refreshed when shown.
    void QueryAll(bool open);
    void QueryCounts(bool open);
    void RefreshAfterUse();
};

// What a button passes to Mod3Sub30Ctrl::QueryOne for an action priced in the third resource: once
// the price is known, a player short of it is taken to window 85 (Win85Ctrl::RefreshCounts) instead
// of using the action; otherwise the action is used with the button's use callback.
struct Currency3UseGuard
{
    uint8_t actionId = 0;
    std::function<void(bool ok)> onUse;

    // The query's answer: a failed query, no ids or another action than the guard's is only logged.
    void operator()(bool ok, const System::Ref<System::Array<uint8_t>>& ids) const;
};
} // namespace Game
