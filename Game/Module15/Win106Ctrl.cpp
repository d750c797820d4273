#include "Game/Module15/Win106Ctrl.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win106Calls.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win106Ctrl) {}

namespace
{
constexpr int32_t kRankingWindow = 106;
// The header of a group whose mapped text is empty.
constexpr const char* kGroupLabelPrefix = "Group ";

bool RowFlag(const RankingRow& row, int32_t bit) { return BitFlags::TestUInt16Bit(row.Flags(), bit); }

RankTreeEntry RankingEntry(const RankingRow& row, uint16_t selectedId)
{
    RankTreeEntry e;
    e.kind = 2;
    e.id = row.id;
    e.flag = row.id == selectedId;
    e.label = GameText::GetText(row.NameText());
    return e;
}
} // namespace

LargeRecord RankRecordEvent::Make(const RankRecord& record, uint8_t kind)
{
    LargeRecord e;
    e.kind = kind;
    e.values[0] = static_cast<int32_t>(record.PlayerId);
    e.values[1] = record.Key;
    e.values[2] = record.Level;
    e.values[3] = record.RoleId;
    e.values[4] = record.Flag;
    e.values[5] = static_cast<int32_t>(record.Value);
    e.values[6] = static_cast<int32_t>(record.Power);
    return e;
}

RankRecord RankRecordEvent::RecordOf(const LargeRecord& event)
{
    RankRecord r = NewRecord<RankRecord>();
    r.PlayerId = static_cast<uint32_t>(event.values[0]);
    r.Key = static_cast<uint16_t>(event.values[1]);
    r.Level = static_cast<uint16_t>(event.values[2]);
    r.RoleId = static_cast<uint16_t>(event.values[3]);
    r.Flag = static_cast<uint8_t>(event.values[4]);
    r.Value = static_cast<uint32_t>(event.values[5]);
    r.Power = static_cast<uint32_t>(event.values[6]);
    return r;
}

void Win106Ctrl::OpenWindow(int32_t mode, const std::vector<int32_t>& ids)
{
    std::vector<int32_t> parameters{mode};
    parameters.insert(parameters.end(), ids.begin(), ids.end());
    UIManager::Navigate(kRankingWindow, parameters);
}

void Win106Ctrl::Open(const std::vector<int32_t>& p)
{
    if (open)
    {
        SendMod15Sub102(current.RequestKind(), current.RequestKey(), 1);
        return;
    }
    open = true;
    const Ref<List<RankingRow>> table = ConfigTables::RankingRows();
    std::vector<RankingRow> chosen;
    const int32_t mode = p.empty() ? 0 : p[0];
    switch (mode)
    {
    case 0:
        for (const RankingRow& row : *table)
            if (RowFlag(row, 2))
                chosen.push_back(row);
        break;
    case 1:
        for (size_t i = 1; i < p.size(); ++i)
            chosen.push_back(ConfigTables::GetRankingRow(static_cast<uint16_t>(p[i])));
        break;
    case 2:
        for (size_t i = 1; i < p.size(); ++i)
            for (const RankingRow& row : *table)
                if (row.Group() == static_cast<uint8_t>(p[i]))
                    chosen.push_back(row);
        break;
    default:
        for (const RankingRow& row : *table)
            chosen.push_back(row);
        break;
    }
    rows = std::move(chosen);
    BuildTree();
}

void Win106Ctrl::ShowAllRows()
{
    rows.clear();
    for (const RankingRow& row : *ConfigTables::RankingRows())
        rows.push_back(row);
    BuildTree();
}

void Win106Ctrl::BuildTree()
{
    tree.clear();
    for (const RankingRow& row : rows)
    {
        const bool known = std::any_of(tree.begin(), tree.end(),
                                       [&](const RankTreeEntry& e) { return e.kind == 1 && e.id == row.Group(); });
        if (known)
            continue;
        RankTreeEntry header;
        header.kind = 1;
        header.id = row.Group();
        header.label = ConfigTables::GetMappedText(7, row.Group());
        if (String::IsNullOrEmpty(header.label))
            header.label = String::New(kGroupLabelPrefix + std::to_string(row.Group()));
        tree.push_back(header);
    }
    if (Win106Calls* view = Win106Calls::Find())
        view->RefreshTree();
    CoroutineMgr::Start(AutoSelectRoutine());
}

bool Win106Ctrl::TreeAnimating() const
{
    Win106Calls* view = Win106Calls::Find();
    return view && view->IsTreeAnimating();
}

void Win106Ctrl::ToggleGroup(const Ref<Object>& cell, uint16_t group, bool isOpen)
{
    if (TreeAnimating())
        return;
    auto header = std::find_if(tree.begin(), tree.end(), [&](const RankTreeEntry& e) { return e.kind == 1 && e.id == group; });
    if (header == tree.end())
        return;
    header->flag = !isOpen;
    const size_t at = static_cast<size_t>(header - tree.begin()) + 1;
    Win106Calls* view = Win106Calls::Find();
    if (isOpen)
    {
        size_t end = at;
        while (end < tree.size() && tree[end].kind == 2)
            ++end;
        const int32_t removed = static_cast<int32_t>(end - at);
        tree.erase(tree.begin() + static_cast<std::ptrdiff_t>(at), tree.begin() + static_cast<std::ptrdiff_t>(end));
        if (view)
            view->AnimateRemove(cell, removed);
        return;
    }
    std::vector<RankTreeEntry> inserted;
    for (const RankingRow& row : rows)
        if (row.Group() == group)
            inserted.push_back(RankingEntry(row, current.id));
    tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    if (view)
        view->AnimateInsert(cell, static_cast<int32_t>(inserted.size()));
}

void Win106Ctrl::OnRankingClick(const Ref<Object>&, uint16_t rowId, bool isSelected)
{
    if (isSelected || TreeAnimating())
        return;
    for (RankTreeEntry& e : tree)
        if (e.kind == 2)
            e.flag = e.id == rowId;
    SelectRow(rowId);
    SendMod15Sub101(current.RequestKind(), current.RequestKey());
    if (Win106Calls* view = Win106Calls::Find())
    {
        view->RefreshTree();
        view->ShowRankingDetail(RowFlag(current, 1), current.DescriptionText());
    }
}

void Win106Ctrl::InvokeTreeEntry(int32_t index, const Ref<Object>& cell)
{
    const RankTreeEntry e = GetTreeEntry(index);
    if (e.kind == 1)
        ToggleGroup(cell, e.id, e.flag);
    else if (e.kind == 2)
        OnRankingClick(cell, e.id, e.flag);
}

void Win106Ctrl::SelectRow(uint16_t rowId)
{
    if (current.id != rowId)
    {
        current = RankingRow{};
        for (const RankingRow& row : rows)
            if (row.id == rowId)
            {
                current = row;
                break;
            }
        if (current.id != rowId)
            current = ConfigTables::GetRankingRow(rowId);
        records.clear();
        RefreshView();
    }
    SendMod15Sub102(current.RequestKind(), current.RequestKey(), 1);
}

void Win106Ctrl::SendMod15Sub101(uint8_t kind, uint16_t key, bool showWait)
{
    ownRankReady = false;
    PlayerData* player = PlayerData::Instance();
    askedLevel = player->GetLevel();
    askedName = player->GetPlayerName();
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PacketIO::WriteUInt16(key);
    NetManager::SendRequest(15, 101, showWait);
}

void Win106Ctrl::SendMod15Sub102(uint8_t kind, uint16_t key, uint16_t startRank, bool showWait)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PacketIO::WriteUInt16(key);
    PacketIO::WriteUInt16(startRank);
    NetManager::SendRequest(15, 102, showWait);
}

void Win106Ctrl::FollowLord()
{
    // A group's ranking (flag 7) ranks the group, not the lord; an ask still out is answered first.
    if (!UIManager::IsShown(kRankingWindow) || !ownRankReady || current.id == 0 || RowFlag(current, 7))
        return;
    PlayerData* player = PlayerData::Instance();
    if (player->GetLevel() == askedLevel && String::Equals(player->GetPlayerName(), askedName))
        return;
    SendMod15Sub101(current.RequestKind(), current.RequestKey(), false);
    SendMod15Sub102(current.RequestKind(), current.RequestKey(), 1, false);
}

void Win106Ctrl::SendMod15Sub103(uint8_t kind, uint16_t key, uint16_t rank)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PacketIO::WriteUInt16(key);
    PacketIO::WriteUInt16(rank);
    NetManager::SendRequest(15, 103, true);
}

void Win106Ctrl::OnOwnRank(uint16_t rank, uint32_t score)
{
    ownRecord.Key = rank;
    ownRecord.Value = score;
    if (RowFlag(current, 7))
    {
        const GroupInfo group = Mod10Ctrl::Instance()->GetGroupInfo();
        ownRecord.Name = group.name;
        ownRecord.Level = static_cast<uint16_t>(group.level);
        ownRecord.RoleId = group.side;
    }
    else
    {
        PlayerData* player = PlayerData::Instance();
        ownRecord.Power = static_cast<uint32_t>(player->GetFormationPower());
        ownRecord.Name = player->GetPlayerName();
        ownRecord.Level = player->GetLevel();
        ownRecord.PlayerId = player->GetPlayerId();
        ownRecord.RoleId = ConfigTables::GetRoleRow(player->GetRole(0).roleId).id;
        ownRecord.Flag = 0;
    }
    ownRankReady = true;
    RaiseRecordEvent(ownRecord, 0);
}

void Win106Ctrl::UpsertRecord(const RankRecord& record)
{
    RaiseRecordEvent(record, 2);
    for (RankRecord& r : records)
        if (r.Key == record.Key)
        {
            r = record;
            return;
        }
    records.push_back(record);
}

void Win106Ctrl::SetPageOwnRecord(const RankRecord& record)
{
    RaiseRecordEvent(record, 1);
    pageOwnRecord = record;
}

void Win106Ctrl::RaiseRecordEvent(const RankRecord& record, uint8_t kind)
{
    EventHub::Instance()->DispatchLargeRecord(RankRecordEvent::Make(record, kind));
}

void Win106Ctrl::RefreshView()
{
    if (!UIManager::IsShown(kRankingWindow))
        return;
    if (Win106Calls* view = Win106Calls::Find())
    {
        view->RefreshRecords();
        view->RefreshOwnRecord();
    }
}

void Win106Ctrl::Reset()
{
    open = false;
    current = RankingRow{};
    tree.clear();
    records.clear();
}

RankTreeEntry Win106Ctrl::GetTreeEntry(int32_t index) const
{
    return index >= 0 && index < GetTreeCount() ? tree[static_cast<size_t>(index)] : RankTreeEntry{};
}

RankRecord Win106Ctrl::GetRecord(int32_t index) const
{
    return index >= 0 && index < GetRecordCount() ? records[static_cast<size_t>(index)] : NewRecord<RankRecord>();
}

Ref<String> Win106Ctrl::FormatPositiveCount(int32_t n)
{
    return n > 0 ? String::New(std::to_string(n)) : GameText::GetText(21132);
}

Ref<IEnumerator> Win106Ctrl::AutoSelectRoutine() { return AutoSelect(Ref<Win106Ctrl>(this)); }

Ref<IEnumerator> Win106Ctrl::AutoSelect(Ref<Win106Ctrl> self)
{
    if (self->tree.empty())
        co_return;
    co_yield New<ZorvoEngine::WaitForSeconds>(0.1f);
    if (Win106Calls* view = Win106Calls::Find())
        if (Ref<Object> cell = view->FindTreeCell(0))
            self->InvokeTreeEntry(0, cell);
    // Until the tree list no longer animates, polled as the waits of the game poll, at most 10 s.
    for (float waited = 0; self->TreeAnimating() && waited < MiscUtil::kConditionTimeoutSeconds;
         waited += MiscUtil::kConditionPollSeconds)
        co_yield New<ZorvoEngine::WaitForSeconds>(MiscUtil::kConditionPollSeconds);
    for (int32_t i = 0; i < self->GetTreeCount(); ++i)
        if (self->tree[static_cast<size_t>(i)].kind == 2)
        {
            if (Win106Calls* view = Win106Calls::Find())
                if (Ref<Object> cell = view->FindTreeCell(i))
                    self->InvokeTreeEntry(i, cell);
            break;
        }
}
} // namespace Game
