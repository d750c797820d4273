#pragma once
// The five pages of window 71: the bag by category with its use, detail and preview buttons; the
// equipment candidates of a role's position; the window-80 multi-selection; the one-record picks
// of windows 91 and 133. Each keeps its own current index and selection flag between shows; the
// page list and the selected cell are the controller's.

#include "Game/BagWindows/Win71Window.h"

namespace Game
{
struct ItemRow;

// What every page of window 71 shares: a grid, a selection of one index and a lifecycle.
class Win71ListPage : public Win71PageBase, public IWin71GridPage, public IWin71SelectionPage, public IWin71PageLifecycle
{
public:
    using Win71PageBase::Win71PageBase;
    void SetCurrentIndex(int32_t index) override { m_CurrentIndex = index; }
    bool HasSelection() const override { return m_HasSelection; }
    void ReloadList() override {}
    int32_t CurrentIndex() const { return m_CurrentIndex; }

protected:
    // The record newly selected at the index: null when the index is outside the page list (then
    // nothing is selected) or is already the current one.
    ItemInfoRef Select(int32_t index);
    // Select, and the newly selected record shown in the window's panel with the three buttons its
    // row's flags allow (the row in `row` when asked for).
    ItemInfoRef SelectIntoPanel(int32_t index, ItemRow* row = nullptr);

    bool m_HasSelection = false;
    int32_t m_CurrentIndex = -1;
};

class Win71BagPage final : public Win71ListPage, public IWin71TabbedPage
{
public:
    static constexpr int32_t kFlags = 1439;
    // The category tabs' captions (the seventh is not shown).
    static constexpr int32_t kTabLabels[7] = {20150, 20151, 20152, 20153, 20154, 20155, 20156};

    explicit Win71BagPage(Win71Window& window) : Win71ListPage(window, kFlags) {}

    int32_t GetCellCount() override;
    void FillRow(int32_t row, System::Array<ItemCell>& cells) override;
    void ShowSelected(int32_t index) override;
    void ReloadList() override;
    void Show() override;
    void Close() override;
    void StepAway() override;
    void OnTabClicked(const System::Ref<ZorvoEngine::GameObject>& tab) override;
    void ApplyTabLabels() override;
    void SelectTab(int32_t tab) override;

    void UseSelected(const ItemInfoRef& item);
    void DetailSelected(const ItemInfoRef& item);
    void PreviewSelected(const ItemInfoRef& item);
    // True when the kind's own action ran (the table of kinds); false for a normal use.
    bool UseSpecialKind(const ItemInfoRef& item);
    void ShareToChat(const ItemInfoRef& item);

    int32_t Category() const { return m_Category; }
    bool CombineHint() const { return m_CombineHint; }

private:
    // The category's list shown, its first cell chosen.
    void ShowCategory(int32_t category, ItemInfoList list);

    int32_t m_Category = 0;
    bool m_CombineHint = false;
};

class Win71EquipPage final : public Win71ListPage
{
public:
    static constexpr int32_t kFlags = 137;

    explicit Win71EquipPage(Win71Window& window) : Win71ListPage(window, kFlags) {}

    int32_t GetCellCount() override;
    void FillRow(int32_t row, System::Array<ItemCell>& cells) override;
    void ShowSelected(int32_t index) override;
    void ReloadList() override;
    void Show() override;
    void Close() override;

    void EquipSelected(const ItemInfoRef& item);
    void ShowInWindow72(const ItemInfoRef& item);
    void ShowActions(const ItemInfoRef& item);

private:
    bool RoleBelow(const ItemInfo& item) const;
    void ColourButton1(bool below);

    bool m_CombineHint = false;
};

class Win71SelectPage final : public Win71ListPage
{
public:
    static constexpr int32_t kFlags = 192;

    explicit Win71SelectPage(Win71Window& window) : Win71ListPage(window, kFlags) {}

    int32_t GetCellCount() override;
    void FillRow(int32_t row, System::Array<ItemCell>& cells) override;
    void ShowSelected(int32_t index) override;
    void ReloadList() override;
    void Show() override;
    void Close() override;
};

// Pages 3 and 4: one record picked; its slot id goes to the controller and, on confirming, to the
// page's window (91 or 133).
class Win71PickPage : public Win71ListPage
{
public:
    static constexpr int32_t kFlags = 137;
    static constexpr int32_t kConfirmText = 20001;

    explicit Win71PickPage(Win71Window& window) : Win71ListPage(window, kFlags) {}

    int32_t GetCellCount() override;
    void FillRow(int32_t row, System::Array<ItemCell>& cells) override;
    void ShowSelected(int32_t index) override;
    void Show() override;
    void Close() override;
    void Confirm();

protected:
    virtual uint16_t& SlotOfPage() = 0;
    virtual void HandOver(uint16_t slot) = 0;
};

class Win71PickPage91 final : public Win71PickPage
{
public:
    using Win71PickPage::Win71PickPage;

protected:
    uint16_t& SlotOfPage() override;
    void HandOver(uint16_t slot) override;
};

class Win71PickPage133 final : public Win71PickPage
{
public:
    using Win71PickPage::Win71PickPage;

protected:
    uint16_t& SlotOfPage() override;
    void HandOver(uint16_t slot) override;
};
} // namespace Game
