#pragma once
// Window 109's widget tree as its prefab lays it out, for the window's tests, its fuzz harness and
// its benchmarks: the points text and bar, the six help texts, the four reward boxes (icon, marker,
// caption), the three tabs and the task list, whose rows carry a Win109TaskCell with its texts, the
// three reward places its layout centres and the four state marks.

#include "Game/Chat/Windows/Win109Slot.h"
#include "Game/Module4/Views/Win109View.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game::Win109Test
{
inline System::Ref<ZorvoEngine::GameObject> Object(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 20, 20));
}
inline System::Ref<ZorvoEngine::UI::Text> Label(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return Object(name, parent)->AddComponent<ZorvoEngine::UI::Text>();
}

// A task row of the list.
inline void AddCell(const System::Ref<ZorvoEngine::GameObject>& line)
{
    using System::Array;
    using System::Ref;
    using ZorvoEngine::GameObject;
    Ref<Win109TaskCell> cell = line->AddComponent<Win109TaskCell>();
    cell->nameText = Label("Name", line);
    cell->icon = Object("Icon", line)->AddComponent<ZorvoEngine::UI::Image>();
    cell->pointsLabel = Label("PointsLabel", line);
    cell->progressText = Label("Progress", line);
    cell->timeText = Label("Time", line);
    cell->descriptionText = Label("Description", line);
    const Ref<GameObject> rewards = Object("Rewards", line);
    cell->rewardLayout = rewards->AddComponent<CentredRowLayout>();
    cell->rewardLayout->objects = Array<Ref<GameObject>>::New(3);
    cell->rewardLayout->spacing = 4;
    cell->rewardParts = Array<Win109RewardPart>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*cell->rewardParts)[i].slot = Object("Reward", rewards);
        (*cell->rewardParts)[i].label = Label("RewardLabel", (*cell->rewardParts)[i].slot);
        (*cell->rewardLayout->objects)[i] = (*cell->rewardParts)[i].slot;
    }
    cell->stateMarks = Array<Ref<GameObject>>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*cell->stateMarks)[i] = Object("Mark", line);
}

// The window's view on a 960 x 600 root under the canvas, its task list listHeight high with rows
// 40 high, set up and active.
inline System::Ref<Win109View> MakeView(const System::Ref<ZorvoEngine::GameObject>& canvas, float listHeight = 200)
{
    using System::Ref;
    using ZorvoEngine::GameObject;
    namespace UI = ZorvoEngine::UI;
    const Ref<GameObject> root = UITest::MakeUIObject("Wn109", canvas, ZorvoEngine::Rect::Make(0, 0, 960, 600));
    const Ref<Win109View> view = root->AddComponent<Win109View>();
    view->pointsText = Label("Points", root);
    view->pointsBar = Object("Bar", root)->AddComponent<UI::Image>();
    for (int32_t i = 0; i < 6; ++i)
        (*view->helpTexts)[i] = Label("Help", root);
    for (int32_t j = 0; j < 4; ++j)
    {
        Win109Slot& slot = (*view->tierSlots)[j];
        slot.Icon = Object("Icon", root)->AddComponent<UI::Image>();
        slot.Marker = Ref<ZorvoEngine::Behaviour>(Object("Marker", root)->AddComponent<UI::Image>().Get());
        slot.Caption = Label("Caption", root);
    }
    const Ref<GameObject> tabs = Object("Tabs", root);
    for (const char* name : {"Tab0", "Tab1", "Tab2"})
        Object(name, tabs)->AddComponent<UI::Button>();
    view->tabBar = tabs->AddComponent<TabBarWidget>();
    view->tabBar->mode = 2;
    view->taskList = ViewTest::MakeList(root, listHeight, 40, [](const Ref<GameObject>& line) { AddCell(line); });
    view->Setup();
    root->SetActive(true);
    return view;
}
} // namespace Game::Win109Test
