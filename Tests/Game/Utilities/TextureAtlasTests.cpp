// The atlas model: texture entries' sizes, tints and sampling transforms, the atlas's shrinking,
// normalised rectangles and UV transforms.
#include "Game/Utilities/TextureAtlas.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
const bool gAtlasTextureClassRegistered = BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass);

using namespace Game::UMAUtility;
using ZorvoEngine::Color32;
using ZorvoEngine::Rect;

std::tuple<int, int, int, int> Bytes(Color32 c) { return {c.r, c.g, c.b, c.a}; }
std::tuple<float, float, float, float> Of(const UVScaleOffset& t) { return {t.scaleU, t.offsetU, t.scaleV, t.offsetV}; }

System::Ref<ZorvoEngine::Texture> AtlasTestTexture(int32_t w, int32_t h)
{
    System::Ref<ZorvoEngine::RenderTexture> t = System::New<ZorvoEngine::RenderTexture>();
    t->Ctor(w, h, 0);
    return t;
}

TEST(TextureAtlas, AFreshEntrySamplesItsWholeTextureUntinted)
{
    AtlasTextureEntry e;
    EXPECT_EQ(e.GetTextureCount(), 0);
    ZorvoEngine::Color so = e.GetScaleOffset();
    EXPECT_EQ(std::make_tuple(so.r, so.g, so.b, so.a), std::make_tuple(1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Bytes(e.GetMultiplier(0)), std::make_tuple(255, 255, 255, 255));
    EXPECT_EQ(Bytes(e.GetMultiplier(1)), std::make_tuple(255, 255, 255, 255));
    EXPECT_EQ(Bytes(e.GetAdditive(0)), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(e.GetArea(), 0.0f);
    EXPECT_EQ(e.GetWidth(), 0.0f);

    e.color = ZorvoEngine::Color{0.5f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(Bytes(e.GetMultiplier(0)), std::make_tuple(127, 255, 0, 255));
    EXPECT_EQ(Bytes(e.GetMultiplier(1)), std::make_tuple(255, 255, 255, 255));

    e.channelMultipliers = System::Array<Color32>::From({Color32{1, 2, 3, 4}});
    e.channelAdditives = System::Array<Color32>::From({Color32{5, 6, 7, 8}});
    EXPECT_EQ(Bytes(e.GetMultiplier(0)), std::make_tuple(1, 2, 3, 4));
    EXPECT_EQ(Bytes(e.GetAdditive(0)), std::make_tuple(5, 6, 7, 8));
    EXPECT_THROW(e.GetMultiplier(1), System::ManagedException);
    EXPECT_THROW(e.GetAdditive(1), System::ManagedException);

    e.slot = 3;
    e.Clear();
    EXPECT_EQ(e.slot, 3);
    EXPECT_EQ(e.channelMultipliers.Get(), nullptr);
    EXPECT_EQ(Bytes(e.GetMultiplier(0)), std::make_tuple(255, 255, 255, 255));
}

TEST(TextureAtlas, EntrySizesComeFromTheSourceRectangleOrTheFirstTexture)
{
    BehaviourTest::StartEngine();
    AtlasTextureEntry e;
    e.textures = System::Array<System::Ref<ZorvoEngine::Texture>>::From({AtlasTestTexture(256, 128)});
    EXPECT_EQ(e.GetTextureCount(), 1);
    EXPECT_EQ(e.GetArea(), 32768.0f);
    EXPECT_EQ(e.GetWidth(), 256.0f);
    EXPECT_EQ(e.GetHeight(), 128.0f);

    e.sourceRect = Rect::Make(64, 32, 128, 64);
    EXPECT_EQ(e.GetWidth(), 128.0f);
    EXPECT_EQ(e.GetArea(), 8192.0f);
    ZorvoEngine::Color so = e.GetScaleOffset();
    EXPECT_EQ(std::make_tuple(so.r, so.g, so.b, so.a), std::make_tuple(0.5f, 0.5f, 0.25f, 0.25f));
}

TEST(TextureAtlas, UVScaleOffsetFromMinMaxAndApply)
{
    UVScaleOffset t = UVScaleOffset::FromMinMax(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(Of(t), std::make_tuple(0.5f, 0.25f, 0.5f, 0.5f));
    ZorvoEngine::Vector2 uv = UVScaleOffset::Apply(t, ZorvoEngine::Vector2{1, 1});
    EXPECT_EQ(uv.x, 0.75f);
    EXPECT_EQ(uv.y, 1.0f);
    EXPECT_EQ(t.ToString(), "UVScaleOffset(scaleU 0.5, offsetU 0.25, scaleV 0.5, offsetV 0.5)");
}

TEST(TextureAtlas, ShrinkToFitHalvesWhileTheRectanglesFit)
{
    struct Case
    {
        const char* name;
        float scale;
        std::vector<Rect> rects;
        float w, h;
    };
    const Case cases[] = {
        {"reaching 200 and 300", 1.0f, {Rect::Make(0, 0, 200, 300)}, 256, 512},
        {"already scaled down", 0.5f, {Rect::Make(0, 0, 200, 300)}, 512, 512},
        {"exactly half fits", 1.0f, {Rect::Make(128, 0, 128, 64)}, 256, 64},
        {"no rectangles stop at one texel", 1.0f, {}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UMAAtlas atlas(512, 512);
        atlas.resolutionScale = ZorvoEngine::Vector2{c.scale, c.scale};
        for (const Rect& r : c.rects)
            atlas.rects.push_back(AtlasRect{std::make_shared<AtlasTextureEntry>(), r});
        atlas.ShrinkToFit();
        EXPECT_EQ(atlas.size.x, c.w);
        EXPECT_EQ(atlas.size.y, c.h);
    }
}

TEST(TextureAtlas, NormalisedRectanglesAndUVTransforms)
{
    BehaviourTest::StartEngine();
    UMAAtlas atlas(512, 512);
    atlas.resolutionScale = ZorvoEngine::Vector2{1, 1};
    auto entry = std::make_shared<AtlasTextureEntry>();
    entry->textures = System::Array<System::Ref<ZorvoEngine::Texture>>::From({AtlasTestTexture(256, 256)});
    atlas.rects.push_back(AtlasRect{entry, Rect::Make(256, 0, 256, 256)});

    std::vector<Rect> n = atlas.GetNormalizedRects();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(std::make_tuple(n[0].m_XMin, n[0].m_YMin, n[0].m_Width, n[0].m_Height),
              std::make_tuple(0.5f, 0.0f, 0.5f, 0.5f));
    std::vector<UVScaleOffset> t = atlas.GetUVTransforms();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(Of(t[0]), std::make_tuple(0.5f, 0.5f, 0.5f, 0.0f));

    // A source rectangle moves the rectangle's origin back by its offset at the atlas's scale.
    entry->sourceRect = Rect::Make(64, 0, 128, 256);
    t = atlas.GetUVTransforms();
    EXPECT_EQ(Of(t[0]), std::make_tuple(0.25f, 0.375f, 0.5f, 0.0f));

    atlas.rects.push_back(AtlasRect{nullptr, Rect::Make(0, 0, 1, 1)});
    EXPECT_THROW(atlas.GetUVTransforms(), System::ManagedException);

    UMAAtlas empty(0, 512);
    empty.rects.push_back(AtlasRect{entry, Rect::Make(0, 0, 1, 1)});
    EXPECT_TRUE(empty.GetNormalizedRects().empty());
    EXPECT_TRUE(empty.GetUVTransforms().empty());
}
} // namespace
