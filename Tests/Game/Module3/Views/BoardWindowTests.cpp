// Window 777 on a widget tree against the test game server: opening asks for the board, a pushed
// board shows the board and the name, amount and label of its first seven slots, the draw starts the highlight that walks one slot a
// frame to the last and stays, and the buttons send the draw and the new board.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Views/BoardWindow.h"
#include "Game/Module3/Win777Ctrl.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using namespace BagTest;
using StoreTest::Rows;
using Tools::ByteWriter;

class BoardWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win777Ctrl::Release();
        Win777View::spinState = 0;
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([{"id":801,"kind":0,"quality":2,"nameTextId":9801},
            {"id":802,"kind":160,"quality":3,"nameTextId":9802}])"));
        // Slot 1: 5 of item 801 (label kind 1); slot 2: one of item 802 (label kind 3).
        ConfigTables::BuildWin777Table(Rows<Win777Row>("Win777Row", R"([
            {"id":1,"value1":1,"value2":801,"value3":5},{"id":2,"value1":3,"value2":802,"value3":1}])"));
        UseTexts({9801, 9802});
        window = MakeWindow<Win777View>("Wn777Board");
        GameObjectRef root = window->get_gameObject();
        window->board = Node("Board", root);
        for (int32_t i = 0; i < Win777Ctrl::kSlots; ++i)
        {
            window->slotIcons->Data()[i] = MakeImage("Icon", window->board);
            window->slotFrames->Data()[i] = MakeImage("Frame", window->board);
            window->slotMarks->Data()[i] = MakeImage("Mark", window->board);
        }
        for (int32_t i = 0; i < Win777View::kTopSlots; ++i)
        {
            window->topIcons->Data()[i] = MakeImage("TopIcon", root);
            window->topFrames->Data()[i] = MakeImage("TopFrame", root);
        }
        for (int32_t i = 0; i < Win777View::kTextSlots; ++i)
        {
            window->slotTexts->Data()[i] = MakeText("Text", window->board);
            window->slotLabels->Data()[i] = MakeText("Label", window->board);
        }
        Register(window);
        ui.shown.insert(Win777View::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        Win777View::spinState = 0;
        Win777Ctrl::Release();
        BagWindowTest::TearDown();
    }
    std::vector<int> MarksShown()
    {
        std::vector<int> shown;
        for (int32_t i = 0; i < Win777Ctrl::kSlots; ++i)
            if (Active(window->slotMarks->Data()[i]))
                shown.push_back(i);
        return shown;
    }
    Ref<Win777View> window;
};

TEST_F(BoardWindowTest, APushedBoardDrawsItsSlotsAndTheTopRowForItemsOfAKind)
{
    window->board->SetActive(false);
    window->Show(true);
    EXPECT_EQ(CountSent(3, 17), 1) << "opening asks for the board";
    // Slots 0 and 8 hold slot row 2, the others row 1.
    std::array<uint8_t, Win777Ctrl::kSlots> ids{};
    ids.fill(1);
    ids[0] = 2;
    ids[8] = 2;
    Deliver(3, 20, Tools::Bytes(ids.begin(), ids.end()));
    EXPECT_EQ(TextOf(window->slotTexts->Data()[0]), "T9802 x1");
    EXPECT_EQ(TextOf(window->slotLabels->Data()[0]), "Precious");
    EXPECT_EQ(TextOf(window->slotTexts->Data()[1]), "T9801 x5");
    EXPECT_EQ(TextOf(window->slotLabels->Data()[6]), "Common");
    EXPECT_TRUE(Active(window->board));
    EXPECT_EQ(TextOf(window->slotTexts->Data()[6]), "T9801 x5");
    EXPECT_EQ(CountSent(3, 18), 0) << "the first slot is dealt: no new board asked for";
}

TEST_F(BoardWindowTest, TheDrawStartsTheHighlightThatWalksOneSlotAFrameToTheLast)
{
    window->Update();
    EXPECT_EQ(Win777Ctrl::Instance()->cursor, 0) << "idle: the highlight stays";
    window->OnButton(1);
    EXPECT_EQ(Win777View::spinState, 1);
    EXPECT_EQ(SentPayload(3, 19), (ByteWriter().U8(1).Data()));
    window->Update();
    EXPECT_EQ(MarksShown(), std::vector<int>{0});
    window->Update();
    EXPECT_EQ(MarksShown(), std::vector<int>{1});
    for (int frame = 0; frame < 30; ++frame)
        window->Update();
    EXPECT_EQ(MarksShown(), std::vector<int>{15}) << "it stays on the last slot";
    EXPECT_EQ(Win777Ctrl::Instance()->cursor, 15);
    window->OnButton(2);
    EXPECT_EQ(CountSent(3, 18), 1);
    window->OnButton(9);
    EXPECT_EQ(TakeSentPairs().size(), 2u) << "an unknown button sends nothing";
}
} // namespace
} // namespace Game
