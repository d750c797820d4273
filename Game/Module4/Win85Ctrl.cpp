#include "Game/Module4/Win85Ctrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Log/GameLog.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <cstring>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win85Ctrl)
{
}

namespace
{
[[maybe_unused]] const bool gWin85Reset = (ReplySink::AddSeamReset(&Win85Ctrl::Release), true);
[[maybe_unused]] static const bool gWin85CtrlHooks =
    (GetResourceHooks().RefreshWin85Counts = [] { Win85Ctrl::Instance()->RefreshCounts(); }, true);

constexpr int32_t kTitle = 20330;
constexpr int32_t kDialogMode = 4;
constexpr uint8_t kTopTier = 20;

Ref<String> Text(int32_t id) { return GameText::GetText(id); }

// What the request buffer held before, moved aside as a use's extra payload (normally nothing).
Ref<Array<uint8_t>> StagedBytes()
{
    PacketIO::BeginRequest();
    const PacketBuffer& side = PacketIO::SidePayload();
    const int32_t n = side.Data ? std::min(side.Length, side.Data->GetLength()) : 0;
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(std::max(n, 0));
    if (n > 0)
        std::memcpy(bytes->Data(), side.Data->Data(), static_cast<size_t>(n));
    return bytes;
}

Ref<Array<uint8_t>> EntryIds()
{
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(2);
    (*ids)[0] = Win85Ctrl::kEntryIds[0];
    (*ids)[1] = Win85Ctrl::kEntryIds[1];
    return ids;
}
} // namespace

Win85Face* Win85Face::Find()
{
    Ref<Object> window = UIManager::GetWindow(Win85Ctrl::kWindow);
    return window.Get() ? dynamic_cast<Win85Face*>(window.Get()) : nullptr;
}

void Win85Ctrl::StoreCounters()
{
    const Mod3Sub30Ctrl* actions = Mod3Sub30Ctrl::Instance();
    priceFirst = actions->GetCountA(kEntryIds[0]);
    countFirst = actions->GetCountB(kEntryIds[0]);
    priceSecond = actions->GetCountA(kEntryIds[1]);
    countSecond = actions->GetCountB(kEntryIds[1]);
}

void Win85Ctrl::QueryCounts(bool open)
{
    Mod4Sub106Ctrl::Instance()->QueryList106({kCacheIds[0], kCacheIds[1]}, [this, open](bool ok, const PairEntries& entries) {
        if (!ok)
            return;
        if (const auto it = entries.find(kCacheIds[0]); it != entries.end())
        {
            uses = it->second.count;
            limit = it->second.limit;
        }
        if (const auto it = entries.find(kCacheIds[1]); it != entries.end())
            cap = it->second.limit;
        if (open)
            UIManager::Navigate(kWindow, {});
        else if (Win85Face* view = Win85Face::Find())
            view->Refresh();
    });
}

void Win85Ctrl::QueryAll(bool open)
{
    Mod3Sub30Ctrl::Instance()->QueryMany(
        EntryIds(),
        [this, open](bool ok, const Ref<Array<uint8_t>>&) {
            if (!ok)
                return;
            StoreCounters();
            QueryCounts(open);
        },
        true, nullptr);
}

void Win85Ctrl::RefreshCounts() { QueryAll(true); }

void Win85Ctrl::RefreshAfterUse() { QueryAll(false); }

void Win85Ctrl::UseFree()
{
    if (!CanUse())
    {
        CheckStatus();
        return;
    }
    Mod3Sub30Ctrl::Instance()->Use(
        kEntryIds[0], StagedBytes(),
        [this](bool ok) {
            if (!ok)
                return;
            RefreshAfterUse();
            if (Win85Face* view = Win85Face::Find())
                view->Refresh();
        },
        0);
}

void Win85Ctrl::ShowBuyDialog()
{
    if (!CanUse())
    {
        CheckStatus();
        return;
    }
    GameUtil::ShowDialog3(Text(kTitle), GameText::GetTextWith(21282, static_cast<int64_t>(priceSecond), GetRemaining()), String::Empty(),
                          nullptr, String::Empty(), [] { Win85Ctrl::Instance()->UseEntry61(); }, kDialogMode);
}

void Win85Ctrl::UseEntry61()
{
    Mod3Sub30Ctrl::Instance()->Use(
        kEntryIds[1], StagedBytes(),
        [this](bool ok) {
            if (ok)
                RefreshAfterUse();
            else
                GameUtil::ShowMessage(Text(36203), kMessageNotice);
        },
        0);
}

void Win85Ctrl::CheckStatus()
{
    const Module4Services& services = GetModule4Services();
    if (!services.RequestTier)
        return;
    services.RequestTier([](uint8_t tier) {
        if (tier == kTopTier)
            GameUtil::ShowMessage(Text(210167), kMessageNotice);
        else
            GameUtil::ShowDialog3(Text(kTitle), Text(28087), String::Empty(), nullptr, Text(20004),
                                  [] { UIManager::Navigate(83, {}); }, kDialogMode);
    });
}

void Currency3UseGuard::operator()(bool ok, const Ref<Array<uint8_t>>& ids) const
{
    if (!ok || !ids.Get() || ids->GetLength() == 0 || (*ids)[0] != actionId)
    {
        GameLog::Log1(String::New("priced action {0}: no price to check"), GameLog::Args(static_cast<int32_t>(actionId)));
        return;
    }
    Mod3Sub30Ctrl* actions = Mod3Sub30Ctrl::Instance();
    if (PlayerData::Instance()->GetCurrency3() < actions->GetCountA(actionId))
    {
        Win85Ctrl::Instance()->RefreshCounts();
        return;
    }
    actions->UseSimple(actionId, onUse, 0);
}
} // namespace Game
