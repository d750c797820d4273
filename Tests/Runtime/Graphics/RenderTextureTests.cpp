#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
struct RTSurfaceCall
{
    TextureID id;
    int width, height, samples, format;
    uint32_t flags;
    bool color;
};

class RTRecordingDevice : public NullGfxDevice
{
public:
    RenderSurfaceHandle CreateRenderColorSurface(TextureID id, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format, uint32_t flags) override
    {
        calls.push_back({id, width, height, samples, format, flags, true});
        return NullGfxDevice::CreateRenderColorSurface(id, width, height, samples, depth, dim, format, flags);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID id, int width, int height, int samples, TextureDimension dim,
                                                 int depthFormat, uint32_t flags) override
    {
        calls.push_back({id, width, height, samples, depthFormat, flags, false});
        return NullGfxDevice::CreateRenderDepthSurface(id, width, height, samples, dim, depthFormat, flags);
    }
    void SetRenderTargets(const RenderSurfaceSetup& setup) override { setups.push_back(setup); }
    int GetDefaultRTFormat() const override { return 0; }

    std::vector<RTSurfaceCall> calls;
    std::vector<RenderSurfaceSetup> setups;
};

class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        gGraphicsCaps.maxRenderTextureSize = 512;
        for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
            supported = true;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (RenderTexture* texture : textures)
            DeleteObject(texture);
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    RenderTexture* Make(int width, int height)
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->PostLoad(kPostLoadCreated);
        textures.push_back(texture);
        return texture;
    }

    RTRecordingDevice device;
    std::vector<RenderTexture*> textures;
};
}

TEST_F(RenderTextureTest, CreateChecksSizesAndShrinksPowersOfTwoSilently)
{
    LogCapture capture;
    EXPECT_FALSE(Make(1000, 1000)->Create());
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: requested size is too large."));
    RenderTexture* large = Make(1024, 1024);
    ASSERT_TRUE(large->Create());
    EXPECT_EQ(large->GetWidth(), 512);
    EXPECT_EQ(large->GetTexelSizeX(), 1.0f / 512);

    RenderTexture* cube = Make(256, 128);
    cube->SetDimension(kTexDimCube);
    EXPECT_FALSE(cube->Create()) << "a cube of 256 x 128";
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: cube maps must be power of two and width must match height"));

    RenderTexture* depthCube = Make(256, 256);
    depthCube->SetDimension(kTexDimCube);
    depthCube->SetColorFormat(kRTFormatDepth);
    EXPECT_FALSE(depthCube->Create());
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: cubemap not supported."));

    gGraphicsCaps.supportsRenderTextureFormat[5] = false;
    RenderTexture* unsupported = Make(16, 16);
    unsupported->SetColorFormat(5);
    EXPECT_FALSE(unsupported->Create());
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: format unsupported."));
    EXPECT_FALSE(unsupported->IsCreated());
}

TEST_F(RenderTextureTest, SettersValidateAndAreRefusedOnceCreated)
{
    RenderTexture* texture = Make(64, 32);
    LogCapture capture;
    texture->SetAntiAliasing(3);
    EXPECT_TRUE(capture.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    texture->SetColorFormat(22);
    EXPECT_TRUE(capture.Contains("Invalid RenderTextureFormat!"));
    texture->SetColorFormat(kRTFormatDefaultHDR);
    EXPECT_EQ(texture->GetColorFormat(), kRTFormatDefaultHDR);
    texture->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(texture->GetColorFormat(), 0);

    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetSettings().wrapMode, 1) << "non-power-of-two targets clamp";
    texture->SetWidth(128);
    EXPECT_TRUE(capture.Contains("Setting width of already created render texture is not supported!"));
    EXPECT_EQ(texture->GetWidth(), 64);
    texture->Release();
    texture->SetWidth(128);
    EXPECT_EQ(texture->GetWidth(), 128);
}

TEST_F(RenderTextureTest, SurfacesCarryTheTextureIDsAndCreateFlags)
{
    RenderTexture* texture = Make(64, 64);
    texture->SetMipMap(true);
    texture->SetDiscardFlag(true);
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_TRUE(device.calls[0].color);
    EXPECT_EQ(device.calls[0].id, texture->GetTextureID());
    EXPECT_EQ(device.calls[0].flags, 0x02u | 0x80u);
    EXPECT_EQ(device.calls[1].flags, 0u);
    EXPECT_EQ(texture->GetMipmapCount(), 7);
    EXPECT_EQ(TextureObjectIdMapFind(texture->GetTextureID()), texture);
    EXPECT_EQ(RenderTexture::GetTotalMemory(), texture->GetRuntimeMemorySize());
    EXPECT_EQ(texture->GetRuntimeMemorySize(), 64 * 64 * 4 + 64 * 64 * 4 / 3 + 64 * 64 * 4);
    texture->Release();
    EXPECT_EQ(RenderTexture::GetTotalMemory(), 0);
}

TEST_F(RenderTextureTest, ActivationBindsTargetsViewportAndReleaseOfTheActiveOneIsReported)
{
    RenderTexture* texture = Make(32, 16);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    ASSERT_FALSE(device.setups.empty());
    EXPECT_EQ(device.setups.back().color[0], texture->GetColorSurface());
    EXPECT_EQ(device.GetViewport().width, 32);
    EXPECT_EQ(device.GetViewport().height, 16);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());

    LogCapture capture;
    texture->Release();
    EXPECT_TRUE(capture.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);

    RenderTexture* volume = Make(8, 8);
    volume->SetDimension(kTexDim3D);
    gGraphicsCaps.has3DTextures = true;
    gGraphicsCaps.hasRenderTo3DTexture = true;
    const size_t before = device.setups.size();
    InitializeLogMessagesOnce();
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    CleanupLogMessagesOnce();
    EXPECT_EQ(capture.Count("3D RenderTexture cannot be set as active render target"), 1);
    EXPECT_EQ(device.setups.size(), before) << "the previous targets stay bound";
}

TEST_F(RenderTextureTest, SerializedFormStoresDepthBeforeColorFormat)
{
    RenderTexture* texture = Make(64, 32);
    texture->SetColorFormat(2);
    texture->SetDepthFormat(1);
    const dynamic_array<uint8_t> bytes = WriteFields(*texture);
    // Name (4 + 0), width, height, anti-aliasing, depth format, colour format.
    int32_t fields[5];
    std::memcpy(fields, bytes.data() + 4, sizeof(fields));
    EXPECT_EQ(fields[0], 64);
    EXPECT_EQ(fields[3], 1);
    EXPECT_EQ(fields[4], 2);
    RenderTexture* copy = Make(1, 1);
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetHeight(), 32);
    EXPECT_EQ(copy->GetColorFormat(), 2);
    EXPECT_EQ(copy->GetDepthFormat(), 1);
}

TEST(RoundRectToRectIntTest, RoundsHalfUpAndClampsTheFarEdges)
{
    const struct
    {
        Rectf rect;
        int x, y, width, height;
    } cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 10.2f), 0, 1, 11, 10},
        {Rectf(-0.6f, 0.0f, 1.0f, 1.0f), -1, 0, 1, 1},
        {Rectf(2.5f, 0.0f, 3.0f, 0.0f), 3, 0, 3, 0},
    };
    for (const auto& c : cases)
    {
        const RectInt r = RoundRectToRectInt(c.rect);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

// What the device record says reaches creation: sizes, volumes, sample counts and depth textures.
TEST_F(RenderTextureTest, CreationFollowsTheDeviceRecord)
{
    LogCapture capture;
    gGraphicsCaps.npotRenderTextureSupport = 0;
    EXPECT_FALSE(Make(100, 64)->Create());
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: non-power-of-two sizes not supported."));
    EXPECT_TRUE(Make(128, 64)->Create());
    gGraphicsCaps.npotRenderTextureSupport = 2;

    gGraphicsCaps.has3DTextures = true;
    RenderTexture* volume = Make(8, 8);
    volume->SetDimension(kTexDim3D);
    EXPECT_FALSE(volume->Create()) << "volumes need render-to-volume support";
    EXPECT_TRUE(capture.Contains("RenderTexture.Create failed: volume texture not supported."));
    gGraphicsCaps.hasRenderTo3DTexture = true;
    EXPECT_TRUE(volume->Create());

    // Sample counts step down until the masks of the colour row (sRGB or not) and the depth choice allow one.
    const struct
    {
        bool multiSample;
        uint32_t colorMask, depthMask;
        int expected;
    } cases[] = {
        {false, ~0u, ~0u, 1},
        {true, ~0u, ~0u, 4},
        {true, 1u << 2, ~0u, 2},
        {true, ~0u, 1u << 1, 1},
    };
    for (const auto& c : cases)
    {
        gGraphicsCaps.hasMultiSample = c.multiSample;
        gGraphicsCaps.renderTextureSampleMasks[0][0] = c.colorMask;
        gGraphicsCaps.depthSampleMasks[2] = c.depthMask;
        device.calls.clear();
        RenderTexture* texture = Make(16, 16);
        texture->SetAntiAliasing(4);
        texture->SetDepthFormat(2);
        ASSERT_TRUE(texture->Create());
        ASSERT_FALSE(device.calls.empty());
        EXPECT_EQ(device.calls[0].samples, c.expected) << c.colorMask << " " << c.depthMask;
        texture->Release();
    }
    gGraphicsCaps.hasMultiSample = false;

    for (bool depthTextures : {false, true})
    {
        gGraphicsCaps.hasDepthTexture = depthTextures;
        RenderTexture* texture = Make(16, 16);
        texture->SetDepthFormat(2);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(texture->HasDepthTexture(), depthTextures);
    }
}
