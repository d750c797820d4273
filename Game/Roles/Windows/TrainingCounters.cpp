#include "Game/Roles/Windows/TrainingCounters.h"
#include "Game/Player/SpendRule.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
TrainingCounterA TrainingCounters::OnCounterA(const PairEntries& counters)
{
    TrainingCounterA a;
    const auto it = counters.find(kCounterA);
    if (it == counters.end() || it->second.id != kCounterA)
        return a;
    a.applied = true;
    a.used = it->second.count;
    a.maximum = it->second.limit;
    // A used count above the maximum leaves none, not a wrapped count.
    a.left = a.used < a.maximum ? static_cast<uint8_t>(a.maximum - a.used) : uint8_t{0};
    a.canTrain = a.used < a.maximum;
    a.text = GameText::GetTextWith(kTextTrainingsLeft, int32_t{a.left}, int32_t{a.maximum});
    RoleListFilter::Instance()->remainingUses = a.left;
    return a;
}

void TrainingCounters::OnCounterB(const PairEntries& counters, uint32_t price, std::function<void()> buy)
{
    const auto it = counters.find(kCounterB);
    if (it == counters.end() || it->second.id != kCounterB)
        return;
    const uint8_t used = it->second.count;
    const uint8_t maximum = it->second.limit;
    if (used >= maximum)
    {
        GameUtil::ShowMessage(GameText::GetText(kTextNoneLeft), kMessageNotice);
        return;
    }
    const System::Ref<String> text = GameText::GetTextWith(kTextBuyTrainings, static_cast<int64_t>(price),
                                                    int32_t{static_cast<uint8_t>(maximum - used)}, int32_t{maximum});
    // Button 1 only closes the box; button 2 buys.
    GameUtil::ShowDialog3(GameText::GetText(kTextNoneLeft), text, GameText::GetText(20002), nullptr,
                          GameText::GetText(20005), std::move(buy), 4);
}

void TrainingCounters::OnRenewalChecked(bool ok, bool confirm, std::function<void()> renew)
{
    if (!ok)
        return;
    const uint32_t price = Mod3Sub30Ctrl::Instance()->GetCountA(kRenewalEntry);
    if (!Spend::MaySpend({1, price}))
        return;
    if (confirm)
        GameUtil::ShowDialog(GameText::GetText(kTextRenewTitle), GameText::GetText(kTextRenew), GameText::GetText(20001),
                             std::move(renew), 4);
    else if (renew)
        renew();
}
} // namespace Game
