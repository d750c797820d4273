#pragma once
// The counter with a refill timer that the main window shows as its value over its limit with a
// countdown to the next refill step: value and limit are pair 118 of the value cache, the
// purchases pair 1, the next step's date id 4 of the date table. When that date has passed the
// controller asks for the step with (4,110). The refill uses item 6511 or buys through priced
// action 1.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>

namespace Game
{
class Mod4Sub110Ctrl final : public Singleton<Mod4Sub110Ctrl>
{
    ZORVO_CLASS(Mod4Sub110Ctrl, Singleton<Mod4Sub110Ctrl>)

public:
    static constexpr uint16_t kRefillItem = 6511;
    static constexpr uint8_t kPricedAction = 1;
    static constexpr uint8_t kPurchaseId = 1;
    static constexpr uint8_t kCounterId = 118;
    static constexpr uint8_t kDateId = 4;
    static constexpr int32_t kShopWindow = 78;

    uint8_t GetCount() const { return value; }
    uint8_t GetLimit() const { return limit; }
    bool IsFull() const { return value >= limit; }
    // The notice of the main window's counter: set while the counter is full (its uses wait).
    uint8_t GetNoticeByte() const { return limit != 0 && IsFull() ? 1 : 0; }
    // Value, limit and date read again. Alias: QueryFlags.
    void Refresh();
    void QueryFlags() { Refresh(); }
    // Every half second with the main window's countdown label: the minutes and seconds left, or
    // (4,110) once the date has passed.
    void UpdateCountdown(ZorvoEngine::UI::Text* label);
    // The text UpdateCountdown writes; false when the label keeps its text.
    bool CountdownText(System::Ref<System::String>& text);
    void Refill();
    void ConfirmPurchase();
    void UseRefillItem();
    void Reset();
    void ClearFetched() { fetched = false; }
    void SendSub110();

    bool fetched = false;
    bool hasDate = false;
    bool stepRequested = false;
    uint8_t rememberedValue = 0;
    uint8_t value = 0;
    uint8_t limit = 0;
    uint8_t purchasesMade = 0;
    uint8_t purchaseLimit = 0;
    uint32_t price = 0;
    System::DateTime nextStep;

private:
    void RefreshMainWindow();
    void StartPurchase();
    void QueryForPurchase();
};
} // namespace Game
