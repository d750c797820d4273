#include "Game/Module4/Mod4Sub40Ctrl.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win19Face.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod4Sub40Ctrl)
{
}

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(Mod4Sub40Ctrl);

constexpr int32_t kStoppedText = 21364;
constexpr int32_t kTotalText = 20555;
constexpr int32_t kBagFullText = 28008;
constexpr int32_t kStoppedChatText = 21372;
constexpr int32_t kChatChannel = 6;
constexpr int32_t kNoPurchaseText = 21376;
constexpr int32_t kGainedText = 21378;
constexpr int32_t kDialogMode = 4;
constexpr int32_t kShopWindow = 78;
constexpr std::u16string_view kZeroField = u"00";

const DateTime kNoRun = DateTime::New(1899, 1, 1);

Ref<String> Text(int32_t id) { return GameText::GetText(id); }

void OpenShop() { UIManager::Navigate(kShopWindow, {}); }

Win19Face* LiveView()
{
    Win19Face* view = Win19Face::Find();
    return view && view->IsLive() ? view : nullptr;
}
} // namespace

Win19Face* Win19Face::Find()
{
    Ref<Object> window = UIManager::GetWindow(19);
    return window.Get() ? dynamic_cast<Win19Face*>(window.Get()) : nullptr;
}

void Mod4Sub40Ctrl::Init() { startDate = kNoRun; }

Ref<String> Mod4Sub40Ctrl::FormatTotal(uint32_t total) { return GameText::GetTextWith(kTotalText, static_cast<int64_t>(total)); }

Ref<String> Mod4Sub40Ctrl::GetElapsedText() const
{
    if (running)
        return GameUtil::FormatTimeLeft(startDate, ConfigTables::GetServerTime());
    const Ref<String> zero = String::New(kZeroField);
    return GameText::GetTextWith(kStoppedText, zero, zero, zero);
}

const Mod4Sub40GainEntry* Mod4Sub40Ctrl::GetGain(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < gains.size() ? &gains[static_cast<size_t>(index)] : nullptr;
}

void Mod4Sub40Ctrl::PruneGains()
{
    std::erase_if(gains, [](const Mod4Sub40GainEntry& g) {
        const ItemInfoRef item = GameUtil::GetBagItem(g.slotId);
        return !item || item->itemId == 0 || item->itemId != g.itemId;
    });
}

void Mod4Sub40Ctrl::SendToggle()
{
    PacketIO::WriteSByte(1);
    PacketIO::WriteBoolean(!running);
    NetManager::SendRequest(4, 40, true);
}

void Mod4Sub40Ctrl::SendTick()
{
    PacketIO::WriteSByte(2);
    NetManager::SendRequest(4, 40, true);
}

void Mod4Sub40Ctrl::AddGain(uint16_t slotId, uint16_t itemId, int32_t amount)
{
    for (Mod4Sub40GainEntry& g : gains)
        if (g.slotId == slotId)
        {
            g.amount += amount;
            return;
        }
    gains.push_back(Mod4Sub40GainEntry{slotId, itemId, amount});
}

void Mod4Sub40Ctrl::OnReply40(PacketBuffer& payload)
{
    const uint8_t kind = PacketIO::ReadByte(payload);
    if (kind == 2)
    {
        // The count is 16-bit: every entry the payload holds is read.
        const uint16_t count = PacketIO::ReadUInt16(payload);
        for (uint32_t i = 0; i < count && payload.Remaining() >= 8; ++i)
        {
            const uint16_t itemId = PacketIO::ReadUInt16(payload);
            const uint32_t amount = PacketIO::ReadUInt32(payload);
            const uint16_t slotId = PacketIO::ReadUInt16(payload);
            switch (itemId)
            {
            case 0: break;
            case 6: totals[0] += amount; break;
            case 3:
            case 11: totals[1] += amount; break;
            case 16:
            case 17: totals[2] += amount; break;
            case 42: totals[3] += amount; break;
            default:
                if (amount != 0)
                    AddGain(slotId, itemId, static_cast<int32_t>(amount));
                break;
            }
        }
        if (running && tickCount != 0 && GameUtil::IsBagFull())
            GameUtil::ShowMessage(Text(kBagFullText), kMessageNotice);
        if (tickCount != 0)
            ++tickCount;
    }
    else if (kind == 1)
    {
        running = PacketIO::ReadByte(payload) == 1;
        if (MainWindow* main = MainWindow::Find())
            main->RefreshPlayerInfo(true);
        if (!running && value73 == 0)
        {
            const DateTime now = ConfigTables::GetServerTime();
            ChatCtrl::Instance()->AddSystemText(GameText::GetTextWith(kStoppedChatText, now.get_Hour(), now.get_Minute(), now.get_Second()),
                                                kChatChannel);
        }
    }
    else
    {
        int32_t text = 0;
        switch (kind)
        {
        case 3: text = 28115; break;
        case 4: text = 21369; break;
        case 5: text = 21368; break;
        case 8: text = 161519; break;
        default: break;
        }
        if (text != 0)
            GameUtil::ShowMessage(Text(text), kMessageNotice);
    }
    RefreshValues();
}

void Mod4Sub40Ctrl::RefreshValues()
{
    Mod4Sub106Ctrl::Instance()->QueryList114({kValue73, kValue74}, [this](bool ok, const Value16Entries& values) {
        if (!ok)
            return;
        if (const auto it = values.find(kValue74); it != values.end())
            value74 = it->second.value;
        const auto it = values.find(kValue73);
        if (it == values.end())
            return;
        value73 = it->second.value;
        if (const Module4Services& services = GetModule4Services(); services.ShowPendingGainMessage)
            services.ShowPendingGainMessage();
        Mod4Sub106Ctrl::Instance()->QueryOne130(kStartDateId, [this](bool dateOk, const DateEntries& dates) {
            const auto date = dates.find(kStartDateId);
            if (!dateOk || date == dates.end())
                return;
            // No date (not a number, outside the calendar) is no run.
            if (!GameUtil::TryFromServerDate(date->second.date, startDate))
                startDate = kNoRun;
            ComputeEnd();
            if (UIManager::IsShown(19))
                if (Win19Face* view = LiveView())
                    view->RefreshAll();
        });
    });
}

void Mod4Sub40Ctrl::ComputeEnd()
{
    if (startDate.get_Year() == 1899)
    {
        Reset();
        return;
    }
    if (tickCount == 0)
    {
        const TimeSpan d = ConfigTables::GetServerTime().Subtract(startDate);
        const int32_t seconds = static_cast<int32_t>(static_cast<uint32_t>(d.get_Days()) * 86400u + static_cast<uint32_t>(d.get_Hours()) * 3600u +
                                                     static_cast<uint32_t>(d.get_Minutes()) * 60u + static_cast<uint32_t>(d.get_Seconds()));
        tickCount = seconds / kStepSeconds + 1;
    }
    // A start date whose steps end outside the calendar (one at its very end) is no run.
    const int64_t stepTicks = static_cast<int64_t>(tickCount) * kStepSeconds * TimeSpan::TicksPerSecond;
    if (stepTicks > DateTime::MaxTicks - startDate.get_Ticks() || stepTicks < -startDate.get_Ticks())
    {
        Reset();
        return;
    }
    endDate = startDate.AddSeconds(static_cast<double>(tickCount) * kStepSeconds);
    running = true;
    stepRequested = false;
}

void Mod4Sub40Ctrl::Tick()
{
    if (!running || stepRequested)
        return;
    const TimeSpan d = ConfigTables::GetServerTime().Subtract(endDate);
    // The seconds component of the time past the step's end decides (at 2 min 0.5 s it waits).
    if (d.get_Seconds() >= 1)
    {
        stepRequested = true;
        SendTick();
    }
}

void Mod4Sub40Ctrl::Refill()
{
    Mod3Sub30Ctrl::Instance()->QueryOnce(kPricedAction, fetched, [this] { ContinueRefill(); });
}

void Mod4Sub40Ctrl::ContinueRefill()
{
    Mod4Sub106Ctrl::Instance()->QueryOne106(kPurchaseId, [this](bool ok, const PairEntries& entries) {
        if (!ok || entries.size() != 1 || entries.begin()->second.id != kPurchaseId)
            return;
        purchasesMade = entries.begin()->second.count;
        purchaseLimit = entries.begin()->second.limit;
        const PlayerData* player = PlayerData::Instance();
        const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(kPricedAction);
        if (const int32_t count = GameUtil::CountItem(kRefillItem); count > 0)
            ShowItemDialog(count);
        else if (player->GetCurrency1() < cost)
            ShowShortageDialog();
        else if (purchasesMade < purchaseLimit)
        {
            price = cost;
            ShowConfirmDialog();
        }
        else if (player->GetTier() < 11)
            ShowTierDialog();
        else
            GameUtil::ShowMessage(Text(kNoPurchaseText), kMessageNotice);
    });
}

void Mod4Sub40Ctrl::ShowItemDialog(int32_t count)
{
    const ItemRow row = ConfigTables::GetItemRow(kRefillItem);
    const ItemMainAttr* first = ItemFields::Entry(row, 0);
    const int32_t amount = first ? ItemFields::ContentAmount(*first) : 0;
    GameUtil::ShowDialog3(Text(20926), GameText::GetTextWith(21381, GameText::GetText(static_cast<int32_t>(row.nameTextId)), amount, count),
                          String::Empty(), nullptr, Text(20133), [] { Mod4Sub40Ctrl::Instance()->UseRefillItem(); }, kDialogMode);
}

void Mod4Sub40Ctrl::ShowShortageDialog()
{
    GameUtil::ShowDialog3(Text(28098), Text(28002), String::Empty(), nullptr, Text(20004), &OpenShop, kDialogMode);
}

void Mod4Sub40Ctrl::ShowTierDialog()
{
    GameUtil::ShowDialog3(Text(21436), Text(21379), String::Empty(), nullptr, Text(20004), &OpenShop, kDialogMode);
}

void Mod4Sub40Ctrl::ShowConfirmDialog()
{
    GameUtil::ShowDialog3(Text(21436), GameText::GetTextWith(21377, static_cast<int64_t>(price), int32_t{purchaseLimit} - purchasesMade),
                          String::Empty(), nullptr, Text(20005), [] { Mod4Sub40Ctrl::Instance()->ConfirmPurchase(); }, kDialogMode);
}

void Mod4Sub40Ctrl::ConfirmPurchase()
{
    rememberedValue = value73;
    Mod3Sub30Ctrl::Instance()->UseSimple(
        kPricedAction,
        [this](bool ok) {
            if (!ok)
                return;
            Mod4Sub106Ctrl::Instance()->QueryOne114(kValue73, [this](bool valueOk, const Value16Entries& values) {
                const auto it = values.find(kValue73);
                if (!valueOk || it == values.end())
                    return;
                GameUtil::ShowMessage(GameText::GetTextWith(kGainedText, static_cast<int64_t>(it->second.value) - static_cast<int64_t>(rememberedValue)),
                                      kMessageNotice);
                value73 = it->second.value;
                if (Win19Face* view = Win19Face::Find())
                    view->RefreshInfo();
            });
        },
        0);
}

void Mod4Sub40Ctrl::UseRefillItem() { UseFirstItem(kRefillItem); }

void Mod4Sub40Ctrl::Reset()
{
    running = fetched = stepRequested = false;
    tickCount = 0;
    for (uint32_t& t : totals)
        t = 0;
    startDate = kNoRun;
    endDate = DateTime{};
    gains.clear();
    rememberedValue = 0;
    purchasesMade = purchaseLimit = 0;
    price = 0;
}
} // namespace Game
