#pragma once
// Window 18 on its prefab: a frame hosting one page panel at a time, the roles page or the items
// page, each listing what may be given up, up to ten entries selected into a grid of five a row,
// the two totals of what the selection is worth and the two action buttons (select up to ten,
// give up). The third tab asks for the shop's slots. The panels fill the frame through its
// setters; every state of the feature lives in the window-18 controller.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3Panels/Win18View.h"
#include "Game/Player/SpendRule.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
// A tab of the tab bar: a reference the window never reads, the background, the object shown on
// the chosen tab only, the label.
#define GAME_WIN18_TAB_GROUP_FIELDS(F)                                                           \
    F(System::Ref<System::Object>, extra, Public)                                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, selectedObject, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)
GAME_DECLARE_VALUE_STRUCT(Win18TabGroup, GAME_WIN18_TAB_GROUP_FIELDS);

#define GAME_WIN18_CURRENCY_GROUP_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, amount, Public)
GAME_DECLARE_VALUE_STRUCT(Win18CurrencyGroup, GAME_WIN18_CURRENCY_GROUP_FIELDS);

// The widgets of a main-list cell.
#define GAME_WIN18_LIST_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, selectButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, infoButton, Public)                                  \
    F(System::Ref<System::Object>, extra, Public)                                                \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, contentRoot, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, tintGraphic, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, badgeImage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, markerObject, Public)

// The main list's cell: on its update it asks the window's current panel to fill it.
class Win18ListCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win18ListCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN18_LIST_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

// The widgets of one slot of the selection grid.
#define GAME_WIN18_GRID_SLOT_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Button>, slotButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, shownObject, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, markerObject, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, hiddenObject, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, badgeImage, Public)                                   \
    F(System::Ref<System::Object>, extra, Public)
GAME_DECLARE_VALUE_STRUCT(Win18GridSlot, GAME_WIN18_GRID_SLOT_FIELDS);

#define GAME_WIN18_GRID_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<Win18GridSlot>>, slots, Public)

// A row of the selection grid: five slots, filled by the window's current panel.
class Win18GridRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win18GridRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN18_GRID_ROW_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override;
};

class GiveUpWindow;

// The page panel contract.
class IWin18Panel
{
public:
    virtual ~IWin18Panel() = default;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual void Refresh() = 0;
};
class IWin18Tabs
{
public:
    virtual ~IWin18Tabs() = default;
    virtual void OnTabClicked(const System::Ref<ZorvoEngine::GameObject>& tab) = 0;
    virtual void ApplyTabLabels() = 0;
};
class IWin18Buttons
{
public:
    virtual ~IWin18Buttons() = default;
    virtual void AutoSelect() = 0;
    virtual void Confirm() = 0;
};
class IWin18ListCells
{
public:
    virtual ~IWin18ListCells() = default;
    virtual void FillListCell(int32_t position, Win18ListCell& cell) = 0;
};
class IWin18GridCells
{
public:
    virtual ~IWin18GridCells() = default;
    virtual void FillGridRow(int32_t row, const System::Ref<System::Array<Win18GridSlot>>& slots) = 0;
};

// What the two pages share: the tab labels, the currency icons, the selection's actions and the
// Show and Refresh steps around the page's own list and totals.
class Win18PagePanel : public IWin18Panel, public IWin18Tabs, public IWin18Buttons, public IWin18ListCells, public IWin18GridCells
{
public:
    static constexpr int32_t kMaxSelected = 10;
    // Pick ten with every entry of the page picked already.
    static constexpr int32_t kAllPickedText = 21506;
    // The names of the three tab objects (a name not among them is the first page).
    static constexpr const char* kTabNames[3] = {"TabRoles", "TabItems", "TabSlots"};

    explicit Win18PagePanel(GiveUpWindow& window) : m_Window(window) {}

    void Show() override;
    void Close() override;
    void Refresh() override;
    void OnTabClicked(const System::Ref<ZorvoEngine::GameObject>& tab) override;
    void ApplyTabLabels() override;
    void AutoSelect() override;

    // The list cell's select action and the grid slot's remove action.
    void SelectAt(int32_t position);
    void RemoveAt(int32_t selectionIndex);
    // The totals of the selection, written to the window (the first sum to the second total text).
    void ShowTotals();
    // What the page shows of the state drawn again as it stands: the purses, the totals and the
    // rows and picks shown; the list and the picks themselves stay.
    void DrawState();

protected:
    virtual int32_t Page() const = 0;
    virtual const uint16_t* IconIds() const = 0;
    virtual uint32_t Amount(int32_t i) const = 0;
    virtual void BuildList() = 0;
    virtual int32_t EntryCount() const = 0;
    virtual void ComputeTotals(uint32_t& first, uint32_t& second) const = 0;
    virtual int32_t EmptyHintText() const = 0;
    virtual int32_t EmptyListText() const = 0;
    // Before picks are made: the list the picks are read from is the page's own.
    virtual void BeforePicks() {}
    // What giving up the entry at a position asks of the player: an entry the shared spend rule
    // refuses (a general standing in a formation) is listed as one that cannot be picked, and its
    // pick says why instead of picking it.
    virtual Spend::Ask PickAsk(int32_t) const { return {}; }
    bool Pickable(int32_t position) const { return Spend::Check(PickAsk(position)) == Spend::Refusal::None; }
    void ShowPickable(Win18ListCell& cell, int32_t position) const;
    void ShowAmounts();
    void ShowLists();
    void AfterSelectionChanged();
    void BindCellButtons(Win18ListCell& cell, int32_t position);

    GiveUpWindow& m_Window;
    int32_t m_CellPosition = 0;
    int32_t m_GridPosition = 0;
};

// Page 0: the player's roles but the own character and busy roles.
class Win18RolesPanel final : public Win18PagePanel
{
public:
    using Win18PagePanel::Win18PagePanel;
    void Confirm() override;
    void FillListCell(int32_t position, Win18ListCell& cell) override;
    void FillGridRow(int32_t row, const System::Ref<System::Array<Win18GridSlot>>& slots) override;

protected:
    int32_t Page() const override { return 0; }
    const uint16_t* IconIds() const override;
    uint32_t Amount(int32_t i) const override;
    void BuildList() override;
    int32_t EntryCount() const override;
    void ComputeTotals(uint32_t& first, uint32_t& second) const override;
    int32_t EmptyHintText() const override { return 21446; }
    int32_t EmptyListText() const override { return 21503; }
    // A pick keeps the role it names as the shared list has it: the list is built the page's way
    // first (the role card opened over the page builds it its own way).
    void BeforePicks() override { BuildSharedList(); }
    Spend::Ask PickAsk(int32_t position) const override;
    // The role index at a list position, 255 for none.
    uint8_t RoleAt(int32_t position) const;

private:
    // The role list is shared with features that build it with filters of their own: the page
    // reads its positions from the copy it took when it built the list, and builds the shared list
    // again before the controller sends, so that a pick goes stale only when the roles changed.
    static void BuildSharedList();
    std::vector<uint8_t> m_RoleIndexes;
};

// Page 1: the bag's items of list kind 0.
class Win18ItemsPanel final : public Win18PagePanel
{
public:
    using Win18PagePanel::Win18PagePanel;
    void Confirm() override;
    void FillListCell(int32_t position, Win18ListCell& cell) override;
    void FillGridRow(int32_t row, const System::Ref<System::Array<Win18GridSlot>>& slots) override;

protected:
    int32_t Page() const override { return 1; }
    const uint16_t* IconIds() const override;
    uint32_t Amount(int32_t i) const override;
    void BuildList() override;
    int32_t EntryCount() const override;
    void ComputeTotals(uint32_t& first, uint32_t& second) const override;
    int32_t EmptyHintText() const override { return 21447; }
    int32_t EmptyListText() const override { return 21501; }
};

#define GAME_GIVE_UP_WINDOW_FIELDS(F)                                                            \
    F(System::Ref<System::Array<Win18TabGroup>>, tabGroups, Public)                              \
    F(System::Ref<System::Array<Win18CurrencyGroup>>, currencyGroups, Public)                    \
    F(System::Ref<ZorvoEngine::GameObject>, section1, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, section2, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, totalIconA, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, totalIconB, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, headerText, Public)                                    \
    F(System::Ref<ZorvoEngine::Behaviour>, auxComponent, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, section4, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, captionText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, autoSelectButtonText, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Text>, confirmButtonText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, totalsCaptionText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, totalTextA, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, totalTextB, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, emptyHintText, Public)                                 \
    F(System::Ref<RecyclingScrollList>, selectedGrid, Public)                                    \
    F(System::Ref<RecyclingScrollList>, mainList, Public)

class GiveUpWindow final : public UIWindow, public Win18View
{
    ZORVO_CLASS(GiveUpWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_GIVE_UP_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 18;
    static constexpr int32_t kGridPerRow = 5;
    static constexpr const char* kEmptySlotSprite = "giveup_slot_empty";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // The page shown follows the state: a purse its give-up fills, or another reply, changes what
    // it shows at once (the page's own DrawState).
    void RefreshFromState() override;

    void ShowPage();
    void HighlightTab(int32_t page);
    void OnTabClicked(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnAutoSelectButton();
    void OnConfirmButton();
    void OnClose();
    void OnBack();
    void RefreshCurrentPage() override;

    // ---- The panels' setters ----
    void SetTabLabels(const int32_t* textIds, int32_t count);
    void SetSections(int32_t flags);
    void SetCurrencyIcons(const uint16_t* itemIds, int32_t count);
    void SetCurrencyAmounts(const uint32_t* amounts, int32_t count);
    void SetHeader(int32_t textId);
    void SetListCaption(int32_t textId);
    void SetTotalsCaption(int32_t textId);
    void SetButtonCaptions(int32_t firstId, int32_t secondId);
    void SetTotals(uint32_t a, uint32_t b);
    void SetTotalIcons(const uint16_t* itemIds);
    void SetEmptyHint(bool show, int32_t textId);
    void SetMainListCount(int32_t n);
    void ScrollMainList(int32_t index);
    void RefreshMainList();
    void SetupSelectedGrid();
    void RefreshSelectedGrid();

    Win18PagePanel* CurrentPanel() const { return m_Current; }

private:
    std::unique_ptr<Win18RolesPanel> m_Roles;
    std::unique_ptr<Win18ItemsPanel> m_Items;
    Win18PagePanel* m_Current = nullptr;
};

// The give-up window's classes, registered as the player registers its script classes.
void RegisterGiveUpWindowScripts();
} // namespace Game
