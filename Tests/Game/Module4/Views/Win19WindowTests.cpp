// Window 19 over the run controller's state: the running state, count, totals and map line (empty
// for a map without a name), the gained items' list with its empty hint, and a row past the items
// hidden.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Views/Win19Window.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Game/Module4/Views/SmallWidgetTest.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using System::Array;
namespace UI = ZorvoEngine::UI;

class Win19WindowTest : public SmallWidgetTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod4Sub40Ctrl::Release();
        UseTexts({21361, 21362, 901});
        UseText(21487, "On {0}");
        UseText(20555, "{0}");
        Ref<Array<MapRow>> maps = Array<MapRow>::New(2);
        (*maps)[0] = NewRecord<MapRow>();
        (*maps)[0].id = 3;
        (*maps)[0].nameTextId = 901;
        (*maps)[1] = NewRecord<MapRow>();
        (*maps)[1].id = 4;
        ConfigTables::BuildMapTable(maps);
        canvas = UITest::MakeCanvas("RunCanvas");
        Ref<GameObject> root = Object("Wn019", canvas);
        w = root->AddComponent<Mod4Sub40View>();
        w->stateText = Text("State", root);
        w->countText = Text("Count", root);
        w->totalText1 = Text("Total1", root);
        w->mapText = Text("Map", root);
        w->elapsedText = Text("Elapsed", root);
        w->runningMark = Object("Running", root);
        w->emptyHint = Object("Empty", root);
        w->itemList = ViewTest::MakeList(root, 200, 40, [this](const Ref<GameObject>& line) {
            Ref<Mod4Sub40ItemCell> cell = line->AddComponent<Mod4Sub40ItemCell>();
            cell->cell.root = Object("CellRoot", line);
            cell->cell.button = cell->cell.root->AddComponent<UI::Button>();
            cell->cell.countText = Text("CellCount", cell->cell.root);
        });
        w->Setup();
        root->SetActive(true);
        LoadWindow(19);
        ui.windows[19] = Ref<System::Object>(w.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Mod4Sub40Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }

    Ref<GameObject> canvas;
    Ref<Mod4Sub40View> w;
};

TEST_F(Win19WindowTest, TheStateCountMapAndGainedItemsFollowTheController)
{
    Mod4Sub40Ctrl* ctrl = Mod4Sub40Ctrl::Instance();
    ctrl->running = true;
    ctrl->value73 = 12;
    ctrl->value74 = 3;
    ctrl->gains = {{5, 40, 2}, {6, 41, 1}};
    w->RefreshAll();
    EXPECT_EQ(Said(w->stateText), "T21362");
    EXPECT_TRUE(w->runningMark->get_activeSelf());
    EXPECT_EQ(Said(w->countText), "12");
    EXPECT_EQ(Said(w->mapText), "On T901");
    EXPECT_FALSE(w->emptyHint->get_activeSelf());
    Ref<Mod4Sub40ItemCell> second = ViewTest::CellShowing<Mod4Sub40ItemCell>(w->itemList, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->slotId, 6);
    // A row past the items is hidden rather than left with another item's data.
    second->Fill(2);
    EXPECT_FALSE(second->cell.root->get_activeSelf());

    // Stopped, on a map without a name, nothing gained.
    ctrl->running = false;
    ctrl->value74 = 4;
    ctrl->gains.clear();
    w->RefreshAll();
    EXPECT_EQ(Said(w->stateText), "T21361");
    EXPECT_FALSE(w->runningMark->get_activeSelf());
    EXPECT_EQ(Said(w->mapText), "");
    EXPECT_TRUE(w->emptyHint->get_activeSelf());
    // A run that gained a total but no item has gained something: the hint says nothing.
    ctrl->totals[0] = 60;
    w->RefreshAll();
    EXPECT_FALSE(w->emptyHint->get_activeSelf()) << "the lord's experience gained";
    ctrl->totals[0] = 0;
    EXPECT_TRUE(w->IsLive());
}
} // namespace
} // namespace Game
