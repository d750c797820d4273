// Shadow map set-up without a device: map sizes and formats from the viewport, the light's screen
// rectangle and the caps; cascade splits; the order of caster draw keys; the camera's map cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
class ShadowMapSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartCameraTestEngine();
        m_Saved = gGraphicsCaps;
        gGraphicsCaps.videoMemoryMB = 512.0f;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.maxCubeMapSize = 4096;
        gGraphicsCaps.hasRenderToCubemap = true;
        gGraphicsCaps.encodePointShadowsInRGBA = false;
        gGraphicsCaps.hasNativeShadowMaps = true;
        std::fill(std::begin(gGraphicsCaps.supportsRenderTextureFormat), std::end(gGraphicsCaps.supportsRenderTextureFormat), true);
    }
    void TearDown() override { gGraphicsCaps = m_Saved; }
    GraphicsCaps m_Saved;
};

TEST_F(ShadowMapSetup, MapSizesFollowTheViewportTheLightsRectangleAndTheCaps)
{
    struct Case
    {
        const char* name;
        int type;
        float rect, viewportWidth, viewportHeight;
        int shift, cascades;
        float memoryMB;
        int maxSize;
        int width, height;
    };
    const Case cases[] = {
        // 3.8 x 1024 = 3891 -> 4096.
        {"directional, very high", kLightDirectional, 1, 1024, 768, 0, 1, 512, 4096, 4096, 4096},
        {"directional, two cascades side by side", kLightDirectional, 1, 512, 512, 0, 2, 512, 4096, 2048, 1024},
        {"directional, small video memory caps at 2048", kLightDirectional, 1, 1024, 768, 0, 1, 256, 4096, 2048, 2048},
        {"directional, the device's largest texture", kLightDirectional, 1, 1024, 768, 0, 1, 512, 1024, 1024, 1024},
        {"directional, low resolution shifts by 3", kLightDirectional, 1, 1024, 768, 3, 1, 512, 4096, 512, 512},
        {"directional, minimum 32 after the shift", kLightDirectional, 1, 4, 4, 3, 1, 512, 4096, 32, 32},
        // 2 x 0.1 x 1000 = 200 -> 256.
        {"spot, a tenth of the view", kLightSpot, 0.1f, 1000, 1000, 0, 1, 512, 4096, 256, 256},
        {"spot, minimum 16", kLightSpot, 0.01f, 1000, 1000, 3, 1, 512, 4096, 16, 16},
        {"spot, capped at 1024 with little memory", kLightSpot, 1, 1000, 1000, 0, 1, 256, 4096, 1024, 1024},
        {"point, half the view", kLightPoint, 0.5f, 1000, 1000, 0, 1, 512, 4096, 512, 512},
        {"point, capped at 512 with little memory", kLightPoint, 1, 1000, 1000, 0, 1, 256, 4096, 512, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.videoMemoryMB = c.memoryMB;
        gGraphicsCaps.maxRenderTextureSize = c.maxSize;
        const float rect[4] = {0, 0, c.rect, c.rect};
        const ShadowMapSizing size = ComputeShadowMapSize(c.type, rect, c.viewportWidth, c.viewportHeight, c.shift, c.cascades);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.cube, c.type == kLightPoint);
    }
}

TEST_F(ShadowMapSetup, FormatsAndLightsWithoutAUsableMap)
{
    const float rect[4] = {0, 0, 0.5f, 0.5f};
    EXPECT_EQ(ComputeShadowMapSize(kLightSpot, rect, 512, 512, 0, 1).format, int(kRTFormatShadowMap));
    gGraphicsCaps.hasNativeShadowMaps = false;
    EXPECT_EQ(ComputeShadowMapSize(kLightDirectional, rect, 512, 512, 0, 1).format, int(kRTFormatDepth));

    // Point lights: a float colour cube (14, else 12, else 15), or RGBA when encoding is asked for.
    EXPECT_EQ(ComputeShadowMapSize(kLightPoint, rect, 512, 512, 0, 1).format, 14);
    gGraphicsCaps.supportsRenderTextureFormat[14] = false;
    EXPECT_EQ(ComputeShadowMapSize(kLightPoint, rect, 512, 512, 0, 1).format, 12);
    gGraphicsCaps.supportsRenderTextureFormat[12] = false;
    gGraphicsCaps.supportsRenderTextureFormat[15] = false;
    EXPECT_EQ(ComputeShadowMapSize(kLightPoint, rect, 512, 512, 0, 1).width, 0) << "no usable cube format";
    gGraphicsCaps.encodePointShadowsInRGBA = true;
    EXPECT_EQ(ComputeShadowMapSize(kLightPoint, rect, 512, 512, 0, 1).format, 0);
    gGraphicsCaps.hasRenderToCubemap = false;
    EXPECT_EQ(ComputeShadowMapSize(kLightPoint, rect, 512, 512, 0, 1).width, 0) << "no cube render targets";

    // The memory budget halves the map until it fits; a budget too small for 5 x 5 gives no map.
    gGraphicsCaps.hasNativeShadowMaps = true;
    ShadowMapSizing big;
    big.width = big.height = 4096;
    big.format = kRTFormatShadowMap;
    gGraphicsCaps.videoMemoryMB = 64.0f;
    ASSERT_TRUE(FitShadowMapToMemoryBudget(big));
    EXPECT_LT(big.width, 4096);
    EXPECT_EQ(big.width, big.height);
    ShadowMapSizing tiny = big;
    gGraphicsCaps.videoMemoryMB = 0.0f;
    EXPECT_FALSE(FitShadowMapToMemoryBudget(tiny));
}

TEST_F(ShadowMapSetup, CascadeSplitsSpreadTheShadowDistance)
{
    ShadowQuality quality;
    quality.shadowCascade2Split = 0.33f;
    float d[5], f[5];
    ComputeShadowSplits(kLightDirectional, false, 2, 0.3f, 150.0f, quality, d, f);
    const float expected[5] = {0.3f, 49.701f, 150.0f, 151.5f, 153.015f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], expected[i], 1e-3f) << i;
    EXPECT_FLOAT_EQ(f[1], 0.33f);
    EXPECT_FLOAT_EQ(f[2], 1.0f);

    quality.shadowCascade4Split = Vector3f(0.1f, 0.2f, 0.5f);
    ComputeShadowSplits(kLightDirectional, false, 4, 0.0f, 100.0f, quality, d, f);
    EXPECT_NEAR(d[1], 10.0f, 1e-4f);
    EXPECT_NEAR(d[2], 20.0f, 1e-4f);
    EXPECT_NEAR(d[3], 50.0f, 1e-4f);
    EXPECT_NEAR(d[4], 100.0f, 1e-4f);

    // An orthographic camera and local lights have one cascade.
    for (bool orthographic : {true, false})
    {
        ComputeShadowSplits(orthographic ? kLightDirectional : kLightSpot, orthographic, 4, 1.0f, 50.0f, quality, d, f);
        EXPECT_FLOAT_EQ(d[1], 50.0f);
        EXPECT_FLOAT_EQ(f[1], 1.0f);
        EXPECT_NEAR(d[2], 50.5f, 1e-4f);
    }
}

TEST_F(ShadowMapSetup, CasterDrawKeysSortTwoSidedFirstThenStateMeshAndDepth)
{
    struct Draw
    {
        const char* name;
        bool twoSided;
        uint32_t state, mesh;
        float depth;
    };
    const Draw draws[] = {
        {"state 2 near", false, 2, 1, 0.1f}, {"two-sided", true, 9, 9, 0.9f}, {"state 1 mesh 2", false, 1, 2, 0.0f},
        {"state 1 mesh 1 far", false, 1, 1, 0.8f}, {"state 1 mesh 1 near", false, 1, 1, 0.2f}, {"state 1 mesh 1 clamped", false, 1, 1, -5.0f},
    };
    std::vector<std::pair<uint64_t, std::string>> keys;
    for (const Draw& d : draws)
        keys.emplace_back(MakeShadowDrawKey(d.twoSided, d.state, d.mesh, d.depth), d.name);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return int64_t(a.first) < int64_t(b.first); });
    std::vector<std::string> order;
    for (const auto& k : keys)
        order.push_back(k.second);
    const std::vector<std::string> expected = {"two-sided", "state 1 mesh 1 clamped", "state 1 mesh 1 near", "state 1 mesh 1 far", "state 1 mesh 2",
                                               "state 2 near"};
    EXPECT_EQ(order, expected);
}

TEST_F(ShadowMapSetup, CacheKeepsTheFirstMapOfALightAndSaysSo)
{
    ShadowMapCache* cache = ShadowMapCache::Create();
    ShadowMapResult first, second;
    first.cascadeCount = 1;
    second.cascadeCount = 4;
    EXPECT_EQ(ShadowMapCache::Find(cache, nullptr), nullptr);
    EXPECT_TRUE(ShadowMapCache::Insert(cache, first, nullptr));
    EXPECT_FALSE(ShadowMapCache::Insert(cache, second, nullptr)) << "the caller must release the second map";
    ASSERT_NE(ShadowMapCache::Find(cache, nullptr), nullptr);
    EXPECT_EQ(ShadowMapCache::Find(cache, nullptr)->cascadeCount, 1);
    ShadowMapCache::Clear(cache);
    EXPECT_EQ(ShadowMapCache::Find(cache, nullptr), nullptr);
    EXPECT_FALSE(ShadowMapCache::Insert(nullptr, first, nullptr));
    ShadowMapCache::Destroy(cache);
}
} // namespace
