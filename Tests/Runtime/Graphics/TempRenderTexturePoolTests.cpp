#include <gtest/gtest.h>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TempRenderTexturePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsStandIns();
        // Linear colour space, where render textures keep an sRGB request.
        SetProjectColorSpaceQuery([] { return 1; });
        SetLinearRenderingCapabilityQuery([] { return true; });
        CreateTempRenderTexturePool();
        pool = GetTempRenderTexturePool();
    }
    void TearDown() override
    {
        pool->DestroyAll();
        DestroyTempRenderTexturePool();
        SetProjectColorSpaceQuery(nullptr);
        SetLinearRenderingCapabilityQuery(nullptr);
    }

    FakeRenderTexture* Get(int w, int h, int flags = 0, int aa = 1, int colorFormat = 0, int readWrite = 1)
    {
        return static_cast<FakeRenderTexture*>(pool->Get(w, h, 2, colorFormat, flags, readWrite, aa));
    }

    TempRenderTexturePool* pool = nullptr;
};

TEST_F(TempRenderTexturePoolTest, GlobalPoolExistsBetweenCreateAndDestroy)
{
    EXPECT_NE(GetTempRenderTexturePool(), nullptr);
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    CreateTempRenderTexturePool();
    pool = GetTempRenderTexturePool();
}

TEST_F(TempRenderTexturePoolTest, CameraRelativeSizeIsDividedAndNamed)
{
    FakeRenderTexture* texture = Get(-2, -2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 384);
    EXPECT_STREQ(texture->GetName(), "TempBuffer 1 512x384");
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->createCalls, 1);
    EXPECT_EQ(pool->GetHandedOutCount(), 1u);

    // 0 takes the camera's size; both sides are replaced when one is relative.
    FakeRenderTexture* second = Get(0, 100);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWidth(), 1024);
    EXPECT_EQ(second->GetHeight(), 768);
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 1024x768");
}

TEST_F(TempRenderTexturePoolTest, InvalidDescriptionsGiveNull)
{
    struct Case
    {
        const char* what;
        int width, height, flags, antiAliasing;
    };
    const Case cases[] = {
        {"anti-aliasing 3", 64, 64, 0, 3},
        {"anti-aliasing 0", 64, 64, 0, 0},
        {"cube map not a power of two", 100, 100, kTempRTCubeMap, 1},
        {"cube map not square", 64, 32, kTempRTCubeMap, 1},
        {"cube map with camera-relative size", 0, 0, kTempRTCubeMap, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.width, c.height, c.flags, c.antiAliasing), nullptr) << c.what;

    TestServices().hasCurrentCamera = false;
    EXPECT_EQ(Get(-2, -2), nullptr) << "camera-relative size without a current camera";
    EXPECT_EQ(pool->GetCreatedCount(), 0);

    FakeRenderTexture* cube = Get(64, 64, kTempRTCubeMap);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);
}

TEST_F(TempRenderTexturePoolTest, ReleasedTextureIsReusedWithSettingsReset)
{
    FakeRenderTexture* texture = Get(128, 64);
    ASSERT_NE(texture, nullptr);
    texture->GetSettings().filterMode = 2;
    texture->GetSettings().wrapMode = 1;
    texture->GetSettings().mipBias = 3.0f;
    pool->Release(texture);
    EXPECT_EQ(pool->GetFreeCount(), 1u);

    FakeRenderTexture* again = Get(128, 64);
    EXPECT_EQ(again, texture);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(pool->GetCreatedCount(), 1);
    EXPECT_EQ(texture->GetSettings().filterMode, 1);
    EXPECT_EQ(texture->GetSettings().wrapMode, 0);
    EXPECT_EQ(texture->GetSettings().mipBias, 0.0f);
    EXPECT_EQ(texture->applyCalls, 1);
    EXPECT_EQ(texture->discardCalls, 0);
}

TEST_F(TempRenderTexturePoolTest, ReuseMatchesEveryPartOfTheDescription)
{
    FakeRenderTexture* texture = Get(64, 64);
    pool->Release(texture);
    struct Case
    {
        const char* what;
        int width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing;
    };
    const Case cases[] = {
        {"width", 32, 64, 2, 0, 0, 1, 1},
        {"height", 64, 32, 2, 0, 0, 1, 1},
        {"depth format", 64, 64, 1, 0, 0, 1, 1},
        {"colour format", 64, 64, 2, 3, 0, 1, 1},
        {"sRGB", 64, 64, 2, 0, 0, 2, 1},
        {"anti-aliasing", 64, 64, 2, 0, 0, 1, 4},
        {"depth-surface option", 64, 64, 2, 0, kTempRTDepthSurfaceOption, 1, 1},
        {"dimension", 64, 64, 2, 0, kTempRTCubeMap, 1, 1},
    };
    for (const Case& c : cases)
    {
        RenderTexture* other =
            pool->Get(c.width, c.height, c.depthFormat, c.colorFormat, c.flags, c.readWrite, c.antiAliasing);
        ASSERT_NE(other, nullptr) << c.what;
        EXPECT_NE(other, texture) << c.what;
    }
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    EXPECT_EQ(Get(64, 64), texture);
}

TEST_F(TempRenderTexturePoolTest, DefaultFormatsAndSRGBFollowTheDevice)
{
    TestDevice().defaultFormat = 5;
    TestDevice().defaultHDRFormat = 11;
    FakeRenderTexture* standard = Get(16, 16, 0, 1, kRTFormatDefault, kRTReadWriteSRGB);
    EXPECT_EQ(standard->GetColorFormat(), 5);
    EXPECT_TRUE(standard->GetSRGBReadWrite());
    FakeRenderTexture* hdr = Get(16, 16, 0, 1, kRTFormatDefaultHDR, kRTReadWriteSRGB);
    EXPECT_EQ(hdr->GetColorFormat(), 11);
    EXPECT_FALSE(hdr->GetSRGBReadWrite()) << "the high-precision format is never sRGB";
    FakeRenderTexture* linear = Get(16, 16, 0, 1, 0, kRTReadWriteLinear);
    EXPECT_FALSE(linear->GetSRGBReadWrite());
}

TEST_F(TempRenderTexturePoolTest, InGammaSpaceAnSRGBRequestMatchesTheStoredValue)
{
    SetProjectColorSpaceQuery([] { return 0; });
    FakeRenderTexture* texture = Get(16, 16, 0, 1, 0, kRTReadWriteSRGB);
    EXPECT_FALSE(texture->GetSRGBReadWrite());
    pool->Release(texture);
    EXPECT_EQ(Get(16, 16, 0, 1, 0, kRTReadWriteSRGB), texture);
}

TEST_F(TempRenderTexturePoolTest, DontCreateFlagSkipsSurfacesAndDiscardsOnReuse)
{
    FakeRenderTexture* texture = Get(32, 32, kTempRTDontCreate);
    EXPECT_EQ(texture->createCalls, 0);
    EXPECT_TRUE(texture->GetDiscardFlag());
    texture->Create();
    pool->Release(texture);
    EXPECT_EQ(Get(32, 32, kTempRTDontCreate), texture);
    EXPECT_EQ(texture->discardCalls, 1);

    pool->Release(texture);
    EXPECT_EQ(Get(32, 32, 0), texture);
    EXPECT_FALSE(texture->GetDiscardFlag());
    EXPECT_EQ(texture->discardCalls, 1);
}

TEST_F(TempRenderTexturePoolTest, ReleasingATextureNotHandedOutIsAnError)
{
    FakeRenderTexture* texture = Get(32, 32);
    pool->Release(texture);
    LogCapture capture;
    pool->Release(texture);
    pool->Release(nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Attempting to release RenderTexture that were not gotten as a temp buffer");
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_EQ(capture.Entries()[0].instanceID, texture->GetInstanceID());
    EXPECT_EQ(pool->GetFreeCount(), 1u);
}

TEST_F(TempRenderTexturePoolTest, FreeTexturesAgeOutAfterTheMaximumAge)
{
    FakeRenderTexture* texture = Get(32, 32);
    int id = texture->GetInstanceID();
    pool->Release(texture);
    for (int i = 0; i < 15; ++i)
        pool->Update(15);
    EXPECT_NE(FindObjectInRegistry(id), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    pool->Update(15);
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
}

TEST_F(TempRenderTexturePoolTest, UpdateZeroDestroysFreeTexturesAndKeepsHeldOnes)
{
    FakeRenderTexture* held = Get(32, 32);
    FakeRenderTexture* freed = Get(32, 32);
    int heldID = held->GetInstanceID(), freedID = freed->GetInstanceID();
    pool->Release(freed);
    pool->Update(0);
    EXPECT_EQ(FindObjectInRegistry(freedID), nullptr);
    EXPECT_EQ(FindObjectInRegistry(heldID), held);
    EXPECT_EQ(pool->GetHandedOutCount(), 1u);
}

TEST_F(TempRenderTexturePoolTest, TexturesDestroyedElsewhereAreSkipped)
{
    FakeRenderTexture* first = Get(32, 32);
    FakeRenderTexture* second = Get(32, 32);
    pool->Release(first);
    pool->Release(second);
    DeleteObject(first);
    EXPECT_EQ(Get(32, 32), second);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    pool->Update(0);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
}

TEST_F(TempRenderTexturePoolTest, DestroyAllDestroysHeldAndFreeTextures)
{
    FakeRenderTexture* held = Get(32, 32);
    FakeRenderTexture* freed = Get(16, 16);
    int heldID = held->GetInstanceID(), freedID = freed->GetInstanceID();
    pool->Release(freed);
    pool->DestroyAll();
    EXPECT_EQ(FindObjectInRegistry(heldID), nullptr);
    EXPECT_EQ(FindObjectInRegistry(freedID), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(pool->GetHandedOutCount(), 0u);
}

TEST(MemPoolNodeStores, AreNamedPoolsOfListEntriesAndSetNodes)
{
    EXPECT_EQ(GetMemPoolAllocListStore().GetBlockSize(), 24);
    EXPECT_GE(GetMemPoolAllocSetNodeStore().GetBlockSize(), 32);
    EXPECT_EQ(&GetMemPoolAllocListStore(), &GetMemPoolAllocListStore());
}
} // namespace
