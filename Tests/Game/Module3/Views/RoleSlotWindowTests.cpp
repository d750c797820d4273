// Window 12 on a widget tree against the test game server. The slot mode: opening on a locked camp,
// the intro, the list with no slot, the two description lines; hand-ins by a tap and by a hold
// through a scripted pointer on the material positions (one (3,22) per tap or release, the hold
// stopping at what the bar still takes and at the items owned); the countdowns' colours; the pay
// button and the purchase flow (bag full, price answered for another action, short currency,
// bought). The entry mode: the selected entry's prices, the taken reward, full role places, the
// current entry's paid step and the third-currency purchase.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Views/RoleSlotWindow.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Components/UiComponents.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/StoredForm.h"

namespace Game
{
namespace
{
using namespace BagTest;
using StoreTest::Rows;
using Tools::ByteWriter;

// 2030-06-15 00:00 as an OLE date, and hours after it.
constexpr double kDay = 47649.0;
double Hours(double h) { return kDay + h / 24.0; }

// A (3,30) answer for one priced action.
Tools::Bytes Price(uint8_t entry, uint32_t cost)
{
    return ByteWriter().U8(1).U8(entry).U16(0).U8(1).U32(cost).Raw(Tools::Bytes(7, 0)).F64(0).U32(0);
}

class RoleSlotWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win12Ctrl::Release();
        Mod3Sub50Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Win12ViewState::holding = 0;
        Win12State::feedCount = 1;
        Player()->SetExtraBagSlots(20);
        ConfigTables::SetServerTimeForTests(System::DateTime::FromOADate(Hours(12)));
        now = System::DateTime::New(2030, 1, 1, 12);
        LongPressButton::Clock = [this] { return now; };
        // Rows 1201 (role 11, 25 needed) and 1202 (role 12, 60 needed) of camp 101 take tokens of
        // group 1; row 7 unlocks camp 102 by flag 40.
        ConfigTables::BuildPairValueTable(Rows<FeatureStepRow>("FeatureStepRow", R"([
            {"id":1201,"group":101,"step":11,"result":25,"value9":1,"value11":9901,"value12":9902},
            {"id":1202,"group":101,"step":12,"result":60,"value9":1,"value11":9903,"value12":9904},
            {"id":7,"group":2,"step":0,"result":40}])"));
        ConfigTables::BuildRoleTable(Rows<RoleRow>("RoleRow", R"([{"id":11,"nameTextId":9011,"grade":2},
            {"id":12,"nameTextId":9012,"grade":4},{"id":13,"nameTextId":9013,"grade":5}])"));
        // Tokens of group 1: 801 (quality 1) adds 10, 802 (quality 2) adds nothing.
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":801,"kind":162,"quality":1,"nameTextId":9801,"mainAttrs":[{"attr":1,"value":10},{}]},
            {"id":802,"kind":162,"quality":2,"nameTextId":9802,"mainAttrs":[{"attr":1,"value":0},{}]}])"));
        UseTexts({9011, 9012, 9901, 9902, 9903, 9904, 9801, 9802, 20117, 20123, 20665, 28119, 30473, 39118, 28097, 38144, 38142,
                  38143, 28098, 28002, 20004, 20122, 28016, 20328, 20001, 28010, 21566, 21383, 20165, 69870, 20166, 20168, 21623, 28030});
        UseText(20118, "next at %112&0%");
        UseText(20119, "caption%112&0%");
        UseText(21657, "A %112&0%");
        UseText(21658, "B %112&0%");
        UseText(28031, "step for %112&0%");

        eventSystemObject = System::New<ZorvoEngine::GameObject>(System::String::New("RoleSlotEvents"));
        events = eventSystemObject->AddComponent<ZorvoEngine::UI::EventSystem>();
        window = MakeWindow<Win12View>("Wn012RoleSlots");
        GameObjectRef root = window->get_gameObject();
        window->titleText = MakeText("Title", root);
        window->introPanel = Node("IntroPanel", root);
        window->slotInfoGroup = Node("SlotInfoGroup", root);
        window->slotList = ViewTest::MakeList(window->slotInfoGroup, 320, 80, [](const GameObjectRef& line) {
            Ref<Win12SlotCell> cell = line->AddComponent<Win12SlotCell>();
            cell->content = Node("Content", line);
            cell->cellButton = MakeButton("CellButton", line);
            cell->countdownText = MakeText("Countdown", cell->content);
            cell->selectionMark = Node("Selected", line);
        });
        window->entryInfoGroup = Node("EntryInfoGroup", root);
        window->roleNameText = MakeText("RoleName", root);
        window->descriptionText = MakeText("Description", root);
        window->captionText = MakeText("Caption", root);
        window->countdownText = MakeText("Countdown", root);
        window->typeText = MakeText("Type", root);
        window->progressText = MakeText("Progress", root);
        window->progressFill = MakeImage("Fill", root);
        window->payButton = MakeButton("Pay", root, &window->payButtonText);
        window->roleButton = MakeButton("RoleButton", root);
        window->lockButton = MakeButton("Lock", root);
        window->materialGroupObject = Node("Materials", root);
        window->priceTextA = MakeText("PriceA", root);
        window->priceTextB = MakeText("PriceB", root);
        window->recruitButtonA = MakeButton("RecruitA", root);
        window->recruitButtonB = MakeButton("RecruitB", root);
        window->takeButton = MakeButton("Take", root);
        window->materialButtons = System::Array<Ref<LongPressButton>>::New(Win12View::kMaterials);
        window->materialIcons = System::Array<Ref<ZorvoEngine::UI::Image>>::New(Win12View::kMaterials);
        window->materialCountTexts = System::Array<Ref<ZorvoEngine::UI::Text>>::New(Win12View::kMaterials);
        window->materialNameTexts = System::Array<Ref<ZorvoEngine::UI::Text>>::New(Win12View::kMaterials);
        for (int32_t i = 0; i < Win12View::kMaterials; ++i)
        {
            GameObjectRef m = Node(("Material" + std::to_string(i)).c_str(), window->materialGroupObject);
            m->AddComponent<ZorvoEngine::UI::Image>();
            (*window->materialButtons)[i] = m->AddComponent<LongPressButton>();
            (*window->materialIcons)[i] = MakeImage("Icon", m);
            (*window->materialCountTexts)[i] = MakeText("Count", m);
            (*window->materialNameTexts)[i] = MakeText("Name", m);
        }
        Register(window);
        ui.shown.insert(Win12View::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(eventSystemObject);
        LongPressButton::Clock = nullptr;
        Win12ViewState::holding = 0;
        Win12Ctrl::Release();
        Mod3Sub50Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagWindowTest::TearDown();
    }

    // Opens the slot mode on camp 101 past its intro: the slots come with (3,21) (slot index, row,
    // hours of the deadline) and their progress with (4,113); the selected slot's pay price with
    // (3,30).
    void OpenSlots(const std::vector<std::tuple<uint8_t, uint16_t, double>>& entries, const std::vector<std::pair<uint8_t, uint16_t>>& progress,
                   uint32_t price = 300)
    {
        ByteWriter w;
        w.U8(1).U8(static_cast<uint8_t>(entries.size()));
        for (const auto& [index, row, hours] : entries)
            w.U8(index).U8(101).U16(row).F64(Hours(hours));
        Deliver(3, 21, w);
        ByteWriter p;
        p.U8(static_cast<uint8_t>(progress.size()));
        for (const auto& [index, value] : progress)
            p.U8(index).U16(value);
        Deliver(4, 113, p);
        window->ShowWithParams(Args({1, 101}));
        const uint8_t entry = entries.empty() ? 0 : static_cast<uint8_t>(Win12View::kSlotPayEntry + std::get<0>(entries.back()));
        AnswerWith(3, 30, {{3, 30, Price(entry, price)}});
        AnswerWith(3, 21, {{3, 21, w}});
        window->Show(true);
        AwaitAnswers(entries.empty() ? 1 : 2);
    }
    static WindowArgs Args(std::initializer_list<int32_t> values)
    {
        WindowArgs args = System::Array<int32_t>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values)
            (*args)[i++] = v;
        return args;
    }
    Ref<ZorvoEngine::UI::PointerEventRecord> Pointer()
    {
        Ref<ZorvoEngine::UI::PointerEventRecord> e = System::New<ZorvoEngine::UI::PointerEventRecord>(events);
        e->button = ZorvoEngine::UI::PointerButton::Left;
        e->clickCount = 1;
        return e;
    }
    Ref<LongPressButton> Material(int32_t i) { return (*window->materialButtons)[i]; }
    void Advance(int ms) { now = System::DateTime::FromTicks(now.get_Ticks() + ms * 10000LL); }
    // A finger down on the material and up after the time, the window's frames running between.
    void Touch(int32_t i, int holdMs, int frames)
    {
        Ref<LongPressButton> b = Material(i);
        b->OnPointerPressed(Pointer());
        Advance(holdMs);
        b->Update();
        for (int f = 0; f < frames; ++f)
            window->Update();
        b->OnPointerReleased(Pointer());
        b->OnPointerClicked(Pointer());
    }
    std::string Count(int32_t i) { return TextOf((*window->materialCountTexts)[i]); }

    System::DateTime now{};
    GameObjectRef eventSystemObject;
    Ref<ZorvoEngine::UI::EventSystem> events;
    Ref<Win12View> window;
};

TEST_F(RoleSlotWindowTest, ALockedCampRefusesToOpenAndAnOpenCampShowsItsIntroFirst)
{
    window->ShowWithParams(Args({1, 102}));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T28119"}));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
    EXPECT_FALSE(Win12Ctrl::Instance()->windowOpen);

    window->ShowWithParams(Args({1, 101}));
    EXPECT_TRUE(Active(window->introPanel));
    EXPECT_FALSE(Active(window->slotInfoGroup));
    EXPECT_EQ(window->mode, 1);
    EXPECT_TRUE(Win12Ctrl::Instance()->windowOpen);
    EXPECT_EQ(Win12State::selectedPosition, 0);
    // A second opening in the same mode goes straight to the slots.
    window->SetLayout(true);
    EXPECT_FALSE(Active(window->introPanel));
    EXPECT_TRUE(Active(window->slotInfoGroup));
}

TEST_F(RoleSlotWindowTest, WithoutSlotsTheDescriptionNamesTheNextBatchAndTheSlotPartsHide)
{
    OpenSlots({}, {});
    // At 12:00 itself the next batch is the one at 12:00.
    EXPECT_EQ(TextOf(window->descriptionText), "next at 12:00");
    EXPECT_FALSE(Active(window->slotInfoGroup));
    EXPECT_FALSE(Active(window->roleNameText));
    EXPECT_TRUE(window->IsActive()) << "the refresh shows the window again";
}

TEST_F(RoleSlotWindowTest, ASeenSlotShowsItsFirstLineWhenSelectedFromAnotherAndItsSecondWhenSelectedAgain)
{
    OpenSlots({{0, 1201, 20}, {1, 1202, 20}}, {{0, 5}, {1, 10}});
    EXPECT_EQ(TextOf(window->roleNameText), "T9011");
    EXPECT_EQ(TextOf(window->progressText), "5/25");
    EXPECT_EQ(TextOf(window->typeText), "T30473");
    EXPECT_EQ(TextOf(window->descriptionText), "T9902") << "seen and unmarked";
    const std::vector<Win12SlotRecord> shown = Win12Ctrl::Instance()->GetShownSlots();
    window->SelectSlot(1, shown[1]);
    EXPECT_EQ(TextOf(window->descriptionText), "T9903") << "selected from another slot";
    window->SelectSlot(1, shown[1]);
    EXPECT_EQ(TextOf(window->descriptionText), "T9904");
    window->SelectSlot(1, shown[1]);
    EXPECT_EQ(TextOf(window->descriptionText), "T9904");
}

// A hold of the first material: owned, progress so far, frames held; what the bar, the count and
// the hand-in show.
struct HoldCase
{
    const char* what;
    uint8_t owned;
    uint16_t progress;
    int frames;
    const char* bar;
    const char* left;
    uint16_t sent;
};

TEST_F(RoleSlotWindowTest, AHoldCountsUpToWhatTheBarTakesOrTheItemsOwnedAndItsReleaseHandsThemIn)
{
    const HoldCase cases[] = {
        {"3 of 10 toward 25: the bar fills at the third", 3, 0, 6, "25/25", "0", 3},
        {"5 of 10 toward 25 from 5: two of five", 5, 5, 8, "25/25", "3", 2},
        {"two frames of nine", 9, 0, 2, "20/25", "7", 2},
        {"2 of 10 toward 25: every item", 2, 0, 5, "20/25", "0", 2},
    };
    int sent = 0;
    for (const HoldCase& c : cases)
    {
        Win12Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Win12State::feedCount = 0;
        Hold(1, {.itemId = 801, .count = c.owned});
        OpenSlots({{0, 1201, 20}}, {{0, c.progress}});
        ASSERT_EQ(Count(0), std::to_string(c.owned)) << c.what;
        Touch(0, 500, c.frames);
        EXPECT_EQ(TextOf(window->progressText), c.bar) << c.what;
        EXPECT_EQ(Count(0), c.left) << c.what;
        EXPECT_EQ(Sent(3, 22, ++sent), ByteWriter().U16(1201).U16(801).U16(c.sent).Data()) << c.what;
        EXPECT_EQ(Win12ViewState::holding, 0) << c.what;
        EXPECT_TRUE((*window->materialButtons)[0]->get_interactable());
        EXPECT_TRUE(window->payButton->get_interactable()) << c.what << ": the controls come back";
    }
    EXPECT_EQ(CountSent(3, 22), sent) << "one hand-in a release";
}

TEST_F(RoleSlotWindowTest, ATapHandsInOneItemWithoutStartingAHoldAndAWorthlessMaterialStopsAtTheItemsOwned)
{
    Hold(1, {.itemId = 801, .count = 3});
    Hold(2, {.itemId = 802, .count = 4});
    OpenSlots({{0, 1201, 20}}, {{0, 0}});
    EXPECT_EQ(Count(1), "4") << "quality 2 takes the second position";
    Touch(0, 100, 3);
    EXPECT_EQ(Sent(3, 22), ByteWriter().U16(1201).U16(801).U16(1).Data());
    EXPECT_EQ(TextOf(window->progressText), "10/25");
    EXPECT_EQ(Count(0), "2");
    EXPECT_EQ(Win12State::feedCount, 0);

    // Held on the worthless one: the other controls are off while it is held.
    Ref<LongPressButton> b = Material(1);
    b->OnPointerPressed(Pointer());
    Advance(500);
    b->Update();
    EXPECT_EQ(Win12ViewState::holding, 1);
    EXPECT_FALSE(Material(0)->get_interactable());
    EXPECT_FALSE(window->payButton->get_interactable());
    EXPECT_FALSE(window->roleButton->get_interactable());
    for (int f = 0; f < 9; ++f)
        window->Update();
    EXPECT_EQ(TextOf(window->progressText), "0/25");
    b->OnPointerReleased(Pointer());
    EXPECT_EQ(Sent(3, 22, 2), ByteWriter().U16(1201).U16(802).U16(4).Data());
    EXPECT_EQ(CountSent(3, 22), 2);
}

TEST_F(RoleSlotWindowTest, AFullBagOrAFullBarRefusesTapsAndHolds)
{
    Hold(1, {.itemId = 801, .count = 3});
    OpenSlots({{0, 1201, 20}}, {{0, 0}});
    window->SetProgress(25, 25);
    Touch(0, 100, 1);
    Touch(0, 500, 1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T20665", "7:T20665"}));
    EXPECT_EQ(CountSent(3, 22), 0);
}

TEST_F(RoleSlotWindowTest, ACountdownOfAnHourOrLessIsRedAndALongerOneLightYellow)
{
    OpenSlots({{0, 1201, 20}, {1, 1202, 12.5}}, {{0, 0}, {1, 0}});
    const struct
    {
        double minutes;
        ZorvoEngine::Color colour;
    } cases[] = {{59, Win12ViewState::kRed}, {60, Win12ViewState::kRed}, {61, Win12ViewState::kLightYellow}};
    for (const auto& c : cases)
    {
        window->ShowCountdown(System::DateTime::FromOADate(Hours(12 + c.minutes / 60.0)), window->countdownText);
        const ZorvoEngine::Color got = window->countdownText->get_color();
        EXPECT_EQ(got.r, c.colour.r) << c.minutes;
        EXPECT_EQ(got.g, c.colour.g) << c.minutes;
        EXPECT_EQ(got.b, c.colour.b) << c.minutes;
    }
    // The one-second tick redraws the selected slot's countdown and each listed cell's own.
    Ref<Win12SlotCell> cells[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        cells[i] = window->slotList->PoolItem(i)->get_gameObject()->GetComponent<Win12SlotCell>();
        ASSERT_TRUE(cells[i].Get());
        cells[i]->countdownText->set_text(System::String::New("stale"));
    }
    window->countdownText->set_text(System::String::New("stale"));
    ConfigTables::SetServerTimeForTests(System::DateTime::FromOADate(Hours(12.25)));
    window->TickCountdowns();
    EXPECT_EQ(TextOf(window->countdownText), TextOf(cells[0]->countdownText)) << "the selected first slot";
    EXPECT_NE(TextOf(cells[1]->countdownText), TextOf(cells[0]->countdownText));
    EXPECT_NE(TextOf(cells[1]->countdownText), "stale");
    EXPECT_EQ(window->countdownText->get_color().g, Win12ViewState::kLightYellow.g);
    EXPECT_EQ(cells[1]->countdownText->get_color().g, Win12ViewState::kRed.g) << "a quarter of an hour left";
    EXPECT_EQ(Win12Ctrl::Instance()->countdownTarget, System::DateTime::FromOADate(Hours(20)));
}

TEST_F(RoleSlotWindowTest, ThePayButtonBuysTheRestThroughTheConfirmationTheFreshPriceAndTheCurrency)
{
    // The slot at index 3 pays through action 41.
    OpenSlots({{3, 1202, 20}}, {{3, 10}}, 300);
    EXPECT_EQ(Win12View::FindSlotEntry(Win12Ctrl::Instance()->slots[3]), 41);
    EXPECT_EQ(TextOf(window->payButtonText), "T20123");

    Player()->SetCurrency1(100);
    Click(window->payButton);
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(U8(ui.layoutDialogs[0].title), "T20122");
    EXPECT_EQ(U8(ui.layoutDialogs[0].lines[0].value), "300");
    // Short of the price: the short-currency box, nothing used.
    ui.layoutDialogs[0].ConfirmStart()();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T28098");
    EXPECT_EQ(CountSent(3, 31), 0);

    Player()->SetCurrency1(1000);
    AnswerWith(3, 31, {{4, 113, ByteWriter().U8(1).U8(3).U16(60)}, {3, 31, ByteWriter().U8(1).U8(41).U16(0).U8(1).U32(300)}});
    ui.layoutDialogs[0].ConfirmStart()();
    AwaitAnswers();
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(41).U16(0).Data());
    EXPECT_TRUE(Win12Ctrl::Instance()->GetShownSlots().empty()) << "won: the list is empty";
    EXPECT_EQ(TextOf(window->descriptionText), "next at 12:00");
}

TEST_F(RoleSlotWindowTest, ATapOnThePayButtonBeforeTheSlotsPriceHasComeDoesNothing)
{
    OpenSlots({{3, 1202, 20}}, {{3, 10}}, 300);
    // The slot selected again with no price known asks for it; until the answer is handled a tap
    // shows no box with the price of the slot shown before.
    Mod3Sub30Ctrl::Release();
    window->SelectSlot(0, Win12Ctrl::Instance()->GetShownSlots()[0]);
    Click(window->payButton);
    EXPECT_TRUE(ui.layoutDialogs.empty());
    EXPECT_TRUE(ui.messages.empty());
    AwaitAnswers();
    Click(window->payButton);
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(U8(ui.layoutDialogs[0].lines[0].value), "300");
}

TEST_F(RoleSlotWindowTest, AFullBagShowsItsBoxEvenAtNoPriceAndAnAnswerForAnotherActionIsIgnored)
{
    OpenSlots({{0, 1201, 20}}, {{0, 0}}, 0);
    Player()->SetExtraBagSlots(0);
    for (uint16_t slot = 1; slot < Player()->GetBagCapacity(); ++slot)
        Player()->SetEquipRecord(slot, MakeRecord({.itemId = 801}));
    bag->Reload();
    ASSERT_TRUE(GameUtil::IsBagFull());
    Click(window->payButton);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T28097");
    EXPECT_TRUE(ui.layoutDialogs.empty());

    // A confirmation whose fresh query answers for another action does nothing.
    AnswerWith(3, 30, {{3, 30, Price(77, 10)}});
    window->ConfirmPaySlot(39);
    AwaitAnswers();
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(CountSent(3, 31), 0);
}

TEST_F(RoleSlotWindowTest, TheBarFillsByTheProgressANeedOfNothingIsMetAndTheButtonSaysWhichState)
{
    const struct
    {
        uint16_t required, current;
        float fill;
        const char* label;
        bool full;
    } cases[] = {{25, 10, 0.4f, "T20123", false}, {25, 25, 1.0f, "T20665", true}, {25, 30, 1.0f, "T20665", true}, {0, 0, 1.0f, "T20665", true}};
    for (const auto& c : cases)
    {
        window->SetProgress(c.required, c.current);
        EXPECT_FLOAT_EQ(window->progressFill->get_fillAmount(), c.fill) << c.required << "/" << c.current;
        EXPECT_EQ(TextOf(window->payButtonText), c.label) << c.required << "/" << c.current;
        EXPECT_EQ(window->progressFull, c.full) << c.required << "/" << c.current;
    }
    // An opening without its value is no opening.
    window->ShowWithParams(Args({1}));
    EXPECT_EQ(window->mode, 0);
    EXPECT_FALSE(Win12Ctrl::Instance()->windowOpen);
}

TEST_F(RoleSlotWindowTest, HidingReturnsToTheMainWindowClearsTheMarkAndTheModeButNotWhileAMaterialIsHeld)
{
    Hold(1, {.itemId = 801, .count = 3});
    OpenSlots({{0, 1201, 20}}, {{0, 0}});
    Win12Ctrl::Instance()->noticeFlag = 1;
    Win12ViewState::holding = 1;
    window->OnShow(false);
    EXPECT_EQ(window->mode, 1) << "a held material keeps the window as it is";
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 0);
    Win12ViewState::holding = 0;
    window->Show(false);
    EXPECT_EQ(window->mode, 0);
    EXPECT_EQ(Win12Ctrl::Instance()->GetNoticeFlag(), 0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
}

// The entry mode opened as the main window opens it: the window waits out (3,50), whose row then
// brings it up again in that mode.
class RoleEntryWindowTest : public RoleSlotWindowTest
{
protected:
    void OpenEntries(uint8_t done, const std::vector<std::tuple<uint8_t, uint16_t, bool>>& described)
    {
        ByteWriter w;
        w.U8(done).U8(static_cast<uint8_t>(described.size()));
        for (const auto& [index, role, taken] : described)
            w.U8(index).U16(role).U8(taken ? 1 : 0);
        w.U8(0);
        AnswerWith(3, 50, {{3, 50, w}});
        window->ShowWithParams(Args({2, Win12View::kEntryParam}));
        EXPECT_FALSE(window->IsActive()) << "inactive while the row is asked for";
        AwaitAnswers();
    }
};

TEST_F(RoleEntryWindowTest, TheFirstEntryWithARoleIsSelectedWithItsPricesAndATakenRewardClosesTheSecondAction)
{
    Player()->SetCurrency1(1234);
    OpenEntries(3, {{0, 11, false}, {1, 12, true}, {2, 13, false}});
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(window->mode, 2);
    // The shown window is brought back as it is, not opened again through the navigation.
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, Win12View::kWindowId), 0);
    EXPECT_EQ(CountSent(3, 50), 1);
    EXPECT_EQ(Win12EntryState::selectedEntry, 0);
    EXPECT_EQ(TextOf(window->titleText), "T28030");
    EXPECT_EQ(TextOf(window->roleNameText), "T9011");
    EXPECT_EQ(TextOf(window->priceTextA), "A 150");
    EXPECT_EQ(TextOf(window->priceTextB), "B 15000");
    EXPECT_EQ(window->priceTextB->get_alignment(), 3);
    EXPECT_TRUE(window->recruitButtonB->get_interactable());

    window->SelectEntry(1, Mod3Sub50Ctrl::Instance()->GetEntry(1));
    EXPECT_EQ(TextOf(window->priceTextB), "T69870");
    EXPECT_EQ(window->priceTextB->get_alignment(), 4) << "centred";
    EXPECT_FALSE(window->recruitButtonB->get_interactable());

    // A grade above 4 has no price.
    window->SelectEntry(2, Mod3Sub50Ctrl::Instance()->GetEntry(2));
    EXPECT_EQ(TextOf(window->priceTextA), "A 0");
    EXPECT_EQ(TextOf(window->priceTextB), "B 0");
    // An upcoming entry is not selected.
    window->SelectEntry(5, Mod3Sub50Ctrl::Instance()->GetEntry(5));
    EXPECT_EQ(Win12EntryState::selectedEntry, 2);
}

// The close button goes back the way the window came: brought over the tasks by the navigation, it
// leaves them shown rather than unwinding the history to the main window as its hiding otherwise does.
TEST_F(RoleEntryWindowTest, TheCloseButtonGoesBackToTheWindowItWasOpenedOver)
{
    OpenEntries(2, {{0, 11, false}, {1, 12, true}});
    ui.history = {{2, {}}, {36, {0}}, {Win12View::kWindowId, {2, Win12View::kEntryParam}}};
    ui.onBack = [this](int32_t id) {
        if (id == Win12View::kWindowId)
            window->Show(false);
    };
    window->OnClose();
    ui.onBack = nullptr;
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, Win12View::kWindowId), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 0) << "not unwound to the main window";
    ASSERT_FALSE(ui.history.empty());
    EXPECT_EQ(ui.history.back().first, 36);
    EXPECT_EQ(window->mode, 0);
    // Hidden otherwise, the window still returns to the main window.
    OpenEntries(2, {{0, 11, false}, {1, 12, true}});
    window->Show(false);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
}

TEST_F(RoleEntryWindowTest, WithoutAnEntryHoldingARoleTheFirstEntryIsSelected)
{
    OpenEntries(2, {{3, 0, false}});
    EXPECT_EQ(Win12EntryState::selectedEntry, 0);
    EXPECT_TRUE(window->IsActive());
}

TEST_F(RoleEntryWindowTest, FullRolePlacesRefuseBothPaidActionsAndTheThirdCurrencyIsCheckedBeforeTheUse)
{
    AnswerWith(3, 30, {{3, 30, ByteWriter().U8(2).U8(85).U16(0).U8(1).U32(50).Raw(Tools::Bytes(7, 0)).F64(0).U32(0)
                                   .U8(122).U16(0).U8(3).U32(5000).Raw(Tools::Bytes(7, 0)).F64(0).U32(0)}});
    OpenEntries(1, {{0, 11, false}});
    AwaitAnswers(2);
    Player()->SetRoleCapacity(static_cast<uint16_t>(Player()->GetRoleCount()));
    Click(window->recruitButtonA);
    Click(window->recruitButtonB);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].title, "T28010");
    EXPECT_EQ(ui.dialogs[1].title, "T28010");
    EXPECT_TRUE(ui.layoutDialogs.empty());

    Player()->SetRoleCapacity(static_cast<uint16_t>(Player()->GetRoleCount() + 1));
    Click(window->recruitButtonB);
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(U8(ui.layoutDialogs[0].title), "T20168");
    EXPECT_EQ(U8(ui.layoutDialogs[0].lines[0].value), "5000");
    // Short of the third currency: window 85's counts are asked for, nothing is used.
    Player()->SetCurrency3(10);
    ui.layoutDialogs[0].ConfirmStart()();
    EXPECT_EQ(CountSent(3, 31), 0);
    Player()->SetCurrency3(6000);
    AnswerWith(3, 31, {{3, 31, ByteWriter().U8(1).U8(122).U16(0).U8(3).U32(5000)}});
    ui.layoutDialogs[0].ConfirmStart()();
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(122).U16(0).Data());
}

TEST_F(RoleEntryWindowTest, TheCurrentEntrysCellBuysThePaidStepInsteadOfSelecting)
{
    AnswerWith(3, 30, {{3, 30, Price(Win12View::kEntryStepEntry, 50)}});
    OpenEntries(1, {{0, 11, false}});
    GameObjectRef line = Node("EntryLine", window->get_gameObject());
    Ref<Win12EntryCell> cell = line->AddComponent<Win12EntryCell>();
    cell->content = Node("Content", line);
    cell->cellButton = MakeButton("CellButton", line);
    cell->currentMark = Node("Current", cell->content);
    cell->upcomingMark = Node("Upcoming", cell->content);
    window->FillEntryCell(1, *cell);
    // The prices of the two paid actions and of the step.
    AwaitAnswers(3);
    EXPECT_TRUE(Active(cell->currentMark));
    EXPECT_FALSE(Active(cell->upcomingMark));
    Click(cell->cellButton);
    EXPECT_EQ(Win12EntryState::selectedEntry, 0) << "not selected";
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(U8(ui.layoutDialogs[0].title), "T21623");
    EXPECT_EQ(U8(ui.layoutDialogs[0].text), "step for 50");
    EXPECT_TRUE(window->payPending);
    // Bought: the row is asked for again and the pending flag clears.
    Player()->SetCurrency1(100);
    AnswerWith(3, 31, {{3, 31, ByteWriter().U8(1).U8(12).U16(0).U8(1).U32(50)}});
    ui.layoutDialogs[0].ConfirmStart()();
    AwaitAnswers();
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(12).U16(0).Data());
    EXPECT_FALSE(window->payPending);
}

TEST(RoleSlotStoredForm, TheWindowAndItsCellsWriteTheirVersionAndWidgetFields)
{
    UITest::StartEngine();
    constexpr const char* kBehaviour = "MonoBehaviour:1 ";
    EXPECT_EQ(UITest::StoredForm<Win12SlotCell>(), std::string(kBehaviour) +
              "content:PPtr<$GameObject> cellButton:PPtr<$Button> background:PPtr<$Image> selectionMark:PPtr<$GameObject> "
              "roleIcon:PPtr<$Image> gradeFrame:PPtr<$Image> countdownText:PPtr<$Text> |");
    EXPECT_EQ(UITest::StoredForm<Win12EntryCell>(), std::string(kBehaviour) +
              "content:PPtr<$GameObject> cellButton:PPtr<$Button> roleIcon:PPtr<$Image> gradeFrame:PPtr<$Image> "
              "selectionMark:PPtr<$GameObject> currentMark:PPtr<$GameObject> upcomingMark:PPtr<$GameObject> "
              "extraMark:PPtr<$GameObject> |");
    EXPECT_EQ(UITest::StoredForm<Win12View>(), std::string(kBehaviour) +
              "entryInfoGroup:PPtr<$GameObject> slotInfoGroup:PPtr<$GameObject> frameGroupA:PPtr<$GameObject> "
              "frameGroupB:PPtr<$GameObject> roleGroup:PPtr<$GameObject> detailGroupA:PPtr<$GameObject> "
              "detailGroupB:PPtr<$GameObject> entryExtraGroup:PPtr<$GameObject> slotExtraGroup:PPtr<$GameObject> "
              "introPanel:PPtr<$GameObject> frameGroupC:PPtr<$GameObject> titleText:PPtr<$Text> roleNameText:PPtr<$Text> "
              "descriptionText:PPtr<$Text> captionText:PPtr<$Text> entryText:PPtr<$Text> countdownText:PPtr<$Text> "
              "typeText:PPtr<$Text> progressText:PPtr<$Text> progressFill:PPtr<$Image> spareGroup:PPtr<$GameObject> "
              "payButton:PPtr<$Button> payButtonText:PPtr<$Text> materialGroupObject:PPtr<$GameObject> "
              "categoryText:PPtr<$Text> modelHolder:PPtr<$Transform> slotPanel:PPtr<$RawImage> entryPanel:PPtr<$RawImage> "
              "introImageA:PPtr<$RawImage> introImageB:PPtr<$RawImage> materialButtons:vector materialIcons:vector "
              "materialCountTexts:vector materialNameTexts:vector slotList:PPtr<$RecyclingScrollList> "
              "introTextA:PPtr<$Text> introTextB:PPtr<$Text> roleButton:PPtr<$Button> lockButton:PPtr<$Button> "
              "currency1Text:PPtr<$Text> currency3Text:PPtr<$Text> currency1Icon:PPtr<$Image> currency3Icon:PPtr<$Image> "
              "currencyGroupA:PPtr<$GameObject> currencyGroupB:PPtr<$GameObject> entryList:PPtr<$RecyclingScrollList> "
              "priceTextA:PPtr<$Text> priceTextB:PPtr<$Text> priceIconB:PPtr<$Image> priceIconA:PPtr<$Image> "
              "recruitButtonA:PPtr<$Button> recruitButtonB:PPtr<$Button> takeButton:PPtr<$Button> |");
}
} // namespace
} // namespace Game
