// Replies of module 10: the player groups (directory, membership, the group record, members,
// applicants and the event log), the player's module-10 values and the panels they feed.

#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/MathLib.h"

#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// A group of the group list or of a search result.
GroupBrief Module10ReadGroupEntry(PacketBuffer& b)
{
    GroupBrief entry = NewRecord<GroupBrief>();
    entry.id = PacketIO::ReadUInt16(b);
    entry.name = PacketIO::ReadFixedString(b, 16, true);
    entry.number1 = PacketIO::ReadByte(b);
    entry.flag = PacketIO::ReadByte(b);
    entry.number2 = PacketIO::ReadByte(b);
    entry.number3 = PacketIO::ReadByte(b);
    entry.leaderName = PacketIO::ReadFixedString(b, 16, true);
    entry.joinLevel = PacketIO::ReadUInt16(b);
    entry.applied = PacketIO::ReadByte(b);
    return entry;
}

GroupMember Module10ReadMember(PacketBuffer& b)
{
    GroupMember member = NewRecord<GroupMember>();
    member.head = PacketIO::ReadByte(b);
    member.playerId = PacketIO::ReadUInt32(b);
    member.name = PacketIO::ReadFixedString(b, 16, true);
    member.rank = PacketIO::ReadByte(b);
    member.level = PacketIO::ReadUInt16(b);
    member.value20 = PacketIO::ReadByte(b);
    member.value24 = PacketIO::ReadUInt32(b);
    member.value28 = PacketIO::ReadUInt32(b);
    member.value32 = PacketIO::ReadUInt32(b);
    member.value36 = PacketIO::ReadUInt32(b);
    member.online = PacketIO::ReadBoolean(b);
    member.value41 = PacketIO::ReadByte(b);
    member.lastTime = GameUtil::FromServerDate(PacketIO::ReadDouble(b));
    member.mapId = PacketIO::ReadUInt16(b);
    member.mapNumber = PacketIO::ReadByte(b);
    member.place = GameUtil::FormatMapNameWithNumber(member.mapId, member.mapNumber);
    member.value80 = PacketIO::ReadByte(b);
    return member;
}

std::vector<uint8_t> Module10ReadGrid(PacketBuffer& b)
{
    std::vector<uint8_t> grid(27);
    for (uint8_t& v : grid)
        v = PacketIO::ReadByte(b);
    return grid;
}

Ref<Array<uint8_t>> Module10GridArray(const std::vector<uint8_t>& grid)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(grid.size()));
    for (size_t i = 0; i < grid.size(); ++i)
        (*a)[static_cast<int32_t>(i)] = grid[i];
    return a;
}

// Halves to the even neighbour, as the percentage of (10,32) is rounded. A percentage beyond the
// 32-bit range (a done count far above the total) raises OverflowException, which ends the message.
int32_t Module10Percent(uint32_t done, uint32_t total)
{
    if (total == 0)
        return 0;
    return Convert::ToInt32(static_cast<double>(done) / total * 100.0);
}
} // namespace

void NetManager::OnMsg_10_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t count = PacketIO::ReadUInt16(b);
    std::vector<GroupBrief> entries;
    // The list stops where the payload ends.
    for (uint16_t i = 0; i < count && b.Remaining() > 0; ++i)
        entries.push_back(Module10ReadGroupEntry(b));
    Mod10Ctrl::Instance()->OnGroupList(entries);
}

void NetManager::OnMsg_10_2(NetMessage& m) { Mod10Ctrl::Instance()->OnCreateResult(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_10_3(NetMessage& m)
{
    const uint8_t code = PacketIO::ReadByte(m.Payload);
    Mod10Ctrl::Instance()->OnApplyResult(code);
    switch (code)
    {
        case 2: NoticeText(210283); break;
        case 3: NoticeText(210248); break;
        case 4: NoticeText(210247); break;
        case 5: NoticeText(210424); break;
        case 8: NoticeText(210526); break;
        case 10: NoticeText(210031); break;
        case 11: NoticeText(210555); break;
        default: break;
    }
}

void NetManager::OnMsg_10_4(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 1: Mod10Ctrl::Instance()->OnAnswerApplicantResult(1); break;
        case 3: NoticeText(210036); break;
        case 4: Mod10Ctrl::Instance()->RequestApplicants(); break;
        default: break;
    }
}

void NetManager::OnMsg_10_5(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Mod10Ctrl* groups = Mod10Ctrl::Instance();
    if (result == 1)
        groups->OnCancelApplyResult(1);
    else if (result == 4)
    {
        if (PlayerData::Instance()->GetGroupId() != 0)
            groups->OnApplyResult(7);
        else
            groups->RequestGroupListFromView();
    }
}

void NetManager::OnMsg_10_6(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 1: Mod10Ctrl::Instance()->OnAnswerApplicantResult(1); break;
        case 3: NoticeText(210036); break;
        case 4:
        case 7: Mod10Ctrl::Instance()->RequestApplicants(); break;
        case 6: NoticeText(210031); break;
        case 9: NoticeText(210555); break;
        default: break;
    }
}

void NetManager::OnMsg_10_7(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 3: NoticeText(210037); break;
        case 4: NoticeText(210530); break;
        case 8: NoticeText(210555); break;
        default: break;
    }
}

void NetManager::OnMsg_10_8(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Mod10Ctrl::Instance()->OnLeaveResult(result == 1);
    switch (result)
    {
        case 1: NoticeText(210532); break;
        case 4: NoticeText(210043); break;
        case 6: NoticeText(210555); break;
        default: break;
    }
}

void NetManager::OnMsg_10_9(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 4: NoticeText(210041); break;
        case 6: NoticeText(210526); break;
        case 7: NoticeText(210248); break;
        case 8: NoticeText(210555); break;
        default: break;
    }
}

void NetManager::OnMsg_10_11(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    GroupInfo group = NewRecord<GroupInfo>();
    group.id = PacketIO::ReadUInt16(b);
    group.name = PacketIO::ReadFixedString(b, 16, true);
    group.side = PacketIO::ReadByte(b);
    PacketIO::ReadByte(b);
    group.memberCount = PacketIO::ReadByte(b);
    group.exp = PacketIO::ReadUInt32(b);
    PacketIO::ReadUInt32(b);
    group.notice = PacketIO::ReadFixedString(b, 50, true);
    group.extraA = PacketIO::ReadByte(b);
    group.extraB = PacketIO::ReadByte(b);
    group.extraC = PacketIO::ReadByte(b);
    group.extraD = PacketIO::ReadByte(b);
    group.level = PacketIO::ReadByte(b);
    group.expMax = PacketIO::ReadUInt32(b);
    group.amount = PacketIO::ReadUInt32(b);
    // The rank counts start cleared (the member list counts them); the limits follow.
    group.limit1 = PacketIO::ReadByte(b);
    group.limit2 = PacketIO::ReadByte(b);
    group.limit3 = PacketIO::ReadByte(b);
    Mod10Ctrl::Instance()->SetGroupInfo(group, true);
    ConditionWatchCtrl::Instance()->Check(8, group.level);
}

void NetManager::OnMsg_10_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) == 1)
    {
        const uint8_t count = PacketIO::ReadByte(b);
        std::vector<GroupMember> members;
        for (uint8_t i = 0; i < count && b.Remaining() > 0; ++i)
            members.push_back(Module10ReadMember(b));
        Mod10Ctrl::Instance()->OnMembers(members);
    }
    if (UIManager::IsShown(138))
        if (Win138Calls* view = Win138Calls::Find())
            view->OnMembersArrived();
}

void NetManager::OnMsg_10_13(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<GroupApplicant> applicants;
    for (uint8_t i = 0; i < count && b.Remaining() > 0; ++i)
    {
        GroupApplicant applicant = NewRecord<GroupApplicant>();
        applicant.playerId = PacketIO::ReadUInt32(b);
        applicant.name = PacketIO::ReadFixedString(b, 16, true);
        applicant.level = PacketIO::ReadUInt16(b);
        applicant.value18 = PacketIO::ReadByte(b);
        applicant.note = PacketIO::ReadFixedString(b, 16, true);
        applicants.push_back(applicant);
    }
    Mod10Ctrl::Instance()->OnApplicants(applicants);
}

void NetManager::OnMsg_10_14(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint8_t n = PacketIO::ReadByte(b);
    const uint8_t o = PacketIO::ReadByte(b);
    std::vector<uint16_t> values(PacketIO::ReadByte(b));
    for (uint16_t& v : values)
        v = PacketIO::ReadUInt16(b);
    const std::vector<uint8_t> grid1 = Module10ReadGrid(b);
    const std::vector<uint8_t> grid2 = Module10ReadGrid(b);
    Mod10Ctrl::Instance()->OnSettings(n, o, values, grid1, grid2);
}

void NetManager::OnMsg_10_15(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1: Mod10Ctrl::Instance()->OnNoticeChanged(PacketIO::ReadFixedString(b, 50, true)); break;
        case 3: NoticeText(210039); break;
        case 4: NoticeText(210199); break;
        case 5: NoticeText(210029); break;
        default: break;
    }
}

void NetManager::OnMsg_10_16(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) <= 1)
        return;
    GroupInfo copy = Mod10Ctrl::Instance()->GetGroupInfo();
    copy.permissions = Module10GridArray(Module10ReadGrid(b));
    Mod10Ctrl::Instance()->SetGroupInfo(copy, false);
    // The server's own settings, which it answered with.
    Mod10Ctrl::Instance()->NoteServerSettings(true, false);
}

void NetManager::OnMsg_10_17(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result <= 1)
        return;
    GroupInfo copy = Mod10Ctrl::Instance()->GetGroupInfo();
    copy.joinMode = PacketIO::ReadByte(b);
    copy.joinLevelIndex = PacketIO::ReadByte(b);
    Mod10Ctrl::Instance()->SetGroupInfo(copy, false);
    Mod10Ctrl::Instance()->NoteServerSettings(false, true);
    if (result == 3)
        NoticeText(210036);
}

void NetManager::OnMsg_10_18(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            Mod10Ctrl::Instance()->OnRankChanged(id, PacketIO::ReadByte(b));
            break;
        }
        case 3: NoticeText(210035); break;
        case 6: NoticeText(210531); break;
        default: break;
    }
}

void NetManager::OnMsg_10_19(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 2)
    {
        NoticeText(210046);
        return;
    }
    if (result != 1)
        return;
    const uint8_t side = PacketIO::ReadByte(b);
    const GroupBrief entry = Module10ReadGroupEntry(b);
    if (UIManager::IsShown(104))
        Win104Ctrl::Instance()->OnPlayerLookup(side, GameText::StripPadding(entry.name));
    else
        Mod10Ctrl::Instance()->OnSearchResult(side, entry);
}

void NetManager::OnMsg_10_20(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t groupId = PacketIO::ReadUInt16(b);
    const uint8_t value = PacketIO::ReadByte(b);
    const Ref<String> name = PacketIO::ReadFixedString(b, 16, false);
    Mod10Ctrl::Instance()->OnGroupChanged(groupId, value, name);
}

void NetManager::OnMsg_10_21(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1:
            Mod10Ctrl::Instance()->OnMemberJoined(Module10ReadMember(b));
            ConditionWatchCtrl::Instance()->Check(8, 1);
            break;
        case 2:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            Mod10Ctrl::Instance()->OnMemberLeft(PacketIO::ReadByte(b), id);
            break;
        }
        default: break;
    }
}

void NetManager::OnMsg_10_23(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    Mod10Ctrl* groups = Mod10Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    groups->ClearLog();
    for (uint8_t i = 0; i < count && b.Remaining() > 0; ++i)
    {
        const uint8_t kind = PacketIO::ReadByte(b);
        const uint32_t textId = PacketIO::ReadUInt32(b);
        Ref<String> first = String::Empty();
        Ref<String> second = String::Empty();
        uint32_t number = 0;
        if (kind > 1)
            first = GameText::StripPadding(PacketIO::ReadString(b));
        if (kind == 3 || kind == 4)
            second = GameText::StripPadding(PacketIO::ReadString(b));
        if (kind == 1 || kind == 5)
            number = PacketIO::ReadUInt32(b);
        else if (kind == 4)
            number = PacketIO::ReadByte(b);
        const DateTime time = GameUtil::FromServerDate(PacketIO::ReadDouble(b));
        groups->AddLogLine(kind, textId, first, second, number, time);
    }
}

void NetManager::OnMsg_10_25(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint32_t total = PacketIO::ReadUInt32(b);
    const uint8_t value = PacketIO::ReadByte(b);
    const uint32_t id = PacketIO::ReadUInt32(b);
    const uint32_t old = player->GetGroupValue();
    player->SetGroupValue(total);
    player->SetValue458(value);
    if (HomeSceneManager::Instance()->IsMapKind2Or7())
    {
        const Mod7Ctrl* party = Mod7Ctrl::Instance();
        const uint32_t expected = party->IsActive() ? static_cast<uint32_t>(party->GetLeaderId()) : player->GetPlayerId();
        if (id == expected)
            NoticeText(210564, total - old);
    }
    Mod15Sub1Ctrl::Instance()->RefreshMainMenu();
}

void NetManager::OnMsg_10_26(NetMessage& m)
{
    PlayerData::Instance()->SetGroupValue2(PacketIO::ReadUInt16(m.Payload));
    Mod15Sub1Ctrl::Instance()->RefreshMainMenu();
}

void NetManager::OnMsg_10_27(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        Mod10Ctrl::Instance()->OnClearApplicantsResult(1);
    else if (result == 2 || result == 3)
        Refusal("(10,27)", result);
}

void NetManager::OnMsg_10_28(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Mod15Sub1Ctrl* entries = Mod15Sub1Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    entries->ClearEntries();
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint16_t id = PacketIO::ReadUInt16(b);
        const uint32_t value = PacketIO::ReadUInt32(b);
        entries->AddEntry(id, value, PacketIO::ReadString(b));
    }
    entries->FinishEntries();
}

void NetManager::OnMsg_10_29(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t id = PacketIO::ReadUInt16(b);
    Mod15Sub1Ctrl::Instance()->UpdateEntry(id, PacketIO::ReadUInt32(b));
}

void NetManager::OnMsg_10_30(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 2)
    {
        Refusal("(10,30)", result);
        return;
    }
    if (result != 0)
        return;
    std::vector<Win138Entry> entries;
    for (int32_t i = 0; i < Win138Ctrl::kEntries; ++i)
    {
        Win138Entry entry{};
        entry.id = PacketIO::ReadUInt16(b);
        entry.value = PacketIO::ReadByte(b);
        entry.playerId = PacketIO::ReadUInt32(b);
        if (entry.playerId != 0)
            entries.push_back(entry);
    }
    Win138Ctrl::Instance()->SetList(entries);
}

void NetManager::OnMsg_10_31(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t number = PacketIO::ReadUInt32(b);
    const uint8_t value = PacketIO::ReadByte(b);
    GameUtil::ShowDialog(Text(210415), Text(210558, number, value), String::Empty(), nullptr, 0);
}

void NetManager::OnMsg_10_32(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t effectId = PacketIO::ReadUInt16(b);
    const uint32_t done = PacketIO::ReadUInt32(b);
    const uint32_t total = PacketIO::ReadUInt32(b);
    const Ref<String> detail = PacketIO::ReadString(b);
    Win118Ctrl* progress = Win118Ctrl::Instance();
    const Ref<String> name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetEffectRow(effectId).nameTextId));
    progress->SetInfoLine1(Text(100518, name, Module10Percent(done, total)));
    progress->SetInfoLine2(String::IsNullOrEmpty(detail) ? Text(100519) : Text(100520, detail));
    if (HomeSceneManager::Instance()->IsMapKind2Or7())
        if (MainWindow* main = MainWindow::Find())
            main->ShowModuleMark(true);
}

void NetManager::OnMsg_10_33(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PacketIO::ReadUInt16(b);
    const int32_t number = PacketIO::ReadInt32(b);
    const uint8_t value = PacketIO::ReadByte(b);
    GameUtil::ShowDialog(Text(100473), Text(100510, Win118Ctrl::Instance()->GetTargetExtraText(), number, value), String::Empty(),
                         nullptr, 0);
}

void NetManager::OnMsg_10_34(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1:
        {
            if (UIManager::IsShown(14))
                UIManager::Back();
            const Ref<String> title = PacketIO::ReadString(b);
            Required(SceneActorManager::Instance()->GetPlayerActor())->SetTitle(GameText::StripPadding(title));
            NoticeText(210633);
            break;
        }
        case 2:
        case 3:
        case 7: NoticeText(210632); break;
        case 4: NoticeText(210029); break;
        case 5: NoticeText(210024); break;
        case 6: NoticeText(210023); break;
        default: break;
    }
}
} // namespace Game
