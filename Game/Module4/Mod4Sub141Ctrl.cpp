#include "Game/Module4/Mod4Sub141Ctrl.h"

#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Player/ActionGates.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Refusals.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod4Sub141Ctrl)
{
}

namespace
{
[[maybe_unused]] const bool gMod4Sub141Reset = (ReplySink::AddSeamReset(&Mod4Sub141Ctrl::Release), true);
constexpr int32_t kRequestBoxMode = 4;

Ref<String> Text(uint32_t id) { return GameText::GetText(static_cast<int32_t>(id)); }

int32_t ResultText(uint8_t code)
{
    switch (code)
    {
    case 3: return 980078;
    case 4: return 21432;
    case 5: return 28139;
    case 6: return 980079;
    case 7: return 980080;
    case 8: return 320579;
    case 9: return 980081;
    case 10: return 980082;
    case 11: return 980083;
    case 14: return 21715;
    case 15: return 21716;
    case 19: return 21717;
    case 20: return 21718;
    case 22: return 21720;
    case 23: return 21721;
    case 24: return 210520;
    case 25: return 220172;
    case 26: return 210555;
    default: return 0;
    }
}
} // namespace

void Mod4Sub141Ctrl::Clear()
{
    lastKind = 0;
    value = 0;
    pending = false;
}

void Mod4Sub141Ctrl::Reset() { Clear(); }

void Mod4Sub141Ctrl::OnRequest(PacketBuffer& payload)
{
    const uint32_t title = PacketIO::ReadUInt32(payload);
    const uint32_t body = PacketIO::ReadUInt32(payload);
    const uint32_t received = PacketIO::ReadUInt32(payload);
    const Ref<String> other = PacketIO::ReadString(payload);
    const uint8_t requestKind = PacketIO::ReadByte(payload);
    // The request's own fields, read before anything is answered: every answer carries the kind,
    // value and extra number of the request it answers.
    uint16_t extra = 0;
    uint8_t flag = 0;
    uint32_t number = 0;
    Ref<String> text = String::Empty();
    if (requestKind == 1 || requestKind == 4)
    {
        extra = PacketIO::ReadUInt16(payload);
        flag = PacketIO::ReadByte(payload);
        if (flag == 1)
            number = PacketIO::ReadUInt32(payload);
    }
    else if (requestKind == 3)
    {
        extra = PacketIO::ReadUInt16(payload);
        flag = PacketIO::ReadByte(payload);
        text = PacketIO::ReadString(payload);
    }
    if (requestKind == lastKind && received == value && UIManager::IsShown(kWindowMessageBox))
        return;
    const bool asked = SettingsStore::Instance()->IsOption12Set();
    if (asked && pending)
        SendAnswer(kRefuse, 0);
    titleTextId = title;
    bodyTextId = body;
    name = other ? other : String::Empty();
    kind = requestKind;
    extraNumber = extra;
    extraText = text;
    if (!asked)
    {
        SendAnswer(kRefuse, received);
        Clear();
        return;
    }
    pending = true;
    lastKind = requestKind;
    value = received;
    const Ref<String> format = Text(body);
    Ref<String> shown;
    if (requestKind == 1 || requestKind == 4)
        shown = flag == 1 ? GameText::FillWith(format, name, static_cast<int64_t>(number)) : GameText::FillWith(format, name, GameUtil::GetMapName(extra));
    else if (requestKind == 3)
        shown = GameText::FillWith(format, name, Text(flag == 1 ? 20948 : 20949), extraText);
    else
        shown = GameText::FillWith(format, name);
    const GateHooks& gates = GetGateHooks();
    if ((gates.EffectSequenceActive && gates.EffectSequenceActive()) || (gates.BattleRunning && gates.BattleRunning()))
    {
        SendAnswer(kRefuse, value);
        Clear();
        return;
    }
    if (requestKind == 1)
        Mod7Ctrl::Instance()->SetPendingInviter(static_cast<int32_t>(value));
    Mod4Sub141Ctrl* self = this;
    // The countdown refuses (button 1) when it runs out.
    GameUtil::ShowTimedDialog3(
        Text(title), shown, kPromptMinutes, [self] { self->OnDialogButton(2); }, String::Empty(), [self] { self->OnDialogButton(0); },
        String::Empty(), [self] { self->OnDialogButton(1); }, 1, kRequestBoxMode);
    GameUtil::HideMessageBox();
}

void Mod4Sub141Ctrl::OnDialogButton(int32_t tag)
{
    switch (tag)
    {
    case 0: SendAnswer(1, 0); break;
    case 1: SendAnswer(0, 0); break;
    case 2: SendAnswer(2, 0); break;
    default: break;
    }
    Clear();
}

void Mod4Sub141Ctrl::ClearModule7Pending()
{
    if (kind == 1)
        Mod7Ctrl::Instance()->ClearPendingInviter();
}

void Mod4Sub141Ctrl::SendAnswer(int32_t answer, uint32_t given)
{
    ClearModule7Pending();
    if (answer < 0 || answer > 2)
        return;
    PacketIO::WriteSByte(static_cast<int8_t>(answer + 1));
    PacketIO::WriteUInt32(given != 0 ? given : value);
    PacketIO::WriteByte(kind);
    if (kind == 3)
        PacketIO::WriteUInt16(extraNumber);
    NetManager::SendRequest(4, 141, true);
}

void Mod4Sub141Ctrl::OnAnswerResult(PacketBuffer& payload)
{
    const uint8_t resultKind = PacketIO::ReadByte(payload);
    const uint8_t code = PacketIO::ReadByte(payload);
    switch (code)
    {
    case 1: break;
    case 2:
    {
        const Ref<String> s = PacketIO::ReadString(payload);
        const uint32_t textId = PacketIO::ReadUInt32(payload);
        GameUtil::ShowMessage(GameText::GetTextWith(textId, s), kMessageNotice);
        break;
    }
    case 12:
    {
        const Ref<String> s = PacketIO::ReadString(payload);
        const uint32_t textId = PacketIO::ReadUInt32(payload);
        const uint32_t other = PacketIO::ReadUInt32(payload);
        if (resultKind == 1)
            Mod7Ctrl::Instance()->OnInviteAnswered(6, static_cast<int32_t>(other));
        else if (resultKind != 4 || !String::Equals(s, PlayerData::Instance()->GetPlayerName()))
            GameUtil::ShowMessage(GameText::GetTextWith(textId, s), kMessageNotice);
        break;
    }
    case 21: GameUtil::ShowMessage(Text(PacketIO::ReadUInt32(payload)), kMessageNotice); break;
    default:
        GameUtil::ShowRefusal(ResultText(code), code, "(4,141)");
        break;
    }
    if (code == 2 && resultKind == 1)
        Mod7Ctrl::Instance()->OnInviteAnswered(0, 0);
}
} // namespace Game
