// Window 36 from any bytes: a task table (up to twelve rows: id, category, order, group, condition
// kind, parameter and visibility), which of them are reached and claimed, then the player's taps
// and the server's activity replies: the window opened in a mode, a tab, a task row's claim or
// reward button, a category row, a milestone row, a title row, the owned-only toggle, the wear
// button, a frame; in the activity mode its replies (its slots, its package, the priced actions,
// the value cache) and the activity's own buttons (a
// slot, a stage, a rival, a chest, the role picked in the picker, the confirm button of the last
// message box, the countdown's tick some minutes later). The input: a row count byte (1 more than it modulo 12),
// eight bytes a row, a flag byte a row (bit 0 reached, bit 1 claimed), then one byte a tap (its
// value modulo 12, the next byte its row, mode or length; a reply's pick and payload and an
// activity button's row follow). Nothing may throw, the task list holds only rows of the table, and the
// activity keeps its selected slot among its five, its slot states among the four and the player
// out of the rivals.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Views/Win36Activity.h"
#include "Game/Module4/Views/Win36Window.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/Win36ViewScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::Image;
using ZorvoEngine::UI::Text;

constexpr int32_t kMaxRows = 12;
constexpr uint16_t kReachedBase = 6000;
constexpr uint16_t kClaimedBase = 7000;
constexpr int32_t kPlayerId = 10001;
const System::DateTime kNow = System::DateTime::New(2026, 5, 1, 12, 0, 0);

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("TaskWindowFuzzer", ok, what, value); }

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<PlayerInfoView> view;
    Scene()
    {
        UITest::StartEngine();
        NetManager::RegisterHandlers();
        ConfigTables::SetClientVariant(1);
        Ref<ConfigTables::TextTable> texts = ConfigTables::TextTable::New();
        ConfigTables::SetTextTable(texts);
        // The mapped families' texts: task names, progress formats and category names.
        for (int32_t id = 1; id < 100; ++id)
        {
            texts->Add(50000 + id, System::String::New("Task " + std::to_string(id)));
            texts->Add(50100 + id, System::String::New("Now {0}"));
            texts->Add(50200 + id, System::String::New("Category " + std::to_string(id)));
        }
        for (int32_t id : {20513, 20514, 20515, 20516, 20517, 210305, 21560, 20521, 20880, 21415})
            texts->Add(id, System::String::New("T" + std::to_string(id)));
        texts->Add(20733, System::String::New("S{0}+"));
        Win36Test::BuildCategoryTextTable();

        canvas = UITest::MakeCanvas("TaskFuzzCanvas");
        view = Win36Test::ShowView(ui, canvas);
    }
};

// A button of the row the list shows at the position (of the rows it shows, counted from the first).
void ClickRow(const Ref<RecyclingScrollList>& list, uint8_t pick, bool action)
{
    if (!list || list->PoolCount() == 0)
        return;
    const int32_t row = list->GetFirstIndex() + pick % list->PoolCount();
    Ref<Win36RowCell> cell = ViewTest::CellShowing<Win36RowCell>(list, row);
    if (!cell)
        return;
    const Ref<Button>& button = action ? cell->widgets.actionButton : cell->widgets.mainButton;
    if (button && button->get_gameObject()->get_activeInHierarchy() && button->get_interactable())
        button->get_clickEvent()->Invoke();
}

// The replies the activity hears: its slots, its package's load, the priced actions' prices and
// uses, the value cache's pairs.
constexpr std::pair<uint8_t, uint8_t> kActivityReplies[] = {{15, 26}, {15, 2}, {3, 30}, {3, 31}, {4, 106}};

// A reply as the server sends it, caught as the dispatcher catches it.
void Deliver(uint8_t pick, const uint8_t* bytes, size_t length)
{
    const auto& [main, sub] = kActivityReplies[pick % std::size(kActivityReplies)];
    FuzzReplies::Deliver("TaskWindowFuzzer", main, sub, bytes, length);
}

void ActivityButton(RecordingGameUi& ui, ActivitySlotPanel* panel, uint8_t which, uint8_t row)
{
    if (!panel)
        return;
    switch (which % 7)
    {
    case 0: panel->OnSlotButton(row % 6); break;
    case 1: panel->OnStageButton(row % 4); break;
    case 2: panel->OnRivalButton(row % 4); break;
    case 3: panel->ClaimMilestone(row % 4); break;
    case 4:
        RoleListFilter::Instance()->listPickedRole = row;
        if (const auto picked = RoleListFilter::Instance()->listPickCallback)
            picked();
        break;
    case 5:
        if (!ui.layoutDialogs.empty() && ui.layoutDialogs.back().onConfirm)
        {
            const LayoutDialog dialog = ui.layoutDialogs.back();
            ui.layoutDialogs.clear();
            dialog.onConfirm(dialog.start);
        }
        else if (!ui.dialogs.empty() && ui.dialogs.back().onButton)
        {
            const auto confirm = ui.dialogs.back().onButton;
            ui.dialogs.clear();
            confirm();
        }
        break;
    default:
        ConfigTables::SetServerTimeForTests(ConfigTables::GetServerTime().AddMinutes(row));
        panel->UpdateCountdown();
        break;
    }
}

void CheckActivity(const ActivitySlotPanel* panel)
{
    if (!panel)
        return;
    Expect(panel->GetSelectedSlot() < ActivitySlotPanel::kSlotCount, "selected slot", panel->GetSelectedSlot());
    Expect(panel->GetSelectedState() <= 3, "selected slot's state", panel->GetSelectedState());
    for (uint8_t slot = 0; slot < ActivitySlotPanel::kSlotCount; ++slot)
        Expect(panel->GetSlotState(slot) <= 3, "slot state", panel->GetSlotState(slot));
    for (const RivalEntry& rival : panel->GetRivals())
        Expect(rival.record.playerId != static_cast<uint32_t>(kPlayerId), "the player among the rivals", rival.record.playerId);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    PlayerInfoView& view = *scene->view;
    FuzzOps ops(data, size);

    // The input's table and flags, a fresh player and controllers.
    PlayerData::Release();
    ConditionWatchCtrl::Release();
    Mod4Sub106Ctrl::Release();
    ReplySink::ResetSeams();
    ConfigTables::SetServerTimeForTests(kNow);
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.PlayerId = kPlayerId;
    PlayerData::Instance()->SetProfile(profile);
    // At least one row: the table loader keeps the table it has when it is handed no rows, and a
    // table never filled has no rows to look up.
    const int32_t count = 1 + ops.Next() % kMaxRows;
    Ref<Array<WatchRow>> rows = Array<WatchRow>::New(count);
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        WatchRow r = NewRecord<WatchRow>();
        r.id = ops.Next();
        r.value2 = ops.Next() % 4;
        r.value3 = ops.Next();
        r.value4 = ops.Next() % 4;
        r.conditionKind = ops.Next();
        r.value9 = static_cast<uint32_t>(ops.Next()) << 8 | ops.Next();
        r.value14 = ops.Next() % 4;
        r.reachedFlag = static_cast<uint16_t>(kReachedBase + r.id);
        r.claimedFlag = static_cast<uint16_t>(kClaimedBase + r.id);
        (*rows)[i] = r;
        ids.push_back(r.id);
    }
    ConfigTables::BuildConditionWatchTable(rows);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t flags = ops.Next();
        if (flags & 1)
            PlayerData::Instance()->SetFlag(kReachedBase + (*rows)[i].id);
        if (flags & 2)
            PlayerData::Instance()->SetFlag(kClaimedBase + (*rows)[i].id);
    }

    bool opened = false;
    ops.Run(
        [&](const uint8_t tap) {
            const uint8_t arg = ops.Next();
            switch (tap % 12)
            {
            case 0:
            {
                WindowArgs args = Array<int32_t>::New(1);
                (*args)[0] = arg % 4;
                view.ShowWithParams(args);
                opened = true;
                break;
            }
            case 1: view.OnClick(arg % 2 ? view.secondTabButton : view.tab0Root); break;
            case 2: ClickRow(view.secondList, arg, true); break;
            case 3: ClickRow(view.secondList, arg, false); break;
            case 4: ClickRow(view.firstList, arg, true); break;
            case 5: ClickRow(view.milestoneList, arg, true); break;
            case 6: ClickRow(view.titleScroll, arg, arg & 0x80); break;
            case 7: view.ownedToggle->set_checked(arg % 2 == 1); break;
            case 8: view.OnWearButton(); break;
            case 9: UITest::Frames(1 + arg % 3); break;
            case 10:
            {
                const uint8_t pick = ops.Next();
                const std::span<const uint8_t> bytes = ops.Bytes(arg);
                Deliver(pick, bytes.data(), bytes.size());
                break;
            }
            default: ActivityButton(scene->ui, view.GetActivitySlotPanel(), arg, ops.Next()); break;
            }
            // The task panel reads this input's table from its first opening on.
            if (TaskTitlePanel* panel = view.GetTaskTitlePanel(); panel && opened && view.GetCurrentPanel() == panel)
                for (const WatchRow& r : panel->GetTasks())
                    Expect(std::find(ids.begin(), ids.end(), r.id) != ids.end(), "a task the table does not hold", r.id);
            CheckActivity(view.GetActivitySlotPanel());
        },
        [&](const char* fault) {
            std::fprintf(stderr, "TaskWindowFuzzer: threw: %s\n", fault);
            std::abort();
        });
    view.OnCloseButton();
    scene->ui.messages.clear();
    scene->ui.dialogs.clear();
    scene->ui.layoutDialogs.clear();
    scene->ui.events.clear();
    ReplySink::Take();
    return 0;
}

#ifdef TASK_WINDOW_SEEDS
// The seed writer: the game sample's task table (the WatchRow table of its content description),
// with none, every other and all of its tasks reached (and the first claimed), then the taps a
// player makes: each mode, both tabs, every task row's buttons, the categories, the milestones,
// the titles with the owned-only toggle and the wear button. Then the activity mode with the slot
// replies (15,26) of the game sample's scenario, each followed by the activity's buttons: every
// slot and stage, the role picked, a locked slot's purchase confirmed, the countdown, the rival
// tab's rivals and chests; the scenario's package, price and pair answers come first.
#include "Tests/Fuzz/GameUi/ContentTableRows.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <algorithm>

int main(int argc, char** argv)
{
    Ref<Array<WatchRow>> rows;
    Tools::Scenario scenario;
    if (const int status = ContentTableRows::OpenSources(argc, argv, "WatchRow", rows, scenario))
        return status;
    const int32_t count = std::min(rows->GetLength(), kMaxRows);
    for (int reached = 0; reached < 3; ++reached)
        for (uint8_t mode = 0; mode < 4; ++mode)
        {
            std::vector<uint8_t> seed{static_cast<uint8_t>(count - 1)};
            for (int32_t i = 0; i < count; ++i)
            {
                const WatchRow& r = (*rows)[i];
                seed.insert(seed.end(), {static_cast<uint8_t>(r.id), r.value2, static_cast<uint8_t>(r.value3),
                                         static_cast<uint8_t>(r.value4), r.conditionKind,
                                         static_cast<uint8_t>(std::min<uint32_t>(r.value9, 0xFFFF) >> 8),
                                         static_cast<uint8_t>(std::min<uint32_t>(r.value9, 0xFFFF)), r.value14});
            }
            for (int32_t i = 0; i < count; ++i)
                seed.push_back(reached == 2 || (reached == 1 && i % 2 == 0) ? static_cast<uint8_t>(i == 0 ? 3 : 1) : 0);
            seed.insert(seed.end(), {0, mode, 9, 1});
            for (uint8_t row = 0; row < 4; ++row)
                seed.insert(seed.end(), {2, row, 3, row, 4, row, 5, row, 9, 0});
            seed.insert(seed.end(), {1, 1, 9, 1, 7, 1, 6, 0, 6, 0x80, 8, 0, 7, 0, 1, 0});
            if (!SeedFiles::Write(argv[1], "tasks-" + std::to_string(reached) + "-mode" + std::to_string(mode), seed))
                return 1;
        }

    // An empty table (the activity reads none), the window in mode 1 and the scenario's answers to
    // what the activity asks first (its package, the prices, the pairs); then each slot reply in the
    // scenario's order, followed by the activity's buttons.
    const auto reply = [](std::vector<uint8_t>& taps, size_t pick, const Tools::Bytes& payload) {
        taps.insert(taps.end(), {10, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(pick)});
        taps.insert(taps.end(), payload.begin(), payload.end());
    };
    std::vector<uint8_t> start{0, 0, 1, 9, 1};
    for (const Tools::ScenarioRule& rule : scenario.rules)
        for (const Tools::ScenarioFrame& f : rule.replies)
            for (size_t pick = 1; pick < std::size(kActivityReplies) && !f.close && f.payload.size() <= 255; ++pick)
                if (kActivityReplies[pick].first == f.main && kActivityReplies[pick].second == f.sub)
                    reply(start, pick, f.payload);
    std::vector<uint8_t> all = start;
    int replies = 0;
    for (const Tools::ScenarioRule& rule : scenario.rules)
        for (const Tools::ScenarioFrame& f : rule.replies)
        {
            if (f.close || f.main != 15 || f.sub != 26 || f.payload.size() > 255)
                continue;
            std::vector<uint8_t> taps;
            reply(taps, 0, f.payload);
            for (uint8_t slot = 0; slot < 5; ++slot)
                taps.insert(taps.end(), {11, 0, slot, 11, 1, 0, 11, 1, 2, 11, 4, 2});
            taps.insert(taps.end(), {11, 0, 4, 11, 5, 0, 11, 6, 90, 11, 6, 200, 1, 1, 11, 2, 0, 11, 3, 0, 11, 2, 1, 1, 0});
            std::vector<uint8_t> seed = start;
            seed.insert(seed.end(), taps.begin(), taps.end());
            all.insert(all.end(), taps.begin(), taps.end());
            if (!SeedFiles::Write(argv[1], "activity-line-" + std::to_string(rule.line), seed))
                return 1;
            ++replies;
        }
    if (replies == 0)
    {
        std::fprintf(stderr, "%s has no slot replies\n", argv[3]);
        return 1;
    }
    return SeedFiles::Write(argv[1], "activity-all", all) ? 0 : 1;
}
#endif
