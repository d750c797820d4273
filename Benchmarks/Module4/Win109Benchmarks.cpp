// Window 109 with its four reward boxes and 30 daily task rows, opened and scrolled through row by
// row, against the same widget sets done directly: the tab's list, the points and the boxes read
// once, then each row's sets as it comes into view, the points text and bar and the boxes' captions,
// sprites and markers.

#include "Game/Chat/Windows/Win109Slot.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Views/Win109View.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/Win109ViewScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace DailyBench
{
using namespace Game;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
namespace UI = ZorvoEngine::UI;

constexpr int32_t kTasks = 30;
constexpr int32_t kBoxes = 4;

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win109View> view;
    std::vector<Ref<Win109TaskCell>> directRows;
    Scene()
    {
        UITest::StartEngine();
        // 30 daily rows of 1-10 points, every third done, reward kinds 1-3 on two of every three,
        // jumps on the open ones; four boxes at 25, 50, 75 and 100 points.
        Ref<Array<Mod4EntryRow>> entries = Array<Mod4EntryRow>::New(kTasks);
        auto texts = ConfigTables::TextTable::New();
        for (int32_t i = 0; i < kTasks; ++i)
        {
            Mod4EntryRow row = NewRecord<Mod4EntryRow>();
            row.id = static_cast<uint16_t>(i + 1);
            row.value2 = 1;
            row.value6 = static_cast<uint8_t>(1 + i % 10);
            row.value7 = 1;
            (*row.values)[0] = static_cast<uint32_t>(3000 + i);
            (*row.values)[3] = i % 3 == 2 ? 0 : 0x030201u >> (8 * (i % 2));
            row.value9 = static_cast<uint16_t>(3000 + i);
            row.value10 = 1;
            row.value13 = static_cast<uint32_t>(700 + i);
            row.value14 = static_cast<uint32_t>(800 + i);
            (*entries)[i] = row;
            texts->Add(700 + i, String::New("Daily task " + std::to_string(i + 1)));
            texts->Add(800 + i, String::New("Do the daily task number " + std::to_string(i + 1) + " once today."));
            if (i % 3 == 0)
                PlayerData::Instance()->SetFlag(3000 + i);
        }
        ConfigTables::BuildMod4Sub17Table(entries);
        Ref<Array<RewardTierRow>> lists = Array<RewardTierRow>::New(1);
        (*lists)[0] = NewRecord<RewardTierRow>();
        (*lists)[0].id = Mod4Sub17Ctrl::kBoxRowList;
        for (int32_t j = 0; j < kBoxes; ++j)
        {
            (*(*lists)[0].tiers)[j].threshold = static_cast<uint32_t>(25 * (j + 1));
            (*(*lists)[0].tiers)[j].value4 = static_cast<uint16_t>(2000 + j);
        }
        ConfigTables::BuildValueListTable(lists);
        PlayerData::Instance()->SetFlag(2000);
        texts->Add(110074, String::New(u"{0} pts"));
        texts->Add(110075, String::New(u"+{0}"));
        texts->Add(Win109Slot::kThresholdText, String::New(u"at {0}"));
        texts->Add(110090, String::New(u"Any time"));
        for (int32_t id : Win109TaskCell::kRewardKindTexts)
            texts->Add(id, String::New("Kind " + std::to_string(id)));
        ConfigTables::SetTextTable(texts);

        canvas = UITest::MakeCanvas("DailyCanvas");
        view = Win109Test::MakeView(canvas);
        // The cells read the tasks of the window the UI manager holds.
        ui.windows[Win109View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win109View::kWindowId);
        for (int32_t s = 0; s < view->taskList->PoolCount(); ++s)
            directRows.push_back(view->taskList->PoolItem(s)->get_gameObject()->GetComponent<Win109TaskCell>());
    }
};

Scene& Shared()
{
    static Scene scene;
    return scene;
}

// The window as the answer to its opening's request leaves it, then scrolled to every row.
void OpenAndScroll(Win109View& view)
{
    view.Refresh();
    for (int32_t i = 0; i < kTasks; ++i)
        view.taskList->ScrollToIndex(i);
}

void BM_DailyWindowOpenedAndScrolled(benchmark::State& state)
{
    Scene& scene = Shared();
    OpenAndScroll(*scene.view);
    // The rows must have been filled, or the figure measures an empty list.
    const Ref<Win109TaskCell> last = scene.directRows.empty() ? nullptr : scene.directRows.back();
    if (scene.view->GetTabTasks().size() != static_cast<size_t>(kTasks) || !last || !last->GetTask())
    {
        state.SkipWithError("window 109's rows were not filled");
        return;
    }
    for (auto _ : state)
        OpenAndScroll(*scene.view);
}
BENCHMARK(BM_DailyWindowOpenedAndScrolled);

Ref<String> Filled(int32_t id, int32_t value) { return String::Format(GameText::GetText(id), value); }

// One task row's sets as the window makes them.
void FillDirect(Win109TaskCell& row, const ActivityEntry& task)
{
    using namespace ViewWidgets;
    SetText(row.nameText, task.GetName());
    SetSprite(row.icon, nullptr);
    SetText(row.pointsLabel, Filled(Win109TaskCell::kPointsText, task.GetPoints()));
    char progress[24];
    std::snprintf(progress, sizeof progress, "%d/%d", static_cast<int>(task.GetProgress()), static_cast<int>(task.GetTarget()));
    SetText(row.progressText, String::New(progress));
    row.descriptionText->set_text(task.GetDescription());
    const float size = static_cast<float>(row.descriptionText->get_fontSize());
    row.descriptionText->set_alignment(row.descriptionText->get_preferredHeight() <= size * row.descriptionText->get_lineSpacing() + size / 2 ? 1 : 0);
    const std::array<uint8_t, 3> kinds = task.GetRewardKinds();
    std::vector<Ref<GameObject>> shown;
    for (int32_t i = 0; i < 3; ++i)
    {
        const Win109RewardPart& part = (*row.rewardParts)[i];
        const uint8_t k = kinds[static_cast<size_t>(i)];
        const bool used = (k >= 1 && k <= 8) || (i == 0 && kinds == std::array<uint8_t, 3>{});
        if (used)
        {
            SetText(part.label, GameText::GetText(Win109TaskCell::kRewardKindTexts[k]));
            SetColour(Ref<UI::Graphic>(part.label.Get()), Win109TaskCell::KindColour(k == 0 ? 7 : k));
            shown.push_back(part.slot);
        }
        SetActive(part.slot, used);
    }
    const float step = 20 + row.rewardLayout->spacing;
    for (size_t j = 0; j < shown.size(); ++j)
    {
        Ref<ZorvoEngine::Transform> t = shown[j]->get_transform();
        ZorvoEngine::Vector3 at = t->get_localPosition();
        at.x = step * CentredRowLayout::Offset(static_cast<int32_t>(j), static_cast<int32_t>(shown.size()));
        t->set_localPosition(at);
    }
    SetText(row.timeText, GameText::GetText(Win109TaskCell::kAnyTimeText));
    const int32_t mark = task.IsDone() ? 1 : 0;
    for (int32_t i = 0; i < 4; ++i)
        SetActive((*row.stateMarks)[i], i == mark);
}

void BM_DailySetsDirect(benchmark::State& state)
{
    Scene& scene = Shared();
    Win109View& view = *scene.view;
    const size_t places = scene.directRows.size();
    for (auto _ : state)
    {
        Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
        const std::vector<ActivityEntry> tasks = ctrl->GetTaskList0();
        const uint16_t points = ctrl->GetPoints();
        const std::array<std::optional<ActivityRewardBox>, 4> boxes = ctrl->GetPageTiers();
        for (size_t i = 0; i < tasks.size(); ++i)
            FillDirect(*scene.directRows[i % places], tasks[i]);
        ViewWidgets::SetText(view.pointsText, Filled(Win109View::kPointsText, points));
        view.pointsBar->set_fillAmount(static_cast<float>(points) / 100.0f);
        for (int32_t j = 0; j < kBoxes; ++j)
            if (const std::optional<ActivityRewardBox>& box = boxes[static_cast<size_t>(j)])
            {
                const Win109Slot& slot = (*view.tierSlots)[j];
                slot.SetThreshold(static_cast<int32_t>(box->GetThreshold()));
                slot.SetState(Win109View::TierState(*box, points));
            }
        benchmark::DoNotOptimize(tasks.data());
    }
}
BENCHMARK(BM_DailySetsDirect);
} // namespace DailyBench
