// Window 85 over its controller and the test server: the counts it asks for byte for byte and the
// texts they give, the two use buttons with uses left and without, the guard that takes a player
// short of the third resource to window 85; window 86's reveal: its effect by grade and kind, its
// texts and icons, a role without a row and the close button.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Views/Win85Window.h"
#include "Game/Module4/Views/Win86Window.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Game/Module4/Views/SmallWidgetTest.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/UI/UIScene.h"

#include <string>

namespace Game
{
namespace
{
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;

// One (3,30) record: id, value, cost kind, first counter, two empty counter triples, no date, second
// counter.
ByteWriter& Priced(ByteWriter& w, uint8_t id, uint8_t costKind, uint32_t countA, uint32_t countB)
{
    return w.U8(id).U16(0).U8(costKind).U32(countA).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(countB);
}
Tools::Bytes BothActions(uint32_t secondPrice)
{
    ByteWriter w;
    w.U8(2);
    Priced(w, 5, 1, 100, 7);
    Priced(w, 61, 3, secondPrice, 0);
    return w.Data();
}

class Win85WindowTest : public SmallWidgetTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        Win85Ctrl::Release();
        UseTexts({20330, 28087, 20004});
        UseText(28089, "Uses {0}");
        UseText(21283, "Left {0}");
        UseText(38232, "Tier {0} cap {1}");
        UseText(21282, "Buy for {0}, {1} left");
        PlayerData* player = PlayerData::Instance();
        PlayerProfile profile = player->GetProfile();
        profile.Currency1 = 1000;
        profile.Currency3 = 50;
        player->SetProfile(profile);
        GetModule4Services().RequestTier = [](std::function<void(uint8_t)> answer) { answer(4); };

        canvas = UITest::MakeCanvas("UsesCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn085", canvas, ZorvoEngine::Rect::Make(0, 0, 20, 20));
        w = root->AddComponent<Win85View>();
        w->usesText = Text("Uses", root);
        w->firstPriceText = Text("Price", root);
        w->firstCountText = Text("Count", root);
        w->remainingText = Text("Left", root);
        w->capText = Text("Cap", root);
        root->SetActive(true);
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        GetModule4Services().RequestTier = nullptr;
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        Win85Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    // The controller's refresh as the main window's entry starts it: the two actions, then the two
    // counters (uses of limit, and the cap), then window 85 opened on them.
    void OpenWithUses(uint8_t uses, uint8_t limit)
    {
        AnswerWith(3, 30, {{3, 30, BothActions(30)}});
        AnswerWith(4, 106, {{4, 106, ByteWriter().U8(2).U8(5).U8(uses).U8(limit).U8(126).U8(0).U8(9).Data()}});
        Win85Ctrl::Instance()->RefreshCounts();
        // The counters' reply also has the daily boxes' counts asked (3,30), answered alike.
        AwaitAnswers(3);
        LoadWindow(85);
        ui.windows[85] = Ref<System::Object>(w.Get());
        w->OnShow(true);
    }

    Ref<GameObject> canvas;
    Ref<Win85View> w;
};

TEST_F(Win85WindowTest, TheCountsAreAskedAndShownWithTheUsesLeftAndTheCap)
{
    OpenWithUses(1, 3);
    EXPECT_EQ(Sent(3, 30), (Tools::Bytes{2, 5, 0, 0, 61, 0, 0}));
    EXPECT_EQ(Sent(4, 106), (Tools::Bytes{2, 5, 126}));
    ASSERT_FALSE(ui.history.empty());
    EXPECT_EQ(ui.history.back().first, 85);
    EXPECT_EQ(Said(w->firstPriceText), "100");
    EXPECT_EQ(Said(w->firstCountText), "7");
    EXPECT_EQ(Said(w->usesText), "Uses 1/3");
    EXPECT_EQ(Said(w->remainingText), "Left 2");
    EXPECT_EQ(Said(w->capText), "Tier 4 cap 9");
}

TEST_F(Win85WindowTest, WithUsesLeftTheFirstButtonUsesActionFiveAndTheSecondAsksItsPriceFirst)
{
    OpenWithUses(1, 3);
    w->UseFirst();
    EXPECT_EQ(Sent(3, 31), (Tools::Bytes{5, 0, 0}));
    EXPECT_EQ(Win85Ctrl::Instance()->choice, 0);

    // The second's price is asked again (forced); the box offers it with the uses left.
    AnswerWith(3, 30, {{3, 30, BothActions(45)}});
    w->UseSecond();
    AwaitAnswers();
    EXPECT_EQ(Sent(3, 30, 3), (Tools::Bytes{1, 61, 0, 0}));
    EXPECT_EQ(Win85Ctrl::Instance()->choice, 1);
    EXPECT_EQ(Win85Ctrl::Instance()->priceSecond, 45u);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().body, "Buy for 45, 2 left");
    ui.PressDialogButton();
    EXPECT_EQ(Sent(3, 31, 2), (Tools::Bytes{61, 0, 0}));
}

TEST_F(Win85WindowTest, WithoutUsesLeftBothButtonsOfferMoreInsteadOfARequest)
{
    OpenWithUses(3, 3);
    EXPECT_EQ(Said(w->remainingText), "Left 0");
    w->UseFirst();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs.back().body, "T28087");
    AnswerWith(3, 30, {{3, 30, BothActions(45)}});
    w->UseSecond();
    AwaitAnswers();
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs.back().body, "T28087");
    EXPECT_EQ(CountSent(3, 31), 0);
}

TEST_F(Win85WindowTest, TheGuardUsesAnAffordableActionAndTakesAShortPlayerToWindow85)
{
    ByteWriter held;
    held.U8(2);
    Priced(held, 40, 3, 50, 0);
    Priced(held, 41, 3, 51, 0);
    Deliver(3, 30, held.Data());
    int heard = 0;
    const auto guard = [&](uint8_t id) { return Currency3UseGuard{id, [&heard](bool) { ++heard; }}; };

    // Not for the guard: no request at all.
    guard(40)(false, System::Array<uint8_t>::From({40}));
    guard(40)(true, nullptr);
    guard(40)(true, System::Array<uint8_t>::From({41}));
    EXPECT_TRUE(TakeSentPairs().empty());

    // 50 of the third resource pays for action 40, not for action 41.
    guard(40)(true, System::Array<uint8_t>::From({40}));
    EXPECT_EQ(Sent(3, 31), (Tools::Bytes{40, 0, 0}));
    guard(41)(true, System::Array<uint8_t>::From({41}));
    EXPECT_EQ(Sent(3, 30), (Tools::Bytes{2, 5, 0, 0, 61, 0, 0}));
    EXPECT_EQ(CountSent(3, 31), 1);
}

class Win86WindowTest : public SmallWidgetTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win86Ctrl::Release();
        UseTexts({20109, 21495, 901, 902});
        Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*roles)[i] = NewRecord<RoleRow>();
        (*roles)[0].id = 30;
        (*roles)[0].grade = 1;
        (*roles)[0].nameTextId = 901;
        (*roles)[1].id = 31;
        (*roles)[1].grade = 3;
        (*roles)[1].ordinal = 2;
        (*roles)[1].nameTextId = 902;
        (*roles)[2].id = 32;
        (*roles)[2].grade = 9;
        ConfigTables::BuildRoleTable(roles);
        Ref<System::Array<EffectDisplayRow>> displays = System::Array<EffectDisplayRow>::New(1);
        (*displays)[0] = NewRecord<EffectDisplayRow>();
        (*displays)[0].id = 1;
        ConfigTables::BuildEffectDisplayTable(displays);
        GetModule4Services().PlayRoleVoice = [this](uint16_t id, int32_t index) { voices.push_back(id * 10 + index); };

        canvas = UITest::MakeCanvas("RevealCanvas");
        Ref<GameObject> window = Object("Wn086", canvas);
        w = window->AddComponent<EffectSoundView>();
        w->root = Object("Root", window);
        w->modelHolder = Object("Model", w->root)->get_transform();
        w->effectAnchor = Object("Anchor", w->root)->get_transform();
        w->titleText = Object("Title", w->root)->AddComponent<UI::Text>();
        w->nameText = Object("Name", w->root)->AddComponent<UI::Text>();
        w->plainMark = Object("Plain", w->root);
        w->kindIcon = Object("Kind", w->root)->AddComponent<UI::Image>();
        w->typeIcon = Object("Type", w->root)->AddComponent<UI::Image>();
        window->SetActive(true);
    }
    void TearDown() override
    {
        w->Reset();
        UITest::DestroyNow(canvas);
        GetModule4Services().PlayRoleVoice = nullptr;
        ConfigTables::BuildRoleTable(System::Array<RoleRow>::New(0));
        Win86Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    // The reveal as the window's parameters start it, shown once its model is there.
    void Reveal(int32_t roleId, int32_t kind)
    {
        w->OnShowWithParams(System::Array<int32_t>::From({roleId, kind}));
        w->Show(nullptr);
    }
    static bool Shown(const Ref<UI::Image>& image) { return image->get_gameObject()->get_activeSelf(); }

    EffectTest::EffectSpawns spawns;
    std::vector<int32_t> voices;
    Ref<GameObject> canvas;
    Ref<EffectSoundView> w;
};

TEST_F(Win86WindowTest, TheEffectFollowsTheGradeAndASpecialRevealPlaysItsOwn)
{
    struct Case
    {
        uint8_t kind;
        uint8_t grade;
        uint16_t effect;
    };
    for (const Case& c : {Case{255, 0, 0}, Case{255, 1, 0}, Case{3, 2, 14}, Case{255, 3, 15}, Case{7, 4, 16}, Case{255, 5, 0},
                          Case{254, 0, 54}, Case{254, 4, 54}})
        EXPECT_EQ(EffectSoundView::EffectFor(c.kind, c.grade), c.effect) << int(c.kind) << " " << int(c.grade);
}

TEST_F(Win86WindowTest, ARevealShowsTheTitleTheNameTheIconsOfItsKindAndTheVoice)
{
    Reveal(31, 3);
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->root->get_activeSelf());
    EXPECT_EQ(spawns.Count(0, 15), 1u);
    EXPECT_EQ(w->GetPlayedEffect(), 15);
    EXPECT_EQ(Said(w->titleText), "T20109");
    EXPECT_EQ(Said(w->nameText), "T902");
    EXPECT_FALSE(w->plainMark->get_activeSelf());
    EXPECT_TRUE(Shown(w->kindIcon));
    EXPECT_TRUE(Shown(w->typeIcon));
    EXPECT_EQ(voices, std::vector<int32_t>{310});

    // A plain reveal of a grade without an effect: the mark instead of the icons; the last effect
    // stopped by the reset.
    Reveal(30, EffectSoundView::kPlain);
    EXPECT_EQ(w->GetPlayedEffect(), 0);
    EXPECT_EQ(w->GetRoleId(), 30);
    EXPECT_TRUE(w->plainMark->get_activeSelf());
    EXPECT_FALSE(Shown(w->kindIcon));
    EXPECT_FALSE(Shown(w->typeIcon));

    Reveal(32, EffectSoundView::kSpecial);
    EXPECT_EQ(spawns.Count(0, 54), 1u);
    EXPECT_EQ(Said(w->titleText), "T21495");
    EXPECT_FALSE(w->plainMark->get_activeSelf());
    EXPECT_FALSE(Shown(w->kindIcon));
}

TEST_F(Win86WindowTest, ARoleWithoutARowLeavesTheWindowEmptyAndItsCloseDoesNotHandBack)
{
    Reveal(31, 3);
    w->OnShowWithParams(System::Array<int32_t>::From({77, 3}));
    EXPECT_FALSE(w->IsShown());
    EXPECT_FALSE(w->root->get_activeSelf());
    EXPECT_EQ(Said(w->nameText), "");
    EXPECT_FALSE(Shown(w->kindIcon));
    EXPECT_EQ(w->GetPlayedEffect(), 0);

    int handedBack = 0;
    Win86Ctrl::Instance()->completion = [&handedBack] { ++handedBack; };
    w->OnClose();
    EXPECT_EQ(handedBack, 0);
    // A one-number array clears the window without a reveal.
    Reveal(31, 3);
    w->OnShowWithParams(System::Array<int32_t>::From({31}));
    EXPECT_FALSE(w->IsShown());
}

TEST_F(Win86WindowTest, ClosingAShownRevealRunsTheQueuedContinuation)
{
    int handedBack = 0;
    Win86Ctrl::Instance()->completion = [&handedBack] { ++handedBack; };
    Reveal(31, 3);
    w->OnClose();
    EXPECT_EQ(handedBack, 1);
}
} // namespace
} // namespace Game
