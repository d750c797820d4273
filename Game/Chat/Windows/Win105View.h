#pragma once
// Window 105, the friends window: four tabs (1 friends and applications received, 2 gifts waiting
// to be collected, 3 search with the recommended players and the player's own applications, 4 the
// player's profile texts), lists of rows of two slots each, the slots' actions and dialogs, and the
// detail popup of a friend with the intimacy bar and the role model. The window reads the friends
// controller (Game/Chat/Win105Ctrl.h) and registers its face with it while it is set up.

#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <functional>
#include <vector>

namespace Game
{
#define GAME_FRIEND_TAB_WIDGET_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Caption, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, Marker, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Caption2, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, Page, Public)                                        \
    F(System::Ref<ZorvoEngine::Component>, Badge, Public)
GAME_DECLARE_VALUE_STRUCT(FriendTabWidget, GAME_FRIEND_TAB_WIDGET_FIELDS);

// One entry of a row: its texts, portrait, four buttons and the status panel.
#define GAME_FRIEND_CELL_SLOT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, NameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, LevelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, IntimacyLevelText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, StatusText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, Portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, ButtonA, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, ButtonB, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, ButtonC, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, ButtonD, Public)                                     \
    F(System::Ref<ZorvoEngine::Transform>, StatusPanel, Public)
GAME_DECLARE_VALUE_STRUCT(FriendCellSlot, GAME_FRIEND_CELL_SLOT_FIELDS);

using FriendCellSlotArray = System::Array<FriendCellSlot>;
using FriendTabArray = System::Array<FriendTabWidget>;

#define GAME_FRIEND_CELL_FIELDS(F) F(System::Ref<FriendCellSlotArray>, slots, Public)
class FriendCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(FriendCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_FRIEND_CELL_FIELDS)
public:
    void Ctor();
    void UpdateRow(int32_t row);
    void SetIndex(int32_t index) override { UpdateRow(index); }
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

#define GAME_WIN105_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, SortLabel, Public)                                     \
    F(System::Ref<FriendTabArray>, Tabs, Public)                                                 \
    F(System::Ref<RecyclingScrollList>, FriendListView, Public)                                  \
    F(System::Ref<RecyclingScrollList>, GiftListView, Public)                                    \
    F(uint8_t, SortOrder, Private)                                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, HintText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, DetailPopup, Public)                                 \
    F(System::Ref<ZorvoEngine::Transform>, ProfileModelParent, Public)                           \
    F(System::Ref<ZorvoEngine::Transform>, PopupModelParent, Public)                             \
    F(System::Boolean, PopupSuppressed, Public)                                                  \
    F(System::Ref<ZorvoEngine::UI::Slider>, IntimacyBar, Public)                                 \
    F(int32_t, SelectedIndex, Private)                                                           \
    F(System::Ref<RecyclingScrollList>, SearchListView, Public)                                  \
    F(System::Boolean, InfosRequested, Private)                                                  \
    F(System::Boolean, SearchById, Private)                                                      \
    F(System::Ref<ZorvoEngine::UI::InputField>, SearchInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, SearchModeLabel, Public)                               \
    F(System::Ref<ZorvoEngine::UI::InputField>, ProfileInput1, Public)                           \
    F(System::Ref<ZorvoEngine::UI::InputField>, ProfileInput2, Public)                           \
    F(System::Ref<ZorvoEngine::UI::InputField>, ProfileInput3, Public)

class Win105View final : public UIWindow, public FriendsWindowCalls
{
    ZORVO_CLASS(Win105View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN105_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 105;
    // The label of a box's button that leads to the tier privileges.
    static constexpr int32_t kPrivilegesLabel = 21085;
    // Children found by name: the page widgets, a button's label, a slot's status parts, the popup's
    // widgets and the three button sprites.
    static constexpr const char* kSendAllButton = "SendAll";
    static constexpr const char* kCountCaption = "FriendCount";
    static constexpr const char* kCollectAllButton = "CollectAll";
    static constexpr const char* kCollectCounter = "CollectCounter";
    static constexpr const char* kSearchButton = "SearchButton";
    static constexpr const char* kPageBackground = "Background";
    static constexpr const char* kPageTitle = "PageTitle";
    static constexpr const char* kRowTitle1 = "RowTitle1";
    static constexpr const char* kRowTitle2 = "RowTitle2";
    static constexpr const char* kSaveButton = "SaveButton";
    static constexpr const char* kLabel = "Label";
    static constexpr const char* kPlaceholder = "Placeholder";
    static constexpr const char* kInputText = "Text";
    static constexpr const char* kApplyPart = "Apply";
    static constexpr const char* kApplyCaption = "ApplyCaption";
    static constexpr const char* kFriendPart = "Friend";
    static constexpr const char* kFriendStatus = "Status";
    static constexpr const char* kPopupPicture = "Picture";
    static constexpr const char* kPopupTitle = "Title";
    static constexpr const char* kPopupName = "Name";
    static constexpr const char* kPopupLevel = "IntimacyLevel";
    static constexpr const char* kPopupIntimacy = "IntimacyText";
    static constexpr const char* kIntimacyRow = "IntimacyRow";
    static constexpr const char* kIntimacyFill = "Fill";
    static constexpr const char* kPopupProfile[3] = {"Profile1", "Profile2", "Profile3"};
    static constexpr const char* kButtonSprite = "FriendButton";
    static constexpr const char* kButtonOnSprite = "FriendButtonOn";
    static constexpr const char* kButtonOffSprite = "FriendButtonOff";
    static constexpr const char* kPopupTexture = "FriendPopupBack";
    static constexpr const char* kProfileTexture = "FriendProfileBack";
    // Between the gift item's name and the amount question of the give-item dialog.
    static constexpr const char16_t* kGiftTextSeparator = u"\n";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool shown) override { OnShowHook(shown); }
    void OnDestroy() override;

    // ---- Tabs, pages and lists ----
    void OnShowHook(bool shown);
    void OnCloseButton();
    // The tab buttons' stored calls carry a whole number; the tab is a byte.
    void SelectTabNumber(int32_t tab) { SelectTab(static_cast<uint8_t>(tab)); }
    void SelectTab(uint8_t tab) override;
    void UpdateTabs();
    void Refresh() override;
    void OnDataChanged(int32_t what) override;
    void RebuildFriendList();
    void RebuildGiftList() override;
    void RequestUnknownInfos() override;
    void UpdateCollectCounter() override;
    void UpdateFriendCountLabel();
    void OnToggleButton(int32_t which);
    void HideGiftTabBadge() override;
    void RefreshFriendItems() override;
    System::Ref<System::String> GetProfileInput(int32_t index) override;
    void SetProfileInput(int32_t index, const System::Ref<System::String>& text) override;

    // ---- Slots ----
    void FillSlot(int32_t row, int32_t column, const FriendCellSlot& slot);
    static System::Ref<System::String> GetRankName(int32_t code);
    void ShowFriendStatus(uint8_t kind, const System::Ref<ZorvoEngine::Transform>& panel, const ChatLine& info,
                          const FriendCellSlot& slot);
    static void ShowTimeSince(const System::Ref<ZorvoEngine::UI::Text>& text, double oleDays);
    void BindIndexedClick(const System::Ref<ZorvoEngine::UI::Button>& button, void (Win105View::*callback)(int32_t),
                          int32_t index);

    // ---- Actions ----
    void OnAcceptButton(int32_t index);
    void OnRefuseButton(int32_t index);
    void OnSendGiftButton(int32_t index);
    void OnGiveItemButton(int32_t index);
    void OnCollectButton(int32_t index);
    void OnDetailsButton(int32_t index);
    void OnSendAllButton();
    void OnCollectAllButton();
    void OnSearchButton();
    void OnSaveProfileButton();
    void RequestSelectedDetails();
    void OnRelationButton(int32_t op);
    void SendOpForSelected(uint8_t op);
    void SendSearch();
    void OnDialogButton(int32_t data) override;
    void OnGiveItemCount(int32_t count);

    // ---- The detail popup ----
    void ShowDetailPopup(bool show) override;
    // The layout's buttons pass a whole number (0 hides the popup).
    void ShowDetailPopupNumber(int32_t show) { ShowDetailPopup(show != 0); }
    void ShowIntimacy(uint16_t points);
    void SetIntimacyBar(uint16_t shownPoints, uint16_t level);
    // Places the role's first appearance under the parent through the object pool.
    static void StartRoleModel(int32_t roleId, const System::Ref<ZorvoEngine::Transform>& parent, int32_t spawnId);

    // For tests.
    int32_t GetSelectedIndex() const { return SelectedIndex; }
    uint8_t GetSortOrder() const { return SortOrder; }
    bool GetSearchById() const { return SearchById; }
    bool GetInfosRequested() const { return InfosRequested; }
    // The slider dialog's bounds of the last give-item question (0 before one).
    int32_t LastSliderMax = 0;
    // When set, hears the role id and parent of each role model instead of the object pool (tests).
    static inline std::function<void(int32_t, ZorvoEngine::Transform*)> RoleModelStarted;

    std::vector<ChatFlagEntry> GiftEntries;
    std::vector<uint32_t> SearchIds;
    std::vector<uint32_t> MissingIds;

private:
    // The friend a row's button chose, by id: an answer asked for later (the delete's question, the
    // gift's count, the card's buttons) acts on that friend wherever a refilled list puts him, and on
    // no one once he is gone.
    ChosenRow<uint32_t> m_ChosenFriend;
    void ChooseRow(int32_t index);
    int32_t ChosenFriendIndex() const;
    System::Ref<ZorvoEngine::GameObject> Page(int32_t tab);
    System::Ref<ZorvoEngine::GameObject> PageChild(int32_t tab, const char* name);
    void FillList(const System::Ref<RecyclingScrollList>& list, size_t count);
    // A message box whose confirm button calls OnDialogButton with the data.
    void ShowDialog(int32_t titleId, int32_t textId, int32_t labelId, int32_t data);
    void ShowSearchPlaceholder();
};
} // namespace Game
