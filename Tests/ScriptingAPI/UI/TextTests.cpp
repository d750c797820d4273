// Text: its setters, the glyph quads it takes from the generator, pixels per unit, generation
// settings and the font-rebuild watcher.
#include "Runtime/Text/Font.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;

namespace
{
struct TextScene
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    ~TextScene() { UITest::DestroyNow(canvas); }
    Ref<Text> Make(const char* text, const Ref<Font>& font)
    {
        Ref<GameObject> go = UITest::MakeUIObject("Label", canvas, Rect::Make(0, 0, 200, 40));
        Ref<Text> label = go->AddComponent<Text>();
        label->set_font(font);
        label->set_text(String::New(text));
        return label;
    }
};
} // namespace

TEST(UIText, SettersMarkOnlyRealChanges)
{
    TextScene scene;
    Ref<Text> label = scene.Make("", UITest::MakeStaticFont());
    UITest::Frame();
    label->set_text(nullptr);
    EXPECT_FALSE(label->VerticesDirty());
    label->set_text(String::New("A"));
    UITest::Frame();
    label->set_text(nullptr);
    EXPECT_TRUE(label->VerticesDirty());
    EXPECT_EQ(label->get_text()->ToUtf8(), "");
    UITest::Frame();
    label->set_fontSize(label->get_fontSize());
    EXPECT_FALSE(label->VerticesDirty());
    label->set_fontSize(20);
    EXPECT_TRUE(label->VerticesDirty());
}

TEST(UIText, StaticFontScaleSettingsAndQuads)
{
    TextScene scene;
    Ref<Font> font = UITest::MakeStaticFont();
    Ref<Text> label = scene.Make("AB", font);
    label->set_fontSize(16);
    // A static font of own size 32 drawn at 16: two font pixels per unit.
    EXPECT_EQ(label->get_pixelsPerUnit(), 2.0f);
    const TextGenerationSettings settings = label->BuildGenerationSettings(Vector2{200, 40});
    EXPECT_EQ(settings.fontSize, 0);
    EXPECT_EQ(settings.resizeTextMaxSize, 0);
    EXPECT_EQ(settings.scaleFactor, 2.0f);

    VertexHelper& helper = Graphic::SharedVertexHelper();
    label->OnPopulateMesh(helper);
    // Two glyphs: two quads.
    EXPECT_EQ(helper.get_vertexCount(), 8);
    EXPECT_EQ(helper.get_indexCount(), 12);
    helper.Clear();

    // An empty string gives the generator's four end vertices only: nothing drawn.
    label->set_text(nullptr);
    label->OnPopulateMesh(helper);
    EXPECT_EQ(helper.get_vertexCount(), 0);

    EXPECT_EQ(Text::AnchorPivotFor(8), (Vector2{1, 0}));
    EXPECT_EQ(Text::AnchorPivotFor(4), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(Text::AnchorPivotFor(42), (Vector2{0, 0}));
}

TEST(UIText, TheWatcherSubscribesWhileAnyTextIsTracked)
{
    TextScene scene;
    Ref<Font> font = UITest::MakeStaticFont();
    Ref<Text> a = scene.Make("A", font);
    Ref<Text> b = scene.Make("B", font);
    EXPECT_TRUE(FontRebuildWatcher::IsSubscribed());
    BehaviourAPI::set_enabled(a, false);
    EXPECT_TRUE(FontRebuildWatcher::IsSubscribed());
    BehaviourAPI::set_enabled(b, false);
    EXPECT_FALSE(FontRebuildWatcher::IsSubscribed());

    // A rebuild of the font's texture marks the tracked texts dirty.
    BehaviourAPI::set_enabled(a, true);
    UITest::Frame();
    EXPECT_FALSE(a->VerticesDirty());
    Font::InvokeTextureRebuilt_Internal(font.Get());
    EXPECT_TRUE(a->VerticesDirty());
    BehaviourAPI::set_enabled(a, false);
}

// A text whose box holds two lines of twenty characters: what does not fit is cut, and the cut is
// told once, by the text's path, until the text changes.
TEST(UIText, ATextItsBoxCutsIsToldOnceByItsPath)
{
    TextScene scene;
    LogCapture log;
    Ref<Text> label = scene.Make("", UITest::MakeMonoFont());
    label->set_fontSize(20);
    VertexHelper& helper = Graphic::SharedVertexHelper();
    const std::string refusal = "The social login was refused: no sign-in or binding was made.";
    struct Case
    {
        std::string text;
        bool fits;
    };
    const Case cases[] = {
        {"A sentence that fits", true},
        {"Two lines of twenty characters fit", true},
        // What falls off draws nothing.
        {"Attack +60\nDefence +40\n\n\n", true},
        {"Attack +60\nDefence +40\n<b> </b>", true},
        {"Attack +60\nDefence +40\n<b>+</b>", false},
        {refusal, false},
        {refusal, false},
        {"", true},
        {refusal, false},
    };
    for (const Case& c : cases)
    {
        label->set_text(String::New(c.text));
        label->OnPopulateMesh(helper);
        EXPECT_EQ(label->LastLayoutFitted(), c.fits) << c.text;
    }
    helper.Clear();
    // Told when it was first cut, and again after an empty text stood between.
    EXPECT_EQ(log.Count("Text cut: Canvas/Label: \"" + refusal + "\""), 2);
    EXPECT_EQ(log.Count("Text cut: Canvas/Label: \"Attack +60\nDefence +40\n<b>+</b>\""), 1);
    EXPECT_EQ(log.Size(), 3u);

    // A box grown to hold it: nothing more to tell.
    label->get_rectTransform()->set_sizeDelta(Vector2{200, 80});
    label->set_text(String::New(refusal + " "));
    label->OnPopulateMesh(helper);
    EXPECT_TRUE(label->LastLayoutFitted());
    // A text whose content cuts it on purpose is not told.
    label->get_gameObject()->AddComponent<TextEllipsis>();
    label->set_text(String::New(refusal + refusal));
    label->OnPopulateMesh(helper);
    EXPECT_FALSE(label->LastLayoutFitted());
    helper.Clear();
    EXPECT_EQ(log.Size(), 3u);
}
