#pragma once
// Window 74, the market: the controls of both pages and three lists (the category tree, the
// entries, the bag), with everything page-specific left to the page of the current mode, the buy
// page (0) or the sell page (1). The controller and the replies reach the page through the window.

#include "Game/Bag/Win74Ctrl.h"
#include "Game/Bag/Win74View.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <memory>
#include <vector>

namespace Game
{
class Win74RowCell;
class Win74Window;

// The operations every market page offers, in this order.
class Win74PageBase
{
public:
    explicit Win74PageBase(Win74Window& window) : m_Window(window) {}
    virtual ~Win74PageBase() = default;
    virtual void Exit() = 0;
    virtual void Refresh() = 0;
    virtual void Enter() = 0;
    virtual void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab) = 0;
    virtual void FillRow(int32_t row, Win74RowCell& cell) = 0;

protected:
    Win74Window& m_Window;
};

// The sell page's bag tabs.
class Win74BagTabs
{
public:
    virtual ~Win74BagTabs() = default;
    virtual void OnBagTabClick(const System::Ref<ZorvoEngine::GameObject>& tab) = 0;
};

#define GAME_WIN74_TAB_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, graphicA, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, graphicB, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, highlight, Public)

GAME_DECLARE_VALUE_STRUCT(Win74Tab, GAME_WIN74_TAB_FIELDS);

#define GAME_WIN74_BAG_TAB_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)

GAME_DECLARE_VALUE_STRUCT(Win74BagTab, GAME_WIN74_BAG_TAB_FIELDS);

#define GAME_WIN74_TREE_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, groupDecoration, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Graphic>, childMarker, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, clickButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, caption, Public)                                       \
    F(int32_t, rowIndex, Private)

// A row of the category tree (list 0).
class Win74TreeCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win74TreeCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN74_TREE_CELL_FIELDS)

public:
    void Ctor();
    void SetRow(int32_t row);
    void SetIndex(int32_t index) override { SetRow(index); }
    int32_t GetRowIndex() const { return rowIndex; }
    void OnClick();

private:
    MarketTreeNode m_Node;
};

#define GAME_WIN74_ROW_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Button>, rootButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, emptyGroup, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, contentGroup, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, emptyLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, quantityText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, shareButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, priceText, Public)                                     \
    F(ItemCell, itemCell, Public)

// A row of the entries list (list 1): a market row or a listing slot, filled by the page.
class Win74RowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win74RowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN74_ROW_CELL_FIELDS)

public:
    void SetRow(int32_t row);
    void SetIndex(int32_t index) override { SetRow(index); }
};

#define GAME_WIN74_BAG_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Button>, rootButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, quantityText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, valueText, Public)                                     \
    F(ItemCell, itemCell, Public)

// A row of the sell page's bag list (list 2).
class Win74BagCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win74BagCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN74_BAG_CELL_FIELDS)

public:
    void SetRow(int32_t row);
    void SetIndex(int32_t index) override { SetRow(index); }
};

#define GAME_WIN74_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<System::Array<Win74Tab>>, pageTabs, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, panelA, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelB, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelC, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelD, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelE, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelX, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, marketEmptyHint, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Button>, buyButton, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, searchButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, withdrawButton, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Button>, sellButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, searchInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::InputField>, priceInput, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, moneyText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, slotsText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, bagEmptyHint, Public)                                \
    F(System::Ref<System::Array<Win74BagTab>>, bagTabs, Public)                                  \
    F(System::Ref<RecyclingScrollList>, treeList, Public)                                        \
    F(System::Ref<RecyclingScrollList>, entryList, Public)                                       \
    F(System::Ref<RecyclingScrollList>, bagList, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::RawImage>, sellBanner, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, sellCaption, Public)

class Win74Window final : public UIWindow, public Win74View
{
    ZORVO_CLASS(Win74Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN74_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 74;
    static constexpr int32_t kSellCaptionText = 20480;
    static constexpr const char16_t* kSellBannerTexture = u"market_sell_banner";
    // The price box's own sell button, found by name below the box.
    static constexpr const char* kPriceSellButton = "PriceSell";

    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn074Market"); }
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void Close();
    // Each frame: the listings' time texts follow the server clock, the rows drawn again when one
    // of them has come to another age than the last frame found.
    void Update();

    void ShowPage(int32_t mode);
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnBagTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OpenWin85();

    System::Ref<RecyclingScrollList> GetTreeList() const { return treeList; }
    void SetPanels(int32_t bits);
    void SetTabVisual(int32_t mode);
    void SetBagTabLabels(const int32_t* ids, int32_t count);
    void SetBagTabVisual(int32_t index);
    void SetButtonEnabled(const System::Ref<ZorvoEngine::UI::Button>& button, bool enabled);
    void SetBuyHandler(std::function<void()> action);
    void SetSearchHandler(std::function<void()> action);
    void SetWithdrawHandler(std::function<void()> action);
    void SetSellHandler(std::function<void()> action);
    void RefreshMoney();
    void SetSlotsText(int32_t listed, int32_t usable);
    System::Ref<System::String> GetSearchText() const;
    void SetSearchText(const System::Ref<System::String>& text);
    System::Ref<System::String> GetPriceText() const;
    void SetPriceText(const System::Ref<System::String>& text);
    void ShowPricePanel(bool shown);
    bool IsPricePanelShown() const;
    void ShowMarketEmptyHint(bool shown);
    void ShowBagEmptyHint(bool shown);
    void ShowPanelX(bool shown);
    // Lists 0, 1 and 2; any other number does nothing.
    void SetListCount(int32_t count, int32_t list);
    void ResetList(int32_t list);
    void ScrollList(int32_t row, int32_t list);
    void RefreshList(int32_t list);

    Win74PageBase* CurrentPage() const { return m_Current; }
    bool IsSellPageCurrent() const;

    // ---- Win74View ----
    void RefreshPage() override;
    bool ShowsSellPage() override;
    void EnterPage() override;
    void HidePricePanel() override;
    bool IsTreeAnimating() override;
    void AnimateTreeInsert(const System::Ref<ZorvoEngine::GameObject>& cell, int32_t count) override;
    void AnimateTreeRemove(const System::Ref<ZorvoEngine::GameObject>& cell, int32_t count) override;
    void RefreshTree() override;
    void ShowTreeRow(int32_t row) override;
    std::vector<std::pair<int32_t, System::Ref<ZorvoEngine::GameObject>>> TreeCells() override;

private:
    System::Ref<RecyclingScrollList> ListOf(int32_t list) const;

    // The ages the listings of the page shown had at the last frame (Update).
    std::vector<int32_t> m_ListingAges;
    std::unique_ptr<Win74PageBase> m_BuyPage;
    std::unique_ptr<Win74PageBase> m_SellPage;
    Win74PageBase* m_Current = nullptr;
};
} // namespace Game
