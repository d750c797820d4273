// Window 36's task panel opened on a category of 200 tasks out of 2,000 and scrolled through it
// row by row, against the work it stands on: the same filter, one std::stable_sort of the category
// and the widget sets of each row as it comes into view, done directly on the same widgets.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Views/Win36Window.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/Win36ViewScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::Image;
using ZorvoEngine::UI::Text;

constexpr int32_t kTasks = 2000;
constexpr int32_t kCategories = 10;
constexpr int32_t kCategoryTasks = kTasks / kCategories;
constexpr float kRowHeight = 40;

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<PlayerInfoView> view;
    std::vector<Ref<Win36RowCell>> directRows;
    Scene()
    {
        UITest::StartEngine();
        ConfigTables::SetClientVariant(1);
        Ref<Array<WatchRow>> rows = Array<WatchRow>::New(kTasks);
        for (int32_t i = 0; i < kTasks; ++i)
        {
            WatchRow r = NewRecord<WatchRow>();
            r.id = static_cast<uint16_t>(i + 1);
            r.value2 = static_cast<uint8_t>(i % kCategories + 1);
            r.value3 = static_cast<uint16_t>((i * 7919) % kTasks);
            r.value4 = 1;
            r.reachedFlag = static_cast<uint16_t>(6000 + i);
            r.claimedFlag = static_cast<uint16_t>(9000 + i);
            r.conditionKind = 6;
            r.value9 = 30;
            r.value14 = 1;
            (*rows)[i] = r;
        }
        ConfigTables::BuildConditionWatchTable(rows);
        ConditionWatchCtrl::Instance()->Init();
        // Every third task reached, every ninth claimed: the sort has all three groups to order.
        for (int32_t i = 0; i < kTasks; i += 3)
            PlayerData::Instance()->SetFlag(6000 + i);
        for (int32_t i = 0; i < kTasks; i += 9)
            PlayerData::Instance()->SetFlag(9000 + i);
        Ref<Array<EnumTextRow>> mapped = Array<EnumTextRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*mapped)[i] = NewRecord<EnumTextRow>();
            (*mapped)[i].family = static_cast<uint8_t>(2 + i);
            (*mapped)[i].baseTextId = static_cast<uint32_t>(100000 + 10000 * i);
        }
        ConfigTables::BuildMappedTextTable(mapped);
        auto texts = ConfigTables::TextTable::New();
        for (int32_t i = 1; i <= kTasks; ++i)
        {
            texts->Add(100000 + i, String::New("Task " + std::to_string(i)));
            texts->Add(110000 + i, String::New(u"Level {0}"));
        }
        for (int32_t id : {20513, 20514, 20515, 20516, 20517})
            texts->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(texts);

        canvas = UITest::MakeCanvas("TasksCanvas");
        Win36Test::ListSizes sizes;
        sizes.categories = 400;
        sizes.row = kRowHeight;
        view = Win36Test::ShowView(ui, canvas, sizes);
        // The direct side fills the same kind of widgets: one row per visible place.
        for (int32_t s = 0; s < view->secondList->PoolCount(); ++s)
            directRows.push_back(view->secondList->PoolItem(s)->get_gameObject()->GetComponent<Win36RowCell>());
    }
};

Scene& Shared()
{
    static Scene scene;
    return scene;
}

void OpenAndScroll(PlayerInfoView& view)
{
    view.ShowWithParams(Array<int32_t>::From({0}));
    for (int32_t i = 0; i < kCategoryTasks; ++i)
        view.secondList->ScrollToIndex(i);
}

void BM_TaskPanelOpenedAndScrolled(benchmark::State& state)
{
    Scene& scene = Shared();
    OpenAndScroll(*scene.view);
    // The rows must have been filled, or the figure measures an empty list.
    const Ref<Win36RowCell> last = scene.directRows.empty() ? nullptr : scene.directRows.back();
    if (!last || !last->widgets.title->get_text() || !last->widgets.title->get_text()->StartsWith(String::New(u"Task ")))
    {
        state.SkipWithError("window 36's task rows were not filled");
        return;
    }
    for (auto _ : state)
        OpenAndScroll(*scene.view);
}
BENCHMARK(BM_TaskPanelOpenedAndScrolled);

// The row's widget sets as the panel makes them for a task of this fixture (a level task).
void FillDirect(RowWidgets& row, const WatchRow& task)
{
    using namespace ViewWidgets;
    const PlayerData* player = PlayerData::Instance();
    row.title->set_fontSize(24);
    SetText(row.title, ConfigTables::GetMappedText(2, task.id));
    SetText(row.detail, String::Format(ConfigTables::GetMappedText(3, task.id), String::New(std::to_string(player->GetLevel()))));
    SetText(row.statusText, String::Empty());
    const bool claimed = player->HasFlag(task.claimedFlag);
    const bool reached = player->HasFlag(task.reachedFlag);
    SetActive(row.stamp, claimed);
    SetActive(row.actionButton->get_gameObject(), !claimed);
    if (!claimed)
        SetText(row.actionLabel, GameText::GetText(reached ? 20515 : 20516));
}

void BM_FilterSortAndVisibleRowSets(benchmark::State& state)
{
    Scene& scene = Shared();
    const std::vector<WatchRow>& all = ConditionWatchCtrl::Instance()->allTasks;
    const size_t places = scene.directRows.size();
    for (auto _ : state)
    {
        std::vector<WatchRow> tasks;
        for (const WatchRow& row : all)
            if (ConditionCategory(row) == 1 && ConditionWatchMode(row) == 1)
                tasks.push_back(row);
        std::stable_sort(tasks.begin(), tasks.end(), &TaskTitlePanel::CompareTask);
        // The rows in view at the top, then each row that comes into view as it scrolls.
        for (size_t i = 0; i < tasks.size(); ++i)
            FillDirect(scene.directRows[i % places]->widgets, tasks[i]);
        benchmark::DoNotOptimize(tasks.data());
    }
}
BENCHMARK(BM_FilterSortAndVisibleRowSets);
} // namespace

ZORVO_BENCHMARK_MAIN();
