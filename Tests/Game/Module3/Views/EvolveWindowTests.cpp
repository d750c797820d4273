// Window 133 on a widget tree against the test game server: the evolve (mode 0) with the recipe's
// materials and preview, the grade-up (mode 1) with its slot, cost query and pick, the submit's
// checks and requests (a grade-up the priced entry refuses here gives the button back), the stat
// rows and the end of the result effect.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Module3/Views/Win133Window.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using namespace BagTest;
using Lines = std::vector<std::string>;
using StoreTest::Rows;
using Tools::ByteWriter;
using ZorvoEngine::UI::Text;

// (3,30) of one priced entry: its price in the resource kind.
Tools::Bytes Price(uint8_t entry, uint8_t costKind, uint32_t price)
{
    return ByteWriter().U8(1).U8(entry).U16(0).U8(costKind).U32(price).Raw(Tools::Bytes(7, 0)).F64(0).U32(0);
}

class EvolveWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win133Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Player()->SetExtraBagSlots(40);
        // 801 (quality 2) evolves into 802 handing in two 803s and a 999 that has no row.
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":801,"kind":101,"quality":2,"nameTextId":9801,"iconNumber":4,
             "mainAttrs":[{"attr":1,"value":20,"value2":10},{"attr":2,"value":5,"value2":5}]},
            {"id":802,"kind":101,"quality":3,"nameTextId":9802,"mainAttrs":[{"attr":1,"value":200,"value2":100},{"attr":2,"value":60,"value2":50}]},
            {"id":803,"kind":160,"quality":1,"nameTextId":9803},
            {"id":804,"kind":102,"quality":2,"nameTextId":9804,"mainAttrs":[{"attr":1,"value":9,"value2":1},{"attr":2,"value":9,"value2":1}],
             "extraAttrs":[{"attr":3,"value":1},{"attr":4,"value":2},{"attr":5,"value":3},{"attr":6,"value":4}]}])"));
        ConfigTables::BuildDualKeyTable(Rows<Win91Row>("Win91Row", R"([
            {"id":20,"value2":133,"value5":802,"value11":100,"pairs":[{"first":801,"second":1},{"first":803,"second":2},{"first":999,"second":1},{}]}])"));
        ConfigTables::FillGrowthRows(Rows<GrowthRow>("GrowthRow", R"([{"id":0},{"id":1}])"));
        UseTexts({9801, 9802, 9803, 9804, 21586, 21587, 21588, 21589, 21592, 20344});
        UseText(20146, "{0}/{1}");
        MakeEvolveWindow();
        Register(window);
        ui.shown.insert(Win133Window::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        Win133Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagWindowTest::TearDown();
    }
    void MakeEvolveWindow()
    {
        window = MakeWindow<Win133Window>("Wn133Forge");
        const GameObjectRef root = window->get_gameObject();
        window->titleText = MakeText("Title", root);
        window->itemCell = MakeCell(Node("Item", root));
        window->resultCell = MakeCell(Node("Result", root));
        window->arrow = Node("Arrow", root);
        window->costText = MakeText("Cost", root);
        window->submitButton = MakeButton("Submit", root, &window->submitLabel);
        window->evolvePanel = Node("EvolvePanel", root);
        window->materialCells = Array<Win133Material>::New(3);
        for (Win133Material& m : *window->materialCells)
        {
            m.cell = MakeCell(window->evolvePanel);
            m.text = MakeText("Need", window->evolvePanel);
            m.text->set_text(System::String::New("kept"));
        }
        window->gradeHint = Node("GradeHint", root);
        window->gradeUpPanel = Node("GradeUpPanel", root);
        window->statNameRows = Array<Win133StatRow>::New(5);
        window->statValueTexts = Array<Ref<Text>>::New(5);
        window->statGainTexts = Array<Ref<Text>>::New(5);
        int32_t i = 0;
        for (Win133StatRow& row : *window->statNameRows)
        {
            row.row = Node("StatRow", root);
            row.name = MakeText("StatName", row.row);
            (*window->statValueTexts)[i] = MakeText("StatValue", row.row);
            (*window->statGainTexts)[i++] = MakeText("StatGain", row.row);
        }
        window->slotCell = MakeCell(window->gradeUpPanel);
        window->slotPlus = Node("Plus", window->gradeUpPanel);
        window->nextGradeGroup = Node("Next", window->gradeUpPanel);
        window->topGradeGroup = Node("Top", window->gradeUpPanel);
    }
    // The item held in slot 1 made the worked item as the bag window's actions make it (its recipe
    // looked up), then window 133 opened on it in the mode.
    void OpenOn(uint8_t grade, int32_t mode, uint16_t itemId = 801)
    {
        Hold(1, {.itemId = itemId, .base0 = 15, .base1 = 5, .grade = grade});
        Win133Ctrl::Instance()->CanEvolve(1);
        window->ShowWithParams(Array<int32_t>::From({mode}));
    }
    int ShownRows() const
    {
        int n = 0;
        for (const Win133StatRow& row : *window->statNameRows)
            n += Active(row.row) ? 1 : 0;
        return n;
    }

    Ref<Win133Window> window;
};

TEST_F(EvolveWindowTest, TheStatRangeMapsTheSourceBoundsOntoTheProducts)
{
    // Entries hold the upper bound first: source 20..10 onto product 200..100.
    const ItemMainAttr source{1, 20, 10}, product{1, 200, 100}, flat{1, 5, 5}, falling{1, 5, 9};
    struct Case
    {
        int32_t value;
        ItemMainAttr from;
        int32_t mapped;
    } cases[] = {{15, source, 150}, {10, source, 100}, {20, source, 200}, {5, source, 50}, {7, flat, 7} /* no range: kept */, {7, falling, 7} /* upper below lower: kept */};
    for (const Case& c : cases)
        EXPECT_EQ(Win133Window::MapStatRange(c.value, c.from, product), c.mapped) << c.value;
}

TEST_F(EvolveWindowTest, EvolveBelowTheTopGradeShowsTheRecipeWithTheButtonDisabled)
{
    Hold(2, {.itemId = 803, .count = 1});
    Player()->SetCurrency3(500);
    OpenOn(3, 0);
    EXPECT_TRUE(Active(window->evolvePanel));
    EXPECT_FALSE(Active(window->gradeUpPanel));
    EXPECT_EQ(TextOf(window->titleText), "T21587");
    EXPECT_EQ(TextOf(window->submitLabel), "T21588");
    EXPECT_EQ(TextOf(window->resultCell.nameText), "T9802");
    EXPECT_EQ(TextOf((*window->materialCells)[0].text), "1/2");
    EXPECT_TRUE((*window->materialCells)[0].text->get_color() == UIPalette::Entry(15)) << "short";
    EXPECT_FALSE(Active((*window->materialCells)[1].cell.root)) << "no row";
    EXPECT_EQ(TextOf((*window->materialCells)[1].text), "kept");
    EXPECT_TRUE(Active(window->gradeHint));
    EXPECT_EQ(TextOf(window->costText), "100");
    EXPECT_FALSE(window->CanSubmit());
    EXPECT_TRUE(window->submitButton->get_interactable());
    EXPECT_TRUE(System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(window->resultCell.button.Get()))->get_interactable())
        << "a piece chosen: what it becomes shows its tip";
    window->OnSubmit();
    EXPECT_EQ(CountSent(3, 26), 0);
}

TEST_F(EvolveWindowTest, EvolveAtTheTopGradeSendsAndTheEffectsEndDisablesTheButton)
{
    // The recipe without the material that has no row (nobody can hold it).
    ConfigTables::BuildDualKeyTable(Rows<Win91Row>("Win91Row", R"([
        {"id":20,"value2":133,"value5":802,"value11":100,"pairs":[{"first":801,"second":1},{"first":803,"second":2},{},{}]}])"));
    Hold(2, {.itemId = 803, .count = 2});
    Player()->SetCurrency3(500);
    OpenOn(7, 0);
    EXPECT_FALSE(Active(window->gradeHint));
    EXPECT_TRUE((*window->materialCells)[0].text->get_color() == UIPalette::Entry(0));
    ASSERT_TRUE(window->CanSubmit());
    window->OnSubmit();
    EXPECT_TRUE(window->IsBusy());
    EXPECT_FALSE(window->submitButton->get_interactable());
    EXPECT_EQ(Sent(3, 26), ByteWriter().U8(133).U16(20).U8(1).U8(1).U8(0).U16(801).U16(1).Data());

    // A stopped effect ends nothing; a finished one shows the evolve done.
    Ref<EffectData> effect = System::New<EffectData>();
    effect->SetFlag(EffectData::kStopped, true);
    window->OnResultEffectDone(effect);
    EXPECT_EQ(TextOf(window->submitLabel), "T21588");
    EXPECT_TRUE(window->IsBusy());
    effect->SetFlag(EffectData::kStopped, false);
    window->OnResultEffectDone(effect);
    EXPECT_EQ(TextOf(window->submitLabel), "T21592");
    EXPECT_FALSE(window->submitButton->get_interactable());
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(EvolveWindowTest, GradeUpPicksACopyAndARefusedPriceGivesTheButtonBack)
{
    Hold(5, {.itemId = 801});
    Player()->SetCurrency3(100);
    AnswerWith(3, 30, {{3, 30, Price(108, 1, 50)}});
    OpenOn(3, 1);
    EXPECT_TRUE(Active(window->gradeUpPanel));
    EXPECT_EQ(TextOf(window->titleText), "T21586");
    EXPECT_EQ(window->pickedIndex, -1);
    EXPECT_TRUE(Active(window->slotPlus));
    EXPECT_TRUE(Active(window->nextGradeGroup));
    EXPECT_FALSE(Active(window->topGradeGroup));
    EXPECT_FALSE(window->CanSubmit());
    AwaitAnswers();
    EXPECT_EQ(TextOf(window->costText), "50");
    EXPECT_EQ(window->GetCost(), 50u);

    // The picker lists the other free copy.
    window->OnPickMaterial();
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().id, 71);
    window->OnMaterialPicked(5);
    EXPECT_EQ(window->pickedIndex, 5);
    EXPECT_FALSE(Active(window->slotPlus));
    ASSERT_TRUE(window->CanSubmit());

    // Entry 108 is paid in kind 1, of which the player has none: nothing is sent and the button
    // takes input again.
    window->OnSubmit();
    EXPECT_EQ(CountSent(3, 31), 0);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_TRUE(window->submitButton->get_interactable());
    Player()->SetCurrency1(50);
    window->OnSubmit();
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(108).U16(1).U16(5).Data());
    EXPECT_TRUE(window->IsBusy());
    EXPECT_FALSE(window->submitButton->get_interactable());
    // While busy the slot does not pick.
    ui.events.clear();
    window->OnPickMaterial();
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(EvolveWindowTest, GradeUpAtTheTopGradeShowsTheTopSlotAndNoGains)
{
    Hold(5, {.itemId = 801});
    AnswerWith(3, 30, {{3, 30, Price(108, 3, 50)}});
    OpenOn(7, 1);
    EXPECT_FALSE(Active(window->slotPlus));
    EXPECT_FALSE(Active(window->arrow));
    EXPECT_FALSE(Active(window->nextGradeGroup));
    EXPECT_TRUE(Active(window->topGradeGroup));
    EXPECT_EQ(TextOf(window->resultCell.nameText), "");
    AwaitAnswers();
    EXPECT_EQ(TextOf(window->costText), "-");
    ui.events.clear();
    window->OnPickMaterial();
    EXPECT_TRUE(ui.events.empty()) << "no picker at the top grade";
    ASSERT_EQ(ShownRows(), 2);
    EXPECT_EQ(TextOf((*window->statGainTexts)[0]), "");
}

TEST_F(EvolveWindowTest, OpenedWithNoPieceChosenItShowsNothingToWorkOnAndAsksNoPrice)
{
    // A link list's jump opens the window in either mode before any piece was chosen.
    for (const int32_t mode : {1, 0})
    {
        LogCapture log;
        window->ShowWithParams(Array<int32_t>::From({mode}));
        EXPECT_EQ(ShownRows(), 0) << mode;
        EXPECT_FALSE(Active(window->nextGradeGroup)) << mode;
        EXPECT_FALSE(window->CanSubmit()) << mode;
        EXPECT_FALSE(window->submitButton->get_interactable()) << mode;
        // The empty cells show no tip and take no tap.
        for (const ItemCell* cell : {&window->itemCell, &window->resultCell})
            EXPECT_FALSE(System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell->button.Get()))->get_interactable()) << mode;
        EXPECT_EQ(CountSent(3, 30), 0) << mode;
        EXPECT_FALSE(log.ContainsSubstring("Equipment value scaled")) << mode;
    }
}

TEST_F(EvolveWindowTest, AtMostFiveStatRowsAreShown)
{
    AnswerWith(3, 30, {{3, 30, Price(108, 3, 50)}});
    OpenOn(0, 1, 804);
    EXPECT_EQ(Win133Ctrl::Instance()->GetStatNames()->GetLength(), 6);
    EXPECT_EQ(ShownRows(), 5);
    EXPECT_TRUE(Active((*window->statValueTexts)[4]));
    AwaitAnswers();
}

TEST_F(EvolveWindowTest, TheWindowIsTheViewTheRepliesReach)
{
    EXPECT_EQ(Win133View::Find(), static_cast<Win133View*>(window.Get()));
    UITest::DestroyNow(window->get_gameObject());
    ui.windows.clear();
    ui.shown.clear();
    EXPECT_EQ(Win133View::Find(), nullptr);
}
} // namespace
} // namespace Game
