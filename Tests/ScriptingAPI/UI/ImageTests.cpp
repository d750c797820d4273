// Image geometry by type (golden vertices), its setters, layout sizes and the alpha hit test.
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;
using UITest::MakeCanvas;
using UITest::MakeUIObject;

namespace
{
struct Corner
{
    float x, y, u, v;
};

// The image's geometry rebuilt now: four vertices per quad, in order.
std::vector<Corner> Geometry(const Ref<Image>& image)
{
    VertexHelper& helper = Graphic::SharedVertexHelper();
    image->OnPopulateMesh(helper);
    std::vector<Corner> corners;
    ZorvoEngine::UIVertex v{};
    for (int32_t i = 0; i < helper.get_vertexCount(); ++i)
    {
        helper.ReadVertex(v, i);
        corners.push_back({v.position.x, v.position.y, v.uv0.x, v.uv0.y});
    }
    helper.Clear();
    return corners;
}

::testing::AssertionResult Near(const std::vector<Corner>& actual, const std::vector<Corner>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " corners, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const Corner& a = actual[i];
        const Corner& e = expected[i];
        if (std::fabs(a.x - e.x) > 1e-3f || std::fabs(a.y - e.y) > 1e-3f || std::fabs(a.u - e.u) > 1e-4f ||
            std::fabs(a.v - e.v) > 1e-4f)
            return ::testing::AssertionFailure() << "corner " << i << ": (" << a.x << "," << a.y << " uv " << a.u << ","
                                                 << a.v << "), expected (" << e.x << "," << e.y << " uv " << e.u << ","
                                                 << e.v << ")";
    }
    return ::testing::AssertionSuccess();
}

std::vector<Corner> QuadCorners(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
{
    return {{x0, y0, s0, t0}, {x0, y1, s0, t1}, {x1, y1, s1, t1}, {x1, y0, s1, t0}};
}

struct ImageScene
{
    Ref<GameObject> canvas = MakeCanvas("Canvas");
    ~ImageScene() { UITest::DestroyNow(canvas); }
    Ref<Image> Make(Rect rect, const Ref<Sprite>& sprite)
    {
        Ref<GameObject> go = MakeUIObject("Image", canvas, rect);
        Ref<Image> image = go->AddComponent<Image>();
        image->set_sprite(sprite);
        return image;
    }
};
} // namespace

TEST(UIImage, FilledGeometry)
{
    ImageScene scene;
    Ref<Sprite> sprite = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8));
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 100, 20), sprite);
    image->set_type(ImageType::Filled);

    image->set_fillMethod(FillMethod::Horizontal);
    image->set_fillAmount(0.25f);
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(0, 0, 25, 20, 0, 0, 0.25f, 1)));
    image->set_fillOrigin(1);
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(75, 0, 100, 20, 0.75f, 0, 1, 1)));

    // A new method resets the origin; the same method leaves it.
    image->set_fillMethod(FillMethod::Horizontal);
    EXPECT_EQ(image->get_fillOrigin(), 1);
    image->set_fillMethod(FillMethod::Radial360);
    EXPECT_EQ(image->get_fillOrigin(), 0);

    struct Case
    {
        float amount;
        size_t vertices;
    };
    for (const Case& c : {Case{0.0005f, 0}, Case{0.001f, 4}, Case{0.5f, 8}, Case{1.0f, 4}})
    {
        image->set_fillAmount(c.amount);
        EXPECT_EQ(Geometry(image).size(), c.vertices) << c.amount;
    }
    // Half a clockwise sweep from the bottom: the lower-left and upper-left quarters, whole.
    image->set_fillAmount(0.5f);
    std::vector<Corner> half = QuadCorners(0, 0, 50, 10, 0, 0, 0.5f, 0.5f);
    std::vector<Corner> upper = QuadCorners(0, 10, 50, 20, 0, 0.5f, 0.5f, 1);
    half.insert(half.end(), upper.begin(), upper.end());
    EXPECT_TRUE(Near(Geometry(image), half));

    image->set_fillMethod(FillMethod::Radial90);
    image->set_fillClockwise(false);
    image->set_fillAmount(0.9995f);
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(0, 0, 100, 20, 0, 0, 1, 1)));

    image->set_fillAmount(1.7f);
    EXPECT_EQ(image->get_fillAmount(), 1.0f);
    image->set_fillAmount(NAN);
    EXPECT_EQ(image->get_fillAmount(), 1.0f);
}

TEST(UIImage, SlicedAndTiledGeometry)
{
    ImageScene scene;
    // A 30 x 30 sprite with a 10-pixel border all round.
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 100, 50), bordered);
    image->set_type(ImageType::Sliced);
    std::vector<Corner> sliced = Geometry(image);
    ASSERT_EQ(sliced.size(), 36u);
    // The first quad is the lower-left corner: 10 x 10 with the border's texture part.
    EXPECT_TRUE(Near(std::vector<Corner>(sliced.begin(), sliced.begin() + 4), QuadCorners(0, 0, 10, 10, 0, 0, 1.0f / 3, 1.0f / 3)));
    // The centre quad (column 1, row 1) stretches over the middle.
    EXPECT_TRUE(Near(std::vector<Corner>(sliced.begin() + 16, sliced.begin() + 20),
                     QuadCorners(10, 10, 90, 40, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3)));
    image->set_fillCenter(false);
    EXPECT_EQ(Geometry(image).size(), 32u);
    image->set_fillCenter(true);

    // Narrower than both borders: they shrink in proportion and meet.
    RectTransform* narrow = UITest::RectOf(image->get_gameObject()).Get();
    narrow->set_sizeDelta(Vector2{10, 50});
    std::vector<Corner> squeezed = Geometry(image);
    EXPECT_TRUE(Near(std::vector<Corner>(squeezed.begin(), squeezed.begin() + 4), QuadCorners(0, 0, 5, 10, 0, 0, 1.0f / 3, 1.0f / 3)));
    narrow->set_sizeDelta(Vector2{100, 50});

    // Without a border sliced draws as simple, whatever the aspect flag.
    Ref<Sprite> plain = UITest::MakeSprite(20, 10, Rect::Make(0, 0, 20, 10));
    image->set_sprite(plain);
    image->set_preserveAspect(true);
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(0, 0, 100, 50, 0, 0, 1, 1)));

    // Tiled: a 40-pixel tile over a 100-wide rect is 2.5 tiles, the last cut at the middle.
    Ref<Sprite> tile = UITest::MakeSprite(40, 50, Rect::Make(0, 0, 40, 50));
    image->set_sprite(tile);
    image->set_type(ImageType::Tiled);
    std::vector<Corner> tiles = Geometry(image);
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_TRUE(Near(std::vector<Corner>(tiles.begin() + 8, tiles.end()), QuadCorners(80, 0, 100, 50, 0, 0, 0.5f, 1)));

    // A tile so small that the rect needs more quads than a mesh holds: one error, nothing drawn.
    Ref<Sprite> speck = UITest::MakeSprite(1, 1, Rect::Make(0, 0, 0.25f, 0.25f));
    image->set_sprite(speck);
    LogCapture log;
    EXPECT_EQ(Geometry(image).size(), 0u);
    EXPECT_EQ(Geometry(image).size(), 0u);
    EXPECT_EQ(log.Size(), 1u);
}

TEST(UIImage, SimpleAspectNativeSizeAndLayout)
{
    ImageScene scene;
    Ref<Sprite> sprite = UITest::MakeSprite(200, 100, Rect::Make(0, 0, 200, 100));
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 100, 100), sprite);
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(0, 0, 100, 100, 0, 0, 1, 1)));
    image->set_preserveAspect(true);
    // 2:1 in a square, pivot at the bottom: the height halves.
    EXPECT_TRUE(Near(Geometry(image), QuadCorners(0, 0, 100, 50, 0, 0, 1, 1)));
    EXPECT_EQ(image->get_preferredWidth(), 200.0f);
    EXPECT_EQ(image->get_preferredHeight(), 100.0f);
    image->MatchNativeSize();
    Ref<RectTransform> rect = UITest::RectOf(image->get_gameObject());
    EXPECT_EQ(rect->get_sizeDelta(), (Vector2{200, 100}));
    EXPECT_EQ(rect->get_anchorMax(), rect->get_anchorMin());

    // A sprite under half a pixel does not divide by zero.
    Ref<Sprite> tiny = UITest::MakeSprite(1, 1, Rect::Make(0, 0, 0.25f, 0.25f));
    image->set_sprite(tiny);
    for (const Corner& c : Geometry(image))
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));

    // No sprite: the base quad and no preferred size.
    image->set_sprite(nullptr);
    EXPECT_EQ(image->get_preferredWidth(), 0.0f);
    EXPECT_EQ(Geometry(image).size(), 4u);
}

TEST(UIImage, AlphaHitTest)
{
    ImageScene scene;
    // The left half of the texture is transparent.
    Ref<Sprite> sprite = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8), Vector4{},
                                            [](int x, int) { return x < 4 ? 0.0f : 1.0f; });
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 80, 80), sprite);
    UITest::Frame();
    EXPECT_TRUE(image->AcceptsRaycastAt(Vector2{10, 40}, nullptr));
    image->set_alphaHitThreshold(0.5f);
    EXPECT_FALSE(image->AcceptsRaycastAt(Vector2{10, 40}, nullptr));
    EXPECT_TRUE(image->AcceptsRaycastAt(Vector2{70, 40}, nullptr));
}

TEST(UIRawImage, NativeSizeAndSetters)
{
    ImageScene scene;
    Ref<GameObject> go = MakeUIObject("Raw", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<RawImage> raw = go->AddComponent<RawImage>();
    Ref<Sprite> sprite = UITest::MakeSprite(5, 4, Rect::Make(0, 0, 5, 4));
    raw->set_texture(sprite->get_texture());
    raw->set_uvRect(Rect::Make(0, 0, 0.5f, 1));
    raw->MatchNativeSize();
    // round(2.5) is 2: halves go to even.
    EXPECT_EQ(UITest::RectOf(go)->get_sizeDelta(), (Vector2{2, 4}));
    UITest::Frame();
    raw->set_uvRect(Rect::Make(0, 0, 0.5f, 1));
    raw->set_texture(sprite->get_texture());
    EXPECT_FALSE(raw->VerticesDirty());
}

namespace
{
// What the renderer was last given, as bytes: the vertex block, the indices, the sub-meshes and
// the bounds.
std::vector<uint8_t> RendererGeometryBytes(const Ref<Graphic>& graphic)
{
    auto* renderer = static_cast<const ::UI::CanvasRenderer*>(GetCachedNativePointer(graphic->get_canvasRenderer().Get()));
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    // A renderer drawing from its canvas's geometry block owns the range its one sub-mesh names:
    // that range, its triangles numbered from its first vertex, are its bytes.
    const bool inBlock = renderer->IsInGeometryBlock();
    const SubMesh* blockRange = inBlock && renderer->GetSubMeshes().size() == 1 ? &renderer->GetSubMeshes()[0] : nullptr;
    EXPECT_EQ(inBlock, blockRange != nullptr);
    if (const SharedMeshData* geometry = renderer->GetGeometry())
    {
        const VertexData& data = geometry->m_VertexData;
        if (blockRange != nullptr)
        {
            const uint32_t header[2] = {blockRange->vertexCount, data.GetChannelMask()};
            append(header, sizeof(header));
            const size_t stride = size_t(data.GetStream(0).stride);
            append(data.GetDataPtr() + blockRange->firstVertex * stride, blockRange->vertexCount * stride);
            for (uint32_t i = 0; i < blockRange->indexCount; ++i)
            {
                uint16_t index;
                std::memcpy(&index, geometry->m_IndexBuffer.data() + blockRange->firstByte + i * 2, 2);
                index = uint16_t(index - uint16_t(blockRange->firstVertex));
                append(&index, 2);
            }
        }
        else
        {
            const uint32_t header[2] = {data.GetVertexCount(), data.GetChannelMask()};
            append(header, sizeof(header));
            append(data.GetDataPtr(), data.GetDataSize());
            append(geometry->m_IndexBuffer.data(), geometry->m_IndexBuffer.size());
        }
    }
    for (const SubMesh& sub : renderer->GetSubMeshes())
    {
        const uint32_t range[4] = {sub.indexCount, sub.firstVertex - (blockRange != nullptr ? blockRange->firstVertex : 0),
                                   sub.vertexCount, sub.firstByte - (blockRange != nullptr ? blockRange->firstByte : 0)};
        append(range, sizeof(range));
    }
    append(&renderer->GetLocalBounds(), sizeof(MinMaxBounds));
    return bytes;
}

// Rebuilds the graphic's vertices now, in place or through the vertex buffer.
std::vector<uint8_t> RebuildBytes(const Ref<Graphic>& graphic, bool inPlace)
{
    Graphic::SetRebuildInPlace(inPlace);
    graphic->MarkVerticesDirty();
    CanvasRebuildQueue::RunRebuildPass();
    Graphic::SetRebuildInPlace(true);
    return RendererGeometryBytes(graphic);
}

// A 40 x 30 image of a plain 30 x 20 sprite in the scene, drawn and rebuilt in place, then given a
// new colour: a rebuild is due.
Ref<Image> RebuiltThenTinted(ImageScene& scene)
{
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 40, 30), plain);
    UITest::Frame();
    RebuildBytes(image, true);
    image->set_color(Color::Make(0.25f, 0.5f, 0.75f, 0.4f));
    return image;
}
} // namespace

TEST(UIImage, RebuildsInPlaceGiveTheRendererTheVertexBuffersBytes)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    // A sprite over part of its texture, with an uneven border: padding-free, but outer and inner
    // coordinates inside the texture.
    Ref<Sprite> part = UITest::MakeSprite(64, 64, Rect::Make(8, 4, 40, 30), Vector4{3, 7, 11, 2});
    struct Case
    {
        const char* name;
        Ref<Sprite> sprite;
        ImageType type;
        Rect rect;
        bool preserveAspect, fillCenter;
        Color colour;
        bool inPlace; // whether the in-place path takes it
    };
    const Color white = Color::Make(1, 1, 1, 1), tint = Color::Make(0.25f, 0.5f, 0.75f, 0.4f);
    const Case cases[] = {
        {"simple", plain, ImageType::Simple, Rect::Make(3, 5, 40, 30), false, true, white, true},
        {"simple, aspect kept", plain, ImageType::Simple, Rect::Make(3, 5, 40, 60), true, true, tint, true},
        {"no sprite", nullptr, ImageType::Simple, Rect::Make(0, 0, 17, 9), false, true, tint, true},
        {"sliced", bordered, ImageType::Sliced, Rect::Make(2, 3, 100, 50), false, true, white, true},
        {"sliced without centre", bordered, ImageType::Sliced, Rect::Make(2, 3, 100, 50), false, false, tint, true},
        {"sliced, borders squeezed", bordered, ImageType::Sliced, Rect::Make(0, 0, 12, 7), false, true, white, true},
        {"sliced, part of a texture", part, ImageType::Sliced, Rect::Make(1, 1, 77, 41), false, true, tint, true},
        {"sliced without a border", plain, ImageType::Sliced, Rect::Make(0, 0, 50, 40), true, true, white, true},
        {"no area", plain, ImageType::Simple, Rect::Make(0, 0, -4, 10), false, true, white, true},
        {"tiled (general path)", plain, ImageType::Tiled, Rect::Make(0, 0, 70, 50), false, true, white, false},
        {"filled (general path)", plain, ImageType::Filled, Rect::Make(0, 0, 70, 50), false, true, white, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Image> image = scene.Make(c.rect, c.sprite);
        image->set_type(c.type);
        image->set_preserveAspect(c.preserveAspect);
        image->set_fillCenter(c.fillCenter);
        image->set_color(c.colour);
        UITest::RectOf(image->get_gameObject())->set_pivot(Vector2{0.3f, 0.7f});
        UITest::Frame();
        const uint64_t before = Graphic::GetInPlaceRebuildCount();
        const std::vector<uint8_t> inPlace = RebuildBytes(image, true);
        EXPECT_EQ(Graphic::GetInPlaceRebuildCount() - before, c.inPlace ? 1u : 0u);
        EXPECT_EQ(inPlace, RebuildBytes(image, false));
    }

    // The canvas's reference pixels per unit scale the sliced borders.
    Ref<Image> sliced = scene.Make(Rect::Make(0, 0, 90, 60), bordered);
    sliced->set_type(ImageType::Sliced);
    scene.canvas->GetComponent<Canvas>()->set_referencePixelsPerUnit(40.0f);
    UITest::Frame();
    EXPECT_EQ(RebuildBytes(sliced, true), RebuildBytes(sliced, false));
    scene.canvas->GetComponent<Canvas>()->set_referencePixelsPerUnit(100.0f);

    // A raw image, with and without a texture.
    Ref<RawImage> raw = MakeUIObject("Raw", scene.canvas, Rect::Make(4, 4, 30, 20))->AddComponent<RawImage>();
    raw->set_texture(plain->get_texture());
    raw->set_uvRect(Rect::Make(0.25f, 0.1f, 0.5f, 0.8f));
    raw->set_color(tint);
    UITest::Frame();
    EXPECT_EQ(RebuildBytes(raw, true), RebuildBytes(raw, false));
    raw->set_texture(nullptr);
    UITest::Frame();
    EXPECT_EQ(RebuildBytes(raw, true), RebuildBytes(raw, false));

    // A mesh effect sends the graphic down the general path; once it is gone, in place again.
    Ref<Image> shadowed = scene.Make(Rect::Make(0, 0, 30, 30), plain);
    Ref<Shadow> shadow = shadowed->get_gameObject()->AddComponent<Shadow>();
    UITest::Frame();
    uint64_t before = Graphic::GetInPlaceRebuildCount();
    const std::vector<uint8_t> withShadow = RebuildBytes(shadowed, true);
    EXPECT_EQ(Graphic::GetInPlaceRebuildCount(), before);
    EXPECT_EQ(withShadow, RebuildBytes(shadowed, false));
    ObjectAPI::DestroyImmediate(shadow);
    UITest::Frame();
    before = Graphic::GetInPlaceRebuildCount();
    EXPECT_EQ(RebuildBytes(shadowed, true), RebuildBytes(shadowed, false));
    EXPECT_EQ(Graphic::GetInPlaceRebuildCount() - before, 1u);

    // A text (a graphic class that does not fill in place) makes its glyphs the general way.
    Ref<Text> label = MakeUIObject("Label", scene.canvas, Rect::Make(0, 0, 40, 20))->AddComponent<Text>();
    label->set_font(UITest::MakeStaticFont());
    label->set_text(System::String::New("AB"));
    UITest::Frame();
    before = Graphic::GetInPlaceRebuildCount();
    EXPECT_EQ(RebuildBytes(label, true), RebuildBytes(label, false));
    EXPECT_EQ(Graphic::GetInPlaceRebuildCount(), before);

    // A canvas that snaps to pixels goes the general way.
    scene.canvas->GetComponent<Canvas>()->set_pixelPerfect(true);
    UITest::Frame();
    before = Graphic::GetInPlaceRebuildCount();
    EXPECT_EQ(RebuildBytes(sliced, true), RebuildBytes(sliced, false));
    EXPECT_EQ(Graphic::GetInPlaceRebuildCount(), before);
}

namespace UIImageTests
{
// An image class of a game's own: it may draw differently, so it is rebuilt through its graphic.
class DerivedImage : public Image
{
    ZORVO_CLASS(DerivedImage, Image)
    void Ctor() { Image::Ctor(); }
};
ZORVO_DEFINE_CLASS_IN(DerivedImage, "UITests.dll", "UITests", "DerivedImage")
{
    ZORVO_CTOR()
}
} // namespace UIImageTests

// Images keep what their rebuild reads in a native record, which the pass fills from without
// visiting them: after each change the record must give the general path's bytes, or the image
// must go the general way.
TEST(UIImage, RecordRebuildsFollowChangesMadeBetweenPasses)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<Sprite> part = UITest::MakeSprite(64, 64, Rect::Make(8, 4, 40, 30), Vector4{3, 7, 11, 2});
    Ref<GameObject> otherCanvas = MakeCanvas("Other canvas");
    otherCanvas->GetComponent<Canvas>()->set_referencePixelsPerUnit(40.0f);
    const Color tint = Color::Make(0.25f, 0.5f, 0.75f, 0.4f);
    auto rendererOf = [](const Ref<Image>& image) { return image->get_canvasRenderer(); };
    struct Case
    {
        const char* name;
        ImageType type;
        Ref<Sprite> sprite;
        std::function<void(const Ref<Image>&)> change;
        // Whether the next pass rebuilds it from its record, and the pass after that.
        bool fromRecord, thenFromRecord;
    };
    const Case cases[] = {
        {"colour", ImageType::Simple, plain, [&](const Ref<Image>& i) { i->set_color(tint); }, true, true},
        {"aspect kept", ImageType::Simple, plain, [&](const Ref<Image>& i) { i->set_preserveAspect(true); }, true, true},
        {"sliced, no centre", ImageType::Sliced, bordered, [&](const Ref<Image>& i) { i->set_fillCenter(false); }, true, true},
        {"rect resized", ImageType::Sliced, bordered,
         [&](const Ref<Image>& i) { UITest::RectOf(i->get_gameObject())->set_sizeDelta(Vector2{14, 9}); }, true, true},
        {"pivot moved", ImageType::Simple, plain,
         [&](const Ref<Image>& i) { UITest::RectOf(i->get_gameObject())->set_pivot(Vector2{0.9f, 0.1f}); }, true, true},
        {"flipped", ImageType::Sliced, part,
         [&](const Ref<Image>& i) { UITest::RectOf(i->get_gameObject())->set_localScale(Vector3{-1, 1, 1}); }, true, true},
        {"clipped", ImageType::Simple, plain,
         [&](const Ref<Image>& i) { rendererOf(i)->EnableRectClipping(Rect::Make(0, 0, 5, 5)); }, true, true},
        // The sprite setters also dirty the material: the queue rebuilds it once, then the record.
        {"sprite changed", ImageType::Sliced, plain, [&](const Ref<Image>& i) { i->set_sprite(part); }, false, true},
        {"override sprite", ImageType::Sliced, bordered, [&](const Ref<Image>& i) { i->set_overrideSprite(part); }, false, true},
        {"sprite removed", ImageType::Simple, plain, [&](const Ref<Image>& i) { i->set_sprite(nullptr); }, false, true},
        // Read from the canvas at every pass.
        {"canvas pixels per unit", ImageType::Sliced, bordered,
         [&](const Ref<Image>& i) { i->get_canvas()->set_referencePixelsPerUnit(25.0f); }, true, true},
        // The world changed under the record: the general way, which takes it again.
        {"moved to another canvas", ImageType::Sliced, bordered,
         [&](const Ref<Image>& i) { UITest::RectOf(i->get_gameObject())->SetParent(UITest::RectOf(otherCanvas), false); },
         false, true},
        {"mesh effect added", ImageType::Simple, plain, [&](const Ref<Image>& i) { i->get_gameObject()->AddComponent<Shadow>(); },
         false, false},
        {"made general", ImageType::Simple, plain, [&](const Ref<Image>& i) { i->set_type(ImageType::Tiled); }, false, false},
        {"canvas snaps to pixels", ImageType::Simple, plain,
         [&](const Ref<Image>& i) { i->get_canvas()->set_pixelPerfect(true); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Image> image = scene.Make(Rect::Make(3, 5, 40, 30), c.sprite);
        image->set_type(c.type);
        // The first rebuild looks for mesh modifiers; the next, in place, takes the record.
        UITest::Frame();
        RebuildBytes(image, true);
        for (int pass = 0; pass < 2; ++pass)
        {
            if (pass == 0)
                c.change(image);
            const uint64_t before = Graphic::GetRecordRebuildCount();
            Graphic::SetRebuildInPlace(true);
            image->MarkVerticesDirty();
            CanvasRebuildQueue::RunRebuildPass();
            EXPECT_EQ(Graphic::GetRecordRebuildCount() - before, (pass == 0 ? c.fromRecord : c.thenFromRecord) ? 1u : 0u)
                << "pass " << pass;
            const std::vector<uint8_t> bytes = RendererGeometryBytes(image);
            EXPECT_EQ(bytes, RebuildBytes(image, false)) << "pass " << pass;
            // The general rebuild dropped the record: the next in-place one takes it again.
            RebuildBytes(image, true);
        }
        scene.canvas->GetComponent<Canvas>()->set_pixelPerfect(false);
        scene.canvas->GetComponent<Canvas>()->set_referencePixelsPerUnit(100.0f);
        UITest::DestroyNow(image->get_gameObject());
    }

    // A sprite destroyed after the mark, before the pass: the image draws no sprite, as the
    // general path does.
    Ref<Sprite> doomed = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 50, 40), doomed);
    image->set_type(ImageType::Sliced);
    UITest::Frame();
    RebuildBytes(image, true);
    image->MarkVerticesDirty();
    ObjectAPI::DestroyImmediate(doomed);
    uint64_t before = Graphic::GetRecordRebuildCount();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), before);
    EXPECT_EQ(RendererGeometryBytes(image), RebuildBytes(image, false));

    // Culled: the vertices stay out of date until it is shown and marked again.
    RebuildBytes(image, true);
    rendererOf(image)->set_cull(true);
    UITest::RectOf(image->get_gameObject())->set_sizeDelta(Vector2{20, 20});
    before = Graphic::GetRecordRebuildCount();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), before);
    EXPECT_TRUE(image->VerticesDirty());
    rendererOf(image)->set_cull(false);
    image->MarkVerticesDirty();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_FALSE(image->VerticesDirty());
    EXPECT_EQ(Graphic::GetRecordRebuildCount() - before, 1u);
    EXPECT_EQ(RendererGeometryBytes(image), RebuildBytes(image, false));

    // Disabled while marked: still out of date, and rebuilt when it comes back.
    RebuildBytes(image, true);
    image->set_color(tint);
    image->set_enabled(false);
    EXPECT_TRUE(image->VerticesDirty());
    CanvasRebuildQueue::RunRebuildPass();
    image->set_enabled(true);
    UITest::Frame();
    EXPECT_FALSE(image->VerticesDirty());
    EXPECT_EQ(RendererGeometryBytes(image), RebuildBytes(image, false));

    // A class derived from the image never takes the record path.
    Ref<UIImageTests::DerivedImage> derived =
        MakeUIObject("Derived", scene.canvas, Rect::Make(0, 0, 30, 30))->AddComponent<UIImageTests::DerivedImage>();
    derived->set_sprite(plain);
    UITest::Frame();
    before = Graphic::GetRecordRebuildCount();
    EXPECT_EQ(RebuildBytes(derived, true), RebuildBytes(derived, false));
    RebuildBytes(derived, true);
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), before);
    UITest::DestroyNow(otherCanvas);
}

// A disabled image rebuilt by a direct call keeps no native record: a later mark of it is ignored,
// as any disabled graphic's is, instead of refilling its renderer from the record.
TEST(UIImage, DisabledImageRebuiltDirectlyIgnoresLaterMarks)
{
    ImageScene scene;
    Ref<Image> image = RebuiltThenTinted(scene);
    image->set_enabled(false);
    EXPECT_TRUE(image->VerticesDirty());
    image->Rebuild(RebuildStage::GraphicPrepare);
    const std::vector<uint8_t> bytes = RendererGeometryBytes(image);
    const uint64_t before = Graphic::GetRecordRebuildCount();
    image->set_color(Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), before);
    EXPECT_EQ(RendererGeometryBytes(image), bytes);
}

// An image switched to the legacy mesh path after a mark is rebuilt that way by the next pass,
// not from the record it kept.
TEST(UIImage, SwitchToLegacyMeshPathAfterAMarkIsRebuiltTheLegacyWay)
{
    ImageScene scene;
    Ref<Image> image = RebuiltThenTinted(scene);
    image->set_legacyMeshPath(true);
    const uint64_t before = Graphic::GetInPlaceRebuildCount();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetInPlaceRebuildCount(), before);
    EXPECT_FALSE(image->VerticesDirty());
    image->set_legacyMeshPath(false);
    EXPECT_EQ(RendererGeometryBytes(image), RebuildBytes(image, false));
}

// A mark through a standing record reads nothing of the image: a field the record copies that is
// written other than through its setter must still reach the next rebuild (an animation and a read
// write in place and say so; a reflection write moves every record on), and a listener added later
// is still called at every mark.
TEST(UIImage, StandingRecordsFollowFieldsWrittenInPlace)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    // Over part of its texture, with a border: a sliced image of it draws nine quads.
    Ref<Sprite> part = UITest::MakeSprite(64, 64, Rect::Make(8, 4, 40, 30), Vector4{3, 7, 11, 2});
    Ref<Image> donor = scene.Make(Rect::Make(0, 0, 10, 10), part);
    donor->set_color(Color::Make(0.25f, 0.5f, 0.75f, 0.4f));
    donor->set_type(ImageType::Sliced);
    const System::FieldDef* colourField = Graphic::StaticClass()->FindField("m_Color");
    const System::FieldDef* spriteField = Image::StaticClass()->FindField("m_Sprite");
    const System::FieldDef* typeField = Image::StaticClass()->FindField("m_Type");
    ASSERT_NE(colourField, nullptr);
    ASSERT_NE(spriteField, nullptr);
    ASSERT_NE(typeField, nullptr);
    // The donor's value of a field, copied in place as an animation or a read would.
    auto copyInPlace = [&donor](const Ref<Image>& image, const System::FieldDef* field, size_t size) {
        std::memcpy(field->AddressIn(image.Get()), field->AddressIn(donor.Get()), size);
    };
    auto reflect = [&donor](const Ref<Image>& image, const System::FieldDef* field) {
        Ref<System::Reflection::FieldInfo> info = System::Reflection::FieldInfo::Of(field);
        info->SetValue(Ref<System::Object>(image.Get()), info->GetValue(Ref<System::Object>(donor.Get())));
    };
    struct Case
    {
        const char* name;
        Ref<Sprite> sprite;
        std::function<void(const Ref<Image>&)> write;
    };
    const Case cases[] = {
        {"colour animated", plain,
         [&](const Ref<Image>& i) {
             copyInPlace(i, colourField, sizeof(Color));
             i->OnDidApplyAnimationProperties();
         }},
        {"type read", part,
         [&](const Ref<Image>& i) {
             copyInPlace(i, typeField, sizeof(ImageType));
             i->OnAfterDeserialize();
         }},
        {"colour by reflection", plain, [&](const Ref<Image>& i) { reflect(i, colourField); }},
        {"sprite by reflection", plain, [&](const Ref<Image>& i) { reflect(i, spriteField); }},
        {"type by reflection", part, [&](const Ref<Image>& i) { reflect(i, typeField); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Image> image = scene.Make(Rect::Make(3, 5, 40, 30), c.sprite);
        UITest::Frame();
        // In place, then a mark that takes the fields and one that only lists the record.
        RebuildBytes(image, true);
        RebuildBytes(image, true);
        const uint64_t before = Graphic::GetRecordRebuildCount();
        const std::vector<uint8_t> old = RebuildBytes(image, true);
        EXPECT_EQ(Graphic::GetRecordRebuildCount() - before, 1u);
        c.write(image);
        image->MarkVerticesDirty();
        CanvasRebuildQueue::RunRebuildPass();
        const std::vector<uint8_t> bytes = RendererGeometryBytes(image);
        EXPECT_NE(bytes, old);
        EXPECT_EQ(bytes, RebuildBytes(image, false));
        UITest::DestroyNow(image->get_gameObject());
    }

    // A listener added while the record stands is called at each mark, and the record still
    // rebuilds.
    Ref<Image> image = scene.Make(Rect::Make(3, 5, 40, 30), plain);
    UITest::Frame();
    RebuildBytes(image, true);
    RebuildBytes(image, true);
    int calls = 0;
    image->AddVerticesDirtyListener(ZorvoAction::New([&calls] { ++calls; }));
    const uint64_t before = Graphic::GetRecordRebuildCount();
    for (int i = 0; i < 2; ++i)
    {
        image->MarkVerticesDirty();
        CanvasRebuildQueue::RunRebuildPass();
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Graphic::GetRecordRebuildCount() - before, 2u);
    EXPECT_EQ(RendererGeometryBytes(image), RebuildBytes(image, false));
}

namespace
{
// What a canvas drew last, as bytes: its draw ranges, batches, vertices and indices.
std::vector<uint8_t> CanvasDrawBytes(const Ref<GameObject>& canvasObject)
{
    auto* canvas = static_cast<::UI::Canvas*>(GetCachedNativePointer(canvasObject->GetComponent<Canvas>().Get()));
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const CanvasBatchOutput& out = canvas->GetBatches();
    append(out.ranges.data(), out.ranges.size() * sizeof(CanvasDrawRange));
    append(out.batches.data(), out.batches.size() * sizeof(CanvasBatch));
    append(canvas->GetBatchVertices().data(), size_t(out.vertexTotal) * sizeof(::UIVertex));
    append(canvas->GetBatchIndices().data(), size_t(out.indexTotal) * sizeof(uint16_t));
    return bytes;
}

// The canvas draws what it drew last when the general path (no rebuild in place, no geometry blocks)
// redraws it after `markAll`; then both are on again and everything is marked three times over.
template<class MarkAll>
void ExpectTheGeneralPathDrawsTheSame(const Ref<GameObject>& canvas, MarkAll markAll)
{
    const std::vector<uint8_t> drawn = CanvasDrawBytes(canvas);
    Graphic::SetRebuildInPlace(false);
    ::UI::CanvasRenderer::SetGeometryBlocksEnabled(false);
    markAll();
    EXPECT_EQ(drawn, CanvasDrawBytes(canvas));
    Graphic::SetRebuildInPlace(true);
    ::UI::CanvasRenderer::SetGeometryBlocksEnabled(true);
    for (int i = 0; i < 3; ++i)
        markAll();
}

const ::UI::CanvasRenderer& NativeRenderer(const Ref<Graphic>& graphic)
{
    return *static_cast<const ::UI::CanvasRenderer*>(GetCachedNativePointer(graphic->get_canvasRenderer().Get()));
}

bool InBlock(const Ref<Graphic>& graphic)
{
    return NativeRenderer(graphic).IsInGeometryBlock();
}
} // namespace

// Quads written through the block reach the canvas when nothing else on it changes (a colour alone:
// no renderer is marked, no other graphic rebuilds), and an image whose block range was given back
// (its renderer cleared by a script) and taken by another renderer writes a range of its own, not
// the other's. Each compared with the general path's drawing of the same scene.
TEST(UIImage, QuadsWrittenThroughTheBlockAloneReachTheCanvasAndTheirOwnRange)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<Image> a = scene.Make(Rect::Make(0, 0, 40, 30), plain);
    Ref<Image> b = scene.Make(Rect::Make(50, 0, 40, 30), plain);
    Ref<Image> c = scene.Make(Rect::Make(100, 0, 60, 40), bordered);
    c->set_type(ImageType::Sliced);
    const std::vector<Ref<Image>> images{a, b, c};
    auto markAll = [&] {
        for (const Ref<Image>& image : images)
            image->MarkVerticesDirty();
        UITest::Frame();
    };
    auto matchesTheGeneralPath = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const Ref<Image>& image : images)
            EXPECT_EQ(NativeRenderer(image).GetDirtyWord(), 0) << "a frame syncs every change";
        ExpectTheGeneralPathDrawsTheSame(scene.canvas, markAll);
        for (const Ref<Image>& image : images)
            EXPECT_TRUE(InBlock(image));
    };
    for (int i = 0; i < 3; ++i)
        markAll();
    matchesTheGeneralPath("as made");

    const uint64_t writes = ::UI::CanvasRenderer::GetRangeWriteCount();
    b->set_color(Color::Make(0.2f, 0.4f, 0.6f, 0.8f));
    UITest::Frame();
    EXPECT_EQ(::UI::CanvasRenderer::GetRangeWriteCount(), writes + 1) << "written through the block alone";
    matchesTheGeneralPath("re-coloured");

    // a's range (four vertices) is given back; c, made simple, takes it; a is drawn again.
    const int32_t aRange = NativeRenderer(a).GetGeometryBlockRange();
    a->get_canvasRenderer()->Clear();
    c->set_type(ImageType::Simple);
    UITest::Frame();
    EXPECT_EQ(NativeRenderer(c).GetGeometryBlockRange(), aRange);
    // Its materials back first (through the queue, which would rebuild marked vertices too), then its
    // vertices from its record, which still names the range.
    a->MarkMaterialDirty();
    UITest::Frame();
    a->MarkVerticesDirty();
    UITest::Frame();
    EXPECT_TRUE(InBlock(a));
    EXPECT_NE(NativeRenderer(a).GetGeometryBlockRange(), aRange);
    markAll();
    matchesTheGeneralPath("range taken by another");
}

// A culled image whose renderer draws from the block is left as it is by the pass (the renderer's
// cull flag is read where the block keeps it) until it is shown and marked again.
TEST(UIImage, ACulledImageInTheBlockWaitsUntilItIsShown)
{
    ImageScene scene;
    Ref<Image> image = scene.Make(Rect::Make(0, 0, 40, 30), UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20)));
    for (int i = 0; i < 4; ++i)
    {
        image->MarkVerticesDirty();
        UITest::Frame();
    }
    ASSERT_TRUE(InBlock(image));
    const uint64_t records = Graphic::GetRecordRebuildCount(), writes = ::UI::CanvasRenderer::GetRangeWriteCount();
    image->get_canvasRenderer()->set_cull(true);
    image->MarkVerticesDirty();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), records) << "a culled image was rebuilt";
    EXPECT_EQ(::UI::CanvasRenderer::GetRangeWriteCount(), writes);
    UITest::Frame();
    image->get_canvasRenderer()->set_cull(false);
    image->MarkVerticesDirty();
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(Graphic::GetRecordRebuildCount(), records + 1);
    EXPECT_EQ(::UI::CanvasRenderer::GetRangeWriteCount(), writes + 1);
    UITest::Frame();
}

// Plain images drawn from their canvas's geometry block give the canvas the batches, vertices and
// indices the general path gives it, through changes made while they are in the block: a canvas
// with both kinds, resized, re-coloured, a sliced one without its centre (a range of another size),
// disabled and enabled again, moved to a nested canvas, a mesh effect added, the legacy mesh path,
// one destroyed in the middle of the block and its range taken by a new image, the nested canvas
// removed under its images, most of the block freed (laid out afresh). Each change is drawn in the
// four passes after it (a stale range shows in any), each compared with the general path's drawing
// of the same scene.
TEST(UIImage, CanvasGeometryBlockDrawsWhatTheGeneralPathDraws)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<GameObject> nested = MakeCanvas("Nested canvas");
    UITest::RectOf(nested)->SetParent(UITest::RectOf(scene.canvas), false);
    Ref<ZorvoEngine::Material> material;
    {
        // No device compiles the shader here: its error shader is missed (the batches do not care).
        LogCapture quiet;
        material = UITest::UIMaterial();
    }
    std::vector<Ref<Image>> images;
    auto make = [&](Rect rect, const Ref<Sprite>& sprite, ImageType type) {
        Ref<Image> image = scene.Make(rect, sprite);
        image->set_type(type);
        image->set_material(material);
        images.push_back(image);
        return image;
    };
    Ref<Image> simple = make(Rect::Make(0, 0, 40, 30), plain, ImageType::Simple);
    Ref<Image> sliced = make(Rect::Make(50, 0, 60, 40), bordered, ImageType::Sliced);
    Ref<Image> tiled = make(Rect::Make(0, 50, 70, 50), plain, ImageType::Tiled);
    Ref<Image> tinted = make(Rect::Make(120, 0, 30, 30), nullptr, ImageType::Simple);
    Ref<Image> hollow = make(Rect::Make(160, 0, 50, 50), bordered, ImageType::Sliced);
    Ref<Image> last = make(Rect::Make(220, 0, 20, 20), plain, ImageType::Simple);
    auto markAll = [&] {
        for (const Ref<Image>& image : images)
            if (image != nullptr)
                image->MarkVerticesDirty();
        UITest::Frame();
    };
    auto draws = [&] {
        std::vector<std::vector<uint8_t>> bytes{CanvasDrawBytes(scene.canvas)};
        if (nested != nullptr && nested->GetComponent<Canvas>() != nullptr)
            bytes.push_back(CanvasDrawBytes(nested));
        return bytes;
    };
    int steps = 0;
    auto step = [&](const char* name, const std::function<void()>& change, std::initializer_list<Ref<Image>> inBlock) {
        SCOPED_TRACE(name);
        // Into the block first: the first general rebuild looks for mesh modifiers, the next takes
        // the record, the one after that the block.
        markAll();
        markAll();
        markAll();
        // Every other change is made while quads written through the block wait for the canvas to
        // sync them (a rebuild pass without a frame): their renderers must take them on every road.
        if (steps++ % 2 == 1)
        {
            const uint64_t rangeWrites = ::UI::CanvasRenderer::GetRangeWriteCount();
            for (const Ref<Image>& image : images)
                if (image != nullptr)
                    image->MarkVerticesDirty();
            CanvasRebuildQueue::RunRebuildPass();
            EXPECT_GT(::UI::CanvasRenderer::GetRangeWriteCount(), rangeWrites) << "written through the block";
            for (const Ref<Image>& image : images)
                if (image != nullptr && InBlock(image))
                {
                    EXPECT_NE(NativeRenderer(image).GetDirtyWord() & ::UI::kDirtyMesh, 0)
                        << "a change waiting in the block is the renderer's";
                }
        }
        change();
        // A change of the world sends every record through its graphic once, and the next pass
        // takes it again: the block is drawn from again two passes on.
        std::vector<std::vector<std::vector<uint8_t>>> passes;
        for (int pass = 0; pass < 4; ++pass)
        {
            markAll();
            passes.push_back(draws());
            // A renderer draws only from the block of the canvas it is drawn in.
            for (const Ref<Image>& image : images)
                if (image != nullptr && InBlock(image))
                {
                    EXPECT_EQ(NativeRenderer(image).GetGeometryBlockCanvas(), NativeRenderer(image).GetCanvas())
                        << "pass " << pass << ", image " << (std::find(images.begin(), images.end(), image) - images.begin());
                }
        }
        for (const Ref<Image>& image : inBlock)
            EXPECT_TRUE(InBlock(image)) << "image " << (std::find(images.begin(), images.end(), image) - images.begin());
        EXPECT_FALSE(passes[0][0].empty());
        Graphic::SetRebuildInPlace(false);
        ::UI::CanvasRenderer::SetGeometryBlocksEnabled(false);
        markAll();
        for (const Ref<Image>& image : images)
            if (image != nullptr)
            {
                EXPECT_FALSE(InBlock(image)) << "the general path writes its own geometry";
            }
        const std::vector<std::vector<uint8_t>> general = draws();
        for (size_t pass = 0; pass < passes.size(); ++pass)
            EXPECT_EQ(passes[pass], general) << "pass " << pass << " after the change";
        Graphic::SetRebuildInPlace(true);
        ::UI::CanvasRenderer::SetGeometryBlocksEnabled(true);
    };
    step("as made", [] {}, {simple, sliced, tinted, hollow, last});
    EXPECT_FALSE(InBlock(tiled));
    step("resized and re-coloured",
         [&] {
             UITest::RectOf(simple->get_gameObject())->set_sizeDelta(Vector2{33, 17});
             tinted->set_color(Color::Make(0.25f, 0.5f, 0.75f, 0.4f));
         },
         {simple, tinted});
    // Nine quads to eight: a range of the new size, taken while in the block.
    step("without its centre", [&] { hollow->set_fillCenter(false); }, {hollow, sliced});
    step("made sliced", [&] {
        simple->set_type(ImageType::Sliced);
        simple->set_sprite(bordered);
    }, {sliced});
    step("disabled", [&] { sliced->set_enabled(false); }, {simple, tinted});
    step("enabled again", [&] { sliced->set_enabled(true); }, {simple});
    step("moved to the nested canvas", [&] { UITest::RectOf(hollow->get_gameObject())->SetParent(UITest::RectOf(nested), false); },
         {sliced});
    // A culled image is not rebuilt: its renderer leaves the block of the canvas it left by itself.
    step("culled, then moved back",
         [&] {
             hollow->get_canvasRenderer()->set_cull(true);
             UITest::RectOf(hollow->get_gameObject())->SetParent(UITest::RectOf(scene.canvas), false);
         },
         {sliced});
    hollow->get_canvasRenderer()->set_cull(false);
    step("mesh effect added", [&] { last->get_gameObject()->AddComponent<Shadow>(); }, {simple, sliced});
    EXPECT_FALSE(InBlock(last));
    step("legacy mesh path", [&] { tinted->set_legacyMeshPath(true); }, {simple, hollow});
    tinted->set_legacyMeshPath(false);
    step("destroyed in the middle", [&] { UITest::DestroyNow(sliced->get_gameObject()); }, {simple, hollow});
    step("a new image in the freed range", [&] { make(Rect::Make(60, 10, 45, 35), bordered, ImageType::Sliced); }, {simple});
    const ::UI::CanvasGeometryBlock* block =
        static_cast<::UI::Canvas*>(GetCachedNativePointer(scene.canvas->GetComponent<Canvas>().Get()))->FindGeometryBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_GT(block->GetStoresMade(), 1u) << "the block grew into a new store";
    step("moved to the nested canvas again", [&] { UITest::RectOf(simple->get_gameObject())->SetParent(UITest::RectOf(nested), false); },
         {simple});
    step("nested canvas removed under an image in its block", [&] { ObjectAPI::DestroyImmediate(nested->GetComponent<Canvas>()); },
         {simple});
    UITest::RectOf(simple->get_gameObject())->SetParent(UITest::RectOf(scene.canvas), false);
    UITest::DestroyNow(nested);

    // Most of a large block freed: the next new range lays the live ones out afresh.
    std::vector<Ref<Image>> many;
    for (int i = 0; i < 130; ++i)
        many.push_back(make(Rect::Make(float(i % 13) * 20.0f, 120.0f + float(i / 13) * 20.0f, 18, 18), bordered, ImageType::Sliced));
    step("many more", [] {}, {many.front(), many.back()});
    const uint32_t stores = block->GetStoresMade();
    // Made general (their ranges freed while the rest stay), then a range of a new size.
    step("laid out afresh",
         [&] {
             for (int i = 0; i < 125; ++i)
                 many[size_t(i)]->set_type(ImageType::Tiled);
             many.back()->set_fillCenter(false);
         },
         {many.back(), simple});
    EXPECT_GT(block->GetStoresMade(), stores);
}

// A row of plain images of one canvas and sprite is written as a run; every kind of image that
// must end one (another sprite, a bordered slice, no sprite, a culled renderer, a negative size)
// sits inside the row, beside ones that stay in it (preserve-aspect, another colour, a slice of a
// sprite without a border, a zero width). Each pass draws what the general path draws, and a
// culled image is not written.
TEST(UIImage, RunsOfLikeImagesDrawWhatTheGeneralPathDraws)
{
    ImageScene scene;
    Ref<Sprite> plain = UITest::MakeSprite(30, 20, Rect::Make(0, 0, 30, 20));
    Ref<Sprite> other = UITest::MakeSprite(16, 16, Rect::Make(2, 2, 12, 12));
    Ref<Sprite> bordered = UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10});
    Ref<ZorvoEngine::Material> material;
    {
        LogCapture quiet;
        material = UITest::UIMaterial();
    }
    std::vector<Ref<Image>> images;
    for (int i = 0; i < 16; ++i)
    {
        Ref<Image> image = scene.Make(Rect::Make(float(i) * 25.0f, float(i % 3) * 7.0f, 22, 18), plain);
        image->set_material(material);
        images.push_back(image);
    }
    images[2]->set_preserveAspect(true);
    images[3]->set_color(Color::Make(0.5f, 0.25f, 1.0f, 0.5f));
    images[4]->set_sprite(other);
    images[6]->set_type(ImageType::Sliced);
    images[7]->set_type(ImageType::Sliced);
    images[7]->set_sprite(bordered);
    images[9]->set_sprite(nullptr);
    images[12]->set_preserveAspect(true);
    auto markAll = [&] {
        for (const Ref<Image>& image : images)
            image->MarkVerticesDirty();
        UITest::Frame();
    };
    for (int i = 0; i < 3; ++i)
        markAll();
    for (const Ref<Image>& image : images)
        ASSERT_TRUE(InBlock(image));

    struct Change
    {
        const char* name;
        std::function<void()> make;
        int culled; // -1: none
    };
    const Change changes[] = {
        {"as made", [] {}, -1},
        {"resized inside the run", [&] { UITest::RectOf(images[11]->get_gameObject())->set_sizeDelta(Vector2{9, 31}); }, -1},
        {"culled inside the run", [] {}, 13},
        {"a zero width and a negative height",
         [&] {
             UITest::RectOf(images[1]->get_gameObject())->set_sizeDelta(Vector2{0, 18});
             UITest::RectOf(images[14]->get_gameObject())->set_sizeDelta(Vector2{22, -5});
         },
         -1},
        {"re-coloured and made plain again",
         [&] {
             images[5]->set_color(Color::Make(1, 0, 0, 1));
             images[4]->set_sprite(plain);
         },
         -1},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        change.make();
        // Taken again after the change (a change of the world sends records through their graphic).
        markAll();
        markAll();
        if (change.culled >= 0)
            images[size_t(change.culled)]->get_canvasRenderer()->set_cull(true);
        const uint64_t writes = ::UI::CanvasRenderer::GetRangeWriteCount();
        for (const Ref<Image>& image : images)
            image->MarkVerticesDirty();
        CanvasRebuildQueue::RunRebuildPass();
        if (change.culled >= 0)
        {
            // Every image but the culled one is written through the block alone.
            EXPECT_EQ(::UI::CanvasRenderer::GetRangeWriteCount() - writes, images.size() - 1);
            images[size_t(change.culled)]->get_canvasRenderer()->set_cull(false);
            markAll();
        }
        UITest::Frame();
        ExpectTheGeneralPathDrawsTheSame(scene.canvas, markAll);
    }
}
