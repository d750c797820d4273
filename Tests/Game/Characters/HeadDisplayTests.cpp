// The head display over the figures: its rows and their stacking, the bubble's looks and timer, the
// icon, the bar's tweens, the name's colours, titles and sub-titles by the settings, following the
// anchor, the panel pool, and the models, scene units, trigger objects and battle units that show
// through it.
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/UIComponentBase.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{

class CountingEffects final : public ModelEffectServices
{
public:
    std::vector<std::string> lines;
    Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value,
                                     const Ref<Transform>& parent, int32_t) override
    {
        lines.push_back("play " + std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(layer) + " " +
                        std::to_string(value));
        Ref<GameObject> effect = System::New<GameObject>(String::New("TitleEffect"));
        effect->get_transform()->SetParent(parent, false);
        return Ref<System::Object>(effect.Get());
    }
    void StopEffect(const Ref<System::Object>&) override { lines.push_back("stop"); }
};

std::string TextOf(const Ref<UI::Text>& t)
{
    return t && t->get_text() ? t->get_text()->ToUtf8() : "null";
}

float Y(const Ref<Component>& c)
{
    return System::As<RectTransform>(c->get_transform())->get_anchoredPosition().y;
}

bool Shown(const Ref<Component>& c)
{
    return c->get_gameObject()->get_activeSelf();
}

void Advance(float seconds)
{
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
        Tweening::Tweens::Update(0.05f);
}

class HeadDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Tweening::Tweens::ResetForTests();
        ReplySink::ResetSeams();
        for (const char* name : {"head_bubble_126", "head_bubble_196", "head_title_bg_2", "head_title_unit", "side_blue",
                                 "side_red"})
            sprites.sprites[name] = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        for (int32_t mark = 1; mark <= 4; ++mark)
            sprites.sprites[GameUtil::GetMarkIconName(mark)->ToUtf8()] = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        for (int32_t kind : {2, 13})
            sprites.sprites[GameUtil::GetUnitIconName(kind)->ToUtf8()] = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        SetSpriteSource(&sprites);
        SetModelEffectServices(&effects);
        canvas = UITest::MakeCanvas("Canvas");
        for (int32_t i = 0; i < 4; ++i)
            layers.push_back(UITest::MakeUIObject(("Layer" + std::to_string(i)).c_str(), canvas, Rect::Make(0, 0, 960, 540)));
        HeadDisplay::Layers() = [this](int32_t i) -> Ref<Transform> {
            return i >= 0 && i < static_cast<int32_t>(layers.size()) ? layers[static_cast<size_t>(i)]->get_transform()
                                                                      : nullptr;
        };
        HeadDisplay::Options() = [this](int32_t bit) { return options[bit]; };
        HeadDisplay::Titles() = [](int32_t id) {
            HeadTitleRow row;
            if (id == 5)
                row = HeadTitleRow{700, 2, 51, 9};
            if (id == 6)
                row = HeadTitleRow{701, 0, 33, 0};
            return row;
        };
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        ConfigTables::Hooks().GetText = [](uint32_t id) { return GameText::GetText(static_cast<int32_t>(id)); };
        // Title texts are family 4 of the mapped texts, from 1000 on.
        EnumTextRow family{};
        family.family = 4;
        family.baseTextId = 1000;
        ConfigTables::BuildMappedTextTable(System::Array<EnumTextRow>::From({family}));
        model = MakeModel("Hero");
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        HeadDisplayManager::ResetForTests();
        HeadDisplay::Layers() = nullptr;
        HeadDisplay::Titles() = nullptr;
        HeadDisplay::Options() = nullptr;
        ActorModel::HostileTest() = nullptr;
        SetSpriteSource(nullptr);
        SetModelEffectServices(nullptr);
        for (const Ref<GameObject>& o : objects)
            UITest::DestroyNow(o);
        UITest::DestroyNow(canvas);
        ConfigTables::Hooks().GetText = nullptr;
        ConfigTables::ResetForTests();
        ReplySink::ResetSeams();
    }
    Ref<ActorModel> MakeModel(const char* name)
    {
        Ref<GameObject> o = System::New<GameObject>(String::New("Model"));
        objects.push_back(o);
        Ref<ActorModel> m = o->AddComponent<ActorModel>();
        m->avatar = m->GetOrAddAvatar();
        m->displayInfo = EffectDisplayInfo::CreateEmpty();
        m->displayInfo->Name = String::New(name);
        return m;
    }
    Ref<HeadDisplay> Attach(const Ref<ActorModel>& m)
    {
        m->CreateHeadDisplay(true, true);
        objects.push_back(m->headDisplay->get_gameObject());
        return m->headDisplay;
    }

    GameUiTest::TableSprites sprites;
    CountingEffects effects;
    std::map<int32_t, bool> options;
    Ref<GameObject> canvas;
    std::vector<Ref<GameObject>> layers;
    std::vector<Ref<GameObject>> objects;
    Ref<ActorModel> model;
};
} // namespace

TEST_F(HeadDisplayTest, AttachShowsTheNameAndResetsEveryOtherRow)
{
    Ref<HeadDisplay> d = Attach(model);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Target(), static_cast<IHeadDisplayTarget*>(model.Get()));
    EXPECT_EQ(d->get_transform()->get_parent(), layers[0]->get_transform());
    EXPECT_EQ(TextOf(d->nameText), "Hero");
    EXPECT_TRUE(d->nameRow->get_activeSelf());
    EXPECT_EQ(d->nameText->get_color(), HeadDisplay::DefaultNameColour());
    for (const Ref<Component>& row : std::vector<Ref<Component>>{d->barRoot, d->titleObject, d->subTitle, d->bubble,
                                                                 d->iconObject, d->extra, d->sideBadge})
        EXPECT_FALSE(Shown(row)) << row->get_gameObject()->get_name()->ToUtf8();
    EXPECT_FLOAT_EQ(d->GetFill(), 1.0f);
    EXPECT_EQ(d->GetIcon(), 0);
    EXPECT_FLOAT_EQ(d->longTextWidth, 10.0f * d->bubbleText->get_fontSize());
    // Every text and picture of the panel has a renderer to draw into and lets taps through to what
    // lies behind it.
    for (const Ref<UI::Graphic>& graphic : std::vector<Ref<UI::Graphic>>{d->nameText, d->sideBadge, d->titleBack1, d->titleBack2, d->titleText,
                                                                       d->subTitle, d->bubble, d->bubbleText, d->barFill, d->iconImage})
    {
        EXPECT_TRUE(graphic->get_gameObject()->GetComponent<CanvasRenderer>()) << graphic->get_gameObject()->get_name()->ToUtf8();
        EXPECT_FALSE(graphic->get_receivesRaycasts()) << graphic->get_gameObject()->get_name()->ToUtf8();
    }

    // Names: SetName shows the row exactly for a non-empty text; a name not wanted hides it.
    d->SetName(String::New(""));
    EXPECT_FALSE(d->nameRow->get_activeSelf());
    model->SetName(String::New("Zhao"));
    EXPECT_EQ(TextOf(d->nameText), "Zhao");
    EXPECT_TRUE(d->nameRow->get_activeSelf());
    d->SetNameShown(false);
    EXPECT_FALSE(d->nameRow->get_activeSelf());
    EXPECT_FALSE(d->IsNameWantedAttached());

    // Detach clears the target and the rows; the icon value is kept.
    d->SetIcon(false, false, 2);
    d->Detach();
    EXPECT_FALSE(d->IsAttached());
    EXPECT_EQ(d->GetOwner(), nullptr);
    EXPECT_EQ(TextOf(d->nameText), "");
    EXPECT_TRUE(d->nameShown);
}

TEST_F(HeadDisplayTest, NameColoursFollowSideAndHostility)
{
    struct Case
    {
        int32_t side;
        bool hostile;
        Color colour;
        bool badge;
        const char* tag;
    };
    const Case cases[] = {
        {0, false, HeadDisplay::DefaultNameColour(), false, "Untagged"},
        {0, true, HeadDisplay::HostileColour(), false, "Untagged"},
        {1, false, HeadDisplay::Side1Colour(), true, "Untagged"},
        {2, false, HeadDisplay::Side2Colour(), true, "Untagged"},
        {2, true, HeadDisplay::HostileColour(), true, "Untagged"},
    };
    Ref<HeadDisplay> d = Attach(model);
    int32_t askedType = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side * 10 + c.hostile);
        ActorModel::HostileTest() = [&](ActorModel&, int32_t type) {
            askedType = type;
            return c.hostile;
        };
        model->headSide = c.side;
        d->UpdateName(true);
        EXPECT_EQ(d->nameText->get_color(), c.colour);
        EXPECT_EQ(Shown(d->sideBadge), c.badge);
        EXPECT_EQ(askedType, 2); // an owner whose tag has no actor fragment is asked as a unit
        if (c.badge)
        {
            const float nameWidth = d->nameText->get_preferredWidth();
            EXPECT_FLOAT_EQ(d->sideBadge->get_rectTransform()->get_anchoredPosition().x, -(nameWidth * 0.5f + 10.0f));
            EXPECT_FLOAT_EQ(d->sideBadge->get_rectTransform()->get_anchoredPosition().y, 3.4f);
        }
    }
    // ColorName wraps the current text.
    d->ColorName(Color{1, 0, 0, 1});
    EXPECT_EQ(TextOf(d->nameText), GameText::ColorText(String::New("Hero"), 1, 0, 0, 1)->ToUtf8());
}

TEST_F(HeadDisplayTest, BubbleLooksWidthAndTimer)
{
    Ref<HeadDisplay> d = Attach(model);
    // 10 characters: narrow; 11: wide.
    d->ShowBubble(196, String::New("0123456789"), 2.0f);
    EXPECT_FALSE(d->bubbleWidth->get_enabled());
    EXPECT_FLOAT_EQ(d->bubbleWidth->get_preferredWidth(), 0.0f);
    EXPECT_TRUE(Shown(d->bubble));
    EXPECT_EQ(TextOf(d->bubbleText), "0123456789");
    // Kind 196's look.
    EXPECT_EQ(d->bubble->get_sprite(), sprites.sprites["head_bubble_196"]);
    EXPECT_EQ(d->bubbleText->get_color(), HeadDisplay::BubbleColourA());
    EXPECT_EQ(d->bubbleText->get_alignment(), 4);
    EXPECT_EQ(d->bubbleLayout->get_padding()->get_left(), 50);
    EXPECT_EQ(d->bubbleLayout->get_padding()->get_bottom(), 10);
    EXPECT_TRUE(d->bubbleExtra->get_enabled());

    d->ShowBubble(0, String::New("01234567890"), 2.0f);
    EXPECT_TRUE(d->bubbleWidth->get_enabled());
    EXPECT_FLOAT_EQ(d->bubbleWidth->get_preferredWidth(), d->longTextWidth);
    // Kind 0 keeps the last kind's look.
    EXPECT_EQ(d->bubbleKind, 196);
    EXPECT_EQ(d->bubbleText->get_color(), HeadDisplay::BubbleColourA());

    d->ShowBubble(126, String::New("hi"), 1.0f);
    EXPECT_EQ(d->bubbleText->get_color(), HeadDisplay::BubbleColourB());
    EXPECT_EQ(d->bubbleText->get_alignment(), 1);
    EXPECT_EQ(d->bubbleLayout->get_padding()->get_top(), 20);
    EXPECT_FALSE(d->bubbleExtra->get_enabled());

    // The timer: on layer 3 while it runs, hidden after the seconds, back on its own layer.
    Advance(0.05f);
    EXPECT_EQ(d->get_transform()->get_parent(), layers[3]->get_transform());
    Advance(1.0f);
    EXPECT_TRUE(Shown(d->bubble));
    Advance(0.15f);
    EXPECT_FALSE(Shown(d->bubble));
    EXPECT_EQ(TextOf(d->bubbleText), "");
    EXPECT_EQ(d->get_transform()->get_parent(), layers[0]->get_transform());
    EXPECT_EQ(d->bubbleTween, nullptr);

    // A null text only hides; a new bubble stops the running timer.
    d->ShowBubble(126, String::New("a"), 5.0f);
    d->ShowBubble(126, nullptr, 5.0f);
    EXPECT_FALSE(Shown(d->bubble));
    EXPECT_EQ(d->bubbleTween, nullptr);
    EXPECT_EQ(Tweening::Tweens::ActiveCount(), 0);
}

TEST_F(HeadDisplayTest, IconValuesAndKindIcons)
{
    Ref<HeadDisplay> d = Attach(model);
    struct Case
    {
        int32_t value;
        bool hidden;
        bool shown;
        int32_t stored;
    };
    const Case cases[] = {{2, false, true, 2}, {255, false, false, 0}, {3, false, true, 3}, {0, false, false, 0},
                          {4, true, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        d->SetIcon(true, c.hidden, c.value);
        EXPECT_EQ(Shown(d->iconObject), c.shown);
        EXPECT_EQ(d->GetIcon(), c.stored);
        if (c.shown)
        {
            EXPECT_EQ(d->iconImage->get_sprite(), sprites.sprites[GameUtil::GetMarkIconName(c.value)->ToUtf8()]);
        }
        if (c.stored == 0)
        {
            EXPECT_EQ(d->iconImage->get_sprite(), nullptr);
        }
    }
    // The same value twice does not touch the sprite the second time.
    d->SetIcon(false, false, 1);
    d->iconImage->set_sprite(nullptr);
    d->SetIcon(false, false, 1);
    EXPECT_EQ(d->iconImage->get_sprite(), nullptr);

    // Kind icons: a kind with a sprite name shows it (unless hidden); a kind without one changes nothing.
    d->SetKindIcon(13, false);
    EXPECT_EQ(d->iconImage->get_sprite(), sprites.sprites[GameUtil::GetUnitIconName(13)->ToUtf8()]);
    d->SetKindIcon(1, false);
    EXPECT_EQ(d->iconImage->get_sprite(), sprites.sprites[GameUtil::GetUnitIconName(13)->ToUtf8()]);

    // Detached: nothing.
    d->Detach();
    d->SetIconValue(3, false);
    EXPECT_EQ(d->GetIcon(), 1);
}

TEST_F(HeadDisplayTest, BarValuesTweenAndTheUnchangedValueDoesNothing)
{
    Ref<HeadDisplay> d = Attach(model);
    d->SetBarShown(true);
    EXPECT_TRUE(Shown(d->barRoot));
    const int32_t relayouts = d->relayouts;
    d->SetBarValue(true, 1.0f);
    EXPECT_EQ(d->relayouts, relayouts);
    EXPECT_EQ(Tweening::Tweens::ActiveCount(), 0);

    d->SetBarValue(true, 0.5f);
    EXPECT_EQ(d->relayouts, relayouts + 1);
    Advance(0.4f);
    EXPECT_GT(d->GetFill(), 0.5f);
    EXPECT_LT(d->GetFill(), 1.0f);
    Advance(0.45f);
    EXPECT_FLOAT_EQ(d->GetFill(), 0.5f);
    EXPECT_TRUE(Shown(d->barRoot));

    // Animate: over 0.8 x seconds, the bar row hidden at the end.
    d->AnimateBar(0.25f, 0.5f);
    EXPECT_TRUE(Shown(d->barRoot));
    Advance(0.45f);
    EXPECT_FLOAT_EQ(d->GetFill(), 0.25f);
    EXPECT_FALSE(Shown(d->barRoot));

    // Unwanted: the row hides; unchanged wish: nothing.
    d->SetBarShown(true);
    d->barRoot->get_gameObject()->SetActive(true);
    d->SetBarShown(false);
    EXPECT_FALSE(Shown(d->barRoot));
}

// The bar's fill shows its amount: a filled image from the left, not a plain quad that ignores it,
// in the head bar's red before anything colours it (an automatic battle never does).
TEST_F(HeadDisplayTest, TheBarFillsFromTheLeft)
{
    Ref<HeadDisplay> d = HeadDisplay::CreatePanel();
    EXPECT_EQ(d->barFill->get_type(), ZorvoEngine::UI::ImageType::Filled);
    EXPECT_EQ(d->barFill->get_fillMethod(), ZorvoEngine::UI::FillMethod::Horizontal);
    EXPECT_EQ(d->barFill->get_color(), (Color{1, 0, 0, 1}));
    UITest::DestroyNow(d->get_gameObject());
}

TEST_F(HeadDisplayTest, RowsStackBottomUp)
{
    options[HeadDisplay::kTitlesOption] = true;
    Ref<HeadDisplay> d = Attach(model);
    const float nameH = 24, titleH = 26, fillH = 10, extraH = 20;

    // Name only: the icon sits on the name.
    d->Relayout();
    EXPECT_FLOAT_EQ(Y(d->nameText), 0);
    EXPECT_FLOAT_EQ(Y(d->iconObject), nameH);

    // Title, bar and extra.
    d->SetTitleById(6, false);
    d->SetBarShown(true);
    d->SetExtraShown(true);
    EXPECT_FLOAT_EQ(Y(d->titleObject), nameH);
    EXPECT_FLOAT_EQ(Y(d->barRoot), nameH + titleH + fillH * 0.5f);
    EXPECT_FLOAT_EQ(Y(d->extra), nameH + titleH + fillH + extraH * 0.5f);
    EXPECT_FLOAT_EQ(Y(d->iconObject), nameH + titleH + fillH + extraH);

    // With the bubble shown the title's height counts even while its row is hidden.
    d->SetTitle(String::New(""), false);
    d->SetExtraShown(false);
    d->ShowBubble(126, String::New("hi"), 3);
    EXPECT_FALSE(Shown(d->titleObject));
    EXPECT_FLOAT_EQ(Y(d->bubble), nameH);
    EXPECT_FLOAT_EQ(Y(d->barRoot), nameH + titleH + fillH * 0.5f);
    EXPECT_FLOAT_EQ(Y(d->iconObject), nameH + titleH + fillH);
}

TEST_F(HeadDisplayTest, TitlesAndSubtitlesFollowTheSettings)
{
    Ref<HeadDisplay> d = Attach(model);
    ConfigTables::GetTextTable()->Add(1700, String::New("Lord"));
    ConfigTables::GetTextTable()->Add(1701, String::New("Duke"));
    // Titles off: the row stays hidden whatever the id.
    d->SetTitleById(5, true);
    EXPECT_FALSE(Shown(d->titleObject));

    options[HeadDisplay::kTitlesOption] = true;
    d->SetTitleById(5, true);
    EXPECT_TRUE(Shown(d->titleObject));
    const Color c = UIPalette::GetColorForCode(51);
    EXPECT_EQ(TextOf(d->titleText), GameText::ColorText(String::New("Lord"), c.r, c.g, c.b, c.a)->ToUtf8());
    EXPECT_TRUE(Shown(d->titleBack1));
    EXPECT_EQ(d->titleBack2->get_sprite(), sprites.sprites["head_title_bg_2"]);
    EXPECT_EQ(effects.lines, (std::vector<std::string>{"play 3 9 12 1"}));
    ASSERT_TRUE(d->titleEffect);
    EXPECT_EQ(System::As<GameObject>(d->titleEffect)->get_transform()->get_parent(), d->titleText->get_transform());
    // The next title stops the effect; no background number hides both backgrounds; id 0 empties.
    d->SetTitleById(6, true);
    EXPECT_EQ(effects.lines.back(), "stop");
    EXPECT_FALSE(Shown(d->titleBack1));
    d->SetTitleById(0, true);
    EXPECT_FALSE(Shown(d->titleObject));
    d->SetTitleById(77, true); // no row
    EXPECT_FALSE(Shown(d->titleObject));

    // Sub-titles: only with their option and a text.
    model->displayInfo->Title = String::New("Sworn");
    d->UpdateSubtitle(true);
    EXPECT_FALSE(Shown(d->subTitle));
    options[HeadDisplay::kSubtitlesOption] = true;
    d->UpdateSubtitle(true);
    EXPECT_TRUE(Shown(d->subTitle));
    EXPECT_EQ(TextOf(d->subTitle), HeadDisplay::FormatSubtitle(String::New("Sworn"))->ToUtf8());
    model->SetSubtitle(String::New(""));
    EXPECT_FALSE(Shown(d->subTitle));
}

// The title rows come from the config tables' title table, and a model's display value (a scene
// actor's worn title, which the title reply sets) is the title its plate shows.
TEST_F(HeadDisplayTest, AModelsDisplayValueShowsItsTitleFromTheTitleTable)
{
    HeadDisplay::Titles() = &HeadDisplay::TableTitle;
    options[HeadDisplay::kTitlesOption] = true;
    Ref<System::Array<Win36Row>> titles = System::Array<Win36Row>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*titles)[i] = NewRecord<Win36Row>();
        (*titles)[i].id = static_cast<uint16_t>(i + 1);
        (*titles)[i].value2 = 8001;
    }
    (*titles)[0].shownValue = 2;
    (*titles)[0].colorCode = 51;
    (*titles)[1].colorCode = 33;
    (*titles)[1].value9 = 9;
    ConfigTables::BuildColorCodeTable(titles);
    ConfigTables::GetTextTable()->Add(1001, String::New("Rookie"));
    ConfigTables::GetTextTable()->Add(1002, String::New("Veteran"));
    const auto coloured = [](const char* text, uint8_t code) {
        const Color c = UIPalette::GetColorForCode(code);
        return GameText::ColorText(String::New(text), c.r, c.g, c.b, c.a)->ToUtf8();
    };

    Ref<HeadDisplay> d = Attach(model);
    EXPECT_FALSE(Shown(d->titleObject));
    model->SetDisplayValue(1);
    EXPECT_EQ(model->GetDisplayValue(), 1);
    ASSERT_TRUE(Shown(d->titleObject));
    EXPECT_EQ(TextOf(d->titleText), coloured("Rookie", 51));
    EXPECT_TRUE(Shown(d->titleBack1));
    EXPECT_EQ(d->titleBack1->get_sprite(), sprites.sprites["head_title_bg_2"]);
    EXPECT_TRUE(effects.lines.empty());
    model->SetDisplayValue(2);
    EXPECT_EQ(TextOf(d->titleText), coloured("Veteran", 33));
    EXPECT_FALSE(Shown(d->titleBack1));
    EXPECT_EQ(effects.lines, (std::vector<std::string>{"play 3 9 12 1"}));
    // A title the table does not hold, and no title, empty the row.
    for (int32_t none : {3, 0, -1, 70000})
    {
        model->SetDisplayValue(2);
        model->SetDisplayValue(none);
        EXPECT_FALSE(Shown(d->titleObject)) << none;
    }
}

TEST_F(HeadDisplayTest, FollowsTheAnchorFacingTheCamera)
{
    Ref<HeadDisplay> d = Attach(model);
    model->get_transform()->set_position(Vector3{3, 0, 4});
    model->headAnchor = System::New<GameObject>(String::New("HeadAnchor"));
    objects.push_back(model->headAnchor);
    model->headAnchor->get_transform()->SetParent(model->get_transform(), false);
    model->headAnchor->get_transform()->set_localPosition(Vector3{0, 2, 0});

    // No main camera: activated, not placed.
    d->CachedTransform()->set_localPosition(Vector3{0, 0, 0});
    d->FollowTarget();
    EXPECT_EQ(d->get_transform()->get_localPosition(), (Vector3{0, 0, 0}));

    Ref<GameObject> cam = System::New<GameObject>(String::New("Main Camera"));
    cam->AddComponent<Camera>();
    objects.push_back(cam);
    cam->set_tag(String::New("MainCamera"));
    cam->get_transform()->set_eulerAngles(Vector3{30, 45, 0});
    ASSERT_TRUE(Camera::get_main());
    d->FollowTarget();
    EXPECT_EQ(d->get_transform()->get_localPosition(), (Vector3{3, 2, 4}));
    const Vector3 e = d->get_transform()->get_eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);

    // An inactive target: left where it is.
    model->get_gameObject()->SetActive(false);
    model->get_transform()->set_position(Vector3{9, 0, 9});
    d->FollowTarget();
    EXPECT_EQ(d->get_transform()->get_localPosition(), (Vector3{3, 2, 4}));
}

TEST_F(HeadDisplayTest, ModelsGetAndGiveBackTheirPanels)
{
    // Without the UI's layer roots no panel is made.
    HeadDisplay::Layers() = nullptr;
    model->CreateHeadDisplay(true, true);
    EXPECT_EQ(model->headDisplay, nullptr);
    HeadDisplay::Layers() = [this](int32_t i) -> Ref<Transform> { return layers[static_cast<size_t>(i)]->get_transform(); };

    Ref<HeadDisplay> d = Attach(model);
    // Visibility follows the model; hidden stays hidden when the model shows again.
    model->SetVisible(false);
    EXPECT_FALSE(d->get_gameObject()->get_activeSelf());
    model->SetVisible(true);
    EXPECT_TRUE(d->get_gameObject()->get_activeSelf());
    model->HideHeadDisplay();
    model->SetVisible(true);
    EXPECT_FALSE(d->get_gameObject()->get_activeSelf());
    model->ShowHeadDisplay();
    EXPECT_TRUE(d->get_gameObject()->get_activeSelf());

    ConfigTables::GetTextTable()->Add(42, String::New("Charge!"));
    model->ShowBubbleText(42, 196, 1.0f);
    EXPECT_EQ(TextOf(d->bubbleText), "Charge!");

    // The pool reset gives the panel back; the next model gets the same panel, reset.
    model->ResetForPool();
    EXPECT_EQ(model->headDisplay, nullptr);
    EXPECT_EQ(HeadDisplayManager::FreeCount(), 1);
    EXPECT_FALSE(d->IsAttached());
    EXPECT_FALSE(d->get_gameObject()->get_activeSelf());
    HeadDisplayManager::Release(d); // a second release is ignored
    EXPECT_EQ(HeadDisplayManager::FreeCount(), 1);
    Ref<ActorModel> other = MakeModel("Other");
    other->CreateHeadDisplay(true, false);
    EXPECT_EQ(other->headDisplay, d);
    EXPECT_EQ(TextOf(d->nameText), "Other");
    EXPECT_FALSE(Shown(d->bubble));
    EXPECT_EQ(HeadDisplayManager::FreeCount(), 0);

    // A destroyed model gives its panel back.
    UITest::DestroyNow(other->get_gameObject());
    EXPECT_EQ(HeadDisplayManager::FreeCount(), 1);
    EXPECT_FALSE(d->IsAttached());

    // A component that is no target gets no panel.
    EXPECT_EQ(HeadDisplayManager::Create(Ref<Component>(canvas->get_transform().Get())), nullptr);
}

TEST_F(HeadDisplayTest, SceneUnitsShowBarTitleMarkAndKindIcon)
{
    ConfigTables::GetTextTable()->Add(900, String::New("Bandit chief"));
    struct Case
    {
        uint8_t kind;
        uint32_t title;
        bool bar;
        const char* iconSprite; // after set-up
    };
    const Case cases[] = {{13, 900, true, "kind13"}, {1, 0, false, "mark2"}, {2, 0, false, "kind2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SceneUnitDefRow row{};
        row.id = 70;
        row.kind = c.kind;
        row.titleTextId = c.title;
        row.scale = 100;
        ConfigTables::FillSceneUnitDefRows(System::Array<SceneUnitDefRow>::From({row}), false);
        Ref<SceneUnit> unit = SceneUnit::FromRow(70);
        unit->state = SceneUnit::kHiddenWithModel; // no greeting, no selection
        unit->mark = 2;
        unit->progressMax = 4;
        Ref<ActorModel> m = MakeModel("Unit");
        Ref<HeadDisplay> d = Attach(m);
        unit->OnModelLoaded(m);
        EXPECT_EQ(Shown(d->barRoot), c.bar);
        EXPECT_EQ(d->barShown, c.bar);
        if (c.title != 0)
        {
            EXPECT_EQ(TextOf(d->titleText), "Bandit chief");
            EXPECT_EQ(d->titleBack1->get_sprite(), sprites.sprites["head_title_unit"]);
        }
        const std::string expected = c.iconSprite == std::string("mark2") ? GameUtil::GetMarkIconName(2)->ToUtf8()
                                                                           : GameUtil::GetUnitIconName(c.kind)->ToUtf8();
        EXPECT_EQ(d->iconImage->get_sprite(), sprites.sprites[expected]);
        EXPECT_TRUE(Shown(d->iconObject));
        const Color nameColour = GameUtil::GetUnitNameColor(c.kind);
        EXPECT_EQ(TextOf(d->nameText),
                  GameText::ColorText(String::New("Unit"), nameColour.r, nameColour.g, nameColour.b, nameColour.a)->ToUtf8());

        // Progress: value / maximum on the bar.
        unit->SetProgressValue(1);
        Advance(0.85f);
        EXPECT_FLOAT_EQ(d->GetFill(), 0.25f);
        // Mark 255 hides a kind-1 unit's icon; other kinds fall back to their kind icon.
        unit->SetMark(true, false, 255);
        EXPECT_EQ(Shown(d->iconObject), c.kind != 1);
        // The bubble is the model's, kind 126.
        unit->ShowBubble(String::New("hello"), 2.0f);
        EXPECT_EQ(TextOf(d->bubbleText), "hello");
        EXPECT_EQ(d->bubbleKind, 126);
        m->ResetForPool();
        Tweening::Tweens::ResetForTests();
    }
    ConfigTables::FillSceneUnitDefRows(nullptr, false);
}

// The hand-in units (kind 18) show the hand-in's marker as their kind icon: refreshing the units of
// the kind draws it again from the marker's state; a unit showing a numbered mark keeps it, a hidden
// icon stays hidden and units of other kinds are left alone.
TEST_F(HeadDisplayTest, RefreshingTheUnitsOfAKindDrawsTheirKindIconAgain)
{
    for (const char* name : {"unit_icon_2", "unit_icon_4", "unit_icon_13"})
        sprites.sprites[name] = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
    bool reached = false;
    GameUtil::GetUnitMarkerHooks().IsResultTargetReached = [&reached] { return reached; };
    struct Case
    {
        uint16_t id;
        uint8_t kind;
        uint8_t mark;    // a numbered mark set after the model came (0: none)
        bool hideIcon;   // the icon object hidden before the refresh
        const char* before;
        const char* after;
        bool shownAfter;
    };
    const std::string mark3 = GameUtil::GetMarkIconName(3)->ToUtf8();
    const Case cases[] = {
        {71, 18, 0, false, "unit_icon_13", "unit_icon_2", true},
        {72, 18, 3, false, mark3.c_str(), mark3.c_str(), true},
        {73, 18, 0, true, "unit_icon_13", "unit_icon_2", false},
        {74, 5, 0, false, "unit_icon_4", "unit_icon_4", true},
    };
    Ref<System::Array<SceneUnitDefRow>> rows = System::Array<SceneUnitDefRow>::New(int32_t(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SceneUnitDefRow& row = (*rows)[int32_t(i)];
        row.id = cases[i].id;
        row.kind = cases[i].kind;
        row.scale = 100;
    }
    ConfigTables::FillSceneUnitDefRows(rows, false);
    SceneUnitManager* manager = SceneUnitManager::Instance();
    std::vector<Ref<HeadDisplay>> displays;
    for (const Case& c : cases)
    {
        Ref<SceneUnit> unit = SceneUnit::FromRow(c.id);
        unit->state = SceneUnit::kHiddenWithModel; // no greeting, no selection
        Ref<ActorModel> m = MakeModel("Unit");
        displays.push_back(Attach(m));
        unit->OnModelLoaded(m);
        if (c.mark != 0)
            unit->SetMark(false, false, c.mark);
        if (c.hideIcon)
            displays.back()->iconObject->get_gameObject()->SetActive(false);
        manager->units[c.id] = unit;
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(displays[i]->iconImage->get_sprite(), sprites.sprites[cases[i].before]) << cases[i].id;

    reached = true;
    manager->RefreshUnitsOfKind(18);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(displays[i]->iconImage->get_sprite(), sprites.sprites[cases[i].after]);
        EXPECT_EQ(Shown(displays[i]->iconObject), cases[i].shownAfter);
    }
    manager->units.clear();
    SceneUnitManager::Release();
    GameUtil::GetUnitMarkerHooks().IsResultTargetReached = nullptr;
    ConfigTables::FillSceneUnitDefRows(nullptr, false);
}

TEST_F(HeadDisplayTest, TriggerObjectsSetTheIconAndTheBubble)
{
    Ref<HeadDisplay> d = Attach(model);
    Ref<SceneTriggerObject> trigger = model->get_gameObject()->AddComponent<SceneTriggerObject>();
    trigger->model = model;
    trigger->SetHeadIcon(3);
    EXPECT_EQ(d->GetIcon(), 3);
    EXPECT_TRUE(Shown(d->iconObject));
    trigger->ShowBubble(String::New("Open me"), 1.5f);
    EXPECT_EQ(TextOf(d->bubbleText), "Open me");
    EXPECT_EQ(d->bubbleKind, 126);
}

TEST_F(HeadDisplayTest, BattleUnitsTweenTheHeadBarAndSpeakTheirActions)
{
    Ref<HeadDisplay> d = Attach(model);
    BattleFlow::Instance()->SetSpeed(2.0f);
    Ref<BattleUnitView> view = System::New<BattleUnitView>();
    view->SetModel(model->get_gameObject());
    view->maxHp = 200;
    view->hp = 50;
    EXPECT_EQ(view->GetHeadDisplay(), d);

    // The bar: the HP ratio over 0.8 s, grey or red fill, shown; hidden again.
    view->ShowHpBar(true);
    EXPECT_TRUE(Shown(d->barRoot));
    EXPECT_EQ(d->barFill->get_color(), (Color{153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1.0f}));
    Advance(0.85f);
    EXPECT_FLOAT_EQ(d->GetFill(), 0.25f);
    view->ShowHpBar(false);
    EXPECT_EQ(d->barFill->get_color(), (Color{1, 0, 0, 1}));
    view->HideHpBar();
    EXPECT_FALSE(Shown(d->barRoot));
    view->hp = 100;
    view->RefreshHpBars();
    Advance(0.85f);
    EXPECT_FLOAT_EQ(d->GetFill(), 0.5f);

    // Bubbles: text 63021 is none; others show for speed x 0.5 seconds in kind 196.
    ConfigTables::GetTextTable()->Add(5001, String::New("Sweeping strike"));
    view->ShowBubble(BattleUnitView::kNoBubbleText);
    EXPECT_FALSE(Shown(d->bubble));
    view->ShowBubble(5001);
    EXPECT_EQ(TextOf(d->bubbleText), "Sweeping strike");
    EXPECT_EQ(d->bubbleKind, 196);
    Advance(1.05f);
    EXPECT_TRUE(Shown(d->bubble));
    Advance(0.1f);
    EXPECT_FALSE(Shown(d->bubble));

    // A plain model without a character model: nothing, no error.
    Ref<GameObject> plain = System::New<GameObject>(String::New("Plain"));
    objects.push_back(plain);
    view->SetModel(plain);
    view->ShowHpBar(false);
    view->ShowBubble(5001);
    EXPECT_EQ(view->GetHeadDisplay(), nullptr);
    BattleFlow::Instance()->ResetForTests();
}
