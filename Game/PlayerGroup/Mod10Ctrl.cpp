#include "Game/PlayerGroup/Mod10Ctrl.h"

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Win137Calls.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Game
{
using namespace System;
using TextArgs::Text;

GAME_DEFINE_CLASS(Mod10Ctrl) {}
GAME_DEFINE_RECORD(GroupBrief, "", "GroupBrief", GAME_GROUP_BRIEF_FIELDS)
GAME_DEFINE_RECORD(GroupInfo, "", "GroupInfo", GAME_GROUP_INFO_FIELDS)
GAME_DEFINE_RECORD(GroupMember, "", "GroupMember", GAME_GROUP_MEMBER_FIELDS)
GAME_DEFINE_RECORD(GroupApplicant, "", "GroupApplicant", GAME_GROUP_APPLICANT_FIELDS)
GAME_DEFINE_RECORD(GroupLogLine, "", "GroupLogLine", GAME_GROUP_LOG_LINE_FIELDS)

namespace
{
const bool gMod10Reset = (AccountResets::RegisterInstanceReset<Mod10Ctrl>("Mod10Ctrl"), true);

constexpr uint8_t kModule = 10;
constexpr uint16_t kGroupDestination = 10009;
constexpr int32_t kMarkOffFlag = 8003;
constexpr int32_t kMemberCardWindow = 108;
constexpr int32_t kGroupWindow = 137;
constexpr uint8_t kCardContext = 137;

void Send(uint8_t sub) { NetManager::SendRequest(kModule, sub, true); }

// Digits with blanks around them and a sign allowed, as the number parser reads them, whatever
// their count.
bool IsNumberText(std::u16string_view v)
{
    while (!v.empty() && (v.front() == u' ' || v.front() == u'\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == u' ' || v.back() == u'\t'))
        v.remove_suffix(1);
    if (!v.empty() && (v[0] == u'-' || v[0] == u'+'))
        v.remove_prefix(1);
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The member card hidden for the group window (the card then reopens what it closed), or closed
// when no card of its own is loaded.
void CloseMemberCard()
{
    if (PlayerCardCalls* card = PlayerCardCalls::Find())
        card->CloseForGroup(kGroupWindow);
    else
        UIManager::Close(kMemberCardWindow);
}

// A copy whose arrays the caller may change without touching the stored record.
GroupInfo CopyOf(const GroupInfo& g)
{
    GroupInfo copy = g;
    if (copy.levelOptions)
        copy.levelOptions = Cast<Array<uint16_t>>(copy.levelOptions->Clone());
    if (copy.permissions)
        copy.permissions = Cast<Array<uint8_t>>(copy.permissions->Clone());
    if (copy.editMask)
        copy.editMask = Cast<Array<uint8_t>>(copy.editMask->Clone());
    return copy;
}

// A matrix cell; absent or short matrices read 0.
uint8_t Cell(const Ref<Array<uint8_t>>& matrix, int32_t row, int32_t column)
{
    const int32_t at = row * GroupInfo::kPermissionColumns + column;
    return matrix && at < matrix->GetLength() ? (*matrix)[at] : 0;
}

// Ranks 1 and 2 are counted apart; every other rank counts as rank 3.
uint8_t& RankCounter(GroupInfo& g, uint8_t rank)
{
    if (rank == 1)
        return g.count1;
    if (rank == 2)
        return g.count2;
    return g.count3;
}

template<class R>
R Zero()
{
    return R{};
}

// Text 21101 is a composite format ({0}: the level).
Ref<String> JoinLevelText(uint16_t level)
{
    return level != 0 ? GameText::GetTextWith(21101, static_cast<int32_t>(level)) : GameText::GetText(21100);
}

Ref<Array<uint8_t>> BytesOf(const std::vector<uint8_t>& v)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(v.size()));
    std::copy(v.begin(), v.end(), a->Data());
    return a;
}
} // namespace

void Mod10Ctrl::Init()
{
    Singleton::Init();
    if (Win137Calls* view = Win137Calls::Find())
        view->PrepareOnce();
    pendingGroupId = 0;
    ClearLists();
}

void Mod10Ctrl::ClearLists()
{
    briefs.clear();
    selectedBrief = NewRecord<GroupBrief>();
    members.clear();
    memberOrder.clear();
    applicants.clear();
    applicantOrder.clear();
    log.clear();
    cards.clear();
}

void Mod10Ctrl::Reset()
{
    group = NewRecord<GroupInfo>();
    ClearLists();
    configA.clear();
    configB.clear();
    configBuilt = false;
    markState = false;
    serverPermissions.clear();
    serverJoinMode = serverJoinLevelIndex = -1;
}

// ---- Entering ----

void Mod10Ctrl::InstallHooks()
{
    Mod15Sub1Ctrl::Hooks& hooks = Mod15Sub1Ctrl::GetHooks();
    for (uint16_t activity : {7, 31, 32, 34, 35, 36})
        hooks.sub4[activity] = [](PacketBuffer&) { Mod10Ctrl::Instance()->Enter(0); };
}

void Mod10Ctrl::Enter(int32_t mode)
{
    if (PlayerData::Instance()->GetGroupId() == 0)
    {
        // A person's way in walks a player in no group to the registrar; a reload that news from the
        // server asks for (mode 0) has no group to reload, and moves nobody.
        if (mode != 0)
            GameUtil::JumpTo(2, kGroupDestination, 255, nullptr);
        return;
    }
    openOnMembers = static_cast<uint8_t>(mode);
    RequestGroupInfo();
    RequestMembers();
    RequestSettings();
    RequestApplicants();
    RequestLog();
    RequestMarkState();
    Win138Ctrl::Instance()->RequestList();
}

// ---- The own group ----

GroupInfo Mod10Ctrl::GetGroupInfo() const { return group; }

void Mod10Ctrl::SetGroupInfo(const GroupInfo& record, bool refresh)
{
    group = record;
    if (refresh && UIManager::IsShown(kGroupWindow))
        RefreshWin137(0);
}

uint8_t Mod10Ctrl::GetOwnRank() const { return GetMember(PlayerData::Instance()->GetPlayerId()).rank; }

int32_t Mod10Ctrl::GetRankCount(int32_t rank) const
{
    switch (rank)
    {
    case 1: return group.count1;
    case 2: return group.count2;
    case 3: return group.count3;
    default: return 1;
    }
}

int32_t Mod10Ctrl::GetRankLimit(int32_t rank) const
{
    switch (rank)
    {
    case 1: return group.limit1;
    case 2: return group.limit2;
    case 3: return static_cast<int32_t>(group.limit3) - 1;
    default: return 1;
    }
}

bool Mod10Ctrl::HasPermission(int32_t index, int32_t rank) const
{
    if (group.id == 0)
        return false;
    if (rank == kOwnRank)
        rank = GetOwnRank();
    if (rank == 0)
        return true;
    if (index < 0 || index >= GroupInfo::kPermissionColumns)
        return false;
    // Ranks above 3 have no row of their own: they count as rank 3.
    const int32_t row = std::min(rank, GroupInfo::kRankRows) - 1;
    return Cell(group.permissions, row, index) == 1;
}

bool Mod10Ctrl::CanEditPermission(int32_t index, int32_t rank) const
{
    if (rank == kOwnRank)
        rank = GetOwnRank();
    if (rank == 0 || index < 0 || index >= GroupInfo::kPermissionColumns)
        return false;
    const int32_t row = std::min(rank, GroupInfo::kRankRows) - 1;
    return Cell(group.editMask, row, index) == 2;
}

void Mod10Ctrl::SetPermission(int32_t index, int32_t row, uint8_t value)
{
    if (row < 0 || row >= GroupInfo::kRankRows || index < 0 || index >= GroupInfo::kPermissionColumns)
        return;
    // Without a matrix there is nothing to edit.
    if (!group.permissions || group.permissions->GetLength() < GroupInfo::kMatrixSize)
        return;
    (*group.permissions)[row * GroupInfo::kPermissionColumns + index] = value;
    SetGroupInfo(group, false);
}

Ref<String> Mod10Ctrl::CycleJoinMode(int32_t step)
{
    if (step >= 0)
    {
        int32_t m = group.joinMode;
        if (step > 0)
        {
            m += 1;
            if (m > 3)
                m = 0;
            else if (m == 1)
                m = 2;
        }
        else
        {
            m = m == 0 ? 3 : m - 1;
            if (m == 1)
                m = 0;
        }
        group.joinMode = static_cast<uint8_t>(m);
        SetGroupInfo(group, false);
    }
    switch (group.joinMode)
    {
    case 0: return GameText::GetText(210184);
    case 2: return GameText::GetText(210185);
    case 3: return GameText::GetText(210186);
    default: return String::Empty();
    }
}

Ref<String> Mod10Ctrl::CycleJoinLevel(int32_t step)
{
    const int32_t n = group.levelOptions ? group.levelOptions->GetLength() : 0;
    // Without options there is nothing to step through.
    if (step >= 0 && n > 0)
    {
        int32_t i = group.joinLevelIndex;
        if (step > 0)
            i = i + 1 >= n ? 0 : i + 1;
        else
            i = i == 0 ? n - 1 : i - 1;
        group.joinLevelIndex = static_cast<uint8_t>(i);
        SetGroupInfo(group, false);
    }
    const int32_t i = group.joinLevelIndex;
    if (i == 0 || i >= n)
        return GameText::GetText(21100);
    return GameText::GetTextWith(21101, static_cast<int32_t>((*group.levelOptions)[i]));
}

// ---- Tables ----

GroupBrief Mod10Ctrl::GetBrief(uint16_t id) const
{
    for (const GroupBrief& b : briefs)
        if (b.id == id)
            return b;
    return Zero<GroupBrief>();
}

GroupBrief Mod10Ctrl::GetBriefAt(int32_t index) const
{
    return index >= 0 && index < GetBriefCount() ? briefs[static_cast<size_t>(index)] : Zero<GroupBrief>();
}

int32_t Mod10Ctrl::GetBriefCount() const { return static_cast<int32_t>(briefs.size()); }

std::vector<GroupBrief> Mod10Ctrl::GetBriefs() const { return briefs; }

namespace
{
// A record kept by player id, all zero when absent; the one at a place of the arrival order.
template<class R>
R ById(const std::map<uint32_t, R>& records, uint32_t playerId)
{
    auto it = records.find(playerId);
    return it != records.end() ? it->second : Zero<R>();
}
template<class R>
R AtArrival(const std::map<uint32_t, R>& records, const std::vector<uint32_t>& order, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(order.size()))
        return Zero<R>();
    return records.at(order[static_cast<size_t>(index)]);
}
} // namespace

GroupMember Mod10Ctrl::GetMember(uint32_t playerId) const { return ById(members, playerId); }

GroupMember Mod10Ctrl::GetMemberAt(int32_t index) const { return AtArrival(members, memberOrder, index); }

std::vector<GroupMember> Mod10Ctrl::GetMembers() const
{
    std::vector<GroupMember> list;
    list.reserve(memberOrder.size());
    for (uint32_t id : memberOrder)
        list.push_back(members.at(id));
    return list;
}

GroupApplicant Mod10Ctrl::GetApplicant(uint32_t playerId) const { return ById(applicants, playerId); }

GroupApplicant Mod10Ctrl::GetApplicantAt(int32_t index) const { return AtArrival(applicants, applicantOrder, index); }

void Mod10Ctrl::ClearApplicants()
{
    applicants.clear();
    applicantOrder.clear();
}

GroupLogLine Mod10Ctrl::GetLogLineAt(int32_t index) const
{
    return index >= 0 && index < GetLogCount() ? log[static_cast<size_t>(index)] : Zero<GroupLogLine>();
}

void Mod10Ctrl::ClearLog() { log.clear(); }

void Mod10Ctrl::AddLogLine(uint8_t kind, uint32_t textId, const Ref<String>& argument1, const Ref<String>& argument2,
                           uint32_t number, DateTime time)
{
    const int32_t id = static_cast<int32_t>(textId);
    Ref<String> text;
    switch (kind)
    {
    case 1: text = Text(id, number); break;
    case 2: text = Text(id, argument1); break;
    case 3: text = Text(id, argument1, argument2); break;
    case 4: text = Text(id, argument1, argument2, GameUtil::GetRankText(number)); break;
    case 5:
    {
        const RoleRow row = ConfigTables::GetRoleRow(static_cast<uint16_t>(number));
        const Ref<String> name = row.id != 0 ? GameText::GetText(static_cast<int32_t>(row.nameTextId)) : String::Empty();
        text = Text(id, argument1, UIPalette::WrapColorTag(name, GameUtil::GetRoleGradeColor(row.grade)));
        break;
    }
    default: return;
    }
    if (String::IsNullOrEmpty(text))
        return;
    GroupLogLine line{};
    line.text = text;
    line.time = time;
    log.push_back(line);
}

void Mod10Ctrl::BuildConfigLists()
{
    configA.clear();
    configB.clear();
    configBuilt = true;
    const Ref<Dictionary<uint16_t, FeatureRow>> table = ConfigTables::LinkRows();
    if (!table)
        return;
    for (auto entry : *table)
    {
        const FeatureRow& row = entry.Value;
        if (row.Side() != group.side && row.Side() != 0)
            continue;
        if (row.Kind() == 3)
            configA.push_back(row);
        else if (row.Kind() == 4)
            configB.push_back(row);
    }
}

int32_t Mod10Ctrl::GetConfigRowCountA()
{
    if (!configBuilt)
        BuildConfigLists();
    return static_cast<int32_t>(configA.size());
}

int32_t Mod10Ctrl::GetConfigRowCountB()
{
    if (!configBuilt)
        BuildConfigLists();
    return static_cast<int32_t>(configB.size());
}

FeatureRow Mod10Ctrl::GetConfigRowAtA(int32_t index)
{
    const int32_t n = GetConfigRowCountA();
    return index >= 0 && index < n ? configA[static_cast<size_t>(index)] : Zero<FeatureRow>();
}

FeatureRow Mod10Ctrl::GetConfigRowAtB(int32_t index)
{
    const int32_t n = GetConfigRowCountB();
    return index >= 0 && index < n ? configB[static_cast<size_t>(index)] : Zero<FeatureRow>();
}

// ---- Requests ----

void Mod10Ctrl::RequestGroupList(uint8_t side)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(side);
    Send(1);
}

void Mod10Ctrl::RequestGroupListFromView()
{
    Win137Calls* view = Win137Calls::Find();
    RequestGroupList(view ? view->GetSide() : 0);
}

void Mod10Ctrl::SendCreateGroup(const Ref<String>& name, uint8_t side)
{
    PacketIO::BeginRequest();
    PacketIO::WriteString(name);
    PacketIO::WriteByte(side);
    Send(2);
}

void Mod10Ctrl::SendApply(uint16_t groupId)
{
    pendingGroupId = groupId;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(groupId);
    Send(3);
}

void Mod10Ctrl::SendAnswerApplicant(uint32_t playerId, uint8_t answer)
{
    pendingApplicantId = static_cast<int32_t>(playerId);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    Send(answer == 1 ? 6 : 4);
}

void Mod10Ctrl::SendCancelApply(uint16_t groupId)
{
    pendingGroupId = groupId;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(groupId);
    Send(5);
}

void Mod10Ctrl::SendSub7(uint32_t playerId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    Send(7);
    CloseMemberCard();
}

void Mod10Ctrl::SendLeave()
{
    PacketIO::BeginRequest();
    Send(8);
}

void Mod10Ctrl::SendSub9(uint32_t playerId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    Send(9);
}

void Mod10Ctrl::RequestGroupInfo()
{
    PacketIO::BeginRequest();
    Send(11);
}

void Mod10Ctrl::RequestMembers()
{
    PacketIO::BeginRequest();
    Send(12);
}

void Mod10Ctrl::RequestApplicants()
{
    PacketIO::BeginRequest();
    Send(13);
}

void Mod10Ctrl::RequestSettings()
{
    PacketIO::BeginRequest();
    Send(14);
}

void Mod10Ctrl::SendSetNotice(const Ref<String>& text)
{
    PacketIO::BeginRequest();
    PacketIO::WriteString(text);
    Send(15);
}

bool Mod10Ctrl::SendPermissions()
{
    std::vector<uint8_t> cells;
    for (int32_t row = 0; row < GroupInfo::kRankRows; ++row)
        for (int32_t column = 0; column < GroupInfo::kPermissionColumns; ++column)
            cells.push_back(Cell(group.permissions, row, column));
    if (cells == serverPermissions)
        return false;
    serverPermissions = cells;
    PacketIO::BeginRequest();
    for (uint8_t cell : cells)
        PacketIO::WriteByte(cell);
    Send(16);
    return true;
}

bool Mod10Ctrl::SendJoinSettings()
{
    if (group.joinMode == serverJoinMode && group.joinLevelIndex == serverJoinLevelIndex)
        return false;
    serverJoinMode = group.joinMode;
    serverJoinLevelIndex = group.joinLevelIndex;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(group.joinMode);
    PacketIO::WriteByte(group.joinLevelIndex);
    Send(17);
    return true;
}

void Mod10Ctrl::NoteServerSettings(bool permissions, bool join)
{
    if (permissions)
    {
        serverPermissions.clear();
        for (int32_t row = 0; row < GroupInfo::kRankRows; ++row)
            for (int32_t column = 0; column < GroupInfo::kPermissionColumns; ++column)
                serverPermissions.push_back(Cell(group.permissions, row, column));
    }
    if (join)
    {
        serverJoinMode = group.joinMode;
        serverJoinLevelIndex = group.joinLevelIndex;
    }
}

void Mod10Ctrl::SendChangeRank(uint32_t playerId, uint8_t rank)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    PacketIO::WriteByte(rank);
    Send(18);
    CloseMemberCard();
}

void Mod10Ctrl::SendSub19(uint8_t mode, const Ref<String>& text)
{
    uint16_t number = 0;
    if (mode == 1)
    {
        // A text that is no number searches for group 0; a number no group id can be (negative,
        // over 65535) is refused, as its low 16 bits would name another group.
        const std::u16string_view typed = text ? text->View() : std::u16string_view();
        if (IsNumberText(typed))
        {
            int32_t value = 0;
            if (!GameText::TryParseInt(typed, value) || value < 0 || value > UINT16_MAX)
                return;
            number = static_cast<uint16_t>(value);
        }
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(mode);
    if (mode == 1)
        PacketIO::WriteUInt16(number);
    else
        PacketIO::WriteString(text);
    Send(19);
}

void Mod10Ctrl::SendSub22()
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(7);
    Send(22);
}

void Mod10Ctrl::RequestLog()
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(0);
    PacketIO::WriteSByte(29);
    Send(23);
}

void Mod10Ctrl::SendClearApplicants()
{
    if (!HasPermission(kPermitClearApplicants, kOwnRank))
        return;
    PacketIO::BeginRequest();
    Send(27);
}

void Mod10Ctrl::RequestMarkState()
{
    if (PlayerData::Instance()->HasFlag(kMarkOffFlag))
    {
        SetMarkState(false);
        return;
    }
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 28, true);
}

void Mod10Ctrl::RequestPlayerCard(uint32_t playerId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kCardContext);
    PacketIO::WriteSByte(1);
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(1, 5, true);
}

// ---- Guarded operations ----

void Mod10Ctrl::ToggleApplication(int32_t, int32_t groupId)
{
    const uint16_t id = static_cast<uint16_t>(groupId);
    GroupBrief brief = GetBrief(id);
    if (brief.id == 0 && selectedBrief.id == id && id != 0)
        brief = selectedBrief;
    switch (brief.applied)
    {
    case 0:
    case 2: SendApply(id); break;
    case 1: SendCancelApply(id); break;
    default: break;
    }
}

void Mod10Ctrl::SubmitNotice(const Ref<String>& text)
{
    if (HasPermission(kPermitNotice, kOwnRank))
        SendSetNotice(text);
}

void Mod10Ctrl::ChangeMemberRank(uint32_t playerId, uint8_t rank)
{
    if (GetMember(playerId).playerId == 0 || !HasPermission(kPermitChangeRank, kOwnRank))
        return;
    SendChangeRank(playerId, rank);
}

void Mod10Ctrl::TrySub9(uint32_t playerId)
{
    if (playerId == 0)
        return;
    if (HasPermission(kPermitSub9, kOwnRank))
        SendSub9(playerId);
    else
        TextArgs::NoticeText(210041);
}

void Mod10Ctrl::ConfirmSub7(uint32_t playerId)
{
    const GroupMember member = GetMember(playerId);
    if (member.playerId == 0 || !HasPermission(kPermitSub7, kOwnRank))
        return;
    // Only the confirming button carries the member.
    Ref<Mod10Ctrl> self(this);
    GameUtil::ShowDialog3(GameText::GetText(210194), Text(210317, member.name), GameText::GetText(210388),
                          [self] { self->OnConfirmSub7(1, 0); }, GameText::GetText(210387),
                          [self, playerId] { self->OnConfirmSub7(2, static_cast<int32_t>(playerId)); }, 4);
}

void Mod10Ctrl::OnConfirmSub7(int32_t, int32_t playerId)
{
    if (playerId > 0)
        SendSub7(static_cast<uint32_t>(playerId));
}

void Mod10Ctrl::ShowPlayerCard(uint32_t playerId)
{
    // A row without a player (id 0) and the player's own row open no card.
    if (playerId == 0 || playerId == PlayerData::Instance()->GetPlayerId())
        return;
    auto it = cards.find(playerId);
    if (it != cards.end())
        OpenPlayerCard(it->second, true);
    else
        RequestPlayerCard(playerId);
}

void Mod10Ctrl::JumpByCode(uint32_t code)
{
    GameUtil::JumpTo(static_cast<uint8_t>(code >> 24), static_cast<uint16_t>((code >> 8) & 0xFFFF),
                     static_cast<uint8_t>(code & 0xFF), [](int32_t) {});
}

void Mod10Ctrl::OnDialogButton(int32_t button, int32_t)
{
    if (button == 2)
        UIManager::BackToMain();
}

// ---- Replies and pushes ----

void Mod10Ctrl::OnGroupList(const std::vector<GroupBrief>& list)
{
    briefs.clear();
    selectedBrief = NewRecord<GroupBrief>();
    for (const GroupBrief& b : list)
    {
        if (b.id == 0)
            continue;
        auto it = std::find_if(briefs.begin(), briefs.end(), [&](const GroupBrief& e) { return e.id == b.id; });
        if (it != briefs.end())
            *it = b;
        else
            briefs.push_back(b);
    }
    if (Win137Calls* view = Win137Calls::Find())
        view->OnGroupList(briefs);
}

void Mod10Ctrl::OnCreateResult(uint8_t result)
{
    switch (result)
    {
    case 1:
        if (UIManager::IsShown(kGroupWindow))
            if (Win137Calls* view = Win137Calls::Find())
                view->ChooseSide(0);
        Enter(1);
        TextArgs::NoticeText(210032);
        break;
    case 2: TextArgs::NoticeText(210030); break;
    case 3: TextArgs::NoticeText(210031); break;
    case 7: TextArgs::NoticeText(210024); break;
    case 8: TextArgs::NoticeText(210029); break;
    case 9: TextArgs::NoticeText(210027); break;
    case 10: TextArgs::NoticeText(210023); break;
    case 11: TextArgs::NoticeText(210526); break;
    default: break;
    }
}

void Mod10Ctrl::OnApplyResult(uint8_t result)
{
    if (result == 7)
    {
        if (UIManager::IsShown(kGroupWindow))
            if (Win137Calls* view = Win137Calls::Find())
                view->ChooseSide(0);
    }
    else if (result == 1)
    {
        if (pendingGroupId == 0)
            return;
        auto it = std::find_if(briefs.begin(), briefs.end(),
                               [&](const GroupBrief& e) { return e.id == static_cast<uint16_t>(pendingGroupId); });
        if (it != briefs.end())
        {
            it->applied = 1;
            if (Win137Calls* view = Win137Calls::Find())
                view->UpdateGroupRow(*it);
        }
        pendingGroupId = 0;
    }
    if (selectedBrief.id != 0)
        selectedBrief = NewRecord<GroupBrief>();
}

void Mod10Ctrl::OnCancelApplyResult(uint8_t result)
{
    if (result != 1 || pendingGroupId == 0)
        return;
    auto it = std::find_if(briefs.begin(), briefs.end(),
                           [&](const GroupBrief& e) { return e.id == static_cast<uint16_t>(pendingGroupId); });
    if (it == briefs.end())
        return;
    it->applied = 0;
    if (Win137Calls* view = Win137Calls::Find())
        view->UpdateGroupRow(*it);
    pendingGroupId = 0;
}

void Mod10Ctrl::OnAnswerApplicantResult(uint8_t result)
{
    if (result != 1 || pendingApplicantId == 0)
        return;
    const uint32_t id = static_cast<uint32_t>(pendingApplicantId);
    if (applicants.erase(id) != 0)
        applicantOrder.erase(std::find(applicantOrder.begin(), applicantOrder.end(), id));
    if (Win137Calls* view = Win137Calls::Find())
        if (view->GetCurrentTab() == 2)
            view->SetApplicantCount(GetApplicantCount());
    pendingApplicantId = 0;
    RequestLog();
}

void Mod10Ctrl::OnLeaveResult(bool ok)
{
    if (!ok)
        return;
    Reset();
    if (Win137Calls* view = Win137Calls::Find())
        view->SelectTab(0);
    ClearRoleMarks();
}

bool Mod10Ctrl::UpsertMember(const GroupMember& member)
{
    if (member.playerId == 0)
        return false;
    auto [it, added] = members.insert_or_assign(member.playerId, member);
    (void)it;
    if (added)
        memberOrder.push_back(member.playerId);
    return added;
}

void Mod10Ctrl::RemoveMemberEntry(uint32_t playerId)
{
    if (members.erase(playerId) != 0)
        memberOrder.erase(std::find(memberOrder.begin(), memberOrder.end(), playerId));
    cards.erase(playerId);
}

void Mod10Ctrl::CountRank(uint8_t rank, int32_t delta, GroupInfo& g) const
{
    uint8_t& counter = RankCounter(g, rank);
    // Counts stop at 0 and 255 rather than wrap.
    const int32_t v = std::clamp(static_cast<int32_t>(counter) + delta, 0, 255);
    counter = static_cast<uint8_t>(v);
}

void Mod10Ctrl::OnMembers(const std::vector<GroupMember>& list)
{
    if (list.empty())
        return;
    GroupInfo copy = CopyOf(group);
    members.clear();
    memberOrder.clear();
    cards.clear();
    // A full member list counts the ranks afresh (a second list does not add to the first).
    copy.count1 = copy.count2 = copy.count3 = 0;
    for (const GroupMember& m : list)
    {
        if (m.playerId == 0)
            continue;
        UpsertMember(m);
        if (m.rank == 0)
            copy.leaderId = m.playerId;
        else
            CountRank(m.rank, 1, copy);
    }
    SetGroupInfo(copy, false);
    if (openOnMembers != 0)
        UIManager::Navigate(kGroupWindow);
}

void Mod10Ctrl::OnApplicants(const std::vector<GroupApplicant>& list)
{
    ClearApplicants();
    for (const GroupApplicant& a : list)
    {
        if (a.playerId == 0)
            continue;
        if (applicants.insert_or_assign(a.playerId, a).second)
            applicantOrder.push_back(a.playerId);
    }
    if (Win137Calls* view = Win137Calls::Find())
        if (view->GetCurrentTab() == 2)
            view->SelectTab(52);
}

void Mod10Ctrl::OnSettings(uint8_t joinMode, uint8_t joinLevelIndex, const std::vector<uint16_t>& levelOptions,
                           const std::vector<uint8_t>& permissions, const std::vector<uint8_t>& editMask)
{
    GroupInfo copy = CopyOf(group);
    copy.joinMode = joinMode;
    copy.joinLevelIndex = joinLevelIndex;
    copy.levelOptions = Array<uint16_t>::New(static_cast<int32_t>(levelOptions.size()));
    std::copy(levelOptions.begin(), levelOptions.end(), copy.levelOptions->Data());
    copy.permissions = BytesOf(permissions);
    copy.editMask = BytesOf(editMask);
    SetGroupInfo(copy, false);
    NoteServerSettings();
}

void Mod10Ctrl::OnNoticeChanged(const Ref<String>& notice)
{
    GroupInfo copy = CopyOf(group);
    copy.notice = notice;
    SetGroupInfo(copy, false);
    if (Win137Calls* view = Win137Calls::Find())
        view->RefreshNotice();
}

void Mod10Ctrl::OnRankChanged(uint32_t playerId, uint8_t rank)
{
    auto it = members.find(playerId);
    if (it == members.end())
        return;
    GroupInfo copy = CopyOf(group);
    const uint8_t old = it->second.rank;
    CountRank(old, -1, copy);
    CountRank(rank, 1, copy);
    if (old == 0)
        copy.leaderId = playerId;
    it->second.rank = rank;
    SetGroupInfo(copy, false);
    RequestLog();
    if (Win137Calls* view = Win137Calls::Find())
        if (view->GetCurrentTab() == 1 || view->GetCurrentTab() == 2)
            view->SelectTab(51);
}

void Mod10Ctrl::OnSearchResult(uint8_t side, const GroupBrief& brief)
{
    if (Win137Calls* view = Win137Calls::Find())
        view->ClearSearchInput();
    selectedBrief = brief;
    const Ref<String> body = Text(210282, brief.name, brief.id, brief.number1, brief.leaderName, GameUtil::GetSideText(side),
                                  brief.number2, brief.number3, JoinLevelText(brief.joinLevel));
    const Ref<String> title = GameText::GetText(210281);
    if (group.id != 0)
    {
        GameUtil::ShowDialog(title, body, String::Empty(), nullptr, 3);
        return;
    }
    const uint16_t id = brief.id;
    Ref<Mod10Ctrl> self(this);
    GameUtil::ShowDialog(title, body, GameText::GetText(brief.applied == 1 ? 210221 : 210184),
                         [self, id] { self->ToggleApplication(0, id); }, 3);
}

void Mod10Ctrl::OnGroupChanged(uint16_t groupId, uint8_t value, const Ref<String>&)
{
    PlayerData* player = PlayerData::Instance();
    player->SetGroupId(groupId);
    player->SetGroupValue(value);
    // In a group the player's applications are over (the one accepted, the others dropped): the
    // groups listed no longer offer to cancel them.
    if (groupId == 0)
        return;
    for (GroupBrief& brief : briefs)
        if (brief.applied == 1)
        {
            brief.applied = 0;
            if (Win137Calls* view = Win137Calls::Find())
                view->UpdateGroupRow(brief);
        }
}

void Mod10Ctrl::OnMemberJoined(const GroupMember& member)
{
    // Only a player new to the table joins the count: a repeated notice or one without a player adds nobody.
    if (UpsertMember(member))
    {
        GroupInfo copy = CopyOf(group);
        CountRank(3, 1, copy);
        SetGroupInfo(copy, false);
    }
    RefreshWin137(2);
}

void Mod10Ctrl::OnMemberLeft(uint8_t flag, uint32_t playerId)
{
    const GroupMember member = GetMember(playerId);
    GroupInfo copy = CopyOf(group);
    if (member.playerId != 0)
        CountRank(member.rank, -1, copy);
    RemoveMemberEntry(playerId);
    SetGroupInfo(copy, false);
    RequestLog();
    RefreshWin137(2);
    const bool own = playerId == PlayerData::Instance()->GetPlayerId();
    if (flag == 0)
        if (Win137Calls* view = Win137Calls::Find())
        {
            if (own && UIManager::IsShown(kGroupWindow))
                view->SelectTab(0);
            else if (view->GetCurrentTab() == 1 || view->GetCurrentTab() == 2)
                view->SelectTab(51);
        }
    if (own)
        ClearRoleMarks();
}

void Mod10Ctrl::OnClearApplicantsResult(uint8_t result)
{
    if (result != 1)
        return;
    ClearApplicants();
    if (Win137Calls* view = Win137Calls::Find())
        view->RefreshApplicantPage(0);
}

void Mod10Ctrl::OnPlayerCard(const PlayerBrief& card)
{
    const uint32_t id = static_cast<uint32_t>(card.PlayerId);
    const bool member = members.count(id) != 0;
    if (member)
        cards.insert_or_assign(id, card);
    OpenPlayerCard(card, member);
}

void Mod10Ctrl::OpenPlayerCard(const PlayerBrief& card, bool member)
{
    Mod1Sub5Ctrl::Instance()->SetProfile(card);
    UIManager::Open(kMemberCardWindow, {2, kGroupWindow, member ? 1 : 0});
}

void Mod10Ctrl::SetMarkState(bool flag)
{
    markState = flag;
    if (Win137Calls* view = Win137Calls::Find())
        view->SetMarkVisible(4, flag);
    MainPanelCtrl::Instance()->SetGroupBadge(flag);
    MainPanelCtrl::Instance()->Refresh();
}

void Mod10Ctrl::ClearRoleMarks()
{
    PlayerData* player = PlayerData::Instance();
    const int32_t capacity = player->GetRoleCapacity();
    for (int32_t i = 0; i < capacity; ++i)
    {
        const RoleRecord role = player->GetRole(i);
        if (role.roleId != 0 && role.flag == 4)
            player->SetRoleBusyFlag(i, 0);
    }
}

void Mod10Ctrl::RefreshWin137(int32_t what)
{
    if (Win137Calls* view = Win137Calls::Find())
    {
        if (what == 0 || what == 1)
            view->ShowGroupInfo(group);
        if (what == 0 || what == 2)
            view->ShowMembers(GetMembers());
    }
    if (!configBuilt || configA.empty() || configB.empty())
        BuildConfigLists();
}
} // namespace Game
