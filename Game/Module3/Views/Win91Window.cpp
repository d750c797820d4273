#include "Game/Module3/Views/Win91Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win72Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Misc/TabColoring.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/ScrollRect.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(Crafting::InfoBlock, "Win91InfoBlock", GAME_CRAFT_INFO_BLOCK_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Crafting::ItemDetailPanel, "Win91ItemDetailPanel", GAME_CRAFT_ITEM_DETAIL_PANEL_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Crafting::RecipePanel, "Win91RecipePanel", GAME_CRAFT_RECIPE_PANEL_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Crafting::MaterialInfoPanel, "Win91MaterialInfoPanel", GAME_CRAFT_MATERIAL_INFO_PANEL_FIELDS)
GAME_DEFINE_CLASS(RecipeGridCell) { ZORVO_FIELDS(GAME_RECIPE_GRID_CELL_FIELDS) }
GAME_DEFINE_CLASS(ChainCell) { ZORVO_FIELDS(GAME_CHAIN_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win91Window)
{
    ZORVO_FIELDS(GAME_WIN91_WINDOW_FIELDS)
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnTab);
    ZORVO_METHOD(OnRecipePage);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnMaterial);
    ZORVO_METHOD(OnSource);
    ZORVO_METHOD(OnCompose);
}

void RegisterCraftWindowScripts()
{
    RecipeGridCell::StaticClass();
    ChainCell::StaticClass();
    Win91Window::StaticClass();
}

namespace
{
constexpr float kScrollFrom = 195;

Ref<Win91Window> Window() { return UIManager::GetWindowAs<Win91Window>(Win91Window::kWindowId); }
Win91Ctrl* Craft() { return Win91Ctrl::Instance(); }

Ref<ZorvoEngine::UI::Button> ButtonOf(const ItemCell& cell)
{
    return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
}

template<class T>
T* At(const Ref<System::Array<T>>& array, int32_t i)
{
    return array.Get() && i >= 0 && i < array->GetLength() ? &(*array)[i] : nullptr;
}

bool IsEquipment(uint8_t kind) { return kind >= 101 && kind <= 115; }

// The index of a name in a name table, -1 when it is not there.
template<size_t N>
int32_t IndexOfName(const std::array<const char16_t*, N>& names, const Ref<ZorvoEngine::GameObject>& object)
{
    if (IsDead(object.Get()))
        return -1;
    const Ref<String> name = object->get_name();
    for (size_t i = 0; i < N; ++i)
        if (String::Equals(name, String::New(names[i])))
            return static_cast<int32_t>(i);
    return -1;
}

float PreferredHeight(const Ref<ZorvoEngine::UI::Text>& text) { return IsDead(text.Get()) ? 0.0f : text->get_preferredHeight(); }

void SetHeight(const Ref<ZorvoEngine::RectTransform>& rect, float height)
{
    if (IsDead(rect.Get()))
        return;
    const Vector2 size = rect->get_sizeDelta();
    rect->set_sizeDelta(Vector2{size.x, height});
}

void SetY(const Ref<ZorvoEngine::RectTransform>& rect, float y)
{
    if (IsDead(rect.Get()))
        return;
    const Vector2 p = rect->get_anchoredPosition();
    rect->set_anchoredPosition(Vector2{p.x, y});
}

void SetContent(const Ref<ZorvoEngine::RectTransform>& content, const Ref<ZorvoEngine::UI::ScrollRect>& scroll, float height)
{
    SetHeight(content, height);
    if (!IsDead(content.Get()))
        content->set_anchoredPosition(Vector2{0, 0});
    if (!IsDead(scroll.Get()))
        scroll->set_enabled(height >= kScrollFrom);
}

bool Shown(const Ref<ZorvoEngine::GameObject>& go) { return !IsDead(go.Get()) && go->get_activeSelf(); }
} // namespace

// ---- Page 0: the product -----------------------------------------------------------------------

namespace Crafting
{
void ItemDetailPanel::SetIcon(uint16_t itemId, uint8_t quality)
{
    Module3Widgets::SetOverride(icon, GameUtil::GetItemIcon(itemId));
    Module3Widgets::SetOverride(qualityFrame, GameUtil::GetQualitySprite(quality));
}

void ItemDetailPanel::SetName(const Ref<String>& name, uint8_t quality)
{
    SetText(nameText, name);
    SetColour(nameText, UIPalette::GetQualityColor(static_cast<QualityGrade>(quality)));
}

void ItemDetailPanel::SetTypeText(const Ref<String>& text) { ViewWidgets::SetText(typeText, text); }
void ItemDetailPanel::SetDescription(const Ref<String>& text) { ViewWidgets::SetText(descriptionText, text); }

void ItemDetailPanel::SetLevel(uint16_t level)
{
    if (level == 0)
        return;
    SetText(levelText, GameText::GetTextWith(kLevelText, static_cast<int32_t>(level)));
    SetColour(levelText, UIPalette::Entry(PlayerData::Instance()->GetLevel() < level ? 10 : 6));
}

void ItemDetailPanel::SetFlagText(bool flag) { SetText(flagText, GameText::GetText(flag ? kFlagSetText : kFlagClearText)); }

void ItemDetailPanel::LayoutInfo(const Ref<String>& first, const Ref<String>& second)
{
    InfoBlock* block0 = At(blocks, 0);
    InfoBlock* block1 = At(blocks, 1);
    float height = 20;
    float y = -10;
    // A shown block's text and block take the text's height; the blocks stand one under the other.
    auto place = [&](InfoBlock& block, const Ref<String>& text) {
        SetText(block.text, text);
        const float h = PreferredHeight(block.text);
        SetHeight(IsDead(block.text.Get()) ? nullptr : block.text->get_rectTransform(), h);
        SetHeight(block.rect, h);
        SetY(block.rect, y);
        y -= h;
        return h;
    };
    if (block0)
        height += place(*block0, first);
    if (block1)
    {
        const bool shown = !String::IsNullOrEmpty(second);
        SetActive(block1->root, shown);
        if (shown)
        {
            y -= 30;
            height += 30 + place(*block1, second);
        }
    }
    m_ContentHeight = height;
    SetContent(content, scroll, height);
}

void ItemDetailPanel::Show(const ItemInfo& item)
{
    SetIcon(item.GetItemId(), item.GetQuality());
    SetName(item.GetName(), item.GetQuality());
    SetTypeText(item.GetCountText());
    SetDescription(item.GetDescription());
    SetLevel(item.GetRequiredLevel());
    SetFlagText(item.GetFlagBit2());
    LayoutInfo(item.GetDetailText(), item.GetSourceText());
}

// ---- Page 1: the recipe ------------------------------------------------------------------------

void RecipePanel::Show(uint16_t recipeId)
{
    const RecipeRow row = ConfigTables::GetDualKeyRow(recipeId);
    if (row.id == 0)
        return;
    if (ItemCell* product = At(cells, 0))
        ItemCellFiller::FillByItemId(*product, row.GetProductItemId(), 1, false);
    std::vector<int32_t> shownCells;
    for (int32_t i = 0; i < 4; ++i)
    {
        ItemCell* cell = At(cells, i + 1);
        const IdPair material = row.pairs.Get() && i < row.pairs->GetLength() ? (*row.pairs)[i] : IdPair{};
        if (material.first == 0)
        {
            if (cell)
                ItemCellFiller::HideCell(*cell);
            continue;
        }
        if (cell)
            ItemCellFiller::FillByItemId(*cell, material.first, 1, false);
        const uint16_t owned = Win91Ctrl::Instance()->GetUsableCount(material.first);
        const Ref<ZorvoEngine::UI::Text> count = ViewWidgets::At(countTexts, i);
        SetText(count, GameText::GetTextWith(kCountText, static_cast<int32_t>(owned), static_cast<int32_t>(material.second)));
        SetColour(count, UIPalette::Entry(owned < material.second ? 15 : 0));
        shownCells.push_back(i);
    }
    const int32_t k = static_cast<int32_t>(shownCells.size());
    m_Materials = k;
    const float s = k == 2 ? -45.0f : k == 3 ? -90.0f : k == 4 ? -135.0f : 0.0f;
    const float w = k == 2 ? 21.0f : k == 3 ? 46.0f : k == 4 ? 68.0f : 0.0f;
    const float l = k == 2 ? 65.0f : k == 3 ? 106.0f : k == 4 ? 152.0f : 0.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        ItemCell* cell = At(cells, i + 1);
        if (cell && Shown(cell->root))
            cell->root->get_transform()->set_localPosition(Vector3{s + 90.0f * static_cast<float>(i), -57, 0});
        const Ref<ZorvoEngine::UI::Image> connector = ViewWidgets::At(connectors, i);
        if (IsDead(connector.Get()))
            continue;
        connector->get_gameObject()->SetActive(cell && Shown(cell->root));
    }
    // Connectors: one straight link for a single material, else the two ends and the middles.
    for (int32_t j = 0; j < k; ++j)
    {
        const Ref<ZorvoEngine::UI::Image> connector = ViewWidgets::At(connectors, shownCells[size_t(j)]);
        if (IsDead(connector.Get()))
            continue;
        const Ref<ZorvoEngine::RectTransform> rect = connector->get_rectTransform();
        const bool first = j == 0 && k >= 2;
        const bool last = j == k - 1 && k >= 2;
        Vector3 at{0, k == 1 ? 50.0f : 35.0f, 0};
        Vector2 size{35, 68};
        float turn = 0;
        if (first || last)
        {
            at = Vector3{first ? w : -w, 42, 0};
            size = Vector2{l, 68};
            turn = last ? 180.0f : 0.0f;
        }
        SetSprite(connector, NamedSprite(first || last ? kEndConnector : kMiddleConnector));
        rect->set_localPosition(at);
        rect->set_sizeDelta(size);
        rect->set_localEulerAngles(Vector3{0, 0, turn});
    }
    SetText(costText, GameText::GetTextWith(kCostText, static_cast<int64_t>(row.GetCost())));
    SetText(rateText, String::Format(u"{0}%", static_cast<int32_t>(std::min<uint8_t>(row.GetRate(), 100))));
    Module3Widgets::SetOverride(craftButtonImage, NamedSprite(Win91Ctrl::Instance()->CanCompose(recipeId) ? kCraftSprite : kNoCraftSprite));
}

// ---- Page 2: a material ------------------------------------------------------------------------

void MaterialInfoPanel::Show(const ItemInfo& material)
{
    ItemRow row;
    ConfigTables::TryGetItemRow(material.GetItemId(), row);
    const int32_t n = ItemFields::AttributeTextCount(row);
    bool any = false;
    for (int32_t i = 0; i < n; ++i)
        any = any || ItemFields::AttributeTextId(row, i) != 0;
    SetActive(attrRoot, any);
    int32_t hidden = 0;
    if (any)
    {
        const ZorvoEngine::Color title = UIPalette::Entry(26);
        SetText(attrTitle, GameText::ColorText(GameText::GetText(kAttrTitleText), title.r, title.g, title.b, title.a));
        const int32_t lines = attrLines.Get() ? attrLines->GetLength() : 0;
        for (int32_t i = 0; i < lines; ++i)
        {
            const Ref<ZorvoEngine::UI::Text> line = (*attrLines)[i];
            const uint32_t id = ItemFields::AttributeTextId(row, i);
            if (IsDead(line.Get()))
                continue;
            line->get_gameObject()->SetActive(id != 0);
            if (id != 0)
                line->set_text(GameText::GetText(static_cast<int32_t>(id)));
            else
                ++hidden;
        }
        SetY(attrRect, -10);
    }
    float height = any && !IsDead(attrRect.Get()) ? attrRect->get_sizeDelta().y : 20.0f;
    height -= 30.0f * static_cast<float>(hidden);
    m_ContentHeight = height;
    SetContent(content, scroll, height);
}
} // namespace Crafting

// ---- Cells -------------------------------------------------------------------------------------

void RecipeGridCell::SetIndex(int32_t row)
{
    if (Ref<Win91Window> window = Window(); !IsDead(window.Get()))
        window->FillGridCell(row, *this);
}

void ChainCell::SetIndex(int32_t index)
{
    if (Ref<Win91Window> window = Window(); !IsDead(window.Get()))
        window->FillChainCell(index, *this);
}

// ---- Window 91 ---------------------------------------------------------------------------------

Ref<String> Win91Window::GetWindowName() { return String::New(u"Wn091Craft"); }

void Win91Window::OnInit()
{
    Win91View::Install(this);
    if (!IsDead(chainList.Get()))
        chainList->EnsureInitialized();
    if (!IsDead(grid.Get()))
        grid->EnsureInitialized();
}

void Win91Window::OnDestroy()
{
    if (m_DropDownTween.Get())
        m_DropDownTween->Kill(false);
    Win91View::Uninstall(this);
    UIWindow::OnDestroy();
}

void Win91Window::OnShowWithParams(const WindowArgs& args)
{
    Craft()->openMode = args.Get() && args->GetLength() > 0 ? (*args)[0] : 0;
    Reload();
}

void Win91Window::OnShow(bool shown)
{
    if (shown)
        Reload();
    else
        Craft()->keepState = true;
}

void Win91Window::OnClose()
{
    UIManager::Back();
    Craft()->keepState = false;
}

void Win91Window::Reload()
{
    Win91Ctrl* craft = Craft();
    if (craft->openMode != 0)
        return;
    craft->LoadEntries();
    const int32_t tab = craft->keepState ? m_Tab : 0;
    craft->SetShownList(craft->FilterByTab(tab));
    if (craft->keepState)
    {
        RefreshItems();
        return;
    }
    m_Tab = tab;
    ShowSubCategoryBar(tab == 1);
    SelectTabControl();
    WireDropDown();
    m_Picks.clear();
    Select(0);
    RefreshGrid();
}

void Win91Window::ShowSubCategoryBar(bool shown) { SetActive(subCategoryBar, shown); }

void Win91Window::SelectTabControl()
{
    std::vector<TabColoring::ButtonTab> tabs;
    for (int32_t i = 0; tabButtons.Get() && i < tabButtons->GetLength(); ++i)
    {
        const Ref<ZorvoEngine::UI::Button> button = (*tabButtons)[i];
        Ref<ZorvoEngine::UI::Graphic> label;
        if (!IsDead(button.Get()))
            label = button->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>();
        tabs.push_back({Ref<ZorvoEngine::UI::Selectable>(button.Get()), label});
    }
    if (m_Tab >= 0 && m_Tab < static_cast<int32_t>(tabs.size()))
        TabColoring::SelectButtonTab(tabs, m_Tab);
}

void Win91Window::WireDropDown()
{
    const int32_t n = dropDownButtons.Get() ? dropDownButtons->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        SetText(ViewWidgets::At(dropDownLabels, i), GameText::GetText(kDropDownTexts[size_t(std::min(i, 6))]));
        const Ref<ZorvoEngine::UI::Button> button = (*dropDownButtons)[i];
        if (IsDead(button.Get()))
            continue;
        const Ref<ZorvoEngine::GameObject> object = button->get_gameObject();
        Ref<Win91Window> self(this);
        Listen(button, [self, object] {
            if (IsDead(self.Get()))
                return;
            self->OnSubCategory(object);
            self->ToggleDropDown();
        });
    }
}

void Win91Window::OnTab(const Ref<ZorvoEngine::GameObject>& button)
{
    const int32_t t = IndexOfName(kTabNames, button);
    Win91Ctrl* craft = Craft();
    const std::vector<ComposeEntry> list = craft->FilterByTab(t);
    if (list.empty())
    {
        GameUtil::ShowMessage(GameText::GetText(kEmptyText), kMessageNotice);
        return;
    }
    m_Tab = t;
    ShowSubCategoryBar(t == 1);
    if (m_DropDownOpen)
        ToggleDropDown();
    craft->SetShownList(list);
    SelectTabControl();
    Select(0);
    RefreshGrid();
}

void Win91Window::OnSubCategory(const Ref<ZorvoEngine::GameObject>& button)
{
    static constexpr int32_t kKeys[] = {114, 113, 112, 111, 110, 0};
    const int32_t choice = IndexOfName(kSubNames, button);
    if (choice == 6)
        return;
    Win91Ctrl* craft = Craft();
    std::vector<ComposeEntry> list;
    if (choice >= 0)
        list = craft->FilterBySubTab(kKeys[choice]);
    if (list.empty())
    {
        GameUtil::ShowMessage(GameText::GetText(kEmptyText), kMessageNotice);
        return;
    }
    craft->SetShownList(list);
    Select(0);
    RefreshGrid();
}

void Win91Window::ToggleDropDown()
{
    const int32_t n = dropDownButtons.Get() ? dropDownButtons->GetLength() : 0;
    const bool opening = !m_DropDownOpen;
    m_DropDownOpen = opening;
    if (n < 2)
        return;
    // Every move starts at once and lasts 0.15 s.
    m_DropDownTween = Tweening::Tweens::NewSequence();
    m_DropDownTween->SetLoops(1);
    const Ref<ZorvoEngine::UI::Button> head = (*dropDownButtons)[0];
    if (!IsDead(head.Get()))
        SetColour(Ref<ZorvoEngine::UI::Graphic>(head->get_image().Get()), UIPalette::Entry(opening ? 45 : 1));
    for (int32_t i = opening ? 1 : n - 1; opening ? i < n : i >= 1; i += opening ? 1 : -1)
    {
        const Ref<ZorvoEngine::UI::Button> button = (*dropDownButtons)[i];
        if (IsDead(button.Get()))
            continue;
        const Vector2 to{0, opening ? -15.0f + 40.0f * static_cast<float>(i) : -15.0f};
        m_DropDownTween->Insert(0, TweenAnchoredPositionTo(button->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>(), to, 0.15f));
    }
}

void Win91Window::OnGridSlot(int32_t index)
{
    Select(index);
    RefreshItems();
}

void Win91Window::CheckCraftable()
{
    std::vector<uint16_t> ids;
    for (const ComposeEntry& e : Craft()->shown)
        ids.push_back(e.id);
    m_Craftable = Craft()->CanComposeAll(ids);
}

void Win91Window::RefreshGrid()
{
    if (IsDead(grid.Get()))
        return;
    CheckCraftable();
    grid->SetGridCount(kPerRow, Craft()->GetShownCount());
    grid->ScrollToItem(kPerRow, 0);
    grid->RefreshItems();
}

void Win91Window::RefreshItems()
{
    if (IsDead(grid.Get()))
        return;
    CheckCraftable();
    grid->RefreshItems();
}

void Win91Window::FillGridCell(int32_t row, RecipeGridCell& cell)
{
    Win91Ctrl* craft = Craft();
    for (int32_t i = 0; i < kPerRow; ++i)
    {
        ItemCell* slot = At(cell.slots, i);
        if (!slot)
            continue;
        const int32_t d = kPerRow * row + i;
        ComposeEntry entry;
        if (craft->TryGetShown(d, entry))
        {
            ItemCellFiller::FillByItemId(*slot, entry.row.GetProductItemId(), 1, m_ChosenRecipe.IsChosen(entry.id));
            const ItemRow* item = ConfigTables::FindItemRow(entry.row.GetProductItemId());
            SetActive(ViewWidgets::At(cell.flagMarks, i), item && ItemFields::HasFlag(*item, 10));
            const bool craftable = size_t(d) < m_Craftable.size() ? m_Craftable[size_t(d)] : craft->CanCompose(entry.id);
            SetActive(ViewWidgets::At(cell.craftMarks, i), craftable);
        }
        else
        {
            ItemCellFiller::HideCell(*slot);
        }
        Ref<Win91Window> self(this);
        Listen(ButtonOf(*slot), [self, d] {
            if (!IsDead(self.Get()))
                self->OnGridSlot(d);
        });
    }
}

void Win91Window::Select(int32_t index)
{
    m_SelectedIndex = index;
    ComposeEntry entry;
    if (!Craft()->TryGetShown(index, entry))
        return;
    m_Selected = entry;
    m_ChosenRecipe.Choose(entry.id);
    ShowPage(0);
    itemPanel.Show(entry.item);
    m_ChainPosition = 0;
    m_ChainItems = {entry.row.GetProductItemId()};
    m_ChainRecipes = {entry.id};
    m_RecipeId = entry.id;
    m_Picks.clear();
    ResetPicks(entry.id);
}

void Win91Window::ResetPicks(uint16_t recipeId) { m_Picks[recipeId] = {kNoPick, kNoPick, kNoPick, kNoPick}; }

void Win91Window::SetPick(int32_t slotId)
{
    auto it = m_Picks.find(m_RecipeId);
    if (it != m_Picks.end() && m_MaterialIndex >= 0 && m_MaterialIndex < 4)
        it->second[size_t(m_MaterialIndex)] = slotId;
}

void Win91Window::ShowPage(int32_t page)
{
    m_Page = page;
    if (page == 1 && m_ChainPosition >= 0 && m_ChainPosition < static_cast<int32_t>(m_ChainRecipes.size()))
    {
        m_RecipeId = m_ChainRecipes[size_t(m_ChainPosition)];
        recipePanel.Show(m_RecipeId);
    }
    for (int32_t j = 0; pages.Get() && j < pages->GetLength(); ++j)
        SetActive((*pages)[j], j == page);
    const bool chain = page == 1 || page == 2;
    SetActive(chainPanel, chain);
    if (chain)
        RefreshChain();
}

void Win91Window::RefreshChain()
{
    if (!Shown(chainPanel))
        return;
    for (int32_t i = 0; i < 4; ++i)
        if (ItemCell* cell = At(recipePanel.cells, i + 1))
        {
            const Ref<ZorvoEngine::GameObject> object = cell->root;
            Ref<Win91Window> self(this);
            Listen(ButtonOf(*cell), [self, object] {
                if (!IsDead(self.Get()))
                    self->OnMaterial(object);
            });
        }
    if (IsDead(chainList.Get()))
        return;
    if (m_ChainPosition < 4)
    {
        chainList->SetCount(4);
        chainList->ScrollToIndex(0);
    }
    else
    {
        chainList->SetCount(m_ChainPosition + 1);
        chainList->ScrollToIndex(m_ChainPosition - 3);
    }
    if (!IsDead(chainDrag.Get()))
        chainDrag->set_enabled(m_ChainPosition >= 4);
    chainList->RefreshItems();
}

void Win91Window::FillChainCell(int32_t index, ChainCell& cell)
{
    if (index < 0)
        return;
    if (index >= static_cast<int32_t>(m_ChainItems.size()) || index > m_ChainPosition)
    {
        SetActive(cell.root, false);
        return;
    }
    SetActive(cell.root, true);
    SetActive(cell.arrow, index != 0);
    ItemCellFiller::FillByItemId(cell.cell, m_ChainItems[size_t(index)], 1, index == m_ChainPosition);
    Ref<Win91Window> self(this);
    Listen(ButtonOf(cell.cell), [self, index] {
        if (!IsDead(self.Get()))
            self->OnChainCell(index);
    });
}

void Win91Window::OnChainCell(int32_t index)
{
    if (m_ChainPosition == index)
        return;
    m_ChainPosition = index;
    ShowPage(1);
}

void Win91Window::OnRecipePage() { ShowPage(1); }

void Win91Window::OnBack()
{
    if (m_Page == 2)
        m_ChainPosition = std::max(m_ChainPosition - 1, 0);
    ShowPage(1);
}

bool Win91Window::HasItemRow(uint16_t itemId) const { return ConfigTables::FindItemRow(itemId) != nullptr; }

void Win91Window::OnMaterial(const Ref<ZorvoEngine::GameObject>& cell)
{
    if (const int32_t i = IndexOfName(kMaterialNames, cell); i >= 0)
        m_MaterialIndex = i;
    const RecipeRow row = ConfigTables::GetDualKeyRow(m_RecipeId);
    const IdPair m = row.pairs.Get() && m_MaterialIndex < row.pairs->GetLength() ? (*row.pairs)[m_MaterialIndex] : IdPair{};
    const ItemRow* item = ConfigTables::FindItemRow(m.first);
    if (!item)
        return;
    Win91Ctrl* craft = Craft();
    if (IsEquipment(item->kind) && item->quality >= m_PickQuality && craft->GetUsableCount(m.first) >= m.second)
    {
        auto it = m_Picks.find(m_RecipeId);
        const int32_t current = it != m_Picks.end() ? it->second[size_t(m_MaterialIndex)] : kNoPick;
        Win71Ctrl::Instance()->PickMaterial(m.first, current);
        return;
    }
    ItemInfo material;
    GameUtil::TryCreateCountedItemInfo(m.first, 1, material);
    SetText(materialPanel.nameText, material.GetName());
    materialPanel.Show(material);
    ++m_ChainPosition;
    if (m_ChainPosition < static_cast<int32_t>(m_ChainItems.size()))
        m_ChainItems[size_t(m_ChainPosition)] = m.first;
    else
        m_ChainItems.push_back(m.first);
    ComposeEntry recipe;
    if (craft->TryFindRecipeForItem(m.first, recipe))
    {
        ResetPicks(recipe.id);
        m_ChainRecipes.insert(m_ChainRecipes.begin() + std::min<size_t>(size_t(m_ChainPosition), m_ChainRecipes.size()), recipe.id);
        ShowPage(1);
    }
    else
    {
        ShowPage(2);
    }
}

void Win91Window::OnSource() { Win72Ctrl::Instance()->ShowForItemId(1, m_Selected.row.GetProductItemId()); }

void Win91Window::OnCompose()
{
    Win91Ctrl* craft = Craft();
    if (!craft->CanCompose(m_RecipeId))
    {
        GameUtil::ShowMessage(GameText::GetText(kCannotCraftText), kMessageNotice);
        return;
    }
    const RecipeRow row = ConfigTables::GetDualKeyRow(m_RecipeId);
    if (PlayerData::Instance()->GetCurrency3() < row.GetCost())
    {
        GameUtil::ShowNotEnough(3);
        return;
    }
    bool warn = false;
    int32_t batches = 255;
    for (int32_t i = 0; row.pairs.Get() && i < row.pairs->GetLength(); ++i)
    {
        const IdPair m = (*row.pairs)[i];
        if (m.first != 0)
            if (const ItemRow* item = ConfigTables::FindItemRow(m.first); item && IsEquipment(item->kind) && item->quality >= m_PickQuality)
                warn = true;
        if (m.second != 0)
            batches = std::min<int32_t>(batches, craft->GetUsableCount(m.first) / m.second);
    }
    Ref<Win91Window> self(this);
    auto craftCount = [self](int32_t n) {
        if (!IsDead(self.Get()))
            self->Compose(n);
    };
    if (warn)
    {
        GameUtil::ShowDialog3(GameText::GetText(kWarnTitleText), GameText::GetText(kWarnBodyText), nullptr, nullptr, nullptr,
                              [craftCount] { craftCount(1); }, 4);
        return;
    }
    if (batches == 1)
    {
        Compose(1);
        return;
    }
    GameUtil::ShowSliderDialog(GameText::GetText(kSliderTitleText), GameText::GetText(kSliderBodyText), 1, batches, 1, nullptr,
                               craftCount);
}

void Win91Window::Compose(int32_t count)
{
    Win91Ctrl* craft = Craft();
    const RecipeRow row = ConfigTables::GetDualKeyRow(m_RecipeId);
    auto recipePicks = m_Picks.find(m_RecipeId);
    std::map<int32_t, std::vector<ComposePick>> picks;
    // The candidates of each material, listed once.
    std::map<uint16_t, ItemInfoList> candidates;
    auto candidate = [&](uint16_t itemId, int32_t j) -> const ItemInfoRef* {
        auto it = candidates.find(itemId);
        if (it == candidates.end())
            it = candidates.emplace(itemId, craft->GetCandidateItems(itemId)).first;
        return j >= 0 && j < static_cast<int32_t>(it->second.size()) ? &it->second[size_t(j)] : nullptr;
    };
    for (int32_t j = 0; j < count; ++j)
    {
        std::vector<ComposePick>& list = picks[j];
        for (int32_t i = 0; row.pairs.Get() && i < row.pairs->GetLength() && i < 4; ++i)
        {
            const IdPair m = (*row.pairs)[i];
            const ItemRow* item = m.first != 0 ? ConfigTables::FindItemRow(m.first) : nullptr;
            if (!item)
                continue;
            int32_t slot = -1;
            if (!IsEquipment(item->kind))
            {
                if (item->kind != 151)
                    continue;
                if (const ItemInfoRef* c = candidate(m.first, j))
                    slot = (*c)->GetSlotId();
            }
            else if (item->quality < m_PickQuality)
            {
                if (const ItemInfoRef* c = candidate(m.first, j))
                    slot = (*c)->GetSlotId();
            }
            else if (recipePicks != m_Picks.end() && recipePicks->second[size_t(i)] != kNoPick)
            {
                slot = recipePicks->second[size_t(i)];
            }
            else if (const ItemInfoRef* c = candidate(m.first, 0))
            {
                slot = (*c)->GetSlotId();
                if (recipePicks != m_Picks.end())
                    recipePicks->second[size_t(i)] = slot;
            }
            if (slot < 0)
            {
                // More batches than the material has pieces: nothing that is not there is taken.
                GameUtil::ShowMessage(GameText::GetText(kCannotCraftText), kMessageNotice);
                return;
            }
            list.push_back(ComposePick{static_cast<uint8_t>(i), m.first, static_cast<uint16_t>(slot)});
        }
    }
    if (GameUtil::IsBagFullFor(row.GetProductItemId(), count))
    {
        GameUtil::ShowDialog(GameText::GetText(kBagFullTitleText), GameText::GetText(kBagFullBodyText), GameText::GetText(kBagFullButtonText),
                             nullptr, 4);
        return;
    }
    craft->SendCompose(Win91Ctrl::kFeatureId, m_RecipeId, static_cast<uint8_t>(count), picks);
}
} // namespace Game
