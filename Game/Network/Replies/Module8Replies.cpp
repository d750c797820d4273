// Replies of module 8: chat messages, the voice state, server notices, the relations of window 105
// and the record lists of window 104.

#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Enums/GameEnums.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Text/GameUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
constexpr int32_t kModule8SystemChannel = 6;

// The first number of a notice, parsed back from its text: the low 16 bits.
int32_t Module8FirstNumber(const Ref<Array<Ref<String>>>& args)
{
    const Ref<String> first = (*args)[2];
    return static_cast<uint16_t>(GameText::ParseIntOrZero(first ? first->View() : std::u16string_view()));
}

Ref<String> Module8RoleName(uint16_t roleId)
{
    return GameUtil::WrapInRoleGradeColor(GameUtil::GetRoleName(roleId), ConfigTables::GetRoleRow(roleId).grade);
}

Ref<String> Module8ItemName(uint16_t itemId)
{
    const auto quality = static_cast<QualityGrade>(ConfigTables::GetItemRow(itemId).quality);
    return UIPalette::WrapColorTag(GameUtil::GetItemName(itemId), UIPalette::GetQualityColor(quality));
}

// Reads a field of a contact entry, noting when the payload ended inside it.
struct Module8Reader
{
    PacketBuffer& b;
    bool complete = true;

    bool Has(int32_t n)
    {
        complete = complete && b.Remaining() >= n;
        return complete;
    }
    uint8_t Byte() { return Has(1) ? PacketIO::ReadByte(b) : 0; }
    uint16_t U16() { return Has(2) ? PacketIO::ReadUInt16(b) : 0; }
    uint32_t U32() { return Has(4) ? PacketIO::ReadUInt32(b) : 0; }
    double F64() { return Has(8) ? PacketIO::ReadDouble(b) : 0; }
    Ref<String> Fixed(int32_t units) { return Has(units * 2) ? PacketIO::ReadFixedString(b, units) : String::Empty(); }
    Ref<String> Text()
    {
        if (!Has(2))
            return String::Empty();
        const int32_t units = b.At(b.Pos)[0] | (b.At(b.Pos)[1] << 8);
        return Has(2 + units * 2) ? PacketIO::ReadString(b) : String::Empty();
    }
};

} // namespace

// A pop-up over the scene follows the scene's message gate.
bool Replies::CanShowPopup()
{
    return GameUtil::SceneAllowsMessages([] { return EventScriptSystem::Instance()->IsScriptRunning(); });
}

// ---- Chat messages, voice state and notices ----------------------------------------------------------

void NetManager::OnMsg_8_1(NetMessage& m) { ChatCtrl::Instance()->OnChatReply(m.Payload); }

void NetManager::OnMsg_8_2(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t code = PacketIO::ReadByte(b);
    ChatCtrl::Instance()->OnVoiceReply(code, b);
}

void NetManager::OnMsg_8_30(NetMessage& m)
{
    if (Win56Ctrl::Instance()->GetConfiguredItemCount() == 0)
        return;
    PacketBuffer& b = m.Payload;
    ChatCtrl* chat = ChatCtrl::Instance();
    const uint8_t display = PacketIO::ReadByte(b);
    const uint32_t textId = PacketIO::ReadUInt32(b);
    const Ref<String> raw = GameText::StripPadding(PacketIO::ReadString(b));
    const uint8_t count = PacketIO::ReadByte(b);
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(count + 2);
    (*args)[1] = raw;
    for (uint8_t i = 0; i < count; ++i)
        (*args)[2 + i] = String::New(std::to_string(PacketIO::ReadUInt32(b)));
    const Ref<String> text = GameText::GetText(static_cast<int32_t>(textId), args);
    (*args)[0] = text;
    switch (display)
    {
        case 7: GameUtil::ShowMessage(text, 7); break;
        case 8:
            GameUtil::ShowMessage(text, 8);
            chat->AddSystemText(text, kModule8SystemChannel);
            break;
        case 9: GameUtil::ShowMessageWithId(9, text, Module8FirstNumber(args)); break;
        case 10:
            if (CanShowPopup())
                GameUtil::ShowMessageWithId(12, text, Module8FirstNumber(args));
            chat->AddSystemText(text, kModule8SystemChannel);
            break;
        case 12: GameUtil::ShowMessageWithId(12, text, Module8FirstNumber(args)); break;
        case 200:
            GameUtil::ShowMessage(raw, 7);
            GameUtil::ShowMessage(raw, 8);
            GameUtil::ShowMessage(raw, 9);
            break;
        case 201:
            GameUtil::ShowMessage(text, 7);
            chat->AddSystemText(text, kModule8SystemChannel);
            break;
        default: chat->AddSystemText(text, display); break;
    }
}

void NetManager::OnMsg_8_31(NetMessage& m)
{
    if (!PlayerData::Instance()->HasFlag(1996))
        return;
    PacketBuffer& b = m.Payload;
    const uint8_t kind = PacketIO::ReadByte(b);
    const uint8_t mask = PacketIO::ReadByte(b);
    Ref<String> text = String::Empty();
    switch (kind)
    {
        case 1:
        {
            const uint32_t textId = PacketIO::ReadUInt32(b);
            const Ref<String> player = PacketIO::ReadString(b);
            text = Text(210264, player, GameText::GetText(static_cast<int32_t>(textId)), Module8RoleName(PacketIO::ReadUInt16(b)));
            break;
        }
        case 2:
        {
            const uint32_t textId = PacketIO::ReadUInt32(b);
            const Ref<String> player = PacketIO::ReadString(b);
            const Ref<String> item = Module8ItemName(PacketIO::ReadUInt16(b));
            text = Text(210265, player, GameText::GetText(static_cast<int32_t>(textId)), item, PacketIO::ReadUInt32(b));
            break;
        }
        case 3:
        {
            const Ref<String> itemA = Module8ItemName(PacketIO::ReadUInt16(b));
            const Ref<String> player = PacketIO::ReadString(b);
            const Ref<String> itemB = Module8ItemName(PacketIO::ReadUInt16(b));
            text = Text(210271, player, itemA, itemB, PacketIO::ReadUInt32(b));
            break;
        }
        case 4:
        {
            const Ref<String> item = Module8ItemName(PacketIO::ReadUInt16(b));
            const Ref<String> player = PacketIO::ReadString(b);
            text = Text(210521, player, item, Module8RoleName(PacketIO::ReadUInt16(b)));
            break;
        }
        default: break;
    }
    if (BitFlags::TestBit(mask, 1))
        GameUtil::ShowMessage(text, 8);
    if (BitFlags::TestBit(mask, 2))
        ChatCtrl::Instance()->AddSystemText(text, kModule8SystemChannel);
    if (BitFlags::TestBit(mask, 3))
        GameUtil::ShowMessage(text, 7);
}

void NetManager::OnMsg_8_32(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t display = PacketIO::ReadByte(b);
    const uint32_t textId = PacketIO::ReadUInt32(b);
    const uint8_t count = PacketIO::ReadByte(b);
    Ref<String> text = String::Empty();
    if (count > 0)
    {
        Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(count);
        for (uint8_t i = 0; i < count; ++i)
        {
            const int32_t code = PacketIO::ReadInt32(b);
            const int32_t selector = PacketIO::ReadInt32(b);
            Ref<String> argument = PacketIO::ReadByte(b) == 1 ? PacketIO::ReadString(b) : String::Empty();
            Ref<String> resolved = argument;
            if (GameText::ResolvePlaceholder(resolved, code, selector, args) && !String::IsNullOrEmpty(resolved))
                argument = resolved;
            (*args)[i] = argument;
        }
        text = GameText::GetText(static_cast<int32_t>(textId), args);
    }
    if (display == 201)
    {
        GameUtil::ShowMessage(text, 7);
        ChatCtrl::Instance()->AddSystemText(text, kModule8SystemChannel);
    }
    else if (display == 6)
        ChatCtrl::Instance()->AddSystemText(text, kModule8SystemChannel);
    else
        GameUtil::ShowMessage(text, display);
}

void NetManager::OnMsg_8_33(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t display = PacketIO::ReadByte(b);
    const bool flag = PacketIO::ReadBoolean(b);
    const Ref<String> text = PacketIO::ReadString(b);
    if (display == 8)
    {
        GameUtil::ShowMessageFlagged(8, text, flag);
        ChatCtrl::Instance()->AddSystemText(text, kModule8SystemChannel);
    }
    else
        GameUtil::ShowMessage(text, display);
}

void NetManager::OnMsg_8_54(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    std::vector<uint32_t> ids(30);
    for (uint32_t& id : ids)
        id = PacketIO::ReadUInt32(b);
    ChatCtrl::Instance()->OnBlockListReply(result, ids);
}

// ---- Relations and message lists ------------------------------------------------------------------------

void NetManager::OnMsg_8_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t capacity = PacketIO::ReadByte(b);
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<ChatFlagEntry> relations;
    for (uint8_t i = 0; i < count; ++i)
    {
        ChatFlagEntry entry{};
        if (!PacketIO::ReadRecord(b, entry))
        {
            Refused("(8,3)", "the relation " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        relations.push_back(entry);
    }
    Win105Ctrl::Instance()->OnRelationList(relations);
    PlayerData::Instance()->SetAmount312(capacity);
}

void NetManager::OnMsg_8_10(NetMessage& m) { Win104Ctrl::Instance()->OnSendResult(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_8_11(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win104Ctrl* lists = Win104Ctrl::Instance();
    switch (PacketIO::ReadByte(b))
    {
        case 1:
        {
            const uint16_t count = PacketIO::ReadUInt16(b);
            for (uint16_t i = 0; i < count; ++i)
            {
                Win104Detail record = NewRecord<Win104Detail>();
                if (PacketIO::ReadStruct(b, record))
                    lists->AddSystemMail(record);
            }
            break;
        }
        case 2:
        {
            const uint8_t count = PacketIO::ReadByte(b);
            for (uint8_t i = 0; i < count; ++i)
            {
                const uint32_t id = PacketIO::ReadUInt32(b);
                lists->OnSystemMailResult(id, PacketIO::ReadByte(b));
            }
            break;
        }
        case 3:
        {
            const uint16_t count = PacketIO::ReadUInt16(b);
            for (uint16_t i = 0; i < count; ++i)
            {
                Win104Note record = NewRecord<Win104Note>();
                if (PacketIO::ReadStruct(b, record))
                    lists->AddLetter(record);
            }
            break;
        }
        case 4:
        {
            const uint8_t count = PacketIO::ReadByte(b);
            for (uint8_t i = 0; i < count; ++i)
            {
                const uint32_t id = PacketIO::ReadUInt32(b);
                lists->OnLetterResult(id, PacketIO::ReadByte(b));
            }
            break;
        }
        default: break;
    }
}

void NetManager::OnMsg_8_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win105Ctrl* relations = Win105Ctrl::Instance();
    switch (PacketIO::ReadByte(b))
    {
        case 1:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            relations->OnRelationAdded(id, PacketIO::ReadByte(b));
            break;
        }
        case 2: relations->OnFriendAccepted(PacketIO::ReadUInt32(b)); break;
        case 3:
        {
            Module8Reader r{b};
            const uint8_t count = r.Byte();
            std::vector<ChatLine> entries;
            for (uint8_t i = 0; i < count; ++i)
            {
                ChatLine entry = NewRecord<ChatLine>();
                entry.Value0 = r.U32();
                entry.Name = r.Fixed(16);
                entry.Value16 = r.U16();
                entry.Value18 = r.Byte();
                entry.Value20 = r.U16();
                entry.Text = r.Text();
                entry.Text2 = r.Text();
                entry.Text3 = r.Text();
                entry.Flag = r.Byte() != 0;
                const double date = r.F64();
                std::memcpy(&entry.Value56, &date, sizeof(date));
                if (!r.complete)
                {
                    Refused("(8,12)", "the contact entry " + std::to_string(i) + " is cut short; the list is dropped");
                    return;
                }
                entries.push_back(entry);
            }
            if (entries.empty())
                break;
            relations->OnPlayerInfos(entries);
            Win104Ctrl::Instance()->SetFriendInfos(entries);
            break;
        }
        case 4:
        {
            const uint32_t a = PacketIO::ReadUInt32(b);
            const uint32_t c = PacketIO::ReadUInt32(b);
            const uint32_t d = PacketIO::ReadUInt32(b);
            relations->OnRecommendations(a, c, d, PacketIO::ReadUInt32(b));
            break;
        }
        case 5:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            relations->UpdateRelation(id, FriendChange::Intimacy, PacketIO::ReadUInt16(b));
            break;
        }
        case 7:
        {
            const uint8_t flag = PacketIO::ReadByte(b);
            const uint32_t id = PacketIO::ReadUInt32(b);
            if (flag == 1)
                relations->UpdateRelation(id, FriendChange::GiftSent, 1);
            else
                relations->UpdateRelation(id, FriendChange::GiftReceived, 0);
            break;
        }
        case 9:
            PacketIO::ReadByte(b);
            relations->OnProfileTextsSaved();
            break;
        case 10:
            PacketIO::ReadByte(b);
            relations->OnGiftItemNotice();
            break;
        case 11:
            PacketIO::ReadUInt32(b);
            relations->OnItemGiven();
            ConditionWatchCtrl::Instance()->Check(16, 77);
            break;
        case 12:
        {
            const uint32_t id = PacketIO::ReadUInt32(b);
            Mod4Sub110Ctrl::Instance()->QueryFlags();
            relations->UpdateRelation(id, FriendChange::GiftCollected, 0);
            break;
        }
        case 13: relations->OnDailyCollectUsed(PacketIO::ReadByte(b)); break;
        case 200: relations->OnFriendError(PacketIO::ReadByte(b)); break;
        default: break;
    }
}

void NetManager::OnMsg_8_13(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 0)
        Win105Ctrl::Instance()->OnRelationRemoved(PacketIO::ReadUInt32(b));
    else if (result >= 1 && result <= 4)
        Refusal("(8,13)", result);
}

void NetManager::OnMsg_8_14(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win105Ctrl* relations = Win105Ctrl::Instance();
    for (uint16_t& v : relations->IntimacyThresholds)
        v = PacketIO::ReadUInt16(b);
    relations->IntimacyLevelCount = PacketIO::ReadByte(b);
}

void NetManager::OnMsg_8_15(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t id = PacketIO::ReadUInt32(b);
    const uint8_t status = PacketIO::ReadByte(b);
    if (UIManager::IsShown(105))
        Win105Ctrl::Instance()->OnGiftStateSet(id, status);
}

void NetManager::OnMsg_8_53(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t count = PacketIO::ReadUInt16(b);
    Win104Ctrl* lists = Win104Ctrl::Instance();
    for (uint16_t i = 0; i < count; ++i)
    {
        Win104Item record = NewRecord<Win104Item>();
        if (PacketIO::ReadStruct(b, record))
            lists->OnMessage(record);
    }
}
} // namespace Game
