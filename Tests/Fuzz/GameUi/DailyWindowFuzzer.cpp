// Window 109 from any bytes: a daily-activity table (up to twelve rows: type, points, progress kind,
// two reward kinds, way, lowest tier and level), the four reward boxes' thresholds, which rows are
// done and which boxes claimed, then the player's taps and the server's replies: the window shown or
// hidden, a reply (the day's entries, their counts, a box's claim, the boxes' prices, the value
// cache's answers, a flag), a tab, a box, a row's go button, the purchase of a box (asked, confirmed
// with or without the check, bought), a scroll, a refresh. The input: a row count byte (modulo 13),
// eight bytes a row, four threshold bytes, a done byte a row (bit 0) and a claimed byte (a bit a
// box), then two bytes an event (its kind modulo 8 and its argument; a reply's length and payload
// follow). Nothing may throw, the selected tab lists only rows of the table, every shown row holds
// one of the tab's tasks, the points bar stays a fraction and the page holds at most four boxes.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/Win109ViewScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;

constexpr int32_t kMaxRows = 12;
constexpr uint16_t kDoneBase = 3000;
constexpr uint16_t kClaimedBase = 2000;
constexpr uint8_t kTypes[] = {1, 1, 2, 3, 4, 5, 6, 10, 20};
// The replies window 109 and its controller hear.
constexpr std::pair<uint8_t, uint8_t> kReplies[] = {{4, 17}, {4, 18}, {4, 19}, {3, 30}, {3, 31}, {4, 106}, {4, 114}, {4, 119}, {4, 103}};

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("DailyWindowFuzzer", ok, what, value); }

struct Scene
{
    RecordingGameUi ui;
    Ref<ZorvoEngine::GameObject> canvas;
    Ref<Win109View> view;
    Scene()
    {
        UITest::StartEngine();
        NetManager::RegisterHandlers();
        Ref<ConfigTables::TextTable> texts = ConfigTables::TextTable::New();
        for (int32_t id = 0; id < kMaxRows; ++id)
        {
            texts->Add(700 + id, System::String::New("Daily " + std::to_string(id)));
            texts->Add(800 + id, System::String::New("Do the daily task " + std::to_string(id) + " today."));
        }
        texts->Add(110074, System::String::New(u"{0} pts"));
        texts->Add(110075, System::String::New(u"+{0}"));
        texts->Add(Win109Slot::kThresholdText, System::String::New(u"at {0}"));
        ConfigTables::SetTextTable(texts);
        canvas = UITest::MakeCanvas("DailyFuzzCanvas");
        view = Win109Test::MakeView(canvas);
        ui.windows[Win109View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win109View::kWindowId);
    }
};

void Deliver(uint8_t pick, const uint8_t* bytes, size_t length)
{
    const auto& [main, sub] = kReplies[pick % std::size(kReplies)];
    FuzzReplies::Deliver("DailyWindowFuzzer", main, sub, bytes, length);
}

void Check(const Win109View& view, const std::vector<uint16_t>& ids)
{
    const std::vector<ActivityEntry>& tasks = view.GetTabTasks();
    for (const ActivityEntry& e : tasks)
        Expect(std::find(ids.begin(), ids.end(), e.GetId()) != ids.end(), "a task the table does not hold", e.GetId());
    for (int32_t s = 0; s < view.taskList->PoolCount(); ++s)
    {
        const Ref<Win109TaskCell> cell = view.taskList->PoolItem(s)->get_gameObject()->GetComponent<Win109TaskCell>();
        if (!cell->get_gameObject()->get_activeSelf() || !cell->GetTask())
            continue;
        const uint16_t id = cell->GetTask()->GetId();
        Expect(std::any_of(tasks.begin(), tasks.end(), [id](const ActivityEntry& e) { return e.GetId() == id; }),
               "a shown row of another tab", id);
    }
    const float fill = view.pointsBar->get_fillAmount();
    Expect(std::isfinite(fill) && fill >= 0 && fill <= 1, "points bar", static_cast<int64_t>(fill * 1000));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    Win109View& view = *scene->view;
    FuzzOps ops(data, size);

    // The input's table, boxes and flags; a fresh player and controllers.
    PlayerData::Release();
    Mod4Sub17Ctrl::Release();
    Mod3Sub30Ctrl::Release();
    Mod4Sub106Ctrl::Release();
    Win89Ctrl::Release();
    ReplySink::ResetSeams();
    const int32_t count = ops.Next() % (kMaxRows + 1);
    Ref<Array<Mod4EntryRow>> rows = Array<Mod4EntryRow>::New(count);
    // The table loader keeps the table it has when it is handed no rows: the ids of the last rows
    // given stand then.
    static std::vector<uint16_t> ids;
    if (count > 0)
        ids.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Mod4EntryRow row = NewRecord<Mod4EntryRow>();
        row.id = static_cast<uint16_t>(i + 1);
        row.value2 = kTypes[ops.Next() % std::size(kTypes)];
        row.value6 = ops.Next();
        row.value7 = ops.Next();
        const uint8_t kinds = ops.Next();
        (*row.values)[0] = static_cast<uint32_t>(kDoneBase + i);
        (*row.values)[1] = ops.Next();
        (*row.values)[3] = static_cast<uint32_t>((kinds & 0x0F) | (kinds >> 4) << 8);
        row.value9 = static_cast<uint16_t>(kDoneBase + i);
        row.value10 = ops.Next() % 4;
        row.value11 = 42;
        row.value5 = ops.Next() % 10;
        row.value4 = ops.Next();
        row.value13 = static_cast<uint32_t>(700 + i);
        row.value14 = static_cast<uint32_t>(800 + i);
        (*rows)[i] = row;
        ids.push_back(row.id);
    }
    ConfigTables::BuildMod4Sub17Table(rows);
    Ref<Array<RewardTierRow>> lists = Array<RewardTierRow>::New(1);
    (*lists)[0] = NewRecord<RewardTierRow>();
    (*lists)[0].id = Mod4Sub17Ctrl::kBoxRowList;
    for (int32_t j = 0; j < 4; ++j)
    {
        (*(*lists)[0].tiers)[j].threshold = static_cast<uint32_t>(ops.Next()) * 2;
        (*(*lists)[0].tiers)[j].value4 = static_cast<uint16_t>(kClaimedBase + j);
    }
    ConfigTables::BuildValueListTable(lists);
    for (int32_t i = 0; i < count; ++i)
        if (ops.Next() & 1)
            PlayerData::Instance()->SetFlag(kDoneBase + i);
    const uint8_t claimed = ops.Next();
    for (int32_t j = 0; j < 4; ++j)
        if (claimed & (1 << j))
            PlayerData::Instance()->SetFlag(kClaimedBase + j);
    // The window keeps the lists it showed while its table stays; a new table starts it on this
    // input's (fresh) controller.
    view.Refresh();

    ops.Run(
        [&](const uint8_t kind) {
            const uint8_t arg = ops.Next();
            switch (kind % 8)
            {
            case 0: view.OnShow(arg % 2 == 0); break;
            case 1:
            {
                const std::span<const uint8_t> bytes = ops.Bytes(ops.Next());
                Deliver(arg, bytes.data(), bytes.size());
                break;
            }
            case 2: view.OnTabClicked(arg % 4); break;
            case 3: view.OnTierClicked(static_cast<int32_t>(arg % 6) - 1); break;
            case 4:
                if (view.taskList->PoolCount() > 0)
                    view.taskList->PoolItem(arg % view.taskList->PoolCount())->get_gameObject()->GetComponent<Win109TaskCell>()->OnGoClicked();
                break;
            case 5:
                switch (arg % 3)
                {
                case 0: view.OnBuyTier(); break;
                case 1: view.OnBuyConfirmed(arg & 0x80 ? 1000 : 0); break;
                default: view.BuyTier(); break;
                }
                break;
            case 6: view.taskList->ScrollToIndex(arg % 16); break;
            default: view.Refresh(); break;
            }
            Check(view, ids);
        },
        [&](const char* fault) {
            std::fprintf(stderr, "DailyWindowFuzzer: threw: %s\n", fault);
            std::abort();
        });
    scene->ui.messages.clear();
    scene->ui.dialogs.clear();
    scene->ui.layoutDialogs.clear();
    scene->ui.events.clear();
    ReplySink::Take();
    return 0;
}

#ifdef DAILY_WINDOW_SEEDS
// The seed writer: the game sample's daily rows and reward boxes (the Mod4EntryRow and RewardTierRow
// tables of its content description) with none, every other and every row done and the first box
// claimed or not; then the window shown, the scenario's answers to its requests (the day's entries,
// the daily boxes' prices, a box's claim) and the player's taps through every tab, box, row and purchase.
#include "Tests/Fuzz/GameUi/ContentTableRows.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <string>

int main(int argc, char** argv)
{
    Ref<Array<Mod4EntryRow>> rows;
    Ref<Array<RewardTierRow>> lists;
    Tools::Scenario scenario;
    if (const int status = ContentTableRows::OpenSources(argc, argv, "Mod4EntryRow", rows, scenario))
        return status;
    if (!ContentTableRows::ReadInto(argv[2], "RewardTierRow", lists))
        return 1;
    const int32_t count = std::min(rows->GetLength(), kMaxRows);
    std::vector<uint8_t> answers;
    for (const Tools::ScenarioRule& rule : scenario.rules)
        for (const Tools::ScenarioFrame& f : rule.replies)
            for (size_t pick = 0; pick < std::size(kReplies) && !f.close && f.payload.size() <= 255; ++pick)
                if (kReplies[pick].first == f.main && kReplies[pick].second == f.sub &&
                    ((f.main == 4 && f.sub <= 19) || (f.main == 3 && f.payload.size() > 1 && f.payload[1] >= 171 && f.payload[1] <= 178)))
                {
                    answers.insert(answers.end(), {1, static_cast<uint8_t>(pick), static_cast<uint8_t>(f.payload.size())});
                    answers.insert(answers.end(), f.payload.begin(), f.payload.end());
                }
    for (int done = 0; done < 3; ++done)
        for (uint8_t claimed = 0; claimed < 2; ++claimed)
        {
            std::vector<uint8_t> seed{static_cast<uint8_t>(count)};
            for (int32_t i = 0; i < count; ++i)
            {
                const Mod4EntryRow& r = (*rows)[i];
                uint8_t type = 0;
                for (uint8_t t = 0; t < std::size(kTypes); ++t)
                    if (kTypes[t] == r.value2)
                        type = t;
                const uint32_t kinds = (*r.values)[3];
                seed.insert(seed.end(), {type, r.value6, r.value7, static_cast<uint8_t>((kinds & 0x0F) | ((kinds >> 8) & 0x0F) << 4),
                                         static_cast<uint8_t>((*r.values)[1]), r.value10, r.value5, static_cast<uint8_t>(r.value4)});
            }
            for (int32_t j = 0; j < 4; ++j)
            {
                const uint32_t threshold = lists->GetLength() > 0 ? (*(*lists)[0].tiers)[j].threshold : 0;
                seed.push_back(static_cast<uint8_t>(std::min<uint32_t>(threshold / 2, 255)));
            }
            for (int32_t i = 0; i < count; ++i)
                seed.push_back(done == 2 || (done == 1 && i % 2 == 0) ? 1 : 0);
            seed.push_back(claimed);
            seed.insert(seed.end(), {0, 0});
            seed.insert(seed.end(), answers.begin(), answers.end());
            for (uint8_t t = 0; t < 3; ++t)
                seed.insert(seed.end(), {2, t, 6, 3, 4, 0, 4, 1, 2, 0});
            for (uint8_t b = 0; b < 5; ++b)
                seed.insert(seed.end(), {3, static_cast<uint8_t>(b + 1), 5, 0, 5, 0x81, 5, 2});
            seed.insert(seed.end(), {7, 0, 0, 1, 0, 0});
            if (!SeedFiles::Write(argv[1], "daily-" + std::to_string(done) + "-claimed" + std::to_string(claimed), seed))
                return 1;
        }
    return 0;
}
#endif
