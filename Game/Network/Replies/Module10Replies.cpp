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
#include "Game/PlayerGroup/Win138View.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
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
std::string Module10Fixed(const char* pair, int32_t code)
{
    return std::string("The group request was refused (") + pair + ", " + std::to_string(code) + ").";
}

// A group of the directory or of an invitation.
Mod10Record Module10ReadGroupEntry(PacketBuffer& b)
{
    Mod10Record entry = NewRecord<Mod10Record>();
    entry.Value0 = PacketIO::ReadUInt16(b);
    entry.Name = PacketIO::ReadFixedString(b, 16, true);
    entry.Value16 = PacketIO::ReadByte(b);
    entry.Value20 = PacketIO::ReadByte(b);
    entry.Value24 = PacketIO::ReadByte(b);
    entry.Value28 = PacketIO::ReadByte(b);
    entry.Text = PacketIO::ReadFixedString(b, 16, true);
    entry.Value40 = PacketIO::ReadUInt16(b);
    entry.Value42 = PacketIO::ReadByte(b);
    return entry;
}

GroupMember Module10ReadMember(PacketBuffer& b)
{
    GroupMember member = NewRecord<GroupMember>();
    member.Kind = PacketIO::ReadByte(b);
    member.PlayerId = PacketIO::ReadUInt32(b);
    member.Name = PacketIO::ReadFixedString(b, 16, true);
    member.A = PacketIO::ReadByte(b);
    member.B = PacketIO::ReadUInt16(b);
    member.C = PacketIO::ReadByte(b);
    member.D = PacketIO::ReadUInt32(b);
    member.E = PacketIO::ReadUInt32(b);
    member.ValueF = PacketIO::ReadUInt32(b);
    member.G = PacketIO::ReadUInt32(b);
    member.H = PacketIO::ReadBoolean(b) ? 1 : 0;
    member.I = PacketIO::ReadByte(b);
    member.Time = GameUtil::FromServerDate(PacketIO::ReadDouble(b));
    member.MapId = PacketIO::ReadUInt16(b);
    member.MapNumber = PacketIO::ReadByte(b);
    member.Place = GameUtil::FormatMapNameWithNumber(member.MapId, member.MapNumber);
    member.J = PacketIO::ReadByte(b);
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

// A copy of the group record that does not share its arrays with the one the controller holds.
GroupInfo Module10CopyGroup()
{
    GroupInfo copy = Mod10Ctrl::Instance()->group;
    if (copy.CountsAndLimits)
        copy.CountsAndLimits = Cast<Array<uint8_t>>(copy.CountsAndLimits->Clone());
    if (copy.Values)
        copy.Values = Cast<Array<uint16_t>>(copy.Values->Clone());
    if (copy.Grid1)
        copy.Grid1 = Cast<Array<uint8_t>>(copy.Grid1->Clone());
    if (copy.Grid2)
        copy.Grid2 = Cast<Array<uint8_t>>(copy.Grid2->Clone());
    return copy;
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
    std::vector<Mod10Record> entries;
    for (uint16_t i = 0; i < count; ++i)
        entries.push_back(Module10ReadGroupEntry(b));
    Mod10Ctrl::Instance()->SetDirectory(entries);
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
        case 1: Mod10Ctrl::Instance()->SettleApplicant(1); break;
        case 3: NoticeText(210036); break;
        case 4: Mod10Ctrl::Instance()->RequestGroupData(); break;
        default: break;
    }
}

void NetManager::OnMsg_10_5(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Mod10Ctrl* groups = Mod10Ctrl::Instance();
    if (result == 1)
        groups->WithdrawApplication(1);
    else if (result == 4)
    {
        if (PlayerData::Instance()->GetGroupId() != 0)
            groups->OnApplyResult(7);
        else
            groups->ShowDirectoryPage();
    }
}

void NetManager::OnMsg_10_6(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 1: Mod10Ctrl::Instance()->SettleApplicant(1); break;
        case 3: NoticeText(210036); break;
        case 4:
        case 7: Mod10Ctrl::Instance()->RequestGroupData(); break;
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
    if (result == 1)
    {
        // Roles busy in the group's service are free again.
        PlayerData* player = PlayerData::Instance();
        for (int32_t i = 0; i < player->GetRoleArrayLength(); ++i)
            if (player->GetRole(i).flag == 4)
                player->SetRoleBusyFlag(i, 0);
    }
    Mod10Ctrl::Instance()->OnLeft(result == 1);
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
    group.Values = Array<uint16_t>::New(0);
    group.GroupId = PacketIO::ReadUInt16(b);
    group.Name = PacketIO::ReadFixedString(b, 16, true);
    group.A = PacketIO::ReadByte(b);
    PacketIO::ReadByte(b);
    group.C = PacketIO::ReadByte(b);
    group.D = PacketIO::ReadUInt32(b);
    PacketIO::ReadUInt32(b);
    group.Notice = PacketIO::ReadFixedString(b, 50, true);
    group.ByteF = PacketIO::ReadByte(b);
    group.G = PacketIO::ReadByte(b);
    group.H = PacketIO::ReadByte(b);
    group.I = PacketIO::ReadByte(b);
    group.B = PacketIO::ReadByte(b);
    group.J = PacketIO::ReadUInt32(b);
    group.E = PacketIO::ReadUInt32(b);
    // The member counts start cleared; the limits of kind 1, kind 2 and the others follow.
    for (int32_t kind = 0; kind < 3; ++kind)
        (*group.CountsAndLimits)[kind * 2 + 1] = PacketIO::ReadByte(b);
    Mod10Ctrl::Instance()->SetGroupRecord(group, true);
    ConditionWatchCtrl::Instance()->Check(8, group.B);
}

void NetManager::OnMsg_10_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) == 1)
    {
        const uint8_t count = PacketIO::ReadByte(b);
        std::vector<GroupMember> members;
        for (uint8_t i = 0; i < count; ++i)
            members.push_back(Module10ReadMember(b));
        Mod10Ctrl::Instance()->SetMembers(members);
    }
    if (UIManager::IsShown(138))
        if (Win138View* view = Win138View::Find())
            view->Refresh();
}

void NetManager::OnMsg_10_13(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<Mod10Entry> applicants;
    for (uint8_t i = 0; i < count; ++i)
    {
        Mod10Entry applicant = NewRecord<Mod10Entry>();
        applicant.Value0 = PacketIO::ReadUInt32(b);
        applicant.Name = PacketIO::ReadFixedString(b, 16, true);
        applicant.Value16 = PacketIO::ReadUInt16(b);
        applicant.Value18 = PacketIO::ReadByte(b);
        applicant.Text = PacketIO::ReadFixedString(b, 16, true);
        applicants.push_back(applicant);
    }
    Mod10Ctrl::Instance()->SetApplicants(applicants);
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
    Mod10Ctrl::Instance()->SetGroupSettings(n, o, values, grid1, grid2);
}

void NetManager::OnMsg_10_15(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1: Mod10Ctrl::Instance()->SetNotice(PacketIO::ReadFixedString(b, 50, true)); break;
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
    GroupInfo copy = Module10CopyGroup();
    copy.Grid1 = Module10GridArray(Module10ReadGrid(b));
    Mod10Ctrl::Instance()->SetGroupRecord(copy, false);
}

void NetManager::OnMsg_10_17(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result <= 1)
        return;
    GroupInfo copy = Module10CopyGroup();
    copy.N = PacketIO::ReadByte(b);
    copy.O = PacketIO::ReadByte(b);
    Mod10Ctrl::Instance()->SetGroupRecord(copy, false);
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
            Mod10Ctrl::Instance()->ChangeMemberKind(id, PacketIO::ReadByte(b));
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
    const uint8_t kind = PacketIO::ReadByte(b);
    const Mod10Record entry = Module10ReadGroupEntry(b);
    if (UIManager::IsShown(104))
        Win104Ctrl::Instance()->OnPlayerLookup(kind, GameText::StripPadding(entry.Name));
    else
        Mod10Ctrl::Instance()->ShowInvitation(kind, entry);
}

void NetManager::OnMsg_10_20(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t groupId = PacketIO::ReadUInt16(b);
    const uint8_t rank = PacketIO::ReadByte(b);
    const Ref<String> name = PacketIO::ReadFixedString(b, 16, false);
    PlayerData* player = PlayerData::Instance();
    player->SetGroupId(groupId);
    player->SetSide(rank);
    Mod10Ctrl::Instance()->OnGroupChanged(groupId, rank, name);
}

void NetManager::OnMsg_10_21(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1:
            Mod10Ctrl::Instance()->AddMember(Module10ReadMember(b));
            ConditionWatchCtrl::Instance()->Check(8, 1);
            break;
        case 2:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            Mod10Ctrl::Instance()->RemoveMember(PacketIO::ReadByte(b), id);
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
    groups->ClearEvents();
    for (uint8_t i = 0; i < count; ++i)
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
        groups->AddEvent(kind, textId, first, second, number, time);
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
        Mod10Ctrl::Instance()->ClearApplicants(1);
    else if (result == 2 || result == 3)
        Notice(String::New(Module10Fixed("10,27", result)));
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
        Notice(String::New(Module10Fixed("10,30", result)));
        return;
    }
    if (result != 0)
        return;
    std::vector<ShortByteInt> entries;
    for (int32_t i = 0; i < 30; ++i)
    {
        ShortByteInt entry{};
        entry.A = PacketIO::ReadUInt16(b);
        entry.B = PacketIO::ReadByte(b);
        entry.C = PacketIO::ReadUInt32(b);
        if (entry.C != 0)
            entries.push_back(entry);
    }
    Win138Ctrl::Instance()->SetEntries(entries);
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
    progress->SetProgressText(Text(100518, name, Module10Percent(done, total)));
    progress->SetDetailText(String::IsNullOrEmpty(detail) ? Text(100519) : Text(100520, detail));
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
    GameUtil::ShowDialog(Text(100473), Text(100510, Win118Ctrl::Instance()->GetCurrentName(), number, value), String::Empty(),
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
