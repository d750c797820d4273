#include "Game/Chat/Windows/Win35View.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/EventScripts/ButtonBinding.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(PartyMemberView, "PartyMemberView", GAME_PARTY_MEMBER_VIEW_FIELDS)
GAME_DEFINE_CLASS(PartyMemberCell)
{
    ZORVO_FIELDS(GAME_PARTY_MEMBER_CELL_FIELDS)
}
GAME_DEFINE_SERIALIZABLE_STRUCT(PartyCandidateView, "PartyCandidateView", GAME_PARTY_CANDIDATE_VIEW_FIELDS)
GAME_DEFINE_CLASS(PartyCandidateCell)
{
    ZORVO_FIELDS(GAME_PARTY_CANDIDATE_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnClick);
}
GAME_DEFINE_CLASS(Win35View)
{
    ZORVO_FIELDS(GAME_WIN35_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnMemberButton);
    ZORVO_METHOD(OnMemberActionClicked);
    ZORVO_METHOD(OnPanelCommand);
    ZORVO_METHOD(OnOptionClicked);
    ZORVO_METHOD(OnToggleStateClicked);
    ZORVO_METHOD(OnStateActionClicked);
    ZORVO_METHOD(OnRecruitWorldClicked);
    ZORVO_METHOD(OnRecruitGroupClicked);
    ZORVO_METHOD(OnCloseClicked);
    ZORVO_METHOD(OnListTabClicked);
}

namespace
{
Mod7Ctrl* PartyCtrl() { return Mod7Ctrl::Instance(); }
ZorvoEngine::Color PartyGrey() { return Bytes(153, 153, 153); }

template<class T>
void FillByName(Ref<T>& field, const Ref<GameObject>& root, const char* name)
{
    if (!Alive(field.Get()))
        field = ChildComponent<T>(root, name);
}

void FillByName(Ref<GameObject>& field, const Ref<GameObject>& root, const char* name)
{
    if (!Alive(field.Get()))
        field = Child(root, name);
}

std::string Numbered(const char* name, int32_t i) { return name + std::to_string(i + 1); }

// The two buttons of a member row's strip.
Ref<GameObject> PartyStripButton(const Ref<TabBarWidget>& strip, int32_t index)
{
    if (!Alive(strip.Get()) || !strip->selectableStrip.tabs.Get() || index >= strip->selectableStrip.tabs->GetLength())
        return nullptr;
    const Ref<ZorvoEngine::UI::Selectable> s = (*strip->selectableStrip.tabs)[index].selectable;
    return Alive(s.Get()) ? s->get_gameObject() : nullptr;
}

void PartyStripButtonShown(const Ref<TabBarWidget>& strip, int32_t index, bool shown, int32_t labelId = 0,
                           const char16_t* sprite = nullptr)
{
    const Ref<GameObject> button = PartyStripButton(strip, index);
    SetActive(button, shown);
    if (!shown || !Alive(button.Get()))
        return;
    SetText(button->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>(), Text(labelId));
    SetSprite(button->GetComponent<ZorvoEngine::UI::Image>(), UiSprite(String::New(sprite)));
}

Ref<ZorvoEngine::Sprite> AsSprite(const Ref<System::Object>& sprite) { return System::As<ZorvoEngine::Sprite>(sprite); }
} // namespace

// ---- Member row ---------------------------------------------------------------------------------

bool PartyMemberView::IsPortraitFrameShown() const
{
    return Portrait->get_transform()->get_parent()->get_gameObject()->get_activeSelf();
}
void PartyMemberView::ShowPortraitFrame(bool show) const
{
    Portrait->get_transform()->get_parent()->get_gameObject()->SetActive(show);
}
Ref<ZorvoEngine::Sprite> PartyMemberView::GetPortraitSprite() const { return Portrait->get_sprite(); }
void PartyMemberView::SetPortraitSprite(const Ref<ZorvoEngine::Sprite>& sprite) const { Portrait->set_sprite(sprite); }
void PartyMemberView::SetLevelText(const Ref<String>& text) const { Level->set_text(text); }
void PartyMemberView::SetNameText(const Ref<String>& text) const { Name->set_text(text); }
void PartyMemberView::SetMapText(const Ref<String>& text) const { Map->set_text(text); }
void PartyMemberView::SetStatusText(const Ref<String>& text) const { Status->set_text(text); }
bool PartyMemberView::IsMapActive() const { return Map->IsActive(); }
void PartyMemberView::ShowMap(bool show) const { Map->get_gameObject()->SetActive(show); }
void PartyMemberView::SetSideSprite(const Ref<ZorvoEngine::Sprite>& sprite) const { SideIcon->set_sprite(sprite); }
void PartyMemberView::SetStatusColour(ZorvoEngine::Color colour) const { Status->set_color(colour); }

void PartyMemberView::Clear() const
{
    SetPortraitSprite(nullptr);
    SetSideSprite(nullptr);
    SetNameText(String::Empty());
    SetMapText(String::Empty());
    SetStatusText(String::Empty());
    SetLevelText(String::Empty());
}

void PartyMemberCell::FindWidgets()
{
    const Ref<GameObject> self = get_gameObject();
    FillByName(View.Portrait, self, kPortrait);
    FillByName(View.Level, self, kLevel);
    FillByName(View.Name, self, kName);
    FillByName(View.Map, self, kMap);
    FillByName(View.SideIcon, self, kSideIcon);
    FillByName(View.Status, self, kStatus);
    if (!Alive(View.Buttons.Get()))
        View.Buttons = self->GetComponent<TabBarWidget>();
}

void PartyMemberCell::Clear()
{
    MemberId = 0;
    View.Clear();
}

// ---- Candidate row ------------------------------------------------------------------------------

void PartyCandidateView::SetPortraitSprite(const Ref<ZorvoEngine::Sprite>& sprite) const { Portrait->set_sprite(sprite); }
void PartyCandidateView::SetRelationText(const Ref<String>& text) const { Relation->set_text(text); }
Ref<String> PartyCandidateView::GetNameText() const { return Name->get_text(); }
void PartyCandidateView::SetNameText(const Ref<String>& text) const { Name->set_text(text); }
void PartyCandidateView::SetLevelText(const Ref<String>& text) const { Level->set_text(text); }
void PartyCandidateView::SetMapText(const Ref<String>& text) const { Map->set_text(text); }
void PartyCandidateView::SetMarkText(const Ref<String>& text) const { Mark->set_text(text); }
void PartyCandidateView::SetMarkColour(ZorvoEngine::Color colour) const { Mark->set_color(colour); }
void PartyCandidateView::SetButtonSprite(const Ref<ZorvoEngine::Sprite>& sprite) const { ButtonImage->set_sprite(sprite); }
void PartyCandidateView::SetButtonLabel(const Ref<String>& text) const { ButtonLabel->set_text(text); }

void PartyCandidateCell::Ctor() { Binding = System::New<ButtonBinding>(); }

void PartyCandidateCell::FindWidgets()
{
    const Ref<GameObject> self = get_gameObject();
    FillByName(View.Portrait, self, kPortrait);
    FillByName(View.Relation, self, kRelation);
    FillByName(View.Name, self, kName);
    FillByName(View.Level, self, kLevel);
    FillByName(View.Map, self, kMap);
    FillByName(View.Mark, self, kMark);
    FillByName(View.ButtonStrip, self, kStrip);
    if (Alive(View.ButtonStrip.Get()))
        FillByName(View.ButtonObject, View.ButtonStrip->get_gameObject(), kButton);
    if (!Alive(View.ButtonImage.Get()) && Alive(View.ButtonObject.Get()))
        View.ButtonImage = View.ButtonObject->GetComponent<ZorvoEngine::UI::Image>();
    FillByName(View.ButtonLabel, self, kButtonLabel);
}

void PartyCandidateCell::SetBinding(const Ref<GameObjectEventHandler>& callback, int32_t tag)
{
    if (!callback.Get())
        return;
    if (!Binding.Get())
        Binding = System::New<ButtonBinding>();
    Binding->SetTag(tag);
    Binding->onClickWithTag = callback;
}

void PartyCandidateCell::OnClick()
{
    if (Binding.Get() && Binding->onClickWithTag.Get())
        Binding->onClickWithTag->Invoke(get_gameObject(), Binding->GetTag());
}

void PartyCandidateCell::SetIndex(int32_t index)
{
    if (Ref<Win35View> view = UIManager::GetWindowAs<Win35View>(Win35View::kWindowId))
        view->OnListItem(index, get_gameObject());
}

// ---- Window -------------------------------------------------------------------------------------

void Win35View::Ctor()
{
    MemberCells = System::Array<Ref<PartyMemberCell>>::New(Mod7Ctrl::kSlots);
    RowCells = System::New<System::List<Ref<PartyCandidateCell>>>();
    NeedsSetup = true;
    FirstShow = true;
}

Ref<String> Win35View::PrefabName() { return String::New(u"Wn035Party"); }

void Win35View::OnInit()
{
    UIWindow::OnInit();
    Register(this);
    FindWidgets();
}

void Win35View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win35View::FindWidgets()
{
    const Ref<GameObject> root = get_gameObject();
    FillByName(PartyPanel, root, kPartyPanel);
    FillByName(TitleLabel, root, kTitle);
    for (int32_t i = 0; i < MemberCells->GetLength(); ++i)
        FillByName((*MemberCells)[i], root, Numbered(kMember, i).c_str());
    FillByName(OptionToggles, root, kOptions);
    if (!OptionObjects.Get())
        OptionObjects = System::Array<Ref<GameObject>>::New(kOptionCount);
    for (int32_t i = 0; i < OptionObjects->GetLength(); ++i)
        FillByName((*OptionObjects)[i], root, Numbered(kOption, i).c_str());
    if (!CounterLabels.Get())
        CounterLabels = System::Array<Ref<ZorvoEngine::UI::Text>>::New(kCounterCount);
    for (int32_t i = 0; i < CounterLabels->GetLength(); ++i)
        if (!Alive((*CounterLabels)[i].Get()))
            if (Ref<GameObject> holder = Child(root, Numbered(kCounter, i).c_str()))
                (*CounterLabels)[i] = holder->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>();
    FillByName(StateButtonLabel, root, kStateLabel);
    FillByName(StateMarker, root, kStateMarker);
    FillByName(ListPanel, root, kListPanel);
    FillByName(ListHint, root, kListHint);
    FillByName(ListTabs, root, kListTabs);
    FillByName(ScrollList, root, kCandidateList);
    FillByName(FixedLabel1, root, kFixedLabel1);
    FillByName(FixedLabel2, root, kFixedLabel2);
    SetText(FixedLabel1, Text(220175));
    SetText(FixedLabel2, Text(230913));
    EnsureList(ScrollList);
}

void Win35View::OnShowFlag(bool shown)
{
    if (!shown)
        return;
    if (FirstShow)
    {
        PartyCtrl()->AttachView();
        RefreshMembers();
        FirstShow = false;
    }
    ShowPanel(1);
}

void Win35View::OnShowParams(const WindowArgs& args)
{
    if (FirstShow)
    {
        PartyCtrl()->AttachView();
        FirstShow = false;
    }
    if (args.Get() && args->GetLength() > 0 && (*args)[0] == 1)
        PartyCtrl()->PushCandidatesToView();
}

void Win35View::SetupOnce()
{
    if (!NeedsSetup)
        return;
    SetText(TitleLabel, Text(20698));
    for (int32_t i = 0; i < MemberCells->GetLength(); ++i)
        if (const Ref<PartyMemberCell>& cell = (*MemberCells)[i]; Alive(cell.Get()))
        {
            SetText(cell->View.Name, String::Empty());
            SetText(cell->View.Map, String::Empty());
        }
    static constexpr int32_t kCounterTexts[kCounterCount] = {20706, 20691, 20692};
    for (int32_t i = 0; i < kCounterCount && i < CounterLabels->GetLength(); ++i)
        SetText((*CounterLabels)[i], Format(kCounterTexts[i], Decimal(0)));
    for (int32_t i = 1; i < OptionObjects->GetLength(); ++i)
        SetActive((*OptionObjects)[i], false);
    if (!RowCells.Get())
        RowCells = System::New<System::List<Ref<PartyCandidateCell>>>();
    RowCells->Clear();
    if (Alive(ScrollList.Get()))
        for (int32_t i = 0; i < ScrollList->PoolCount(); ++i)
            if (Ref<PartyCandidateCell> cell = ScrollList->PoolItem(i)->get_gameObject()->GetComponent<PartyCandidateCell>())
                RowCells->Add(cell);
    NeedsSetup = false;
}

void Win35View::RefreshMembers()
{
    Mod7Ctrl* party = PartyCtrl();
    ShowOption(party->GetOption());
    for (int32_t slot = 0; slot < Mod7Ctrl::kSlots; ++slot)
    {
        const MemberRecord record = party->GetMemberRecord(slot);
        if (record.Value0 != 0)
            FillMemberRow(record);
        else
            ClearMemberRow(slot);
    }
}

Ref<String> Win35View::FormatMemberName(int64_t side, const Ref<String>& name)
{
    return Format(side == 1 ? 21630 : side == 2 ? 21631 : 21303, StripRichText(Plain(name)));
}

void Win35View::FillMemberRow(const MemberRecord& record)
{
    if (record.Value0 == 0 || record.Value4 < 0 || record.Value4 >= MemberCells->GetLength())
        return;
    const Ref<PartyMemberCell>& cell = (*MemberCells)[record.Value4];
    cell->MemberId = record.Value0;
    cell->MemberSlot = record.Value4;
    const PartyMemberView& v = cell->View;
    v.SetPortraitSprite(AsSprite(PartyCtrl()->GetMemberIcon(record.Value4)));
    v.SetNameText(FormatMemberName(record.Value48, record.Name));
    if (Ref<ZorvoEngine::RectTransform> rect = RectOf(v.Name))
        rect->set_anchoredPosition(ZorvoEngine::Vector2{record.Value48 != 0 ? -28.0f : -55.0f, 18.0f});
    v.SetLevelText(Format(20008, Decimal(record.Value32)));
    v.SetMapText(record.Text ? record.Text : String::Empty());
    v.ShowMap(record.Value44 == 1);
    ShowPart(v.SideIcon, record.Value48 != 0);
    if (record.Value48 != 0)
        v.SetSideSprite(AsSprite(GameUtil::GetSideSprite(static_cast<int32_t>(record.Value48))));
    const bool status = record.Value44 == 2 || record.Value44 == 3;
    ShowPart(v.Status, status);
    SetActive(v.StatusBackground, status);
    if (status)
    {
        v.SetStatusText(Text(record.Value44 == 2 ? 20693 : 220101));
        v.SetStatusColour(PartyGrey());
    }
    MembersDirty = true;
    ShowPanel(1);
}

void Win35View::ClearMemberRow(int32_t slot)
{
    if (slot < 0 || slot >= MemberCells->GetLength())
        return;
    const Ref<PartyMemberCell>& cell = (*MemberCells)[slot];
    cell->Clear();
    ShowPart(cell->View.SideIcon, false);
    ShowPart(cell->View.Status, false);
    MembersDirty = true;
}

void Win35View::ResetMembers()
{
    for (int32_t i = 0; i < MemberCells->GetLength(); ++i)
        (*MemberCells)[i]->Clear();
    ShowOption(0);
    OnPanelCommand(2);
}

void Win35View::ShowOption(int32_t option)
{
    if (option > 2 || option < 0)
    {
        ShowPanel(1);
        return;
    }
    for (int32_t i = 0; i < OptionObjects->GetLength(); ++i)
        SetActive((*OptionObjects)[i], i == option);
    if (option != CurrentOption && option < OptionObjects->GetLength() && CurrentOption < OptionObjects->GetLength())
    {
        const Ref<GameObject>& a = (*OptionObjects)[option];
        const Ref<GameObject>& b = (*OptionObjects)[CurrentOption];
        if (Alive(a.Get()) && Alive(b.Get()))
        {
            const ZorvoEngine::Vector3 pa = a->get_transform()->get_localPosition();
            a->get_transform()->set_localPosition(b->get_transform()->get_localPosition());
            b->get_transform()->set_localPosition(pa);
        }
        CurrentOption = option;
    }
    ShowPanel(1);
}

void Win35View::SetCounter(int32_t index, uint8_t value)
{
    if (index >= 0 && index < CounterLabels->GetLength())
        SetText((*CounterLabels)[index], Format(20706, Decimal(value)));
}

void Win35View::ShowCandidates(const std::vector<MemberBrief>& list)
{
    CandidateCount = static_cast<int32_t>(list.size());
    Mod7Ctrl* party = PartyCtrl();
    if (party->GetListMode() == 1)
    {
        SetText(ListHint, Text(21462));
        if (Alive(ListTabs.Get()))
            ListTabs->SelectTab(0);
    }
    else
    {
        SetText(ListHint, Text(21463));
        if (Alive(ListTabs.Get()))
        {
            ListTabs->SelectTab(1);
            ListTabs->SetTabState(0, !party->IsActive());
        }
    }
    ShowPart(ListHint, CandidateCount == 0);
    ShowPanel(2);
}

void Win35View::RefreshCandidate(const MemberBrief& candidate)
{
    for (int32_t i = 0; RowCells.Get() && i < RowCells->get_Count(); ++i)
    {
        const Ref<PartyCandidateCell> cell = RowCells->get_Item(i);
        if (!Alive(cell.Get()))
            continue;
        if (String::Equals(cell->View.GetNameText(), StripRichText(Plain(candidate.Name))))
        {
            FillCandidateRow(cell->View, candidate);
            return;
        }
    }
}

void Win35View::ShowPanel(int32_t panel)
{
    SetActive(PartyPanel, panel == 1);
    SetActive(ListPanel, panel == 2);
    if (panel == 2)
        RefreshList(0);
}

void Win35View::RefreshList(int32_t index)
{
    if (!Alive(ScrollList.Get()))
        return;
    ScrollList->SetCount(CandidateCount);
    ScrollList->ScrollToIndex(index < 0 ? 0 : index);
    ScrollList->RefreshItems();
}

// ---- Per frame ----------------------------------------------------------------------------------

void Win35View::Update()
{
    if (!MembersDirty || GetChatServices().PlayerActorId() == 0)
        return;
    const int32_t playerId = static_cast<int32_t>(PlayerData::Instance()->GetPlayerId());
    int32_t own = -1;
    for (int32_t i = 0; i < MemberCells->GetLength(); ++i)
    {
        const Ref<PartyMemberCell>& cell = (*MemberCells)[i];
        cell->View.ShowPortraitFrame(cell->View.GetPortraitSprite().Get() != nullptr);
        if (cell->MemberId == playerId)
            own = i;
    }
    RefreshMemberButtons(own);
    RefreshStateLabel();
    for (int32_t i = 0; i < OptionObjects->GetLength(); ++i)
        if (Alive(OptionToggles.Get()))
            OptionToggles->SetTabState(i, own == 0);
    SetActive(StateMarker, PartyCtrl()->GetState() == 1);
    MembersDirty = false;
}

void Win35View::RefreshMemberButtons(int32_t own)
{
    const int32_t playerId = static_cast<int32_t>(PlayerData::Instance()->GetPlayerId());
    for (int32_t i = 0; i < MemberCells->GetLength(); ++i)
    {
        const Ref<PartyMemberCell>& cell = (*MemberCells)[i];
        const Ref<TabBarWidget> strip = cell->View.GetButtons();
        const bool mine = cell->MemberId == playerId && cell->MemberId != 0;
        if (own != 0)
        {
            PartyStripButtonShown(strip, 0, mine, 20699, kLeaveSprite);
            PartyStripButtonShown(strip, 1, false);
            continue;
        }
        if (cell->MemberId == 0)
        {
            PartyStripButtonShown(strip, 0, true, 20694, kInviteSprite);
            PartyStripButtonShown(strip, 1, false);
            continue;
        }
        PartyStripButtonShown(strip, 0, true, mine ? 20699 : 20700, kLeaveSprite);
        const bool action = !mine && PartyCtrl()->GetMemberRecord(i).Value44 == 1;
        PartyStripButtonShown(strip, 1, action, 20700, kLeaveSprite);
    }
}

void Win35View::RefreshStateLabel()
{
    Mod7Ctrl* party = PartyCtrl();
    const bool state1 = party->IsState1();
    const int32_t id = party->IsPlayerFirstMember() ? (state1 ? 220102 : 220099) : (state1 ? 220104 : 220100);
    SetText(StateButtonLabel, Text(id));
}

// ---- Callbacks ----------------------------------------------------------------------------------

void Win35View::OnMemberButton(int32_t slot)
{
    if (slot < 0 || slot >= MemberCells->GetLength())
        return;
    if ((*MemberCells)[slot]->MemberId != 0)
        PartyCtrl()->SendLeaveOrKick(slot);
    else
        PartyCtrl()->RequestCandidates(2);
}

void Win35View::OnMemberActionClicked(int32_t slot) { PartyCtrl()->SendMemberAction(slot); }

void Win35View::OnPanelCommand(int32_t command)
{
    if (command == 0)
        Ui::UIManager::Instance()->Back();
    else if (command == 1)
    {
        OptionListOpen = !OptionListOpen;
        if (OptionListOpen)
            for (int32_t i = 0; i < OptionObjects->GetLength(); ++i)
                SetActive((*OptionObjects)[i], true);
    }
    else if (command == 2 && Ui::UIManager::Instance()->IsWindowShown(kWindowId))
        Ui::UIManager::Instance()->Back();
}

void Win35View::OnOptionClicked(int32_t option)
{
    if (!OptionListOpen)
        return;
    if (option == CurrentOption)
        ShowOption(option);
    else
        PartyCtrl()->SendOption(static_cast<uint8_t>(option));
}

void Win35View::OnToggleStateClicked()
{
    if (PartyCtrl()->IsPlayerFirstMember())
        PartyCtrl()->SendToggleState();
}

void Win35View::OnStateActionClicked()
{
    if (PartyCtrl()->IsState1())
        Win13Ctrl::OpenGroupPage();
}

void Win35View::OnRecruitWorldClicked() { PostRecruitment(1); }

void Win35View::OnRecruitGroupClicked()
{
    if (PlayerData::Instance()->GetGroupId() != 0)
        PostRecruitment(3);
}

void Win35View::PostRecruitment(int32_t channel)
{
    Mod7Ctrl* party = PartyCtrl();
    if (party->IsActive() && !party->IsPlayerFirstMember())
        return;
    const bool leader = party->IsActive();
    // The notice follows a post that was sent, not one the chat refused.
    if (ChatCtrl::Instance()->SendTextWithFlag(channel, leader ? 0 : 1, Text(leader ? 220170 : 220173),
                                               PlayerData::Instance()->GetPlayerName()))
        GameUtil::ShowMessage(Text(20882), kMessageNotice);
}

void Win35View::OnCloseClicked(bool flag)
{
    if (!flag)
        Ui::UIManager::Instance()->Back();
}

void Win35View::OnListTabClicked(int32_t kind) { PartyCtrl()->RequestCandidates(static_cast<uint8_t>(kind)); }

void Win35View::OnListItem(int32_t index, const Ref<GameObject>& item)
{
    if (!Mod7Ctrl::HasInstance() || !Alive(item.Get()))
        return;
    const Ref<PartyCandidateCell> cell = item->GetComponent<PartyCandidateCell>();
    if (!Alive(cell.Get()))
        return;
    cell->SetBinding(GameObjectEventHandler::New([](GameObjectRef, int32_t tag) { Mod7Ctrl::Instance()->OnCandidateButton(tag); }),
                     index);
    FillCandidateRow(cell->View, PartyCtrl()->GetCandidate(index));
}

void Win35View::FillCandidateRow(const PartyCandidateView& view, const MemberBrief& c)
{
    view.SetPortraitSprite(AsSprite(GameUtil::GetRoleIconAt(c.Value20, c.Value22)));
    view.SetRelationText(c.Value24 == 3 ? Text(20976) : c.Value24 == 1 ? Text(20703) : String::Empty());
    view.SetNameText(StripRichText(Plain(c.Name)));
    view.SetLevelText(Format(20008, Decimal(c.Value16)));
    view.SetMapText(Join(GameUtil::GetMapName(c.Value28), Decimal(c.Value30)));
    if (c.Value18 == 1 || c.Value18 == 2)
        view.SetMarkText(Text(c.Value18 == 1 ? 20687 : 20686));
    const bool requested = c.Value25 != 0;
    const int32_t label = PartyCtrl()->GetListMode() == 1 ? (requested ? 21324 : 20680) : (requested ? 20695 : 20681);
    view.SetButtonLabel(Text(label));
    if (Alive(view.ButtonStrip.Get()))
        view.ButtonStrip->SetTabState(0, !requested);
}
} // namespace Game
