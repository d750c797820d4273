// Window 25 without widgets: the shown role's stat lines and train button, the role list, the
// train button's flows and their completions, the stat change text and closing.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Platform/Tween/Tween.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/TrainingWindowModel.h"
#include "Game/Roles/Windows/TrainingWindowView.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;

PairEntries TrainCounter(uint8_t id, uint8_t used, uint8_t total) { return {{id, PairEntry{id, used, total}}}; }
std::string TrainGreen(const std::string& s)
{
    return GameText::ColorText(String::New(s), 113 / 255.0f, 192 / 255.0f, 105 / 255.0f, 1)->ToUtf8();
}
std::string TrainRed(const std::string& s) { return GameText::ColorText(String::New(s), 225 / 255.0f, 75 / 255.0f, 75 / 255.0f, 1)->ToUtf8(); }

PrimaryAttrs TrainStats(uint16_t s1, uint16_t s2, uint16_t s3, uint16_t s4, uint16_t s5)
{
    PrimaryAttrs a = NewRecord<PrimaryAttrs>();
    a.attr1 = s1;
    a.attr2 = s2;
    a.attr3 = s3;
    a.attr4 = s4;
    a.attr5 = s5;
    return a;
}

class TrainingWindowModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        RoleTest::UseTexts({{21034, u"A {0}/{1}"}, {21035, u"B {0}/{1}"}, {21036, u"C {0}/{1}"}, {21037, u"D {0}/{1}"},
                            {21038, u"E {0}/{1}"}, {21039, u"Pick an option"}, {21040, u"{0}/{1}"}, {21041, u"Trained: {0}"},
                            {21046, u"None left"}, {21047, u"Buy for {0}? {1}/{2}"}, {21541, u"Bought"}, {20008, u"Lv {0}"},
                            {20002, u"No"}, {20005, u"Buy"}, {20041, u"Str"}, {20042, u"Int"}, {20043, u"Lea"}, {20044, u"Agi"},
                            {20045, u"Cha"}, {36141, u"Short"}, {36142, u"Short of gold"}, {21259, u"Free x{0}"},
                            {21511, u"Renew?"}, {21512, u"Renew"}, {20001, u"OK"}});
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(20 + i);
            (*rows)[i].grade = static_cast<uint8_t>(2 + i);
            (*rows)[i].attrs3 = TrainStats(50, 50, 50, 50, 50);
        }
        ConfigTables::FillRoleRows(rows);
        PlayerData::Instance()->SetRoleCapacity(10);
        SetRole(0, 1, TrainStats(1, 1, 1, 1, 1));
        SetRole(2, 20, TrainStats(10, 50, 20, 30, 40));
        SetRole(5, 21, TrainStats(50, 50, 50, 50, 50));
        PlayerData::Instance()->SetCurrency3(1000);
        PlayerData::Instance()->SetCurrency1(77);
        RoleListFilter::Instance()->SetSelectedRole(2);
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
    }
    static void SetRole(uint8_t index, uint16_t roleId, const PrimaryAttrs& stats)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = 12;
        r.rank = 4;
        r.points = stats;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    // Training option rows: id, role and the three (stat, band) pairs.
    struct Option
    {
        uint8_t id;
        uint16_t roleId;
        std::array<std::pair<uint8_t, uint8_t>, 3> pairs{};
    };
    static void SetOptions(std::initializer_list<Option> options)
    {
        Ref<System::Array<Win27Row>> rows = System::Array<Win27Row>::New(static_cast<int32_t>(options.size()));
        int32_t i = 0;
        for (const Option& o : options)
        {
            Win27Row& row = (*rows)[i++];
            row = NewRecord<Win27Row>();
            row.id = o.id;
            row.refId = o.roleId;
            for (int32_t j = 0; j < 3; ++j)
                (*row.pairs)[j] = BytePair{o.pairs[static_cast<size_t>(j)].first, o.pairs[static_cast<size_t>(j)].second};
        }
        ConfigTables::BuildWin27Table(rows);
    }
    static std::vector<std::string> Calls() { return ReplySink::TakeLines(); }
    RecordingGameUi ui;
    TrainingWindowModel window;
};

TEST_F(TrainingWindowModelTest, AShowListsTheRolesAfterTheFirstAndShowsTheSelectedOrTheFirstRole)
{
    window.OnShowParams();
    EXPECT_TRUE(window.listPoolBuilt);
    EXPECT_FALSE(window.firstShow);
    EXPECT_EQ(window.listCount, 2); // role 0 is skipped; the higher grade first
    EXPECT_EQ(window.shownRole, 2);
    EXPECT_EQ(window.listScrollPosition, 1);
    EXPECT_EQ(window.shownOptionIds, (std::array<uint16_t, 3>{0, 0, 0}));
    EXPECT_EQ(window.trainButtonText->ToUtf8(), "0/0");
    EXPECT_EQ(window.modeMarkers, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne106(29)", "Mod3Sub30Ctrl.QueryOne(28, false, 1)",
                                                 "Mod4Sub106Ctrl.QueryOne130(3)"}));
    window.OnShow(false);
    EXPECT_TRUE(Calls().empty());
    window.OnShow(true);
    EXPECT_EQ(window.shownRole, 5);
    EXPECT_EQ(window.listScrollPosition, 0);
}

TEST_F(TrainingWindowModelTest, StatLinesAreGreenBelowTheirCapsAndAFullyTrainedRoleCannotTrain)
{
    window.OnTrainCountReceived(TrainCounter(29, 3, 10));
    EXPECT_EQ(window.trainButtonText->ToUtf8(), "7/10");
    EXPECT_TRUE(window.trainsLeft);
    EXPECT_EQ(RoleListFilter::Instance()->remainingUses, 7);

    window.SetShownRole(2);
    // Record order: stat 1, 2, 4, 3, 5 (stat 4 is stored before stat 3).
    EXPECT_EQ(window.statTexts[0]->ToUtf8(), "A " + TrainGreen("10") + "/50");
    EXPECT_EQ(window.statTexts[1]->ToUtf8(), "B " + TrainRed("50") + "/50");
    EXPECT_EQ(window.statTexts[2]->ToUtf8(), "C " + TrainGreen("30") + "/50");
    EXPECT_EQ(window.statTexts[3]->ToUtf8(), "D " + TrainGreen("20") + "/50");
    EXPECT_TRUE(window.trainButtonInteractable);
    EXPECT_FALSE(window.trainButtonDisabledSprite);
    EXPECT_TRUE(window.trainBadgeShown);
    EXPECT_EQ(window.roleLevelText->ToUtf8(), "Lv 12");
    EXPECT_EQ(window.roleQualityGrade, 3);
    EXPECT_EQ(window.currency3Text->ToUtf8(), "1000");
    EXPECT_EQ(window.currency1Text->ToUtf8(), "77");

    window.SetShownRole(5);
    EXPECT_FALSE(window.trainButtonInteractable);
    EXPECT_TRUE(window.trainButtonDisabledSprite);
    EXPECT_FALSE(window.trainBadgeShown);
}

TEST_F(TrainingWindowModelTest, CellsOfOtherRolesShowThemAndPositionsBeyondTheListAreEmpty)
{
    window.OnShowParams();
    const TrainingRoleCell first = window.FillRoleCell(0);
    EXPECT_TRUE(first.frameShown);
    EXPECT_EQ(first.roleIndex, 5);
    EXPECT_EQ(first.qualityGrade, 4);
    EXPECT_TRUE(first.hasClick);
    const TrainingRoleCell shown = window.FillRoleCell(1);
    EXPECT_EQ(shown.roleIndex, 2);
    EXPECT_FALSE(shown.interactable);
    EXPECT_FALSE(shown.hasClick);
    EXPECT_FALSE(window.FillRoleCell(2).frameShown);
}

TEST_F(TrainingWindowModelTest, StatChangesListStatTwoFourThreeFiveThenOneWithoutATrailingSeparator)
{
    window.BuildStatChangeText(TrainStats(10, 10, 10, 10, 10), TrainStats(8, 13, 10, 10, 10));
    EXPECT_EQ(window.statChangeText->ToUtf8(), TrainGreen("Int+3") + "," + TrainRed("Str-2"));
    // Attribute 4 is stored before attribute 3: the window's third line (stat 3) shows it, and the
    // notice names each value as that line does.
    window.BuildStatChangeText(TrainStats(10, 10, 10, 10, 10), TrainStats(10, 10, 11, 12, 10));
    EXPECT_EQ(window.statChangeText->ToUtf8(), TrainGreen("Lea+2") + "," + TrainGreen("Agi+1"));
    window.BuildStatChangeText(TrainStats(10, 10, 10, 10, 10), TrainStats(10, 10, 10, 10, 10));
    EXPECT_EQ(window.statChangeText->ToUtf8(), "");
}

TEST_F(TrainingWindowModelTest, TheTrainButtonPicksItsFlowFromTheOptionTheDaysTrainingsAndTheGold)
{
    struct Case
    {
        uint8_t slot, used;
        int32_t price;
        std::vector<std::string> calls;
        std::string message;
    };
    const Case cases[] = {
        {0, 14, 10, {}, "Pick an option"},
        {0, 15, 10, {"Mod3Sub30Ctrl.QueryOne(4, false, 1)"}, ""},
        {2, 3, 5000, {}, ""}, // the shortage box instead
        {2, 20, 10, {"Mod3Sub30Ctrl.QueryOne(4, false, 1)"}, ""},
        {2, 3, 1000, {"Mod3Sub30Ctrl.Use(28, [5, 2], 1)"}, ""},
    };
    for (const Case& c : cases)
    {
        ui.messages.clear();
        window.shownRole = 5;
        window.selectedSlot = c.slot;
        window.trainsUsed = c.used;
        window.trainPrice = c.price;
        window.OnTrainClicked();
        EXPECT_EQ(Calls(), c.calls) << int(c.slot) << "/" << int(c.used);
        // A query goes out; with no server connected the disconnect notice follows.
        const bool queried = !c.calls.empty() && c.calls[0].find("QueryOne") != std::string::npos;
        EXPECT_EQ(ui.dialogs.size(), (c.price > 1000 ? 1u : 0u) + (queried ? 1u : 0u));
        if (c.price > 1000)
        {
            EXPECT_EQ(ui.dialogs[0].body, "Short of gold");
        }
        ui.dialogs.clear();
        ui.DropMessages(Mod3Sub30Ctrl::kNoPriceNotice); // uses with no price, no server here
        if (c.message.empty())
            EXPECT_TRUE(ui.messages.empty());
        else
        {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
    }
}

TEST_F(TrainingWindowModelTest, BoughtTrainingsAskWithTwoButtonsUnlessAllAreUsed)
{
    window.OnPriceReceived(false, 4);
    EXPECT_TRUE(Calls().empty());
    window.OnPriceReceived(true, 4);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne106(23)"}));
    ui.dialogs.clear(); // the cache's request found no connection
    window.extraPrice = 50;
    window.OnExtraCountReceived(TrainCounter(23, 2, 2));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "None left");
    EXPECT_TRUE(ui.dialogs.empty());

    window.OnExtraCountReceived(TrainCounter(23, 1, 3));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    const RecordingGameUi::Dialog& box = ui.dialogs[0];
    EXPECT_TRUE(box.threeButtons);
    EXPECT_EQ(box.title, "None left");
    EXPECT_EQ(box.body, "Buy for 50? 2/3");
    EXPECT_EQ(box.button1, "No");
    EXPECT_EQ(box.button, "Buy");
    EXPECT_FALSE(box.onButton1);
    box.onButton();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod3Sub30Ctrl.UseSimple(4, 1)"}));

    ui.messages.clear();
    PlayerData::Instance()->SetCurrency3(300);
    window.OnPurchaseDone(true);
    EXPECT_EQ(window.currency3Text->ToUtf8(), "300");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bought");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne106(29)", "Mod4Sub106Ctrl.QueryOne130(3)"}));
    window.OnPurchaseDone(false);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne130(3)"}));
}

TEST_F(TrainingWindowModelTest, ATrainingPlaysItsEffectsThenAnnouncesTheChangesAndThePower)
{
    window.OnPriceReceived(true, 28); // the seam's price is 0
    EXPECT_EQ(window.trainPriceText->ToUtf8(), "0");
    window.OnTrainDone(false);
    EXPECT_TRUE(window.effects.empty());
    EXPECT_TRUE(Calls().empty());
    window.OnTrainDone(true);
    ASSERT_EQ(window.effects.size(), 1u);
    EXPECT_EQ(window.effects[0].id, 28);
    EXPECT_FALSE(window.effects[0].onRoleIcon);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne106(29)", "Mod4Sub106Ctrl.QueryOne130(3)"}));

    window.BuildStatChangeText(TrainStats(10, 10, 10, 10, 10), TrainStats(10, 11, 10, 10, 10));
    window.powerBefore = 100;
    window.OnTrainEffectDone();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Trained: " + TrainGreen("Int+1"));
    ASSERT_EQ(window.effects.size(), 2u);
    EXPECT_EQ(window.effects[1].id, 7);
    EXPECT_TRUE(window.effects[1].onRoleIcon);
    EXPECT_EQ(window.powerAfter, PlayerData::Instance()->GetFormationPower());
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingChangeCount(), window.powerAfter != 100 ? 1 : 0);
}

TEST_F(TrainingWindowModelTest, ClosingGoesBackOrToTheMainWindowAndReleasesThePool)
{
    Win33Ctrl::Instance()->SetHint(21033, true);
    window.optionPanelShown = true;
    window.OnClose(false);
    EXPECT_FALSE(window.optionPanelShown);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 1);
    window.OnClose(true);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, kWindowMain), 1);
    // Both closes hand the indexed model pool's entries back.
    for (const GameObjectPool::Entry& e : GameObjectPool::Instance()->entries)
        EXPECT_FALSE(e.inUse);
    EXPECT_TRUE(GameObjectPool::GetEntry(0)->hidden); // the option models went back to the pool
    // The stored mark is the computed one (nothing to do without a formation).
    for (const auto& e : Win33Ctrl::Instance()->GetFeatureEntries())
        if (e.textId == 21033)
        {
            EXPECT_FALSE(e.hasHint);
        }
}

// The server date of a free renewal the given seconds before "now".
struct FreeStateClock
{
    System::DateTime now = System::DateTime::New(2026, 5, 1, 12, 0, 0);
    double SecondsAgo(int32_t s) const { return now.AddSeconds(-s).ToOADate(); }
};

TEST_F(TrainingWindowModelTest, FreeRenewalsFollowTheTimeSinceTheLastOneAndTheCountdownRunsToTheHourMark)
{
    const FreeStateClock clock;
    struct Case
    {
        int32_t secondsAgo;
        uint8_t freeRenewals;
        const char* countdown;
        bool running;
    };
    for (Case c : {Case{3597, 1, "01:00:02", true}, Case{3596, 0, "01:00:03", true}, Case{7197, 2, "--:--:--", false},
                   Case{7196, 1, "00:00:03", true}})
    {
        TrainingWindowModel w;
        w.ApplyFreeState(9, clock.SecondsAgo(c.secondsAgo), clock.now);
        EXPECT_EQ(w.freeRenewals, c.freeRenewals) << c.secondsAgo;
        EXPECT_EQ(w.countdownText->ToUtf8(), c.countdown) << c.secondsAgo;
        EXPECT_EQ(w.countdownRunning, c.running) << c.secondsAgo;
        EXPECT_EQ(w.freeStateValue, 9u);
    }
    TrainingWindowModel never;
    never.ApplyFreeState(0, 0.0, clock.now);
    EXPECT_EQ(never.freeRenewals, 2);
    EXPECT_EQ(never.modeTexts[0]->ToUtf8(), "Free x2");

    // 3596 s ago: three more steps reach 01:00:00, one more free renewal and a fresh state query.
    ReplySink::Take();
    TrainingWindowModel w;
    w.ApplyFreeState(0, clock.SecondsAgo(3596), clock.now);
    EXPECT_EQ(w.renewMode, 2); // no free renewal and no renewal item
    ReplySink::Take();
    for (int i = 0; i < 3; ++i)
        w.TickCountdown();
    EXPECT_EQ(w.countdownText->ToUtf8(), "01:00:00");
    EXPECT_EQ(w.freeRenewals, 1);
    EXPECT_FALSE(w.countdownRunning);
    EXPECT_TRUE(w.freeTickDone);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod4Sub106Ctrl.QueryOne130(3)"}));
    w.TickCountdown(); // stopped
    EXPECT_EQ(w.countdownText->ToUtf8(), "01:00:00");

    // A fresh state while the step runs replaces the clock value without a second first step.
    TrainingWindowModel running;
    running.ApplyFreeState(0, clock.SecondsAgo(100), clock.now);
    EXPECT_EQ(running.countdownText->ToUtf8(), "01:58:19");
    running.ApplyFreeState(0, clock.SecondsAgo(200), clock.now);
    EXPECT_EQ(running.countdown.get_Minute(), 56);
    EXPECT_EQ(running.countdown.get_Second(), 40);
}

TEST_F(TrainingWindowModelTest, RenewalsAskFirstOnlyWhileAGoodOptionIsOnOffer)
{
    // Option 7's role has grade 2; the others read as rows without a role (grade 0). Without a
    // connection each (4,30) also raises the connection-lost box, so only renewal boxes count.
    const auto renewBoxes = [this] {
        std::vector<RecordingGameUi::Dialog*> boxes;
        for (RecordingGameUi::Dialog& d : ui.dialogs)
            if (d.body == "Renew?")
                boxes.push_back(&d);
        return boxes;
    };
    SetOptions({{7, 20}, {8, 99}, {9, 99}});
    window.renewMode = 0;
    window.freeRenewals = 2;
    window.OnOptionsReceived({8, 9, 0});
    window.OnRefreshClicked();
    EXPECT_TRUE(renewBoxes().empty());
    EXPECT_EQ(window.freeRenewals, 1);
    window.renewMode = 1;
    window.freeRenewals = 0;
    window.OnRefreshClicked(); // an item renewal leaves no free renewal, not 255
    EXPECT_EQ(window.freeRenewals, 0);
    window.OnOptionsReceived({8, 7, 0});
    window.OnRefreshClicked();
    ASSERT_EQ(renewBoxes().size(), 1u);
    EXPECT_EQ(renewBoxes()[0]->button, "OK");

    ReplySink::Take();
    window.renewMode = 2;
    window.OnRefreshClicked();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod3Sub30Ctrl.QueryOne(29, false, 1)"}));
    window.OnRenewPriceReceived(true); // the seam's price 0 is affordable; a good option asks
    ASSERT_EQ(renewBoxes().size(), 2u);
    renewBoxes()[1]->onButton();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod3Sub30Ctrl.UseSimple(29, 1)"}));
    window.renewMode = 3;
    window.OnRefreshClicked();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(TrainingWindowModelTest, OptionsLoadChangedModelsReleaseEmptySlotsAndAnEmptiedSelectionClosesThePanel)
{
    SetOptions({{10, 20}, {11, 21}, {12, 22}});
    window.OnOptionsReceived({10, 11, 0});
    ASSERT_EQ(window.models.size(), 3u);
    EXPECT_EQ(window.models[0].roleId, 20);
    EXPECT_EQ(window.models[1].roleId, 21);
    EXPECT_EQ(window.models[2].roleId, 0);
    EXPECT_FALSE(window.optionsChanged);

    window.OnOptionClicked(String::New("Tr3Option")); // empty slot
    EXPECT_EQ(window.selectedSlot, 0);
    EXPECT_FALSE(window.optionPanelShown);
    window.OnOptionClicked(String::New("Tr2Option"));
    EXPECT_EQ(window.selectedSlot, 2);
    EXPECT_EQ(window.optionHighlights, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(window.optionPanelShown);
    ASSERT_EQ(window.animations.size(), 2u);
    EXPECT_EQ(window.animations[0].poolEntry, 1);
    EXPECT_GE(window.animations[0].kind, 9);
    EXPECT_LE(window.animations[0].kind, 11);
    EXPECT_EQ(window.animations[1].kind, 1);
    window.OnOptionClicked(String::New("Tr1Option"));
    ASSERT_EQ(window.animations.size(), 5u);
    EXPECT_EQ(window.animations[2].poolEntry, 1); // the previous model goes back to kind 0
    EXPECT_EQ(window.animations[2].kind, 0);

    window.models.clear();
    window.OnOptionsReceived({0, 11, 12});
    EXPECT_EQ(window.selectedSlot, 0);
    EXPECT_FALSE(window.optionPanelShown);
    EXPECT_EQ(window.optionHighlights, (std::array<bool, 3>{false, false, false}));
    ASSERT_EQ(window.models.size(), 2u); // slot 1 released, slot 3 loaded; slot 2 kept
    EXPECT_EQ(window.models[0].roleId, 0);
    EXPECT_EQ(window.models[1].poolEntry, 2);

    struct Band
    {
        uint8_t band;
        std::pair<int32_t, int32_t> range;
        bool fall;
    };
    for (Band b : {Band{1, {8, 10}, true}, Band{2, {4, 6}, true}, Band{3, {1, 3}, true}, Band{4, {1, 3}, false},
                   Band{5, {4, 6}, false}, Band{6, {8, 10}, false}})
    {
        EXPECT_EQ(TrainingWindowModel::BandRange(b.band), b.range);
        EXPECT_EQ(TrainingWindowModel::IsFallBand(b.band), b.fall);
    }
}

TEST_F(TrainingWindowModelTest, TheSelectedOptionShowsItsThreeBandsAndEveryOptionItsRolesName)
{
    // Option 10's third pair carries band 9, which no bar draws.
    SetOptions({{10, 20, {{{2, 2}, {4, 5}, {3, 9}}}}, {11, 21, {{{1, 1}, {5, 6}, {2, 3}}}}});
    window.OnOptionsReceived({10, 11, 0});
    EXPECT_EQ(window.optionNameGrades, (std::array<uint8_t, 3>{3, 4, 1})); // grade + 1; an empty slot's row is all zero
    for (const TrainingWindowModel::OptionBand& b : window.bands)
        EXPECT_FALSE(b.shown) << "nothing selected";

    window.OnOptionClicked(String::New("Tr1Option"));
    struct Case
    {
        bool shown;
        uint8_t stat, band;
        std::string text;
    };
    const Case cases[] = {{true, 2, 2, "-4~6"}, {true, 4, 5, "+4~6"}, {false, 0, 0, ""}};
    for (size_t j = 0; j < 3; ++j)
    {
        SCOPED_TRACE(j);
        const TrainingWindowModel::OptionBand& b = window.bands[j];
        EXPECT_EQ(b.shown, cases[j].shown);
        EXPECT_EQ(b.stat, cases[j].stat);
        EXPECT_EQ(b.band, cases[j].band);
        EXPECT_EQ(b.text ? b.text->ToUtf8() : "", cases[j].text);
    }
    window.OnOptionClicked(String::New("Tr2Option"));
    EXPECT_EQ(window.bands[0].text->ToUtf8(), "-8~10");
    EXPECT_EQ(window.bands[2].text->ToUtf8(), "-1~3");
}
// The window on its widgets.
class TrainingWindowViewTest : public TrainingWindowModelTest
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        TrainingWindowModelTest::SetUp();
        EffectManager::ResetForTests();
        // Portraits read the display table: one row.
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        sprites.known = {TrainingWindowView::kTrainEnabled, TrainingWindowView::kTrainDisabled};
        using ViewTest::Node;
        using ZorvoEngine::GameObject;
        using ZorvoEngine::UI::Image;
        using ZorvoEngine::UI::Text;
        canvas = UITest::MakeCanvas("TrainingCanvas");
        Ref<GameObject> root = Node("Wn025Training", canvas);
        view = root->AddComponent<TrainingWindowView>();
        ui.windows[25] = Ref<System::Object>(view.Get());
        view->statTexts = TrainingTextArray::New(5);
        for (int32_t k = 0; k < 5; ++k)
            (*view->statTexts)[k] = Node("Stat", root)->AddComponent<Text>();
        view->roleLevelText = Node("Level", root)->AddComponent<Text>();
        view->roleIconImage = Node("Icon", root)->AddComponent<Image>();
        view->currency3Text = Node("Gold", root)->AddComponent<Text>();
        view->modeMarkers = TrainingObjectArray::New(3);
        for (int32_t k = 0; k < 3; ++k)
            (*view->modeMarkers)[k] = Node("Mode", root);
        Ref<GameObject> button = Node("Train", root);
        button->AddComponent<Image>();
        view->trainButton = button->AddComponent<ZorvoEngine::UI::Button>();
        Node("Label", button)->AddComponent<Text>();
        view->trainBadge = Node("Badge", root);
        view->roleList = ViewTest::MakeList(root, 300, 100, [](const Ref<GameObject>& line) {
            Ref<Win25RoleCell> cell = line->AddComponent<Win25RoleCell>();
            cell->levelText = ViewTest::Node("Level", line)->AddComponent<Text>();
            cell->frameImage = ViewTest::Node("Frame", line)->AddComponent<Image>();
            cell->selectButton = line->AddComponent<ZorvoEngine::UI::Button>();
        });
        view->Setup();
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        EffectManager::ResetForTests();
        TrainingWindowModelTest::TearDown();
        ConfigTables::ResetForTests();
    }
    static std::string TextOf(const Ref<ZorvoEngine::UI::Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    std::string ButtonText() { return TextOf(view->trainButton->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>()); }

    RecordingSprites sprites;
    Ref<ZorvoEngine::GameObject> canvas;
    Ref<TrainingWindowView> view;
};

TEST_F(TrainingWindowViewTest, TheShownRoleAndItsListCellsReachTheWidgetsAndACellClickShowsItsRole)
{
    view->ShowWithParams(System::Array<int32_t>::New(0));
    EXPECT_EQ(view->Model().shownRole, 2);
    EXPECT_EQ(TextOf((*view->statTexts)[0]), "A " + TrainGreen("10") + "/50");
    EXPECT_EQ(TextOf(view->roleLevelText), "Lv 12");
    EXPECT_EQ(TextOf(view->currency3Text), "1000");
    EXPECT_TRUE((*view->modeMarkers)[0]->get_activeSelf());
    EXPECT_FALSE((*view->modeMarkers)[1]->get_activeSelf());
    EXPECT_EQ(view->roleList->GetSource()->count, 2);

    Ref<Win25RoleCell> other = ViewTest::CellShowing<Win25RoleCell>(view->roleList, 0); // role 5
    Ref<Win25RoleCell> shown = ViewTest::CellShowing<Win25RoleCell>(view->roleList, 1); // role 2
    ASSERT_TRUE(other.Get() && shown.Get());
    EXPECT_EQ(TextOf(other->levelText), "12");
    EXPECT_TRUE(other->selectButton->get_interactable());
    EXPECT_FALSE(shown->selectButton->get_interactable());
    sprites.asked.clear();
    other->selectButton->get_clickEvent()->Invoke();
    EXPECT_EQ(view->Model().shownRole, 5);
    EXPECT_EQ(TextOf((*view->statTexts)[0]), "A " + TrainRed("50") + "/50");
    EXPECT_FALSE(view->trainButton->get_interactable()); // fully trained
    EXPECT_FALSE(view->trainBadge->get_activeSelf());
    EXPECT_NE(std::find(sprites.asked.begin(), sprites.asked.end(), TrainingWindowView::kTrainDisabled), sprites.asked.end());
    // The list was refreshed: the cell of role 5 is no longer clickable.
    EXPECT_FALSE(ViewTest::CellShowing<Win25RoleCell>(view->roleList, 0)->selectButton->get_interactable());
}

TEST_F(TrainingWindowViewTest, ChangesFromRepliesReachTheWidgetsOnTheNextFrameAndEffectsPlayInOrder)
{
    view->ShowWithParams(System::Array<int32_t>::New(0));
    view->Update();
    view->Model().OnTrainCountReceived(TrainCounter(29, 3, 10));
    EXPECT_NE(ButtonText(), "7/10");
    view->Update();
    EXPECT_EQ(ButtonText(), "7/10");
    EXPECT_TRUE(view->trainBadge->get_activeSelf());

    // A confirmed training: effect 28 on the window, and when it ends effect 7 on the role's icon.
    view->Model().OnTrainDone(true);
    ui.messages.clear();
    view->Update();
    EXPECT_TRUE(view->Model().effects.empty());
    ASSERT_FALSE(spawns.records.empty());
    EXPECT_EQ(spawns.keys.back().second, 7);
    EXPECT_EQ(spawns.records.back()->parent.Get(), view->roleIconImage->get_transform().Get());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Trained: ");
}

struct StepClock final : GameClock::Source
{
    float dt = 0.0f;
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return dt; }
};

// The selected option's bands as bars and range texts; the open panel's bars and texts take turns.
TEST_F(TrainingWindowViewTest, TheOptionPanelDrawsTheBandsAndBlinksItsBarsAndRangesInTurn)
{
    using ViewTest::Node;
    StepClock clock;
    GameClock::Source* previous = GameClock::CurrentSource();
    GameClock::SetSource(&clock);
    SetOptions({{10, 20, {{{2, 2}, {4, 5}, {3, 9}}}}});
    view->optionPanel = Node("OptionPanel", canvas);
    view->bandTexts = TrainingTextArray::New(3);
    view->bandBars = TrainingImageArray::New(3);
    view->optionNameTexts = TrainingTextArray::New(3);
    view->statNameTexts = TrainingTextArray::New(3);
    for (int32_t j = 0; j < 3; ++j)
    {
        (*view->bandTexts)[j] = Node("Range", view->optionPanel)->AddComponent<ZorvoEngine::UI::Text>();
        (*view->statNameTexts)[j] = Node("Stat", view->optionPanel)->AddComponent<ZorvoEngine::UI::Text>();
        (*view->bandBars)[j] = Node("Bar", view->optionPanel)->AddComponent<ZorvoEngine::UI::Image>();
        (*view->optionNameTexts)[j] = Node("OptionName", canvas)->AddComponent<ZorvoEngine::UI::Text>();
    }
    view->barUnit = 10;
    view->ShowWithParams(System::Array<int32_t>::New(0));
    view->Model().OnOptionsReceived({10, 0, 0});
    view->Update();
    EXPECT_FALSE(view->optionPanel->get_activeSelf());
    EXPECT_EQ((*view->optionNameTexts)[0]->get_color(), UIPalette::GetQualityColor(static_cast<QualityGrade>(3)));

    view->Model().OnOptionClicked(String::New("Tr1Option"));
    view->Update();
    ASSERT_TRUE(view->OptionPanelOpen());
    EXPECT_TRUE(view->optionPanel->get_activeSelf());
    struct Case
    {
        bool shown;
        std::string text;
        ZorvoEngine::Vector2 size;
        float x, scaleY;
        float red;
        std::string stat;
    };
    // Band 2: a medium fall (width 2), flipped and red; band 5: a medium rise, upright and green;
    // band 9 is hidden. Each range is named by the value it moves (stats 2 and 4).
    const Case cases[] = {{true, "-4~6", {20, 10}, 8, -0.8f, 1, "Int"}, {true, "+4~6", {20, 10}, 8, 0.8f, 0, "Agi"},
                          {false, "", {}, 0, 0, 0, ""}};
    for (int32_t j = 0; j < 3; ++j)
    {
        SCOPED_TRACE(j);
        const Case& c = cases[j];
        Ref<ZorvoEngine::UI::Image> bar = (*view->bandBars)[j];
        EXPECT_EQ(bar->get_gameObject()->get_activeSelf(), c.shown);
        EXPECT_EQ((*view->bandTexts)[j]->get_gameObject()->get_activeSelf(), c.shown);
        EXPECT_EQ((*view->statNameTexts)[j]->get_gameObject()->get_activeSelf(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(TextOf((*view->bandTexts)[j]), c.text);
        EXPECT_EQ(TextOf((*view->statNameTexts)[j]), c.stat);
        EXPECT_EQ(bar->get_rectTransform()->get_sizeDelta(), c.size);
        EXPECT_FLOAT_EQ(bar->get_transform()->get_localPosition().x, c.x);
        EXPECT_FLOAT_EQ(bar->get_transform()->get_localScale().y, c.scaleY);
        EXPECT_FLOAT_EQ(bar->get_color().r, c.red);
        EXPECT_FLOAT_EQ(bar->get_color().g, 1 - c.red);
    }
    // Opened: ranges hidden, bars shown; a second later they have swapped; three seconds after
    // opening they swap back.
    auto alphas = [&] { return std::pair((*view->bandBars)[0]->get_color().a, (*view->bandTexts)[0]->get_color().a); };
    EXPECT_EQ(alphas(), std::pair(1.0f, 0.0f));
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(alphas(), std::pair(0.0f, 1.0f));
    clock.dt = 3.0f;
    view->Update();
    clock.dt = 0.0f;
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(alphas(), std::pair(1.0f, 0.0f));

    // An offer that empties the selected slot closes the panel and stops the blinking.
    view->Model().OnOptionsReceived({0, 0, 0});
    view->Update();
    EXPECT_FALSE(view->OptionPanelOpen());
    EXPECT_FALSE(view->optionPanel->get_activeSelf());
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(alphas(), std::pair(1.0f, 0.0f));
    GameClock::SetSource(previous);
}

// Each offered option's role model loads into its pool entry under the option's anchor; an empty
// slot's entry goes back to the pool.
TEST_F(TrainingWindowViewTest, OptionModelsLoadUnderTheirAnchorsAndEmptySlotsReleaseTheirEntry)
{
    using ViewTest::Node;
    GameObjectPool::ResetAll();
    Ref<ZorvoEngine::GameObject> options = Node("TrainOptions", Node("Wn025Panel", view->get_gameObject()));
    Ref<ZorvoEngine::GameObject> anchors[3] = {Node("ModelAnchor1", Node("Tr1Option", options)), Node("ModelAnchor2", Node("Tr2Option", options)),
                                               Node("ModelAnchor3", Node("Tr3Option", options))};
    SetOptions({{10, 20}, {11, 21}});
    view->ShowWithParams(System::Array<int32_t>::New(0));
    view->Model().OnOptionsReceived({10, 11, 0});
    view->Update();
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        GameObjectPool::Entry* e = GameObjectPool::GetEntry(i);
        EXPECT_TRUE(e->loading);
    }
    EXPECT_TRUE(GameObjectPool::GetEntry(2)->hidden) << "the empty slot's entry went back to the pool";
    EXPECT_TRUE(view->Model().models.empty());
    CoroutineMgr::StopAll();
    GameObjectPool::ResetAll();
}
} // namespace
} // namespace Game
