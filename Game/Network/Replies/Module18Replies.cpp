// Module 18: the event scripts' answers (resume, chain, wait, lock, reset, cancel, queue a script),
// the progress entries of the player, the parameter window of a server script, the walk to a target
// and the server's notices about scripts.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <vector>

namespace Game
{
using namespace Replies;

namespace
{
EventScriptSystem* Scripts() { return EventScriptSystem::Instance(); }
} // namespace

void NetManager::OnMsg_18_1(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    EventScriptSystem* scripts = Scripts();
    switch (result)
    {
        case 1:
            Logged("(18,1)", "result", result);
            if (scripts->GetCode() == kScriptWaiting)
                scripts->Resume();
            else
                scripts->StartNextRequest();
            break;
        case 4:
            Logged("(18,1)", "result", result);
            SceneUnitManager::Instance()->RefreshUnits();
            scripts->ResetContext();
            break;
        case 7: scripts->SetCode(kScriptWaiting); break;
        case 9:
        {
            const int32_t id = static_cast<int32_t>(PacketIO::ReadUInt32(m.Payload));
            Logged("(18,1)", "locked script", id);
            scripts->LockScript(id);
            scripts->ResetContext();
            break;
        }
        default:
            Logged("(18,1)", "result", result);
            scripts->ResetContext();
            break;
    }
}

void NetManager::OnMsg_18_2(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        Scripts()->Resume();
    else
    {
        Logged("(18,2)", "result", result);
        Scripts()->ResetContext();
    }
}

void NetManager::OnMsg_18_3(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
    {
        Scripts()->ResetContext();
        Logged("(18,3)", "result", result);
    }
}

void NetManager::OnMsg_18_11(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t i = 0; i < count; ++i)
    {
        if (b.Remaining() < 1 + 6)
            break;
        const uint8_t slot = PacketIO::ReadByte(b);
        KeyedEntry entry{};
        entry.Key = PacketIO::ReadUInt16(b);
        entry.Value = PacketIO::ReadUInt32(b);
        PlayerData::Instance()->SetKeyedEntryAt(slot, entry);
    }
}

void NetManager::OnMsg_18_12(NetMessage& m)
{
    const uint8_t slot = PacketIO::ReadByte(m.Payload);
    PacketIO::ReadUInt16(m.Payload);
    PlayerData::Instance()->ClearKeyedEntryAt(slot);
}

void NetManager::OnMsg_18_21(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint16_t unit = PacketIO::ReadUInt16(b);
    const uint32_t textId = PacketIO::ReadUInt32(b);
    const uint16_t duration = PacketIO::ReadUInt16(b);
    SceneUnitManager::Instance()->ShowUnitText(unit, GameText::GetText(static_cast<int32_t>(textId)), duration);
}

// The parameter window of a server script: element 0 is 0, the rest unset until filled.
void NetManager::OnMsg_18_22(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    std::vector<int32_t> params(31, kScriptUnset);
    params[0] = 0;
    params[1] = static_cast<int32_t>(PacketIO::ReadUInt32(b));
    params[7] = static_cast<int32_t>(PacketIO::ReadUInt32(b));
    params[6] = PacketIO::ReadByte(b);
    params[2] = PacketIO::ReadByte(b);
    params[3] = PacketIO::ReadByte(b);
    params[4] = PacketIO::ReadByte(b);
    params[5] = PacketIO::ReadByte(b);
    for (int32_t i = 11; i <= 15; ++i)
        params[i] = static_cast<int32_t>(PacketIO::ReadUInt32(b));
    for (int32_t i = 16; i <= 20; ++i)
        params[i] = PacketIO::ReadUInt16(b);
    UIManager::Navigate(46, params);
}

// The reward popup: the package's items as list entries. Kind 15 gives one entry per unit of the
// amount, each naming the item by its id as the amount; another non-zero kind is itself the
// entry's id.
void NetManager::OnMsg_18_23(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PacketIO::ReadByte(b);
    const uint16_t rewardId = PacketIO::ReadUInt16(b);
    PacketIO::ReadUInt32(b);
    PacketIO::ReadUInt32(b);
    RewardPackageRow row{};
    if (!ConfigTables::GetRewardPackage(rewardId, row) || !row.items)
        return;
    std::vector<RewardEntry> entries;
    for (int32_t i = 0; i < row.items->GetLength(); ++i)
    {
        const RewardPackageItem& item = row.items->Data()[i];
        RewardEntry e{};
        if (item.kind == 15)
        {
            e.itemId = 15;
            e.amount = item.id;
            entries.insert(entries.end(), item.amount, e);
            continue;
        }
        e.itemId = item.kind != 0 ? item.kind : item.id;
        e.amount = item.amount;
        entries.push_back(e);
    }
    if (entries.empty())
        return;
    ItemListPopupCtrl::Instance()->SetList(entries, false);
    ItemListPopupCtrl::Instance()->Show(GameText::GetText(28021), false, 27);
    SoundMgr::Instance()->PlaySound(1050, 0, 1.0f);
}

void NetManager::OnMsg_18_24(NetMessage& m)
{
    Scripts()->EnqueueScript(static_cast<int32_t>(PacketIO::ReadUInt32(m.Payload)));
}

void NetManager::OnMsg_18_25(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t action = PacketIO::ReadByte(b);
    const uint16_t flag = PacketIO::ReadUInt16(b);
    PacketIO::ReadUInt16(b);
    const uint16_t unit = PacketIO::ReadUInt16(b);
    const float x = PacketIO::ReadSingle(b);
    const float z = PacketIO::ReadSingle(b);
    if (flag != 1)
        return;
    if (action == 1)
        SceneUnitManager::Instance()->MoveUnit(unit, x, z);
    else if (action == 2)
        SceneUnitManager::Instance()->SetUnitState(unit, 4, false);
}

// The text is looked up (which plays its voice when it has one); nothing is shown.
void NetManager::OnMsg_18_26(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PacketIO::ReadInt32(b);
    PacketIO::ReadByte(b);
    PacketIO::ReadUInt32(b);
    GameText::GetText(static_cast<int32_t>(PacketIO::ReadUInt32(b)));
}

void NetManager::OnMsg_18_27(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t sceneId = PacketIO::ReadUInt16(b);
    const uint16_t targetId = PacketIO::ReadUInt16(b);
    const int32_t x = PacketIO::ReadInt32(b);
    const int32_t z = PacketIO::ReadInt32(b);
    PlayerData::Instance()->WalkTo(sceneId, 1, targetId, nullptr, true, 0, static_cast<float>(x),
                                   static_cast<float>(z), 2.5f);
}

void NetManager::OnMsg_18_28(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        SceneUnitManager::Instance()->PlayUnitEffect(PacketIO::ReadUInt16(m.Payload));
    else if (result == 2)
        SceneUnitManager::Instance()->ReleaseActorObject();
}

void NetManager::OnMsg_18_29(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    int32_t text = 0;
    switch (result)
    {
        case 2: text = 21739; break;
        case 3: text = 21738; break;
        case 4: text = 320562; break;
        case 5: text = 21740; break;
        case 6: text = 28097; break;
        default: return;
    }
    NoticeText(text);
}

void NetManager::OnMsg_18_254(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Logged("(18,254)", "result", result);
    if (result >= 1 && result <= 3)
        Scripts()->CancelScript();
}
} // namespace Game
