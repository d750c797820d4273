// The group features' windows against the work they stand on: window 106's record list redrawing
// its 30 visible rows (rank, name, level, score and value lines, the podium and view button
// states) against setting the same texts and objects of the 30 rows directly.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Module15/Views/Win106View.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

constexpr int32_t kRows = 30;
constexpr float kRowHeight = 30.0f;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 80, 30));
}
template<class T>
Ref<T> Part(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}

void RecordCell(const Ref<GameObject>& go)
{
    Ref<RankRecordCell> cell = go->AddComponent<RankRecordCell>();
    cell->root = go;
    cell->portrait = Part<ZorvoEngine::UI::Image>("Portrait", go);
    cell->podium = Node("Podium", go);
    cell->podiumText = Part<Text>("PodiumText", cell->podium);
    cell->titleBadgeA = Part<ZorvoEngine::UI::Image>("BadgeA", go);
    cell->titleBadgeB = Part<ZorvoEngine::UI::Image>("BadgeB", go);
    cell->rankText = Part<Text>("Rank", go);
    cell->nameText = Part<Text>("Name", go);
    cell->levelText = Part<Text>("Level", go);
    cell->titleText = Part<Text>("Title", go);
    cell->scoreText = Part<Text>("Score", go);
    cell->valueText = Part<Text>("Value", go);
    cell->viewButton = Part<ZorvoEngine::UI::Button>("View", go);
    cell->members = System::Array<RankMemberSlot>::New(0);
}

struct Scene
{
    Ref<GameObject> canvas;
    Ref<Win106View> view;
    Scene()
    {
        UITest::StartEngine();
        auto table = ConfigTables::TextTable::New();
        table->Add(20008, String::New(u"Lv{0}"));
        table->Add(9200, String::New(u"score {0}"));
        table->Add(9300, String::New(u"value {0}"));
        ConfigTables::SetTextTable(table);
        System::Ref<System::Array<Win106Row>> rows = System::Array<Win106Row>::New(1);
        Win106Row& r = (*rows)[0];
        r = NewRecord<Win106Row>();
        r.id = 11;
        r.value2 = 1;
        r.value7 = 9200;
        r.value8 = 9300;
        r.value10 = 0x1 | 0x2 | 0x10;
        ConfigTables::BuildWin106Table(rows);
        PlayerData::Instance()->Profile.PlayerId = 10001;
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn106Ranking", canvas);
        view = root->AddComponent<Win106View>();
        view->recordList = ViewTest::MakeList(root, kRows * kRowHeight, kRowHeight, [](const Ref<GameObject>& line) { RecordCell(line); });
        view->recordList->poolSize = kRows + 2;
        view->Setup();
        Win106Ctrl* ctrl = Win106Ctrl::Instance();
        ctrl->SelectRow(11);
        for (int32_t i = 0; i < kRows + 5; ++i)
        {
            RankRecord rec = NewRecord<RankRecord>();
            rec.PlayerId = static_cast<uint32_t>(20000 + i);
            rec.Key = static_cast<uint16_t>(i + 1);
            rec.Level = 30;
            rec.Value = 100u * static_cast<uint32_t>(i);
            rec.Power = 5;
            rec.Name = String::New("Player" + std::to_string(i));
            ctrl->UpsertRecord(rec);
        }
        view->RefreshRecords();
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

int32_t ShownRows(const Ref<RecyclingScrollList>& list)
{
    int32_t n = 0;
    for (int32_t s = 0; s < list->PoolCount(); ++s)
        n += list->PoolItem(s)->get_gameObject()->get_activeSelf() ? 1 : 0;
    return n;
}

void BM_RankingRecordsRedraw(benchmark::State& state)
{
    Scene& s = GetScene();
    if (ShownRows(s.view->recordList) < kRows)
        state.SkipWithError(("the record list shows " + std::to_string(ShownRows(s.view->recordList)) + " of " +
                             std::to_string(s.view->recordList->PoolCount()) + " rows, not 30")
                                .c_str());
    for (auto _ : state)
        s.view->RefreshRecords();
}
BENCHMARK(BM_RankingRecordsRedraw)->Unit(benchmark::kMicrosecond);

// The same rows' texts and objects set straight from the records.
void BM_RankingRecordsSetDirectly(benchmark::State& state)
{
    Scene& s = GetScene();
    const Ref<RecyclingScrollList> list = s.view->recordList;
    Win106Ctrl* ctrl = Win106Ctrl::Instance();
    const Ref<String> level = String::New(u"Lv{0}"), score = String::New(u"score {0}"), value = String::New(u"value {0}");
    for (auto _ : state)
    {
        for (int32_t slot = 0; slot < list->PoolCount() && slot < kRows; ++slot)
        {
            const Ref<RankRecordCell> cell = list->PoolItem(slot)->get_gameObject()->GetComponent<RankRecordCell>();
            const RankRecord r = ctrl->GetRecord(slot);
            const bool podium = r.Key >= 1 && r.Key <= 3;
            cell->podium->SetActive(podium);
            cell->rankText->set_text(podium ? String::Empty() : String::New(std::to_string(r.Key)));
            cell->nameText->set_text(r.Name);
            cell->levelText->set_text(String::Format(level, String::New(std::to_string(r.Level))));
            cell->scoreText->set_text(String::Format(score, String::New(std::to_string(r.Value))));
            cell->valueText->set_text(String::Format(value, String::New(std::to_string(r.Power))));
            cell->titleText->get_gameObject()->SetActive(false);
            cell->viewButton->get_gameObject()->SetActive(true);
        }
    }
}
BENCHMARK(BM_RankingRecordsSetDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
ZORVO_BENCHMARK_MAIN();
