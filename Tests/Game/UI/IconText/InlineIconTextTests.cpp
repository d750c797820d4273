// The inline-icon text on a canvas: tags hide their last glyph when the mesh is built, and on the
// next frame images are laid over them, reused and disabled when the text holds fewer tags.
#include "Game/Text/GameSprites.h"
#include "Game/UI/IconText/InlineIconText.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Text/Font.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
// A static font with a glyph 3 units wide for every printable character but the space.
Ref<Font> GlyphFont()
{
    static Ref<Font> font;
    if (font)
        return font;
    std::vector<::CharacterInfo> glyphs;
    for (int c = 33; c < 127; ++c)
    {
        ::CharacterInfo g;
        g.index = c;
        g.width = 3.0f;
        g.vert = Rectf(0.0f, -1.0f, 3.0f, -10.0f);
        g.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
        glyphs.push_back(g);
    }
    auto* native = static_cast<TextRenderingPrivate::Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    native->SetFontSize(32);
    native->SetLineSpacing(16.0f);
    native->SetAscent(12.0f);
    native->SetCharacterRects(glyphs.data(), glyphs.size());
    font = CheckedCast<Font>(Ref<System::Object>(GetScriptingObjectOf(native)));
    return font;
}

using Sprites = GameUiTest::TableSprites;

class InlineIconTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        previous = GetSpriteSource();
        SetSpriteSource(&sprites);
        for (const char* name : {"gem", "coin"})
        {
            Ref<Sprite> s = UITest::MakeSprite(24, 16, Rect::Make(0, 0, 24, 16));
            ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), System::String::New(name));
            sprites.sprites[name] = s;
        }
        canvas = UITest::MakeCanvas("IconCanvas");
        text = UITest::MakeUIObject("IconText", canvas, Rect::Make(0, 0, 600, 40))->AddComponent<InlineIconText>();
        text->set_font(GlyphFont());
        text->set_horizontalOverflow(1);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(previous);
    }
    int EnabledImages()
    {
        int n = 0;
        for (int32_t i = 0; i < text->ImageCount(); ++i)
            n += BehaviourAPI::get_enabled(text->IconImage(i)) ? 1 : 0;
        return n;
    }
    Sprites sprites;
    ISpriteSource* previous = nullptr;
    Ref<GameObject> canvas;
    Ref<InlineIconText> text;
};
} // namespace

TEST_F(InlineIconTextTest, ATagsGlyphIsHiddenAndAnImageLaidOverItOnTheNextFrame)
{
    text->set_text(System::String::New("AB{icon:gem,2,5}C"));
    UITest::Frame(); // the mesh is built: the tag is read and its last glyph hidden
    ASSERT_TRUE(text->IconsDirty());
    ASSERT_EQ(text->EntryCount(), 1);
    Ref<InlineIconEntry> entry = text->Entry(0);
    EXPECT_EQ(entry->vertexIndex, 63);
    EXPECT_EQ(entry->spriteName->ToUtf8(), "gem");
    EXPECT_EQ(entry->scale, 2.0f);
    const Vector3 first = entry->firstVertexPosition, last = entry->lastVertexPosition;
    // The glyph's first and fourth corners: one above the other on its left edge.
    EXPECT_EQ(first.x, last.x);
    EXPECT_GT(first.y, last.y);
    UITest::Frame(); // the images follow
    EXPECT_FALSE(text->IconsDirty());
    ASSERT_EQ(text->ImageCount(), 1);
    Ref<Image> image = text->IconImage(0);
    EXPECT_EQ(image->get_sprite().Get(), sprites.sprites["gem"].Get());
    EXPECT_TRUE(image->get_transform()->get_parent() == text->get_transform());
    EXPECT_EQ(image->get_rectTransform()->get_sizeDelta().x, 24.0f);
    EXPECT_EQ(image->get_rectTransform()->get_localScale().x, 2.0f);
    EXPECT_EQ(image->get_rectTransform()->get_anchoredPosition().x, last.x + 12.0f);
    EXPECT_EQ(image->get_rectTransform()->get_anchoredPosition().y, last.y + (first.y - last.y) * 0.5f + 5.0f);

    // The same sprite on the next rebuild needs no new lookup.
    const int lookups = sprites.lookups;
    text->set_text(System::String::New("{icon:gem,1,0}"));
    UITest::Frames(2);
    EXPECT_EQ(sprites.lookups, lookups);
    EXPECT_EQ(EnabledImages(), 1);
}

TEST_F(InlineIconTextTest, ImagesAreReusedAndThoseBeyondTheTagsDisabled)
{
    text->set_text(System::String::New("{icon:gem,1,0}{icon:coin,1,0}{icon:gem,1,0}"));
    UITest::Frames(2);
    ASSERT_EQ(text->ImageCount(), 3);
    text->set_text(System::String::New("A{icon:coin,1,0}B{icon:gem,1,0}"));
    UITest::Frames(2);
    EXPECT_EQ(text->ImageCount(), 3);
    EXPECT_TRUE(BehaviourAPI::get_enabled(text->IconImage(0)));
    EXPECT_TRUE(BehaviourAPI::get_enabled(text->IconImage(1)));
    EXPECT_FALSE(BehaviourAPI::get_enabled(text->IconImage(2)));
    EXPECT_EQ(text->IconImage(0)->get_sprite().Get(), sprites.sprites["coin"].Get());
    text->set_text(System::String::New("no tags"));
    UITest::Frames(2);
    EXPECT_EQ(EnabledImages(), 0);
    // A sprite name that matches nothing leaves the image without a sprite and without a size.
    text->set_text(System::String::New("{icon:none,1,0}"));
    UITest::Frames(2);
    EXPECT_FALSE(text->IconImage(0)->get_sprite());
    EXPECT_EQ(text->IconImage(0)->get_rectTransform()->get_sizeDelta().x, 0.0f);
}

TEST_F(InlineIconTextTest, ATagCutOffByTheRectangleLeavesTheMeshAlone)
{
    // One line fits; the tag on the fourth line has no glyphs in the mesh.
    text->get_rectTransform()->set_sizeDelta(Vector2{600, 18});
    text->set_verticalOverflow(0);
    text->set_text(System::String::New("A\nB\nC\n{icon:gem,1,0}"));
    UITest::Frame();
    ASSERT_EQ(text->EntryCount(), 1);
    EXPECT_EQ(text->Entry(0)->firstVertexPosition.y, 0.0f);
    EXPECT_EQ(text->Entry(0)->lastVertexPosition.y, 0.0f);
    // An image is still made for the tag; it sits where the untouched entry says.
    UITest::Frame();
    EXPECT_EQ(text->ImageCount(), 1);
}
