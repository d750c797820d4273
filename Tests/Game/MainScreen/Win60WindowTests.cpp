// Window 60 against the test server: the track mode's attempts, schedule, countdown and difficulty
// rules with the challenge (5,7) and sweep (5,8) requests byte for byte, and the chapter mode's tabs.

#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Activities/Win60Window.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/Win60HelperCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using Tools::ByteWriter;
using Lines = std::vector<std::string>;
namespace UI = ZorvoEngine::UI;

ActivityRow TrackDifficulty(int32_t id, uint8_t kind, uint8_t difficulty)
{
    ActivityRow row = NewRecord<ActivityRow>();
    row.id = id;
    row.kind = kind;
    row.index = difficulty;
    row.dailyLimit = 2;
    row.counterId = 1;
    row.clearedFlag = uint16_t(40 + difficulty);
    return row;
}

class Win60WindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod19Sub1Ctrl::Release();
        Win60HelperCtrl::Release();
        Mod5Sub11Ctrl::Release();
        UseTexts({230195, 230194, 230245, 161608, 21111, 28127, 28087});
        UseText(20627, "left {0}");
        UseText(21405, "next in {0}");
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::New(1));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(1));
        ConfigTables::BuildRoleTable(System::Array<RoleRow>::New(1));
        // The game loads every table; the ones a test does not fill hold one all-zero row.
        ConfigTables::BuildBattleEntryTable(System::Array<BattleSetupRow>::New(1));
        ConfigTables::BuildBattleUnitTable(System::Array<BattleUnitRow>::New(1));
        Win60HelperCtrl* tracks = Win60HelperCtrl::Instance();
        for (uint8_t d : {1, 2, 3})
            tracks->AddRow(TrackDifficulty(500 + d, 4, d));
        track = tracks->GetTrack(4);
        track->open = true;
        canvas = UITest::MakeCanvas("TrackCanvas");
        root = UITest::MakeUIObject("Wn060", canvas, ZorvoEngine::Rect::Make(0, 0, 20, 20));
        w = root->AddComponent<Win60Window>();
        w->attemptPanel = Part<UI::Image>("AttemptPanel");
        w->attemptText = Part<UI::Text>("AttemptText");
        w->countdownText = Part<UI::Text>("Countdown");
        w->titleText = Part<UI::Text>("Title");
        w->difficultyPanel = UITest::MakeUIObject("Difficulties", root, ZorvoEngine::Rect::Make(0, 0, 20, 20));
        w->Setup();
        root->SetActive(true);
        ShowMode(0);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win60HelperCtrl::Release();
        Mod5Sub11Ctrl::Release();
        Mod19Sub1Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    template<class T>
    Ref<T> Part(const char* name)
    {
        return UITest::MakeUIObject(name, root, ZorvoEngine::Rect::Make(0, 0, 20, 20))->AddComponent<T>();
    }
    void ShowMode(int32_t mode)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
        (*args)[0] = mode;
        w->OnShowWithParams(args);
    }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text()->ToUtf8(); }

    Win60Track* track = nullptr;
    Ref<ZorvoEngine::GameObject> canvas;
    Ref<ZorvoEngine::GameObject> root;
    Ref<Win60Window> w;
};

TEST_F(Win60WindowTest, AnOpenTrackShowsItsAttemptsAndAClosedOneItsSchedule)
{
    EXPECT_EQ(Said(w->titleText), "T230245");
    EXPECT_EQ(Said(w->attemptText), "left 2");
    EXPECT_EQ(w->remainingAttempts, 2);
    track->open = false;
    track->scheduleText = String::New("Wed, Fri");
    w->ShowAttemptInfo();
    EXPECT_EQ(Said(w->attemptText), "Wed, Fri");
    EXPECT_FALSE(w->attemptPanel->get_enabled());
    EXPECT_EQ(w->remainingAttempts, 0);
    // Open again: the panel's component is on again.
    track->open = true;
    w->ShowAttemptInfo();
    EXPECT_TRUE(w->attemptPanel->get_enabled());

    // An empty argument array is refused: mode 0, nothing drawn.
    w->mode = 1;
    w->OnShowWithParams(System::Array<int32_t>::New(0));
    EXPECT_EQ(w->mode, 0);
}

TEST_F(Win60WindowTest, TheCountdownShowsMinutesAndSecondsAndNoAttemptsClearIt)
{
    const System::DateTime now = ConfigTables::GetServerTime();
    // Half a second more: the server date is a day count and rounds to the millisecond.
    Mod4Sub106Ctrl::Instance()->Store130(8, now.AddHours(1).AddMinutes(5).AddSeconds(7.5).ToOADate());
    w->UpdateCountdown();
    EXPECT_EQ(Said(w->countdownText), "next in 05:07");
    EXPECT_FALSE(w->cooldownOver);
    w->OnMainButton();
    EXPECT_EQ(TakeMessages(), Lines{"7:T230195"}) << "the cooldown still runs";

    Mod4Sub106Ctrl::Instance()->Store130(8, now.AddMinutes(-1).ToOADate());
    w->UpdateCountdown();
    EXPECT_TRUE(w->cooldownOver);
    EXPECT_EQ(Said(w->countdownText), "");
    w->OnMainButton();
    EXPECT_TRUE(w->difficultyPanel->get_activeSelf());

    PlayerData::Instance()->SetStepByte(0, 0x02);
    w->ShowAttemptInfo();
    w->UpdateCountdown();
    EXPECT_EQ(Said(w->countdownText), "");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Win60WindowTest, DifficultiesNeedThePreviousClearAndSendTheirRowId)
{
    w->OnChallenge(3);
    EXPECT_EQ(TakeMessages(), Lines{"7:T230195"}) << "difficulty 2 is not cleared";
    w->OnChallenge(9);
    EXPECT_EQ(CountSent(5, 7), 0);
    w->OnChallenge(1);
    EXPECT_EQ(Sent(5, 7), ByteWriter().U32(501).Data()) << "difficulty 1 needs no previous clear";
    PlayerData::Instance()->SetFlagB(1, 42);
    w->OnSweep(3);
    EXPECT_EQ(Sent(5, 8), ByteWriter().U32(503).Data());
    EXPECT_FALSE(w->difficultyPanel->get_activeSelf());

    // No attempts left: the box, nothing sent.
    PlayerData::Instance()->SetStepByte(0, 0x02);
    w->OnChallenge(1);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().title, "T28127");
    EXPECT_EQ(CountSent(5, 7), 1);
}
// The model (pool entry 0) goes with the hidden window, and comes back with the next show.
TEST_F(Win60WindowTest, HidingTheWindowPutsItsModelAwayUntilTheNextShow)
{
    GameObjectPool::ShowAt(0);
    w->OnShow(false);
    EXPECT_TRUE(GameObjectPool::GetEntry(0)->hidden);
    EXPECT_FALSE(w->difficultyPanel->get_activeSelf());
    w->OnShow(true);
    EXPECT_FALSE(GameObjectPool::GetEntry(0)->hidden);
}

TEST_F(Win60WindowTest, TheChapterModeShowsTheFirstUnclearedStageAndRefusesALockedChapter)
{
    // Chapter 1: stages 1 and 2 (stage 1 cleared); chapter 2 locked by flag 60.
    auto rows = System::Array<ActivityRow>::New(3);
    const uint8_t places[] = {11, 12, 21};
    for (int32_t i = 0; i < 3; ++i)
    {
        ActivityRow row = NewRecord<ActivityRow>();
        row.id = i + 1;
        row.kind = 10;
        row.index = places[i];
        row.clearedFlag = uint16_t(50 + i);
        row.unlockFlag = i == 2 ? 60 : 0;
        (*rows)[i] = row;
    }
    ConfigTables::BuildActivityTable(rows);
    Mod19Sub1Ctrl::Release();
    Mod5Sub11Ctrl::Release();
    PlayerData::Instance()->SetFlag(50);
    ShowMode(1);
    EXPECT_EQ(Said(w->titleText), "T161608");
    ASSERT_TRUE(w->currentStage);
    EXPECT_EQ(w->currentStage->id, 2) << "chapter 1 at its first uncleared stage";
    w->OnTab(2);
    EXPECT_EQ(TakeMessages(), Lines{"7:T21111"});
    EXPECT_EQ(w->currentStage->id, 2) << "the shown chapter stays";
    // The first stage of its chapter: reset does nothing.
    w->OnTab(1);
    w->currentStage = Mod5Sub11Ctrl::Instance()->GetChapter(1)->FindByPosition(1);
    w->OnReset();
    EXPECT_TRUE(ui.dialogs.empty());
}
} // namespace
} // namespace Game
