// The UI library drawn through the OpenGL ES device on the headless context, its pixels read back: a
// button's pressed tint, text in a box font's glyphs (kept through a rebuild of the font's texture), a sliced image, nested stencil masks and a
// rectangle clip. The 64 x 32 back buffer is the screen, so canvas units are pixels.
#include <GLES3/gl3.h>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Bindings/UIVertexStreams.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/StencilProperties.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using UITest::MakeUIObject;

namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb ToRgb(uint32_t pixel)
{
    return Rgb{int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
}

bool Near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string Describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

const Rgb kBlack{0, 0, 0};


// The sample content's UI shader (stencil and clip rectangle) as a material of this test's device.
class UIGLESTest : public UIGLESDeviceTest
{
protected:
    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Canvas = UITest::MakeCanvas("GLESCanvas");
    }
    void TearDown() override
    {
        UITest::DestroyNow(m_Canvas);
        UIGLESDeviceTest::TearDown();
    }

    // A white-sprite image of the colour at (x, y) of the parent's lower left corner.
    Ref<Image> MakeImage(const char* name, const Ref<GameObject>& parent, Rect rect, Color colour)
    {
        Ref<Image> image = MakeUIObject(name, parent, rect)->AddComponent<Image>();
        image->set_sprite(m_White);
        image->set_material(m_Material);
        image->set_color(colour);
        return image;
    }

    Rgb At(int x, int y) { return ToRgb(Pixel(x, y)); }

    Ref<GameObject> m_Canvas;
};
} // namespace

TEST_F(UIGLESTest, ButtonShowsItsPressedTintWhileHeldAndItsNormalTintAfter)
{
    Ref<GameObject> system = System::New<GameObject>(System::String::New("ES"));
    system->AddComponent<EventSystem>();
    system->AddComponent<TouchInputModule>();
    m_Canvas->AddComponent<GraphicRaycaster>();
    Ref<Image> face = MakeImage("Button", m_Canvas, Rect::Make(8, 8, 48, 16), Color::Make(1, 1, 1, 1));
    Ref<Button> button = face->get_gameObject()->AddComponent<Button>();
    button->set_targetGraphic(face);
    button->set_transition(TransitionKind::ColourTint);
    StateColours colours = StateColours::get_defaults();
    colours.m_NormalColor = Color::Make(0, 0, 1, 1);
    colours.m_HighlightedColor = Color::Make(0, 0, 1, 1);
    colours.m_PressedColor = Color::Make(1, 0, 0, 1);
    colours.m_ColorMultiplier = 1;
    colours.m_FadeDuration = 0;
    button->set_colors(colours);

    Draw();
    EXPECT_TRUE(Near(At(32, 16), Rgb{0, 0, 255})) << Describe(At(32, 16));
    Draw({{0, 32, 16, 0}});
    EXPECT_TRUE(Near(At(32, 16), Rgb{255, 0, 0})) << "held: " << Describe(At(32, 16));
    EXPECT_TRUE(Near(At(4, 4), kBlack)) << "outside the button";
    Draw({{0, 32, 16, 3}});
    Draw();
    EXPECT_TRUE(Near(At(32, 16), Rgb{0, 0, 255})) << "released: " << Describe(At(32, 16));
    UITest::DestroyNow(system);
}

TEST_F(UIGLESTest, TextDrawsTheBoxFontsGlyphsInsideItsRectangle)
{
    const UIGLESBoxFont box;
    const Ref<Font>& font = box.font;

    Ref<Text> text = MakeUIObject("Label", m_Canvas, Rect::Make(4, 4, 56, 24))->AddComponent<Text>();
    text->set_material(m_Material);
    text->set_font(font);
    text->set_fontSize(16);
    text->set_color(Color::Make(0, 1, 0, 1));
    // The green pixels' count and bounding box after a frame.
    struct Ink
    {
        int count = 0, left = kWidth, bottom = kHeight, right = -1, top = -1;
    };
    auto ink = [&] {
        Draw();
        Ink found;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y).g > 128)
                {
                    ++found.count;
                    found.left = std::min(found.left, x);
                    found.right = std::max(found.right, x);
                    found.bottom = std::min(found.bottom, y);
                    found.top = std::max(found.top, y);
                }
        return found;
    };

    text->set_text(System::String::New(" "));
    EXPECT_EQ(ink().count, 0);
    // The box font's 'D' at size 16: a solid 4 x 8 box one pixel right of the pen, its top 4 pixels
    // under the line top (the rectangle's top is 28).
    text->set_text(System::String::New("D"));
    const Ink one = ink();
    EXPECT_EQ(one.count, 32);
    EXPECT_EQ(one.left, 5);
    EXPECT_EQ(one.right, 8);
    EXPECT_EQ(one.bottom, 16);
    EXPECT_EQ(one.top, 23);
    // Two glyphs side by side on the same line.
    text->set_text(System::String::New("DD"));
    const Ink two = ink();
    EXPECT_EQ(two.count, 64);
    EXPECT_EQ(two.left, 5);
    EXPECT_GT(two.right, 12);
    EXPECT_EQ(two.bottom, 16);
    EXPECT_EQ(two.top, 23);

    text->set_font(nullptr);
    Draw();
}

// A text drawn in the font keeps its glyphs when other texts fill the font's texture and the font
// starts it again: every text of the font is told, also past a text that has no renderer to draw
// into (a label made in code without one).
TEST_F(UIGLESTest, TextsKeepTheirGlyphsWhenAnotherTextRebuildsTheFontTexture)
{
    const UIGLESBoxFont box;
    Ref<GameObject> bareObject = System::New<GameObject>(System::String::New("NoRenderer"));
    bareObject->AddComponent<RectTransform>()->SetParent(m_Canvas->get_transform(), false);
    Ref<Text> bare = bareObject->AddComponent<Text>();
    bare->set_font(box.font);
    bare->set_text(System::String::New("B"));
    Ref<Text> shown = MakeUIObject("Shown", m_Canvas, Rect::Make(4, 4, 56, 24))->AddComponent<Text>();
    shown->set_material(m_Material);
    shown->set_font(box.font);
    shown->set_fontSize(16);
    shown->set_color(Color::Make(0, 1, 0, 1));
    // 'D' is four pixels wide, 'A' one: eight pixels tall.
    shown->set_text(System::String::New("DAD"));
    auto green = [&] {
        Draw();
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += At(x, y).g > 128 ? 1 : 0;
        return count;
    };
    ASSERT_EQ(green(), 32 + 8 + 32);

    // Large texts outside the screen need more room than the texture has.
    static int resets = 0;
    resets = 0;
    const FontTextUsersRefreshCallback count = [] { ++resets; };
    RegisterFontTextUsersRefresh(count);
    std::vector<Ref<Text>> large;
    for (int size : {90, 110, 130})
    {
        Ref<Text> t = MakeUIObject("Large", m_Canvas, Rect::Make(200, 200, 4000, 200))->AddComponent<Text>();
        t->set_material(m_Material);
        t->set_font(box.font);
        t->set_fontSize(size);
        t->set_horizontalOverflow(1);
        t->set_text(System::String::New("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
        large.push_back(t);
    }
    EXPECT_EQ(green(), 32 + 8 + 32);
    UnregisterFontTextUsersRefresh(count);
    EXPECT_GT(resets, 0);
    EXPECT_EQ(green(), 32 + 8 + 32);
    // The box glyphs are solid, so a quad on an old place of the texture may still look right: the
    // text's quads take their corners from where its glyphs lie now.
    const auto quads = shown->get_textGenerator()->GetVertices();
    ASSERT_GE(quads->get_Count(), 12);
    const char16_t glyphsShown[] = {u'D', u'A', u'D'};
    for (int q = 0; q < 3; ++q)
    {
        ZorvoEngine::CharacterInfo info;
        ASSERT_TRUE(box.font->GetCharacterInfo(glyphsShown[q], info, 0, 0)) << "glyph " << q;
        float left = 1, right = 0, bottom = 1, top = 0;
        for (int v = 0; v < 4; ++v)
        {
            const Vector2 uv = (*quads)[q * 4 + v].uv0;
            left = std::min(left, uv.x);
            right = std::max(right, uv.x);
            bottom = std::min(bottom, uv.y);
            top = std::max(top, uv.y);
        }
        const Rect r = info.uv;
        EXPECT_NEAR(left, std::min(r.m_XMin, r.m_XMin + r.m_Width), 1e-5f) << "glyph " << q;
        EXPECT_NEAR(right, std::max(r.m_XMin, r.m_XMin + r.m_Width), 1e-5f) << "glyph " << q;
        EXPECT_NEAR(bottom, std::min(r.m_YMin, r.m_YMin + r.m_Height), 1e-5f) << "glyph " << q;
        EXPECT_NEAR(top, std::max(r.m_YMin, r.m_YMin + r.m_Height), 1e-5f) << "glyph " << q;
    }

    for (const Ref<Text>& t : large)
        t->set_font(nullptr);
    shown->set_font(nullptr);
    bare->set_font(nullptr);
    UITest::DestroyNow(bareObject);
    Draw();
}

namespace
{
// A 30 x 30 sprite, opaque in its 10-pixel border, clear in the middle.
float ClearMiddle(int x, int y)
{
    return x >= 10 && x < 20 && y >= 10 && y < 20 ? 0.0f : 1.0f;
}
} // namespace

TEST_F(UIGLESTest, SlicedImageKeepsItsBorderWidthWhereASimpleOneStretchesIt)
{
    Ref<Sprite> framed = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10}, &ClearMiddle);
    Ref<Image> image = MakeImage("Frame", m_Canvas, Rect::Make(2, 1, 60, 30), Color::Make(1, 1, 0, 1));
    image->set_sprite(framed);
    const Rgb yellow{255, 255, 0};
    struct Case
    {
        int x, y;
        Rgb sliced, simple;
    };
    // Sliced, the middle runs from 12 to 52 across and 11 to 21 up; simple, the border is 20 wide.
    const Case cases[] = {
        {7, 16, yellow, yellow},   // left border
        {17, 16, kBlack, yellow},  // inside the sliced middle, on the stretched border
        {32, 16, kBlack, kBlack},  // the middle
        {57, 16, yellow, yellow},  // right border
        {32, 5, yellow, yellow},   // bottom border
        {32, 26, yellow, yellow},  // top border
        {0, 16, kBlack, kBlack},   // beside the image
    };
    for (ImageType type : {ImageType::Sliced, ImageType::Simple})
    {
        image->set_type(type);
        Draw();
        for (const Case& c : cases)
        {
            const Rgb expected = type == ImageType::Sliced ? c.sliced : c.simple;
            EXPECT_TRUE(Near(At(c.x, c.y), expected))
                << (type == ImageType::Sliced ? "sliced" : "simple") << " at " << c.x << "," << c.y << ": "
                << Describe(At(c.x, c.y)) << " not " << Describe(expected);
        }
    }
}

TEST_F(UIGLESTest, NestedMasksShowTheirContentOnlyWhereBothMasksCover)
{
    // Outer mask 4..44 x 4..28; inner mask from 24 across and 12 up (past the screen); the content
    // covers the whole screen.
    Ref<Image> outer = MakeImage("Outer", m_Canvas, Rect::Make(4, 4, 40, 24), Color::Make(1, 0, 0, 1));
    outer->get_gameObject()->AddComponent<Mask>()->set_showGraphic(false);
    Ref<Image> inner = MakeImage("Inner", outer->get_gameObject(), Rect::Make(20, 8, 40, 40), Color::Make(0, 0, 1, 1));
    inner->get_gameObject()->AddComponent<Mask>()->set_showGraphic(false);
    MakeImage("Content", inner->get_gameObject(), Rect::Make(-30, -20, 100, 80), Color::Make(0, 1, 0, 1));
    Draw();
    const Rgb green{0, 255, 0};
    struct Case
    {
        int x, y;
        Rgb expected;
    };
    const Case cases[] = {
        {34, 20, green},  {25, 13, green}, {43, 27, green}, // both masks
        {10, 10, kBlack}, {34, 8, kBlack},                  // the outer only (its graphic hidden)
        {50, 20, kBlack}, {34, 30, kBlack},                 // the inner only
        {2, 2, kBlack},                                     // neither
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(c.x, c.y), c.expected)) << c.x << "," << c.y << ": " << Describe(At(c.x, c.y));

    // A shown mask graphic draws under its content.
    outer->get_gameObject()->GetComponent<Mask>()->set_showGraphic(true);
    Draw();
    EXPECT_TRUE(Near(At(10, 10), Rgb{255, 0, 0})) << Describe(At(10, 10));
    EXPECT_TRUE(Near(At(34, 20), green)) << Describe(At(34, 20));
}

TEST_F(UIGLESTest, RectMaskClipsItsChildrenToItsRectangle)
{
    Ref<GameObject> clip = MakeUIObject("Clip", m_Canvas, Rect::Make(8, 8, 24, 16));
    clip->AddComponent<Rect2DMask>();
    MakeImage("Content", clip, Rect::Make(-8, -8, 64, 32), Color::Make(1, 1, 1, 1));
    Draw();
    const Rgb white{255, 255, 255};
    struct Case
    {
        int x, y;
        Rgb expected;
    };
    const Case cases[] = {
        {9, 9, white}, {20, 16, white}, {30, 22, white}, // inside 8..32 x 8..24
        {4, 16, kBlack}, {40, 16, kBlack},               // left and right of it
        {20, 4, kBlack}, {20, 28, kBlack},               // below and above it
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(c.x, c.y), c.expected)) << c.x << "," << c.y << ": " << Describe(At(c.x, c.y));
}

// A rectangle mask judges its children again whenever its rectangle or its set of children may
// have changed for them, not only when they moved: rows that stood still are drawn when the mask
// comes on over them, when the view grows over them, and when the mask goes off after culling them.
TEST_F(UIGLESTest, RectMaskShowsTheChildrenItsChangeUncoversThoughTheyDidNotMove)
{
    const Rgb white{255, 255, 255};
    struct Step
    {
        const char* what;
        // The view's mask in the first two frames: 0 none, 1 on, 2 off, 3 on but the view hidden
        // before them, once its rows had joined the mask (which had found no rectangle yet).
        int mask;
        // Done between the first frames (the view 8..32 x 8..24 over its rows) and the last.
        void (*change)(const Ref<GameObject>& view);
        bool leftLit;   // the row across the view's left edge shows left of it
        bool beyondLit; // the row right of the view shows
    };
    const Step steps[] = {
        {"the view hidden before its first frame and shown later", 3,
         [](const Ref<GameObject>& view) { view->SetActive(true); }, false, false},
        {"the mask added over rows already drawn", 0, [](const Ref<GameObject>& view) { view->AddComponent<Rect2DMask>(); },
         false, false},
        {"the mask switched on over rows already drawn", 2,
         [](const Ref<GameObject>& view) { view->GetComponent<Rect2DMask>()->set_enabled(true); }, false, false},
        {"the view grown over a row outside it", 1,
         [](const Ref<GameObject>& view) { UITest::RectOf(view)->set_sizeDelta(Vector2{52, 16}); }, false, true},
        {"the mask switched off after culling a row", 1,
         [](const Ref<GameObject>& view) { view->GetComponent<Rect2DMask>()->set_enabled(false); }, true, true},
        {"the view hidden, grown and shown again", 1,
         [](const Ref<GameObject>& view) {
             view->SetActive(false);
             UITest::RectOf(view)->set_sizeDelta(Vector2{52, 16});
             view->SetActive(true);
         },
         false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The view grows to the right (its pivot is its lower left corner); its rows stand still.
        Ref<GameObject> view = MakeUIObject("View", m_Canvas, Rect::Make(8, 8, 24, 16));
        if (step.mask != 0)
            view->AddComponent<Rect2DMask>()->set_enabled(step.mask != 2);
        // A row across the view's left edge (4..16 x 12..20) and one wholly right of it (40..56).
        MakeImage("Across", view, Rect::Make(-4, 4, 12, 8), Color::Make(1, 1, 1, 1));
        MakeImage("Beyond", view, Rect::Make(32, 4, 16, 8), Color::Make(1, 1, 1, 1));
        if (step.mask == 3)
            view->SetActive(false);
        Draw();
        Draw();
        step.change(view);
        Draw();
        struct Case
        {
            int x, y;
            bool lit;
        };
        const Case cases[] = {{10, 16, true}, {6, 16, step.leftLit}, {48, 16, step.beyondLit}, {36, 16, false}};
        for (const Case& c : cases)
            EXPECT_TRUE(Near(At(c.x, c.y), c.lit ? white : kBlack)) << c.x << "," << c.y << ": " << Describe(At(c.x, c.y));
        UITest::DestroyNow(view);
        Draw();
    }
}

// Images drawn from their canvas's geometry block light the same pixels as through the general
// path, through changes that move them within and out of the block.
TEST_F(UIGLESTest, ImagesDrawnFromTheCanvasBlockLightThePixelsOfTheGeneralPath)
{
    Ref<Sprite> framed = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10}, &ClearMiddle);
    Ref<GameObject> nested = UITest::MakeCanvas("Nested");
    UITest::RectOf(nested)->SetParent(UITest::RectOf(m_Canvas), false);
    Ref<Image> plain = MakeImage("Plain", m_Canvas, Rect::Make(1, 1, 12, 10), Color::Make(1, 0, 0, 1));
    Ref<Image> frame = MakeImage("Frame", m_Canvas, Rect::Make(14, 2, 30, 28), Color::Make(1, 1, 0, 1));
    frame->set_sprite(framed);
    frame->set_type(ImageType::Sliced);
    Ref<Image> tiled = MakeImage("Tiled", m_Canvas, Rect::Make(46, 0, 16, 12), Color::Make(0, 0, 1, 1));
    tiled->set_type(ImageType::Tiled);
    Ref<Image> over = MakeImage("Over", m_Canvas, Rect::Make(8, 6, 20, 8), Color::Make(0, 1, 0, 0.5f));
    Ref<Image> moved = MakeImage("Moved", m_Canvas, Rect::Make(40, 16, 20, 14), Color::Make(0, 1, 1, 1));
    const Ref<Image> images[] = {plain, frame, tiled, over, moved};
    auto picture = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    auto compare = [&](const char* step) {
        SCOPED_TRACE(step);
        // The first rebuilds look for mesh modifiers and take the records; then the block.
        for (int pass = 0; pass < 3; ++pass)
        {
            for (const Ref<Image>& image : images)
                image->MarkVerticesDirty();
            Draw();
        }
        const std::vector<uint32_t> block = picture();
        Graphic::SetRebuildInPlace(false);
        ::UI::CanvasRenderer::SetGeometryBlocksEnabled(false);
        for (const Ref<Image>& image : images)
            image->MarkVerticesDirty();
        Draw();
        EXPECT_EQ(block, picture());
        Graphic::SetRebuildInPlace(true);
        ::UI::CanvasRenderer::SetGeometryBlocksEnabled(true);
        return block;
    };
    const std::vector<uint32_t> first = compare("as made");
    EXPECT_TRUE(Near(ToRgb(first[size_t(5 * kWidth + 3)]), Rgb{255, 0, 0})) << "the plain image is drawn";
    plain->set_color(Color::Make(1, 0, 1, 1));
    UITest::RectOf(frame->get_gameObject())->set_sizeDelta(Vector2{24, 20});
    compare("re-coloured and resized");
    UITest::RectOf(moved->get_gameObject())->SetParent(UITest::RectOf(nested), false);
    over->set_enabled(false);
    compare("moved to a nested canvas, one disabled");
    over->set_enabled(true);
    ObjectAPI::DestroyImmediate(nested->GetComponent<Canvas>());
    compare("enabled again, the nested canvas removed");

    // A colour alone, written through the block with nothing else on the canvas changing: the
    // canvas takes the change at its next update and lights the new pixels.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (const Ref<Image>& image : images)
            image->MarkVerticesDirty();
        Draw();
    }
    const uint64_t writes = ::UI::CanvasRenderer::GetRangeWriteCount();
    plain->set_color(Color::Make(0, 0, 1, 1));
    Draw();
    EXPECT_GT(::UI::CanvasRenderer::GetRangeWriteCount(), writes) << "written through the block";
    EXPECT_TRUE(Near(ToRgb(Pixel(3, 5)), Rgb{0, 0, 255})) << "the new colour is drawn";
    compare("re-coloured through the block alone");
}

namespace
{
// The UI shader's pass state as the sample content writes it (depth test from zorvo_GUIZTestMode,
// blended, stencil from the mask properties).
std::string UIPassState()
{
    namespace SP = StencilProperties;
    return std::string("Cull Off ZTest [zorvo_GUIZTestMode] ZWrite Off Blend SrcAlpha OneMinusSrcAlpha ColorMask [") +
           SP::kColourMask + "] Stencil { Ref [" + SP::kStencilRef + "] Comp [" + SP::kStencilComp + "] Pass [" + SP::kStencilOp +
           "] ReadMask [" + SP::kReadMask + "] WriteMask [" + SP::kWriteMask + "] }";
}

// A one-variant UI shader of the given fragment work, with every property of the sample's.
std::string OneVariantUIShader(const char* name, const std::string& fragment)
{
    namespace SP = StencilProperties;
    const std::string properties = std::string("_MainTex (\"Texture\", 2D) = \"white\" {} ") + SP::kStencilComp +
                                   " (\"C\", Float) = 8 " + SP::kStencilRef + " (\"R\", Float) = 0 " + SP::kStencilOp +
                                   " (\"O\", Float) = 0 " + SP::kWriteMask + " (\"W\", Float) = 255 " + SP::kReadMask +
                                   " (\"M\", Float) = 255 " + SP::kColourMask + " (\"K\", Float) = 15 " + SP::kAlphaClip +
                                   " (\"A\", Float) = 0";
    return MakeGLESShaderText(
        name, properties,
        "Tags { \"Queue\"=\"Transparent\" }\n" +
            MakeGLESPass(UIPassState(),
                         std::string("uniform lowp sampler2D _MainTex;\nuniform mediump vec4 _TextureSampleAdd;\n"
                                     "uniform mediump float _UseClipRect;\nuniform highp vec4 _ClipRect;\nuniform mediump float ") +
                             SP::kAlphaClip + ";\n",
                         "lowp vec4 color;\nmediump vec2 uv;\nhighp vec2 canvasPosition;\n",
                         "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy; canvasPosition = POSITION.xy;",
                         fragment));
}

// Every piece of the work in one program, each switched on by its value: what every variant must draw.
std::string SwitchedUIShader()
{
    return OneVariantUIShader("Test/UI Switched",
                              "lowp vec4 c = (TEX2D(_MainTex, uv) + _TextureSampleAdd) * color;\n"
                              "if (_UseClipRect > 0.5) { highp vec2 inside = step(_ClipRect.xy, canvasPosition) * "
                              "step(canvasPosition, _ClipRect.zw); c.a *= inside.x * inside.y; }\n"
                              "if (" + std::string(StencilProperties::kAlphaClip) + " > 0.5 && c.a < 0.001) discard;\nFRAG_COLOR = c;");
}

// The texture times the colour and nothing else.
std::string PlainUIShader()
{
    return OneVariantUIShader("Test/UI Plain", "FRAG_COLOR = TEX2D(_MainTex, uv) * color;");
}

// Each case's scene is drawn three times, every element on one material: on the switched shader, on the
// sample content's shader (its variants), and on the plain one. The variants draw exactly the switched
// shader's pixels; the plain shader draws other pixels wherever the case needs more than the plain work.
class UIShaderVariantGLESTest : public UIGLESDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Switched = MakeMaterial(SwitchedUIShader(), m_SwitchedShader);
        m_Plain = MakeMaterial(PlainUIShader(), m_PlainShader);
        m_Font = std::make_unique<UIGLESBoxFont>();
        if (CameraMode())
        {
            m_CameraObject = System::New<GameObject>(System::String::New("UICamera"));
            m_Camera = m_CameraObject->AddComponent<ZorvoEngine::Camera>();
            m_Camera->set_orthographic(true);
            m_Camera->set_orthographicSize(float(kHeight) / 2);
            m_Camera->set_nearClipPlane(0.3f);
            m_Camera->set_farClipPlane(3000);
            m_Camera->set_clearFlags(2);
            m_Camera->set_backgroundColor(Color{0, 0, 0, 1});
        }
    }
    void TearDown() override
    {
        UITest::DestroyNow(m_CameraObject);
        m_Camera = nullptr;
        m_Switched = nullptr;
        m_Plain = nullptr;
        m_Holed = nullptr;
        m_Framed = nullptr;
        m_Using = nullptr;
        UITest::Frame();
        m_Font.reset();
        for (::Shader* shader : {m_SwitchedShader, m_PlainShader})
            if (shader != nullptr)
                DestroyObjectChecked(shader);
        UIGLESDeviceTest::TearDown();
    }

    bool CameraMode() const { return GetParam() == 1; }

    Ref<ZorvoEngine::Material> MakeMaterial(const std::string& text, ::Shader*& native)
    {
        native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        native->SetScript(text);
        return System::New<ZorvoEngine::Material>(CheckedCast<ZorvoEngine::Shader>(Ref<System::Object>(GetScriptingObjectOf(native))));
    }

    // The scene built by `build` on a fresh canvas with every element on the material, drawn (a few
    // frames, so masks and fonts settle) and read back.
    std::vector<uint32_t> Picture(void (*build)(UIShaderVariantGLESTest&, const Ref<GameObject>&), const Ref<ZorvoEngine::Material>& material)
    {
        m_Using = material;
        Ref<GameObject> canvas = UITest::MakeCanvas("VariantCanvas", CameraMode() ? 1 : 0);
        if (CameraMode())
        {
            Ref<Canvas> c = canvas->GetComponent<Canvas>();
            c->set_worldCamera(m_Camera.Get());
            c->set_planeDistance(1000);
        }
        build(*this, canvas);
        for (int frame = 0; frame < 2; ++frame)
        {
            if (CameraMode())
            {
                UITest::Frame();
                m_Camera->Render();
            }
            else
                Draw();
        }
        if (!CameraMode())
        {
            m_DepthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
            m_StencilTest = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        }
        std::vector<uint32_t> pixels(size_t(kWidth) * size_t(kHeight));
        ImageDescriptor image;
        image.format = 4;
        image.width = kWidth;
        image.height = kHeight;
        image.rowBytes = kWidth * 4;
        image.data = reinterpret_cast<uint8_t*>(pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        UITest::DestroyNow(canvas);
        UITest::Frame();
        return pixels;
    }

public:
    Ref<Image> MakeImage(const Ref<GameObject>& parent, Rect rect, Color colour, const Ref<Sprite>& sprite = nullptr)
    {
        Ref<Image> image = MakeUIObject("Image", parent, rect)->AddComponent<Image>();
        image->set_sprite(sprite ? sprite : m_White);
        image->set_material(m_Using);
        image->set_color(colour);
        return image;
    }
    void MakeText(const Ref<GameObject>& parent, Rect rect, const char* text, Color colour)
    {
        Ref<Text> label = MakeUIObject("Text", parent, rect)->AddComponent<Text>();
        label->set_material(m_Using);
        label->set_font(m_Font->font);
        label->set_fontSize(16);
        label->set_color(colour);
        label->set_text(System::String::New(text));
    }
    // A rectangle mask over the rectangle.
    Ref<GameObject> Clip(const Ref<GameObject>& parent, Rect rect)
    {
        Ref<GameObject> clip = MakeUIObject("Clip", parent, rect);
        clip->AddComponent<Rect2DMask>();
        return clip;
    }
    // A stencil mask shown in its graphic, a 30 x 30 sprite framed 10 wide around a transparent middle:
    // the middle writes no stencil (the mask's alpha clip), so its content stays out of it.
    Ref<GameObject> HoledMask(const Ref<GameObject>& parent, Rect rect)
    {
        if (!m_Holed)
            m_Holed = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{}, &ClearMiddle);
        Ref<Image> graphic = MakeImage(parent, rect, Color::Make(0.5f, 0, 0.5f, 1), m_Holed);
        graphic->get_gameObject()->AddComponent<Mask>()->set_showGraphic(true);
        return graphic->get_gameObject();
    }

    // A 60 x 60 sprite (borders of 10 for slicing) in the far corner of a 512 x 512 texture whose
    // alpha changes from each texel to the next, as a sprite of an atlas: a frame's filtered pixels
    // follow the texture coordinates to a fraction of a texel.
    const Ref<Sprite>& Framed()
    {
        if (!m_Framed)
            m_Framed = UITest::MakeSprite(512, 512, Rect::Make(448, 448, 60, 60), Vector4{10, 10, 10, 10},
                                          [](int x, int y) { return float((x * 37 + y * 11) % 256) / 255.0f; });
        return m_Framed;
    }

    bool m_DepthTest = true, m_StencilTest = true;

private:
    ::Shader* m_SwitchedShader = nullptr;
    ::Shader* m_PlainShader = nullptr;
    Ref<GameObject> m_CameraObject;
    Ref<ZorvoEngine::Camera> m_Camera;
    Ref<Sprite> m_Holed, m_Framed;
    Ref<ZorvoEngine::Material> m_Using;
    std::unique_ptr<UIGLESBoxFont> m_Font;

protected:
    Ref<ZorvoEngine::Material> m_Switched, m_Plain;
};
} // namespace

TEST_P(UIShaderVariantGLESTest, EveryVariantDrawsThePixelsOfTheSwitchedShader)
{
    using Test = UIShaderVariantGLESTest;
    struct Case
    {
        const char* name;
        void (*build)(Test&, const Ref<GameObject>&);
        // Whether the plain work alone draws other pixels.
        bool needsMoreThanPlain;
    };
    const Case cases[] = {
        {"images, one blended over another",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeImage(c, Rect::Make(4, 4, 30, 20), Color::Make(0.2f, 0.6f, 0.9f, 1));
             t.MakeImage(c, Rect::Make(20, 10, 36, 18), Color::Make(1, 0.5f, 0, 0.5f));
         },
         false},
        {"atlas sprites stretched and sliced, their texels filtered between",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeImage(c, Rect::Make(1, 1, 37, 29), Color::Make(1, 0.8f, 0.2f, 1), t.Framed())->set_type(ImageType::Sliced);
             t.MakeImage(c, Rect::Make(33, 3, 29, 23), Color::Make(0.3f, 0.9f, 1, 0.8f), t.Framed());
         },
         false},
        {"an image cut by a rectangle mask (clip)",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeImage(t.Clip(c, Rect::Make(8, 8, 24, 16)), Rect::Make(-8, -8, 64, 32), Color::Make(1, 1, 1, 1));
         },
         true},
        {"text (alpha texture)",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeText(c, Rect::Make(4, 4, 56, 24), "DD", Color::Make(0, 1, 0, 1));
             t.MakeText(c, Rect::Make(20, 0, 40, 24), "D", Color::Make(1, 0, 0, 0.5f));
         },
         true},
        {"text cut by a rectangle mask (clip, alpha texture)",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeText(t.Clip(c, Rect::Make(6, 14, 14, 6)), Rect::Make(-2, -10, 56, 24), "DDD", Color::Make(1, 1, 0, 1));
         },
         true},
        {"a mask with a hole (alpha clip)",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeImage(t.HoledMask(c, Rect::Make(4, 2, 30, 30)), Rect::Make(-4, -2, 60, 32), Color::Make(0, 1, 0, 0.75f));
         },
         true},
        {"everything on one canvas, variants alternating",
         [](Test& t, const Ref<GameObject>& c) {
             t.MakeImage(c, Rect::Make(0, 0, 64, 32), Color::Make(0.1f, 0.1f, 0.3f, 1));
             t.MakeText(c, Rect::Make(34, 4, 30, 24), "DD", Color::Make(1, 1, 1, 1));
             Ref<GameObject> clip = t.Clip(c, Rect::Make(2, 2, 28, 26));
             Ref<GameObject> mask = t.HoledMask(clip, Rect::Make(-2, -2, 30, 30));
             t.MakeImage(mask, Rect::Make(0, 0, 40, 32), Color::Make(1, 0.5f, 0, 0.6f));
             t.MakeText(mask, Rect::Make(0, 0, 40, 24), "DDDD", Color::Make(0, 1, 1, 1));
             t.MakeImage(c, Rect::Make(40, 20, 20, 10), Color::Make(0, 1, 0, 0.5f));
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> switched = Picture(c.build, m_Switched);
        const std::vector<uint32_t> variants = Picture(c.build, m_Material);
        const std::vector<uint32_t> plain = Picture(c.build, m_Plain);
        EXPECT_GT(std::count_if(switched.begin(), switched.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }), 0)
            << "the scene draws something";
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < switched.size(); ++i)
            if (variants[i] != switched[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at " << first % kWidth << "," << first / kWidth << ": " << std::hex << variants[first]
                                 << " not " << switched[first];
        EXPECT_EQ(plain != switched, c.needsMoreThanPlain);
    }
    if (!CameraMode())
    {
        // The last case's overlay draw leaves the depth test off (it always passes and writes nothing).
        EXPECT_FALSE(m_DepthTest);
        Picture(cases[0].build, m_Material);
        EXPECT_FALSE(m_StencilTest) << "without a mask the stencil is left alone";
    }
}

INSTANTIATE_TEST_SUITE_P(OverlayAndCameraCanvases, UIShaderVariantGLESTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "Overlay" : "Camera"; });
