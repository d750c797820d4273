// The enhancement of window 32 against the test game server: the list of a category, the target
// level and the checks before a request, the request and its replies, the chain of result effects
// on an effect fake (single and automatic runs, stops), buying the material with the request, the
// stat columns and the category menu of window 126.
#include "Game/Module3Panels/PanelEffects.h"
#include "Game/Module3Panels/Win126Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using BagTest::RowShape;
using Lines = std::vector<std::string>;

std::string EnhanceUtf8(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }
Lines Texts(const System::Ref<System::Array<System::Ref<System::String>>>& a)
{
    Lines lines;
    for (int32_t i = 0; a && i < a->GetLength(); ++i)
        lines.push_back(EnhanceUtf8((*a)[i]));
    return lines;
}

// Effects that play until the test ends them.
class FakeEffects final : public IPanelEffects
{
public:
    struct Played
    {
        int32_t handle;
        int32_t window;
        uint16_t id;
        bool slow;
        std::function<void(bool)> finish;
    };
    int32_t Play(int32_t windowId, uint8_t, uint16_t id, bool slow, std::function<void(bool)> finish) override
    {
        played.push_back({++last, windowId, id, slow, std::move(finish)});
        return last;
    }
    void Stop(int32_t handle) override
    {
        for (Played& p : played)
            if (p.handle == handle && p.finish)
                std::exchange(p.finish, nullptr)(true);
        stopped.push_back(handle);
    }
    // Ends the last effect played.
    void EndLast()
    {
        ASSERT_FALSE(played.empty());
        if (auto finish = std::exchange(played.back().finish, nullptr))
            finish(false);
    }
    std::vector<uint16_t> Ids() const
    {
        std::vector<uint16_t> ids;
        for (const Played& p : played)
            ids.push_back(p.id);
        return ids;
    }
    std::vector<Played> played;
    std::vector<int32_t> stopped;
    int32_t last = 0;
};

class EnhanceTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win32Ctrl::Release();
        Win126Ctrl::Release();
        Win18Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        SetPanelEffects(&effects);
        // Equipment of kinds 101, 105 and 110 (quality 1, top level 10), the two materials.
        BagTest::FillRows({RowShape{.id = 701, .kind = 101, .quality = 1, .stat = 1, .minimum = 10, .maximum = 10},
                           RowShape{.id = 705, .kind = 105, .quality = 1}, RowShape{.id = 710, .kind = 110, .quality = 2},
                           RowShape{.id = 6521, .kind = 168, .quality = 1}, RowShape{.id = 6522, .kind = 168, .quality = 1}});
        Player()->SetExtraBagSlots(40);
        Hold(1, {.itemId = 701, .base0 = 10, .upgrade = 3});
        Hold(2, {.itemId = 705});
        Hold(3, {.itemId = 710});
        // Growth factors: level 3 scales by 1.5, level 4 by 2. Level 4 (the target of level 3) needs
        // 2 pieces of material 0 or 3 of material 1, 50 of resource kind 3 and 7 of kind 42 at
        // quality 1.
        ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0},{"id":1},{"id":2},
            {"id":3,"steps":[{"factor":500},{},{},{},{}]},
            {"id":4,"tags":[{"tag":2},{"tag":3}],"steps":[{"value4":7,"value5":50,"factor":1000},{},{},{},{}]}])"));
        UseTexts({21163, 21165, 21164, 36141, 36142, 28098, 21152, 20134, 20854, 20860});
        UseText(20855, "T20855(%112&0%)");
        UseText(20850, "T20850(%112&0%)");
    }
    void TearDown() override
    {
        SetPanelEffects(nullptr);
        Win32Ctrl::Release();
        Win126Ctrl::Release();
        Win18Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagExchangeTest::TearDown();
    }
    // The item of slot 1 (level 3, quality 1) selected in an open window 32.
    void OpenOnFirstItem()
    {
        LoadWindow(32);
        ctrl().OpenForItem(0, 1);
        ASSERT_EQ(ctrl().selectedSlot, 1);
        TakeCalls();
    }
    Win32Ctrl& ctrl() { return *Win32Ctrl::Instance(); }
    FakeEffects effects;
};

TEST_F(EnhanceTest, ACategoryOpensOnItsListAndAGivenItemStaysFirst)
{
    ctrl().Open(0);
    EXPECT_EQ(Slots(ctrl().items).size(), 2u) << "category 0 is every wearable kind 101-109";
    EXPECT_EQ(ctrl().selectedSlot, ctrl().items[0]->GetSlotId());
    EXPECT_EQ(ui.history.back(), (std::pair<int32_t, std::vector<int32_t>>{32, {1}}));

    ctrl().OpenForItem(0, 2);
    EXPECT_EQ(Slots(ctrl().items), (std::vector<int>{2, 1}));
    EXPECT_TRUE(ctrl().openedForItem);
    ctrl().ReloadList();
    EXPECT_EQ(Slots(ctrl().items).front(), 2);
    // An item of another list kind falls back to the category.
    ctrl().OpenForItem(110, 2);
    EXPECT_EQ(Slots(ctrl().items), (std::vector<int>{3}));
    EXPECT_FALSE(ctrl().openedForItem);

    const size_t navigations = ui.history.size();
    ctrl().Open(112);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21165"}));
    ctrl().Open(Win32Ctrl::kNoKind);
    EXPECT_EQ(ctrl().kind, 112) << "kind 115 does nothing";
    EXPECT_EQ(ui.history.size(), navigations);
}

TEST_F(EnhanceTest, TheTargetLevelStopsAtTheTopOfTheQuality)
{
    struct Case
    {
        uint8_t level, quality, target;
    } cases[] = {{0, 1, 1}, {9, 1, 10}, {10, 1, 10}, {14, 2, 15}, {29, 5, 30}, {40, 0, 41}, {40, 6, 41}, {255, 7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ctrl().GetTargetLevel(c.level, c.quality), c.target) << int(c.level) << " at quality " << int(c.quality);
    OpenOnFirstItem();
    EXPECT_TRUE(ctrl().CanEnhance());
    Hold(1, {.itemId = 701, .upgrade = 10});
    ctrl().ReloadList();
    EXPECT_FALSE(ctrl().CanEnhance()) << "at the top level";
    EXPECT_EQ(Texts(ctrl().GetLevelGains()), Lines(6, ""));
    // A slot no longer listed gives the empty item: quality 0 cannot be enhanced.
    ctrl().selectedSlot = 40;
    EXPECT_FALSE(ctrl().CanEnhance());
}

TEST_F(EnhanceTest, TheChecksRunInOrderAndTheRequestEndsWithOne)
{
    OpenOnFirstItem();
    EXPECT_EQ(ctrl().GetCurrency3Cost(), 50);
    EXPECT_EQ(ctrl().GetCurrency6Cost(), 7);
    Player()->SetCurrency3(49);
    ctrl().PressSingle();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T36141") << "short of resource kind 3";
    Player()->SetCurrency3(50);
    ctrl().useExtra = true;
    ctrl().PressSingle();
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].body, "T21152") << "short of resource kind 42";
    ctrl().useExtra = false;
    // Material 1 needs 3 pieces: 2 are held, so the purchase is offered.
    Hold(4, {.itemId = 6521, .count = 2});
    ctrl().PressSingle();
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[2].title, "T21164");
    EXPECT_EQ(ui.dialogs[2].body, "T20855(0)");
    EXPECT_EQ(CountSent(3, 15), 0);

    ctrl().materialIndex = 0;
    Hold(5, {.itemId = 6522, .count = 2});
    ctrl().PressSingle();
    EXPECT_EQ(SentPayload(3, 15), (Tools::ByteWriter().U16(701).U16(1).U8(0).U8(0).U8(1).Data()));
    EXPECT_EQ(TakeCalls(), (Lines{"Win32View.SetSingleButtonEnabled(false)", "Win32View.SetAutoButtonEnabled(false)"}));
    ctrl().PressSingle();
    ctrl().autoRunning = true;
    ctrl().PressSingle();
    EXPECT_EQ(CountSent(3, 15), 2) << "ignored while a run is on";
}

TEST_F(EnhanceTest, RepliesStoreTheOutcomesOrStopTheRun)
{
    OpenOnFirstItem();
    Deliver(3, 15, Tools::ByteWriter().U8(1).U8(2).U8(1).U8(2));
    EXPECT_EQ(ctrl().results, (std::vector<uint8_t>{1, 2}));
    ui.shown.erase(32);
    Deliver(3, 15, Tools::ByteWriter().U8(1).U8(1).U8(3));
    EXPECT_EQ(ctrl().results, (std::vector<uint8_t>{1, 2})) << "dropped while the window is hidden";

    struct Case
    {
        uint8_t result;
        std::string shown;
    } cases[] = {{6, "T28098|T21152"}, {11, "T36141|T36142"}, {0, ""}, {12, ""}};
    for (const Case& c : cases)
    {
        ctrl().autoRunning = true;
        ctrl().buyMode = true;
        ui.dialogs.clear();
        Deliver(3, 15, Tools::ByteWriter().U8(c.result));
        EXPECT_FALSE(ctrl().autoRunning) << int(c.result);
        EXPECT_FALSE(ctrl().buyMode);
        std::string shown;
        for (const RecordingGameUi::Dialog& d : ui.dialogs)
            shown += d.title + "|" + d.body;
        EXPECT_EQ(shown, c.shown) << int(c.result);
        EXPECT_EQ(TakeCalls(), (Lines{"Win32View.ResetControls()"}));
    }
    Deliver(3, 15, Tools::ByteWriter().U8(4));
    EXPECT_EQ(TakeMessages().size(), 1u) << "a fixed message of its own";
}

TEST_F(EnhanceTest, ASingleOutcomePlaysStartMiddleAndOutcomeEffects)
{
    OpenOnFirstItem();
    struct Case
    {
        std::vector<uint8_t> results;
        std::vector<uint16_t> effects;
        Lines messages;
    } cases[] = {
        {{1}, {58, 59, 21}, {}},
        {{2}, {58, 59, 22}, {}},
        {{3}, {58, 59, 22}, {"7:T20850(1)"}},
        {{1, 2}, {}, {}}, // not exactly one outcome
    };
    for (const Case& c : cases)
    {
        effects.played.clear();
        ctrl().autoMode = 0;
        ctrl().SetResults(c.results);
        ctrl().PlayResultEffects();
        for (int step = 0; step < 2 && !effects.played.empty(); ++step)
            effects.EndLast();
        EXPECT_EQ(effects.Ids(), c.effects) << c.results.size() << " outcomes";
        EXPECT_EQ(TakeMessages(), c.messages);
        if (!c.effects.empty())
        {
            EXPECT_FALSE(effects.played.back().slow);
            effects.EndLast();
            const Lines calls = TakeCalls();
            EXPECT_EQ(calls.front(), std::string("Win32View.PlayResultTween(") + (c.results[0] == 1 ? "true" : "false") + ")");
            EXPECT_EQ(calls.back(), "Win32View.SetOptionEnabledC(true)") << "the controls are enabled again";
        }
    }
    EXPECT_EQ(CountSent(3, 15), 0);
}

TEST_F(EnhanceTest, AnAutomaticRunSendsTheNextStepAfterEachOutcomeUntilItIsStopped)
{
    OpenOnFirstItem();
    Player()->SetCurrency3(1000);
    Hold(5, {.itemId = 6522, .count = 9});
    ctrl().materialIndex = 0;
    ctrl().PressAuto();
    ASSERT_EQ(ui.dialogs.size(), 1u) << "without the extra option the run asks first";
    EXPECT_EQ(ui.dialogs[0].title, "T20134");
    ui.dialogs[0].onButton();
    EXPECT_TRUE(ctrl().autoRunning);
    EXPECT_EQ(CountSent(3, 15), 1);

    // Each outcome skips effects 58 and 59 and plays slowly; its end sends the next step.
    for (int step = 2; step <= 3; ++step)
    {
        ctrl().SetResults({1});
        ctrl().PlayResultEffects();
        ASSERT_EQ(effects.Ids().back(), 21);
        EXPECT_TRUE(effects.played.back().slow);
        effects.EndLast();
        EXPECT_EQ(CountSent(3, 15), step);
    }
    // A second press stops the run: the outcome of the request out is still shown, no next step.
    ctrl().PressAuto();
    EXPECT_FALSE(ctrl().autoRunning);
    ctrl().SetResults({2});
    ctrl().PlayResultEffects();
    EXPECT_EQ(effects.Ids().back(), 22);
    effects.EndLast();
    EXPECT_EQ(CountSent(3, 15), 3);

    // With the extra check and too little of kind 42, the run ends after the outcome.
    ctrl().useExtra = true;
    ctrl().extraCheck = true;
    ctrl().autoRunning = true;
    ctrl().SetResults({1});
    ctrl().PlayResultEffects();
    effects.EndLast();
    EXPECT_FALSE(ctrl().autoRunning);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().body, "T21152");
    EXPECT_EQ(CountSent(3, 15), 3);
}

TEST_F(EnhanceTest, ClosingWhileAnEffectPlaysStopsTheChain)
{
    OpenOnFirstItem();
    ctrl().autoMode = 0;
    ctrl().SetResults({1});
    ctrl().PlayResultEffects();
    ASSERT_EQ(effects.Ids(), (std::vector<uint16_t>{58}));
    ctrl().tweenActive = true;
    ctrl().StopAll();
    EXPECT_EQ(effects.stopped, (std::vector<int32_t>{1}));
    EXPECT_FALSE(ctrl().tweenActive);
    EXPECT_EQ(TakeCalls(), (Lines{"Win32View.ResetControls()", "Win32View.RefreshList()", "Win32View.StopResultTween()"}));
    EXPECT_EQ(effects.Ids(), (std::vector<uint16_t>{58})) << "no later effect";
    EXPECT_EQ(ctrl().effect58, 0);
}

TEST_F(EnhanceTest, BuyingTheMaterialGoesThroughItsPricedEntry)
{
    OpenOnFirstItem();
    // Entry 20 (material 1) costs 30 of resource kind 1; entry 21 (material 0) is not held.
    Deliver(3, 30, Tools::ByteWriter().U8(1).U8(20).U16(0).U8(1).U32(30).Raw(Tools::Bytes(7, 0)).F64(0).U32(0));
    Player()->SetCurrency1(100);
    ctrl().useExtra = true;
    ctrl().materialIndex = 1;
    ctrl().AskBuyAndEnhance();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T20855(30)");
    ui.dialogs[0].onButton();
    EXPECT_TRUE(ctrl().buyMode);
    EXPECT_EQ(SentPayload(3, 31), (Tools::ByteWriter().U8(20).U16(0).U16(701).U16(1).U8(1).Data()));

    // A purchase the entry refuses (not held) sends nothing and ends the run at once.
    ctrl().materialIndex = 0;
    ctrl().autoMode = 1;
    TakeCalls();
    ctrl().BuyAndEnhance();
    EXPECT_FALSE(ctrl().buyMode);
    EXPECT_FALSE(ctrl().autoRunning);
    EXPECT_EQ(CountSent(3, 31), 1);
    EXPECT_EQ(ReplySink::LinesOf("Win32View", "SetStatusText").back(), "Win32View.SetStatusText(20344)");
}

TEST_F(EnhanceTest, TheStatColumnsScaleWithLevelAndGrade)
{
    OpenOnFirstItem();
    // Item 701 (kind 101) has stat 1 of base 10; its record is at level 3: 15 now, 20 after.
    const Lines names = Texts(ctrl().GetStatNames());
    const Lines values = Texts(ctrl().GetStatValues());
    const Lines gains = Texts(ctrl().GetLevelGains());
    ASSERT_EQ(names.size(), values.size());
    ASSERT_EQ(names.size(), gains.size());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(values.front(), "15");
    EXPECT_EQ(gains.front(), "5");
    // Level 0 and grade 0: the unscaled value, without the value format.
    Hold(1, {.itemId = 701, .base0 = 10});
    ctrl().ReloadList();
    EXPECT_EQ(Texts(ctrl().GetStatValues()).front(), "10");
}

TEST_F(EnhanceTest, TheCategoryMenuLeavesOutTheKindsTheGrowthTableNames)
{
    UseTexts({21383, 20194, 20195, 20196, 20197, 20198, 20199});
    UseText(20860, "T20860(%112&0%)");
    ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0,"value7":0},{"id":1,"value4":101},{"id":2,"value4":115},{"id":3,"value4":112}])"));
    Win126Ctrl* menu = Win126Ctrl::Instance();
    auto texts = [](const std::vector<Win126Ctrl::MenuEntry>& entries) {
        Lines lines;
        for (const Win126Ctrl::MenuEntry& e : entries)
            lines.push_back(EnhanceUtf8(e.text));
        return lines;
    };
    const std::vector<Win126Ctrl::MenuEntry> mode0 = menu->BuildMenu(0);
    EXPECT_EQ(texts(mode0), (Lines{"T21383", "T20860(T20195)", "T20860(T20196)", "T20860(T20198)", "T20860(T20199)"}));
    EXPECT_EQ(menu->hiddenKinds, (std::vector<uint8_t>{101, 115, 112}));
    mode0[0].action();
    EXPECT_TRUE(Win18Ctrl::Instance()->opened);

    // Material 6522 from the bag: mode 1 without the window-18 entry, the material passed on.
    menu->OpenMenuWithMaterial(1, 0);
    EXPECT_EQ(ui.history.back(), (std::pair<int32_t, std::vector<int32_t>>{126, {1}}));
    const std::vector<Win126Ctrl::MenuEntry> mode1 = menu->BuildMenu(1);
    ASSERT_EQ(texts(mode1).front(), "T20860(T20195)");
    mode1.front().action();
    EXPECT_EQ(ctrl().kind, 110);
    EXPECT_EQ(ctrl().materialIndex, 0);
}
} // namespace
} // namespace Game
