// The splat side of a terrain asset: control textures made for missing groups of four layers, the
// interleaved layer weights, and the base map and metallic map mixed from the layers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/ColorSpaceForTests.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TerrainSplat : public ::testing::Test
{
protected:
    void SetUp() override { StartCameraTestEngine(); }
    void TearDown() override
    {
        for (TerrainData* data : m_Data)
            DestroyObjectChecked(data);
        for (Texture2D* texture : m_Textures)
            DestroyObjectChecked(texture);
        m_Data.clear();
        m_Textures.clear();
        SetColorSpaceForTests(-1);
    }

    // A 16 x 16 unit terrain (one patch) with the given map resolutions.
    TerrainData* MakeTerrain(int alphamapResolution, int baseMapResolution)
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        m_Data.push_back(data);
        dynamic_array<int16_t> samples(kMemTempAlloc);
        samples.resize_initialized(17 * 17, 0);
        dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
        errors.push_back(0.0f);
        ranges.push_back(0.0f);
        ranges.push_back(0.0f);
        data->GetHeightmap().SetData(17, 17, 0, Vector3f(1, 1, 1), samples, errors, ranges);
        data->GetSplatDatabase().m_AlphamapResolution = alphamapResolution;
        data->GetSplatDatabase().m_BaseMapResolution = baseMapResolution;
        return data;
    }

    Texture2D* MakeTexture(int width, int height, int format, const std::vector<ColorRGBA32>& pixels, bool sRGB = false)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        texture->InitTexture(width, height, format, 0);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->SetStoredAsSRGBNoApply(sRGB);
        return texture;
    }
    Texture2D* Solid(const ColorRGBA32& colour, int format = kTexFormatRGBA32, bool sRGB = false)
    {
        return MakeTexture(2, 2, format, std::vector<ColorRGBA32>(4, colour), sRGB);
    }

    static SplatPrototype Layer(Texture2D* texture, float smoothness = 0.0f, const Vector4f& specularMetallic = Vector4f(0, 0, 0, 0))
    {
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(texture != nullptr ? texture->GetInstanceID() : 0);
        layer.tileSize = Vector2f(16, 16);
        layer.smoothness = smoothness;
        layer.specularMetallic = specularMetallic;
        return layer;
    }

    static ColorRGBA32 PixelOf(Texture2D* texture, int x, int y)
    {
        dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
        EXPECT_TRUE(texture->GetPixels32(0, pixels));
        return pixels[size_t(y) * size_t(texture->GetDataWidth()) + size_t(x)];
    }

    std::vector<TerrainData*> m_Data;
    std::vector<Texture2D*> m_Textures;
};

std::string Text(const ColorRGBA32& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
} // namespace

TEST_F(TerrainSplat, FiveLayersGetASecondEmptyControlTextureOfWhichOnlyRedCounts)
{
    TerrainData* data = MakeTerrain(4, 16);
    SplatDatabase& splat = data->GetSplatDatabase();
    for (int i = 0; i < 5; ++i)
        splat.m_Splats.push_back(Layer(nullptr));
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(4, 4, kTexFormatARGB32, std::vector<ColorRGBA32>(16, ColorRGBA32(1, 2, 3, 4)))->GetInstanceID()));

    splat.CreateMissingAlphaTextures();
    ASSERT_EQ(splat.m_AlphaTextures.size(), 2u);
    Texture2D* second = splat.GetAlphaTexture(1);
    ASSERT_NE(second, nullptr);
    m_Textures.push_back(second);
    EXPECT_EQ(second->GetName(), std::string("SplatAlpha 1"));
    EXPECT_EQ(second->GetDataWidth(), 4);
    EXPECT_EQ(second->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(Text(PixelOf(second, 3, 3)), "0,0,0,0");
    EXPECT_TRUE(splat.IsBasemapDirty());

    std::vector<ColorRGBA32> marked(16, ColorRGBA32(9, 8, 7, 6));
    second->SetPixels32(0, marked.data(), 16);
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    EXPECT_EQ(splat.GetAlphamaps(weights), 4);
    ASSERT_EQ(weights.size(), 5u * 16u);
    for (size_t t : {size_t(0), size_t(15)})
        EXPECT_EQ(std::vector<int>(weights.begin() + long(t * 5), weights.begin() + long(t * 5 + 5)), std::vector<int>({1, 2, 3, 4, 9})) << t;

    // A second call makes nothing more.
    splat.CreateMissingAlphaTextures();
    EXPECT_EQ(splat.m_AlphaTextures.size(), 2u);
}

TEST_F(TerrainSplat, ControlTexturesOfTheWrongSizeOrMissingAreReported)
{
    TerrainData* data = MakeTerrain(4, 16);
    SplatDatabase& splat = data->GetSplatDatabase();
    for (int i = 0; i < 5; ++i)
        splat.m_Splats.push_back(Layer(nullptr));
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(2, 2, kTexFormatARGB32, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 0, 0, 0)))->GetInstanceID()));
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(4, 4, kTexFormatARGB32, std::vector<ColorRGBA32>(16, ColorRGBA32(5, 0, 0, 0)))->GetInstanceID()));
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>());
    LogCapture log;
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    EXPECT_EQ(splat.GetAlphamaps(weights), 2) << "the first texture's width wins";
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please resave the terrain asset."));
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 1 texture size doesn't match to other alphamap textures."));
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 1 is invalid"));
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 2 is null"));
    ASSERT_EQ(weights.size(), 5u * 4u);
    EXPECT_EQ(weights[0], 255);
    EXPECT_EQ(weights[4], 0) << "the unreadable texture's layer weighs nothing";
}

TEST_F(TerrainSplat, MetallicMapIsAQuarterOfTheBaseMapAtMostTheAlphamap)
{
    struct Case
    {
        int alphamap, baseMap, metallic;
    };
    for (const Case& c : {Case{512, 512, 128}, Case{512, 64, 16}, Case{8, 64, 8}})
    {
        TerrainData* data = MakeTerrain(c.alphamap, c.baseMap);
        SplatDatabase& splat = data->GetSplatDatabase();
        splat.RecalculateBasemap(false);
        ASSERT_NE(splat.GetBasemap(), nullptr);
        ASSERT_NE(splat.GetMetallicMap(), nullptr);
        EXPECT_EQ(splat.GetBasemap()->GetDataWidth(), c.baseMap);
        EXPECT_EQ(splat.GetMetallicMap()->GetDataWidth(), c.metallic);
        EXPECT_TRUE(splat.GetBasemap()->HasMipMap());
        EXPECT_EQ(splat.GetBasemap()->GetHideFlags(), 61);
        EXPECT_EQ(Text(PixelOf(splat.GetBasemap(), 0, 0)), "255,255,255,255") << "no layers: white";
        EXPECT_FALSE(splat.IsBasemapDirty());
        // Rebuilt at the same size, the same textures are kept.
        Texture2D* base = splat.GetBasemap();
        splat.RecalculateBasemap(false);
        EXPECT_EQ(splat.GetBasemap(), base);
    }
}

TEST_F(TerrainSplat, BaseMapMixesTheLayersByTheirWeights)
{
    TerrainData* data = MakeTerrain(2, 8);
    SplatDatabase& splat = data->GetSplatDatabase();
    // Layer 0 red on the left column of the control texture, layer 1 blue (stored without alpha:
    // its smoothness becomes the alpha) on the right; layer 2 has no texture and weighs nothing.
    splat.m_Splats.push_back(Layer(Solid(ColorRGBA32(255, 0, 0, 255)), 0.0f, Vector4f(0, 0, 0, 1)));
    splat.m_Splats.push_back(Layer(Solid(ColorRGBA32(0, 0, 255, 255), kTexFormatRGB24), 0.5f, Vector4f(0, 0, 0, 0)));
    splat.m_Splats.push_back(Layer(nullptr));
    const ColorRGBA32 left(255, 0, 0, 0), right(0, 255, 0, 0);
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(2, 2, kTexFormatARGB32, {left, right, left, right})->GetInstanceID()));
    LogCapture log;
    splat.RecalculateBasemap(false);
    EXPECT_TRUE(log.Contains("TerrainData is missing splat texture 2."));
    Texture2D* base = splat.GetBasemap();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Text(PixelOf(base, 0, 0)), "254,0,0,254");
    EXPECT_EQ(Text(PixelOf(base, 3, 7)), "254,0,0,254");
    EXPECT_EQ(Text(PixelOf(base, 4, 0)), "0,0,254,126");
    EXPECT_EQ(Text(PixelOf(base, 7, 7)), "0,0,254,126");
    // Metallic map (2 x 2): layer 0 fully metallic on the left, layer 1 not on the right.
    EXPECT_EQ(Text(PixelOf(splat.GetMetallicMap(), 0, 1)), "254,254,254,254");
    EXPECT_EQ(Text(PixelOf(splat.GetMetallicMap(), 1, 1)), "0,0,0,254");
    // Without the metallic requirement the specular colours are mixed instead.
    splat.m_Splats[1].specularMetallic = Vector4f(1, 0, 0, 0);
    splat.SetMaterialRequiresMetallic(false);
    EXPECT_TRUE(splat.IsBasemapDirty());
    splat.UpdateBasemapIfDirty();
    EXPECT_EQ(Text(PixelOf(splat.GetMetallicMap(), 1, 1)), "254,0,0,254");
}

TEST_F(TerrainSplat, LinearColourSpaceMixesSRGBLayersInLinearAndAChangeRebuilds)
{
    TerrainData* data = MakeTerrain(1, 4);
    SplatDatabase& splat = data->GetSplatDatabase();
    splat.m_Splats.push_back(Layer(Solid(ColorRGBA32(255, 0, 0, 255), kTexFormatRGBA32, true)));
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(1, 1, kTexFormatARGB32, {ColorRGBA32(128, 0, 0, 0)})->GetInstanceID()));
    SetColorSpaceForTests(0);
    splat.RecalculateBasemap(false);
    EXPECT_EQ(PixelOf(splat.GetBasemap(), 1, 1).r, 127) << "gamma: integer mix";
    EXPECT_EQ(splat.GetBasemap()->GetStoredColorSpace(), 1) << "an sRGB layer makes the base map sRGB";
    SetColorSpaceForTests(1);
    // sqrt(128 / 255) * 255
    EXPECT_EQ(PixelOf(splat.GetBasemap(), 1, 1).r, 180) << "rebuilt on the next look-up";
    EXPECT_EQ(splat.m_ColorSpace, 1);
}

TEST_F(TerrainSplat, LayersTiledAlikeMixAsLayersSteppedOneByOne)
{
    // Two patterned layers of one size and tiling step across each row together; a third layer
    // tiled otherwise makes every layer step on its own. With no weight on the third layer both
    // mixes must give the same bytes, for control maps of RGBA32 and ARGB32 alike.
    std::vector<ColorRGBA32> checker, stripes;
    for (int i = 0; i < 16; ++i)
    {
        checker.push_back(((i % 4) + (i / 4)) % 2 != 0 ? ColorRGBA32(250, 40, 10, 255) : ColorRGBA32(20, 90, 200, 128));
        stripes.push_back(ColorRGBA32(uint8_t(16 * (i % 4)), uint8_t(60 * (i / 4)), 77, 200));
    }
    for (int format : {kTexFormatRGBA32, kTexFormatARGB32})
    {
        std::vector<Texture2D*> bases;
        for (bool apart : {false, true})
        {
            TerrainData* data = MakeTerrain(4, 32);
            SplatDatabase& splat = data->GetSplatDatabase();
            splat.m_Splats.push_back(Layer(MakeTexture(4, 4, kTexFormatRGBA32, checker)));
            splat.m_Splats.push_back(Layer(MakeTexture(4, 4, kTexFormatRGBA32, stripes)));
            splat.m_Splats.back().tileSize = Vector2f(16, 16);
            std::vector<ColorRGBA32> control;
            for (int i = 0; i < 16; ++i)
                control.push_back(ColorRGBA32(uint8_t(17 * i), uint8_t(255 - 17 * i), 0, 0));
            if (apart)
            {
                splat.m_Splats.push_back(Layer(Solid(ColorRGBA32(255, 255, 255, 255))));
                splat.m_Splats.back().tileSize = Vector2f(3, 5);
            }
            splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(4, 4, format, control)->GetInstanceID()));
            splat.RecalculateBasemap(false);
            ASSERT_NE(splat.GetBasemap(), nullptr);
            bases.push_back(splat.GetBasemap());
        }
        dynamic_array<ColorRGBA32> together(kMemTempAlloc), apart(kMemTempAlloc);
        ASSERT_TRUE(bases[0]->GetPixels32(0, together));
        ASSERT_TRUE(bases[1]->GetPixels32(0, apart));
        ASSERT_EQ(together.size(), 32u * 32u);
        ASSERT_EQ(apart.size(), together.size());
        int differing = 0;
        for (size_t i = 0; i < together.size(); ++i)
            differing += std::memcmp(&together[i], &apart[i], 4) != 0;
        EXPECT_EQ(differing, 0) << "format " << format;
        EXPECT_NE(Text(together[0]), Text(together[31])) << "the layers' patterns show";
    }
}
