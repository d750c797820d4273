#include "Game/Chat/Windows/Win104View.h"

#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using namespace ChatViews;

namespace
{
// A list shown or hidden with the scroll that holds it: the tabs' lists (of mails, of a mail's
// attachments) stand in one place, and a hidden one's viewport would take the taps meant for the
// shown one's rows.
void ShowList(const Ref<RecyclingScrollList>& list, bool on)
{
    ShowPart(list, on);
    if (!Alive(list.Get()))
        return;
    // The scroll whose content the list is (one that holds more than the list is left shown).
    for (Ref<ZorvoEngine::Transform> t = list->get_transform()->get_parent(); Alive(t.Get()); t = t->get_parent())
        if (const Ref<ZorvoEngine::UI::ScrollRect> scroll = t->GetComponent<ZorvoEngine::UI::ScrollRect>(); Alive(scroll.Get()))
        {
            const Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
            if (content.Get() == list->get_transform().Get())
                SetActive(t->get_gameObject(), on);
            return;
        }
}
} // namespace

GAME_DEFINE_SERIALIZABLE_STRUCT(Win104TabWidget, "Win104TabWidget", GAME_WIN104_TAB_WIDGET_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win104CellWidgets, "Win104CellWidgets", GAME_WIN104_CELL_WIDGETS_FIELDS)
GAME_DEFINE_CLASS(Win104Cell)
{
    ZORVO_FIELDS(GAME_WIN104_CELL_FIELDS)
    ZORVO_METHOD(OnItemUpdate);
}
GAME_DEFINE_CLASS(Win104View)
{
    ZORVO_FIELDS(GAME_WIN104_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(OnCloseClicked);
    ZORVO_METHOD(OnDeleteClicked);
    ZORVO_METHOD(OnDeleteReadClicked);
    ZORVO_METHOD(OnCollectClicked);
    ZORVO_METHOD(OnRemoveLetterClicked);
    ZORVO_METHOD(OpenCompose);
    ZORVO_METHOD(ToggleAllFriends);
    ZORVO_METHOD(ConfirmRecipients);
    ZORVO_METHOD(CloseCompose);
    ZORVO_METHOD(OnSendClicked);
    ZORVO_METHOD(OnFriendToggled);
}

namespace
{
constexpr int32_t kEmptyHintText = 20843;
// Delete on a system mail: such mail is not deleted by hand, and the tap says so.
constexpr int32_t kSystemMailKeptText = 90006;
constexpr int32_t kRowDaysText = 210591;
// A letter addressed to the player's own name.
constexpr int32_t kToYourselfText = 990005;
// Send refused in words of its own, not the field's hint again: no name to send to, no letter.
constexpr int32_t kNoRecipientText = 990008;
constexpr int32_t kNoContentText = 990009;
constexpr int32_t kDetailDaysText = 20590;

Color MailTabOn() { return Bytes(245, 245, 245); }
Color MailTabOff() { return Bytes(153, 153, 153); }

bool RowRoot(const Win104CellWidgets& widgets)
{
    return Alive(widgets.Root.Get()) && widgets.Root->get_name() &&
           widgets.Root->get_name()->ToUtf8() == Win104View::kRowTemplateName;
}

// The text of the input's child of that name.
Ref<ZorvoEngine::UI::Text> InputPart(const Ref<ZorvoEngine::UI::InputField>& input, const char* name)
{
    return Alive(input.Get()) ? ChildComponent<ZorvoEngine::UI::Text>(input->get_gameObject(), name) : nullptr;
}

double SystemSentAt(const Win104DetailEntry& e) { return Win104Ctrl::OleDaysOf(e.Detail.Value16); }
double LetterSentAt(const Win104NoteEntry& e) { return Win104Ctrl::OleDaysOf(e.Note.Value8); }
double MessageSentAt(const Win104Entry& e) { return Win104Ctrl::OleDaysOf(e.Item.Value32); }

// The attachment of a slot: a reward group's entry for a system mail that uses one, else the mail's own.
ShortIntPair SystemAttachment(const Win104DetailEntry& mail, int32_t index)
{
    ShortIntPair item{};
    const Ref<System::Array<ShortIntPair>>& items = mail.Detail.Pairs;
    if (!items.Get() || items->GetLength() == 0)
        return item;
    if (mail.Detail.Value0 != 0)
    {
        const RewardGroupRow group = ConfigTables::GetRewardGroup(static_cast<uint16_t>((*items)[0].Value0));
        if (group.entries.Get() && index >= 0 && index < group.entries->GetLength())
        {
            item.Value0 = (*group.entries)[index].itemId;
            item.Value4 = static_cast<int32_t>((*group.entries)[index].amount);
        }
        return item;
    }
    return index >= 0 && index < items->GetLength() ? (*items)[index] : item;
}
} // namespace

// ---- Cells -------------------------------------------------------------------------------------

void Win104Cell::OnItemUpdate(int32_t index)
{
    if (Ref<Win104View> view = UIManager::GetWindowAs<Win104View>(Win104View::kWindowId))
        view->FillCell(index, widgets);
}

// ---- Construction and hooks ---------------------------------------------------------------------

void Win104View::InitColors()
{
    ColorA = Bytes(252, 248, 137);
    ColorB = Bytes(255, 53, 53);
}

void Win104View::Ctor()
{
    InitColors();
    CurrentTab = 1;
    Tabs = Win104TabArray::New(3);
    SelectAllState = true;
}

Ref<String> Win104View::PrefabName() { return String::New(u"Wn104Mail"); }

void Win104View::OnInit()
{
    UIWindow::OnInit();
    Register(this);
}

void Win104View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win104View::OnShowHook(bool shown)
{
    if (!shown)
        return;
    CurrentTab = 1;
    Recipients.clear();
    UpdateTabs();
    SetActive(ComposePanel, false);
    SetActive(PickerPanel, false);
    ShowList(SystemItemList, false);
    ShowList(LetterItemList, false);
    SetText(TitleText, String::Empty());
    SetText(BodyText, String::Empty());
    SetText(TimeText, String::Empty());
    SetActive(DetailWidgets, false);
    SetActive(ListActions, false);
    Win104Ctrl::Instance()->LoadStore();
    RefreshAll();
}

void Win104View::OnCloseClicked()
{
    Win104Ctrl::Instance()->RefreshBadge();
    UIManager::Back();
}

// ---- Tabs and lists ----------------------------------------------------------------------------

void Win104View::SelectTab(int32_t tab)
{
    // The tab buttons' stored calls carry a whole number; the tab is a byte.
    CurrentTab = static_cast<uint8_t>(tab);
    m_ChosenRow.Clear();
    UpdateTabs();
    RefreshTab();
}

uint32_t Win104View::RowKeyAt(int32_t index) const
{
    const Win104Ctrl* mail = Win104Ctrl::Instance();
    const auto at = static_cast<size_t>(index);
    switch (CurrentTab)
    {
    case 1: return index >= 0 && at < mail->SystemMails.size() ? static_cast<uint32_t>(mail->SystemMails[at].Detail.Value8) : 0;
    case 2: return index >= 0 && at < mail->VisibleMessages.size() ? static_cast<uint32_t>(mail->VisibleMessages[at].Value0) : 0;
    case 3: return index >= 0 && at < mail->LetterMails.size() ? static_cast<uint32_t>(mail->LetterMails[at].Note.Value4) : 0;
    default: return 0;
    }
}

int32_t Win104View::CountForTab()
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    switch (CurrentTab)
    {
    case 1: return static_cast<int32_t>(mail->SystemMails.size());
    case 2: return static_cast<int32_t>(mail->VisibleMessages.size());
    case 3: return static_cast<int32_t>(mail->LetterMails.size());
    default: return 0;
    }
}

void Win104View::UpdateTabs()
{
    if (CurrentTab == 5)
    {
        if (Tabs.Get() && Tabs->GetLength() > 1)
            SetActive((*Tabs)[1].Group, HasEntries != 0);
        return;
    }
    for (int32_t i = 1; Tabs.Get() && i <= 3 && i <= Tabs->GetLength(); ++i)
    {
        const Win104TabWidget& tab = (*Tabs)[i - 1];
        const bool current = i == CurrentTab;
        SetActive(tab.Badge, Win104Ctrl::Instance()->HasWaiting(i));
        SetColour(tab.Caption, current ? MailTabOn() : MailTabOff());
        SetColour(tab.Caption2, current ? MailTabOn() : MailTabOff());
        ShowPart(tab.Marker, current);
        SetActive(tab.Group, current && HasEntries != 0);
    }
}

Ref<RecyclingScrollList> Win104View::CurrentRowList()
{
    switch (CurrentTab)
    {
    case 1: return SystemList;
    case 2: return MessageList;
    case 3: return LetterList;
    default: return nullptr;
    }
}

void Win104View::RefreshTab()
{
    HasEntries = CountForTab();
    if (HasEntries == 0)
    {
        // The tab's own actions go with its entries: a tab chosen after one with entries would
        // otherwise keep them shown (the tabs were laid out by the count before this one), lit and
        // with nothing to act on.
        if (Tabs.Get() && CurrentTab >= 1 && CurrentTab <= Tabs->GetLength())
            SetActive((*Tabs)[CurrentTab - 1].Group, false);
        SetContentVisible(false);
        return;
    }
    const Ref<RecyclingScrollList> list = CurrentRowList();
    ShowList(list, true);
    SetListCount(list, CountForTab());
    RefreshListItems(list);
    if (Alive(list.Get()))
        list->ScrollToStart();
    if (Tabs.Get() && CurrentTab >= 1 && CurrentTab <= Tabs->GetLength())
        SetActive((*Tabs)[CurrentTab - 1].Group, true);
    SetContentVisible(true);
    int32_t chosen = -1;
    for (int32_t i = 0; m_ChosenRow.Any() && i < HasEntries && chosen < 0; ++i)
        if (m_ChosenRow.IsChosen(RowKeyAt(i)))
            chosen = i;
    ShowDetail(chosen < 0 ? 0 : chosen);
}

void Win104View::RefreshAll()
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (!mail->SystemMails.empty())
    {
        EnsureList(SystemList);
        SetListCount(SystemList, static_cast<int32_t>(mail->SystemMails.size()));
    }
    EnsureList(MessageList);
    SetListCount(MessageList, static_cast<int32_t>(mail->VisibleMessages.size()));
    if (!mail->LetterMails.empty())
    {
        EnsureList(LetterList);
        SetListCount(LetterList, static_cast<int32_t>(mail->LetterMails.size()));
    }
    UpdateTabs();
    RefreshTab();
}

void Win104View::SetMessageCount(int32_t count) { SetListCount(MessageList, count); }

void Win104View::SetContentVisible(bool visible)
{
    if (CurrentTab < 1 || CurrentTab > 3)
        return;
    ShowList(SystemList, CurrentTab == 1 && visible);
    ShowList(MessageList, CurrentTab == 2 && visible);
    ShowList(LetterList, CurrentTab == 3 && visible);
    ShowList(SystemItemList, CurrentTab == 1 && visible);
    ShowList(LetterItemList, CurrentTab == 3 && visible);
    const Ref<ZorvoEngine::GameObject> detailPanel = Child(CachedGameObject(), kDetailPanel);
    if (HasEntries != 0)
    {
        SetActive(detailPanel, true);
        SetText(EmptyHint, String::Empty());
        SetActive(DetailWidgets, visible);
        SetActive(ListActions, visible);
    }
    else
    {
        SetText(TitleText, String::Empty());
        SetText(BodyText, String::Empty());
        SetText(TimeText, String::Empty());
        SetActive(DetailWidgets, false);
        SetActive(ListActions, false);
        SetActive(detailPanel, false);
        SetText(EmptyHint, Text(kEmptyHintText));
    }
}

// ---- The detail ---------------------------------------------------------------------------------

Ref<ZorvoEngine::GameObject> Win104View::TabChild(int32_t tab, const char* name)
{
    return Tabs.Get() && tab >= 1 && tab <= Tabs->GetLength() ? Child((*Tabs)[tab - 1].Group, name) : nullptr;
}

void Win104View::ShowDetail(int32_t index)
{
    SelectedIndex = index;
    if (const uint32_t key = RowKeyAt(index); key != 0)
        m_ChosenRow.Choose(key);
    else
        m_ChosenRow.Clear();
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (CurrentTab == 1)
    {
        if (index < 0 || index >= static_cast<int32_t>(mail->SystemMails.size()))
            return;
        const Win104DetailEntry& entry = mail->SystemMails[static_cast<size_t>(index)];
        ShowDetailTimeLeft(TimeText, SystemSentAt(entry));
        SetText(TitleText, Text(entry.Detail.Ids.Value4));
        SetText(BodyText, Text(entry.Detail.Ids.Value8));
        ShowAttachments(static_cast<uint16_t>(index));
        RefreshListItems(SystemList);
    }
    else if (CurrentTab == 3)
    {
        if (index < 0 || index >= static_cast<int32_t>(mail->LetterMails.size()))
            return;
        const Win104NoteEntry& entry = mail->LetterMails[static_cast<size_t>(index)];
        ShowDetailTimeLeft(TimeText, LetterSentAt(entry));
        SetText(TitleText, Plain(entry.Note.Text));
        SetText(BodyText, Plain(entry.Note.Text2));
        ShowAttachments(static_cast<uint16_t>(index));
        RefreshListItems(LetterList);
    }
    else if (CurrentTab == 2)
    {
        if (index < 0 || index >= static_cast<int32_t>(mail->VisibleMessages.size()))
            return;
        const Win104Entry entry = mail->VisibleMessages[static_cast<size_t>(index)];
        ShowDetailTimeLeft(TimeText, MessageSentAt(entry));
        const Win104Ids& params = entry.Item.Ids;
        const Ref<ZorvoEngine::GameObject> reply = TabChild(2, kReplyButton);
        const auto arg = [&](int32_t i) { return params.Ids.Get() && i < params.Ids->GetLength() ? (*params.Ids)[i] : 0u; };
        switch (params.Value0)
        {
        case 0:
            SetText(TitleText, Text(params.Value4));
            SetText(BodyText, Text(params.Value8));
            SetActive(reply, false);
            break;
        case 1:
            SetText(TitleText, StripRichText(entry.Text));
            SetText(BodyText, StripRichText(Plain(entry.Item.Text)));
            SetActive(reply, true);
            break;
        case 2:
            SetText(TitleText, Text(params.Value4));
            SetText(BodyText, Format(params.Value8, GameUtil::GetItemName(static_cast<uint16_t>(arg(0)))));
            SetActive(reply, false);
            break;
        case 3:
            SetText(TitleText, Text(params.Value4));
            SetText(BodyText, Format(params.Value8, GameUtil::GetItemName(static_cast<uint16_t>(arg(0))), arg(1)));
            SetActive(reply, false);
            break;
        case 4:
            SetText(TitleText, Text(params.Value4));
            LookupTextId = params.Value8;
            Mod10Ctrl::Instance()->SendSub19(1, Decimal(arg(0)));
            SetActive(reply, false);
            break;
        default: break;
        }
        if (SelectedIndex < static_cast<int32_t>(mail->VisibleMessages.size()) &&
            !mail->VisibleMessages[static_cast<size_t>(SelectedIndex)].Flag)
            mail->MarkRead(static_cast<int32_t>(mail->VisibleMessages[static_cast<size_t>(SelectedIndex)].Value0));
        RefreshListItems(MessageList);
        UpdateTabs();
    }
}

void Win104View::ShowAttachments(uint16_t index)
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (CurrentTab == 1)
    {
        SystemItemCount = 0;
        if (index >= mail->SystemMails.size())
            return;
        const Win104DetailEntry& entry = mail->SystemMails[index];
        const Ref<System::Array<ShortIntPair>>& items = entry.Detail.Pairs;
        if (entry.Detail.Value0 == 1 && items.Get() && items->GetLength() > 0)
        {
            const RewardGroupRow group = ConfigTables::GetRewardGroup(static_cast<uint16_t>((*items)[0].Value0));
            for (int32_t i = 0; group.entries.Get() && i < group.entries->GetLength(); ++i)
                if ((*group.entries)[i].itemId != 0 && (*group.entries)[i].amount != 0)
                    ++SystemItemCount;
        }
        else
            for (int32_t i = 0; items.Get() && i < items->GetLength(); ++i)
                if ((*items)[i].Value0 != 0)
                    ++SystemItemCount;
        if (SystemItemCount == 0)
        {
            ShowList(SystemItemList, false);
            return;
        }
        ShowList(SystemItemList, true);
        EnsureList(SystemItemList);
        SetListCount(SystemItemList, SystemItemCount);
        RefreshListItems(SystemItemList);
    }
    else if (CurrentTab == 3)
    {
        LetterItemCount = 0;
        if (index >= mail->LetterMails.size())
            return;
        const Ref<System::Array<ShortIntPair>>& items = mail->LetterMails[index].Note.Pairs;
        for (int32_t i = 0; items.Get() && i < items->GetLength(); ++i)
            if ((*items)[i].Value0 != 0)
                ++LetterItemCount;
        const bool any = LetterItemCount > 0;
        ShowList(LetterItemList, any);
        if (any)
        {
            EnsureList(LetterItemList);
            SetListCount(LetterItemList, LetterItemCount);
            RefreshListItems(LetterItemList);
        }
        SetActive(TabChild(3, kCollectButtonA), any);
        SetActive(TabChild(3, kCollectButtonB), any);
        SetActive(TabChild(3, kRemoveButton), !any);
    }
}

void Win104View::ShowTimeLeft(const Ref<ZorvoEngine::UI::Text>& text, double sentAt, int32_t formatId)
{
    const int32_t days = Win104Ctrl::GetTimeLeft(sentAt).get_Days();
    SetColour(Ref<ZorvoEngine::UI::Graphic>(text.Get()), days < 1 ? ColorB : ColorA);
    Ref<String> value;
    if (days >= 7)
        value = String::New(kWeekOrMore);
    else if (days <= 0)
        value = String::New(kUnderADay);
    else
        value = Decimal(days);
    SetText(text, Format(formatId, value));
}

void Win104View::ShowRowTimeLeft(const Ref<ZorvoEngine::UI::Text>& text, double sentAt) { ShowTimeLeft(text, sentAt, kRowDaysText); }

void Win104View::ShowDetailTimeLeft(const Ref<ZorvoEngine::UI::Text>& text, double sentAt) { ShowTimeLeft(text, sentAt, kDetailDaysText); }

void Win104View::SetBodyText(const Ref<String>& text) { SetText(BodyText, text); }

// ---- Cells -------------------------------------------------------------------------------------

void Win104View::FillCell(int32_t index, const Win104CellWidgets& widgets)
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    const bool row = RowRoot(widgets);
    switch (CurrentTab)
    {
    case 2:
        if (index < 0 || index >= static_cast<int32_t>(mail->VisibleMessages.size()))
            break;
        {
            const Win104Entry& entry = mail->VisibleMessages[static_cast<size_t>(index)];
            SetText(widgets.Label, entry.Item.Ids.Value0 == 1 ? StripRichText(entry.Text) : Text(entry.Item.Ids.Value4));
            ShowRowTimeLeft(widgets.TimeText, MessageSentAt(entry));
            SetActive(widgets.Badge, !entry.Flag);
            SetActive(ListActions, true);
        }
        break;
    case 1:
    case 3:
        if (row)
        {
            if (CurrentTab == 1)
            {
                if (index < 0 || index >= static_cast<int32_t>(mail->SystemMails.size()))
                    break;
                const Win104DetailEntry& entry = mail->SystemMails[static_cast<size_t>(index)];
                ShowRowTimeLeft(widgets.TimeText, SystemSentAt(entry));
                SetText(widgets.Label, Text(entry.Detail.Ids.Value4));
                SetActive(widgets.Badge, entry.Flag);
                SetActive(ListActions, true);
            }
            else
            {
                if (index < 0 || index >= static_cast<int32_t>(mail->LetterMails.size()))
                    break;
                const Win104NoteEntry& entry = mail->LetterMails[static_cast<size_t>(index)];
                ShowRowTimeLeft(widgets.TimeText, LetterSentAt(entry));
                SetText(widgets.Label, Plain(entry.Note.Text));
                SetActive(widgets.Badge, entry.Flag);
                SetActive(ListActions, false);
            }
        }
        else
        {
            // An attachment slot of the selected mail.
            ShortIntPair item{};
            if (CurrentTab == 1)
            {
                if (SelectedIndex < 0 || SelectedIndex >= static_cast<int32_t>(mail->SystemMails.size()))
                    break;
                const Win104DetailEntry& selected = mail->SystemMails[static_cast<size_t>(SelectedIndex)];
                if (!selected.Detail.Pairs.Get() || selected.Detail.Pairs->GetLength() == 0)
                    break;
                item = SystemAttachment(selected, index);
            }
            else
            {
                if (SelectedIndex < 0 || SelectedIndex >= static_cast<int32_t>(mail->LetterMails.size()))
                    break;
                const Ref<System::Array<ShortIntPair>>& items = mail->LetterMails[static_cast<size_t>(SelectedIndex)].Note.Pairs;
                if (!items.Get() || items->GetLength() == 0)
                    break;
                if (index >= 0 && index < items->GetLength())
                    item = (*items)[index];
            }
            const uint16_t id = item.Value0;
            if (id == 0)
            {
                ShowList(CurrentTab == 1 ? SystemItemList : LetterItemList, false);
                return;
            }
            const Ref<ZorvoEngine::GameObject> button = ObjectOf(Ref<ZorvoEngine::Component>(widgets.Button.Get()));
            SetSprite(ChildComponent<ZorvoEngine::UI::Image>(button, kIconChild), GameUtil::GetItemIcon(id));
            SetText(widgets.Label, GameUtil::FormatTenThousands(static_cast<uint32_t>(item.Value4), true));
            SetSprite(ChildComponent<ZorvoEngine::UI::Image>(button, kQualityChild), GameUtil::GetQualitySprite(GameUtil::GetItemQuality(id)));
            ItemRow itemRow;
            if (ConfigTables::TryGetItemRow(id, itemRow))
            {
                if (Alive(widgets.ExtraMark1.Get()))
                    ItemCellFiller::FillKindBadge(itemRow.kind, widgets.ExtraMark1);
                Ref<ZorvoEngine::UI::Image> card = widgets.ExtraMark2;
                if (Alive(card.Get()))
                    ItemCellFiller::FillRoleCardGrade(ItemInfo::FromItemId(id, 1), card);
            }
            else
            {
                ShowPart(widgets.ExtraMark1, false);
                ShowPart(widgets.ExtraMark2, false);
            }
            BindItemTip(widgets.Button, id);
        }
        break;
    case 4:
    {
        const std::vector<ChatLine>& infos = mail->FriendInfos;
        SetText(widgets.Label, index >= 0 && index < static_cast<int32_t>(infos.size())
                                   ? StripRichText(Plain(infos[static_cast<size_t>(index)].Name))
                                   : String::Empty());
        if (Alive(widgets.Check.Get()))
        {
            // The toggle reads its row's data index back from its parent's name.
            if (Ref<ZorvoEngine::Transform> parent = widgets.Check->get_transform()->get_parent(); Alive(parent.Get()))
                ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(parent->get_gameObject().Get()), Decimal(index));
            // The row's tick is the pick it sends: its change goes to the picks whatever the row's
            // prefab binds (once per row; the list reuses its rows).
            Ref<ZorvoEngine::UI::Toggle> check = widgets.Check;
            if (std::find(BoundChecks.begin(), BoundChecks.end(), check.Get()) == BoundChecks.end())
            {
                BoundChecks.push_back(check.Get());
                System::WeakRef<Win104View> weak = Ref<Win104View>(this);
                System::WeakRef<ZorvoEngine::UI::Toggle> weakCheck = check;
                check->get_valueChanged()->AddListener(System::Action<bool>::New([weak, weakCheck](bool) {
                    if (Ref<Win104View> self = weak.Lock(); Alive(self.Get()))
                        if (Ref<ZorvoEngine::UI::Toggle> toggle = weakCheck.Lock(); Alive(toggle.Get()))
                            self->OnFriendToggled(toggle);
                }));
            }
            const bool checked = FriendChecked.Get() && index >= 0 && index < FriendChecked->GetLength() && (*FriendChecked)[index];
            widgets.Check->SetChecked(checked, true);
        }
        break;
    }
    default: break;
    }
    if (Alive(widgets.Selection.Get()))
        SetActive(widgets.Selection, index == SelectedIndex);
    if (Alive(widgets.Button.Get()) && row)
        BindRowClick(widgets.Button, index);
}

void Win104View::BindRowClick(const Ref<ZorvoEngine::UI::Button>& button, int32_t index)
{
    System::WeakRef<Win104View> weak = Ref<Win104View>(this);
    GameUtil::SetButtonListener(button, System::Action<int32_t>::New([weak](int32_t i) {
                                    if (Ref<Win104View> self = weak.Lock(); Alive(self.Get()))
                                        self->ShowDetail(i);
                                }),
                                index);
}

void Win104View::BindItemTip(const Ref<ZorvoEngine::UI::Button>& button, uint16_t itemId)
{
    GameUtil::SetButtonAction(button, System::Action<>::New([itemId] { GameUtil::ShowItemTip(itemId); }));
}

// ---- Mail actions ------------------------------------------------------------------------------

void Win104View::OnDeleteClicked()
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    HasEntries = CountForTab();
    if (CurrentTab == 2)
    {
        if (HasEntries == 0 || SelectedIndex < 0 || SelectedIndex >= static_cast<int32_t>(mail->VisibleMessages.size()))
            SetContentVisible(false);
        else
            mail->DeleteEntry(static_cast<int32_t>(mail->VisibleMessages[static_cast<size_t>(SelectedIndex)].Value0));
    }
    else if (CurrentTab == 1)
    {
        if (SelectedIndex > 0 || HasEntries == 0)
            SetContentVisible(false);
        else
            TextArgs::NoticeText(kSystemMailKeptText);
    }
    else if (CurrentTab == 3)
    {
        if (mail->LetterMails.empty())
            SetContentVisible(false);
        else if (SelectedIndex >= 0 && SelectedIndex < static_cast<int32_t>(mail->LetterMails.size()))
            mail->DeleteEntry(static_cast<int32_t>(mail->LetterMails[static_cast<size_t>(SelectedIndex)].Value0));
    }
}

void Win104View::OnDeleteReadClicked()
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (CurrentTab == 3)
        mail->DeleteReadLetters();
    else
    {
        HasEntries = CountForTab();
        if (HasEntries > 0)
            mail->DeleteReadMessages();
        else
        {
            SelectedIndex = 0;
            SetContentVisible(false);
        }
    }
    ShowDetail(0);
    UpdateTabs();
}

void Win104View::SendLetterRequest(uint8_t kind, uint32_t id)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PacketIO::WriteByte(1);
    PacketIO::WriteUInt32(id);
    NetManager::SendRequest(8, 11, true);
}

void Win104View::OnCollectClicked()
{
    if (GameUtil::IsBagFull())
    {
        GameUtil::ShowDialog(Text(28097), Text(28009), nullptr, 0, nullptr, 0, Text(20001), 4);
        return;
    }
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (CurrentTab == 1 && SelectedIndex >= 0 && SelectedIndex < static_cast<int32_t>(mail->SystemMails.size()))
        SendLetterRequest(2, static_cast<uint32_t>(mail->SystemMails[static_cast<size_t>(SelectedIndex)].Detail.Value8));
    else if (CurrentTab == 3 && SelectedIndex >= 0 && SelectedIndex < static_cast<int32_t>(mail->LetterMails.size()))
        SendLetterRequest(4, static_cast<uint32_t>(mail->LetterMails[static_cast<size_t>(SelectedIndex)].Note.Value4));
}

void Win104View::OnRemoveLetterClicked()
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    if (SelectedIndex >= 0 && SelectedIndex < static_cast<int32_t>(mail->LetterMails.size()))
        SendLetterRequest(4, static_cast<uint32_t>(mail->LetterMails[static_cast<size_t>(SelectedIndex)].Note.Value4));
}

// ---- Composing ---------------------------------------------------------------------------------

void Win104View::OpenCompose(int32_t mode)
{
    Win104Ctrl* mail = Win104Ctrl::Instance();
    const Ref<ZorvoEngine::UI::Text> title = ChildComponent<ZorvoEngine::UI::Text>(ComposePanel, kComposeTitle);
    if (mode == 1)
    {
        SetActive(ComposePanel, true);
        SetText(title, Text(20603));
        RecipientText = InputText(RecipientInput);
        SetText(InputPart(RecipientInput, kInputPlaceholder), Text(90003));
        SetText(InputPart(ContentInput, kInputPlaceholder), Text(90004));
        if (Alive(RecipientInput.Get()))
            Game::Ui::ShowAsPlain(RecipientInput, false);
    }
    else if (mode == 3)
    {
        if (SelectedIndex < 0 || SelectedIndex >= static_cast<int32_t>(mail->VisibleMessages.size()))
            return;
        CurrentTab = 5;
        SetActive(ComposePanel, true);
        SetText(title, Text(20603));
        RecipientText = Plain(mail->VisibleMessages[static_cast<size_t>(SelectedIndex)].Text);
        SetText(InputPart(RecipientInput, kInputPlaceholder), RecipientText);
        if (Alive(RecipientInput.Get()))
            Game::Ui::ShowAsPlain(RecipientInput, true);
    }
    else if (mode == 2)
    {
        CollectFriends();
        if (Friends.empty())
        {
            GameUtil::ShowMessage(Text(21092), kMessageNotice);
            return;
        }
        CurrentTab = 4;
        SetActive(PickerPanel, true);
        if (Alive(FriendList.Get()))
            FriendList->ScrollToStart();
        Recipients.clear();
        FriendChecked = System::Array<System::Boolean>::New(static_cast<int32_t>(Friends.size()));
    }
}

void Win104View::CollectFriends()
{
    Friends.clear();
    FriendIds.clear();
    for (const ChatFlagEntry& relation : Win105Ctrl::Instance()->Relations)
        if (relation.Value0 == 3)
        {
            Friends.push_back(relation);
            FriendIds.push_back(static_cast<uint32_t>(relation.Value4));
        }
    std::vector<FriendOpValue> ids;
    ids.reserve(FriendIds.size());
    for (uint32_t id : FriendIds)
        ids.emplace_back(id);
    Win105Ctrl::SendFriendOp(4, ids);
}

void Win104View::RefreshFriendList()
{
    EnsureList(FriendList);
    SetListCount(FriendList, static_cast<int32_t>(Friends.size()));
    RefreshListItems(FriendList);
}

void Win104View::OnFriendToggled(const Ref<ZorvoEngine::UI::Toggle>& toggle)
{
    if (!Alive(toggle.Get()))
        return;
    SetInputText(RecipientInput, String::Empty());
    const Ref<ZorvoEngine::Transform> parent = toggle->get_transform()->get_parent();
    const int32_t index = Alive(parent.Get()) ? MiscUtil::ParseIntOrZero(parent->get_gameObject()->get_name()) : 0;
    const std::vector<ChatLine>& infos = Win104Ctrl::Instance()->FriendInfos;
    if (!FriendChecked.Get() || index < 0 || index >= FriendChecked->GetLength() || index >= static_cast<int32_t>(infos.size()))
        return;
    SelectedIndex = index;
    (*FriendChecked)[index] = toggle->get_checked();
    const Ref<String> name = Plain(infos[static_cast<size_t>(index)].Name);
    if (toggle->get_checked())
        Recipients.push_back(name);
    else if (auto found = std::find_if(Recipients.begin(), Recipients.end(), [&](const Ref<String>& n) { return String::Equals(n, name); });
             found != Recipients.end())
        Recipients.erase(found);
}

void Win104View::ToggleAllFriends()
{
    Recipients.clear();
    for (int32_t i = 0; FriendChecked.Get() && i < FriendChecked->GetLength(); ++i)
        (*FriendChecked)[i] = SelectAllState;
    SelectAllState = !SelectAllState;
    RefreshListItems(FriendList);
}

void Win104View::ConfirmRecipients()
{
    SetInputText(RecipientInput, String::Empty());
    for (const Ref<String>& name : Recipients)
    {
        const Ref<String> current = InputText(RecipientInput);
        SetInputText(RecipientInput, String::IsNullOrEmpty(current) ? name : String::Concat(Plain(current), String::New(kSeparator), name));
    }
    CurrentTab = 4;
    SetActive(PickerPanel, false);
}

void Win104View::CloseCompose(int32_t mode)
{
    if (mode == 1)
    {
        SetActive(ComposePanel, false);
        SetInputText(RecipientInput, String::Empty());
        SetInputText(ContentInput, String::Empty());
        RecipientText = String::Empty();
        if (CurrentTab != 1)
            CurrentTab = 2;
        SelectedIndex = 0;
        ShowDetail(0);
    }
    else if (mode == 2)
    {
        CurrentTab = 2;
        if (Alive(FriendList.Get()))
            FriendList->ScrollToStart();
        SetActive(PickerPanel, false);
    }
}

void Win104View::OnSendClicked()
{
    if (CurrentTab == 5)
    {
        const Ref<ZorvoEngine::UI::Text> placeholder = InputPart(RecipientInput, kInputPlaceholder);
        RecipientText = Alive(placeholder.Get()) && placeholder->get_text() ? placeholder->get_text() : String::Empty();
    }
    else
        RecipientText = Plain(InputText(RecipientInput));
    if (String::IsNullOrEmpty(RecipientText))
    {
        GameUtil::ShowMessage(Text(kNoRecipientText), kMessageNotice);
        return;
    }
    const Ref<String> content = InputText(ContentInput);
    if (String::IsNullOrEmpty(content))
    {
        GameUtil::ShowMessage(Text(kNoContentText), kMessageNotice);
        return;
    }
    const Ref<String> plainContent = Plain(content);
    if (plainContent->Length() >= 101)
    {
        // The letter stays in the input for its writer to shorten: a refusal loses nothing typed.
        GameUtil::ShowMessage(Text(90005), kMessageNotice);
        return;
    }
    // Names between separators; an empty one (two separators in a row, one at either end) names
    // nobody and is left out, and a list of separators alone is no recipient at all.
    Recipients.clear();
    const std::u16string_view all = RecipientText->View();
    const char16_t separator = kSeparator[0];
    for (size_t start = 0; start <= all.size();)
    {
        const size_t end = std::min(all.find(separator, start), all.size());
        if (end > start)
            if (Ref<String> name = Plain(String::New(std::u16string(all.substr(start, end - start)))); !String::IsNullOrEmpty(name))
                Recipients.push_back(name);
        start = end + 1;
    }
    if (Recipients.empty())
    {
        GameUtil::ShowMessage(Text(kNoRecipientText), kMessageNotice);
        return;
    }
    // A letter to oneself is refused before it is sent, saying why (the server would only say it
    // could not be sent).
    const Ref<String> own = PlayerData::Instance()->GetPlayerName();
    if (!String::IsNullOrEmpty(own) &&
        std::any_of(Recipients.begin(), Recipients.end(), [&](const Ref<String>& name) { return String::Equals(name, Plain(own)); }))
    {
        GameUtil::ShowMessage(Text(kToYourselfText), kMessageNotice);
        return;
    }
    for (const Ref<String>& name : Recipients)
    {
        PacketIO::BeginRequest();
        PacketIO::WriteString(name);
        PacketIO::WriteString(plainContent);
        NetManager::SendRequest(8, 10, true);
    }
}
} // namespace Game
