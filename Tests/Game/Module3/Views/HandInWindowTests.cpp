// Window 59 on a widget tree against the test game server: the scene tab's headers and group
// counter, the common tab without the counter, a tab already chosen not loading again, a failed
// load going back; the rows' buttons by tier, owned count and destination, the done row and a row
// past the list.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module3/Views/HandInWindow.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <map>

namespace Game
{
namespace
{
using namespace BagTest;
using StoreTest::Rows;
using Tools::ByteWriter;

// The answer to the group entry's counts query: its price and limit.
Tools::Bytes GroupEntry(uint32_t price, uint32_t limit)
{
    return ByteWriter().U8(1).U8(137).U16(0).U8(1).U32(price).Raw(Tools::Bytes(7, 0)).F64(0).U32(limit);
}

class HandInWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Mod3Sub60Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Player()->SetExtraBagSlots(20);
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([{"id":801,"kind":160,"nameTextId":9801},
            {"id":802,"kind":160,"nameTextId":9802},{"id":17,"kind":1,"nameTextId":9017}])"));
        ConfigTables::BuildRewardGroupTable(Rows<RewardGroupRow>("RewardGroupRow", R"([{"id":7,"entries":[{"itemId":17,"amount":5}]}])"));
        // Scene 5 (group 7): 1 asks 3 of 801; 2 asks 1 of 802 with nowhere to get it; 3 is done by
        // flag 90; 4 asks 1 of 801 from tier 4; 5 asks 2 of 802 from destination 12. Scene 0: 10.
        ConfigTables::BuildWin91EntryLists(Rows<Mod3Sub60Row>("Mod3Sub60Row", R"([
            {"id":1,"group":5,"order":1,"textId":40001,"itemId":801,"amount":3,"value5":41001,"value6":7,"value13":7},
            {"id":2,"group":5,"order":2,"textId":40001,"itemId":802,"amount":1,"value13":7},
            {"id":3,"group":5,"order":3,"textId":40001,"itemId":801,"amount":1,"doneFlagId":90,"value6":7,"value13":7},
            {"id":4,"group":5,"order":4,"textId":40001,"itemId":801,"amount":1,"value12":4,"value13":7},
            {"id":5,"group":5,"order":5,"textId":40001,"itemId":802,"amount":2,"value11":12,"value13":7},
            {"id":10,"group":0,"order":1,"textId":40010}])"));
        UseTexts({40001, 40010, 41001, 9801, 9802, 9017, 21686, 20004, 21414, 21684});
        UseText(20139, "owned %112&0%");
        UseText(21687, "%112&0% of %112&1%");
        Mod3Sub60Ctrl::GetHooks().sceneId = [this] { return sceneKey; };
        PlayerData::Instance()->SetFlag(90);
        Hold(1, {.itemId = 801, .count = 9});
        window = MakeWindow<Mod3Sub60View>("Wn059HandIn");
        GameObjectRef root = window->get_gameObject();
        window->sceneHeader = MakeText("SceneHeader", root);
        window->commonHeaderHolder = Node("CommonHolder", root);
        window->commonHeader = MakeText("CommonHeader", window->commonHeaderHolder);
        window->counterHolder = Node("CounterHolder", root);
        window->counter = MakeText("Counter", window->counterHolder);
        Register(window);
        ui.shown.insert(Mod3Sub60View::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        Mod3Sub60Ctrl::GetHooks() = Mod3Sub60Ctrl::Hooks{};
        Mod3Sub60Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagWindowTest::TearDown();
    }
    void Show()
    {
        AnswerWith(3, 30, {{3, 30, GroupEntry(20, 3)}});
        window->Show(true);
        AwaitAnswers();
    }
    Ref<HandInCell> MakeCell()
    {
        GameObjectRef row = Node("Row", window->get_gameObject());
        Ref<HandInCell> cell = row->AddComponent<HandInCell>();
        cell->root = row;
        cell->rewardCell.root = Node("Reward", row);
        cell->rewardCell.button = Ref<ZorvoEngine::Component>(MakeButton("RewardButton", cell->rewardCell.root).Get());
        cell->rewardCell.countText = MakeText("Count", cell->rewardCell.root);
        cell->costNameText = MakeText("CostName", row);
        cell->descriptionText = MakeText("Description", row);
        cell->detailPart = Node("Detail", row);
        cell->ownedText = MakeText("Owned", cell->detailPart);
        cell->actionButton = MakeButton("Action", row, &cell->buttonLabel);
        cell->doneMark = Node("Done", row);
        return cell;
    }
    uint16_t sceneKey = 5;
    Ref<Mod3Sub60View> window;
};

TEST_F(HandInWindowTest, TheSceneTabShowsItsHeadersAndCounterAndTheCommonTabHidesTheCounter)
{
    Show();
    EXPECT_EQ(TextOf(window->sceneHeader), "T40001");
    EXPECT_TRUE(Active(window->commonHeaderHolder));
    EXPECT_EQ(TextOf(window->commonHeader), "T40010");
    EXPECT_TRUE(Active(window->counterHolder));
    EXPECT_EQ(TextOf(window->counter), "0 of 3");

    window->OnTab(1);
    EXPECT_EQ(Mod3Sub60Ctrl::Instance()->GetTab(), 1);
    EXPECT_FALSE(Active(window->counterHolder));
    EXPECT_FALSE(Active(window->counter));
    // The tab already chosen loads nothing again.
    window->sceneHeader->set_text(System::String::New("stale"));
    window->OnTab(1);
    EXPECT_EQ(TextOf(window->sceneHeader), "stale");
    window->OnClose();
    EXPECT_EQ(Mod3Sub60Ctrl::Instance()->GetTab(), 0) << "the window reopens on the scene tab";
    EXPECT_EQ(CountSent(3, 30), 1);
}

TEST_F(HandInWindowTest, ASceneWithoutAHandInListSendsTheWindowBack)
{
    sceneKey = 6;
    const int before = static_cast<int>(ui.events.size());
    window->Show(true);
    ASSERT_GT(static_cast<int>(ui.events.size()), before);
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
}

TEST_F(HandInWindowTest, ARowsButtonFollowsTheTierTheOwnedCountAndTheDestination)
{
    Show();
    Ref<HandInCell> cell = MakeCell();
    // The active rows by id: affordable first (1, 4), then 2 and 5, the done row 3 last.
    std::map<int, int32_t> positionOf;
    for (int32_t i = 0; i < Mod3Sub60Ctrl::Instance()->GetActiveCount(); ++i)
        positionOf[Mod3Sub60Ctrl::Instance()->GetActiveRow(i).id] = i;
    struct Case
    {
        int id;
        bool buttonShown;
        const char* label;
        const char* owned;
    } cases[] = {
        {1, true, "T21414", "owned 9"},
        {4, true, "T21686", ""},   // below its tier: the tier lock though enough is owned
        {2, false, nullptr, "owned 0"}, // too few and nowhere to get them
        {5, true, "T20004", "owned 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        cell->buttonLabel->set_text(System::String::Empty());
        cell->Fill(positionOf.at(c.id));
        EXPECT_TRUE(Active(cell->root));
        EXPECT_FALSE(Active(cell->doneMark));
        EXPECT_EQ(Active(cell->actionButton), c.buttonShown);
        if (c.label)
            EXPECT_EQ(TextOf(cell->buttonLabel), c.label);
        EXPECT_EQ(TextOf(cell->ownedText), c.owned);
    }
    cell->Fill(positionOf.at(1));
    EXPECT_EQ(TextOf(cell->costNameText), "T9801");
    EXPECT_EQ(TextOf(cell->descriptionText), "T41001");
    EXPECT_EQ(TextOf(cell->rewardCell.countText), "") << "the reward shows without its count";

    // The done row: its mark and reward, no button or detail.
    cell->Fill(positionOf.at(3));
    EXPECT_TRUE(cell->IsDone());
    EXPECT_TRUE(Active(cell->doneMark));
    EXPECT_FALSE(Active(cell->actionButton));
    EXPECT_FALSE(Active(cell->detailPart));
    EXPECT_TRUE(Active(cell->rewardCell.root));

    // Past the list: hidden.
    cell->Fill(9);
    EXPECT_FALSE(Active(cell->root));
}

TEST_F(HandInWindowTest, TheWindowIsTheViewTheControllerRefreshesWhileItLives)
{
    EXPECT_EQ(Win59View::Find(), static_cast<Win59View*>(window.Get()));
    UITest::DestroyNow(window->get_gameObject());
    ui.windows.clear();
    EXPECT_EQ(Win59View::Find(), nullptr);
}
} // namespace
} // namespace Game
