// The rich-text label on a canvas: link boxes per line from the glyph quads, clicks through the event
// system raising the hub's link-clicked event, underline bars and inline images in pools of their
// own that grow and disable, and the text colour box.
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "Tests/Game/UI/RichText/LinkClicks.h"
#include "Game/UI/RichText/TextColorBox.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
Ref<String> S(const char* s) { return String::New(s); }


using Sprites = GameUiTest::TableSprites;

class RichTextLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        previous = GetSpriteSource();
        SetSpriteSource(&sprites);
        Ref<Sprite> gem = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8));
        ObjectAPI::set_name(Ref<ZorvoEngine::Object>(gem.Get()), S("gem"));
        sprites.sprites["gem"] = gem;
        canvas = UITest::MakeCanvas("RichCanvas");
        canvas->AddComponent<GraphicRaycaster>();
        events = System::New<GameObject>(S("Events"));
        events->AddComponent<EventSystem>();
        events->AddComponent<TouchInputModule>();
        label = UITest::MakeUIObject("Label", canvas, Rect::Make(100, 100, 400, 120))->AddComponent<RichTextLabel>();
        label->set_font(UITest::MakeStaticFont());
        label->set_horizontalOverflow(1);
        label->set_receivesRaycasts(true);
    }
    void TearDown() override
    {
        Mod19Sub1Ctrl::Instance()->Reset();
        UITest::DestroyNow(events);
        UITest::DestroyNow(canvas);
        SetSpriteSource(previous);
    }
    // The text set, its mesh built and the overlays laid out on the frame after.
    void Show(const char* text)
    {
        label->set_text(S(text));
        UITest::Frames(2);
    }
    // A press and release at the local point of the label.
    void Tap(Vector2 local)
    {
        const float x = 100 + local.x, y = 100 + local.y;
        UITest::Frame({{0, x, y, 0}});
        UITest::Frame({{0, x, y, 3}});
        UITest::Frame();
    }
    static Vector2 Centre(const LinkBox& b) { return Vector2{b.x + b.width * 0.5f, b.y + b.height * 0.5f}; }
    int Enabled(const Ref<RichTextImageList>& pool)
    {
        int n = 0;
        for (int32_t i = 0; i < pool->get_Count(); ++i)
            n += BehaviourAPI::get_enabled(pool->get_Item(i)) ? 1 : 0;
        return n;
    }

    Sprites sprites;
    ISpriteSource* previous = nullptr;
    Ref<GameObject> canvas, events;
    Ref<RichTextLabel> label;
};
} // namespace

TEST_F(RichTextLabelTest, TwoLinksGetABoxEachAndAClickRaisesTheSecondsRecord)
{
    LinkClicks clicks;
    std::vector<std::string> order;
    label->SetBeforeClickCallback([&] { order.push_back("before"); });
    label->SetAfterClickCallback([&] { order.push_back("after"); });
    Show("A[link]5:10:AB[/link]BBBB[link]9:20:BA[/link]");
    EXPECT_EQ(label->get_text()->ToUtf8(), "AABBBBBBA");
    ASSERT_EQ(label->Boxes().size(), 2u);
    const LinkBox first = label->Boxes()[0], second = label->Boxes()[1];
    EXPECT_EQ(first.linkId, 0);
    EXPECT_EQ(second.linkId, 1);
    // One line: the same bottom, the second box to the right of the first.
    EXPECT_EQ(first.y, second.y);
    EXPECT_LT(first.x + first.width, second.x);
    EXPECT_EQ(label->HitTestBoxes(Centre(first)), 0);
    EXPECT_EQ(label->HitTestBoxes(Vector2{first.x + first.width + 1, first.y + 1}), -1);

    Tap(Centre(second));
    ASSERT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(clicks.heard[0].id, 1);
    EXPECT_EQ(clicks.heard[0].kind, 9);
    EXPECT_EQ(clicks.heard[0].parameters[0], 20);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "after"}));
    // Outside every box: the callbacks run, nothing is raised.
    Tap(Vector2{390, 5});
    EXPECT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(order.size(), 4u);

    // While the module-19 selection is active a click only tells so.
    RecordingGameUi ui;
    Mod19Sub1Ctrl::Instance()->SetActivityId(1);
    Tap(Centre(first));
    EXPECT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(order.size(), 4u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type, kMessageNotice);
}

TEST_F(RichTextLabelTest, ALinkOverTwoLinesHasTwoUnderlinedBoxesAndTwoBars)
{
    LinkClicks clicks;
    Show("[link]6:3:_AAB\nBA[/link]");
    ASSERT_EQ(label->Boxes().size(), 2u);
    const LinkBox top = label->Boxes()[0], bottom = label->Boxes()[1];
    EXPECT_EQ(top.linkId, 0);
    EXPECT_EQ(bottom.linkId, 0);
    EXPECT_TRUE(top.underline && bottom.underline);
    EXPECT_GT(top.y, bottom.y);
    EXPECT_EQ(label->UnderlineCount(), 2);
    ASSERT_EQ(label->UnderlinePool()->get_Count(), 2);
    EXPECT_EQ(Enabled(label->UnderlinePool()), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const LinkBox& box = label->Boxes()[static_cast<size_t>(i)];
        Ref<RectTransform> bar = label->UnderlinePool()->get_Item(i)->get_rectTransform();
        EXPECT_TRUE(bar->get_parent() == label->get_transform());
        EXPECT_FLOAT_EQ(bar->get_anchoredPosition().x, box.x + box.width * 0.5f);
        EXPECT_FLOAT_EQ(bar->get_anchoredPosition().y, box.y);
        EXPECT_FLOAT_EQ(bar->get_rect().m_Width, box.width);
        EXPECT_FLOAT_EQ(bar->get_rect().m_Height, box.height / 10);
    }
    Tap(Centre(bottom));
    Tap(Centre(top));
    ASSERT_EQ(clicks.heard.size(), 2u);
    EXPECT_EQ(clicks.heard[0].id, 0);
    EXPECT_EQ(clicks.heard[1].id, 0);

    // No links: no boxes, the bars are disabled but kept.
    Show("AB");
    EXPECT_TRUE(label->Boxes().empty());
    EXPECT_EQ(label->UnderlinePool()->get_Count(), 2);
    EXPECT_EQ(Enabled(label->UnderlinePool()), 0);
    // The empty text keeps the model's links but has no glyphs, so no boxes; a tap raises nothing.
    Show("");
    EXPECT_TRUE(label->Boxes().empty());
    Tap(Centre(top));
    EXPECT_EQ(clicks.heard.size(), 2u);
}

TEST_F(RichTextLabelTest, AnImageSitsOnItsPlaceholderAndThePoolsKeepApart)
{
    Show("AB<quad name=gem size=30 offset=4/>A[link]5:1:_BB[/link]");
    ASSERT_EQ(label->InlinePool()->get_Count(), 1);
    ASSERT_EQ(label->UnderlinePool()->get_Count(), 1);
    Ref<Image> image = label->InlinePool()->get_Item(0);
    EXPECT_TRUE(BehaviourAPI::get_enabled(image));
    EXPECT_EQ(image->get_sprite().Get(), sprites.sprites["gem"].Get());
    Ref<RectTransform> rect = image->get_rectTransform();
    EXPECT_EQ(rect->get_sizeDelta().x, 30.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 30.0f);
    // The bar is its own image: the underline pass did not resize the inline one.
    EXPECT_NE(label->UnderlinePool()->get_Item(0).Get(), image.Get());
    // Laid out from the placeholder's corners: the records are gone after the layout, so read the
    // placeholder's place again from a rebuild without the overlay step.
    label->set_text(S("AB<quad name=gem size=30 offset=4/>A[link]5:1:_BB[/link]A"));
    UITest::Frame();
    ASSERT_EQ(label->ImageRecords().size(), 1u);
    const InlineImageRecord record = label->ImageRecords()[0];
    EXPECT_EQ(record.topLeft.x, record.bottomLeft.x);
    EXPECT_GT(record.topLeft.y, record.bottomLeft.y);
    UITest::Frame();
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, record.bottomLeft.x + 15);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, record.bottomLeft.y + (record.topLeft.y - record.bottomLeft.y) * 0.5f - 4);

    // Three images: the pool grows by two; one: two disabled, none destroyed. The same sprite needs
    // no new lookup.
    Show("<quad name=gem size=8 offset=0/><quad name=gem size=8 offset=0/><quad name=nothing size=8 offset=0/>");
    EXPECT_EQ(label->InlinePool()->get_Count(), 3);
    EXPECT_EQ(Enabled(label->InlinePool()), 3);
    EXPECT_FALSE(label->InlinePool()->get_Item(2)->get_sprite());
    const int lookups = sprites.lookups;
    Show("A<quad name=gem size=8 offset=0/>");
    EXPECT_EQ(sprites.lookups, lookups);
    EXPECT_EQ(label->InlinePool()->get_Count(), 3);
    EXPECT_EQ(Enabled(label->InlinePool()), 1);
    EXPECT_EQ(Enabled(label->UnderlinePool()), 0);
    // A size larger than the label is cut to it.
    Show("<quad name=gem size=9999 offset=0/>");
    EXPECT_EQ(label->InlinePool()->get_Item(0)->get_rectTransform()->get_sizeDelta().x, 120.0f);
}

TEST_F(RichTextLabelTest, TheColourBoxKeepsEarlyValuesAndAppliesThemFromTheTextsPivot)
{
    Ref<GameObject> host = UITest::MakeUIObject("Boxed", canvas, Rect::Make(10, 10, 200, 40));
    host->AddComponent<Text>()->set_color(Color::Make(0, 1, 0, 1));
    // Values before the child exists wait for it.
    host->SetActive(false);
    Ref<TextColorBox> box = host->AddComponent<TextColorBox>();
    box->Apply(Color32::Make(255, 0, 0, 255), 5, 6, 50, 20);
    EXPECT_TRUE(box->IsPending());
    EXPECT_FALSE(box->Child());
    host->SetActive(true);
    UITest::Frame();
    EXPECT_FALSE(box->IsPending());
    ASSERT_TRUE(box->Child());
    Ref<RectTransform> rect = System::As<RectTransform>(box->Child()->get_transform());
    EXPECT_TRUE(rect->get_parent() == host->get_transform());
    // The text's pivot is its lower-left corner: the anchors sit there.
    EXPECT_EQ(rect->get_anchorMin().x, 0.0f);
    EXPECT_EQ(rect->get_anchorMax().y, 0.0f);
    EXPECT_EQ(rect->get_anchoredPosition().x, 5.0f);
    EXPECT_EQ(rect->get_anchoredPosition().y, 6.0f);
    EXPECT_EQ(rect->get_rect().m_Width, 50.0f);
    EXPECT_EQ(rect->get_rect().m_Height, 20.0f);
    EXPECT_EQ(box->ChildImage()->get_color().r, 1.0f);
    EXPECT_EQ(box->ChildImage()->get_color().g, 0.0f);

    box->set_width(-5);
    EXPECT_EQ(box->get_width(), 0.0f);
    EXPECT_EQ(rect->get_rect().m_Width, 0.0f);
    box->set_height(8);
    box->set_position(-3, 2);
    EXPECT_EQ(rect->get_rect().m_Height, 8.0f);
    EXPECT_EQ(rect->get_anchoredPosition().x, -3.0f);

    Ref<GameObject> child = box->Child();
    ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(box.Get()));
    UITest::Frame();
    EXPECT_FALSE(child.Get()->IsAliveForEquality());
    UITest::DestroyNow(host);
}
