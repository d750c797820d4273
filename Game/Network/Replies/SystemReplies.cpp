// Replies of modules 11, 99 and 254: the account switches, the feature-switch set, and the system
// replies (logged, and the role detail of window 15).

#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleDetailView.h"

namespace Game
{
using namespace System;
using namespace Replies;

void NetManager::OnMsg_11_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const bool first = PacketIO::ReadBoolean(b);
    const bool second = PacketIO::ReadBoolean(b);
    Logged("(11,1)", "first flag", first);
    Win77Ctrl::Instance()->SetActiveFlag(second);
    Win79Ctrl::Instance()->TryShow(50);
}

void NetManager::OnMsg_11_2(NetMessage& m)
{
    Ref<Array<uint8_t>> switches = Array<uint8_t>::New(PlayerData::kSwitchBytes);
    for (uint8_t& s : *switches)
        s = PacketIO::ReadByte(m.Payload);
    PlayerData::Instance()->SetFeatureSwitches(switches);
}

void NetManager::OnMsg_99_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 1)
    {
        PacketIO::ReadUInt32(b);
        PacketIO::ReadUInt32(b);
        PacketIO::ReadString(b);
        PacketIO::ReadUInt32(b);
        PacketIO::ReadUInt32(b);
    }
    else if (result == 2)
        Logged("(99,1)", "result", result);
}

void NetManager::OnMsg_99_2(NetMessage& m) { Logged("(99,2)", "value", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_254_1(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Logged("(254,1)", result == 1 ? "the system request was carried out" : "the system request failed with", result);
}

void NetManager::OnMsg_254_10(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    Logged("(254,10)", "result", result);
    if (result != 1)
        return;
    RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
    if (!PacketIO::ReadStruct(b, detail))
        return;
    if (RoleDetailView* view = RoleDetailView::Find())
        view->ShowDetail(detail);
}
} // namespace Game
