#include "Game/Chat/Windows/Win105View.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(FriendTabWidget, "FriendTabWidget", GAME_FRIEND_TAB_WIDGET_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(FriendCellSlot, "FriendCellSlot", GAME_FRIEND_CELL_SLOT_FIELDS)
GAME_DEFINE_CLASS(FriendCell)
{
    ZORVO_FIELDS(GAME_FRIEND_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(UpdateRow);
}
GAME_DEFINE_CLASS(Win105View)
{
    ZORVO_FIELDS(GAME_WIN105_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(SelectTabNumber);
    ZORVO_METHOD(OnCloseButton);
    ZORVO_METHOD(OnToggleButton);
    ZORVO_METHOD(OnSendAllButton);
    ZORVO_METHOD(OnCollectAllButton);
    ZORVO_METHOD(OnSearchButton);
    ZORVO_METHOD(OnSaveProfileButton);
    ZORVO_METHOD(RequestSelectedDetails);
    ZORVO_METHOD(OnRelationButton);
    ZORVO_METHOD(ShowDetailPopupNumber);
}

namespace
{
constexpr uint8_t kKindSent = 1;
constexpr uint8_t kKindReceived = 2;
constexpr uint8_t kKindFriend = 3;

Color TabOn() { return Bytes(245, 245, 245); }
Color TabOff() { return Bytes(153, 153, 153); }
Color LabelOn() { return Bytes(255, 255, 255); }
Color LabelGrey() { return Bytes(240, 240, 240); }
Color ShadowGrey() { return Bytes(46, 46, 46); }
Color OnlineColour() { return Bytes(255, 232, 94); }
Color GiveShadow() { return Bytes(3, 51, 53); }
Color SlotLabel() { return Bytes(245, 245, 245); }

Win105Ctrl* Friends() { return Win105Ctrl::Instance(); }

void Notice(int32_t id) { GameUtil::ShowMessage(Text(id), kMessageNotice); }

Ref<ZorvoEngine::GameObject> ObjectOfButton(const Ref<ZorvoEngine::UI::Button>& button)
{
    return Alive(button.Get()) ? button->get_gameObject() : nullptr;
}

Ref<ZorvoEngine::UI::Text> LabelOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return ChildComponent<ZorvoEngine::UI::Text>(ObjectOfButton(button), Win105View::kLabel);
}

void SetButtonSprite(const Ref<ZorvoEngine::UI::Button>& button, const char* sprite)
{
    if (Ref<ZorvoEngine::GameObject> go = ObjectOfButton(button))
        SetSprite(go->GetComponent<ZorvoEngine::UI::Image>(), UiSprite(String::New(sprite)));
}

void SetLabelShadow(const Ref<ZorvoEngine::UI::Text>& label, Color colour)
{
    if (!Alive(label.Get()))
        return;
    if (Ref<ZorvoEngine::UI::Shadow> shadow = label->get_gameObject()->GetComponent<ZorvoEngine::UI::Shadow>())
        shadow->set_effectColor(colour);
}

// A header button: shown, its label, its sprite and whether it can be pressed.
void StyleButton(const Ref<ZorvoEngine::UI::Button>& button, bool on)
{
    const Ref<ZorvoEngine::UI::Text> label = LabelOf(button);
    SetButtonSprite(button, on ? Win105View::kButtonOnSprite : Win105View::kButtonOffSprite);
    SetColour(label, on ? LabelOn() : LabelGrey());
    if (!on)
        SetLabelShadow(label, ShadowGrey());
    SetInteractable(button, on);
}

Ref<ZorvoEngine::UI::Text> InputPart(const Ref<ZorvoEngine::UI::InputField>& input, const char* name)
{
    return Alive(input.Get()) ? ChildComponent<ZorvoEngine::UI::Text>(input->get_gameObject(), name) : nullptr;
}

void SetPlaceholder(const Ref<ZorvoEngine::UI::InputField>& input, const Ref<String>& text)
{
    SetText(InputPart(input, Win105View::kPlaceholder), text);
}

void LoadPicture(const Ref<ZorvoEngine::GameObject>& root, const char* child, const char* texture)
{
    const Ref<ZorvoEngine::UI::RawImage> image = ChildComponent<ZorvoEngine::UI::RawImage>(root, child);
    if (Alive(image.Get()))
        TextureLoader::LoadToImage(String::New(texture), image, true, nullptr);
}

int32_t RowsFor(size_t count) { return static_cast<int32_t>((count + 1) / 2); }

// An entry of one of the lists, or an all-zero record outside it.
ChatFlagEntry EntryAt(const std::vector<ChatFlagEntry>& list, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                   : NewRecord<ChatFlagEntry>();
}

uint32_t IdOf(const ChatFlagEntry& e) { return static_cast<uint32_t>(e.Value4); }

uint16_t IntimacyCap()
{
    Win105Ctrl* f = Friends();
    const int32_t n = std::min<int32_t>(f->IntimacyLevelCount, Win105Ctrl::kThresholdCount);
    return n == 0 ? 0 : f->IntimacyThresholds[static_cast<size_t>(n - 1)];
}

uint16_t ThresholdOf(uint16_t level)
{
    return level >= 1 && level <= Win105Ctrl::kThresholdCount ? Friends()->IntimacyThresholds[level - 1u] : 0;
}

bool BelowFriendLimit() { return Friends()->FriendCount < PlayerData::Instance()->GetFriendLimit(); }
// A player id is a positive 32-bit number; anything else searches for nobody.
bool SearchedId(const Ref<String>& text, uint32_t& id)
{
    int64_t value = 0;
    if (!text || !System::Number::TryParseInt64(text->View(), 1, UINT32_MAX, value))
        return false;
    id = static_cast<uint32_t>(value);
    return true;
}
} // namespace

// ---- Rows ---------------------------------------------------------------------------------------

void FriendCell::Ctor() { slots = FriendCellSlotArray::New(2); }

void FriendCell::UpdateRow(int32_t row)
{
    Ref<Win105View> view = UIManager::GetWindowAs<Win105View>(Win105View::kWindowId);
    if (!view || !slots.Get())
        return;
    for (int32_t column = 0; column < 2 && column < slots->GetLength(); ++column)
        view->FillSlot(row, column, (*slots)[column]);
}

// ---- Construction and hooks ---------------------------------------------------------------------

void Win105View::Ctor()
{
    CurrentTab = 1;
    Tabs = FriendTabArray::New(4);
    SortOrder = 1;
    GiftItemId = 6591;
}

Ref<String> Win105View::PrefabName() { return String::New(u"Wn105Friends"); }

void Win105View::OnInit()
{
    UIWindow::OnInit();
    Register(this);
}

void Win105View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win105View::OnShowHook(bool shown)
{
    if (!shown)
        return;
    CurrentTab = 1;
    Win105Ctrl* f = Friends();
    if (f->ReturnToTab3)
        SelectTab(3);
    else
    {
        RebuildFriendList();
        RebuildGiftList();
        SortOrder = 1;
        f->QueryGiftUnlock();
    }
    UpdateTabs();
    f->FriendWindowOpened = true;
    InfosRequested = false;
    ShowDetailPopup(false);
}

void Win105View::OnCloseButton()
{
    CurrentTab = 1;
    SelectTab(1);
    FloatTextCtrl::Instance()->ClearAll();
    Ui::UIManager::Instance()->Back();
    Friends()->FriendWindowOpened = false;
}

// ---- Tabs and pages -----------------------------------------------------------------------------

Ref<ZorvoEngine::GameObject> Win105View::Page(int32_t tab)
{
    return Tabs.Get() && tab >= 1 && tab <= Tabs->GetLength() ? (*Tabs)[tab - 1].Page : nullptr;
}

Ref<ZorvoEngine::GameObject> Win105View::PageChild(int32_t tab, const char* name) { return Child(Page(tab), name); }

void Win105View::SelectTab(uint8_t tab)
{
    CurrentTab = tab;
    UpdateTabs();
    Win105Ctrl* f = Friends();
    if (tab == 4)
    {
        f->LoadProfileTexts();
        Refresh();
    }
    else if (tab == 3)
    {
        if (BelowFriendLimit())
        {
            if (InfosRequested)
                RequestUnknownInfos();
            else
                Win105Ctrl::SendFriendOp(6, {});
            return;
        }
        Refresh();
        SetText(HintText, Text(210161));
    }
    else
        Refresh();
}

void Win105View::UpdateTabs()
{
    if (!Tabs.Get())
        return;
    ShowPart((*Tabs)[0].Badge, Friends()->HasWaitingApplication());
    if (Tabs->GetLength() > 1)
    {
        const auto& relations = Friends()->Relations;
        ShowPart((*Tabs)[1].Badge, std::any_of(relations.begin(), relations.end(), [](const ChatFlagEntry& e) {
                     return Win105Ctrl::TestGiftState(e.Value12, 5);
                 }));
    }
    for (int32_t n = 1; n <= 4 && n <= Tabs->GetLength(); ++n)
    {
        const FriendTabWidget& t = (*Tabs)[n - 1];
        const bool current = n == CurrentTab;
        SetColour(t.Caption, current ? TabOn() : TabOff());
        SetColour(t.Caption2, current ? TabOn() : TabOff());
        ShowPart(t.Marker, current);
        SetActive(t.Page, current);
    }
}

void Win105View::FillList(const Ref<RecyclingScrollList>& list, size_t count)
{
    ShowPart(list, true);
    EnsureList(list);
    SetListCount(list, RowsFor(count));
    RefreshListItems(list);
}

void Win105View::Refresh()
{
    SetText(HintText, String::Empty());
    Win105Ctrl* f = Friends();
    switch (CurrentTab)
    {
    case 1:
    {
        SetText(SortLabel, Text(SortOrder == 0 ? 20917 : 20918));
        bool someoneLeft = false;
        for (const ChatFlagEntry& e : FriendEntries)
            someoneLeft = someoneLeft || (e.Value0 == kKindFriend && !Win105Ctrl::TestGiftState(e.Value12, 1));
        const Ref<ZorvoEngine::UI::Button> sendAll = ChildComponent<ZorvoEngine::UI::Button>(Page(1), kSendAllButton);
        ShowPart(sendAll, true);
        SetText(LabelOf(sendAll), Text(20909));
        if (someoneLeft)
            StyleButton(sendAll, true);
        else if (!f->GiftUnlocked)
            SetInteractable(sendAll, true);
        else
            StyleButton(sendAll, false);
        UpdateFriendCountLabel();
        if (!FriendEntries.empty())
        {
            FillList(FriendListView, FriendEntries.size());
            f->SortList(SortOrder);
        }
        else
        {
            SetText(HintText, Text(21092));
            ShowPart(FriendListView, false);
        }
        break;
    }
    case 2:
    {
        UpdateCollectCounter();
        const Ref<ZorvoEngine::UI::Button> collectAll = ChildComponent<ZorvoEngine::UI::Button>(Page(2), kCollectAllButton);
        ShowPart(collectAll, true);
        // Lit only while a gift waits and a collect is left; still tapped for the notice that says why not.
        bool waiting = false;
        for (const auto& e : GiftEntries)
            waiting = waiting || Win105Ctrl::TestGiftState(e.Value12, 5);
        StyleButton(collectAll, waiting && f->DailyCollectUsed < f->DailyCollectLimit);
        SetInteractable(collectAll, true);
        SetText(LabelOf(collectAll), Text(21273));
        if (!GiftEntries.empty())
        {
            FillList(GiftListView, GiftEntries.size());
            break;
        }
        SetText(HintText, Text(210046));
        ShowPart(GiftListView, false);
        if (f->GiftUnlocked)
            StyleButton(collectAll, false);
        HideGiftTabBadge();
        break;
    }
    case 3:
    {
        SearchById = false;
        if (Alive(SearchInput.Get()))
            SearchInput->set_contentType(ZorvoEngine::UI::InputContentKind::Plain);
        SetText(SearchModeLabel, Text(20886));
        SetText(InputPart(SearchInput, kInputText), String::Empty());
        SetText(LabelOf(ChildComponent<ZorvoEngine::UI::Button>(Page(3), kSearchButton)), Text(20694));
        SetPlaceholder(SearchInput, Text(20887));
        if (!SearchIds.empty())
        {
            FillList(SearchListView, SearchIds.size());
            f->ReturnToTab3 = false;
        }
        else
        {
            SetText(HintText, Text(20891));
            ShowPart(SearchListView, false);
        }
        break;
    }
    case 4:
    {
        LoadPicture(Page(4), kPageBackground, kProfileTexture);
        StartRoleModel(static_cast<int32_t>(PlayerData::Instance()->GetRole(0).roleId), ProfileModelParent, 0);
        SetText(ChildComponent<ZorvoEngine::UI::Text>(Page(4), kPageTitle), Text(20896));
        SetText(ChildComponent<ZorvoEngine::UI::Text>(Page(4), kRowTitle1), Text(20897));
        SetText(ChildComponent<ZorvoEngine::UI::Text>(Page(4), kRowTitle2), Text(20899));
        SetText(LabelOf(ChildComponent<ZorvoEngine::UI::Button>(Page(4), kSaveButton)), Text(210166));
        const Ref<String> texts[3] = {f->ProfileTexts.Text1, f->ProfileTexts.Text2, f->ProfileTexts.Text3};
        const int32_t defaults[3] = {20898, 20900, 20901};
        const Ref<ZorvoEngine::UI::InputField> inputs[3] = {ProfileInput1, ProfileInput2, ProfileInput3};
        for (int32_t k = 0; k < 3; ++k)
        {
            if (!String::IsNullOrEmpty(texts[k]))
            {
                SetPlaceholder(inputs[k], texts[k]);
                SetInputText(inputs[k], texts[k]);
            }
            else
                SetPlaceholder(inputs[k], Text(defaults[k]));
        }
        break;
    }
    default: break;
    }
}

void Win105View::OnDataChanged(int32_t what)
{
    switch (what)
    {
    case 0: return;
    case 1: RebuildFriendList(); break;
    case 2: RebuildGiftList(); break;
    case 3: RequestUnknownInfos(); return;
    default: break;
    }
    if (Ui::UIManager::Instance()->IsWindowShown(kWindowId))
        Refresh();
}

void Win105View::RebuildFriendList()
{
    FriendEntries.clear();
    MissingIds.clear();
    for (const ChatFlagEntry& e : Friends()->Relations)
    {
        if (e.Value0 == kKindSent)
            continue;
        MissingIds.push_back(IdOf(e));
        FriendEntries.push_back(e);
    }
    if (MissingIds.empty())
    {
        SelectTab(1);
        return;
    }
    // The page's words and buttons show at once. Until the players' infos come its rows would be
    // empty slots with blank buttons: the list waits hidden, and the refresh the infos bring shows it.
    if (CurrentTab == 1)
        Refresh();
    ShowPart(FriendListView, false);
    std::vector<FriendOpValue> ids;
    for (uint32_t id : MissingIds)
        ids.emplace_back(id);
    Win105Ctrl::SendFriendOp(4, ids);
}

void Win105View::RebuildGiftList()
{
    GiftEntries.clear();
    for (const ChatFlagEntry& e : Friends()->Relations)
        if (Win105Ctrl::TestGiftState(e.Value12, 5) && e.Value0 == kKindFriend)
            GiftEntries.push_back(e);
}

void Win105View::RequestUnknownInfos()
{
    Win105Ctrl* f = Friends();
    SearchIds.assign(f->Recommended.begin(), f->Recommended.end());
    for (const ChatFlagEntry& e : f->PendingApplications)
        SearchIds.push_back(IdOf(e));
    if (SearchIds.empty())
    {
        Refresh();
        return;
    }
    std::vector<uint32_t> unknown;
    for (uint32_t id : SearchIds)
        if (f->FindCachedInfo(id).Value0 == 0)
            unknown.push_back(id);
    if (unknown.empty())
    {
        Refresh();
        return;
    }
    std::vector<FriendOpValue> values;
    for (uint32_t id : unknown)
        values.emplace_back(id);
    Win105Ctrl::SendFriendOp(4, values);
    f->MergeInfoIds.insert(f->MergeInfoIds.end(), unknown.begin(), unknown.end());
    InfosRequested = true;
}

void Win105View::UpdateCollectCounter()
{
    Win105Ctrl* f = Friends();
    SetText(ChildComponent<ZorvoEngine::UI::Text>(Page(2), kCollectCounter),
            Format(21275, static_cast<int32_t>(static_cast<uint8_t>(f->DailyCollectLimit - f->DailyCollectUsed))));
}

void Win105View::UpdateFriendCountLabel()
{
    SetText(ChildComponent<ZorvoEngine::UI::Text>(Page(1), kCountCaption),
            Format(20890, static_cast<int32_t>(Friends()->FriendCount),
                   static_cast<int64_t>(PlayerData::Instance()->GetFriendLimit())));
}

void Win105View::ShowSearchPlaceholder() { SetPlaceholder(SearchInput, Text(SearchById ? 20888 : 20887)); }

void Win105View::OnToggleButton(int32_t which)
{
    SetInputText(SearchInput, String::Empty());
    if (which == 1)
    {
        SortOrder = SortOrder == 0 ? 1 : 0;
        if (FriendEntries.size() > 1)
            Friends()->SortList(SortOrder);
        SetText(SortLabel, Text(SortOrder == 0 ? 20917 : 20918));
    }
    else if (which == 2)
    {
        SearchById = !SearchById;
        if (Alive(SearchInput.Get()))
            SearchInput->set_contentType(SearchById ? ZorvoEngine::UI::InputContentKind::Decimal
                                                    : ZorvoEngine::UI::InputContentKind::Plain);
        ShowSearchPlaceholder();
        SetText(SearchModeLabel, Text(SearchById ? 20885 : 20886));
    }
}

void Win105View::HideGiftTabBadge()
{
    if (Tabs.Get() && Tabs->GetLength() > 1)
        ShowPart((*Tabs)[1].Badge, false);
}

void Win105View::RefreshFriendItems() { RefreshListItems(FriendListView); }

Ref<String> Win105View::GetProfileInput(int32_t index)
{
    const Ref<ZorvoEngine::UI::InputField> inputs[3] = {ProfileInput1, ProfileInput2, ProfileInput3};
    return index >= 0 && index < 3 ? InputText(inputs[index]) : String::Empty();
}

void Win105View::SetProfileInput(int32_t index, const Ref<String>& text)
{
    const Ref<ZorvoEngine::UI::InputField> inputs[3] = {ProfileInput1, ProfileInput2, ProfileInput3};
    if (index >= 0 && index < 3)
        SetInputText(inputs[index], text);
}

// ---- Slots --------------------------------------------------------------------------------------

void Win105View::FillSlot(int32_t row, int32_t column, const FriendCellSlot& slot)
{
    if (CurrentTab < 1 || CurrentTab > 3)
        return;
    // Entries are addressed by whole-number indexes: a list may hold more than 256 of them.
    const int32_t index = column + 2 * row;
    const size_t count = CurrentTab == 1 ? FriendEntries.size() : CurrentTab == 2 ? GiftEntries.size() : SearchIds.size();
    if (index < 0 || static_cast<size_t>(index) >= count)
    {
        SetActive(slot.Root, false);
        return;
    }
    SetActive(slot.Root, true);
    Win105Ctrl* f = Friends();
    const uint32_t id = CurrentTab == 1 ? IdOf(FriendEntries[static_cast<size_t>(index)])
                        : CurrentTab == 2 ? IdOf(GiftEntries[static_cast<size_t>(index)])
                                          : SearchIds[static_cast<size_t>(index)];
    const ChatLine info = CurrentTab == 3 ? f->FindCachedInfo(id) : f->FindInfo(id);
    const ChatFlagEntry rel = f->FindRelation(id);
    SetText(slot.NameText, StripRichText(Plain(info.Name ? info.Name : String::Empty())));
    SetText(slot.LevelText, Format(20919, GetRankName(info.Value18), static_cast<int32_t>(info.Value16)));
    SetSprite(slot.Portrait, GameUtil::GetRoleIcon(static_cast<uint32_t>(info.Value20)));
    const Ref<ZorvoEngine::GameObject> panel = Alive(slot.StatusPanel.Get()) ? slot.StatusPanel->get_gameObject() : nullptr;
    if (CurrentTab == 1)
    {
        SetText(ChildComponent<ZorvoEngine::UI::Text>(panel, kApplyCaption), Text(20921));
        SetText(LabelOf(slot.ButtonA), Text(20912));
        SetText(LabelOf(slot.ButtonB), Text(20913));
        ShowFriendStatus(FriendEntries[static_cast<size_t>(index)].Value0, slot.StatusPanel, info, slot);
        SetText(slot.IntimacyLevelText, Decimal(f->GetIntimacyLevel(rel.Value8)));
        BindIndexedClick(slot.ButtonA, &Win105View::OnAcceptButton, index);
        BindIndexedClick(slot.ButtonB, &Win105View::OnRefuseButton, index);
        const Ref<ZorvoEngine::UI::Text> label = LabelOf(slot.ButtonC);
        SetColour(label, SlotLabel());
        if (Win105Ctrl::TestGiftState(rel.Value12, 1))
        {
            SetButtonSprite(slot.ButtonC, kButtonOnSprite);
            SetLabelShadow(label, GiveShadow());
            SetText(label, Text(20903));
            BindIndexedClick(slot.ButtonC, &Win105View::OnGiveItemButton, index);
        }
        else
        {
            SetButtonSprite(slot.ButtonC, kButtonSprite);
            SetText(label, Text(20902));
            if (Alive(slot.ButtonC.Get()))
                GiftButtonPosition = slot.ButtonC->get_transform()->get_localPosition();
            BindIndexedClick(slot.ButtonC, &Win105View::OnSendGiftButton, index);
        }
        BindIndexedClick(slot.ButtonD, &Win105View::OnDetailsButton, index);
    }
    else if (CurrentTab == 2)
    {
        const Ref<ZorvoEngine::UI::Text> label = LabelOf(slot.ButtonA);
        SetText(label, Text(20006));
        SetColour(label, SlotLabel());
        SetInteractable(slot.ButtonA, true);
        BindIndexedClick(slot.ButtonA, &Win105View::OnCollectButton, index);
        BindIndexedClick(slot.ButtonD, &Win105View::OnDetailsButton, index);
        SetText(slot.StatusText, Text(21276));
        SetText(slot.IntimacyLevelText, Decimal(f->GetIntimacyLevel(rel.Value8)));
    }
    else
    {
        if (rel.Value0 == kKindSent)
        {
            ShowPart(slot.ButtonC, false);
            ShowPart(slot.ButtonB, true);
            SetText(LabelOf(slot.ButtonB), Text(210155));
            BindIndexedClick(slot.ButtonB, &Win105View::OnRefuseButton, index);
        }
        else
        {
            ShowPart(slot.ButtonC, true);
            SetText(LabelOf(slot.ButtonC), Text(20889));
            BindIndexedClick(slot.ButtonC, &Win105View::OnAcceptButton, index);
            ShowPart(slot.ButtonB, false);
        }
        const Ref<ZorvoEngine::UI::Text> status =
            ChildComponent<ZorvoEngine::UI::Text>(Child(panel, kFriendPart), kFriendStatus);
        if (info.Flag)
        {
            SetText(status, Text(21091));
            SetColour(status, OnlineColour());
        }
        else
            ShowTimeSince(status, Win104Ctrl::OleDaysOf(info.Value56));
        BindIndexedClick(slot.ButtonD, &Win105View::OnDetailsButton, index);
    }
}

Ref<String> Win105View::GetRankName(int32_t code)
{
    if (code < 1 || code > 9)
        return String::Empty();
    const ConfigTables::TextTable* table = ConfigTables::GetTextTable();
    Ref<String> text;
    if (table && table->TryGetValue(code == 9 ? 59001 : 59001 + code, text) && text)
        return text;
    return String::Empty();
}

void Win105View::ShowFriendStatus(uint8_t kind, const Ref<ZorvoEngine::Transform>& panel, const ChatLine& info,
                                  const FriendCellSlot& slot)
{
    const Ref<ZorvoEngine::GameObject> root = Alive(panel.Get()) ? panel->get_gameObject() : nullptr;
    const bool application = kind == kKindReceived;
    SetActive(Child(root, kApplyPart), application);
    SetActive(Child(root, kFriendPart), !application);
    if (application)
        return;
    if (info.Flag)
    {
        SetText(slot.StatusText, Text(21091));
        SetColour(slot.StatusText, OnlineColour());
    }
    else
        ShowTimeSince(slot.StatusText, Win104Ctrl::OleDaysOf(info.Value56));
}

void Win105View::ShowTimeSince(const Ref<ZorvoEngine::UI::Text>& text, double oleDays)
{
    const System::TimeSpan span = GameUtil::AbsTimeDifference(GameUtil::RecordDate(oleDays), ConfigTables::GetServerTime());
    const int32_t days = span.get_Days();
    if (days >= 30)
        SetText(text, Format(210218, days / 30));
    else if (days >= 1)
        SetText(text, Format(21090, days));
    else if (span.get_Hours() >= 1)
        SetText(text, Format(21089, span.get_Hours()));
    else if (span.get_Minutes() >= 1)
        SetText(text, Format(210217, span.get_Minutes()));
    else
        SetText(text, Text(21144));
    SetColour(text, TabOff());
}

void Win105View::BindIndexedClick(const Ref<ZorvoEngine::UI::Button>& button, void (Win105View::*callback)(int32_t),
                                  int32_t index)
{
    System::WeakRef<Win105View> weak = Ref<Win105View>(this);
    GameUtil::SetButtonListener(button, System::Action<int32_t>::New([weak, callback](int32_t i) {
                                    if (Ref<Win105View> self = weak.Lock(); Alive(self.Get()))
                                        (self.Get()->*callback)(i);
                                }),
                                index);
}

// ---- Actions ------------------------------------------------------------------------------------

void Win105View::ChooseRow(int32_t index)
{
    SelectedIndex = index;
    if (CurrentTab == 1 && index >= 0 && static_cast<size_t>(index) < FriendEntries.size())
        m_ChosenFriend.Choose(IdOf(FriendEntries[static_cast<size_t>(index)]));
    else
        m_ChosenFriend.Clear();
}

int32_t Win105View::ChosenFriendIndex() const { return m_ChosenFriend.IndexIn(FriendEntries, &IdOf); }

void Win105View::ShowDialog(int32_t titleId, int32_t textId, int32_t labelId, int32_t data)
{
    System::WeakRef<Win105View> weak = Ref<Win105View>(this);
    GameUtil::ShowDialog(Text(titleId), Text(textId), Text(labelId), [weak, data] {
        if (Ref<Win105View> self = weak.Lock(); Alive(self.Get()))
            self->OnDialogButton(data);
    }, 4);
}

void Win105View::OnAcceptButton(int32_t index)
{
    ChooseRow(index);
    if (CurrentTab == 3)
        SendOpForSelected(1);
    else if (CurrentTab == 1)
    {
        if (BelowFriendLimit())
            SendOpForSelected(3);
        else
            Notice(210161);
    }
}

void Win105View::SendOpForSelected(uint8_t op)
{
    Win105Ctrl* f = Friends();
    uint32_t id = 0;
    if (CurrentTab == 3)
    {
        if (SelectedIndex < 0 || static_cast<size_t>(SelectedIndex) >= f->Recommended.size())
            return;
        id = f->Recommended[static_cast<size_t>(SelectedIndex)];
    }
    else
    {
        const int32_t at = ChosenFriendIndex();
        if (at < 0)
            return;
        id = IdOf(FriendEntries[static_cast<size_t>(at)]);
    }
    Win105Ctrl::SendFriendOp(op, {id});
}

void Win105View::OnRefuseButton(int32_t index)
{
    ChooseRow(index);
    OnRelationButton(1);
}

void Win105View::OnRelationButton(int32_t op)
{
    if (op == 2)
    {
        ShowDialog(20905, 20908, 20001, 2);
        return;
    }
    if (CurrentTab == 3)
    {
        if (SelectedIndex >= 0 && static_cast<size_t>(SelectedIndex) < SearchIds.size())
            Win105Ctrl::SendRelationOp(3, SearchIds[static_cast<size_t>(SelectedIndex)]);
    }
    else if (CurrentTab == 1)
    {
        if (const int32_t at = ChosenFriendIndex(); at >= 0)
            Win105Ctrl::SendRelationOp(static_cast<uint8_t>(op), IdOf(FriendEntries[static_cast<size_t>(at)]));
    }
}

void Win105View::OnSendGiftButton(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= FriendEntries.size())
        return;
    SelectedIndex = index;
    GiftFloatPending = true;
    Win105Ctrl::SendFriendOp(5, {IdOf(FriendEntries[static_cast<size_t>(index)])});
}

void Win105View::OnSendAllButton()
{
    if (!Mod3Sub101Ctrl::Instance()->TestFlag(11))
    {
        // Its button names where it leads (the tier privileges), as the market's does; the box's X
        // only closes it.
        ShowDialog(20206, 210158, kPrivilegesLabel, 4);
        return;
    }
    // Each request is sent from a copy: a reply handled in between may rebuild the list.
    const std::vector<ChatFlagEntry> entries = FriendEntries;
    for (const ChatFlagEntry& e : entries)
        if (e.Value0 == kKindFriend && !Win105Ctrl::TestGiftState(e.Value12, 1))
            Win105Ctrl::SendFriendOp(5, {IdOf(e)});
    Friends()->OnGiftItemNotice();
}

void Win105View::OnGiveItemButton(int32_t index)
{
    ChooseRow(index);
    const uint16_t intimacy = EntryAt(FriendEntries, index).Value8;
    const uint16_t cap = IntimacyCap();
    // Before the thresholds have arrived the cap is 0 and nothing can be given.
    if (intimacy >= cap)
    {
        Notice(210165);
        return;
    }
    const ItemRow row = ConfigTables::GetItemRow(GiftItemId);
    uint16_t perItem = row.value14.Get() && row.value14->GetLength() > 0 ? static_cast<uint16_t>((*row.value14)[0]) : 0;
    // An item worth nothing would make the amount unbounded: it counts as one point.
    if (perItem == 0)
        perItem = 1;
    const Ref<String> name = Text(static_cast<int32_t>(row.nameTextId));
    if (!GameUtil::HasItem(GiftItemId))
    {
        ShowDialog(20903, 21086, 20004, 3);
        return;
    }
    const int32_t room = cap - intimacy;
    const int32_t owned = GameUtil::CountItem(GiftItemId);
    const int32_t limit = owned > room ? room : owned;
    const int32_t need = static_cast<int32_t>(std::ceil(static_cast<double>(room) / perItem));
    const int32_t max = std::min(need, limit);
    GiftItemName = name;
    LastSliderMax = max;
    Ref<String> text = Join(Text(20926), Format(20548, name));
    text = Join(Join(text, String::New(kGiftTextSeparator)), Text(20174));
    System::WeakRef<Win105View> weak = Ref<Win105View>(this);
    GameUtil::ShowSliderDialog(Text(20903), text, 1, max, 1, nullptr,
                               GameObjectEventHandler::New([weak](GameObjectRef, int32_t count) {
                                   if (Ref<Win105View> self = weak.Lock(); Alive(self.Get()))
                                       self->OnGiveItemCount(count);
                               }),
                               String::Empty());
}

void Win105View::OnGiveItemCount(int32_t count)
{
    GiftCount = count;
    const int32_t at = ChosenFriendIndex();
    if (at < 0)
        return;
    Win105Ctrl::SendFriendOp(11, {IdOf(FriendEntries[static_cast<size_t>(at)]), GiftItemId,
                                  static_cast<uint8_t>(count)});
}

void Win105View::OnCollectButton(int32_t index)
{
    Win105Ctrl* f = Friends();
    // A used count above the limit is refused as well.
    if (f->DailyCollectUsed >= f->DailyCollectLimit)
    {
        Notice(210163);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= GiftEntries.size())
        return;
    SelectedIndex = index;
    Win105Ctrl::SendFriendOp(12, {IdOf(GiftEntries[static_cast<size_t>(index)])});
}

void Win105View::OnCollectAllButton()
{
    if (!Mod3Sub101Ctrl::Instance()->TestFlag(11))
    {
        // Its button names where it leads (the tier privileges), as the market's does; the box's X
        // only closes it.
        ShowDialog(20206, 210158, kPrivilegesLabel, 4);
        return;
    }
    if (GiftEntries.empty())
    {
        Notice(210565);
        return;
    }
    Win105Ctrl* f = Friends();
    if (f->DailyCollectUsed >= f->DailyCollectLimit)
    {
        Notice(210163);
        return;
    }
    const size_t remaining = static_cast<size_t>(f->DailyCollectLimit - f->DailyCollectUsed);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < GiftEntries.size(); ++i)
    {
        if (!Win105Ctrl::TestGiftState(GiftEntries[i].Value12, 5))
            continue;
        if (i >= remaining)
            break;
        ids.push_back(IdOf(GiftEntries[i]));
    }
    std::vector<FriendOpValue> values;
    for (uint32_t id : ids)
        values.emplace_back(id);
    Win105Ctrl::SendFriendOp(12, values);
    GameUtil::ShowMessage(Join(Text(21273), Text(20009)), kMessageNotice);
}

void Win105View::OnDialogButton(int32_t data)
{
    switch (data)
    {
    case 2:
        if (const int32_t at = ChosenFriendIndex(); at >= 0)
            Win105Ctrl::SendRelationOp(2, IdOf(FriendEntries[static_cast<size_t>(at)]));
        break;
    case 3: Ui::UIManager::Instance()->Navigate(80, System::Array<int32_t>::From({1, 1, 0})); break;
    case 4: Ui::UIManager::Instance()->Navigate(83, System::Array<int32_t>::New(0)); break;
    case 1: Ui::UIManager::Instance()->Navigate(78, System::Array<int32_t>::New(0)); break;
    default: break;
    }
}

void Win105View::OnDetailsButton(int32_t index)
{
    Win105Ctrl* f = Friends();
    if (CurrentTab == 3)
    {
        if (index < 0 || static_cast<size_t>(index) >= SearchIds.size())
            return;
        f->ReturnToTab3 = true;
        f->RequestPlayerDetails(SearchIds[static_cast<size_t>(index)]);
        return;
    }
    if (CurrentTab != 1 && CurrentTab != 2)
        return;
    ChooseRow(index);
    const ChatFlagEntry e = EntryAt(CurrentTab == 1 ? FriendEntries : GiftEntries, index);
    if (e.Value0 == kKindFriend)
        ShowDetailPopup(!PopupSuppressed);
    else if (e.Value0 == kKindReceived)
        f->RequestPlayerDetails(IdOf(e));
}

void Win105View::RequestSelectedDetails()
{
    if (const int32_t at = ChosenFriendIndex(); at >= 0)
        Friends()->RequestPlayerDetails(IdOf(FriendEntries[static_cast<size_t>(at)]));
}

void Win105View::OnSearchButton()
{
    const Ref<String> shown = [&] {
        const Ref<ZorvoEngine::UI::Text> t = InputPart(SearchInput, kInputText);
        return Alive(t.Get()) && t->get_text() ? t->get_text() : String::Empty();
    }();
    const Ref<String> text = InputText(SearchInput);
    PlayerData* player = PlayerData::Instance();
    if (SearchById)
    {
        if (String::IsNullOrEmpty(shown))
            Notice(20888);
        else if (static_cast<uint32_t>(MiscUtil::ParseIntOrZero(text)) == player->GetPlayerId())
            Notice(210148);
        else if (uint32_t id = 0; shown->get_Length() > 4 && SearchedId(text, id))
            SendSearch();
        else
            Notice(210583); // too short, or no player id at all
    }
    else
    {
        const Ref<String> own = player->GetPlayerName();
        if (String::IsNullOrEmpty(shown))
            Notice(20887);
        else if (own && text->ToUtf8() == own->ToUtf8())
            Notice(210148);
        else
            SendSearch();
    }
    ShowSearchPlaceholder();
    SetInputText(SearchInput, String::Empty());
}

void Win105View::SendSearch()
{
    const Ref<String> text = InputText(SearchInput);
    // A number searched is a search like a name's: the player found is shown with its Add, as the
    // suggestions are, and nothing is asked of it before Add is pressed.
    uint32_t id = 0;
    if (!SearchById || SearchedId(text, id))
        Win105Ctrl::SendFriendOp(2, {text});
}

void Win105View::OnSaveProfileButton()
{
    Win105Ctrl::SendFriendOp(9, {InputText(ProfileInput1), InputText(ProfileInput2), InputText(ProfileInput3)});
}

// ---- The detail popup ---------------------------------------------------------------------------

void Win105View::ShowDetailPopup(bool show)
{
    SetActive(DetailPopup, show);
    if (!show)
        return;
    LoadPicture(DetailPopup, kPopupPicture, kPopupTexture);
    SetText(ChildComponent<ZorvoEngine::UI::Text>(DetailPopup, kPopupTitle), Text(20905));
    Win105Ctrl* f = Friends();
    ChatLine info = NewRecord<ChatLine>();
    ChatFlagEntry rel = NewRecord<ChatFlagEntry>();
    if (CurrentTab == 1 || CurrentTab == 2)
    {
        const uint32_t id = IdOf(EntryAt(CurrentTab == 2 ? GiftEntries : FriendEntries, SelectedIndex));
        info = f->FindInfo(id);
        rel = f->FindRelation(id);
    }
    SetText(ChildComponent<ZorvoEngine::UI::Text>(DetailPopup, kPopupName), StripRichText(Plain(info.Name ? info.Name : String::Empty())));
    ShowIntimacy(rel.Value8);
    const Ref<String> texts[3] = {info.Text, info.Text2, info.Text3};
    const int32_t defaults[3] = {21258, 21256, 21257};
    for (int32_t k = 0; k < 3; ++k)
    {
        Ref<String> t = texts[k] ? Plain(texts[k]) : String::Empty();
        if (String::IsNullOrEmpty(t))
            t = Text(defaults[k]);
        SetText(ChildComponent<ZorvoEngine::UI::Text>(DetailPopup, kPopupProfile[k]), t);
    }
    StartRoleModel(info.Value20, PopupModelParent, 0);
}

void Win105View::ShowIntimacy(uint16_t points)
{
    const uint16_t cap = IntimacyCap();
    const uint16_t shown = points > cap ? cap : points;
    const uint8_t level = Friends()->GetIntimacyLevel(points);
    SetText(ChildComponent<ZorvoEngine::UI::Text>(DetailPopup, kPopupLevel), Decimal(level));
    SetText(ChildComponent<ZorvoEngine::UI::Text>(DetailPopup, kPopupIntimacy),
            Format(20146, Decimal(shown), Decimal(ThresholdOf(level))));
    SetIntimacyBar(shown, level);
}

void Win105View::SetIntimacyBar(uint16_t shownPoints, uint16_t level)
{
    const Ref<ZorvoEngine::GameObject> row = Child(DetailPopup, kIntimacyRow);
    if (Alive(row.Get()))
        if (Ref<ZorvoEngine::UI::Slider> slider = row->GetComponent<ZorvoEngine::UI::Slider>())
            IntimacyBar = slider;
    const Ref<ZorvoEngine::GameObject> fill = Alive(IntimacyBar.Get()) ? Child(IntimacyBar->get_gameObject(), kIntimacyFill) : nullptr;
    SetActive(fill, true);
    if (!Alive(IntimacyBar.Get()))
        return;
    if (shownPoints == 0)
    {
        IntimacyBar->set_value(0.0f);
        SetActive(fill, false);
        return;
    }
    // A threshold of 0 reads as a full bar.
    const uint16_t threshold = ThresholdOf(level);
    IntimacyBar->set_value(threshold == 0 ? IntimacyBar->get_maximum()
                                          : static_cast<float>(shownPoints) / static_cast<float>(threshold));
}

void Win105View::StartRoleModel(int32_t roleId, const Ref<ZorvoEngine::Transform>& parent, int32_t spawnId)
{
    if (!Alive(parent.Get()))
        return;
    if (RoleModelStarted)
    {
        RoleModelStarted(roleId, parent.Get());
        return;
    }
    const RoleRow row = ConfigTables::GetRoleRow(static_cast<uint16_t>(roleId));
    const uint16_t appearance = row.appearanceIds.Get() && row.appearanceIds->GetLength() > 0 ? (*row.appearanceIds)[0] : 0;
    const Ref<EffectDisplayInfo> info = appearance != 0 ? EffectDisplayInfo::FromIdList(appearance, row, 0)
                                                        : EffectDisplayInfo::FromValues(0, row.value5, 1);
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(spawnId, parent, info, nullptr, true));
}
} // namespace Game
