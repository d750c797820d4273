#pragma once
// The market's pages: buying (the category tree, the listings of a category or a name search, the
// buy button) and selling (the player's five listing slots, the bag and the price panel). All the
// state they change is the controller's.

#include "Game/BagWindows/Win74Window.h"
#include "Game/Data/Rows/ItemRows.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win74BuyPage final : public Win74PageBase
{
public:
    static constexpr int32_t kPanels = 5;

    using Win74PageBase::Win74PageBase;
    void Exit() override;
    void Refresh() override;
    void Enter() override;
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab) override;
    void FillRow(int32_t row, Win74RowCell& cell) override;

    void OnBuyClick();
    void OnSearchClick();
    // False when no item name matched (the text stays).
    // The items of the kinds from lowest to highest whose names hold the search text.
    std::vector<uint16_t> NamedItems(uint8_t lowest, uint8_t highest) const;
    // The highest kind of an item: a search in every kind runs from 0 to it.
    static constexpr uint8_t kEveryKind = 254;
    bool NameMatches(const ItemRow& row) const;
    void UpdateButtons();
    void LoadTreeOrQuery();
    void OnTreeBuilt();
};

class Win74SellPage final : public Win74PageBase, public Win74BagTabs
{
public:
    static constexpr int32_t kPanels = 10;
    static constexpr int32_t kBagTabTexts[3] = {20127, 20474, 0};

    using Win74PageBase::Win74PageBase;
    void Exit() override;
    void Refresh() override;
    void Enter() override;
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab) override;
    void FillRow(int32_t row, Win74RowCell& cell) override;
    void OnBagTabClick(const System::Ref<ZorvoEngine::GameObject>& tab) override;

    void OnSellClick();
    void OpenSellPanel();
    void ReloadBag();
    // True when the selected slot is locked (its unlock path has then run).
    bool CheckSlotLocked();
    static int32_t CountUsableSlots();
    // The first listing slot the player may use that holds no listing; -1 when none is.
    static int32_t FirstFreeSlot();
    int32_t BagTab() const { return m_BagTab; }

private:
    int32_t m_BagTab = 0;
};
} // namespace Game
