// The battle window's popups: the looks of the popup kinds, the unit popup's rise and fade, banners
// and titles timed by the battle speed, following a unit, and the pool's resets.
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Text/GameSprites.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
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
class NamedSprites final : public ISpriteSource
{
public:
    std::map<std::string, Ref<Sprite>> sprites;
    Ref<System::Object> GetSprite(const Ref<String>& name) override
    {
        auto it = sprites.find(name->ToUtf8());
        return it == sprites.end() ? nullptr : Ref<System::Object>(it->second.Get());
    }
};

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
        ui.windows[11] = String::New("window 11");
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
    size_t Releases() { return ReplySink::LinesOf("Win11View", "ReleasePopup").size(); }

    NamedSprites sprites;
    RecordingGameUi ui;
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
            EXPECT_EQ(popup->icon->get_rectTransform()->get_sizeDelta(), (Vector2{112, 56}));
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
} // namespace
