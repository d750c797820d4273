#include "Game/Module3/Win73Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/Win73View.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
constexpr uint16_t kDrawExtraItem = 17;
constexpr uint16_t kDrawRoleItem = 15;
constexpr uint8_t kDrawCounterId = 117;
// The mode of the priced draws, whose counter query asks for the draws made.
constexpr int32_t kTenEntryMode = 3;
constexpr uint8_t kDrawLevelBase = 109;
constexpr uint8_t kDrawExpBase = 30;
constexpr int32_t kDrawTipChance = 20;

bool Win73ValidKind(int32_t kind) { return kind >= 1 && kind <= Win73Ctrl::kKinds; }
} // namespace

std::function<int32_t(int32_t, int32_t)>& Win73Ctrl::Roll()
{
    static std::function<int32_t(int32_t, int32_t)> roll = [](int32_t min, int32_t max) {
        return ZorvoEngine::Random::Range(min, max);
    };
    return roll;
}

uint8_t Win73Ctrl::GetCurrentKind() const { return currentKind != 0 ? currentKind : GetDefaultKind(); }

uint8_t Win73Ctrl::GetDefaultKind()
{
    PlayerData* player = PlayerData::Instance();
    for (uint8_t kind = 2; kind <= kKinds; ++kind)
        if (!player->HasFlag(ConfigTables::GetPairBaseValue(kind)))
            return static_cast<uint8_t>(kind - 1);
    return 1;
}

bool Win73Ctrl::IsKindUnlocked(int32_t kind)
{
    if (kind == 1)
        return true;
    if (!Win73ValidKind(kind))
        return false;
    return PlayerData::Instance()->HasFlag(ConfigTables::GetPairBaseValue(kind));
}

int32_t Win73Ctrl::CountTokens() { return GameUtil::CountItem(kToken); }

bool Win73Ctrl::CanUseTickets(uint8_t level) const
{
    return GameUtil::CountItem(static_cast<uint16_t>(kTicketBase + GetCurrentKind())) > 0 && level < kTopLevel;
}

PairEntry Win73Ctrl::GetKindLevelEntry(int32_t kind) const
{
    return Win73ValidKind(kind) ? kindLevels[static_cast<size_t>(kind - 1)] : PairEntry{};
}

Value16Entry Win73Ctrl::GetKindExpEntry(int32_t kind) const
{
    return Win73ValidKind(kind) ? kindExps[static_cast<size_t>(kind - 1)] : Value16Entry{};
}

bool Win73Ctrl::CanViewRoleDetail()
{
    CollectKindHeads();
    const size_t at = static_cast<size_t>(selectedKind) - 1;
    if (selectedKind == 0 || at >= kindHeads.size())
        return false;
    const uint16_t bits = kindHeads[at].GetOptionBits();
    return (bits & 1u) != 0;
}

std::vector<Win12Row> Win73Ctrl::GetGradeRows(int32_t index) const
{
    return index >= 0 && index < 3 ? gradeLists[static_cast<size_t>(index)] : std::vector<Win12Row>{};
}

Ref<String> Win73Ctrl::GetDrawHintText()
{
    PlayerData* player = PlayerData::Instance();
    if (!player->HasFlag(74))
        return Text(20091);
    return Text(player->HasFlag(75) ? 38155 : 20092);
}

// Every row of the table in id order: ids need not run from 1 without gaps.
std::vector<Win12Row> Win73Ctrl::BuildPoolRowArray()
{
    std::vector<Win12Row> rows;
    if (const Ref<System::Dictionary<uint16_t, Win12Row>> table = ConfigTables::PairValueRows())
        for (auto entry : *table)
            rows.push_back(entry.Value);
    std::stable_sort(rows.begin(), rows.end(), [](const Win12Row& a, const Win12Row& b) { return a.id < b.id; });
    return rows;
}

void Win73Ctrl::CollectKindHeads()
{
    kindHeads.clear();
    for (const Win12Row& row : BuildPoolRowArray())
        if (row.id != 0 && row.GetRoleId() == 0)
            kindHeads.push_back(row);
}

const std::array<std::vector<Win12Row>, 3>& Win73Ctrl::BuildKindPool(int32_t kind)
{
    for (std::vector<Win12Row>& list : gradeLists)
        list.clear();
    for (const Win12Row& row : BuildPoolRowArray())
    {
        if (row.id == 0 || row.GetCategory() != kind)
            continue;
        const uint8_t grade = ConfigTables::GetRoleRow(row.GetRoleId()).grade;
        if (grade >= 1 && grade <= 3)
            gradeLists[static_cast<size_t>(grade - 1)].push_back(row);
    }
    return gradeLists;
}

void Win73Ctrl::QueryKindLevel(int32_t kind)
{
    if (!IsKindUnlocked(kind))
        return;
    const uint8_t id = static_cast<uint8_t>(kDrawLevelBase + kind);
    Mod4Sub106Ctrl::Instance()->QueryOne106(id, [kind, id](bool, const PairEntries& entries) {
        auto it = entries.find(id);
        if (it != entries.end())
            Win73Ctrl::Instance()->kindLevels[static_cast<size_t>(kind - 1)] = it->second;
    });
}

void Win73Ctrl::QueryKindExp(int32_t kind, bool refresh)
{
    const uint8_t id = Win73ValidKind(kind) ? static_cast<uint8_t>(kDrawExpBase + kind) : 0;
    Mod4Sub106Ctrl::Instance()->QueryOne114(id, [kind, id, refresh](bool, const Value16Entries& entries) {
        Win73Ctrl* self = Win73Ctrl::Instance();
        auto it = entries.find(id);
        if (it != entries.end() && Win73ValidKind(kind))
            self->kindExps[static_cast<size_t>(kind - 1)] = it->second;
        if (Win73View* view = Win73View::Find())
            view->ShowKindLevel(kind, refresh);
    });
}

void Win73Ctrl::QueryDrawCounter(int32_t mode)
{
    const uint8_t id = mode == 2 || mode == 3 ? kDrawCounterId : 2;
    Mod4Sub106Ctrl::Instance()->QueryOne106(id, [](bool, const PairEntries& entries) {
        Win73Ctrl* self = Win73Ctrl::Instance();
        auto it = entries.find(kDrawCounterId);
        if (it != entries.end())
            self->counterEntry = it->second;
        if (Win73View* view = Win73View::Find())
            view->SetDrawsLeftText(10 - self->counterEntry.count % 10);
    });
}

void Win73Ctrl::SendTickets(uint16_t count)
{
    PacketIO::WriteUInt16(static_cast<uint16_t>(kTicketBase + GetCurrentKind()));
    PacketIO::WriteUInt16(count);
    NetManager::SendRequest(3, 3, true);
}

void Win73Ctrl::UseKindTickets()
{
    const uint16_t ticket = static_cast<uint16_t>(kTicketBase + GetCurrentKind());
    const int32_t tickets = GameUtil::CountItem(ticket);
    // Use, drawn off, still takes its tap to say why nothing is used.
    if (tickets <= 0)
    {
        NoticeText(kNoTicketText, GameUtil::GetItemName(ticket));
        return;
    }
    if (GetKindLevelEntry(GetCurrentKind()).count >= kTopLevel)
    {
        NoticeText(kTopLevelText);
        return;
    }
    if (tickets == 1)
    {
        SendTickets(1);
        return;
    }
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kAmount;
    dialog.title = Text(20172);
    dialog.text = Text(20174);
    dialog.min = 1;
    dialog.max = tickets;
    dialog.start = tickets;
    dialog.confirmLabel = String::Empty();
    dialog.onConfirm = [](int32_t count) {
        if (count >= 1 && count <= 0xFFFF)
            Win73Ctrl::Instance()->SendTickets(static_cast<uint16_t>(count));
    };
    GameUtil::ShowLayoutDialog(dialog);
}

void Win73Ctrl::SendDraw(uint8_t kind, uint8_t mode)
{
    lastDrawMode = mode;
    // The last draw's results are showing (their window still popping in lets a tap of the same
    // burst through to the draw buttons): the press waits for them to be seen.
    if (UIManager::IsShown(ItemListPopupCtrl::kWindowId))
        return;
    if (drawPending)
    {
        // A role is being revealed: the press goes unanswered.
        if (ItemListPopupCtrl::HasInstance() && ItemListPopupCtrl::Instance()->IsRevealing())
            return;
        NoticeText(28007);
        return;
    }
    if (mode == 0 || mode == 1)
    {
        drawPending = true;
        PacketIO::WriteByte(kind);
        PacketIO::WriteByte(mode);
        NetManager::SendRequest(3, 11, true);
        return;
    }
    if (mode != 2 && mode != 3)
        return;
    drawPending = true;
    Ref<Array<uint8_t>> payload = Array<uint8_t>::New(2);
    (*payload)[0] = kind;
    (*payload)[1] = mode;
    // A use the priced entry refuses sends nothing: the draw is not waited for.
    if (!Mod3Sub30Ctrl::Instance()->Use(mode, payload, [](bool ok) { Win73Ctrl::Instance()->OnPricedDrawDone(ok); }, 0))
        drawPending = false;
}

void Win73Ctrl::ShowKindLockedMessage() const
{
    if (selectedKind < 2 || selectedKind > kKinds || IsKindUnlocked(selectedKind))
        return;
    NoticeText(20870 + selectedKind - 2);
}

void Win73Ctrl::RefreshTokenCounts()
{
    Win73View* view = Win73View::Find();
    if (!view)
        return;
    view->SetTokenCountText(static_cast<uint16_t>(GameUtil::CountItem(kToken)));
    view->SetCurrencyText(PlayerData::Instance()->GetCurrency1());
}

void Win73Ctrl::OnDrawResults(const std::vector<RewardEntry>& entries)
{
    Win73View* view = Win73View::Find();
    // The draw is over whatever window is open.
    drawPending = false;
    if (!view)
        return;
    uint32_t extra = 0;
    for (const RewardEntry& entry : entries)
    {
        if (entry.itemId == kDrawExtraItem)
            extra = entry.amount;
        else if (entry.itemId != 0)
            pendingResults.push_back(entry);
    }
    // The note tells of the draw points gained; a draw that gained none says nothing of them.
    view->resultNote = extra == 0 ? String::Empty()
                                  : Text(20546, Text(static_cast<int32_t>(ConfigTables::GetItemRow(kDrawExtraItem).nameTextId)),
                                         std::to_string(extra));
    if (entries.empty())
        return;
    if (entries.size() > 2 || entries[0].itemId == kDrawRoleItem || Roll()(1, 101) > kDrawTipChance)
        view->ShowResults(view->resultNote, 20109);
    else
        view->ShowTipPanel();
}

void Win73Ctrl::OnPricedDrawDone(bool ok)
{
    drawPending = false;
    if (ok)
        OnDrawMade();
}

void Win73Ctrl::OnDrawMade()
{
    RefreshTokenCounts();
    // The count of draws the server told with the draw is the draws' own: read again, it moves the
    // draws left to the tenth.
    QueryDrawCounter(kTenEntryMode);
}

void Win73Ctrl::Reset()
{
    drawPending = false;
    pendingResults.clear();
    currentKind = 0;
    counterEntry = PairEntry{};
    kindLevels = {};
    kindExps = {};
}

GAME_DEFINE_CLASS(Win73Ctrl) {}
[[maybe_unused]] static const bool gWin73CtrlReset = (ReplySink::AddSeamReset(&Win73Ctrl::Release),
                                                      AccountResets::Register("Win73Ctrl", [] { Win73Ctrl::Instance()->Reset(); }),
                                                      true);
} // namespace Game
