#include "Game/MainScreen/Mod19Sub1Ctrl.h"

#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/MainScreen/Win48View.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(Mod19Sub1Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gMod19Sub1CtrlReset = (ReplySink::AddSeamReset(&Mod19Sub1Ctrl::Release), true);
// The per-account reset is there from the start, whether or not the controller has been made yet.
[[maybe_unused]] static const bool gMod19Sub1AccountReset =
    (AccountResets::RegisterInstanceReset<Mod19Sub1Ctrl>("Mod19Sub1Ctrl"), true);
// The activity entries of module 4 count an activity's uses through this controller.
[[maybe_unused]] static const bool gMod19Sub1CtrlUsedCount =
    (Mod4Sub17Ctrl::ActivityUsedCountHook() = [](uint32_t id) { return Mod19Sub1Ctrl::GetUsedCount(id); }, true);

namespace
{
constexpr int32_t kLeaveTitle = 20699;
constexpr int32_t kLeaveBody = 21169;
constexpr int32_t kTimedTitle = 20637;
constexpr int32_t kExpiredBody = 20621;
constexpr int32_t kBattleEndBody = 20618;
constexpr int32_t kTimedSeconds = 15;
constexpr int32_t kActivityDialogAlign = 4;

Mod19Sub1Ctrl::IdList NewIdList() { return System::List<uint32_t>::New(); }

void ShowActivityTimedDialog(int32_t body)
{
    auto leave = [] { Mod19Sub1Ctrl::Leave(); };
    GameUtil::ShowTimedDialog(GameText::GetText(kTimedTitle), GameText::GetText(body), 0, kTimedSeconds, leave,
                              GameText::GetText(kLeaveTitle), leave, kActivityDialogAlign);
}
} // namespace

void Mod19Sub1Ctrl::Init()
{
    kind1Ids = NewIdList();
    kind2Ids = NewIdList();
    kind3Ids = NewIdList();
    trackIds = NewIdList();
    chapterIds = NewIdList();
    // The team keeps as many places as the formation editor offers, at least six.
    teamSlots.assign(std::max<size_t>(kTeamRoles, Win13Ctrl::Instance()->GetFormationArray().size()), 0);
    teamRoles.assign(kTeamRoles, RoleRecord{});
    for (TeamMember& member : teamMembers)
        member.name = String::Empty();
    BuildIdLists();
    EventHub::Instance()->AddShortValueListener(this);
    m_Listening = true;
}

void Mod19Sub1Ctrl::OnRelease()
{
    StopHubListening<uint16_t>(m_Listening, &EventHub::RemoveShortValueListener, this);
}

void Mod19Sub1Ctrl::OnEvent(const uint16_t&) { RefreshActivityWindows(); }

// ---- Lists ----

bool Mod19Sub1Ctrl::MatchesChannel(uint8_t channel)
{
    if (channel == 0)
        return true;
    if (channel == 4)
        return false;
    return s_ChannelSource && channel == s_ChannelSource();
}

void Mod19Sub1Ctrl::BuildIdLists()
{
    const Ref<System::Dictionary<int32_t, ActivityRow>> table = ConfigTables::ActivityRows();
    if (!table.Get())
        return;
    // Only ids 1 up to the row count are visited: a table with gaps leaves its highest ids out.
    const int32_t count = table->Count();
    for (int32_t id = 1; id <= count; ++id)
    {
        ActivityRow row{};
        if (!table->TryGetValue(id, row) || !MatchesChannel(row.channel))
            continue;
        switch (row.kind)
        {
            case 1: kind1Ids->Add(uint32_t(id)); break;
            case 2: kind2Ids->Add(uint32_t(id)); break;
            case 3: kind3Ids->Add(uint32_t(id)); break;
            case 4:
            case 5:
            case 6:
            case 7: trackIds->Add(uint32_t(id)); break;
            case 10: chapterIds->Add(uint32_t(id)); break;
            default: break;
        }
    }
}

void Mod19Sub1Ctrl::FillKind2Ids(int32_t index, const IdList& list) const
{
    if (!list.Get() || index < 0 || index > 3)
        return;
    list->Clear();
    for (uint32_t id : *kind2Ids)
        if (index == 0 || ConfigTables::GetActivityRow(int32_t(id)).index == index)
            list->Add(id);
}

// ---- The current activity ----

ActivityRow Mod19Sub1Ctrl::CurrentRow() const { return ConfigTables::GetActivityRow(int32_t(activityId)); }

bool Mod19Sub1Ctrl::IsExpired() const
{
    if (!IsActive())
        return false;
    return endTime < ConfigTables::GetServerTime();
}

System::TimeSpan Mod19Sub1Ctrl::GetRemainingTime() const { return endTime.Subtract(ConfigTables::GetServerTime()); }
System::TimeSpan Mod19Sub1Ctrl::GetElapsedTime() const { return ConfigTables::GetServerTime().Subtract(startTime); }

bool Mod19Sub1Ctrl::IsTeamActivity() const { return IsActive() && CurrentRow().kind == 1; }

bool Mod19Sub1Ctrl::HasAttemptsLeft() const
{
    const ActivityRow row = CurrentRow();
    return row.dailyLimit > PlayerData::Instance()->GetStep(row.counterId, 1);
}

void Mod19Sub1Ctrl::SetGoalFlag(int32_t index, uint8_t value)
{
    if (index >= 0 && index <= 2)
        goalFlags[size_t(index)] = value;
}

void Mod19Sub1Ctrl::SetCounter(int32_t index, uint8_t value)
{
    if (index >= 0 && index <= 2)
        counters[size_t(index)] = value;
}

int32_t Mod19Sub1Ctrl::CountGoalsReached() const
{
    return (goalFlags[0] != 0) + (goalFlags[1] != 0) + (goalFlags[2] != 0);
}

void Mod19Sub1Ctrl::AddRecentId(uint32_t id)
{
    for (uint32_t& slot : recentIds)
        if (slot == 0)
        {
            slot = id;
            return;
        }
}

// ---- Availability ----

uint8_t Mod19Sub1Ctrl::GetUsedCount(uint32_t id)
{
    const ActivityRow row = ConfigTables::GetActivityRow(int32_t(id));
    if (row.id == 0)
    {
        GAME_LOG1(String::New("No activity row " + std::to_string(id)));
        return 0;
    }
    PlayerData* player = PlayerData::Instance();
    return uint8_t(player->GetStep(row.counterId, 1) + player->GetStep(row.counterId, 2));
}

bool Mod19Sub1Ctrl::AnyAvailable(const IdList& ids)
{
    if (!ids.Get())
        return false;
    PlayerData* player = PlayerData::Instance();
    const uint16_t level = player->GetLevel();
    for (uint32_t id : *ids)
    {
        const ActivityRow row = ConfigTables::GetActivityRow(int32_t(id));
        if (level >= row.minLevel && row.dailyLimit > player->GetStep(row.counterId, 1))
            return true;
    }
    return false;
}

bool Mod19Sub1Ctrl::IsTrackAvailable(uint8_t trackKind)
{
    const TrackHooks& hooks = GetTrackHooks();
    return hooks.isTrackAvailable && hooks.isTrackAvailable(trackKind);
}

Mod19Sub1Ctrl::TrackHooks& Mod19Sub1Ctrl::GetTrackHooks()
{
    static TrackHooks hooks;
    return hooks;
}

bool Mod19Sub1Ctrl::HasAvailable(int32_t category)
{
    switch (category)
    {
        case 1: return AnyAvailable(kind1Ids);
        case 2: return AnyAvailable(kind2Ids);
        case 3: return AnyAvailable(kind3Ids);
        case 4:
        case 5:
        case 6:
        case 7:
            if (const TrackHooks& hooks = GetTrackHooks(); hooks.refreshPackages)
                hooks.refreshPackages();
            else
                RecordCall("Win60HelperCtrl", "RefreshPackages");
            for (uint8_t kind = 4; kind <= 7; ++kind)
                if (IsTrackAvailable(kind))
                    return true;
            return false;
        default:
            GAME_LOG1(String::New("No activity category " + std::to_string(category)));
            return false;
    }
}

// ---- Requests and dialogs ----

void Mod19Sub1Ctrl::SendEnter(uint32_t id)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(id);
    NetManager::SendRequest(19, 1, true);
}

void Mod19Sub1Ctrl::SendEnterCurrent() { SendEnter(activityId); }

void Mod19Sub1Ctrl::SendEnterPending()
{
    if (pendingId != 0)
        SendEnter(pendingId);
}

void Mod19Sub1Ctrl::SendLeave() { NetManager::SendRequest(19, 2, true); }

void Mod19Sub1Ctrl::Leave()
{
    BattleLink::StopSceneRoutine();
    SendLeave();
}

void Mod19Sub1Ctrl::ConfirmLeave()
{
    GameUtil::ShowDialog3(GameText::GetText(kLeaveTitle), GameText::GetText(kLeaveBody), String::Empty(), nullptr,
                          GameText::GetText(kLeaveTitle), [] { Mod19Sub1Ctrl::Leave(); }, kActivityDialogAlign);
}

void Mod19Sub1Ctrl::ShowExpiredDialog()
{
    if (BattleLink::IsRunning())
        BattleLink::ForceEnd(2, 2);
    ShowActivityTimedDialog(kExpiredBody);
}

void Mod19Sub1Ctrl::ShowBattleEndDialog() { ShowActivityTimedDialog(kBattleEndBody); }

void Mod19Sub1Ctrl::OnActivityBattleEnd()
{
    battleEnded = true;
    if (!IsExpired())
        ShowBattleEndDialog();
}

void Mod19Sub1Ctrl::Update()
{
    if (!IsExpired() || expiryHandled)
        return;
    if (UIManager::IsShown(34))
    {
        if (BattleResultWindow* result = BattleResultWindow::Find())
        {
            expiryHandled = true;
            result->ResetSceneState();
        }
        return;
    }
    expiryHandled = true;
    if (IsTeamActivity() && !Mod7Ctrl::Instance()->IsPlayerFirstMember())
        return;
    ShowExpiredDialog();
}

void Mod19Sub1Ctrl::RefreshActivityWindows()
{
    if (UIManager::IsShown(48))
        if (Win48View* view = Win48View::Find())
            view->Refresh();
    if (UIManager::IsShown(60))
        if (Win60View* view = Win60View::Find())
            view->Refresh();
}

// ---- Team ----

System::Ref<System::Array<BattleUnitRecord>> Mod19Sub1Ctrl::BuildTeamFighters()
{
    std::vector<BattleUnitRecord> fighters;
    size_t member = 0;
    for (int32_t i = 0; i < kTeamRoles; ++i)
    {
        const RoleRecord& role = teamRoles[size_t(i)];
        if (role.roleId == 0)
            continue;
        BattleUnitRecord fighter = BattleLink::BuildTeamFighter(0, teamSlots[size_t(i)], role);
        // The two other players' first roles carry their owners' names.
        if (i == 2 || i == 4)
            fighter.Name = member < teamMembers.size() ? teamMembers[member++].name : String::Empty();
        fighters.push_back(fighter);
    }
    teamFighters = System::Array<BattleUnitRecord>::New(int32_t(fighters.size()));
    for (size_t i = 0; i < fighters.size(); ++i)
        (*teamFighters)[int32_t(i)] = fighters[i];
    return teamFighters;
}

void Mod19Sub1Ctrl::ShowTeamFormation()
{
    std::vector<Win13Ctrl::TeamEntry> entries(Win13Ctrl::kTeamEntries);
    for (int32_t i = 0; i < kTeamRoles && i < Win13Ctrl::kTeamEntries; ++i)
    {
        const RoleRecord& role = teamRoles[size_t(i)];
        if (role.roleId == 0)
            continue;
        // The role byte is the record's byte at offset 5, the high byte of its level.
        entries[size_t(i)] = Win13Ctrl::TeamEntry{role.roleId, uint8_t(role.level >> 8), teamSlots[size_t(i)]};
    }
    Win13Ctrl* formation = Win13Ctrl::Instance();
    formation->SetFormationArray(entries);
    formation->OpenFormationWindow();
}

void Mod19Sub1Ctrl::ClearTeamSlots()
{
    for (uint8_t& slot : teamSlots)
        slot = 255;
}

void Mod19Sub1Ctrl::Reset()
{
    recentIds.fill(0);
    ClearTeamSlots();
    pendingId = 0;
    activityId = 0;
    for (TeamMember& member : teamMembers)
        member = TeamMember{String::Empty(), 0, 0};
    goalFlags.fill(0);
    counters.fill(0);
    ClearTeamSlots();
    Win13Ctrl::Instance()->ClearFormationArray();
    battleEnded = false;
    expiryHandled = false;
}

void Mod19Sub1Ctrl::ClearSelection()
{
    recentIds.fill(0);
    ClearTeamSlots();
    pendingId = 0;
}
} // namespace Game
