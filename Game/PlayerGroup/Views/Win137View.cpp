#include "Game/PlayerGroup/Views/Win137View.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;
using ZorvoEngine::UI::InputField;

GAME_DEFINE_CLASS(Win137View)
{
    ZORVO_FIELDS(GAME_WIN137_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(ChooseSide);
    ZORVO_METHOD(OnCreateButton);
    ZORVO_METHOD(SubmitName);
    ZORVO_METHOD(ShowNameMark);
    ZORVO_METHOD(HideNameMark);
    ZORVO_METHOD(OnListButton);
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(OnInfoButton);
    ZORVO_METHOD(OnCardButton);
    ZORVO_METHOD(OnJoinSettingButton);
    ZORVO_METHOD(ShowPermissions);
    ZORVO_METHOD(OnPermissionToggle);
    ZORVO_METHOD(ClearApplicants);
}

namespace
{
Ref<String> T(int32_t id) { return GameText::GetText(id); }
// The settings card's Save with nothing changed.
constexpr int32_t kNothingToSaveText = 210690;
template<class... A>
Ref<String> TextWith(int32_t id, const A&... a)
{
    return GameText::GetTextWith(id, a...);
}
Ref<GameObject> ObjectOf(const Ref<ZorvoEngine::Component>& c) { return IsDead(c.Get()) ? nullptr : c->get_gameObject(); }
Ref<String> Decimal(int64_t v) { return String::New(std::to_string(v)); }
bool IsEmpty(const Ref<String>& s) { return !s.Get() || s->get_Length() == 0; }
Ref<ZorvoEngine::Sprite> SpriteNamed(std::u16string_view name)
{
    return System::As<ZorvoEngine::Sprite>(NamedSprite(String::New(name)->ToUtf8().c_str()));
}
template<class Cell>
Ref<Cell> CellOf(const Ref<RecyclingScrollList>& list, int32_t slot)
{
    return list->PoolItem(slot)->get_gameObject()->template GetComponent<Cell>();
}
} // namespace

Ref<String> Win137View::GetWindowName() { return String::New(u"Wn137Group"); }

// ---- Setup ----

void Win137View::OnInit()
{
    BindWidgets();
    HideExtraSubTabs();
    Register(this);
}

void Win137View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win137View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    // The side entries: top-level objects by their names, else below the window itself.
    auto sideEntry = [&go](int32_t n) {
        Ref<ZorvoEngine::Transform> top;
        Layout::BindTop(top, Layout::Numbered(kSideEntry, n));
        Ref<GameObject> entry = IsDead(top.Get()) ? nullptr : top->get_gameObject();
        Layout::BindObject(entry, go, Layout::Numbered(kSideEntry, n));
        return entry;
    };
    const Ref<GameObject> side1 = sideEntry(1);
    const Ref<GameObject> side2 = sideEntry(2);
    Layout::Bind(sideLabel1, side1, "SideLabel");
    Layout::Bind(sideLabel2, side2, "SideLabel");
    Layout::BindObject(landingRoot, go, "LandingPage");
    Layout::BindObject(createRoot, go, "CreatePanel");
    Layout::Bind(nameInput, go, "NameInput");
    Layout::Bind(nameMark, go, "NameMark");
    Layout::Bind(sideNameText, go, "SideNameText");
    Layout::Bind(numberText, go, "NumberText");
    Layout::BindObject(listRoot, go, "GroupListPanel");
    Layout::Bind(groupList, go, "GroupContent");
    Layout::BindObject(emptyNotice, go, "EmptyNotice");
    Layout::Bind(headingText, go, "HeadingText");
    Layout::Bind(searchModeLabel, go, "SearchModeLabel");
    Layout::Bind(searchInput, go, "SearchInput");
    Layout::Bind(searchPrompt, go, "SearchPrompt");
    Layout::BindObject(ownRoot, go, "OwnGroupPage");
    Layout::BindObject(infoRoot, go, "InfoPage");
    Layout::Bind(infoName, go, "InfoName");
    Layout::Bind(infoLevel, go, "InfoLevel");
    Layout::Bind(infoAmount, go, "InfoAmount");
    Layout::Bind(infoSide, go, "InfoSide");
    Layout::Bind(infoMembers, go, "InfoMembers");
    Layout::Bind(infoExp, go, "InfoExp");
    Layout::Bind(infoNotice, go, "InfoNotice");
    Layout::Bind(onlineCount, go, "OnlineCount");
    Layout::Bind(onlineList, go, "OnlineContent");
    Layout::BindObject(frameRoot, go, "TabFrame");
    Layout::Bind(mainTabs, go, "MainTabs");
    Layout::Bind(subTabs, go, "SubTabs");
    // The sub-tab bar takes its six buttons now, while all of them are shown: a tab chosen before the
    // bar starts, or while some buttons are hidden, is the button of its number.
    if (!IsDead(subTabs.Get()) && subTabs->selectableStrip.Count() == 0)
        subTabs->Init();
    Layout::Bind(tabMarker, go, "TabMarker");
    // A prefab that lists no tab buttons has them by their numbered names.
    if (!tabButtons.Get() || tabButtons->GetLength() == 0)
    {
        tabButtons = System::Array<Ref<GameObject>>::New(4);
        for (int32_t t = 0; t < 4; ++t)
            Layout::BindObject((*tabButtons)[t], go, Layout::Numbered("Tab", t + 1));
    }
    if (!subTabButtons.Get() || subTabButtons->GetLength() == 0)
    {
        subTabButtons = System::Array<Ref<GameObject>>::New(kSubTabButtons);
        subTabLabels = System::Array<Ref<ZorvoEngine::UI::Text>>::New(kSubTabButtons);
        for (int32_t k = 0; k < kSubTabButtons; ++k)
        {
            Layout::BindObject((*subTabButtons)[k], go, Layout::Numbered("SubTab", k));
            Layout::Bind((*subTabLabels)[k], (*subTabButtons)[k], "Label");
        }
    }
    Layout::BindObject(membersRoot, go, "MemberPages");
    Layout::BindObject(rosterRoot, go, "RosterPage");
    Layout::Bind(rosterList, go, "RosterContent");
    Layout::BindObject(applicantRoot, go, "ApplicantPage");
    Layout::Bind(applicantList, go, "ApplicantContent");
    Layout::BindObject(applicantEmpty, go, "ApplicantEmpty");
    Layout::Bind(applicantActions, go, "ApplicantActions");
    Layout::BindObject(logRoot, go, "LogPage");
    Layout::Bind(logList, go, "LogContent");
    Layout::BindObject(logEmpty, go, "LogEmpty");
    Layout::BindObject(configRoot, go, "ConfigPage");
    Layout::Bind(configList, go, "ConfigContent");
    Layout::BindObject(configEmpty, go, "ConfigEmpty");
    Layout::Bind(headerCell, configRoot, "ConfigHeader");
    // The settings card's widgets are its own, found below the card: the group rows have texts of the
    // same names.
    Layout::BindObject(cardOuter, go, "SettingsCard");
    const Ref<GameObject> card = IsDead(cardOuter.Get()) ? go : cardOuter;
    Layout::BindObject(cardRoot, card, "CardRoot");
    Layout::Bind(cardTitle, card, "CardTitle");
    Layout::Bind(joinModeText, card, "JoinModeText");
    Layout::Bind(joinLevelText, card, "JoinLevelText");
    Layout::Bind(cardNotice, card, "CardNotice");
    Layout::Bind(permissionToggles, card, "PermissionToggles");
    Layout::Bind(lockOverlay, card, "LockOverlay");
    Layout::Bind(rankNameText, card, "RankNameText");
    Layout::Bind(rankCountText, card, "RankCountText");
    Layout::BindObject(markObject, go, "GroupMark");
    // The lists' pools exist (each finds its scroll view while its page is still shown); the
    // settings card and the member pages start hidden.
    for (const Ref<RecyclingScrollList>& list : {rosterList, applicantList, logList, configList, groupList, onlineList})
        if (!IsDead(list.Get()))
            list->EnsureInitialized();
    ShowCard(-1);
    SetActive(membersRoot, false);
    if (!IsDead(headerCell.Get()))
        headerCell->Bind();
}

void Win137View::HideExtraSubTabs()
{
    for (int32_t k = 4; subTabButtons.Get() && k < 6 && k < subTabButtons->GetLength(); ++k)
        SetActive((*subTabButtons)[k], false);
}

void Win137View::PrepareOnce()
{
    if (!preparePending)
        return;
    WireGroupRows();
    memberCells.clear();
    if (!IsDead(onlineList.Get()))
        for (int32_t s = 0; s < onlineList->PoolCount(); ++s)
            if (Ref<MemberRowCell> cell = CellOf<MemberRowCell>(onlineList, s); !IsDead(cell.Get()))
                memberCells.push_back(cell);
    searchMode = 1;
    SetText(searchModeLabel, T(210390));
    SetText(searchPrompt, T(210224));
    SetActive(markObject, Mod10Ctrl::Instance()->GetMarkState());
    preparePending = false;
}

// ---- Showing ----

void Win137View::OnShow(bool shown)
{
    if (!shown)
    {
        leftTab = tab;
        page = 0;
        if (tab == 1)
            OnCardButton(998);
        return;
    }
    if (firstShowPending)
    {
        PrepareOnce();
        firstShowPending = false;
    }
    RequestWaitCtrl* wait = RequestWaitCtrl::Instance();
    wait->Begin(RequestWaitKind::Local, 3, 0, true, nullptr);
    ResetDefaultNotice();
    Mod10Ctrl::Instance()->RefreshWin137(0);
    ShowPage(4);
    // Brought back from a window a row's Go opened: on the tab the person left it on (ShowPage
    // opened it on its first).
    if (const int32_t shownTab = TabToShow(leftTab, 1); shownTab > 1 && shownTab <= 4)
        SelectTab(shownTab);
    wait->End(RequestWaitKind::Local, 3, 0);
}

void Win137View::OnShowWithParams(const WindowArgs& args)
{
    if (firstShowPending)
    {
        PrepareOnce();
        firstShowPending = false;
    }
    const int32_t first = args.Get() && args->GetLength() > 0 ? (*args)[0] : -1;
    if (first == 2)
    {
        mode = 1;
        SetText(sideLabel1, T(210243));
        SetText(sideLabel2, T(210243));
    }
    else if (first == 1)
    {
        mode = 0;
        SetText(sideLabel1, T(210105));
        SetText(sideLabel2, T(210105));
        SetText(numberText, Decimal(args->GetLength() > 1 ? (*args)[1] : 0));
    }
    ShowPage(1);
}

void Win137View::ShowPage(int32_t p)
{
    if (p == page)
    {
        if (p == 3 || p == 4)
            refreshPending = true;
        return;
    }
    page = p;
    for (const Ref<GameObject>& root : {landingRoot, createRoot, listRoot, ownRoot, membersRoot})
        SetActive(root, false);
    switch (p)
    {
    case 1:
        SetActive(landingRoot, true);
        if (!IsDead(banner1.Get()))
            TextureLoader::LoadToImage(String::New(kBanner1), banner1, true, nullptr);
        if (!IsDead(banner2.Get()))
            TextureLoader::LoadToImage(String::New(kBanner2), banner2, true, nullptr);
        break;
    case 2:
        SetActive(ObjectOf(nameMark), false);
        SetActive(createRoot, true);
        break;
    case 3:
        SetActive(listRoot, true);
        refreshPending = true;
        break;
    case 4:
        SetActive(ownRoot, true);
        SelectTab(1);
        break;
    case 5:
        SetActive(membersRoot, true);
        SelectTab(2);
        break;
    default: break;
    }
}

void Win137View::Update()
{
    if (!refreshPending)
        return;
    if (page == 4)
    {
        if (mode == 2)
            RefreshGroupList(0);
        else
            RefreshOnlineList(0);
    }
    else if (page == 3)
        RefreshGroupList(0);
    refreshPending = false;
}

// ---- Landing, create panel, group list ----

void Win137View::ChooseSide(int32_t value)
{
    if (value == 0)
    {
        UIManager::Back();
        return;
    }
    if (mode == 1 || mode == 2)
    {
        side = value;
        Mod10Ctrl::Instance()->RequestGroupList(static_cast<uint8_t>(side));
    }
    else if (mode == 0)
    {
        // A member of a group founds none: said before the name is asked for, not after it is sent.
        if (PlayerData::Instance()->GetGroupId() != 0)
            return GameUtil::ShowMessage(T(kInAGroupText), kMessageNotice);
        OpenCreatePanel(value);
    }
}

void Win137View::OpenCreatePanel(int32_t value)
{
    side = value;
    if (!IsDead(nameInput.Get()))
        nameInput->set_text(String::Empty());
    SetText(sideNameText, GameUtil::GetSideText(static_cast<uint32_t>(side)));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(sideNameText.Get()), side == 1 ? kSide1Colour : kSide2Colour);
    ShowPage(2);
}

Ref<String> Win137View::CurrentText(const Ref<InputField>& field)
{
    return IsDead(field.Get()) ? String::Empty() : field->get_text();
}

void Win137View::OnCreateButton(int32_t code)
{
    if (code == 1)
    {
        // The name is checked as every name the player types is, and refused in words instead of
        // being sent: none (or blanks only), blanks or characters no name may hold, a long one or a
        // reserved word.
        const Ref<String> name = CurrentText(nameInput);
        const std::u16string_view typed = name ? name->View() : std::u16string_view();
        if (PlayerData::Instance()->GetGroupId() != 0)
            GameUtil::ShowMessage(T(kInAGroupText), kMessageNotice);
        else if (typed.find_first_not_of(u" \t\u3000") == std::u16string_view::npos)
            GameUtil::ShowMessage(String::New(kNoNameMessage), kMessageNotice);
        else if (GameText::ValidateName(name))
            Mod10Ctrl::Instance()->SendCreateGroup(name, static_cast<uint8_t>(side));
    }
    else if (code == 0)
        ShowPage(1);
}

void Win137View::SubmitName()
{
    const Ref<String> name = CurrentText(nameInput);
    if (!IsEmpty(name))
        Mod10Ctrl::Instance()->AcceptText(name);
}

void Win137View::ShowNameMark(bool flag)
{
    if (IsDead(nameMark.Get()))
        return;
    nameMark->set_sprite(SpriteNamed(kMarkSprites[flag ? 0 : 1]));
    SetActive(ObjectOf(nameMark), true);
}

void Win137View::HideNameMark()
{
    if (!IsDead(nameMark.Get()) && nameMark->get_gameObject()->get_activeSelf())
        SetActive(ObjectOf(nameMark), false);
}

void Win137View::OnListButton(int32_t code)
{
    switch (code)
    {
    case 0:
        if (tab == 2)
        {
            mode = 0;
            SetActive(listRoot, false);
            SelectTab(51);
        }
        else
            ShowPage(1);
        break;
    case 1:
    case 2:
    {
        const Ref<String> text = CurrentText(searchInput);
        if (IsEmpty(text))
        {
            // An empty box sends nothing; the search says what it needs.
            if (code == 1)
                GameUtil::ShowMessage(7, T(kTextSearchEmpty));
            break;
        }
        if (code == 1)
            Mod10Ctrl::Instance()->SendSub19(searchMode, text);
        else
            Mod10Ctrl::Instance()->AcceptSearchText(text);
        break;
    }
    case 3: ChooseSide(side == 1 ? 2 : 1); break;
    case 4:
        if (searchMode == 1)
        {
            searchMode = 2;
            SetText(searchModeLabel, T(210389));
            SetText(searchPrompt, T(210391));
        }
        else
        {
            searchMode = 1;
            SetText(searchModeLabel, T(210390));
            SetText(searchPrompt, T(210224));
        }
        break;
    default: break;
    }
}

void Win137View::OnGroupList(const std::vector<GroupBrief>& briefs)
{
    groupCount = static_cast<int32_t>(briefs.size());
    SetActive(emptyNotice, groupCount == 0);
    SetText(headingText, T(side == 1 ? 210223 : 210222));
    if (mode != 2)
        ShowPage(3);
    else
    {
        SetActive(listRoot, true);
        refreshPending = true;
    }
}

void Win137View::WireGroupRows()
{
    if (IsDead(groupList.Get()))
        return;
    auto toggle = [](const Ref<GameObject>&, int32_t tag) { Mod10Ctrl::Instance()->ToggleApplication(0, tag); };
    for (int32_t i = 0; i < groupList->PoolCount(); ++i)
    {
        if (i < groupCount)
        {
            if (i < static_cast<int32_t>(groupCells.size()))
            {
                GroupRowCell& cell = *groupCells[static_cast<size_t>(i)];
                const Ref<String> id = IsDead(cell.idText.Get()) ? nullptr : cell.idText->get_text();
                cell.SetClick(toggle, MiscUtil::ParseIntOrZero(id));
            }
            continue;
        }
        Ref<GroupRowCell> cell = CellOf<GroupRowCell>(groupList, i);
        if (IsDead(cell.Get()))
            continue;
        SetText(cell->idText, Decimal(1000 + i));
        cell->SetClick(toggle, 1000 + i);
        if (std::find(groupCells.begin(), groupCells.end(), cell) == groupCells.end())
            groupCells.push_back(cell);
    }
}

void Win137View::RefreshGroupList(int32_t start)
{
    if (IsDead(groupList.Get()))
        return;
    RefreshList(groupList, groupCount, start);
    WireGroupRows();
}

void Win137View::OnGroupRowUpdate(int32_t index, GroupRowCell& cell)
{
    if (!Mod10Ctrl::HasInstance())
        return;
    const GroupBrief b = Mod10Ctrl::Instance()->GetBriefAt(index);
    cell.SetClick([](const Ref<GameObject>&, int32_t tag) { Mod10Ctrl::Instance()->ToggleApplication(0, tag); }, b.id);
    FillGroupRow(cell, b);
}

void Win137View::FillGroupRow(GroupRowCell& cell, const GroupBrief& b)
{
    SetText(cell.idText, Decimal(b.id));
    SetText(cell.nameText, b.name.Get() ? b.name : String::Empty());
    SetText(cell.levelText, TextWith(20008, b.number1));
    SetText(cell.flagText, GameUtil::GetBriefFlagText(b.flag));
    SetText(cell.countText, String::Format(kCountFormat, b.number2, b.number3));
    SetText(cell.leaderText, b.leaderName.Get() ? b.leaderName : String::Empty());
    SetText(cell.joinLevelText, String::Concat(T(210289), b.joinLevel == 0 ? T(21100) : TextWith(21101, b.joinLevel)));
    if (b.applied <= 2)
        SetText(cell.stateLabel, T(b.applied == 0 ? 210184 : b.applied == 1 ? 210221 : 210185));
    // A member of a group applies to none (the group's own row included), as the group's box offers
    // no Apply to one.
    const bool apply = b.applied <= 2 && PlayerData::Instance()->GetLevel() >= b.joinLevel && mode != 2 &&
                       PlayerData::Instance()->GetGroupId() == 0;
    SetActive(ObjectOf(Ref<ZorvoEngine::Component>(cell.applyButton.Get())), apply);
    SetActive(ObjectOf(Ref<ZorvoEngine::Component>(cell.otherStateText.Get())), b.applied > 2);
}

void Win137View::UpdateGroupRow(const GroupBrief& brief)
{
    const Ref<String> id = Decimal(brief.id);
    for (const Ref<GroupRowCell>& cell : groupCells)
        if (!IsDead(cell->idText.Get()) && String::Equals(cell->idText->get_text(), id))
        {
            FillGroupRow(*cell, brief);
            return;
        }
}

void Win137View::SetMarkVisible(int32_t kind, bool visible)
{
    if (kind == 4)
        SetActive(markObject, visible);
}

void Win137View::ClearSearchInput()
{
    if (!IsDead(searchInput.Get()))
        searchInput->set_text(String::Empty());
}

// ---- Lists ----

void Win137View::RefreshList(const Ref<RecyclingScrollList>& list, int32_t count, int32_t start)
{
    if (IsDead(list.Get()))
        return;
    list->SetCount(count);
    list->ScrollToIndex(std::max(start, 0));
    list->RefreshItems();
}

void Win137View::OnItemUpdate(GroupRowCellBase& cell, int32_t index)
{
    if (!Mod10Ctrl::HasInstance() || index < 0)
        return;
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    if (auto* row = dynamic_cast<GroupRowCell*>(&cell))
    {
        if (index < groupCount)
            OnGroupRowUpdate(index, *row);
    }
    else if (auto* member = dynamic_cast<MemberRowCell*>(&cell))
    {
        if (index < static_cast<int32_t>(onlineIndexes.size()))
            FillMemberRow(*member, ctrl->GetMemberAt(onlineIndexes[static_cast<size_t>(index)]));
    }
    else if (auto* roster = dynamic_cast<RosterRowCell*>(&cell))
    {
        if (index < ctrl->GetMemberCount())
            FillRosterRow(*roster, ctrl->GetMemberAt(index));
    }
    else if (auto* applicant = dynamic_cast<ApplicantRowCell*>(&cell))
    {
        if (index < ctrl->GetApplicantCount())
            FillApplicantRow(*applicant, ctrl->GetApplicantAt(index));
    }
    else if (auto* log = dynamic_cast<LogRowCell*>(&cell))
    {
        if (index < ctrl->GetLogCount())
            FillLogRow(*log, ctrl->GetLogLineAt(index));
    }
    else if (auto* config = dynamic_cast<ConfigRowCell*>(&cell))
    {
        const bool listA = tab == 3;
        if (index < (listA ? ctrl->GetConfigRowCountA() : ctrl->GetConfigRowCountB()))
            FillConfigRow(*config, listA ? ctrl->GetConfigRowAtA(index) : ctrl->GetConfigRowAtB(index));
    }
}

void Win137View::RefreshOnlineList(int32_t start) { RefreshList(onlineList, static_cast<int32_t>(onlineIndexes.size()), start); }
void Win137View::RefreshRoster(int32_t start) { RefreshList(rosterList, Mod10Ctrl::Instance()->GetMemberCount(), start); }
// An empty log or configuration list says so in words, as the applicant page does.
void Win137View::RefreshLog(int32_t start)
{
    const int32_t count = Mod10Ctrl::Instance()->GetLogCount();
    RefreshList(logList, count, start);
    SetActive(logEmpty, count == 0);
}

void Win137View::RefreshConfigPage(int32_t start)
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    const int32_t count = tab == 3 ? ctrl->GetConfigRowCountA() : ctrl->GetConfigRowCountB();
    RefreshList(configList, count, start);
    SetActive(configEmpty, count == 0);
}

void Win137View::RefreshApplicantPage(int32_t start)
{
    const int32_t count = Mod10Ctrl::Instance()->GetApplicantCount();
    RefreshList(applicantList, count, start);
    ShowApplicantState(count);
}

void Win137View::SetApplicantCount(int32_t count)
{
    if (IsDead(applicantList.Get()))
        return;
    applicantList->SetCount(count);
    applicantList->RefreshItems();
    ShowApplicantState(count);
}

// Clear all only over applications the rank may clear, and the words of an empty page once the last
// one is answered.
void Win137View::ShowApplicantState(int32_t count)
{
    if (!IsDead(applicantActions.Get()))
        applicantActions->SetTabState(0, Mod10Ctrl::Instance()->HasPermission(Mod10Ctrl::kPermitClearApplicants, OwnRank()) && count > 0);
    SetActive(applicantEmpty, count == 0);
}

uint8_t Win137View::OwnRank() const { return Mod10Ctrl::Instance()->GetMember(PlayerData::Instance()->GetPlayerId()).rank; }

void Win137View::FillMemberRow(MemberRowCell& cell, const GroupMember& m)
{
    cell.playerId = m.playerId;
    SetText(cell.nameText, m.name.Get() ? m.name : String::Empty());
    SetText(cell.levelText, TextWith(20008, m.level));
    SetText(cell.roleTypeText, GameUtil::GetRoleTypeName(m.value20));
    SetText(cell.rankText, GameUtil::GetRankText(m.rank));
}

Ref<String> Win137View::LastSeenText(const GroupMember& m)
{
    if (m.online)
        return m.place.Get() ? m.place : String::Empty();
    const System::TimeSpan d = GameUtil::AbsTimeDifference(m.lastTime, ConfigTables::GetServerTime());
    const int32_t days = d.get_Days();
    if (days >= 30)
        return TextWith(210218, days / 30);
    if (days >= 1)
        return TextWith(21090, days);
    if (d.get_Hours() >= 1)
        return TextWith(21089, d.get_Hours());
    if (d.get_Minutes() >= 1)
        return TextWith(210217, d.get_Minutes());
    return T(21144);
}

void Win137View::FillRosterRow(RosterRowCell& cell, const GroupMember& m)
{
    cell.playerId = m.playerId;
    SetText(cell.nameText, m.name.Get() ? m.name : String::Empty());
    SetText(cell.levelText, TextWith(20008, m.level));
    SetText(cell.roleTypeText, GameUtil::GetRoleTypeName(m.value20));
    SetText(cell.rankText, GameUtil::GetRankText(m.rank));
    SetText(cell.valueText, Decimal(m.value32));
    SetText(cell.secondValueText, String::Format(kValueFormat, m.value28));
    SetText(cell.lastSeenText, LastSeenText(m));
    cell.SetOnline(m.online);
}

void Win137View::FillApplicantRow(ApplicantRowCell& cell, const GroupApplicant& a)
{
    cell.playerId = a.playerId;
    SetText(cell.nameText, a.name.Get() ? a.name : String::Empty());
    SetText(cell.levelText, TextWith(20008, a.level));
    SetText(cell.roleTypeText, GameUtil::GetRoleTypeName(a.value18));
    SetText(cell.noteText, a.note.Get() ? a.note : String::Empty());
    cell.SetTabsEnabled(Mod10Ctrl::Instance()->HasPermission(Mod10Ctrl::kPermitClearApplicants, OwnRank()));
}

void Win137View::FillLogRow(LogRowCell& cell, const GroupLogLine& line)
{
    SetText(cell.dateText, TextWith(210228, line.time.get_Year(), line.time.get_Month(), line.time.get_Day()));
    SetText(cell.lineText, line.text.Get() ? line.text : String::Empty());
}

void Win137View::FillConfigRow(ConfigRowCell& cell, const Win79Row& r)
{
    cell.rowId = r.Key();
    cell.SetJumpCode(static_cast<uint32_t>(r.Param(9)));
    SetText(cell.firstText, T(r.Param(6)));
    SetText(cell.secondText, T(r.Param(0)));
    SetActive(ObjectOf(Ref<ZorvoEngine::Component>(cell.thirdText.Get())), false);
    SetText(cell.fourthText, T(r.Param(8)));
    if (!IsDead(cell.iconImage.Get()))
        cell.iconImage->set_sprite(SpriteNamed(String::Format(kIconFormat, Decimal(r.Param(7))->PadLeft(3, u'0'))->View()));
    SetActive(cell.rewardArea, r.ListId() != 0);
    if (r.ListId() != 0)
    {
        const Ref<System::Array<RewardTier>> items = ConfigTables::GetFeatureList(r.ListId());
        std::vector<ItemDisplayEntry> list;
        if (items.Get() && items->GetLength() > 0)
        {
            const RewardGroupRow group = ConfigTables::GetRewardGroup((*items)[0].C());
            std::vector<RewardEntry> entries;
            if (group.entries.Get())
                entries.assign(group.entries->begin(), group.entries->end());
            list = ItemCellFiller::BuildPlainList(entries);
        }
        for (size_t k = 0; k < cell.slots.size(); ++k)
        {
            ItemCell& slot = cell.slots[k];
            if (k < list.size())
            {
                const ItemDisplayEntry& e = list[k];
                ItemCellFiller::FillFromReward(slot, CellReward{e.itemId, e.kind, static_cast<uint32_t>(e.amount), e.quality, e.name},
                                               false, false);
            }
            SetActive(slot.root, k < list.size());
        }
    }
    SetActive(cell.markObject, cell.rowId == 32 && Mod10Ctrl::Instance()->GetMarkState());
}

template<class Cell, class Pred>
static Ref<Cell> FindPooled(const Ref<RecyclingScrollList>& list, Pred pred)
{
    if (IsDead(list.Get()))
        return nullptr;
    for (int32_t s = 0; s < list->PoolCount(); ++s)
        if (Ref<Cell> cell = CellOf<Cell>(list, s); !IsDead(cell.Get()) && pred(*cell))
            return cell;
    return nullptr;
}

static bool NameIs(const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& name)
{
    return !IsDead(text.Get()) && String::Equals(text->get_text(), name.Get() ? name : String::Empty());
}

void Win137View::UpdateMemberRow(const GroupMember& m)
{
    if (Ref<MemberRowCell> c = FindPooled<MemberRowCell>(onlineList, [&](MemberRowCell& x) { return NameIs(x.nameText, m.name); }))
        FillMemberRow(*c, m);
}

void Win137View::UpdateRosterRow(const GroupMember& m)
{
    if (Ref<RosterRowCell> c = FindPooled<RosterRowCell>(rosterList, [&](RosterRowCell& x) { return NameIs(x.nameText, m.name); }))
        FillRosterRow(*c, m);
}

void Win137View::UpdateApplicantRow(const GroupApplicant& a)
{
    if (Ref<ApplicantRowCell> c = FindPooled<ApplicantRowCell>(applicantList, [&](ApplicantRowCell& x) { return x.playerId == a.playerId; }))
        FillApplicantRow(*c, a);
}

void Win137View::UpdateConfigRow(const Win79Row& r)
{
    if (Ref<ConfigRowCell> c = FindPooled<ConfigRowCell>(configList, [&](ConfigRowCell& x) { return x.rowId == r.Key(); }))
        FillConfigRow(*c, r);
}

// ---- Tabs ----

void Win137View::ShowSubTabs(int32_t t)
{
    SetActive(frameRoot, page == 4);
    SetActive(ObjectOf(Ref<ZorvoEngine::Component>(subTabs.Get())), t < 3);
    if (!subTabButtons.Get() || t >= 3)
        return;
    for (int32_t k = 0; k < subTabButtons->GetLength(); ++k)
        SetActive((*subTabButtons)[k], t == 2 ? k < 4 : k == 0);
    for (int32_t k = 0; subTabLabels.Get() && k < subTabLabels->GetLength() && k < (t == 2 ? 4 : 1); ++k)
        SetText((*subTabLabels)[k], T(t == 2 ? 20957 + k : 20954));
}

void Win137View::ShowMemberPage(int32_t which)
{
    SetActive(membersRoot, true);
    SetActive(rosterRoot, which == 0);
    SetActive(applicantRoot, which == 1);
    SetActive(logRoot, which == 2);
}

void Win137View::SelectTab(int32_t c)
{
    if (c >= 1 && c <= 4)
    {
        SetActive(infoRoot, c == 1);
        SetActive(membersRoot, c == 2);
        SetActive(configRoot, c == 3 || c == 4);
        if (!IsDead(tabMarker.Get()) && tabButtons.Get() && c - 1 < tabButtons->GetLength() && !IsDead((*tabButtons)[c - 1].Get()))
        {
            const Vector3 at = tabMarker->get_transform()->get_localPosition();
            const Vector3 to = (*tabButtons)[c - 1]->get_transform()->get_localPosition();
            tabMarker->get_transform()->set_localPosition(Vector3{to.x, at.y, at.z});
        }
        if (!IsDead(mainTabs.Get()))
            mainTabs->SelectTab(c - 1);
        tab = c;
        ShowSubTabs(c);
    }
    else if (c >= 51 && c <= 56 && !IsDead(subTabs.Get()))
        subTabs->SelectTab(c - 51);
    auto showFrames = [this](int32_t shown) {
        for (int32_t k = 0; frameObjects.Get() && k < frameObjects->GetLength(); ++k)
            SetActive((*frameObjects)[k], k < shown);
    };
    switch (c)
    {
    case 0:
        ShowCard(-1);
        SetActive(frameRoot, true);
        SetActive(infoRoot, true);
        // Closed, the window goes one step back: to the window it was opened from (the main window's
        // group button or Travel's Group hall).
        UIManager::Back();
        break;
    case 1:
        showFrames(1);
        SelectTab(51);
        break;
    case 2:
        showFrames(2);
        SelectTab(51);
        break;
    case 3:
    case 4: RefreshConfigPage(0); break;
    case 51:
        if (tab == 2)
        {
            ShowMemberPage(0);
            RefreshRoster(0);
        }
        else if (tab == 1)
            refreshPending = true;
        break;
    case 52:
        if (tab == 2)
        {
            ShowMemberPage(1);
            RefreshApplicantPage(0);
        }
        break;
    case 53:
        if (tab == 2)
        {
            mode = 2;
            Mod10Ctrl::Instance()->RequestGroupList(static_cast<uint8_t>(side));
        }
        break;
    case 54:
        if (tab == 2)
        {
            ShowMemberPage(2);
            RefreshLog(0);
        }
        break;
    default: break;
    }
}

// ---- Info page ----

void Win137View::ResetDefaultNotice() { defaultNotice = T(210022); }

void Win137View::ShowGroupInfo(const GroupInfo& g)
{
    if (g.id == 0)
        return;
    const Ref<String> name = String::Concat(String::Concat(g.name.Get() ? g.name : String::Empty(), String::New(kIdOpen)),
                                            String::Concat(String::Format(kIdFormat, g.id), String::New(kIdClose)));
    SetText(infoName, name);
    SetText(cardTitle, name);
    SetText(infoLevel, TextWith(20008, g.level));
    SetText(infoSide, GameUtil::GetSideText(g.side));
    side = g.side;
    SetText(infoMembers, String::Format(kCountFormat, g.memberCount, g.limit3));
    SetText(infoExp, String::Format(kCountFormat, g.exp, g.expMax));
    SetText(infoAmount, Decimal(g.amount));
    const Ref<String> notice = IsEmpty(g.notice) ? (defaultNotice.Get() ? defaultNotice : T(210022)) : g.notice;
    SetText(infoNotice, notice);
    SetText(cardNotice, notice);
}

void Win137View::RefreshNotice()
{
    const GroupInfo g = Mod10Ctrl::Instance()->GetGroupInfo();
    const Ref<String> notice = IsEmpty(g.notice) ? (defaultNotice.Get() ? defaultNotice : T(210022)) : g.notice;
    SetText(infoNotice, notice);
    SetText(cardNotice, notice);
    SetActive(cardOuter, true);
    SetActive(cardRoot, true);
}

void Win137View::ShowMembers(const std::vector<GroupMember>&)
{
    onlineIndexes.clear();
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    for (int32_t i = 0; i < ctrl->GetMemberCount(); ++i)
        if (ctrl->GetMemberAt(i).online)
            onlineIndexes.push_back(i);
    SetText(onlineCount, TextWith(210177, static_cast<int32_t>(onlineIndexes.size())));
}

void Win137View::ShowHeaderCell()
{
    if (IsDead(headerCell.Get()))
        return;
    SetText(headerCell->thirdText, TextWith(20990, 1, 1));
    if (!IsDead(headerCell->goButton.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(headerCell->goButton.Get()), false);
}

void Win137View::OnInfoButton(int32_t code)
{
    switch (code)
    {
    case 1:
        ShowSettingsCard();
        ShowCard(1);
        SetActive(frameRoot, false);
        SetActive(infoRoot, false);
        break;
    case 2: GameUtil::JumpTo(2, 10008, 255, nullptr); break;
    case 999:
    {
        System::WeakRef<Win137View> weak = Ref<Win137View>(this);
        GameUtil::ShowDialog3(T(210187), T(210273), nullptr, 0,
                              GameObjectEventHandler::New([weak](GameObjectRef, int32_t tag) {
                                  if (Ref<Win137View> self = weak.Lock(); !IsDead(self.Get()))
                                      self->OnLeaveDialog(tag);
                              }),
                              1, T(210187), nullptr, 2, T(210388), 4);
        break;
    }
    default: break;
    }
}

void Win137View::OnLeaveDialog(int32_t button)
{
    if (button == 1)
        Mod10Ctrl::Instance()->SendLeave();
}

// ---- Settings card ----

void Win137View::ShowCard(int32_t a)
{
    SetActive(cardOuter, a >= 0);
    if (a > 0)
        SetActive(cardRoot, a == 1);
}

void Win137View::ShowSettingsCard()
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    SetText(joinModeText, ctrl->CycleJoinMode(-1));
    SetText(joinLevelText, ctrl->CycleJoinLevel(-1));
    ShowPermissions(-1);
}

void Win137View::ShowPermissions(int32_t step)
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    const uint8_t own = OwnRank();
    if (step == -1)
        selectedRank = own;
    else if (step == 0)
        selectedRank = selectedRank == 0 ? 3 : static_cast<uint8_t>(selectedRank - 1);
    else
        selectedRank = selectedRank >= 3 && selectedRank <= 254 ? 0 : static_cast<uint8_t>(selectedRank + 1);
    const int32_t r = selectedRank;
    SetText(rankNameText, GameUtil::GetRankText(static_cast<uint32_t>(r)));
    SetText(rankCountText, TextWith(210189, ctrl->GetRankCount(r), ctrl->GetRankLimit(r)));
    SetActive(ObjectOf(Ref<ZorvoEngine::Component>(lockOverlay.Get())), own != 0);
    if (IsDead(permissionToggles.Get()) || !permissionToggles->toggleStrip.tabs.Get())
        return;
    auto& tabs = *permissionToggles->toggleStrip.tabs;
    for (int32_t i = 0; i < tabs.GetLength(); ++i)
    {
        const bool editable = own == 0 && ctrl->CanEditPermission(i, r);
        permissionToggles->SetToggleTabImageEnabled(i, editable);
        permissionToggles->SetToggleTabState(i, editable);
        const bool granted = ctrl->HasPermission(i, r);
        const char16_t* sprite = editable || granted ? kPermissionSprites[0] : kPermissionSprites[1];
        permissionToggles->SetToggleTabIcon(i, SpriteNamed(sprite));
        if (!IsDead(tabs[i].toggle.Get()))
            tabs[i].toggle->SetChecked(editable ? granted : true);
    }
}

void Win137View::OnPermissionToggle(int32_t index)
{
    if (!IsDead(lockOverlay.Get()) && lockOverlay->get_gameObject()->get_activeInHierarchy())
        return;
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    const int32_t r = selectedRank;
    if (!ctrl->CanEditPermission(index, r) || IsDead(permissionToggles.Get()) || !permissionToggles->toggleStrip.tabs.Get() ||
        index < 0 || index >= permissionToggles->toggleStrip.tabs->GetLength())
        return;
    const auto& toggle = (*permissionToggles->toggleStrip.tabs)[index].toggle;
    ctrl->SetPermission(index, r - 1, !IsDead(toggle.Get()) && toggle->get_checked() ? 1 : 0);
}

void Win137View::OnJoinSettingButton(int32_t code)
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    if (!ctrl->HasPermission(3, OwnRank()))
    {
        GameUtil::ShowMessage(7, T(210036));
        return;
    }
    switch (code)
    {
    case 1:
    case 2: SetText(joinModeText, ctrl->CycleJoinMode(code - 1)); break;
    case 3:
    case 4: SetText(joinLevelText, ctrl->CycleJoinLevel(code - 3)); break;
    case 0:
    {
        const GroupInfo g = ctrl->GetGroupInfo();
        if (g.joinMode == 3)
        {
            GameUtil::ShowMessage(7, T(210424));
            break;
        }
        System::WeakRef<Win137View> weak = Ref<Win137View>(this);
        GameUtil::ShowInputDialog(T(210196), TextWith(210026, GameUtil::GetSideText(g.side), g.name.Get() ? g.name : String::Empty()),
                                  T(210197), String::Empty(), 30, nullptr, 0,
                                  TextInputHandler::New([weak](GameObjectRef, int32_t tag, Ref<String> text) {
                                      if (Ref<Win137View> self = weak.Lock(); !IsDead(self.Get()))
                                          self->OnTextDialog(tag, text);
                                  }),
                                  2, String::Empty());
        break;
    }
    default: break;
    }
}

void Win137View::OnCardButton(int32_t code)
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    if (code >= 998)
    {
        ShowCard(-1);
        SetActive(frameRoot, true);
        SetActive(infoRoot, true);
    }
    if (code == 2)
    {
        if (!ctrl->HasPermission(0, OwnRank()))
        {
            GameUtil::ShowMessage(7, T(210039));
            return;
        }
        const GroupInfo g = ctrl->GetGroupInfo();
        System::WeakRef<Win137View> weak = Ref<Win137View>(this);
        GameUtil::ShowInputDialog(T(210176), defaultNotice.Get() ? defaultNotice : T(210022), T(210199),
                                  g.notice.Get() ? g.notice : String::Empty(), 45, nullptr, 0,
                                  TextInputHandler::New([weak](GameObjectRef, int32_t tag, Ref<String> text) {
                                      if (Ref<Win137View> self = weak.Lock(); !IsDead(self.Get()))
                                          self->OnTextDialog(tag, text);
                                  }),
                                  1, String::Empty(), InputEmpty::Clear);
        return;
    }
    if (code == 999)
        SelectTab(0);
    if (code >= 996)
    {
        const uint8_t own = OwnRank();
        bool sent = false;
        if (ctrl->HasPermission(7, own))
            sent = ctrl->SendPermissions();
        if (ctrl->HasPermission(3, own))
            sent = ctrl->SendJoinSettings() || sent;
        // Save on a card left as the server holds it sends nothing: it says so, rather than
        // nothing at all (a close with nothing changed just closes).
        if (code == 997 && !sent)
            GameUtil::ShowMessage(T(kNothingToSaveText), kMessageNotice);
    }
}

void Win137View::OnTextDialog(int32_t tag, const Ref<String>& text)
{
    if (tag == 1)
        Mod10Ctrl::Instance()->SubmitNotice(text);
    else if (tag == 2)
    {
        PlayerData* player = PlayerData::Instance();
        ChatCtrl::Instance()->SendTextWithValue(1, static_cast<int32_t>(Mod10Ctrl::Instance()->GetGroupInfo().id), text,
                                                player->GetPlayerName());
    }
}

void Win137View::ClearApplicants() { Mod10Ctrl::Instance()->SendClearApplicants(); }
} // namespace Game
