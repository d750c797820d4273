// The party: the three member slots, the state and option, the member requests, the main window's
// party label, and the candidate list with its invitations, applications and join queries.
#include "Game/Chat/Mod7Ctrl.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kPartyNoneLabel = 21074;
constexpr int32_t kPartyCountLabel = 21518;
constexpr int32_t kPartyEndedText = 21433;
constexpr const char* kPartyIconFormat = "head_%s";
// The inviter's name in the invitation dialog.
constexpr float kPartyInviterColor[4] = {1.0f, 0.84f, 0.0f, 1.0f};
// The invitation box counts down one minute, then refuses.
constexpr int32_t kInviteMinutes = 1;

void PartyNoticeWith(int32_t textId, const Ref<String>& argument)
{
    GameUtil::ShowMessage(GameText::GetTextWith(textId, argument ? argument : String::Empty()), kMessageNotice);
}

MemberRecord PartyEmptyMember() { return MemberRecord::Empty(); }

void PartySend(uint8_t sub) { NetManager::SendRequest(7, sub, true); }

bool PartySlotValid(int32_t slot) { return slot >= 0 && slot < Mod7Ctrl::kSlots; }

// A party option reply shows a table text by code; codes outside the table show nothing.
int32_t PartyCodeText(const int32_t (&table)[18], uint8_t code) { return code < 18 ? table[code] : 0; }
} // namespace

void Mod7Ctrl::Init()
{
    Members.fill(PartyEmptyMember());
    TargetName = String::Empty();
}

// ---- Queries ---------------------------------------------------------------------------------------

bool Mod7Ctrl::IsPlayerFirstMember() const
{
    return Members[0].Value0 != 0 && static_cast<uint32_t>(Members[0].Value0) == PlayerData::Instance()->GetPlayerId();
}

Ref<Object> Mod7Ctrl::GetLeaderActor() const { return GetChatServices().ActorById(Members[0].Value0); }

Ref<String> Mod7Ctrl::GetLeaderName() const
{
    return Members[0].Value0 == 0 ? String::Empty() : (Members[0].Name ? Members[0].Name : String::Empty());
}

Ref<String> Mod7Ctrl::GetMemberName(int32_t id) const
{
    for (const MemberRecord& m : Members)
        if (m.Value0 == id)
            return m.Name ? m.Name : String::Empty();
    return String::Empty();
}

bool Mod7Ctrl::IsMember(int32_t id) const
{
    return std::any_of(Members.begin(), Members.end(), [id](const MemberRecord& m) { return m.Value0 == id; });
}

int32_t Mod7Ctrl::CountMembers() const
{
    return static_cast<int32_t>(std::count_if(Members.begin(), Members.end(), [](const MemberRecord& m) { return m.Value0 != 0; }));
}

bool Mod7Ctrl::AnyMemberLevelAtLeast(uint32_t value) const
{
    return std::any_of(Members.begin(), Members.end(),
                       [value](const MemberRecord& m) { return static_cast<uint32_t>(m.Value32) >= value; });
}

MemberRecord Mod7Ctrl::GetMemberRecord(int32_t slot) const
{
    return PartySlotValid(slot) ? Members[static_cast<size_t>(slot)] : MemberRecord{};
}

std::string Mod7Ctrl::GetMemberIconName(int32_t slot) const
{
    if (!PartySlotValid(slot) || Members[static_cast<size_t>(slot)].Value0 == 0)
        return {};
    const MemberRecord& m = Members[static_cast<size_t>(slot)];
    const RoleRow row = ConfigTables::GetRoleRow(m.Value36);
    if (!row.appearanceIds || m.Value38 >= row.appearanceIds->GetLength())
        return {};
    const uint16_t icon = ConfigTables::GetEffectDisplayRow((*row.appearanceIds)[m.Value38]).iconNumber;
    if (icon == 0)
        return {};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(icon));
    char name[32];
    std::snprintf(name, sizeof name, kPartyIconFormat, digits);
    return name;
}

Ref<Object> Mod7Ctrl::GetMemberIcon(int32_t slot) const
{
    const std::string name = GetMemberIconName(slot);
    ISpriteSource* sprites = GetSpriteSource();
    return name.empty() || sprites == nullptr ? Ref<Object>() : sprites->GetSprite(String::New(name));
}

bool Mod7Ctrl::HasMainWindow() const { return GetChatServices().MainWindowLoaded(); }

PartyWindowCalls* Mod7Ctrl::BoundView() const { return ViewBound ? PartyWindowCalls::Find() : nullptr; }

Ref<String> Mod7Ctrl::GetMainPartyLabel() const
{
    return HasMainWindow() ? GetChatServices().GetMainLabel(kPartyLabel) : Ref<String>();
}

// ---- Roster and state --------------------------------------------------------------------------------

void Mod7Ctrl::SetState(uint8_t value)
{
    if (value == State)
        return;
    State = value;
    if (PartyWindowCalls* view = BoundView())
        view->RefreshMembers();
}

void Mod7Ctrl::SetMember(MemberRecord record, bool refreshLabel)
{
    if (!PartySlotValid(record.Value4))
        return;
    record.Text = GameUtil::GetMapName(static_cast<uint32_t>(record.Value16));
    Members[static_cast<size_t>(record.Value4)] = record;
    Active = true;
    ListMode = 0;
    if (PartyWindowCalls* view = BoundView())
        view->FillMemberRow(record);
    if (refreshLabel)
        RefreshMainPartyLabel();
}

void Mod7Ctrl::ApplyRoster(const std::vector<MemberRecord>& members)
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        const MemberRecord record = i < static_cast<int32_t>(members.size()) ? members[static_cast<size_t>(i)] : MemberRecord{};
        if (record.Value0 != 0)
        {
            MemberRecord placed = record;
            placed.Value4 = i;
            SetMember(placed, false);
        }
        else
        {
            Members[static_cast<size_t>(i)] = PartyEmptyMember();
            if (PartyWindowCalls* view = BoundView())
                view->ClearMemberRow(i);
        }
    }
    RefreshMainPartyLabel();
}

void Mod7Ctrl::ClearParty()
{
    SetState(0);
    Members.fill(PartyEmptyMember());
    Active = false;
    if (PartyWindowCalls* view = BoundView())
        view->ResetMembers();
    RefreshMainPartyLabel();
    if (GetChatServices().LoginState())
        TextArgs::NoticeText(kPartyEndedText);
}

void Mod7Ctrl::ResetAll()
{
    ClearParty();
    ListMode = 0;
    Candidates.clear();
    Asked.clear();
}

void Mod7Ctrl::OnMemberRemoved(int32_t id)
{
    const auto it = std::find_if(Members.begin(), Members.end(), [id](const MemberRecord& m) { return m.Value0 == id; });
    if (it == Members.end())
        return;
    if (id == GetChatServices().PlayerActorId())
    {
        ClearParty();
        return;
    }
    const int32_t slot = static_cast<int32_t>(it - Members.begin());
    *it = PartyEmptyMember();
    if (PartyWindowCalls* view = BoundView())
        view->ClearMemberRow(slot);
    if (HasMainWindow())
        RefreshMainPartyLabel();
}

void Mod7Ctrl::RefreshMainPartyLabel()
{
    const int32_t n = CountMembers();
    SetMainPartyLabel(n <= 0 ? GameText::GetText(kPartyNoneLabel) : GameText::GetTextWith(kPartyCountLabel, n));
}

void Mod7Ctrl::SetMainPartyLabel(const Ref<String>& text)
{
    if (HasMainWindow())
        GetChatServices().SetMainLabel(kPartyLabel, text);
}

void Mod7Ctrl::OnOptionResult(uint8_t code, uint8_t option)
{
    if (code != 0)
        return;
    Option = option;
    if (PartyWindowCalls* view = BoundView())
        view->ShowOption(option);
}

void Mod7Ctrl::OnCounter(uint8_t value)
{
    if (PartyWindowCalls* view = BoundView())
        view->SetCounter(0, value);
}

void Mod7Ctrl::AttachView()
{
    ViewBound = PartyWindowCalls::Find() != nullptr;
    if (PartyWindowCalls* view = BoundView())
        view->SetupOnce();
}

void Mod7Ctrl::SendLeaveOrKick(int32_t slot)
{
    if (!PartySlotValid(slot))
        return;
    const int32_t id = Members[static_cast<size_t>(slot)].Value0;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(id == GetChatServices().PlayerActorId() ? 1 : 2);
    PacketIO::WriteUInt32(static_cast<uint32_t>(id));
    PartySend(5);
}

void Mod7Ctrl::SendMemberAction(int32_t slot)
{
    if (!PartySlotValid(slot) || Members[static_cast<size_t>(slot)].Value0 == 0)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(static_cast<uint32_t>(Members[static_cast<size_t>(slot)].Value0));
    PartySend(8);
}

void Mod7Ctrl::SendOption(uint8_t option)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(option);
    PartySend(13);
}

void Mod7Ctrl::SendToggleState()
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(State == 0 ? 1 : 0);
    PartySend(15);
}

// ---- Candidates --------------------------------------------------------------------------------------

void Mod7Ctrl::RequestCandidates(uint8_t kind)
{
    if (kind != 1 && kind != 2)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PartySend(6);
}

void Mod7Ctrl::OnCandidates(int32_t kind, const std::vector<MemberBrief>& list)
{
    Candidates.clear();
    ListMode = kind;
    // The same id twice in one list keeps one entry (the later record, the earlier request flag).
    std::unordered_map<int64_t, size_t> placed;
    placed.reserve(list.size());
    for (MemberBrief e : list)
    {
        const uint32_t id = static_cast<uint32_t>(e.Value0);
        if (GetChatServices().IsGroupKnown(id))
            e.Value24 = 3;
        else if (const ChatFlagEntry relation = Win105Ctrl::Instance()->FindRelation(id);
                 relation.Value4 != 0 && relation.Value0 == 3)
            e.Value24 = 1;
        if (Asked.count({kind, e.Value0}) != 0)
            e.Value25 = 1;
        if (const auto it = placed.find(e.Value0); it != placed.end())
        {
            e.Value25 = Candidates[it->second].Value25;
            Candidates[it->second] = e;
        }
        else if (e.Value0 != 0)
        {
            placed.emplace(e.Value0, Candidates.size());
            Candidates.push_back(e);
        }
    }
    // Requested first, then by relation; other keys keep no order.
    std::sort(Candidates.begin(), Candidates.end(),
              [](const MemberBrief& a, const MemberBrief& b) { return CompareCandidates(a, b) < 0; });
    if (BoundView() != nullptr && UIManager::IsShown(35))
        PushCandidatesToView();
    else
        UIManager::Navigate(35, {1});
}

void Mod7Ctrl::PushCandidatesToView()
{
    if (PartyWindowCalls* view = PartyWindowCalls::Find())
        view->ShowCandidates(Candidates);
}

MemberBrief Mod7Ctrl::GetCandidate(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(Candidates.size()) ? Candidates[static_cast<size_t>(index)] : MemberBrief{};
}

MemberBrief Mod7Ctrl::FindCandidate(int32_t id) const
{
    const int32_t index = IndexOfCandidate(id);
    return index >= 0 ? Candidates[static_cast<size_t>(index)] : MemberBrief{};
}

int32_t Mod7Ctrl::IndexOfCandidate(int32_t id) const
{
    for (size_t i = 0; i < Candidates.size(); ++i)
        if (Candidates[i].Value0 == id)
            return static_cast<int32_t>(i);
    return -1;
}

void Mod7Ctrl::PutCandidate(const MemberBrief& e)
{
    if (e.Value0 == 0)
        return;
    const int32_t index = IndexOfCandidate(static_cast<int32_t>(e.Value0));
    if (index >= 0)
        Candidates[static_cast<size_t>(index)] = e;
    else
        Candidates.push_back(e);
    if (PartyWindowCalls* view = BoundView())
        view->RefreshCandidate(e);
}

void Mod7Ctrl::EndInvite(MemberBrief e)
{
    Asked.erase({ListMode, e.Value0});
    e.Value25 = 0;
    PutCandidate(e);
    PartyNoticeWith(28140, e.Name);
}

int32_t Mod7Ctrl::CompareCandidates(const MemberBrief& a, const MemberBrief& b)
{
    if (a.Value25 != b.Value25)
        return a.Value25 < b.Value25 ? 1 : -1;
    if (a.Value24 != b.Value24)
        return a.Value24 < b.Value24 ? 1 : -1;
    return 0;
}

void Mod7Ctrl::OnCandidateButton(int32_t index)
{
    MemberBrief e = GetCandidate(index);
    if (e.Value25 == 1 || e.Value0 == 0)
        return;
    Asked.insert({ListMode, e.Value0});
    if (ListMode == 1)
        SendApply(static_cast<int32_t>(e.Value0));
    else
        SendInvite(static_cast<int32_t>(e.Value0));
    e.Value25 = 1;
    PutCandidate(e);
}

void Mod7Ctrl::SendInvite(int32_t id)
{
    TargetId = id;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(static_cast<uint32_t>(id));
    PartySend(1);
    TextArgs::NoticeText(20882);
}

void Mod7Ctrl::SendApply(int32_t id)
{
    if (id != 0)
        TargetId = id;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(static_cast<uint32_t>(TargetId));
    PartySend(9);
}

void Mod7Ctrl::SendJoinQuery(int32_t id, const Ref<String>& name)
{
    TargetId = id;
    TargetName = name ? name : String::Empty();
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(static_cast<uint32_t>(id));
    PartySend(17);
}

void Mod7Ctrl::ShowTravelDialog(uint32_t value)
{
    const Ref<String> body = GameText::GetTextWith(21619, TargetName ? TargetName : String::Empty(), value);
    GameUtil::ShowDialog3(GameText::GetText(220097), body, GameText::GetText(20002), nullptr, GameText::GetText(20001),
                          [] { Mod7Ctrl::Instance()->ResendApply(); }, 4);
}

void Mod7Ctrl::ShowInviteDialog(int32_t inviterId, const Ref<String>& inviterName)
{
    PendingInviterId = inviterId;
    // The inviter's name comes from the server as typed: its own markup goes before it is coloured.
    const Ref<String> name = GameText::ColorText(StripRichText(inviterName), kPartyInviterColor[0], kPartyInviterColor[1],
                                                 kPartyInviterColor[2], kPartyInviterColor[3]);
    const Ref<String> body = GameText::GetTextWith(21320, name);
    // An invitation left unanswered for a minute is refused (the box presses button 1).
    GameUtil::ShowTimedDialog3(
        GameText::GetText(21321), body, kInviteMinutes, [] { Mod7Ctrl::Instance()->AnswerInvite(0); }, GameText::GetText(20688),
        [] { Mod7Ctrl::Instance()->AnswerInvite(1); }, String::Empty(), [] { Mod7Ctrl::Instance()->AnswerInvite(2); }, 1, 4);
}

void Mod7Ctrl::AnswerInvite(int32_t button)
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(button == 2 ? 1 : 2);
    PacketIO::WriteUInt32(static_cast<uint32_t>(PendingInviterId));
    PartySend(10);
    PendingInviterId = 0;
}

void Mod7Ctrl::OnApplyResult(uint8_t code)
{
    static constexpr int32_t kTexts[18] = {0,      220124, 28138, 220172, 28139, 28139, 28136, 220119, 220120,
                                           220121, 220118, 21720, 21721,  0,     0,     0,     0,      21748};
    if (const int32_t text = PartyCodeText(kTexts, code))
        TextArgs::NoticeText(text);
}

void Mod7Ctrl::OnRequestAnswered(uint8_t code)
{
    switch (code)
    {
        case 1: TargetId = 0; break;
        case 2:
        {
            MemberBrief e = FindCandidate(TargetId);
            if (e.Value0 != 0)
                EndInvite(e);
            else
                TextArgs::NoticeText(21471);
            break;
        }
        case 3: TextArgs::NoticeText(28136); break;
        case 4: TextArgs::NoticeText(28137); break;
        case 5: TextArgs::NoticeText(28138); break;
        case 7: TextArgs::NoticeText(21432); break;
        default: break;
    }
}

void Mod7Ctrl::OnInviteAnswered(int32_t kind, int32_t playerId)
{
    if (kind == 6)
    {
        if (ListMode == 2)
        {
            // Copies first: PutCandidate may grow the list.
            std::vector<MemberBrief> matches;
            for (const MemberBrief& c : Candidates)
                if (c.Value0 == playerId)
                    matches.push_back(c);
            for (const MemberBrief& e : matches)
                EndInvite(e);
        }
        else
            TextArgs::NoticeText(21471);
    }
    TargetId = 0;
}

int32_t Mod7Ctrl::ComparePairs(int32_t idA, uint32_t valueA, int32_t idB, uint32_t valueB)
{
    if (idA == idB)
        return 0;
    if (valueA < valueB)
        return 1;
    return valueA > valueB ? -1 : 0;
}

GAME_DEFINE_CLASS(Mod7Ctrl) {}
} // namespace Game
