// The item windows against plain work of the same result, in pairs:
// - window 71 opened on a bag of 1,012 records (the bag reloaded) and scrolled end to end, against
//   the same display records built into a vector and the visible cells filled directly at each step;
// - a tab switch of 1,000 records (the bag's list and its sort, the cells refreshed), against a
//   five-key std::stable_sort of the records and the same fills;
// - window 74's buy page with 200 listings entered and scrolled, against its visible cells filled
//   directly at each step;
// - a rich-text label of 2,000 characters with 20 links and 5 images, its mesh and overlays built,
//   against a plain text of the same characters.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Bag/Inventory.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win74Ctrl.h"
#include "Game/BagWindows/Win71Pages.h"
#include "Game/BagWindows/Win71Window.h"
#include "Game/BagWindows/Win74Window.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Tests/Support/GameUi/BagWindowWidgets.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using namespace BagWindowWidgets;
using System::String;

constexpr int32_t kRecords = 1012;
constexpr int32_t kListings = 200;
constexpr uint8_t kKinds[] = {101, 103, 110, 112, 114, 116, 152, 160, 170, 194};

struct Scene
{
    // Messages and dialogs (a request sent without a connection tells so) go to a recording UI.
    RecordingGameUi ui;
    GameObjectRef canvas;
    std::shared_ptr<Bag::Inventory> bag;
    Ref<Win71Window> bagWindow;
    Ref<Win74Window> market;
    // The cells the direct fills use: as many as window 71's pool shows.
    Ref<System::Array<ItemCell>> cells;
    std::vector<Ref<ZorvoEngine::UI::Text>> texts;
    Ref<RichTextLabel> label;
    Ref<ZorvoEngine::UI::Text> plain;
    Ref<String> richText;
    Ref<String> plainText;

    Scene()
    {
        UITest::StartEngine();
        // The texts the windows show, as a loaded text table holds them (missing ones are logged).
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {20008, 20146, 20494, 20484, 20127, 20133, 20134, 20136, 20137, 20337, 21078, 21079, 21080, 21081, 21082, 21083,
                           21148, 21176, 21177, 20556, 20338, 20500})
            table->Add(id, String::New(id == 20008 || id == 20556 ? "Lv%112&0%" : "Text"));
        ConfigTables::SetTextTable(table);
        Ref<System::Array<ItemRow>> rows = System::Array<ItemRow>::New(100);
        for (int32_t i = 0; i < 100; ++i)
        {
            ItemRow row = NewRecord<ItemRow>();
            row.id = static_cast<uint16_t>(2000 + i);
            row.nameTextId = 0;
            row.kind = kKinds[i % 10];
            row.quality = static_cast<uint8_t>(1 + i % 5);
            row.value6 = static_cast<uint16_t>(i % 50);
            row.quantity = 1;
            row.value17 = 10;
            row.flags = 0x02;
            rows->Data()[i] = row;
        }
        ConfigTables::FillItemRows(rows);
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData* player = PlayerData::Instance();
        player->SetExtraBagSlots(kRecords - 12);
        for (int32_t slot = 0; slot < kRecords; ++slot)
        {
            EquipRecord record = PlayerData::DefaultEquipRecord();
            record.itemId = static_cast<uint16_t>(2000 + (slot * 37) % 100);
            record.quantity = static_cast<uint8_t>(1 + slot % 9);
            record.holder = 255;
            record.bonus = static_cast<uint8_t>(slot % 4);
            player->SetEquipRecord(slot, record);
        }
        bag = std::make_shared<Bag::Inventory>();
        Game::Inventory::Install(bag);
        bag->Reload();

        canvas = UITest::MakeCanvas("BagBenchCanvas");
        bagWindow = MakeBagWindow(canvas);
        bagWindow->Setup();
        market = MakeMarketWindow(canvas);
        market->Setup();
        const int32_t pooled = std::max(1, bagWindow->cellList->PoolCount() + 6);
        GameObjectRef direct = Node("Direct", canvas);
        cells = MakeCells(direct, pooled * ListCellForwarder::kCellCount);
        for (int32_t i = 0; i < pooled * 3; ++i)
            texts.push_back(MakeText("DirectText", direct));

        Win74Ctrl* ctrl = Win74Ctrl::Instance();
        for (int32_t i = 0; i < kListings; ++i)
        {
            MarketEntry e = OwnedEquipRecord::Create();
            e.Value0 = static_cast<uint32_t>(i + 1);
            e.Equip.itemId = static_cast<uint16_t>(2000 + i % 100);
            e.Equip.quantity = 1;
            e.Value56 = 100 + i;
            ctrl->AddMarketEntry(e);
        }

        std::u16string rich, flat;
        for (int32_t i = 0; i < 20; ++i)
        {
            rich += u"Stat line " + std::u16string(1, u'A' + i) + u" [link]5:" + std::u16string(1, u'1' + i % 9) + u":_Item" +
                    std::u16string(1, u'a' + i) + u"[/link] ";
            if (i % 4 == 0)
                rich += u"<quad name=gem size=20 offset=2/>";
        }
        while (rich.size() < 2000)
            rich += u"filler text of the tip ";
        rich.resize(2000);
        richText = String::New(rich);
        Ref<String> shown;
        LinkMarkupParser::ParseText(richText, shown);
        plainText = shown;
        label = Node("Rich", canvas, 400)->AddComponent<RichTextLabel>();
        label->set_font(UITest::MakeStaticFont());
        plain = Node("Plain", canvas, 400)->AddComponent<ZorvoEngine::UI::Text>();
        plain->set_font(UITest::MakeStaticFont());
    }

    int32_t VisibleCells() const { return std::min(cells->GetLength(), (bagWindow->cellList->PoolCount()) * 4); }
    // The visible cells filled directly from a list of records starting at the row.
    void FillDirect(const ItemInfoList& list, int32_t row)
    {
        const int32_t n = VisibleCells();
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t index = row * 4 + i;
            if (index < static_cast<int32_t>(list.size()))
                ItemCellFiller::FillBagCell(cells->Data()[i], *list[static_cast<size_t>(index)], false);
            else
                ItemCellFiller::Clear(cells->Data()[i]);
        }
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

void BM_Win71OpenAndScroll(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        s.bag->Reload();
        s.bagWindow->ShowWithParams(System::Array<int32_t>::From({0}));
        const int32_t rows = s.bagWindow->LastGridCount() / 4;
        for (int32_t row = 1; row < rows; ++row)
            s.bagWindow->ScrollToCell(row * 4);
    }
}
BENCHMARK(BM_Win71OpenAndScroll)->Unit(benchmark::kMillisecond);

void BM_Win71Direct(benchmark::State& state)
{
    Scene& s = GetScene();
    PlayerData* player = PlayerData::Instance();
    for (auto _ : state)
    {
        ItemInfoList list;
        list.reserve(kRecords);
        for (int32_t slot = 0; slot < kRecords; ++slot)
            list.push_back(std::make_shared<ItemInfo>(ItemInfo::FromRecord(player->GetEquipRecord(slot), static_cast<uint16_t>(slot))));
        const int32_t rows = (kRecords + 4) / 4;
        for (int32_t row = 0; row < rows; ++row)
            s.FillDirect(list, row);
    }
}
BENCHMARK(BM_Win71Direct)->Unit(benchmark::kMillisecond);

void BM_TabSwitch(benchmark::State& state)
{
    Scene& s = GetScene();
    s.bagWindow->ShowWithParams(System::Array<int32_t>::From({0}));
    for (auto _ : state)
    {
        Win71Ctrl::Instance()->SetPageItems(s.bag->BuildBagList(0));
        s.bagWindow->RefreshList();
    }
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMicrosecond);

void BM_TabSwitchStableSort(benchmark::State& state)
{
    Scene& s = GetScene();
    const ItemInfoList source = s.bag->AllItems().Entries();
    for (auto _ : state)
    {
        ItemInfoList list(source.begin(), source.begin() + std::min<size_t>(1000, source.size()));
        std::stable_sort(list.begin(), list.end(), [](const ItemInfoRef& a, const ItemInfoRef& b) {
            if (a->GetQuality() != b->GetQuality())
                return a->GetQuality() > b->GetQuality();
            if (a->GetRequiredLevel() != b->GetRequiredLevel())
                return a->GetRequiredLevel() > b->GetRequiredLevel();
            if (a->GetKind() != b->GetKind())
                return a->GetKind() < b->GetKind();
            if (a->GetTopBaseValue() != b->GetTopBaseValue())
                return a->GetTopBaseValue() > b->GetTopBaseValue();
            return a->GetUpgradeLevel() > b->GetUpgradeLevel();
        });
        s.FillDirect(list, 0);
    }
}
BENCHMARK(BM_TabSwitchStableSort)->Unit(benchmark::kMicrosecond);

void BM_MarketBuyPage(benchmark::State& state)
{
    Scene& s = GetScene();
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    for (auto _ : state)
    {
        ctrl->keepTree = true;
        ctrl->mode = 0;
        s.market->ShowWithParams(System::Array<int32_t>::From({0}));
        s.ui.Clear();
        ctrl->page = 200;
        s.market->SetListCount(kListings, 1);
        for (int32_t row = 1; row < kListings; ++row)
            s.market->ScrollList(row, 1);
    }
}
BENCHMARK(BM_MarketBuyPage)->Unit(benchmark::kMillisecond);

void BM_MarketDirect(benchmark::State& state)
{
    Scene& s = GetScene();
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    const int32_t visible = std::max(1, s.market->entryList->PoolCount());
    for (auto _ : state)
        for (int32_t row = 0; row < kListings; ++row)
            for (int32_t i = 0; i < visible && i < s.cells->GetLength() && 3 * i + 2 < static_cast<int32_t>(s.texts.size()); ++i)
            {
                MarketEntry e;
                if (!ctrl->TryGetMarketEntry(row + i, e))
                    continue;
                ItemCellFiller::FillByItemId(s.cells->Data()[i], e.Equip.itemId, e.Equip.quantity, false);
                s.texts[static_cast<size_t>(3 * i)]->set_text(GameText::GetTextWith(20008, static_cast<int32_t>(i)));
                s.texts[static_cast<size_t>(3 * i + 1)]->set_text(Win74Ctrl::FormatListingTime(MarketFields::TimeStamp(e)));
                s.texts[static_cast<size_t>(3 * i + 2)]->set_text(String::Format(u"{0}", MarketFields::Price(e)));
            }
}
BENCHMARK(BM_MarketDirect)->Unit(benchmark::kMillisecond);

void BM_RichTextLabel(benchmark::State& state)
{
    Scene& s = GetScene();
    s.plain->get_gameObject()->SetActive(false);
    s.label->get_gameObject()->SetActive(true);
    for (auto _ : state)
    {
        s.label->set_text(String::Empty());
        s.label->set_text(s.richText);
        UITest::Frames(2);
    }
}
BENCHMARK(BM_RichTextLabel)->Unit(benchmark::kMicrosecond);

void BM_PlainText(benchmark::State& state)
{
    Scene& s = GetScene();
    s.label->get_gameObject()->SetActive(false);
    s.plain->get_gameObject()->SetActive(true);
    for (auto _ : state)
    {
        s.plain->set_text(String::Empty());
        s.plain->set_text(s.plainText);
        UITest::Frames(2);
    }
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
