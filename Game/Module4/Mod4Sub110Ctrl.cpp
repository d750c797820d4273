#include "Game/Module4/Mod4Sub110Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Text/GameUtil.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod4Sub110Ctrl)
{
}

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(Mod4Sub110Ctrl);

constexpr int32_t kFullText = 20928;
constexpr int32_t kNoPurchaseText = 20661;
constexpr int32_t kGainedText = 20924;
constexpr int32_t kDialogMode = 4;
constexpr const char16_t* kCountdownFormat = u"{0:D2}:{1:D2}";

Ref<String> Text(int32_t id) { return GameText::GetText(id); }
void OpenWin78() { UIManager::Navigate(Mod4Sub110Ctrl::kShopWindow, {}); }

// The entries of ids 1 and 118 (false unless both are there under their ids).
bool TakePairs(bool ok, const PairEntries& entries, Mod4Sub110Ctrl& ctrl)
{
    if (!ok || entries.size() != 2)
        return false;
    const auto purchases = entries.find(Mod4Sub110Ctrl::kPurchaseId);
    const auto counter = entries.find(Mod4Sub110Ctrl::kCounterId);
    if (purchases == entries.end() || counter == entries.end() || purchases->second.id != Mod4Sub110Ctrl::kPurchaseId ||
        counter->second.id != Mod4Sub110Ctrl::kCounterId)
        return false;
    ctrl.purchasesMade = purchases->second.count;
    ctrl.purchaseLimit = purchases->second.limit;
    ctrl.value = counter->second.count;
    ctrl.limit = counter->second.limit;
    return true;
}
} // namespace

void Mod4Sub110Ctrl::SendSub110() { NetManager::SendRequest(4, 110, true); }

void Mod4Sub110Ctrl::Refresh()
{
    Mod4Sub106Ctrl::Instance()->QueryList106({kPurchaseId, kCounterId}, [this](bool ok, const PairEntries& entries) {
        if (!ok || entries.size() != 2)
            return;
        if (const auto it = entries.find(kPurchaseId); it != entries.end() && it->second.id == kPurchaseId)
        {
            purchasesMade = it->second.count;
            purchaseLimit = it->second.limit;
        }
        if (const auto it = entries.find(kCounterId); it != entries.end() && it->second.id == kCounterId)
        {
            value = it->second.count;
            limit = it->second.limit;
        }
        Mod4Sub106Ctrl::Instance()->QueryOne130(kDateId, [this](bool dateOk, const DateEntries& dates) {
            if (!dateOk || dates.size() != 1)
                return;
            const auto it = dates.find(kDateId);
            hasDate = it != dates.end() && it->second.id == kDateId && GameUtil::TryFromServerDate(it->second.date, nextStep);
            RefreshMainWindow();
        });
    });
}

void Mod4Sub110Ctrl::RefreshMainWindow()
{
    stepRequested = false;
    if (MainWindow* main = MainWindow::Find())
        main->RefreshPlayerInfo(true);
}

bool Mod4Sub110Ctrl::CountdownText(Ref<String>& text)
{
    if (IsFull() || !hasDate)
        return false;
    const DateTime now = ConfigTables::GetServerTime();
    if (now < nextStep)
    {
        const TimeSpan left = nextStep.Subtract(now);
        // Whole minutes, however many hours the wait holds.
        text = String::Format(kCountdownFormat, static_cast<int32_t>(left.get_TotalMinutes()), left.get_Seconds());
        return true;
    }
    if (!stepRequested)
    {
        stepRequested = true;
        SendSub110();
    }
    text = String::Empty();
    return true;
}

void Mod4Sub110Ctrl::UpdateCountdown(ZorvoEngine::UI::Text* label)
{
    Ref<String> text;
    if (CountdownText(text) && label)
        label->set_text(text);
}

void Mod4Sub110Ctrl::Refill()
{
    if (GameUtil::HasItem(kRefillItem))
    {
        GameUtil::ShowDialog3(Text(28116), GameText::GetTextWith(161489, GameUtil::CountItem(kRefillItem)), Text(20002), nullptr, Text(20133),
                              [] { Mod4Sub110Ctrl::Instance()->UseRefillItem(); }, kDialogMode);
        return;
    }
    StartPurchase();
}

void Mod4Sub110Ctrl::StartPurchase()
{
    Mod3Sub30Ctrl::Instance()->QueryOnce(kPricedAction, fetched, [this] { QueryForPurchase(); });
}

void Mod4Sub110Ctrl::QueryForPurchase()
{
    Mod4Sub106Ctrl::Instance()->QueryList106({kPurchaseId, kCounterId}, [this](bool ok, const PairEntries& entries) {
        if (!TakePairs(ok, entries, *this))
            return;
        const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(kPricedAction);
        const PlayerData* player = PlayerData::Instance();
        if (IsFull())
            GameUtil::ShowMessage(Text(kFullText), kMessageNotice);
        else if (player->GetCurrency1() < cost)
            GameUtil::ShowDialog3(Text(28098), Text(28002), String::Empty(), nullptr, Text(20004), &OpenWin78, kDialogMode);
        else if (purchasesMade < purchaseLimit)
        {
            price = cost;
            GameUtil::ShowDialog3(Text(28116), GameText::GetTextWith(20923, static_cast<int64_t>(price), int32_t{purchaseLimit} - purchasesMade),
                                  String::Empty(), nullptr, Text(20005), [] { Mod4Sub110Ctrl::Instance()->ConfirmPurchase(); },
                                  kDialogMode);
        }
        else if (player->GetTier() <= 8)
            GameUtil::ShowDialog3(Text(28116), Text(28121), String::Empty(), nullptr, Text(20004), &OpenWin78, kDialogMode);
        else
            GameUtil::ShowMessage(Text(kNoPurchaseText), kMessageNotice);
    });
}

void Mod4Sub110Ctrl::ConfirmPurchase()
{
    rememberedValue = value;
    Mod3Sub30Ctrl::Instance()->UseSimple(
        kPricedAction,
        [this](bool ok) {
            if (!ok)
                return;
            Mod4Sub106Ctrl::Instance()->QueryOne106(kCounterId, [this](bool gainedOk, const PairEntries& entries) {
                const auto it = entries.find(kCounterId);
                if (!gainedOk || it == entries.end())
                    return;
                GameUtil::ShowMessage(GameText::GetTextWith(kGainedText, int32_t{it->second.count} - rememberedValue), kMessageNotice);
            });
        },
        0);
}

void Mod4Sub110Ctrl::UseRefillItem() { UseFirstItem(kRefillItem); }

void Mod4Sub110Ctrl::Reset()
{
    fetched = hasDate = stepRequested = false;
    rememberedValue = value = limit = purchasesMade = purchaseLimit = 0;
    price = 0;
}
} // namespace Game
