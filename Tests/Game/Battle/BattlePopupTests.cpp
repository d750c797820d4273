// The battle window's popups: the looks of the popup kinds, the unit popup's rise and fade, banners
// and titles timed by the battle speed, following a unit, and the pool's resets.
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Text/GameSprites.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBattle/RecordingBattleWindow.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{

class BattlePopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Tweening::Tweens::ResetForTests();
        ReplySink::ResetSeams();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        for (int32_t id : {20835, 20752, 20753, 20067, 20065, 20833, 20832})
            ConfigTables::GetTextTable()->Add(id, String::New("T" + std::to_string(id)));
        for (const char* name : {BattlePopup::kKind4Icon, BattlePopup::kKind5Icon, BattlePopup::kBannerStrip, BattlePopup::kTitlePicture})
            sprites.sprites[name] = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        SetSpriteSource(&sprites);
        SetGameUi(&ui);
        BattleFlow::Instance()->SetSpeed(1.0f);

        canvas = UITest::MakeCanvas("Canvas");
        Ref<GameObject> root = UITest::MakeUIObject("Popup", canvas, Rect::Make(0, 0, 200, 100));
        popup = root->AddComponent<BattlePopup>();
        popup->body = UITest::MakeUIObject("Body", root, Rect::Make(0, 0, 200, 100));
        popup->mainText = UITest::MakeUIObject("Main", popup->body, Rect::Make(0, 0, 200, 30))->AddComponent<UI::Text>();
        popup->subText = UITest::MakeUIObject("Sub", popup->body, Rect::Make(0, 0, 200, 30))->AddComponent<UI::Text>();
        popup->icon = UITest::MakeUIObject("Icon", popup->body, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Image>();
        popup->OnSpawn();
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        BattleFlow::Instance()->ResetForTests();
        SetGameUi(nullptr);
        SetSpriteSource(nullptr);
        ReplySink::ResetSeams();
        UITest::DestroyNow(canvas);
        ConfigTables::ResetForTests();
    }
    static void Run(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            Tweening::Tweens::Update(0.05f);
    }
    static std::string TextOf(const Ref<UI::Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : "null"; }
    static Vector2 Anchored(const Ref<UI::Graphic>& g) { return g->get_rectTransform()->get_anchoredPosition(); }
    size_t Releases() { return ReplySink::LinesOf("Win11View", "RemoveFloatText").size(); }

    GameUiTest::TableSprites sprites;
    RecordingGameUi ui;
    RecordingBattleWindow window;
    Ref<GameObject> canvas;
    Ref<BattlePopup> popup;
};

TEST_F(BattlePopupTest, KindsChooseTheirLinesColourIconAndHeight)
{
    struct Case
    {
        uint8_t kind;
        const char* main;
        const char* sub;
        int32_t palette;
        bool icon;
        float height;
    };
    const Case cases[] = {
        {0, "T20835", "", 83, false, 22.5f}, {1, "A", "B", 81, false, 22.5f},     {3, "A", "B", 84, false, 45.0f},
        {4, "T20752", "B", 82, true, 45.0f}, {5, "T20753", "B", 83, true, 45.0f}, {7, "T20067", "B !", 86, false, 45.0f},
        {9, "T20065", "B", 86, false, 45.0f}, {13, "A", "", 84, false, 45.0f},    {16, "T20833", "", 81, false, 45.0f},
        {17, "T20832", "", 81, false, 45.0f}, {18, "A", "B", 81, false, 45.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        popup->OnSpawn();
        const float h = popup->Setup(c.kind, String::New("A"), String::New("B"), Vector3{10, 20, 0}, 0);
        EXPECT_FLOAT_EQ(h, c.height);
        EXPECT_EQ(TextOf(popup->mainText), c.main);
        EXPECT_EQ(TextOf(popup->subText), c.sub);
        EXPECT_EQ(popup->mainText->get_color(), UIPalette::Entry(c.palette));
        EXPECT_EQ(popup->icon->get_gameObject()->get_activeSelf(), c.icon);
        if (c.kind == 4)
        {
            EXPECT_EQ(popup->icon->get_rectTransform()->get_sizeDelta(), (Vector2{112, 56}));
        }
        if (c.kind == 5)
        {
            EXPECT_EQ(popup->icon->get_rectTransform()->get_sizeDelta(), (Vector2{46, 50}));
            EXPECT_FLOAT_EQ(Anchored(popup->subText).x, -3.0f);
        }
        if (c.height == 45.0f)
        {
            EXPECT_FLOAT_EQ(Anchored(popup->mainText).y, 40.0f);
            EXPECT_FLOAT_EQ(Anchored(popup->subText).y, 15.0f);
        }
    }
}

TEST_F(BattlePopupTest, AUnitPopupRisesFadesAndGoesBackToTheWindow)
{
    const float h = popup->Setup(1, String::New("Slash"), String::Empty(), Vector3{10, 20, 5}, 45);
    EXPECT_FLOAT_EQ(h, 22.5f);
    Ref<RectTransform> self = popup->get_gameObject()->GetComponent<RectTransform>();
    EXPECT_EQ(self->get_anchoredPosition(), (Vector2{10, 20 + 25 + 45}));
    ASSERT_TRUE(popup->sequence);
    EXPECT_FLOAT_EQ(popup->sequence->Duration(), 0.3f + 0.6f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(popup->body->get_transform()->get_localScale().x, 1.5f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(popup->mainText->get_color().a, 0.0f);
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(popup->sequence);
    EXPECT_EQ(Releases(), 1u);

    // Two empty lines: nothing placed, nothing played.
    popup->OnSpawn();
    EXPECT_FLOAT_EQ(popup->Setup(1, String::Empty(), String::Empty(), Vector3{0, 0, 0}, 0), 0.0f);
    EXPECT_FALSE(popup->sequence);
}

TEST_F(BattlePopupTest, BannersAndTitlesLastByTheBattleSpeed)
{
    BattleFlow::Instance()->SetSpeed(2.0f);
    Ref<Tweening::Sequence> banner = popup->ShowBanner(String::New("Wave 2"));
    EXPECT_FLOAT_EQ(banner->Duration(), 3.0f);
    EXPECT_EQ(TextOf(popup->mainText), "Wave 2");
    EXPECT_EQ(Anchored(popup->icon), (Vector2{960, 230}));
    Run(0.5f);
    EXPECT_EQ(Anchored(popup->icon), (Vector2{0, 200}));
    Run(2.55f); // a frame more: the kit's time is a sum of frames
    EXPECT_EQ(Anchored(popup->mainText), (Vector2{-960, 200}));
    EXPECT_EQ(Releases(), 1u);

    popup->OnSpawn();
    popup->ShowTitle(String::New("Victory"));
    ASSERT_TRUE(popup->sequence);
    EXPECT_FLOAT_EQ(popup->sequence->Duration(), 4.5f);
    EXPECT_FLOAT_EQ(popup->mainText->get_transform()->get_localScale().x, 2.0f);
    Run(4.55f);
    EXPECT_FLOAT_EQ(popup->icon->get_color().a, 0.0f);
    EXPECT_EQ(Releases(), 2u);
}

// A skill's title spreads its picture over the battle window's controls: a tap on a control under
// it (the window's Skip) still reaches the control.
TEST_F(BattlePopupTest, AControlUnderATitleKeepsItsTaps)
{
    canvas->AddComponent<UI::GraphicRaycaster>();
    Ref<GameObject> system = System::New<GameObject>(String::New("EventSystem"));
    system->AddComponent<UI::EventSystem>();
    system->AddComponent<UI::TouchInputModule>();
    UITest::Frame({{9, 5, 5, 0}});
    UITest::Frame({{9, 5, 5, 3}});
    // The window places its popups from its middle.
    Ref<GameObject> middle = UITest::MakeUIObject("Middle", canvas, Rect::Make(400, 400, 10, 10));
    popup->get_transform()->SetParent(middle->get_transform(), false);
    popup->ShowTitle(String::New("Gale"));
    Run(0.3f);
    // The control stands in the middle of the title's picture, behind it in the drawing order.
    Ref<GameObject> skip = UITest::MakeUIObject("Skip", canvas, Rect::Make(0, 0, 60, 30));
    skip->AddComponent<UI::Image>();
    Ref<UI::Button> button = skip->AddComponent<UI::Button>();
    skip->get_transform()->SetAsFirstSibling();
    const Vector3 at = popup->icon->get_transform()->get_position();
    skip->get_transform()->set_position(at);
    int taps = 0;
    button->get_clickEvent()->AddListener(ZorvoAction::New([&taps] { ++taps; }));
    UITest::Frame();
    UITest::Frame({{0, at.x + 30, at.y + 15, 0}});
    UITest::Frame({{0, at.x + 30, at.y + 15, 3}});
    EXPECT_EQ(taps, 1);
    UITest::DestroyNow(system);
}

// A popup the window takes back in the middle of a title (a battle's reset) is handed out again for
// a unit's number: the title's tweens no longer move its lines, which stay where the number puts them.
TEST_F(BattlePopupTest, APopupTakenBackMidTitleKeepsItsNextLinesInPlace)
{
    popup->ShowTitle(String::New("Victory"));
    Run(0.1f);
    popup->OnDespawn();
    EXPECT_FALSE(popup->sequence);
    popup->OnSpawn();
    popup->Setup(4, String::New(""), String::New("120"), Vector3{10, 20, 0}, 0);
    Run(0.5f);
    EXPECT_EQ(Anchored(popup->mainText), (Vector2{0, 40}));
    EXPECT_EQ(Anchored(popup->subText), (Vector2{0, 15}));
    EXPECT_FLOAT_EQ(popup->mainText->get_transform()->get_localScale().x, 1.0f);
}

TEST_F(BattlePopupTest, ThePoolResetsAndClearsThePopup)
{
    popup->Setup(4, String::New("A"), String::New("B"), Vector3{10, 20, 0}, 0);
    popup->target = popup->body->get_transform();
    popup->OnDespawn();
    EXPECT_FALSE(popup->target);
    EXPECT_EQ(TextOf(popup->mainText), "");
    EXPECT_EQ(popup->icon->get_color(), (Color{0, 0, 0, 0}));
    popup->body->get_transform()->set_localScale(Vector3{1.5f, 1.5f, 1.5f});
    popup->icon->get_gameObject()->SetActive(false);
    popup->OnSpawn();
    EXPECT_EQ(popup->body->get_transform()->get_localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(popup->icon->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(popup->get_transform()->get_localPosition().z, -1.0f);

    // A destroyed target leaves the popup where it is.
    Ref<RectTransform> self = popup->get_gameObject()->GetComponent<RectTransform>();
    self->set_anchoredPosition(Vector2{7, 8});
    Ref<GameObject> gone = UITest::MakeUIObject("Gone", canvas, Rect::Make(0, 0, 1, 1));
    popup->target = gone->get_transform();
    UITest::DestroyNow(gone);
    popup->Follow();
    EXPECT_EQ(self->get_anchoredPosition(), (Vector2{7, 8}));
}
// ---- Unit cards ----

class BattleUnitCardTest : public BattlePopupTest
{
protected:
    void SetUp() override
    {
        BattlePopupTest::SetUp();
        EffectManager::ResetForTests();
        BattleScene::Instance()->ResetForTests();
        for (int32_t kind = 1; kind <= 5; ++kind)
            sprites.sprites[BattleUnitCard::ActionIconName(static_cast<uint8_t>(kind))->ToUtf8()] =
                UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        Ref<GameObject> root = UITest::MakeUIObject("Card", canvas, Rect::Make(0, 0, 100, 100));
        card = root->AddComponent<BattleUnitCard>();
        auto image = [&](const char* name) {
            return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Image>();
        };
        auto text = [&](const char* name) {
            return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Text>();
        };
        card->button = UITest::MakeUIObject("Button", root, Rect::Make(0, 0, 50, 50))->AddComponent<UI::Button>();
        card->portrait = image("Portrait");
        card->energyBar = image("Energy");
        card->energyFullMark = image("Full");
        card->hpBar = image("Hp");
        card->actionIcon = image("ActionIcon");
        card->actionBack = image("ActionBack");
        card->actionName = text("ActionName");
        card->actionNameGhost = text("Ghost");
        card->energyFullEffect = image("FullEffect");
        card->OnSpawn();
        Run(0.85f);
        card->Setup(3, 1, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        BattleScene::Instance()->ResetForTests();
        BattlePopupTest::TearDown();
    }
    size_t Played(int32_t id)
    {
        return spawns.Count(0, id);
    }
    EffectTest::EffectSpawns spawns;
    Ref<BattleUnitCard> card;
};

TEST_F(BattleUnitCardTest, TheHitPointBarEndsInTheColourOfItsShare)
{
    struct Case
    {
        float fraction;
        int32_t palette;
    };
    for (const Case& c : {Case{0.5f, 87}, Case{0.3f, 88}, Case{0.29f, 89}, Case{1.0f, 87}})
    {
        card->SetHp(c.fraction);
        Run(0.85f); // speed 1 x 0.8 s
        EXPECT_FLOAT_EQ(card->hpBar->get_fillAmount(), c.fraction);
        EXPECT_EQ(card->hpBar->get_color(), UIPalette::Entry(c.palette)) << c.fraction;
    }
}

TEST_F(BattleUnitCardTest, AFullEnergyBarGlowsOnceUntilItFallsOrBursts)
{
    card->SetEnergy(1);
    card->SetEnergy(1);
    EXPECT_EQ(Played(7), 1u);
    EXPECT_TRUE(card->energyFullMark->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(BehaviourAPI::get_enabled(card->energyFullEffect));
    Run(0.85f);
    EXPECT_FLOAT_EQ(card->energyBar->get_fillAmount(), 1.0f);

    card->SetGlow(1); // a burst: the glow stops, its effect is kept, the burst plays
    EXPECT_EQ(Played(10), 1u);
    card->SetEnergy(1);
    EXPECT_EQ(Played(7), 1u) << "no new glow while the stopped one is kept";

    card->SetEnergy(0.5f);
    EXPECT_FALSE(card->glowEffect);
    EXPECT_FALSE(card->energyFullMark->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(BehaviourAPI::get_enabled(card->energyFullEffect));
    EXPECT_EQ(card->energyBar->get_color(), UIPalette::Entry(19));
    card->SetEnergy(1);
    EXPECT_EQ(Played(7), 2u);
}

TEST_F(BattleUnitCardTest, TheChosenActionShowsOnceWithItsIcon)
{
    EXPECT_FALSE(card->actionIcon->get_gameObject()->get_activeSelf()) << "hidden by the set-up";
    card->ShowAction(String::New("Slash"), 2, false);
    EXPECT_EQ(TextOf(card->actionName), "Slash");
    EXPECT_TRUE(card->actionIcon->get_gameObject()->get_activeSelf());
    EXPECT_EQ(card->actionIcon->get_sprite().Get(), sprites.sprites["action_kind_2"].Get());
    card->ShowAction(String::New("Slash"), 6, false); // the same name: nothing, whatever the kind
    EXPECT_TRUE(card->actionIcon->get_gameObject()->get_activeSelf());

    for (uint8_t kind : {0, 6})
    {
        card->ShowAction(String::New("K" + std::to_string(kind)), kind, false);
        EXPECT_FALSE(card->actionIcon->get_gameObject()->get_activeSelf()) << static_cast<int>(kind);
    }

    card->ShowAction(String::New("Burst"), 5, true);
    Run(0.05f);
    EXPECT_EQ(Played(49), 1u);
    Run(0.3f);
    EXPECT_EQ(card->actionIcon->get_sprite().Get(), sprites.sprites["action_kind_5"].Get());
    EXPECT_EQ(Played(9), 1u);
    Run(0.7f);
    EXPECT_FLOAT_EQ(card->actionNameGhost->get_transform()->get_localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(card->actionNameGhost->get_color().a, 0.0f);
    EXPECT_FALSE(card->actionSequence);

    card->OnDespawn(); // the card's effects stop with it
    EXPECT_EQ(card->effects->get_Count(), 0);
}

TEST_F(BattleUnitCardTest, AClickPicksACommandOnlyForTheArmedUnitWhoseTurnItIs)
{
    struct Case
    {
        const char* name;
        bool armed;
        bool autoPlay;
        uint8_t state;
        int32_t cursor;
        bool presses;
    };
    const Case cases[] = {
        {"not armed", false, false, 4, 1, false}, {"auto", true, true, 4, 1, false},
        {"not choosing", true, false, 3, 1, false}, {"no turn yet", true, false, 4, 0, false},
        {"another unit's turn", true, false, 4, 2, false}, {"its turn", true, false, 4, 1, true},
    };
    BattleScene* scene = BattleScene::Instance().Get();
    BattleFlow* flow = BattleFlow::Instance().Get();
    scene->turnOrder = {3, 4, 0, 0, 0, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReplySink::Clear();
        card->SetArmed(c.armed);
        flow->SetAuto(c.autoPlay);
        flow->SetState(c.state);
        scene->turnCursor = c.cursor;
        card->button->Press();
        EXPECT_EQ(ReplySink::LinesOf("Win11View", "PressFirstReadyCommand").size(), c.presses ? 1u : 0u);
        if (c.presses)
        {
            EXPECT_FALSE(card->clickArmed);
        }
    }
    flow->SetAuto(false);
    card->Disable();
    EXPECT_EQ(card->portrait->get_color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    ReplySink::Clear();
    card->SetArmed(true);
    card->button->Press(); // no listener after Disable
    EXPECT_TRUE(ReplySink::LinesOf("Win11View").empty());
}
} // namespace
