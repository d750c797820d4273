// The module-3 windows against doing their work directly: window 80's panel of 200 goods opened and
// scrolled through row by row, against building the same goods list and doing the widget sets of
// the cells that come into view (the same rows, each cell filled from the same rows); window 127's
// catalogue of 255 entries, four a row, shown and scrolled end to end, against building the same
// entry list and filling each row's four columns directly; a touch on window 18's roles page with
// ten roles selected (the totals, the list's cells and the selection grid redrawn), against working
// out the ten refunds and doing the same widget sets directly; window 91's grid of 60 recipes of
// four materials over a bag of 500 redrawn, against CanCompose over the recipes and the visible
// cells' widget sets done directly.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Bag/Inventory.h"
#include "Game/Module3/Views/CollectionWindow.h"
#include "Game/Module3/Views/Win91Window.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Records/Record.h"
#include "Game/Module3Panels/Views/GiveUpWindow.h"
#include "Game/Module3Panels/Views/ShopWindow.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector2;

constexpr int32_t kGoods = 200;
constexpr int32_t kRows = kGoods / 2;

using ViewTest::Node;

void MakeGoodsCell(GoodsCellWidgets& w, const Ref<GameObject>& row, const char* name)
{
    using ZorvoEngine::UI::Image;
    using ZorvoEngine::UI::Text;
    w.root = Node(name, row);
    w.buyButton = Node("Buy", w.root)->AddComponent<ZorvoEngine::UI::Button>();
    w.iconImage = Node("Icon", w.root)->AddComponent<Image>();
    w.nameText = Node("Name", w.root)->AddComponent<Text>();
    w.priceText = Node("Price", w.root)->AddComponent<Text>();
    w.listPriceText = Node("ListPrice", w.root)->AddComponent<Text>();
    w.tagRoot = Node("Tag", w.root);
    w.tagBack = w.tagRoot->AddComponent<Image>();
    w.tagText = Node("TagText", w.tagRoot)->AddComponent<Text>();
    w.noteText = Node("Note", w.root)->AddComponent<Text>();
    w.soldOutA = Node("Shade", w.root);
    w.soldOutB = Node("SoldOut", w.root);
}

// A scroll view 600 wide and 400 high with rows 100 high, its row template made by addCell.
template<class AddCell>
Ref<RecyclingScrollList> MakeList(const Ref<GameObject>& parent, AddCell addCell)
{
    return ViewTest::MakeList(parent, 400, 100, addCell, 600);
}

struct ShopScene
{
    Ref<GameObject> canvas;
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<ShopWindow> window;
    GoodsCellWidgets direct[2];
    ShopScene()
    {
        UITest::StartEngine();
        auto texts = ConfigTables::TextTable::New();
        texts->Add(20005, String::New(u"Shop"));
        texts->Add(9000, String::New(u"Goods"));
        texts->Add(36132, String::New(u"New"));
        ConfigTables::SetTextTable(texts);
        // Items 1-20 of two qualities; goods 1-200 of shop kind 1, category 1, each its own series,
        // every third marked down and every fifth tagged.
        Ref<Array<ItemRow>> items = Array<ItemRow>::New(20);
        for (int32_t i = 0; i < 20; ++i)
        {
            ItemRow& it = (*items)[i];
            it = NewRecord<ItemRow>();
            it.id = static_cast<uint16_t>(i + 1);
            it.nameTextId = 9000;
            it.kind = 1;
            it.quality = static_cast<uint8_t>(1 + i % 2);
        }
        ConfigTables::FillItemRows(items);
        Ref<Array<GoodsRow>> goods = Array<GoodsRow>::New(kGoods);
        for (int32_t i = 0; i < kGoods; ++i)
        {
            GoodsRow& r = (*goods)[i];
            r = NewRecord<GoodsRow>();
            r.id = static_cast<uint16_t>(i + 1);
            r.value2 = 1;
            r.value3 = 1;
            r.value4 = static_cast<uint8_t>(i);
            r.value5 = 1;
            r.itemId = static_cast<uint16_t>(1 + i % 20);
            r.itemCount = static_cast<uint8_t>(1 + i % 3);
            r.costKind = 1;
            r.value9 = i % 3 == 0 ? 300 : 0;
            r.value10 = 200;
            r.value12 = static_cast<uint8_t>(i % 5 == 0 ? 2 : 0);
            r.value16 = 2;
            r.value17 = static_cast<uint16_t>(2000 + i);
        }
        ConfigTables::BuildGoodsTable(goods);
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({display}));
        PlayerData::Instance()->SetCurrency1(5000);

        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn080Shop", canvas);
        window = root->AddComponent<ShopWindow>();
        window->currencyText = Node("Currency", root)->AddComponent<ZorvoEngine::UI::Text>();
        window->titleText = Node("Title", root)->AddComponent<ZorvoEngine::UI::Text>();
        window->emptyNotice = Node("Empty", root);
        window->goodsList = MakeList(root, [](const Ref<GameObject>& line) {
            Ref<GoodsRowCell> cell = line->AddComponent<GoodsRowCell>();
            MakeGoodsCell(cell->left, line, "Goods0");
            MakeGoodsCell(cell->right, line, "Goods1");
        });
        window->Setup();
        manager->RegisterWindow(window);
        Ref<GameObject> directLine = Node("DirectLine", canvas, 100);
        MakeGoodsCell(direct[0], directLine, "Goods0");
        MakeGoodsCell(direct[1], directLine, "Goods1");
    }
    void Open() { window->ShowWithParams(Array<int32_t>::From({1, 1, 1})); }
};

ShopScene& GetShop()
{
    static ShopScene* scene = new ShopScene();
    return *scene;
}

void BM_ShopPanelOpenedAndScrolled(benchmark::State& state)
{
    ShopScene& s = GetShop();
    for (auto _ : state)
    {
        s.Open();
        for (int32_t row = 1; row < kRows; ++row)
            s.window->goodsList->ScrollToIndex(row);
    }
}
BENCHMARK(BM_ShopPanelOpenedAndScrolled)->Unit(benchmark::kMicrosecond);

// Once: the panel listed its 200 goods and the grid really reached its last row.
void BM_CheckShopScrolledToTheEnd(benchmark::State& state)
{
    ShopScene& s = GetShop();
    s.Open();
    for (int32_t row = 1; row < kRows; ++row)
        s.window->goodsList->ScrollToIndex(row);
    const int32_t last = s.window->goodsList->GetFirstIndex() + s.window->goodsList->PoolCount() - 1;
    if (Win80Ctrl::Instance()->goods.size() != static_cast<size_t>(kGoods))
        state.SkipWithError("the panel did not list its goods");
    else if (last < kRows - 1)
        state.SkipWithError("the grid did not reach its last row");
    for (auto _ : state)
        benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_CheckShopScrolledToTheEnd)->Iterations(1);

// The same cell's widgets set straight from the goods row.
void FillDirect(const GoodsCellWidgets& w, const GoodsRow& row, int32_t index)
{
    Win80Ctrl* shop = Win80Ctrl::Instance();
    const ItemRow item = ConfigTables::GetItemRow(row.itemId);
    w.root->SetActive(true);
    w.iconImage->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetItemIcon(row.itemId)));
    w.nameText->set_text(Win80Ctrl::GetGoodsName(item, row.itemCount));
    w.nameText->set_color(GameUtil::GetRoleGradeColor(item.quality));
    w.priceText->set_text(String::Format(u"{0}", row.GetPrice()));
    const bool discounted = row.GetListPrice() > 0 && row.GetListPrice() != row.GetPrice();
    w.listPriceText->get_gameObject()->SetActive(discounted);
    if (discounted)
        w.listPriceText->set_text(String::Format(u"{0}", row.GetListPrice()));
    const uint8_t tag = row.GetTag();
    const bool tagged = tag >= 1 && tag <= 21;
    w.tagRoot->SetActive(tagged);
    if (tagged)
    {
        w.tagText->set_text(Win80Ctrl::GetTagText(tag));
        w.tagText->set_color(shop->GetTagTextColor(tag));
        w.tagBack->set_color(shop->GetTagBackColor(tag));
    }
    w.noteText->get_gameObject()->SetActive(false);
    const bool soldOut = Win80Ctrl::IsConditionMet(row);
    w.soldOutA->SetActive(soldOut);
    w.soldOutB->SetActive(soldOut);
    Ref<ZorvoEngine::UI::ClickEvent> click = w.buyButton->get_clickEvent();
    click->RemoveAllListeners();
    click->AddListener(ZorvoEngine::ZorvoAction::New([index] {
        Win80Ctrl* ctrl = Win80Ctrl::Instance();
        ctrl->selectedIndex = index;
        ctrl->TryBuySelected();
    }));
}

void BM_ShopGoodsListAndDirectSets(benchmark::State& state)
{
    ShopScene& s = GetShop();
    Win80Ctrl* shop = Win80Ctrl::Instance();
    for (auto _ : state)
    {
        const std::vector<GoodsRow> goods = shop->BuildGoodsList(1, 1, true);
        // Each row once: those of the first view, then one more per step down.
        for (int32_t row = 0; row < kRows; ++row)
            for (int32_t column = 0; column < 2; ++column)
            {
                const int32_t index = row * 2 + column;
                FillDirect(s.direct[column], goods[static_cast<size_t>(index)], index);
            }
    }
}
BENCHMARK(BM_ShopGoodsListAndDirectSets)->Unit(benchmark::kMicrosecond);

// ---- Window 127's catalogue ----------------------------------------------------------------------

constexpr int32_t kEntries = 255;
constexpr int32_t kEntryRows = (kEntries + 3) / 4;

void MakeColumns(const Ref<Win127EntryRowCell>& cell, const Ref<GameObject>& line)
{
    cell->columns = Array<Win127EntryColumn>::New(4);
    for (int32_t c = 0; c < 4; ++c)
    {
        Win127EntryColumn& column = cell->columns->Data()[c];
        Ref<GameObject> root = Node("Col", line);
        column.button = root->AddComponent<ZorvoEngine::UI::Button>();
        column.nameText = Node("Name", root)->AddComponent<ZorvoEngine::UI::Text>();
        column.iconImage = Node("Icon", root)->AddComponent<ZorvoEngine::UI::Image>();
        column.frameImage = Node("Frame", root)->AddComponent<ZorvoEngine::UI::Image>();
        column.levelText = Node("Level", root)->AddComponent<ZorvoEngine::UI::Text>();
        column.lockMarker = Node("Lock", root);
    }
}

struct CatalogueScene
{
    Ref<CollectionWindow> window;
    Ref<Win127EntryRowCell> direct;
    CatalogueScene()
    {
        GetShop(); // the engine, the UI manager and the canvas
        ShopScene& shop = GetShop();
        // Entries 1-255 of category 1, every other one owned (flags 3001-3255).
        Ref<Array<Win127Row>> rows = Array<Win127Row>::New(kEntries);
        for (int32_t i = 0; i < kEntries; ++i)
        {
            Win127Row& r = (*rows)[i];
            r = NewRecord<Win127Row>();
            r.id = static_cast<uint8_t>(i + 1);
            r.value1 = static_cast<uint8_t>(i % 7);
            r.value3 = 1;
            r.flagId = static_cast<uint16_t>(3001 + i);
            r.roleId = static_cast<uint16_t>(100 + i % 50);
            r.quality = static_cast<uint8_t>(1 + i % 5);
            for (Win127Slot& stage : *r.stages)
                stage.points = 10;
            if (i % 2 == 0)
                PlayerData::Instance()->SetFlag(3001 + i);
        }
        ConfigTables::BuildWin127Table(rows);
        Win127Ctrl::InstallHooks();
        Win127Ctrl::Instance()->InitFromTables();
        Ref<GameObject> root = Node("Wn127Collection", shop.canvas);
        window = root->AddComponent<CollectionWindow>();
        window->cataloguePage = Node("Catalogue", root);
        window->pointsText = Node("Points", root)->AddComponent<ZorvoEngine::UI::Text>();
        window->entryGrid = MakeList(window->cataloguePage, [](const Ref<GameObject>& line) {
            MakeColumns(line->AddComponent<Win127EntryRowCell>(), line);
        });
        window->Setup();
        shop.manager->RegisterWindow(window);
        window->Show(true);
        Ref<GameObject> directLine = Node("DirectLine", shop.canvas, 100);
        direct = directLine->AddComponent<Win127EntryRowCell>();
        MakeColumns(direct, directLine);
    }
};

CatalogueScene& GetCatalogue()
{
    static CatalogueScene* scene = new CatalogueScene();
    return *scene;
}

void BM_CatalogueShownAndScrolled(benchmark::State& state)
{
    CatalogueScene& s = GetCatalogue();
    for (auto _ : state)
    {
        s.window->SetCategory(1);
        for (int32_t row = 1; row < kEntryRows; ++row)
            s.window->entryGrid->ScrollToIndex(row);
    }
}
BENCHMARK(BM_CatalogueShownAndScrolled)->Unit(benchmark::kMicrosecond);

// Once: the catalogue listed its 255 entries and the grid reached its last row.
void BM_CheckCatalogueScrolledToTheEnd(benchmark::State& state)
{
    CatalogueScene& s = GetCatalogue();
    s.window->SetCategory(1);
    for (int32_t row = 1; row < kEntryRows; ++row)
        s.window->entryGrid->ScrollToIndex(row);
    const int32_t last = s.window->entryGrid->GetFirstIndex() + s.window->entryGrid->PoolCount() - 1;
    if (Win127Ctrl::Instance()->FilteredEntryCount() != kEntries)
        state.SkipWithError("the catalogue did not list its entries");
    else if (last < kEntryRows - 1)
        state.SkipWithError("the grid did not reach its last row");
    for (auto _ : state)
        benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_CheckCatalogueScrolledToTheEnd)->Iterations(1);

// The same columns set straight from the entry rows.
void FillEntryDirect(Win127EntryColumn& column, uint8_t entryId)
{
    const Win127Row entry = ConfigTables::GetWin127Row(entryId);
    column.nameText->set_text(GameUtil::GetRoleName(entry.roleId));
    column.frameImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(entry.quality)));
    column.iconImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(entry.roleId)));
    column.button->get_gameObject()->SetActive(true);
    uint8_t level = 0;
    Ref<ZorvoEngine::UI::ClickEvent> click = column.button->get_clickEvent();
    click->RemoveAllListeners();
    if (Win127Ctrl::IsEntryOwned(entryId) && Win127Ctrl::GetEntryLevel(entryId, level))
    {
        column.levelText->set_text(String::Format(u"Lv.{0}", static_cast<int32_t>(level)));
        column.lockMarker->SetActive(false);
        click->AddListener(ZorvoEngine::ZorvoAction::New([entryId] { benchmark::DoNotOptimize(entryId); }));
    }
    else
    {
        column.levelText->set_text(String::Empty());
        column.lockMarker->SetActive(true);
    }
}

void BM_CatalogueEntryListAndDirectSets(benchmark::State& state)
{
    CatalogueScene& s = GetCatalogue();
    Win127Ctrl* ctrl = Win127Ctrl::Instance();
    for (auto _ : state)
    {
        ctrl->BuildEntryList(1);
        for (int32_t row = 0; row < kEntryRows; ++row)
            for (int32_t c = 0; c < 4; ++c)
            {
                Win127EntryColumn& column = s.direct->columns->Data()[c];
                const uint8_t entryId = ctrl->GetFilteredEntryAt(4 * row + c);
                if (entryId == 0)
                    column.button->get_gameObject()->SetActive(false);
                else
                    FillEntryDirect(column, entryId);
            }
    }
}
BENCHMARK(BM_CatalogueEntryListAndDirectSets)->Unit(benchmark::kMicrosecond);

// ---- Window 18's touch ---------------------------------------------------------------------------

constexpr int32_t kGiveUpRoles = 30;

void MakeListCell(const Ref<Win18ListCell>& cell, const Ref<GameObject>& line)
{
    using ZorvoEngine::UI::Image;
    using ZorvoEngine::UI::Text;
    cell->contentRoot = Node("Content", line);
    cell->nameText = Node("Name", cell->contentRoot)->AddComponent<Text>();
    cell->levelText = Node("Level", cell->contentRoot)->AddComponent<Text>();
    cell->iconImage = Node("Icon", cell->contentRoot)->AddComponent<Image>();
    cell->frameImage = Node("Frame", cell->contentRoot)->AddComponent<Image>();
    cell->badgeImage = Node("Badge", cell->contentRoot)->AddComponent<Image>();
    cell->tintGraphic = Ref<ZorvoEngine::UI::Graphic>(Node("Tint", cell->contentRoot)->AddComponent<Image>().Get());
    cell->markerObject = Node("Marker", cell->contentRoot);
    cell->selectButton = Node("Select", cell->contentRoot)->AddComponent<ZorvoEngine::UI::Button>();
    cell->infoButton = Node("Info", cell->contentRoot)->AddComponent<ZorvoEngine::UI::Button>();
}

Ref<Array<Win18GridSlot>> MakeGridSlots(const Ref<GameObject>& line)
{
    Ref<Array<Win18GridSlot>> slots = Array<Win18GridSlot>::New(GiveUpWindow::kGridPerRow);
    for (Win18GridSlot& slot : *slots)
    {
        Ref<GameObject> root = Node("Slot", line);
        slot.slotButton = root->AddComponent<ZorvoEngine::UI::Button>();
        slot.levelText = Node("Level", root)->AddComponent<ZorvoEngine::UI::Text>();
        slot.nameText = Node("Name", root)->AddComponent<ZorvoEngine::UI::Text>();
        slot.iconImage = Node("Icon", root)->AddComponent<ZorvoEngine::UI::Image>();
        slot.frameImage = Node("Frame", root)->AddComponent<ZorvoEngine::UI::Image>();
        slot.badgeImage = Node("Badge", root)->AddComponent<ZorvoEngine::UI::Image>();
        slot.shownObject = Node("Shown", root);
        slot.hiddenObject = Node("Hidden", root);
        slot.markerObject = Node("Marker", root);
    }
    return slots;
}

struct GiveUpScene
{
    Ref<GiveUpWindow> window;
    Ref<Win18ListCell> directCell;
    Ref<Array<Win18GridSlot>> directSlots;
    GiveUpScene()
    {
        ShopScene& shop = GetShop();
        ConfigTables::TextTable* texts = ConfigTables::GetTextTable();
        texts->Add(20757, String::New(u"Lv %112&0% (%112&1%)"));
        texts->Add(20008, String::New(u"Lv %112&0%"));
        // Roles 1-30 of grades 1-4 at levels 1-30; the player's own role first.
        Ref<Array<RoleRow>> rows = Array<RoleRow>::New(kGiveUpRoles + 1);
        for (int32_t i = 0; i <= kGiveUpRoles; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(200 + i);
            (*rows)[i].nameTextId = 9000;
            (*rows)[i].grade = static_cast<uint8_t>(1 + i % 4);
        }
        ConfigTables::FillRoleRows(rows);
        Ref<Array<LevelRow>> levels = Array<LevelRow>::New(kGiveUpRoles + 1);
        for (int32_t l = 0; l <= kGiveUpRoles; ++l)
        {
            levels->Data()[l].level = static_cast<uint16_t>(l);
            levels->Data()[l].threshold2 = static_cast<uint32_t>(100 * l);
        }
        ConfigTables::BuildLevelTable(levels);
        PlayerData* player = PlayerData::Instance();
        player->SetRoleCapacity(kGiveUpRoles + 1);
        for (int32_t i = 0; i <= kGiveUpRoles; ++i)
        {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = static_cast<uint16_t>(200 + i);
            r.level = static_cast<uint16_t>(1 + i);
            player->SetRole(i, r, false);
        }
        Ref<GameObject> root = Node("Wn018GiveUp", shop.canvas);
        window = root->AddComponent<GiveUpWindow>();
        window->totalTextA = Node("TotalA", root)->AddComponent<ZorvoEngine::UI::Text>();
        window->totalTextB = Node("TotalB", root)->AddComponent<ZorvoEngine::UI::Text>();
        window->mainList = MakeList(root, [](const Ref<GameObject>& line) { MakeListCell(line->AddComponent<Win18ListCell>(), line); });
        window->selectedGrid = MakeList(root, [](const Ref<GameObject>& line) {
            line->AddComponent<Win18GridRowCell>()->slots = MakeGridSlots(line);
        });
        window->Setup();
        shop.manager->RegisterWindow(window);
        Win18Ctrl::Instance()->page = 0;
        window->ShowWithParams(Array<int32_t>::From({Win18Ctrl::kMode}));
        // Nine roles picked; the touch picks and drops the tenth.
        for (int32_t position = 0; position < 9; ++position)
            window->CurrentPanel()->SelectAt(position);
        Ref<GameObject> directLine = Node("DirectLine", shop.canvas, 100);
        directCell = directLine->AddComponent<Win18ListCell>();
        MakeListCell(directCell, directLine);
        directSlots = MakeGridSlots(directLine);
    }
};

GiveUpScene& GetGiveUp()
{
    static GiveUpScene* scene = new GiveUpScene();
    return *scene;
}

// Each iteration: the touch that selects the tenth role (ten selected) and the one that drops it.
void BM_GiveUpTouchWithTenSelected(benchmark::State& state)
{
    GiveUpScene& s = GetGiveUp();
    for (auto _ : state)
    {
        s.window->CurrentPanel()->SelectAt(9);
        s.window->CurrentPanel()->SelectAt(9);
    }
}
BENCHMARK(BM_GiveUpTouchWithTenSelected)->Unit(benchmark::kMicrosecond);

// Once: the touch brings the selection to ten and the totals to what the ten are worth.
void BM_CheckGiveUpTouch(benchmark::State& state)
{
    GiveUpScene& s = GetGiveUp();
    s.window->CurrentPanel()->SelectAt(9);
    const int32_t selected = Win18Ctrl::Instance()->GetSelectionCount();
    const bool totalled = s.window->totalTextB->get_text()->ToUtf8() != "0";
    s.window->CurrentPanel()->SelectAt(9);
    if (selected != 10 || !totalled)
        state.SkipWithError("the touch did not select ten roles and total them");
    for (auto _ : state)
        benchmark::DoNotOptimize(selected);
}
BENCHMARK(BM_CheckGiveUpTouch)->Iterations(1);

// The refunds of the selection and the same widget sets, straight from the records.
void GiveUpDirect(GiveUpScene& s, int32_t visibleCells)
{
    Win18Ctrl* ctrl = Win18Ctrl::Instance();
    RoleListFilter* roles = RoleListFilter::Instance();
    PlayerData* player = PlayerData::Instance();
    uint32_t experience = 0;
    uint32_t grade = 0;
    for (int32_t i = 0; i < ctrl->GetSelectionCount(); ++i)
    {
        const RoleRecord role = player->GetRole(roles->GetRoleIndexAt(ctrl->GetSelectedAt(i)));
        experience += Win18Ctrl::GetExperienceRefund(role.level);
        grade += static_cast<uint32_t>(std::max(0, ctrl->GetGradeRefund(ConfigTables::GetRoleRow(role.roleId).grade, role.rank)));
    }
    s.window->totalTextB->set_text(String::Format(u"{0}", experience));
    s.window->totalTextA->set_text(String::Format(u"{0}", grade));
    for (int32_t position = 0; position < visibleCells; ++position)
    {
        Win18ListCell& cell = *s.directCell;
        const RoleRecord role = player->GetRole(roles->GetRoleIndexAt(position));
        const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
        cell.contentRoot->SetActive(true);
        cell.iconImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(role.roleId)));
        cell.nameText->set_color(GameUtil::GetRoleGradeColor(row.grade));
        cell.badgeImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetOffsetSprite(role.rank)));
        const uint32_t levelExp = ConfigTables::GetLevelRow(role.level).threshold2;
        cell.levelText->set_text(GameText::GetTextWith(20757, role.level, levelExp == 0 ? 0u : role.exp / levelExp));
        cell.frameImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(row.grade + 1)));
        cell.tintGraphic->set_color(ctrl->IsSelected(position) ? ZorvoEngine::Color{0.6f, 0.6f, 0.6f, 1} : ZorvoEngine::Color{1, 1, 1, 1});
        cell.nameText->set_text(GameText::GetText(static_cast<int32_t>(row.nameTextId)));
        Ref<ZorvoEngine::UI::ClickEvent> click = cell.selectButton->get_clickEvent();
        click->RemoveAllListeners();
        click->AddListener(ZorvoEngine::ZorvoAction::New([position] { benchmark::DoNotOptimize(position); }));
    }
    for (int32_t n = 0; n < Win18PagePanel::kMaxSelected; ++n)
    {
        Win18GridSlot& slot = s.directSlots->Data()[n % GiveUpWindow::kGridPerRow];
        const bool present = n < ctrl->GetSelectionCount();
        slot.iconImage->get_gameObject()->SetActive(present);
        slot.levelText->get_gameObject()->SetActive(present);
        if (!present)
            continue;
        const RoleRecord role = player->GetRole(roles->GetRoleIndexAt(ctrl->GetSelectedAt(n)));
        slot.iconImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(role.roleId)));
        slot.levelText->set_text(GameText::GetTextWith(20008, role.level));
        slot.frameImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(
            GameUtil::GetQualitySprite(ConfigTables::GetRoleRow(role.roleId).grade + 1)));
    }
}

// The same two touches: the tenth role picked and dropped, each time the direct work done.
void BM_GiveUpRefundsAndDirectSets(benchmark::State& state)
{
    GiveUpScene& s = GetGiveUp();
    const int32_t visibleCells = s.window->mainList->PoolCount();
    Win18Ctrl* ctrl = Win18Ctrl::Instance();
    for (auto _ : state)
    {
        ctrl->ToggleSelection(9);
        GiveUpDirect(s, visibleCells);
        ctrl->ToggleSelection(9);
        GiveUpDirect(s, visibleCells);
    }
}
BENCHMARK(BM_GiveUpRefundsAndDirectSets)->Unit(benchmark::kMicrosecond);
// ---- Window 91's grid ----------------------------------------------------------------------------

constexpr int32_t kRecipes = 60;
constexpr int32_t kCraftItems = 300;
constexpr int32_t kCraftBag = 500;

ItemCell MakeCraftCell(const Ref<GameObject>& parent)
{
    ItemCell cell{};
    cell.root = Node("Slot", parent);
    cell.button = Ref<ZorvoEngine::Component>(cell.root->AddComponent<ZorvoEngine::UI::Button>().Get());
    cell.icon = Node("Icon", cell.root)->AddComponent<ZorvoEngine::UI::Image>();
    cell.qualityFrame = Node("Frame", cell.root)->AddComponent<ZorvoEngine::UI::Image>();
    cell.nameText = Node("Name", cell.root)->AddComponent<ZorvoEngine::UI::Text>();
    cell.selectMark = Node("Select", cell.root);
    return cell;
}

void MakeRecipeRow(const Ref<RecipeGridCell>& cell, const Ref<GameObject>& line)
{
    cell->slots = Array<ItemCell>::New(3);
    cell->flagMarks = Array<Ref<GameObject>>::New(3);
    cell->craftMarks = Array<Ref<GameObject>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*cell->slots)[i] = MakeCraftCell(line);
        (*cell->flagMarks)[i] = Node("Flag", (*cell->slots)[i].root);
        (*cell->craftMarks)[i] = Node("Can", (*cell->slots)[i].root);
    }
}

// Recipes 1-60 of four materials each over items 1-300 (kind 160), a bag of 500 records of them
// (the ones of the shop's scene replaced), and window 91 open on them.
struct CraftScene
{
    Ref<Win91Window> window;
    Ref<RecipeGridCell> direct;
    std::shared_ptr<Bag::Inventory> bag;
    CraftScene()
    {
        ShopScene& shop = GetShop();
        Ref<Array<ItemRow>> items = Array<ItemRow>::New(kCraftItems);
        for (int32_t i = 0; i < kCraftItems; ++i)
        {
            ItemRow& it = (*items)[i];
            it = NewRecord<ItemRow>();
            it.id = static_cast<uint16_t>(i + 1);
            it.kind = 160;
            it.quality = static_cast<uint8_t>(1 + i % 5);
            it.quantity = 1;
            it.iconNumber = static_cast<uint16_t>(1 + i % 3);
        }
        ConfigTables::FillItemRows(items);
        PlayerData* p = PlayerData::Instance();
        p->SetExtraBagSlots(kCraftBag + 20);
        for (int32_t s = 0; s < kCraftBag; ++s)
        {
            ItemRecord r = PlayerData::DefaultEquipRecord();
            r.itemId = static_cast<uint16_t>(1 + (s * 7) % kCraftItems);
            r.quantity = static_cast<uint8_t>(1 + s % 5);
            p->SetEquipRecord(static_cast<uint16_t>(s), r);
        }
        bag = std::make_shared<Bag::Inventory>();
        Inventory::Install(bag);
        bag->Reload();
        Ref<Array<Win91Row>> recipes = Array<Win91Row>::New(kRecipes);
        for (int32_t i = 0; i < kRecipes; ++i)
        {
            Win91Row& r = (*recipes)[i];
            r = NewRecord<Win91Row>();
            r.id = static_cast<uint16_t>(i + 1);
            r.value2 = 91;
            r.value5 = static_cast<uint16_t>(1 + (i * 13) % kCraftItems);
            for (int32_t m = 0; m < 4; ++m)
                (*r.pairs)[m] = IdPair{static_cast<uint16_t>(1 + (i * 4 + m) % kCraftItems), static_cast<uint16_t>(1 + m)};
        }
        ConfigTables::BuildDualKeyTable(recipes);
        Ref<GameObject> root = Node("Wn091Craft", shop.canvas);
        window = root->AddComponent<Win91Window>();
        window->grid = MakeList(root, [](const Ref<GameObject>& line) { MakeRecipeRow(line->AddComponent<RecipeGridCell>(), line); });
        window->Setup();
        shop.manager->RegisterWindow(window);
        Win91Ctrl::Instance()->keepState = false;
        window->ShowWithParams(Array<int32_t>::From({0}));
        Ref<GameObject> directLine = Node("DirectLine", shop.canvas, 100);
        direct = directLine->AddComponent<RecipeGridCell>();
        MakeRecipeRow(direct, directLine);
    }
};

CraftScene& GetCraft()
{
    static CraftScene* scene = new CraftScene();
    return *scene;
}

// The grid redrawn: whether each recipe can be made, then the visible rows' cells.
void BM_CraftGridRefresh(benchmark::State& state)
{
    CraftScene& s = GetCraft();
    for (auto _ : state)
        s.window->RefreshItems();
}
BENCHMARK(BM_CraftGridRefresh)->Unit(benchmark::kMicrosecond);

// Once: the grid shows the 60 recipes and fills rows.
void BM_CheckCraftGridShown(benchmark::State& state)
{
    CraftScene& s = GetCraft();
    if (Win91Ctrl::Instance()->GetShownCount() != kRecipes)
        state.SkipWithError("the grid does not show the recipes");
    else if (s.window->grid->PoolCount() == 0 || !ViewTest::CellShowing<RecipeGridCell>(s.window->grid, 0).Get())
        state.SkipWithError("the grid shows no row");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.window.Get());
}
BENCHMARK(BM_CheckCraftGridShown)->Iterations(1);

// CanCompose over the 60 recipes, then the same cells' widgets set directly.
void BM_CraftCanComposeAndDirectSets(benchmark::State& state)
{
    CraftScene& s = GetCraft();
    Win91Ctrl* craft = Win91Ctrl::Instance();
    const int32_t visibleRows = s.window->grid->PoolCount();
    std::vector<uint16_t> ids;
    for (const ComposeEntry& e : craft->shown)
        ids.push_back(e.id);
    for (auto _ : state)
    {
        const std::vector<bool> craftable = craft->CanComposeAll(ids);
        for (int32_t row = 0; row < visibleRows; ++row)
            for (int32_t i = 0; i < 3; ++i)
            {
                const int32_t d = row * 3 + i;
                ItemCell& cell = (*s.direct->slots)[i];
                const ComposeEntry& entry = craft->shown[static_cast<size_t>(d)];
                ItemCellFiller::FillByItemId(cell, entry.row.GetProductItemId(), 1, d == 0);
                (*s.direct->flagMarks)[i]->SetActive(false);
                (*s.direct->craftMarks)[i]->SetActive(craftable[static_cast<size_t>(d)]);
                Ref<ZorvoEngine::UI::ClickEvent> click = System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()))->get_clickEvent();
                click->RemoveAllListeners();
                click->AddListener(ZorvoEngine::ZorvoAction::New([d] { benchmark::DoNotOptimize(d); }));
            }
    }
}
BENCHMARK(BM_CraftCanComposeAndDirectSets)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
