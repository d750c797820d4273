#pragma once
// Window 71, the item bag window. One window serves five pages (its open argument): the bag by
// category (0), the candidates for a role's equipment position (1), the window-80 selection (2)
// and the one-record picks of windows 91 (3) and 133 (4). The window owns the shared widgets (a
// list of four cells per row, the count text, the detail panel, the side tabs, six category tabs,
// the equipment action popup and objects switched per page); the page decides what the list holds,
// what a cell shows and what the panel's buttons do. The list itself lives in Win71Ctrl.

#include "Game/Bag/Win71View.h"
#include "Game/BagWindows/ItemDetailPanel.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <array>
#include <memory>

namespace Game
{
// The pages' interfaces: the window calls a page only through them, testing for each.
class IWin71GridPage
{
public:
    virtual ~IWin71GridPage() = default;
    virtual int32_t GetCellCount() = 0;
    virtual void FillRow(int32_t row, System::Array<ItemCell>& cells) = 0;
};
class IWin71SelectionPage
{
public:
    virtual ~IWin71SelectionPage() = default;
    virtual void SetCurrentIndex(int32_t index) = 0;
    virtual bool HasSelection() const = 0;
    virtual void ShowSelected(int32_t index) = 0;
    virtual void ReloadList() = 0;
};
class IWin71PageLifecycle
{
public:
    virtual ~IWin71PageLifecycle() = default;
    virtual void Show() = 0;
    virtual void Close() = 0;
    // Put away for a window a tap here opens (a Go, a link), whose way back brings the bag back:
    // it comes back where the person left it (the same kind, the same item); by default as Close.
    virtual void StepAway() { Close(); }
};
class IWin71TabbedPage
{
public:
    virtual ~IWin71TabbedPage() = default;
    virtual void OnTabClicked(const System::Ref<ZorvoEngine::GameObject>& tab) = 0;
    virtual void ApplyTabLabels() = 0;
    // The tab chosen for the player (the guide): taken even when its list is empty.
    virtual void SelectTab(int32_t tab) = 0;
};

class Win71Window;

// The base of the five pages: the window they belong to and their panel flags.
class Win71PageBase
{
public:
    explicit Win71PageBase(Win71Window& window, int32_t flags) : m_Window(window), m_Flags(flags) {}
    virtual ~Win71PageBase() = default;
    int32_t PanelFlags() const { return m_Flags; }

protected:
    Win71Window& m_Window;
    int32_t m_Flags;
};

#define GAME_WIN71_TAB_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, caption, Public)

// A tab: its button and caption.
GAME_DECLARE_VALUE_STRUCT(Win71TabButton, GAME_WIN71_TAB_FIELDS);

#define GAME_WIN71_ACTION_SECTION_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, title, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, description, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)

// One section of the equipment action popup.
GAME_DECLARE_VALUE_STRUCT(Win71ActionSection, GAME_WIN71_ACTION_SECTION_FIELDS);

#define GAME_LIST_CELL_FORWARDER_FIELDS(F) F(System::Ref<System::Array<ItemCell>>, cells, Public)

// The row of window 71's list: four cells, filled by the page the window shows.
class ListCellForwarder final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ListCellForwarder, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_LIST_CELL_FORWARDER_FIELDS)

public:
    static constexpr int32_t kCellCount = 4;
    void Ctor();
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    // Nothing while window 71 is not loaded or its page is not a grid page.
    void UpdateCell(int32_t row);
    void SetIndex(int32_t index) override { UpdateCell(index); }
};

#define GAME_WIN71_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<System::Array<Win71TabButton>>, categoryTabs, Public)                          \
    F(ItemDetailPanel, detailPanel, Public)                                                      \
    F(System::Ref<System::Array<Win71TabButton>>, sideTabs, Public)                              \
    F(System::Ref<RecyclingScrollList>, cellList, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::Behaviour>, detailBehaviour, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, detailObject, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, detailArea, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, emptyPlaceholder, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, flagA, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, flagB, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, flagC, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, flagD, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, flagF, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, flagG, Public)                                       \
    F(System::Ref<ZorvoEngine::RectTransform>, listPanel, Public)                                \
    F(System::Ref<ZorvoEngine::RectTransform>, listViewport, Public)                             \
    F(System::Ref<ZorvoEngine::RectTransform>, thirdRect, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, fragmentMark, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, equipPopup, Public)                                  \
    F(System::Ref<System::Array<Win71ActionSection>>, actionSections, Public)                    \
    F(System::Ref<ZorvoEngine::GameObject>, combineMark1, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, combineMark2, Public)                                \
    F(System::Boolean, sideTabsOpen, Private)

class Win71Window final : public UIWindow, public Win71View
{
    ZORVO_CLASS(Win71Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN71_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 71;
    static constexpr int32_t kSideTabCount = 8;
    // The side tabs' captions and their objects' names (data of the window's layout).
    static constexpr int32_t kSideTabTexts[kSideTabCount] = {21201, 21202, 21203, 21204, 21205, 21206, 21207, 21208};
    static constexpr const char16_t* kSideTabNames[kSideTabCount] = {u"SideTab0", u"SideTab1", u"SideTab2", u"SideTab3",
                                                                     u"SideTab4", u"SideTab5", u"SideTab6", u"SideTab7"};
    // The kinds the first seven side tabs filter by (0: the weapon kinds).
    static constexpr int32_t kSideTabKinds[7] = {115, 114, 113, 112, 111, 110, 0};
    static constexpr const char16_t* kActionPictures[3] = {u"bag_action_detail", u"bag_action_refine", u"bag_action_forge"};
    static constexpr const char16_t* kActionButtonOn = u"button_action_on";
    static constexpr const char16_t* kActionButtonOff = u"button_action_off";

    void Ctor();
    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn071ItemBag"); }
    void OnInit() override;
    void Start();
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShow(bool shown) override;
    void OnDestroy() override;

    // ---- Win71View (the controller and the replies) ----
    void ShowPage() override;
    void ReloadPage() override;
    void UpdateCountText() override;
    void RefreshList() override;
    void ScrollToCell(int32_t index) override;
    void ScrollToLast() override;
    void SelectTab(uint8_t tab) override;

    // ---- For the pages ----
    void ShowSelected(int32_t index);
    void UpdateGrid();
    void ClosePage();
    // Put away for the window a tap here opens, to come back as it was.
    void StepAwayPage();
    void ApplyPanelFlags(int32_t flags);
    void SetTabButtonLabels(const int32_t* ids, int32_t count);
    void HighlightTabButton(int32_t index);
    void ShowEquipActions(const ItemInfoRef& item);
    void HideEquipActions();
    void ClearSelection();
    void SetDetailVisible(bool has);
    void SetNoDetailMode(bool on);
    void ShowFlagF(bool shown);
    void ShowFlagG(bool shown);
    void ShowFragmentMark(bool shown);
    void ShowCombineMarks(bool shown);
    void ToggleSideTabs();
    // 1 when the tab's kind became the list, 0 when the bag holds nothing of it (the notice says
    // so), -1 for a tab that filters nothing.
    int32_t FilterByButton(const System::Ref<ZorvoEngine::GameObject>& tab);
    bool SideTabsOpen() const { return sideTabsOpen; }
    void ForwardTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnEquipActionDetail(const ItemInfoRef& item);
    void OnEquipActionMode(int32_t mode, const ItemInfoRef& item);
    void RequestFlag10005();

    Win71PageBase* CurrentPage() const { return m_Current; }
    ItemDetailPanel& Panel() { return detailPanel; }
    bool IsCurrentBagPage() const;
    int32_t LastGridCount() const { return m_GridCount; }

private:
    void ApplyLayout(bool pageTwo);
    void BindSideTabs();
    void ApplyPageTabs();
    Win71PageBase* PageOf(int32_t number);
    template<class I>
    I* As() const
    {
        return dynamic_cast<I*>(m_Current);
    }
    void FillActionSection(int32_t index, bool available, const System::Ref<System::String>& title,
                           const System::Ref<System::String>& body, std::function<void()> action);

    std::array<std::unique_ptr<Win71PageBase>, 5> m_Pages;
    Win71PageBase* m_Current = nullptr;
    int32_t m_GridCount = 0;
};
} // namespace Game
