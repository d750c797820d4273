// Replies of module 7 (the three-member party) and module 9 (the item listings of window 74).

#include "Game/Bag/Win74Ctrl.h"
#include "Game/Bag/Win74View.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneModelPool.h"
#include "Game/Text/GameUtil.h"

#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// Messages by code: (7,1), (7,15) and the results of (7,16) other than 1.
int32_t Module7Text(const int32_t (&table)[18], uint8_t code) { return code < 18 ? table[code] : 0; }

constexpr int32_t kModule7Sub1Texts[18] = {0,     0,      28138,  21432,  28139, 28139, 28136, 220119, 220120,
                                           220121, 220118, 21720, 21721, 0,     0,     0,     0,      21666};
constexpr int32_t kModule7Sub15Texts[18] = {0,      28137, 220118, 220092, 220092, 220091, 0, 220094, 220093,
                                            0,      220253, 0,     0,      21666,  0,      0, 0,      0};
constexpr int32_t kModule7Sub16Texts[18] = {0, 0, 0, 220092, 220092, 220091, 0, 220094, 21720, 21721, 28104, 0, 0, 0, 0, 0, 0, 0};

void Module7Notice(int32_t text)
{
    if (text != 0)
        NoticeText(text);
}

// A member after its slot byte: id, name, status, map, byte C, values, level, side, time.
void Module7ReadMemberBody(PacketBuffer& b, MemberRecord& member)
{
    member.Value0 = static_cast<int32_t>(PacketIO::ReadUInt32(b));
    member.Name = PacketIO::ReadFixedString(b, 16, true);
    member.Value44 = PacketIO::ReadByte(b);
    member.Value16 = PacketIO::ReadUInt16(b);
    member.Value45 = PacketIO::ReadByte(b);
    member.Value36 = PacketIO::ReadUInt16(b);
    member.Value32 = PacketIO::ReadUInt16(b);
    member.Value38 = PacketIO::ReadUInt16(b);
    member.Value48 = PacketIO::ReadByte(b);
    member.Time = GameUtil::FromServerDate(PacketIO::ReadDouble(b));
}

ItemListing Module9NewListing()
{
    ItemListing listing = OwnedEquipRecord::Create();
    return listing;
}
} // namespace

// ---- Module 7 ------------------------------------------------------------------------------------------

void NetManager::OnMsg_7_1(NetMessage& m) { Module7Notice(Module7Text(kModule7Sub1Texts, PacketIO::ReadByte(m.Payload))); }

void NetManager::OnMsg_7_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<MemberRecord> members(3, MemberRecord::Empty());
    for (uint8_t i = 0; i < count; ++i)
    {
        const int32_t slot = PacketIO::ReadByte(b) - 1;
        if (slot < 0 || slot > 2)
        {
            Refused("(7,3)", "member slot " + std::to_string(slot + 1) + " is outside 1-3; nothing is applied");
            return;
        }
        MemberRecord& member = members[static_cast<size_t>(slot)];
        member = MemberRecord::Create();
        member.Value4 = slot;
        Module7ReadMemberBody(b, member);
    }
    const uint8_t option = PacketIO::ReadByte(b);
    const uint8_t state = PacketIO::ReadByte(b);
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    party->SetState(state);
    party->OnOptionResult(0, option);
    party->ApplyRoster(members);
    if (result == 2)
        NoticeText(21601, members[0].Name ? members[0].Name : String::Empty());
    else if (result == 1)
        NoticeText(party->IsPlayerFirstMember() ? 220110 : 220111);
}

void NetManager::OnMsg_7_4(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const int32_t slot = PacketIO::ReadByte(b) - 1;
    MemberRecord member = MemberRecord::Create();
    member.Value4 = slot;
    Module7ReadMemberBody(b, member);
    if (slot < 0 || slot > 2)
    {
        Refused("(7,4)", "member slot " + std::to_string(slot + 1) + " is outside 1-3");
        return;
    }
    Mod7Ctrl::Instance()->SetMember(member, true);
    if (!UIManager::IsShown(13))
        return;
    SceneModelPool::Instance()->ReleaseAll();
    if (Win13View* view = Win13View::Find())
        view->Refresh();
}

void NetManager::OnMsg_7_5(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    const uint8_t way = PacketIO::ReadByte(b);
    const uint32_t id = PacketIO::ReadUInt32(b);
    const Ref<String> name = PacketIO::ReadString(b);
    const bool own = id == PlayerData::Instance()->GetPlayerId();
    if (way == 1)
        Notice(own ? Text(220095) : Text(21599, name));
    else
        Notice(own ? Text(220096) : Text(21600, name));
    Mod7Ctrl::Instance()->OnMemberRemoved(static_cast<int32_t>(id));
}

void NetManager::OnMsg_7_6(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint8_t listKind = PacketIO::ReadByte(b);
    if (result == 3)
    {
        NoticeText(21353);
        return;
    }
    if (result != 1)
        return;
    const uint16_t count = PacketIO::ReadUInt16(b);
    std::vector<MemberBrief> candidates;
    for (uint16_t i = 0; i < count && b.Remaining() > 0; ++i)
    {
        MemberBrief candidate = MemberBrief::Create();
        candidate.Value0 = PacketIO::ReadUInt32(b);
        candidate.Name = PacketIO::ReadFixedString(b, 16, true);
        candidate.Value18 = PacketIO::ReadByte(b);
        candidate.Value20 = PacketIO::ReadUInt16(b);
        candidate.Value16 = PacketIO::ReadUInt16(b);
        candidate.Value22 = PacketIO::ReadUInt16(b);
        candidate.Value28 = PacketIO::ReadUInt16(b);
        candidate.Value30 = PacketIO::ReadByte(b);
        if (listKind == 1)
            candidate.Value26 = PacketIO::ReadByte(b);
        candidates.push_back(candidate);
    }
    Mod7Ctrl::Instance()->OnCandidates(listKind, candidates);
}

void NetManager::OnMsg_7_7(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) == 1)
        Mod7Ctrl::Instance()->ClearParty();
}

void NetManager::OnMsg_7_8(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) == 3)
        NoticeText(220118);
}

void NetManager::OnMsg_7_9(NetMessage& m) { Mod7Ctrl::Instance()->OnApplyResult(PacketIO::ReadByte(m.Payload)); }
void NetManager::OnMsg_7_10(NetMessage& m) { Mod7Ctrl::Instance()->OnRequestAnswered(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_7_13(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    Mod7Ctrl::Instance()->OnOptionResult(result, result == 0 ? PacketIO::ReadByte(b) : 0);
}

void NetManager::OnMsg_7_14(NetMessage& m) { Mod7Ctrl::Instance()->OnCounter(PacketIO::ReadByte(m.Payload)); }
void NetManager::OnMsg_7_15(NetMessage& m) { Module7Notice(Module7Text(kModule7Sub15Texts, PacketIO::ReadByte(m.Payload))); }

void NetManager::OnMsg_7_16(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result != 1)
    {
        Module7Notice(Module7Text(kModule7Sub16Texts, result));
        return;
    }
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    party->SetState(PacketIO::ReadByte(b));
    if (party->GetState() == 0)
        NoticeText(220109);
}

void NetManager::OnMsg_7_17(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 1)
    {
        NoticeText(28138);
        return;
    }
    if (result != 0)
        return;
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    if (PacketIO::ReadByte(b) != 1)
    {
        party->SendApply(0);
        return;
    }
    const uint16_t sceneId = PacketIO::ReadUInt16(b);
    const uint8_t variant = PacketIO::ReadByte(b);
    const uint32_t value = PacketIO::ReadUInt32(b);
    const HomeSceneManager* home = HomeSceneManager::Instance();
    if (sceneId == home->GetSceneId() && variant == home->GetSceneVariant())
        party->SendApply(0);
    else
        party->ShowTravelDialog(value);
}

// ---- Module 9 ------------------------------------------------------------------------------------------

void NetManager::OnMsg_9_1(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    switch (result)
    {
        case 0:
        {
            // Listed: said so, the price box put away, and the page shows the new listing and the bag
            // without the item (its own pushes, (9,9) and (3,2), bring those).
            NoticeText(Win74Ctrl::kListedText);
            Win74Ctrl* market = Win74Ctrl::Instance();
            market->chosenBagItem.Clear();
            if (Win74View* view = Win74View::Find())
            {
                view->HidePricePanel();
                if (market->mode == 1 || view->ShowsSellPage())
                    view->RefreshPage();
            }
            break;
        }
        case 6: NoticeText(21084); break;
        case 7: NoticeText(28104); break;
        default: Logged("(9,1)", "result", result); break;
    }
}

void NetManager::OnMsg_9_2(NetMessage& m) { Logged("(9,2)", "result", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_9_3(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 5)
        NoticeText(21250);
    if (result != 0)
        return;
    NoticeText(28103);
    Win74Ctrl::Instance()->OnListingBought();
    if (Win74View* view = Win74View::Find())
    {
        view->RefreshPage();
        Win74Ctrl::Instance()->QueryByKind(Win74Ctrl::Instance()->kindFilter);
    }
}

void NetManager::OnMsg_9_4(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    Win74Ctrl* market = Win74Ctrl::Instance();
    if (result == 1)
        market->ClearMarket();
    else if (result == 0)
    {
        const uint8_t page = PacketIO::ReadByte(b);
        const uint8_t count = PacketIO::ReadByte(b);
        if (page == 0)
            market->ClearMarket();
        for (uint8_t i = 0; i < count; ++i)
        {
            MarketEntry entry = Module9NewListing();
            if (!PacketIO::ReadStruct(b, entry))
            {
                Refused("(9,4)", "the listing " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
                break;
            }
            market->AddMarketEntry(entry);
        }
    }
    else
        return;
    if (Win74View* view = Win74View::Find())
        view->RefreshPage();
}

void NetManager::OnMsg_9_9(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win74Ctrl* market = Win74Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    market->ClearMyListings();
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        MarketEntry entry = Module9NewListing();
        if (!PacketIO::ReadStruct(b, entry))
            break;
        market->AddMyListing(static_cast<uint8_t>(slot - 1), entry);
    }
    if (count == 0)
        market->ClearMyListings();
    // The sell page shows the own listings as they now stand (a withdrawn one gone), whatever the
    // mode a listing's tip or share left.
    if (Win74View* view = Win74View::Find(); view && (market->mode == 1 || view->ShowsSellPage()))
        view->RefreshPage();
}
} // namespace Game
