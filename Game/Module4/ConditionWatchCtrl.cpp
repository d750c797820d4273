#include "Game/Module4/ConditionWatchCtrl.h"

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(ConditionWatchCtrl)
{
}

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(ConditionWatchCtrl);

const std::vector<WatchRow>& NoRows()
{
    static const std::vector<WatchRow> none;
    return none;
}

// The title id of the last title bound to the flag, 0 when none.
uint16_t TitleOfFlag(const std::vector<TitleRow>& titles, int32_t flag)
{
    uint16_t found = 0;
    for (const TitleRow& t : titles)
        if (TitleOwnedFlag(t) == flag)
            found = t.id;
    return found;
}
} // namespace

void ConditionWatchCtrl::Init()
{
    // Consecutive ids from each block start up to the first missing one; the last block as well,
    // so it runs to the table's end.
    allTasks.clear();
    const Ref<Dictionary<uint16_t, WatchRow>> table = ConfigTables::ConditionWatchRows();
    const int32_t rowCount = table ? table->Count() : 0;
    for (size_t b = 0; b < kBlockStarts.size(); ++b)
        for (int32_t j = 0; j < rowCount; ++j)
        {
            const WatchRow row = ConfigTables::GetConditionWatchRow(static_cast<uint16_t>((kBlockStarts[b] + j) % 65536));
            if (row.id == 0)
                break;
            allTasks.push_back(row);
        }
    titles.clear();
    const Ref<Dictionary<uint16_t, Win36Row>> titleTable = ConfigTables::ColorCodeRows();
    const int32_t titleCount = titleTable ? titleTable->Count() : 0;
    for (int32_t k = 1; k <= titleCount; ++k)
        titles.push_back(ConfigTables::GetColorCodeRow(static_cast<uint16_t>(k)));
    BuildKindLists();
}

void ConditionWatchCtrl::BuildKindLists()
{
    for (std::vector<WatchRow>& list : kindLists)
        list.clear();
    const int32_t variant = ConfigTables::GetClientVariant();
    for (const WatchRow& entry : allTasks)
    {
        const uint8_t mode = ConditionWatchMode(entry);
        if (mode == 0 || (mode == 2 && variant == 2) || (mode == 3 && variant == 1))
            continue;
        const uint8_t kind = ConfigTables::GetConditionWatchRow(entry.id).conditionKind;
        if (kind >= 1 && kind <= kKinds && kind != 27)
            kindLists[kind].push_back(entry);
    }
    RefreshBadges();
}

const std::vector<WatchRow>& ConditionWatchCtrl::KindList(int32_t kind) const
{
    return kind >= 1 && kind <= kKinds ? kindLists[static_cast<size_t>(kind)] : NoRows();
}

bool ConditionWatchCtrl::Reached(const WatchRow& row) const { return PlayerData::Instance()->HasFlag(row.reachedFlag); }

void ConditionWatchCtrl::Report(uint16_t id)
{
    PacketIO::WriteUInt16(id);
    NetManager::SendRequest(4, 14, true);
}

// ---- Checks ------------------------------------------------------------------------------------

void ConditionWatchCtrl::Check(int32_t kind, int32_t value)
{
    currentKind = static_cast<uint8_t>(kind);
    const uint32_t v = static_cast<uint32_t>(value);
    m_Current = &KindList(kind);
    switch (kind)
    {
    case 1: CheckAllOf(); break;
    case 3:
    case 6:
    case 11:
    case 12:
    case 15:
    case 25:
    case 26: CheckAtLeast(v); break;
    case 4:
        CheckAllOf();
        Check(18, 0);
        Check(20, 0);
        Check(22, 0);
        break;
    case 5:
        CheckAllOf();
        Check(23, 0);
        Check(28, 0);
        break;
    case 7:
    case 8:
    case 14: CheckEquals(v); break;
    case 10: CheckAtMost(v); break;
    case 16:
        if (FindQueryType(static_cast<uint8_t>(v % 256)) == -1)
            return;
        CheckQueriedKind(v);
        break;
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 28: CheckCount(); break;
    case 19:
        CheckCount();
        Check(16, 75);
        break;
    case 22:
        CheckCount();
        Check(16, 76);
        break;
    case 24:
        if (v >= kFirstRangeFlag && v <= kLastRangeFlag)
            CheckFlagRange(v);
        break;
    default: break;
    }
    RefreshMenuBadges();
}

void ConditionWatchCtrl::RefreshMenuBadges()
{
    if (const Module4Services& services = GetModule4Services(); services.RefreshMenuBadges)
        services.RefreshMenuBadges();
}

void ConditionWatchCtrl::CheckAtLeast(uint32_t value)
{
    // The list is in ascending threshold order: the first threshold above the value ends the walk.
    for (const WatchRow& row : *m_Current)
    {
        if (Reached(row))
            continue;
        if (ConditionParam(row, 1) > value)
            return;
        Report(row.id);
    }
}

void ConditionWatchCtrl::CheckEquals(uint32_t value)
{
    for (const WatchRow& row : *m_Current)
        if (!Reached(row) && ConditionParam(row, 1) == value)
            Report(row.id);
}

void ConditionWatchCtrl::CheckAtMost(uint32_t value)
{
    if (value == 0)
        return;
    for (const WatchRow& row : *m_Current)
    {
        if (Reached(row))
            continue;
        if (ConditionParam(row, 1) < value)
            return;
        Report(row.id);
    }
}

void ConditionWatchCtrl::CheckAllOf()
{
    for (const WatchRow& row : *m_Current)
    {
        if (Reached(row))
            continue;
        bool all = true;
        for (int32_t n = 1; n <= 5 && all; ++n)
            all = TestRequirement(ConditionParam(row, n));
        if (all)
            Report(row.id);
    }
}

bool ConditionWatchCtrl::TestRequirement(uint32_t id)
{
    if (id == 0)
        return true;
    switch (currentKind)
    {
    case 1: return PlayerData::Instance()->HasFlag(static_cast<int32_t>(id % 65536));
    case 4:
    {
        const Module4Services& services = GetModule4Services();
        if (!services.RoleListIndexes)
            return false;
        const PlayerData* player = PlayerData::Instance();
        for (const int32_t index : services.RoleListIndexes())
            if (player->GetRole(index).roleId == id)
                return true;
        return false;
    }
    case 5: return GameUtil::HasItem(static_cast<uint16_t>(id % 65536));
    default: return false;
    }
}

void ConditionWatchCtrl::CheckCount()
{
    const PlayerData* player = PlayerData::Instance();
    for (const WatchRow& row : *m_Current)
    {
        if (Reached(row))
            continue;
        const uint8_t p = static_cast<uint8_t>(ConditionParam(row, 1) & 0xFF);
        uint32_t c = 0;
        switch (currentKind)
        {
        case 17: c = GameUtil::CountMatchingA(p); break;
        case 18: c = static_cast<uint32_t>(player->CountRolesByGrade(p, false)); break;
        case 19: c = static_cast<uint32_t>(player->CountRolesByStepTier(p, false)); break;
        case 20: c = static_cast<uint32_t>(player->CountRolesByRowByte60(p, false)); break;
        case 21: c = static_cast<uint32_t>(player->CountRolesWithLevel(p)); break;
        case 22: c = static_cast<uint32_t>(player->CountRolesByByte3(p, false)); break;
        case 23: c = GameUtil::CountMatchingB(p); break;
        case 28: c = GameUtil::CountMatchingC(p); break;
        default: break;
        }
        if (c >= ConditionParam(row, 2))
            Report(row.id);
    }
}

void ConditionWatchCtrl::CheckFlagRange(uint32_t)
{
    if (m_Current->empty())
        return;
    const PlayerData* player = PlayerData::Instance();
    const uint32_t enough = ConditionParam(m_Current->back(), 1);
    uint32_t n = 0;
    for (int32_t f = kFirstRangeFlag; f <= kLastRangeFlag - 1 && n < enough; ++f)
        if (player->HasFlag(f))
            ++n;
    for (const WatchRow& row : *m_Current)
        if (!Reached(row) && ConditionParam(row, 1) <= n)
            Report(row.id);
}

int32_t ConditionWatchCtrl::FindQueryType(uint8_t value) const
{
    int32_t type = -1;
    for (const WatchRow& row : kindLists[16])
        if (ConditionParam(row, 2) == value)
            type = static_cast<int32_t>(ConditionParam(row, 1));
    return type;
}

void ConditionWatchCtrl::CheckQueriedKind(uint32_t value)
{
    const uint8_t v = static_cast<uint8_t>(value % 256);
    Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
    switch (FindQueryType(v))
    {
    case 1:
        storedQueryValues[0] = v;
        cache->QueryOne106(v, [this](bool ok, const PairEntries& entries) {
            const uint8_t id = static_cast<uint8_t>(storedQueryValues[0]);
            if (const auto it = entries.find(id); ok && it != entries.end())
                CheckQueried(storedQueryValues[0], it->second.count);
        });
        break;
    case 2:
        storedQueryValues[1] = v;
        cache->QueryOne114(v, [this](bool ok, const Value16Entries& entries) {
            const uint8_t id = static_cast<uint8_t>(storedQueryValues[1]);
            if (const auto it = entries.find(id); ok && it != entries.end())
                CheckQueried(storedQueryValues[1], it->second.value);
        });
        break;
    case 3:
        storedQueryValues[2] = v;
        cache->QueryOne119(v, [this](bool ok, const Value32Entries& entries) {
            const uint8_t id = static_cast<uint8_t>(storedQueryValues[2]);
            // The 32-bit table's value is read as its 16-bit count.
            if (const auto it = entries.find(id); ok && it != entries.end())
                CheckQueried(storedQueryValues[2], static_cast<uint16_t>(it->second.value));
        });
        break;
    default: break;
    }
}

void ConditionWatchCtrl::CheckQueried(uint32_t id, uint32_t count)
{
    const std::vector<WatchRow>& list = kindLists[16];
    bool any = false;
    for (const WatchRow& row : list)
        any = any || ConditionParam(row, 2) == id;
    if (!any)
        return;
    for (const WatchRow& row : list)
    {
        if (Reached(row) || ConditionParam(row, 2) != id)
            continue;
        if (ConditionParam(row, 3) > count)
            return;
        Report(row.id);
    }
}

void ConditionWatchCtrl::OnValueChanged(int32_t table, uint8_t id, uint32_t value)
{
    for (const WatchRow& row : kindLists[16])
    {
        if (Reached(row) || ConditionParam(row, 1) != static_cast<uint32_t>(table) || ConditionParam(row, 2) != id)
            continue;
        if (value < ConditionParam(row, 3))
            return;
        Report(row.id);
    }
}

void ConditionWatchCtrl::CheckPair(uint16_t a, uint16_t b)
{
    m_Current = &kindLists[2];
    for (const WatchRow& row : kindLists[2])
    {
        if (Reached(row) || ConditionParam(row, 1) != a)
            continue;
        const uint32_t p2 = ConditionParam(row, 2);
        bool match = false;
        switch (ConditionParam(row, 3))
        {
        case 0: match = b == p2; break;
        case 1: match = b > p2; break;
        case 2: match = b < p2; break;
        case 3: match = b >= p2; break;
        case 4: match = b <= p2; break;
        case 5: match = b != p2; break;
        default: break;
        }
        if (match)
            Report(row.id);
    }
    for (const TitleRow& t : titles)
        if (TitleOwnedFlag(t) == a)
        {
            GameUtil::ShowMessage(GameText::GetTextWith(kTitleUnlockedText, ConfigTables::GetMappedText(4, t.id)),
                                  kMessageNotice);
            titleBadge = true;
            RefreshBadges();
            break;
        }
    RefreshMenuBadges();
}

void ConditionWatchCtrl::OnSessionStart()
{
    if (loginCheckDone)
        return;
    loginCheckDone = true;
    Check(16, 63);
    Check(16, 64);
}

// ---- Replies and window 36 ---------------------------------------------------------------------

void ConditionWatchCtrl::SetSelectedTitle(const SceneActorRecord& record) { equippedTitle = record.Value50; }

bool ConditionWatchCtrl::IsActivityMilestone(uint16_t id) const
{
    for (const uint16_t silent : activityMilestoneIds)
    {
        const uint16_t rowId = ConfigTables::GetConditionWatchRow(silent).id;
        if (rowId != 0 && rowId == id)
            return true;
    }
    return false;
}

void ConditionWatchCtrl::OnReached(uint16_t id)
{
    const Ref<Dictionary<uint16_t, WatchRow>> table = ConfigTables::ConditionWatchRows();
    WatchRow row{};
    if (!table || !table->TryGetValue(id, row) || row.conditionKind == 15)
        return;
    if (const Module4Services& services = GetModule4Services(); services.PlaySound)
        services.PlaySound(kReachedSound);
    GameUtil::ShowMessage(GameText::GetTextWith(kReachedText, ConfigTables::GetMappedText(2, id)), kMessageNotice);
    Check(15, static_cast<int32_t>(RecountDone() % 65536));
}

void ConditionWatchCtrl::SendClaim(uint16_t id)
{
    PacketIO::WriteUInt16(id);
    NetManager::SendRequest(4, 15, true);
}

void ConditionWatchCtrl::OnClaimed(uint16_t id)
{
    const WatchRow row = ConfigTables::GetConditionWatchRow(id);
    justClaimed.push_back(row);
    if (UIManager::IsShown(Win36View::kWindowId))
        if (Win36View* view = GetWin36View())
        {
            if (view->GetMode() == 1)
                view->RefreshAfterClaim();
            else if (view->GetMode() == 0)
            {
                if (row.conditionKind == 15)
                    view->RefreshAfterClaim();
                RecountDone();
                view->ReloadPage();
            }
        }
    justClaimed.clear();
}

void ConditionWatchCtrl::OnFlagChanged(int32_t type, int32_t flag)
{
    if (type == 3)
        return;
    // A title lost with its flag comes off; with none worn (the login before the map entry tells the
    // title worn) a flag cleared takes nothing off, as the worn title kept in the state would go.
    if (type == 2 && equippedTitle != 0 && TitleOfFlag(titles, flag) == equippedTitle)
    {
        PacketIO::WriteInt16(0);
        NetManager::SendRequest(4, 118, true);
    }
    if (Win36View* view = GetWin36View())
        view->ReloadPage();
}

void ConditionWatchCtrl::SelectTitleAt(int32_t index)
{
    Win36View* view = GetWin36View();
    if (!view)
        return;
    const std::vector<TitleRow>& shown = view->GetTitleList();
    if (index < 0 || static_cast<size_t>(index) >= shown.size())
        return;
    const TitleRow& title = shown[static_cast<size_t>(index)];
    if (!PlayerData::Instance()->HasFlag(TitleOwnedFlag(title)))
    {
        GameUtil::ShowMessage(GameText::GetText(kTitleNotOwnedText), kMessageNotice);
        return;
    }
    PacketIO::WriteUInt16(title.id == equippedTitle ? 0 : title.id);
    NetManager::SendRequest(4, 118, true);
}

std::vector<TitleRow> ConditionWatchCtrl::BuildTitleList(bool onlyUnlocked)
{
    ownedTitleCount = 0;
    std::vector<TitleRow> list;
    const PlayerData* player = PlayerData::Instance();
    for (const TitleRow& t : titles)
    {
        const bool owned = player->HasFlag(TitleOwnedFlag(t));
        if (owned)
            ++ownedTitleCount;
        if (!onlyUnlocked || owned)
            list.push_back(t);
    }
    return list;
}

uint32_t ConditionWatchCtrl::RecountDone()
{
    categoryBadges.assign(categoryCount, 0);
    const PlayerData* player = PlayerData::Instance();
    uint32_t count = 0;
    for (const WatchRow& row : allTasks)
    {
        if (!player->HasFlag(row.reachedFlag) || row.conditionKind == 15)
            continue;
        const int32_t slot = int32_t{ConditionCategory(row)} - 1;
        if (!player->HasFlag(row.claimedFlag) && slot >= 0 && static_cast<size_t>(slot) < categoryBadges.size())
            categoryBadges[static_cast<size_t>(slot)] = 1;
        ++count;
    }
    RefreshBadges();
    if (UIManager::IsShown(Win36View::kWindowId))
        if (Win36View* view = GetWin36View())
            view->RefreshLists();
    return count;
}

void ConditionWatchCtrl::RefreshBadges()
{
    claimableBadge = false;
    MainPanelCtrl* panel = MainPanelCtrl::Instance();
    panel->ConditionBadge = false;
    const PlayerData* player = PlayerData::Instance();
    for (const WatchRow& entry : allTasks)
    {
        const WatchRow row = ConfigTables::GetConditionWatchRow(entry.id);
        if (player->HasFlag(row.reachedFlag) && !player->HasFlag(row.claimedFlag))
        {
            claimableBadge = true;
            break;
        }
    }
    if (UIManager::IsShown(Win36View::kWindowId))
        if (Win36View* view = GetWin36View())
        {
            view->SetTabBadge(0, claimableBadge);
            view->SetTabBadge(1, titleBadge);
        }
    panel->ConditionBadge = claimableBadge || titleBadge;
    panel->Refresh();
    if (MainWindow* main = MainWindow::Find())
        main->SetBadge(MainBadge::Achievement, claimableBadge || titleBadge);
}

void ConditionWatchCtrl::UpdateMaxCategory()
{
    for (const WatchRow& row : allTasks)
        if (ConditionCategory(row) > categoryCount)
            categoryCount = ConditionCategory(row);
}

int32_t ConditionWatchCtrl::FindKind15Focus()
{
    const std::vector<WatchRow>& milestones = kindLists[15];
    const PlayerData* player = PlayerData::Instance();
    kind15Focus = 0;
    for (size_t i = 0; i < milestones.size(); ++i)
        if (player->HasFlag(milestones[i].reachedFlag) && !player->HasFlag(milestones[i].claimedFlag))
            return kind15Focus = static_cast<int32_t>(i);
    for (size_t i = 0; i < milestones.size(); ++i)
        if (!player->HasFlag(milestones[i].claimedFlag))
            return kind15Focus = static_cast<int32_t>(i);
    return kind15Focus;
}

void ConditionWatchCtrl::Reset()
{
    m_Current = nullptr;
    storedQueryValues = {};
    ownedTitleCount = 0;
    equippedTitle = 0;
    categoryCount = 0;
    loginCheckDone = false;
    categoryBadges.clear();
    justClaimed.clear();
}
} // namespace Game
