#pragma once
// Window 91 on its prefab: crafting. The recipes stand in a grid of three a row under five tabs (the
// equipment tab with a drop-down of sub-categories). A chosen recipe shows its product (page 0);
// the recipe page (page 1) shows the product over its materials with the owned and needed counts,
// the rate and the cost; a material is picked piece by piece through the bag window, shown with its
// attribute lines (page 2), or followed to its own recipe, the chain of recipes standing above as
// breadcrumbs. The craft button checks the recipe, asks how many and sends the request.

#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3/Win91View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Tweening
{
class Sequence;
} // namespace Tweening

namespace Game
{
namespace Crafting
{
#define GAME_CRAFT_INFO_BLOCK_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<ZorvoEngine::RectTransform>, rect, Public)

// A text block of the product page that grows with its text.
GAME_DECLARE_VALUE_STRUCT(InfoBlock, GAME_CRAFT_INFO_BLOCK_FIELDS);

#define GAME_CRAFT_ITEM_DETAIL_PANEL_FIELDS(F)                                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, qualityFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, typeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, flagText, Public)                                      \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, scroll, Public)                                  \
    F(System::Ref<System::Array<InfoBlock>>, blocks, Public)

// Page 0: the selected product.
struct ItemDetailPanel
{
    ZORVO_VALUE_TYPE(ItemDetailPanel)
    ZORVO_DECLARE_FIELDS(GAME_CRAFT_ITEM_DETAIL_PANEL_FIELDS)

    static constexpr int32_t kLevelText = 20556;
    static constexpr int32_t kFlagSetText = 20137;
    static constexpr int32_t kFlagClearText = 20136;

    void SetIcon(uint16_t itemId, uint8_t quality);
    void SetName(const System::Ref<System::String>& name, uint8_t quality);
    void SetTypeText(const System::Ref<System::String>& text);
    void SetDescription(const System::Ref<System::String>& text);
    // Level 0 keeps the text shown before.
    void SetLevel(uint16_t level);
    void SetFlagText(bool flag);
    // Block 0 the first text, block 1 (hidden when empty) the second below it; the content's
    // height follows, scrolling from 195 up.
    void LayoutInfo(const System::Ref<System::String>& first, const System::Ref<System::String>& second);
    void Show(const ItemInfo& item);
    float ContentHeight() const { return m_ContentHeight; }

private:
    float m_ContentHeight = 0;
};

#define GAME_CRAFT_RECIPE_PANEL_FIELDS(F)                                                        \
    F(System::Ref<System::Array<ItemCell>>, cells, Public)                                       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, countTexts, Public)       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, connectors, Public)      \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, rateText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, craftButtonImage, Public)

// Page 1: the product (cell 0) over its materials (cells 1-4) with their connectors, the cost,
// the rate and the craft button's look.
struct RecipePanel
{
    ZORVO_VALUE_TYPE(RecipePanel)
    ZORVO_DECLARE_FIELDS(GAME_CRAFT_RECIPE_PANEL_FIELDS)

    static constexpr int32_t kCountText = 20146;
    static constexpr int32_t kCostText = 20536;
    static constexpr const char* kMiddleConnector = "craft_link_mid";
    static constexpr const char* kEndConnector = "craft_link_end";
    static constexpr const char* kCraftSprite = "btn_orange";
    static constexpr const char* kNoCraftSprite = "btn_grey";

    void Show(uint16_t recipeId);
    // The number of materials the last Show laid out.
    int32_t MaterialCount() const { return m_Materials; }

private:
    int32_t m_Materials = 0;
};

#define GAME_CRAFT_MATERIAL_INFO_PANEL_FIELDS(F)                                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, scroll, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, attrRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, attrTitle, Public)                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, attrLines, Public)        \
    F(System::Ref<ZorvoEngine::RectTransform>, attrRect, Public)

// Page 2: a material's name and attribute lines.
struct MaterialInfoPanel
{
    ZORVO_VALUE_TYPE(MaterialInfoPanel)
    ZORVO_DECLARE_FIELDS(GAME_CRAFT_MATERIAL_INFO_PANEL_FIELDS)

    static constexpr int32_t kAttrTitleText = 20500;

    void Show(const ItemInfo& material);
    float ContentHeight() const { return m_ContentHeight; }

private:
    float m_ContentHeight = 0;
};
} // namespace Crafting

#define GAME_RECIPE_GRID_CELL_FIELDS(F)                                                          \
    F(System::Ref<System::Array<ItemCell>>, slots, Public)                                       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, flagMarks, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, craftMarks, Public)

// A row of the recipe grid: three recipes.
class RecipeGridCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(RecipeGridCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_RECIPE_GRID_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override;
};

#define GAME_CHAIN_CELL_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, arrow, Public)                                       \
    F(ItemCell, cell, Public)

// A breadcrumb of the recipe chain.
class ChainCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChainCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAIN_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_WIN91_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, dropDownButtons, Public) \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, dropDownLabels, Public)   \
    F(Crafting::ItemDetailPanel, itemPanel, Public)                                              \
    F(System::Ref<ZorvoEngine::GameObject>, chainPanel, Public)                                  \
    F(System::Ref<RecyclingScrollList>, chainList, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, chainDrag, Public)                               \
    F(Crafting::RecipePanel, recipePanel, Public)                                                \
    F(Crafting::MaterialInfoPanel, materialPanel, Public)                                        \
    F(System::Ref<RecyclingScrollList>, grid, Public)                                            \
    F(System::Ref<ZorvoEngine::GameObject>, subCategoryBar, Public)                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, pages, Public)          \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, tabButtons, Public)

class Win91Window final : public UIWindow, public Win91View
{
    ZORVO_CLASS(Win91Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN91_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 91;
    static constexpr int32_t kPerRow = 3;
    static constexpr int32_t kEmptyText = 21244;
    static constexpr int32_t kCannotCraftText = 21696;
    static constexpr int32_t kWarnTitleText = 20336;
    static constexpr int32_t kWarnBodyText = 21752;
    static constexpr int32_t kSliderTitleText = 20501;
    static constexpr int32_t kSliderBodyText = 20173;
    static constexpr int32_t kBagFullTitleText = 28097;
    static constexpr int32_t kBagFullBodyText = 28009;
    static constexpr int32_t kBagFullButtonText = 20001;
    static constexpr int32_t kNoPick = -1;
    // The drop-down's labels, head first.
    static constexpr std::array<int32_t, 7> kDropDownTexts{91100, 91101, 91102, 91103, 91104, 91105, 91106};
    // The tab buttons' names, by tab; the drop-down buttons' names, by sub-category choice (the
    // head last); the recipe page's material cells' names.
    static constexpr std::array<const char16_t*, 5> kTabNames{u"TabAll", u"TabEquipment", u"TabGems", u"TabGoods", u"TabFurniture"};
    static constexpr std::array<const char16_t*, 7> kSubNames{u"Sub114", u"Sub113", u"Sub112", u"Sub111", u"Sub110", u"SubWeapons", u"SubHead"};
    static constexpr std::array<const char16_t*, 4> kMaterialNames{u"Material0", u"Material1", u"Material2", u"Material3"};

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // ---- The face ----
    int32_t GetTab() const override { return m_Tab; }
    uint16_t GetRecipeId() const override { return m_RecipeId; }
    void RefreshItems() override;
    void ResetPicks(uint16_t recipeId) override;
    void ShowPage(int32_t page) override;
    void SetPick(int32_t slotId) override;

    // ---- Buttons ----
    void OnClose();
    void OnTab(const System::Ref<ZorvoEngine::GameObject>& button);
    void OnSubCategory(const System::Ref<ZorvoEngine::GameObject>& button);
    void ToggleDropDown();
    void OnRecipePage();
    void OnBack();
    void OnMaterial(const System::Ref<ZorvoEngine::GameObject>& cell);
    void OnSource();
    void OnCompose();
    // The grid slot's and the chain cell's clicks.
    void OnGridSlot(int32_t index);
    void OnChainCell(int32_t index);

    void Reload();
    void Select(int32_t index);
    void RefreshGrid();
    void RefreshChain();
    void FillGridCell(int32_t row, RecipeGridCell& cell);
    void FillChainCell(int32_t index, ChainCell& cell);
    void Compose(int32_t count);

    // State the tests read.
    int32_t GetPage() const { return m_Page; }
    int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    int32_t GetMaterialIndex() const { return m_MaterialIndex; }
    int32_t GetChainPosition() const { return m_ChainPosition; }
    const std::vector<uint16_t>& GetChainItems() const { return m_ChainItems; }
    const std::vector<uint16_t>& GetChainRecipes() const { return m_ChainRecipes; }
    const std::map<uint16_t, std::array<int32_t, 4>>& GetPicks() const { return m_Picks; }
    bool IsDropDownOpen() const { return m_DropDownOpen; }

private:
    void ShowSubCategoryBar(bool shown);
    void CheckCraftable();
    void SelectTabControl();
    void WireDropDown();
    void ShowPicked(const ComposeEntry& entry);
    bool HasItemRow(uint16_t itemId) const;

    int32_t m_Tab = 0;
    uint16_t m_RecipeId = 0;
    ComposeEntry m_Selected{};
    // The recipe picked in the grid, by its id: the frame stands on it wherever a refilled grid puts
    // it, as the craft button acts on it.
    ChosenRow<uint16_t> m_ChosenRecipe;
    int32_t m_Page = 0;
    int32_t m_SelectedIndex = 0;
    int32_t m_MaterialIndex = 0;
    int32_t m_ChainPosition = 0;
    std::vector<uint16_t> m_ChainItems;
    std::vector<uint16_t> m_ChainRecipes;
    std::map<uint16_t, std::array<int32_t, 4>> m_Picks;
    uint8_t m_PickQuality = 3;
    bool m_DropDownOpen = false;
    System::Ref<Tweening::Sequence> m_DropDownTween;
    // Whether each recipe of the shown list can be made, answered in one pass over the bag before
    // the grid's cells are filled.
    std::vector<bool> m_Craftable;
};

void RegisterCraftWindowScripts();
} // namespace Game
