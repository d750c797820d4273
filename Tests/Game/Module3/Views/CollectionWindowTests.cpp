// Window 127 on a widget tree against the test game server: the catalogue grid (owned entries open
// the upgrade page, the others are locked), and the upgrade page's card picks (one per touch up to
// five, the slider box above, its maximum the cards still needed, a bound card counting double),
// the top level and the feed.

#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Views/CollectionWindow.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using namespace BagTest;
using StoreTest::Rows;

class CollectionWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        Player()->SetExtraBagSlots(40);
        // Entry 1 (owned by flag 501) needs 10, 20, 30 and 40 points for its levels; entry 2 is not owned.
        ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
            {"id":1,"value1":1,"flagId":501,"roleId":11,"quality":3,"stages":[{"points":10,"count":1},{"points":20,"count":2},{"points":30,"count":3},{"points":40,"count":4}]},
            {"id":2,"value1":2,"flagId":502,"roleId":12,"stages":[{"points":10,"count":1},{},{},{}]}])"));
        // Cards of kind 154 worth 5 points: 601 free, 602 bound to entry 1 at 200 %.
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":601,"kind":154,"quality":2,"nameTextId":9601,"mainAttrs":[{"attr":0,"value":0,"value2":5}]},
            {"id":602,"kind":154,"quality":2,"nameTextId":9602,"mainAttrs":[{"attr":0,"value":11,"value2":5},{"attr":1,"value":200,"value2":0}]}])"));
        UseTexts({20172, 9601, 9602});
        UseText(21482, "T21482(%112&0%, %112&1%, %112&2%)");
        Player()->SetFlag(501);
        Win127Ctrl::Instance()->InitFromTables();
        window = MakeWindow<CollectionWindow>("Wn127Collection");
        window->cataloguePage = Node("Catalogue", window->get_gameObject());
        window->upgradePage = Node("Upgrade", window->get_gameObject());
        window->confirmButton = MakeButton("Confirm", window->upgradePage);
        window->levelText = MakeText("Level", window->upgradePage);
        window->progressText = MakeText("Progress", window->upgradePage);
        Register(window);
        ui.shown.insert(CollectionWindow::kWindowId);
    }
    void TearDown() override
    {
        Win127Ctrl::ResetForTests();
        PlayerData::Hooks() = PlayerHooks{};
        BagWindowTest::TearDown();
    }
    void Cards(uint16_t itemId, uint8_t n)
    {
        Player()->SetEquipRecord(1, MakeRecord({.itemId = itemId, .count = n}));
        bag->Reload();
    }
    uint8_t Selected() { return Win127Ctrl::Instance()->GetMaterialAt(0).selected; }

    Ref<CollectionWindow> window;
};

TEST_F(CollectionWindowTest, OwnedEntriesOpenTheUpgradePageAndTheOthersAreLocked)
{
    EXPECT_EQ(Win127View::Find(), static_cast<Win127View*>(window.Get()));
    window->Show(true);
    EXPECT_EQ(window->CurrentPage(), 0);
    EXPECT_TRUE(window->cataloguePage->get_activeSelf());
    Ref<System::Array<Win127EntryColumn>> columns = System::Array<Win127EntryColumn>::New(4);
    for (int32_t c = 0; c < 4; ++c)
    {
        columns->Data()[c].button = MakeButton("Column", window->cataloguePage);
        columns->Data()[c].lockMarker = Node("Lock", columns->Data()[c].button->get_gameObject());
        columns->Data()[c].levelText = MakeText("Level", columns->Data()[c].button->get_gameObject());
    }
    window->FillEntryRow(0, columns);
    EXPECT_FALSE(columns->Data()[0].lockMarker->get_activeSelf()) << "entry 1 is owned";
    EXPECT_EQ(TextOf(columns->Data()[0].levelText), "Lv.0");
    EXPECT_TRUE(columns->Data()[1].lockMarker->get_activeSelf());
    EXPECT_FALSE(columns->Data()[2].button->get_gameObject()->get_activeSelf()) << "past the two entries";
    columns->Data()[1].button->get_clickEvent()->Invoke();
    EXPECT_EQ(window->CurrentPage(), 0) << "a locked entry opens nothing";
    columns->Data()[0].button->get_clickEvent()->Invoke();
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_TRUE(window->upgradePage->get_activeSelf());
    EXPECT_FALSE(window->cataloguePage->get_activeSelf());
    EXPECT_EQ(window->ShownEntry(), 1);
    // Hiding the window brings it back on the catalogue.
    window->Show(false);
    EXPECT_EQ(window->CurrentPage(), 0);
}

TEST_F(CollectionWindowTest, CardsArePickedByTouchUpToFiveAndThroughTheSliderAbove)
{
    struct Case
    {
        const char* what;
        uint16_t itemId;
        uint8_t owned;
        bool slider;
        int32_t max;
    } cases[] = {
        {"five free cards: one a touch", 601, 5, false, 0},
        // Entry 1 needs 100 points to its top: 20 cards of 5, or 10 bound cards that count double.
        {"thirty free cards: the slider, up to the twenty needed", 601, 30, true, 20},
        {"thirty bound cards: they count double", 602, 30, true, 10},
        {"six free cards: the slider, up to the six owned", 601, 6, true, 6},
    };
    for (const Case& c : cases)
    {
        Cards(c.itemId, c.owned);
        ui.layoutDialogs.clear();
        window->OpenUpgradePage(1);
        window->AddMaterial(0);
        if (!c.slider)
        {
            EXPECT_TRUE(ui.layoutDialogs.empty()) << c.what;
            EXPECT_EQ(Selected(), 1) << c.what;
            EXPECT_EQ(TextOf(window->progressText), "5/10") << c.what;
            continue;
        }
        ASSERT_EQ(ui.layoutDialogs.size(), 1u) << c.what;
        EXPECT_EQ(ui.layoutDialogs.back().max, c.max) << c.what;
        EXPECT_EQ(ui.layoutDialogs.back().min, 1) << c.what;
        EXPECT_EQ(Selected(), 0) << c.what;
        ui.layoutDialogs.back().onConfirm(3);
        EXPECT_EQ(Selected(), 3) << c.what;
    }
    // Clearing the card empties its pick; a feed with nothing picked sends nothing.
    window->ClearMaterial(0);
    EXPECT_EQ(Selected(), 0);
    window->ConfirmFeed();
    EXPECT_EQ(CountSent(3, 70), 0);
    window->AddMaterial(0);
    ui.layoutDialogs.back().onConfirm(2);
    window->ConfirmFeed();
    EXPECT_FALSE(Sent(3, 70).empty());
}

TEST_F(CollectionWindowTest, AtTheTopLevelNoCardIsTakenAndTheFeedCannotBePressed)
{
    Win127Ctrl::SetEntryValue(1, 100);
    Cards(601, 3);
    window->OpenUpgradePage(1);
    EXPECT_FALSE(window->confirmButton->get_interactable());
    window->AddMaterial(0);
    EXPECT_EQ(Selected(), 0);
}
} // namespace
} // namespace Game
