#pragma once
// Window 36's widget tree as its prefab lays it out, for the window's tests, its fuzz harness and its
// benchmarks: the two tab headers and the second tab's button, both content roots, the four lists
// (the categories in the list group, the tasks beside it, as the activity's rival tab hides the
// group), the headers, texts, bar and toggle. Every row carries a Win36RowCell with every widget the
// panels fill, its root named for its list.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Module4/Views/Win36Window.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game::Win36Test
{
template<class T>
System::Ref<T> Part(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return ViewTest::Node(name, parent)->AddComponent<T>();
}

// The mapped texts of the task categories: families 2, 3 and 6, whose texts start at 50000, 50100
// and 50200.
inline void BuildCategoryTextTable()
{
    System::Ref<System::Array<EnumTextRow>> mapped = System::Array<EnumTextRow>::New(3);
    const uint8_t families[] = {2, 3, 6};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*mapped)[i] = NewRecord<EnumTextRow>();
        (*mapped)[i].family = families[i];
        (*mapped)[i].baseTextId = static_cast<uint32_t>(50000 + 100 * i);
    }
    ConfigTables::BuildMappedTextTable(mapped);
}

// A row of one of the window's lists, its root named rootName.
inline void AddRow(const System::Ref<ZorvoEngine::GameObject>& line, const char* rootName)
{
    using namespace ZorvoEngine::UI;
    RowWidgets& w = line->AddComponent<Win36RowCell>()->widgets;
    w.root = ViewTest::Node(rootName, line);
    w.title = Part<Text>("Title", w.root);
    w.detail = Part<Text>("Detail", w.root);
    w.icon = Part<Image>("Icon", w.root);
    w.picture = Part<Image>("Picture", w.root);
    w.mainButton = Part<Button>("Main", w.root);
    w.actionImage = Part<Image>("Action", w.root);
    w.actionButton = w.actionImage->get_gameObject()->AddComponent<Button>();
    w.actionLabel = Part<Text>("ActionLabel", w.actionImage->get_gameObject());
    w.stamp = ViewTest::Node("Stamp", w.root);
    w.selectMark = ViewTest::Node("Select", w.root);
    w.countText = Part<Text>("Count", w.root);
    w.extraText = Part<Text>("Extra", w.root);
    w.statusText = Part<Text>("Status", w.root);
    w.lockOverlay = ViewTest::Node("Lock", w.root);
}

// The lists' view heights and their rows' height (the rows each list shows at once follow).
struct ListSizes
{
    float categories = 300;
    float tasks = 400;
    float milestones = 200;
    float titles = 400;
    float row = 40;
};

// The window's view on a 960 x 600 root under the canvas, set up and active.
inline System::Ref<PlayerInfoView> MakeView(const System::Ref<ZorvoEngine::GameObject>& canvas, const ListSizes& sizes = {})
{
    using namespace ZorvoEngine::UI;
    using System::Ref;
    using ZorvoEngine::GameObject;
    const Ref<GameObject> root = UITest::MakeUIObject("Wn036Tasks", canvas, ZorvoEngine::Rect::Make(0, 0, 960, 600));
    const Ref<PlayerInfoView> view = root->AddComponent<PlayerInfoView>();
    for (int32_t i = 0; i < 2; ++i)
    {
        TabWidgets& tab = (*view->tabs)[i];
        const Ref<GameObject> header = ViewTest::Node(i == 0 ? "Tab0" : "Tab1", root);
        tab.background = header->AddComponent<Image>();
        tab.label = Part<Text>("Label", header);
        tab.marker = ViewTest::Node("Marker", header);
        tab.badge = ViewTest::Node("Badge", header);
    }
    view->secondTabButton = ViewTest::Node("Tab1", root);
    view->tab0Root = ViewTest::Node("Tab0Root", root);
    view->tab1Root = ViewTest::Node("Tab1Root", root);
    view->windowTitle = Part<Text>("Title", root);
    view->pointsText = Part<Text>("Points", view->tab0Root);
    view->milestoneCaption = Part<Text>("Caption", view->tab0Root);
    view->milestoneHeader = ViewTest::Node("MilestoneHeader", view->tab0Root);
    view->rivalHeader = ViewTest::Node("RivalHeader", view->tab0Root);
    view->emptyHint = ViewTest::Node("EmptyHint", view->tab0Root);
    view->listGroup = ViewTest::Node("ListGroup", view->tab0Root);
    view->progressBar = Part<Image>("Bar", view->tab0Root);
    // The reroll button: its picture, its button and its label.
    Ref<Image> reroll = Part<Image>("RerollButton", view->tab0Root);
    reroll->get_gameObject()->AddComponent<Button>();
    Part<Text>("RerollLabel", reroll->get_gameObject());
    view->rerollButton = reroll->get_gameObject();
    const auto rows = [](const char* rootName) { return [rootName](const Ref<GameObject>& line) { AddRow(line, rootName); }; };
    view->firstList = ViewTest::MakeList(view->listGroup, sizes.categories, sizes.row, rows("CategoryRow"));
    view->secondList = ViewTest::MakeList(view->tab0Root, sizes.tasks, sizes.row, rows("TaskRow"));
    view->milestoneList = ViewTest::MakeList(view->tab0Root, sizes.milestones, sizes.row, rows("MilestoneRow"));
    view->titleScroll = ViewTest::MakeList(view->tab1Root, sizes.titles, sizes.row, rows("TitleRow"));
    view->wornTitleText = Part<Text>("Worn", view->tab1Root);
    view->bonusText = Part<Text>("Bonus", view->tab1Root);
    view->ownedCountText = Part<Text>("Owned", view->tab1Root);
    view->wearLabel = Part<Text>("Wear", view->tab1Root);
    view->emblemPlaceholder = ViewTest::Node("Placeholder", view->tab1Root);
    view->ownedToggle = Part<Toggle>("OwnedOnly", view->tab1Root);
    view->Setup();
    root->SetActive(true);
    return view;
}

// The view made under the canvas and held by the recording UI as its shown window 36 (the rows read
// the panel of the window the UI manager holds).
inline System::Ref<PlayerInfoView> ShowView(RecordingGameUi& ui, const System::Ref<ZorvoEngine::GameObject>& canvas,
                                             const ListSizes& sizes = {})
{
    System::Ref<PlayerInfoView> view = MakeView(canvas, sizes);
    ui.windows[Win36View::kWindowId] = System::Ref<System::Object>(view.Get());
    ui.shown.insert(Win36View::kWindowId);
    return view;
}
} // namespace Game::Win36Test
