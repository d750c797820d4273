// Window 36 from any bytes: a task table (up to twelve rows: id, category, order, group, condition
// kind, parameter and visibility), which of them are reached and claimed, then the player's taps:
// the window opened in a mode, a tab, a task row's claim or reward button, a category row, a
// milestone row, a title row, the owned-only toggle, the wear button, a frame. The input: a row
// count byte (modulo 13), eight bytes a row, a flag byte a row (bit 0 reached, bit 1 claimed),
// then one byte a tap (its value modulo 10, the next byte its row or mode). Nothing may throw, and
// the task list holds only rows of the table.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Views/Win36Window.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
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

void Expect(bool ok, const char* what, int64_t value)
{
    if (ok)
        return;
    std::fprintf(stderr, "TaskWindowFuzzer: %s (%lld)\n", what, static_cast<long long>(value));
    std::abort();
}

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent) { return ViewTest::Node(name, parent); }
template<class T>
Ref<T> Part(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}

// A row of the window's lists with every widget its panels fill.
void AddRow(const Ref<GameObject>& line, const char* rootName)
{
    Ref<Win36RowCell> cell = line->AddComponent<Win36RowCell>();
    RowWidgets& w = cell->widgets;
    w.root = Node(rootName, line);
    w.title = Part<Text>("Title", w.root);
    w.detail = Part<Text>("Detail", w.root);
    w.icon = Part<Image>("Icon", w.root);
    w.picture = Part<Image>("Picture", w.root);
    w.mainButton = Part<Button>("Main", w.root);
    w.actionImage = Part<Image>("Action", w.root);
    w.actionButton = w.actionImage->get_gameObject()->AddComponent<Button>();
    w.actionLabel = Part<Text>("ActionLabel", w.actionImage->get_gameObject());
    w.stamp = Node("Stamp", w.root);
    w.selectMark = Node("Select", w.root);
    w.countText = Part<Text>("Count", w.root);
    w.extraText = Part<Text>("Extra", w.root);
    w.statusText = Part<Text>("Status", w.root);
    w.lockOverlay = Node("Lock", w.root);
    w.effect = Node("Effect", w.root);
}

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<PlayerInfoView> view;
    Scene()
    {
        UITest::StartEngine();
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
        Ref<Array<EnumTextRow>> mapped = Array<EnumTextRow>::New(3);
        const uint8_t families[] = {2, 3, 6};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*mapped)[i] = NewRecord<EnumTextRow>();
            (*mapped)[i].family = families[i];
            (*mapped)[i].baseTextId = static_cast<uint32_t>(50000 + 100 * i);
        }
        ConfigTables::BuildMappedTextTable(mapped);

        canvas = UITest::MakeCanvas("TaskFuzzCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn036Tasks", canvas, ZorvoEngine::Rect::Make(0, 0, 960, 600));
        view = root->AddComponent<PlayerInfoView>();
        for (int32_t i = 0; i < 2; ++i)
        {
            TabWidgets& tab = (*view->tabs)[i];
            Ref<GameObject> header = Node(i == 0 ? "Tab0" : "Tab1", root);
            tab.background = header->AddComponent<Image>();
            tab.label = Part<Text>("Label", header);
            tab.marker = Node("Marker", header);
            tab.badge = Node("Badge", header);
        }
        view->secondTabButton = Node("Tab1", root);
        view->tab0Root = Node("Tab0Root", root);
        view->tab1Root = Node("Tab1Root", root);
        view->windowTitle = Part<Text>("Title", root);
        view->pointsText = Part<Text>("Points", view->tab0Root);
        view->milestoneCaption = Part<Text>("Caption", view->tab0Root);
        view->milestoneHeader = Node("MilestoneHeader", view->tab0Root);
        view->rivalHeader = Node("RivalHeader", view->tab0Root);
        view->listGroup = Node("ListGroup", view->tab0Root);
        view->progressBar = Part<Image>("Bar", view->tab0Root);
        view->firstList = ViewTest::MakeList(view->listGroup, 200, 40, [](const Ref<GameObject>& l) { AddRow(l, "CategoryRow"); });
        view->secondList = ViewTest::MakeList(view->listGroup, 400, 40, [](const Ref<GameObject>& l) { AddRow(l, "TaskRow"); });
        view->milestoneList = ViewTest::MakeList(view->tab0Root, 200, 40, [](const Ref<GameObject>& l) { AddRow(l, "MilestoneRow"); });
        view->titleScroll = ViewTest::MakeList(view->tab1Root, 400, 40, [](const Ref<GameObject>& l) { AddRow(l, "TitleRow"); });
        view->wornTitleText = Part<Text>("Worn", view->tab1Root);
        view->bonusText = Part<Text>("Bonus", view->tab1Root);
        view->ownedCountText = Part<Text>("Owned", view->tab1Root);
        view->wearLabel = Part<Text>("Wear", view->tab1Root);
        view->emblemPlaceholder = Node("Placeholder", view->tab1Root);
        view->ownedToggle = Part<ZorvoEngine::UI::Toggle>("OwnedOnly", view->tab1Root);
        view->Setup();
        root->SetActive(true);
        ui.windows[Win36View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win36View::kWindowId);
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    PlayerInfoView& view = *scene->view;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };

    // The input's table and flags, a fresh player and controllers.
    PlayerData::Release();
    ConditionWatchCtrl::Release();
    Mod4Sub106Ctrl::Release();
    ReplySink::ResetSeams();
    const int32_t count = next() % (kMaxRows + 1);
    Ref<Array<WatchRow>> rows = Array<WatchRow>::New(count);
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        WatchRow r = NewRecord<WatchRow>();
        r.id = next();
        r.value2 = next() % 4;
        r.value3 = next();
        r.value4 = next() % 4;
        r.conditionKind = next();
        r.value9 = static_cast<uint32_t>(next()) << 8 | next();
        r.value14 = next() % 4;
        r.reachedFlag = static_cast<uint16_t>(kReachedBase + r.id);
        r.claimedFlag = static_cast<uint16_t>(kClaimedBase + r.id);
        (*rows)[i] = r;
        ids.push_back(r.id);
    }
    ConfigTables::BuildConditionWatchTable(rows);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t flags = next();
        if (flags & 1)
            PlayerData::Instance()->SetFlag(kReachedBase + (*rows)[i].id);
        if (flags & 2)
            PlayerData::Instance()->SetFlag(kClaimedBase + (*rows)[i].id);
    }

    // The window is kept from input to input: its task list holds this input's table once the
    // task mode has been opened again.
    bool taskModeOpened = false;
    try
    {
        while (at < size)
        {
            const uint8_t tap = next();
            const uint8_t arg = next();
            switch (tap % 10)
            {
            case 0:
            {
                WindowArgs args = Array<int32_t>::New(1);
                (*args)[0] = arg % 4;
                view.ShowWithParams(args);
                taskModeOpened = taskModeOpened || arg % 4 == 0;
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
            default: UITest::Frames(1 + arg % 3); break;
            }
            if (TaskTitlePanel* panel = view.GetTaskTitlePanel(); panel && taskModeOpened)
                for (const WatchRow& r : panel->GetTasks())
                    Expect(std::find(ids.begin(), ids.end(), r.id) != ids.end(), "a task the table does not hold", r.id);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "TaskWindowFuzzer: threw: %s\n", e.what());
        std::abort();
    }
    view.OnCloseButton();
    scene->ui.messages.clear();
    scene->ui.dialogs.clear();
    scene->ui.events.clear();
    ReplySink::Take();
    return 0;
}

#ifdef TASK_WINDOW_SEEDS
// The seed writer: the game sample's task table (the WatchRow table of its content description),
// with none, every other and all of its tasks reached (and the first claimed), then the taps a
// player makes: each mode, both tabs, every task row's buttons, the categories, the milestones,
// the titles with the owned-only toggle and the wear button.
#include "Tests/Fuzz/GameUi/ContentTableRows.h"

#include <algorithm>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER CONTENT_JSON\n", argv[0]);
        return 2;
    }
    Ref<Array<WatchRow>> rows;
    try
    {
        rows = ContentTableRows::Read<WatchRow>(argv[2], "WatchRow");
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    const int32_t count = std::min(rows->GetLength(), kMaxRows);
    if (count == 0)
    {
        std::fprintf(stderr, "%s has no task rows\n", argv[2]);
        return 1;
    }
    for (int reached = 0; reached < 3; ++reached)
        for (uint8_t mode = 0; mode < 4; ++mode)
        {
            std::vector<uint8_t> seed{static_cast<uint8_t>(count)};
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
            std::ofstream out(std::string(argv[1]) + "/tasks-" + std::to_string(reached) + "-mode" + std::to_string(mode),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out)
                return 1;
        }
    return 0;
}
#endif
