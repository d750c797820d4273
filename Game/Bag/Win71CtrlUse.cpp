// The bag window's item use: the use rules per kind, the quantity and refusal dialogs, the module-3
// use requests, the bag's expansion steps and the ticket dialog.
#include "Game/Bag/Win71Ctrl.h"

#include "Game/Bag/BagPanelServices.h"
#include "Game/Bag/Win71View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace Win71UseParts
{
using namespace ItemFields;

constexpr uint8_t kBoxKind = 116;
constexpr uint8_t kGainKind = 166;
constexpr uint8_t kEffectKind = 184;
constexpr uint8_t kPackKind = 194;
constexpr uint8_t kExpandEntry = 11;
constexpr uint8_t kEntry138 = 138;
constexpr uint8_t kExpandState = 101;
constexpr int32_t kUsedText = 99625;

void Notice(int32_t id) { GameUtil::ShowMessage(GameText::GetText(id), kMessageNotice); }
System::Ref<System::String> Text(int32_t id) { return GameText::GetText(id); }

void OpenRolePage(int32_t page)
{
    if (BagPanelServices* panels = GetBagPanelServices())
        panels->OpenRolePage(page);
}

System::Ref<System::String> QualityName(const ItemInfo& item)
{
    const ZorvoEngine::Color c = UIPalette::GetQualityColor(static_cast<QualityGrade>(item.GetQuality()));
    return GameText::ColorText(item.GetName(), c.r, c.g, c.b, c.a);
}

// The timed effect record's fields as the use check reads them.
uint8_t RecordLevel(const ActorEffectRow& r) { return r.slotValue; }
uint8_t RecordGroup(const ActorEffectRow& r) { return r.value10; }
uint8_t RenewalMode(const ActorEffectRow& r) { return r.value11; }
uint8_t GroupMode(const ActorEffectRow& r) { return r.actorParam2; }
} // namespace Win71UseParts

void Win71Ctrl::UseItem(const ItemInfoRef& item)
{
    using namespace Win71UseParts;
    if (!item)
        return;
    currentItem = item;
    if (PlayerData::Instance()->GetLevel() < item->GetRequiredLevel())
    {
        Notice(31845);
        return;
    }
    if (item->GetStackCount() == 0)
        return;
    const int32_t count = GameUtil::CountItem(item->GetItemId());
    if (!TryUseDirectly(count))
        AskUseQuantity(count);
}

bool Win71Ctrl::TryUseDirectly(int32_t count)
{
    using namespace Win71UseParts;
    const ItemInfo& item = *currentItem;
    const ItemRow row = ConfigTables::GetItemRow(item.GetItemId());
    const auto singlePiece = [&] {
        if (count != 1)
            return false;
        if (!CheckUseBlocked(1))
            SendUse(1);
        return true;
    };
    switch (item.GetKind())
    {
    case kBoxKind:
        if (item.GetUnitsPerUse() != 0 && count / item.GetUnitsPerUse() == 1)
        {
            if (!CheckUseBlocked(count))
                SendUse(item.GetUnitsPerUse());
            return true;
        }
        return false;
    case 154:
    case 155:
        SendUse(1);
        return true;
    case kGainKind:
        if (row.unitsPerUse == 1)
        {
            SendUse(1);
            return true;
        }
        return singlePiece();
    case kEffectKind:
        if (row.unitsPerUse == 1)
        {
            if (CheckKind184Use(LinkId(row)))
                SendUse(1);
            return true;
        }
        return singlePiece();
    case kPackKind:
        return singlePiece();
    default:
        return false;
    }
}

void Win71Ctrl::AskUseQuantity(int32_t count)
{
    using namespace Win71UseParts;
    if (CheckUseBlocked(count))
        return;
    const ItemInfo& item = *currentItem;
    const auto chosen = [](int32_t value) { Win71Ctrl::Instance()->OnUseQuantityChosen(value); };
    if (item.GetKind() == kBoxKind)
    {
        // No slider with a maximum below 1.
        const int32_t max = item.GetUnitsPerUse() == 0 ? 0 : count / item.GetUnitsPerUse();
        if (max >= 1)
            GameUtil::ShowSliderDialog(Text(20172), Text(20173), 1, max, 1, System::String::Empty(), chosen);
        return;
    }
    const int32_t limit = std::min(count, item.GetKind() == kPackKind ? 50 : 255);
    if (limit < 1)
        return;
    const System::Ref<System::String> body =
        GameText::GetTextWith(36165, QualityName(item), System::String::New(kQuantitySeparator), limit);
    GameUtil::ShowSliderDialog(Text(20172), body, 1, limit, 1, System::String::Empty(), chosen);
}

bool Win71Ctrl::CheckUseBlocked(int32_t count)
{
    using namespace Win71UseParts;
    const ItemInfo& item = *currentItem;
    if (item.GetKind() == kBoxKind)
    {
        const ItemRow row = ConfigTables::GetItemRow(item.GetItemId());
        uint8_t content = 0;
        if (const ItemMainAttr* first = FirstContent(row))
        {
            content = ContentType(*first);
            if (IsRoleListFull() && content == 1)
            {
                GameUtil::ShowDialog(Text(28097), Text(38145), Text(20004), [] { OpenRolePage(0); }, 4);
                return true;
            }
        }
        else
            LogString("Item " + std::to_string(item.GetItemId()) + " has no content entry.");
        if (count < item.GetUnitsPerUse())
        {
            Notice(28040);
            return true;
        }
        if ((content == 2 || content == 3) && GameUtil::IsBagFull())
        {
            ShowBagFullDialog();
            return true;
        }
        return false;
    }
    if (item.GetKind() == kPackKind)
    {
        const uint16_t n = static_cast<uint16_t>(std::min(count, GameUtil::GetBagFreePlaces()));
        if (GameUtil::IsBagFullFor(item.GetItemId(), n) || GameUtil::IsBagFull())
        {
            ShowBagFullDialog();
            return true;
        }
    }
    return false;
}

void Win71Ctrl::ShowBagFullDialog()
{
    using namespace Win71UseParts;
    GameUtil::ShowDialog3(Text(28097), Text(38144), Text(38142), [] { OpenRolePage(1); }, Text(38143),
                          [] {
                              Win71View* view = Win71View::Find();
                              if (view)
                                  view->ScrollToCell(PlayerData::Instance()->GetExtraBagSlots());
                          },
                          4);
}

void Win71Ctrl::OnUseQuantityChosen(int32_t value)
{
    // A slider value below 1 counts as 1.
    value = std::max(value, 1);
    if (currentItem && currentItem->GetKind() == Win71UseParts::kBoxKind)
        SendUse(value * currentItem->GetUnitsPerUse());
    else
        SendUse(value);
}

void Win71Ctrl::SendUse(int32_t amount)
{
    if (!currentItem || currentItem->GetStackCount() == 0)
        return;
    if (currentItem->GetKind() == Win71UseParts::kGainKind)
    {
        pendingGainAmount = static_cast<uint16_t>(amount);
        pendingGainFlag = true;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(currentItem->GetItemId());
    PacketIO::WriteUInt16(static_cast<uint16_t>(amount));
    NetManager::SendRequest(3, 3, true);
}

void Win71Ctrl::SendSub4Single(uint8_t count)
{
    if (!currentItem || currentItem->GetStackCount() == 0)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(currentItem->GetSlotId());
    PacketIO::WriteUInt16(currentItem->GetItemId());
    PacketIO::WriteByte(count);
    NetManager::SendRequest(3, 4, true);
}

void Win71Ctrl::SendSub6(uint16_t amount)
{
    if (!currentItem || currentItem->GetStackCount() == 0)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(currentItem->GetSlotId());
    PacketIO::WriteUInt16(currentItem->GetItemId());
    PacketIO::WriteUInt16(amount);
    NetManager::SendRequest(3, 6, true);
}

void Win71Ctrl::OnUseSucceeded()
{
    if (!currentItem)
        return;
    if (currentItem->GetKind() == Win71UseParts::kEffectKind)
        Win71UseParts::Notice(31261);
    // A use whose effect the bag does not show (a tonic, gone from its place) says what was used; a
    // gain says what it gave by itself.
    else if (currentItem->GetKind() != Win71UseParts::kGainKind)
        GameUtil::ShowMessage(GameText::GetTextWith(Win71UseParts::kUsedText, currentItem->GetName()), kMessageNotice);
}

void Win71Ctrl::ShowPendingGainMessage()
{
    using namespace Win71UseParts;
    if (!currentItem || currentItem->GetKind() != kGainKind || !pendingGainFlag)
        return;
    const ItemRow row = ConfigTables::GetItemRow(currentItem->GetItemId());
    const ItemMainAttr* content = Entry(row, 0);
    const uint16_t gainedId = content ? ContentType(*content) : 0;
    const uint32_t amount = content ? static_cast<uint32_t>(ContentId(*content)) * pendingGainAmount : 0;
    const ItemRow gained = ConfigTables::GetItemRow(gainedId);
    GameUtil::ShowMessage(GameText::GetTextWith(21168, GameText::GetText(static_cast<int32_t>(gained.nameTextId)), amount),
                          kMessageNotice);
    pendingGainFlag = false;
}

bool Win71Ctrl::CheckKind184Use(uint16_t effectId)
{
    using namespace Win71UseParts;
    Win7Ctrl* effects = Win7Ctrl::Instance();
    effects->RebuildActiveList();
    if (effects->activeList.empty())
        return true;
    const ActorEffectRow record = ConfigTables::GetChanceRow(effectId);
    std::vector<const Win7Slot*> sameId, sameGroup;
    for (const Win7Slot& slot : effects->activeList)
    {
        if (slot.Row.id == record.id)
            sameId.push_back(&slot);
        if (RecordGroup(slot.Row) == RecordGroup(record))
            sameGroup.push_back(&slot);
    }
    if (sameId.empty() && sameGroup.empty())
        return true;
    if (sameId.empty())
    {
        switch (GroupMode(record))
        {
        case 1: return true;
        case 2: Notice(100539); return false;
        case 3:
        case 4:
            if (RecordLevel(record) >= RecordLevel(sameGroup.front()->Row))
                return true;
            Notice(100538);
            return false;
        default: return false;
        }
    }
    switch (RenewalMode(record))
    {
    case 1: return true;
    case 2: Notice(100539); return false;
    default:
    {
        const System::TimeSpan left =
            GameUtil::AbsTimeDifference(ConfigTables::GetServerTime(), GameUtil::FromServerDate(sameId.front()->Expiry));
        if (left.get_Hours() < 23)
            return true;
        Notice(100537);
        return false;
    }
    }
}

// ---- Bag expansion ---------------------------------------------------------------------------------

void Win71Ctrl::AskExpandBag()
{
    using namespace Win71UseParts;
    // The price first: a held state answers at once, before the query returns.
    expansionPrice = Mod3Sub30Ctrl::Instance()->GetCountA(kExpandEntry);
    Mod4Sub106Ctrl::Instance()->QueryOne106(kExpandState, [](bool ok, const PairEntries& entries) {
        const auto it = entries.find(kExpandState);
        if (it != entries.end())
            Win71Ctrl::Instance()->OnExpandStateReceived(ok, it->second.count, it->second.limit);
    });
}

void Win71Ctrl::OnExpandStateReceived(bool ok, uint8_t step, uint8_t maximum)
{
    if (!ok)
        return;
    expansionStep = step;
    expansionMax = maximum;
    // The offer is decided on the state the server gave, not on what was held before it came.
    if (expansionStep != expansionMax)
        ShowExpandBagDialog();
    else
        Win71UseParts::Notice(21042);
}

void Win71Ctrl::ShowExpandBagDialog()
{
    using namespace Win71UseParts;
    GameUtil::ShowIconDialog(Text(28132), GameText::GetTextWith(28133, expansionStep * 5), Text(20328), 3,
                             System::String::Format(u"{0}", expansionPrice), System::String::Empty(), nullptr,
                             System::String::Empty(), [] { Win71Ctrl::Instance()->OnExpandBagConfirmed(); });
}

void Win71Ctrl::OnExpandBagConfirmed()
{
    using namespace Win71UseParts;
    PacketIO::BeginRequest();
    Mod3Sub30Ctrl::Instance()->Use(kExpandEntry, System::Array<uint8_t>::New(0),
                                   [](bool ok) { Win71Ctrl::Instance()->OnBagExpanded(ok, kExpandEntry); }, 0);
}

void Win71Ctrl::OnBagExpanded(bool ok, uint8_t id)
{
    using namespace Win71UseParts;
    if (!ok || id != kExpandEntry)
        return;
    if (Win71View* view = Win71View::Find())
    {
        view->ScrollToLast();
        view->UpdateCountText();
    }
    Mod3Sub30Ctrl::Instance()->QueryOne(kExpandEntry, nullptr, false, 0);
    Notice(28134);
}

// ---- The ticket dialog -----------------------------------------------------------------------------

void Win71Ctrl::ShowTicketDialog(const std::shared_ptr<ITicketTarget>& target)
{
    using namespace Win71UseParts;
    ticketTarget = target;
    const int32_t held = GameUtil::CountItem(kTicketItem);
    const ZorvoEngine::Color c = UIPalette::Entry(held != 0 ? 1 : 52);
    const System::Ref<System::String> count = GameText::ColorText(System::String::Format(u"{0}", held), c.r, c.g, c.b, c.a);
    GameUtil::ShowIconDialog(Text(38172), GameText::GetTextWith(38168, count), Text(20328), 3,
                             System::String::Format(u"{0}", GetTicketCost()), Text(38170),
                             [] { Win71Ctrl::Instance()->OnUseTicket(); }, Text(38171),
                             [] { Win71Ctrl::Instance()->OnPayTicket(); });
}

uint32_t Win71Ctrl::GetTicketCost() const
{
    BagPanelServices* panels = GetBagPanelServices();
    if (panels && panels->IsTicketCostWaived(PlayerData::Instance()->GetCurrentMapId()))
        return 0;
    return ticketTarget ? ticketTarget->GetTicketCost() : 0;
}

void Win71Ctrl::OnUseTicket()
{
    using namespace Win71UseParts;
    if (GameUtil::HasItem(kTicketItem))
    {
        ItemInfo ticket;
        if (GameUtil::TryCreateCountedItemInfo(kTicketItem, 1, ticket))
        {
            // The record is used as one piece.
            ticket.stackCount = 1;
            currentItem = std::make_shared<ItemInfo>(ticket);
            SendUse(1);
        }
        return;
    }
    GameUtil::HideMessageBox();
    Mod3Sub30Ctrl::Instance()->QueryOne(kEntry138, [](bool ok, const System::Ref<System::Array<uint8_t>>&) {
        Win71Ctrl::Instance()->ShowEntry138Dialog(ok);
    }, false, 0);
}

void Win71Ctrl::OnPayTicket()
{
    if (GameUtil::HasResource(3, GetTicketCost()))
    {
        if (ticketTarget)
            ticketTarget->Proceed();
    }
    else
        GameUtil::ShowNotEnough(3);
}

void Win71Ctrl::ShowEntry138Dialog(bool ok)
{
    using namespace Win71UseParts;
    if (!ok)
        return;
    GameUtil::ShowIconDialog(Text(38172), Text(38174), Text(20328), 1,
                             System::String::Format(u"{0}", Mod3Sub30Ctrl::Instance()->GetCountA(kEntry138)),
                             System::String::Empty(), [] { Win71Ctrl::Instance()->RequestFlag10005(); }, Text(20001),
                             [] { Mod3Sub30Ctrl::Instance()->UseSimple(kEntry138, nullptr, 0); });
}

// The player data's operation 10005 belongs to the player state's request flow; it is recorded
// until that flow is built.
void Win71Ctrl::RequestFlag10005() { RecordCall("PlayerData", "RequestOperation", 10005); }

// ---- Tests of the bag page's cells -------------------------------------------------------------------

bool Win71Ctrl::IsUnlockOwned(const ItemInfo& item) const
{
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(item.GetItemId(), row))
        return false;
    const ItemMainAttr* second = ItemFields::SecondContent(row);
    if (!second)
        return false;
    const UnlockRow unlock = ConfigTables::GetUnlockRow(ItemFields::ContentType(*second));
    return PlayerData::Instance()->HasFlag(unlock.flagId);
}

bool Win71Ctrl::HasPlainFirstContent(const ItemInfo& item) const
{
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(item.GetItemId(), row))
        return false;
    const ItemMainAttr* first = ItemFields::FirstContent(row);
    return first && ItemFields::ContentId(*first) == 0;
}

bool Win71Ctrl::IsRoleListFull() const
{
    return PlayerData::Instance()->GetRoleCount() >= PlayerData::Instance()->GetRoleCapacity();
}
} // namespace Game
