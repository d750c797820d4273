#pragma once
// Window 104, the mailbox: three tabs (1 system mails, 2 messages, 3 letters) with their row lists,
// one detail area with the days left, the attachment lists of tabs 1 and 3 with collect and
// remove, delete and delete-read, the compose panel (recipients typed and split on the separator,
// one request (8,10) per name, a reply to the selected message's sender) and the friend picker.
// The window reads the mail controller's lists (Game/Chat/Win104Ctrl.h) and registers its face with
// it while it is set up.

#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <string>
#include <vector>

namespace Game
{
// A tab button: its captions (coloured as the current tab or not), marker, action group and the
// badge of what waits in it.
#define GAME_WIN104_TAB_WIDGET_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Caption, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, Marker, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Caption2, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, Group, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, Badge, Public)
GAME_DECLARE_VALUE_STRUCT(Win104TabWidget, GAME_WIN104_TAB_WIDGET_FIELDS);

// The widgets of one cell of the five lists: a mail row, an attachment slot or a picker row.
#define GAME_WIN104_CELL_WIDGETS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, Label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, TimeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, Button, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, Selection, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, Badge, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, ExtraMark1, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, ExtraMark2, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Toggle>, Check, Public)
GAME_DECLARE_VALUE_STRUCT(Win104CellWidgets, GAME_WIN104_CELL_WIDGETS_FIELDS);

#define GAME_WIN104_CELL_FIELDS(F) F(Win104CellWidgets, widgets, Public)
class Win104Cell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win104Cell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN104_CELL_FIELDS)
public:
    void OnItemUpdate(int32_t index);
    void SetIndex(int32_t index) override { OnItemUpdate(index); }
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

using Win104TabArray = System::Array<Win104TabWidget>;

#define GAME_WIN104_VIEW_FIELDS(F)                                                               \
    F(System::Ref<Win104TabArray>, Tabs, Public)                                                 \
    F(System::Ref<ZorvoEngine::GameObject>, ComposePanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, PickerPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, DetailWidgets, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, ListActions, Public)                                 \
    F(uint16_t, SystemItemCount, Private)                                                        \
    F(System::Ref<RecyclingScrollList>, SystemItemList, Public)                                  \
    F(uint16_t, LetterItemCount, Private)                                                        \
    F(System::Ref<RecyclingScrollList>, LetterItemList, Public)                                  \
    F(System::Ref<RecyclingScrollList>, SystemList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, MessageList, Public)                                     \
    F(System::Ref<RecyclingScrollList>, FriendList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, LetterList, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, TitleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, BodyText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::InputField>, RecipientInput, Public)                          \
    F(System::Ref<ZorvoEngine::UI::InputField>, ContentInput, Public)                            \
    F(System::Ref<System::String>, RecipientText, Private)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, TimeText, Public)                                      \
    F(int32_t, SelectedIndex, Private)                                                           \
    F(int32_t, HasEntries, Private)                                                              \
    F(System::Ref<ZorvoEngine::UI::Text>, EmptyHint, Public)                                     \
    F(System::Ref<System::Array<System::Boolean>>, FriendChecked, Private)                       \
    F(System::Boolean, SelectAllState, Private)

class Win104View final : public UIWindow, public MailWindowCalls
{
    ZORVO_CLASS(Win104View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN104_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 104;
    // Children found by name.
    static constexpr const char* kRowTemplateName = "MailRow";
    static constexpr const char* kIconChild = "Icon";
    static constexpr const char* kQualityChild = "Quality";
    static constexpr const char* kReplyButton = "Reply";
    static constexpr const char* kCollectButtonA = "Collect";
    static constexpr const char* kCollectButtonB = "CollectAll";
    static constexpr const char* kRemoveButton = "Remove";
    static constexpr const char* kDetailPanel = "DetailPanel";
    static constexpr const char* kComposeTitle = "ComposeTitle";
    static constexpr const char* kInputText = "Text";
    static constexpr const char* kInputPlaceholder = "Placeholder";
    // The separator of typed recipients, and the two days-left words.
    static constexpr const char16_t* kSeparator = u";";
    static constexpr const char16_t* kWeekOrMore = u"7+";
    static constexpr const char16_t* kUnderADay = u"<1";

    // Colour A for a day or more left, colour B below one day.
    static inline ZorvoEngine::Color ColorA{};
    static inline ZorvoEngine::Color ColorB{};
    static void InitColors();

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool shown) override { OnShowHook(shown); }
    void OnDestroy() override;

    // ---- Tabs, lists, detail and actions ----
    void OnShowHook(bool shown);
    void OnCloseClicked();
    void SelectTab(int32_t tab);
    int32_t CountForTab();
    void UpdateTabs();
    // The tabs' badges follow what waits in each.
    void RefreshFromState() override { UpdateTabs(); }
    void RefreshTab() override;
    void RefreshAll() override;
    void SetMessageCount(int32_t count) override;
    void SetContentVisible(bool visible);
    void ShowDetail(int32_t index);
    void ShowAttachments(uint16_t index);
    void FillCell(int32_t index, const Win104CellWidgets& widgets);
    void ShowRowTimeLeft(const System::Ref<ZorvoEngine::UI::Text>& text, double sentAt);
    void ShowDetailTimeLeft(const System::Ref<ZorvoEngine::UI::Text>& text, double sentAt);
    void BindRowClick(const System::Ref<ZorvoEngine::UI::Button>& button, int32_t index);
    void BindItemTip(const System::Ref<ZorvoEngine::UI::Button>& button, uint16_t itemId);
    void OnDeleteClicked();
    void OnDeleteReadClicked();
    void OnCollectClicked();
    void OnRemoveLetterClicked();
    void SetBodyText(const System::Ref<System::String>& text) override;

    // ---- Composing and the friend picker ----
    void OpenCompose(int32_t mode);
    void CollectFriends();
    void RefreshFriendList() override;
    void OnFriendToggled(const System::Ref<ZorvoEngine::UI::Toggle>& toggle);
    void ToggleAllFriends();
    void ConfirmRecipients();
    void CloseCompose(int32_t mode) override;
    void OnSendClicked();

    // For tests.
    int32_t GetSelectedIndex() const { return SelectedIndex; }
    int32_t GetHasEntries() const { return HasEntries; }
    const std::vector<System::Ref<System::String>>& GetRecipients() const { return Recipients; }
    const std::vector<ChatFlagEntry>& GetFriends() const { return Friends; }
    bool GetSelectAllState() const { return SelectAllState; }

    // Recipient names: the picker's, or the typed ones split when sending.
    std::vector<System::Ref<System::String>> Recipients;
    // The friend picker's row ticks whose changes reach OnFriendToggled.
    std::vector<const ZorvoEngine::UI::Toggle*> BoundChecks;
    // The friends (kind 3) gathered for the picker and their ids.
    std::vector<ChatFlagEntry> Friends;
    std::vector<uint32_t> FriendIds;

private:
    // The id of the row at index of the current tab's list (its mail, message or letter); 0 for none.
    uint32_t RowKeyAt(int32_t index) const;
    // The row shown in the detail, by what it is: a refilled list (a mail come in, one deleted)
    // shows the same one again wherever it now stands, and the first only when it is gone.
    ChosenRow<uint32_t> m_ChosenRow;
    void ShowTimeLeft(const System::Ref<ZorvoEngine::UI::Text>& text, double sentAt, int32_t formatId);
    System::Ref<RecyclingScrollList> CurrentRowList();
    System::Ref<ZorvoEngine::GameObject> TabChild(int32_t tab, const char* name);
    void SendLetterRequest(uint8_t kind, uint32_t id);
};
} // namespace Game
