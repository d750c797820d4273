#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
class Texture2DTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
    }
};
::testing::Environment* const gTexture2DEnvironment =
    ::testing::AddGlobalTestEnvironment(new Texture2DTestEnvironment());

// Records what reaches the device.
struct Texture2DUpload
{
    TextureID id;
    int width, height, format, mipCount, dataSize;
    uint32_t flags;
    std::vector<uint8_t> bytes;
};
struct Texture2DParams
{
    TextureID id;
    int filter, wrap, aniso;
    bool hasMips;
};

class Texture2DRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags, int, int) override
    {
        uploads.push_back({id, width, height, format, mipCount, dataSize, flags,
                           std::vector<uint8_t>(data, data + std::min<int64_t>(dataSize, 64))});
    }
    void SetTextureParams(TextureID id, TextureDimension, int filter, int wrap, int aniso, float, bool hasMips, int) override
    {
        params.push_back({id, filter, wrap, aniso, hasMips});
    }
    void DeleteTexture(TextureID id) override { deleted.push_back(id); }

    std::vector<Texture2DUpload> uploads;
    std::vector<Texture2DParams> params;
    std::vector<TextureID> deleted;
};

class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        gGraphicsCaps.maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (Texture2D* texture : textures)
            DeleteObject(texture);
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisoMode(Texture::kAnisoPerTexture, true);
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    Texture2D* Make()
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        textures.push_back(texture);
        return texture;
    }

    Texture2DRecordingDevice device;
    std::vector<Texture2D*> textures;
};
}

TEST_F(Texture2DTest, InitTextureChecksSizeAndFormat)
{
    Texture2D* texture = Make();
    LogCapture capture;
    EXPECT_TRUE(texture->InitTexture(16384, 1, kTexFormatAlpha8, 0));
    const struct
    {
        int width, height, format;
        const char* message;
    } cases[] = {
        {16385, 4, kTexFormatRGBA32, "Texture has out of range width / height"},
        {-1, 4, kTexFormatRGBA32, "Texture has out of range width / height"},
        {4, 4, 37, "TextureFormat is invalid!"},
        {4, 4, 0, "TextureFormat is invalid!"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.format, 0)) << c.width << " " << c.format;
        EXPECT_TRUE(capture.Contains(c.message));
    }
    EXPECT_EQ(texture->GetDataWidth(), 16384) << "a failed init leaves the texture as it was";
}

TEST_F(Texture2DTest, NewDataIsFilledAndSharedDataIsCopiedOnWrite)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask));
    EXPECT_EQ(texture->GetMipmapCount(), 3);
    SharedTextureData* data = texture->GetSharedTextureData();
    EXPECT_EQ(data->GetImageSize(), (16 + 4 + 1) * 4);
    EXPECT_EQ(data->GetAllocatedSize(), (16 + 4 + 1) * 4 + 4) << "one spare pixel after the images";
    EXPECT_EQ(data->GetData()[0], 0xCD);

    data->Retain(); // an upload in flight
    ImageDescriptor level;
    ASSERT_TRUE(texture->GetWritableImage(level, 0, 1));
    EXPECT_NE(texture->GetSharedTextureData(), data);
    EXPECT_EQ(level.width, 2);
    EXPECT_EQ(level.data, texture->GetSharedTextureData()->GetData() + 64);
    level.data[0] = 7;
    EXPECT_EQ(data->GetData()[64], 0xCD) << "the shared block is not changed";
    data->Release(kMemTexture);
}

TEST_F(Texture2DTest, UploadSharesItsOwnDataWhenTheDeviceCanUseIt)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32, 0));
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].width, 100);
    EXPECT_EQ(device.uploads[0].flags, 1u | 2u | 16u);
    EXPECT_FALSE(texture->IsUnscaledUploaded());
    EXPECT_EQ(TextureObjectIdMapFind(texture->GetTextureID()), texture);
    EXPECT_EQ(texture->GetSharedTextureData()->RefCount(), 1) << "the device released its reference";

    texture->UploadTexture(false);
    EXPECT_EQ(device.uploads[1].flags, 1u | 16u) << "an existing device texture is updated";
}

TEST_F(Texture2DTest, WithoutNPOTSupportUploadsAScaledCopyAndAPaddedUnscaledCopy)
{
    gGraphicsCaps.npotSupport = false;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 100, kTexFormatRGBA32, Texture2D::kMipmapMask));
    EXPECT_EQ(texture->GetGLWidth(), 128);
    ImageDescriptor level;
    ASSERT_TRUE(texture->GetWritableImage(level, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = level.GetRow(y) + x * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 9, p[3] = 255;
        }
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].mipCount, 8);
    EXPECT_EQ(device.uploads[1].id, texture->GetUnscaledTextureID());
    EXPECT_EQ(device.uploads[1].width, 128);
    EXPECT_EQ(device.uploads[1].flags & 16u, 0u) << "the unscaled copy is never marked readable";
    // The unscaled copy holds the pixels at their own size in its corner; row 0 repeats column 99 outward.
    EXPECT_EQ(device.uploads[1].bytes[0], 0);
    EXPECT_EQ(device.uploads[1].bytes[4], 1);
    EXPECT_TRUE(texture->IsUnscaledUploaded());
}

TEST_F(Texture2DTest, RestrictedNPOTSupportWithoutMipsClampsTheWrapMode)
{
    Texture2D* texture = Make();
    if constexpr (std::is_same_v<decltype(gGraphicsCaps.npotSupport), bool>)
        GTEST_SKIP() << "the capability record has no restricted level";
    else
    {
        gGraphicsCaps.npotSupport = 1;
        ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32, 0));
        EXPECT_EQ(texture->GetSettings().wrapMode, 1);
    }
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsLevelsDownToEightPixels)
{
    const struct
    {
        int size, limit;
        bool mips;
        int uploadSize, uploadMips;
    } cases[] = {
        {1024, 2, true, 256, 9},
        {16, 2, true, 8, 4},
        {16, 2, false, 16, 1},
    };
    for (const auto& c : cases)
    {
        device.uploads.clear();
        Texture::SetMasterTextureLimit(c.limit, false);
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(c.size, c.size, kTexFormatAlpha8, c.mips ? Texture2D::kMipmapMask : 0));
        texture->UploadTexture(false);
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].width, c.uploadSize) << c.size;
        EXPECT_EQ(device.uploads[0].mipCount, c.uploadMips) << c.size;
    }
}

TEST_F(Texture2DTest, ATextureAboveTheDeviceMaximumBecomesOnePixel)
{
    gGraphicsCaps.maxTextureSize = 64;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(128, 128, kTexFormatRGBA32, 0));
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(Texture2DTest, ApplyMakingNonReadableDropsPixelsAndKeepsTheDeviceTextureOnReload)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
    texture->Apply(false, true);
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(texture->GetSharedTextureData(), nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(Texture2DTest, MasterLimitChangeReuploadsEveryTextureOnce)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipmapMask));
    texture->UploadTexture(false);
    Texture::SetMasterTextureLimit(1, true);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].width, 32);
    EXPECT_EQ(device.deleted.size(), 1u);
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(device.uploads.size(), 2u) << "the same limit again does nothing";
}

TEST_F(Texture2DTest, AnisotropyReachingTheDevice)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    const struct
    {
        int mode, filter, aniso, expected;
    } cases[] = {
        {Texture::kAnisoPerTexture, 1, 0, 1},
        {Texture::kAnisoPerTexture, 0, 8, 1},
        {Texture::kAnisoPerTexture, 1, 8, 8},
        {Texture::kAnisoForced, 1, 1, 9},
        {Texture::kAnisoDisabled, 1, 16, 1},
    };
    for (const auto& c : cases)
    {
        texture->GetSettings().filterMode = c.filter;
        texture->GetSettings().aniso = c.aniso;
        device.params.clear();
        Texture::SetAnisoMode(c.mode, true);
        ASSERT_FALSE(device.params.empty());
        EXPECT_EQ(device.params.back().aniso, c.expected) << c.mode << " " << c.filter << " " << c.aniso;
    }
    device.params.clear();
    Texture::SetAnisoMode(Texture::kAnisoDisabled, false);
    EXPECT_TRUE(device.params.empty()) << "an unchanged mode touches no texture";
    texture->SetFilterMode(2);
    texture->SetFilterMode(2);
    EXPECT_EQ(device.params.size(), 1u);
}

TEST_F(Texture2DTest, ConsistencyClampsModesFromData)
{
    Texture2D* texture = Make();
    texture->GetSettings().filterMode = 7;
    texture->GetSettings().wrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().filterMode, 2);
    EXPECT_EQ(texture->GetSettings().wrapMode, 0);
}

TEST_F(Texture2DTest, PendingUploadsSkipTexturesDestroyedMeanwhile)
{
    Texture2D* kept = Make();
    Texture2D* gone = Make();
    ASSERT_TRUE(kept->InitTexture(4, 4, kTexFormatRGBA32, 0));
    ASSERT_TRUE(gone->InitTexture(4, 4, kTexFormatRGBA32, 0));
    kept->PostLoadThreaded();
    gone->PostLoadThreaded();
    textures.pop_back();
    DeleteObject(gone);
    Texture2D::UploadPendingTextures();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].id, kept->GetTextureID());
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 0u);
    kept->PostLoad(2);
    EXPECT_EQ(device.uploads.size(), 1u) << "an uploaded texture is not uploaded again";
}

TEST_F(Texture2DTest, PixelOperationsCheckTheirArguments)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    LogCapture capture;
    EXPECT_EQ(texture->GetPixelBilinear(1, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(capture.Contains("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
    std::vector<ColorRGBAf> out(16);
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 4, 0, out.data()));
    EXPECT_FALSE(texture->GetPixels(0, 0, 4, 4, 1, out.data()));
    EXPECT_TRUE(capture.Contains("Invalid mip level"));

    std::vector<ColorRGBA32> colors(16, ColorRGBA32(1, 2, 3, 4));
    EXPECT_FALSE(texture->SetPixels32(0, colors.data(), 15));
    ASSERT_TRUE(texture->SetPixels32(0, colors.data(), 16));
    texture->SetPixel(0, 1, 1, ColorRGBAf(1, 0, 0, 1));
    dynamic_array<ColorRGBA32> read(kMemTexture);
    ASSERT_TRUE(texture->GetPixels32(0, read));
    EXPECT_EQ(read[0], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(read[5], ColorRGBA32(255, 0, 0, 255));

    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, false));
    EXPECT_TRUE(capture.Contains("Can't resize to a compressed texture format"));
    EXPECT_EQ(texture->GetDataWidth(), 4);

    texture->ReadPixels(0, 0, 0, 4, 4, -1, 0, false, false);
    EXPECT_TRUE(capture.Contains("Trying to read pixels out of bounds"));
}

TEST_F(Texture2DTest, LoadImageIntoTextureDecodesPNGAndRefusesUnknownBytes)
{
    Texture2D* texture = Make();
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 10, 20, 30, 40};
    dynamic_array<uint8_t> png(kMemTexture);
    ASSERT_TRUE(WritePNG(pixels, 2, 2, 8, kTexFormatRGBA32, png, &AppendImageBytes));
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture->GetDataWidth(), 2);
    dynamic_array<ColorRGBA32> read(kMemTexture);
    ASSERT_TRUE(texture->GetPixels32(0, read));
    // Rows are bottom first on both sides, so encoding and loading give the same rows back.
    EXPECT_EQ(read[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(read[2], ColorRGBA32(0, 0, 255, 128));
    EXPECT_EQ(read[3], ColorRGBA32(10, 20, 30, 40));

    const uint8_t junk[] = {1, 2, 3, 4};
    const uint8_t truncatedPng[] = {0x89, 'P', 'N', 'G'};
    for (auto [bytes, size] : {std::pair<const uint8_t*, size_t>{junk, sizeof(junk)}, {truncatedPng, sizeof(truncatedPng)}})
    {
        EXPECT_FALSE(LoadImageIntoTexture(*texture, bytes, size, false, true));
        EXPECT_EQ(texture->GetDataWidth(), 8) << "the placeholder picture";
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(std::memcmp(texture->GetRawImageData(), GetPlaceholderImagePixels(), 192), 0);
        EXPECT_FALSE(texture->IsReadable());
        texture->SetIsReadable(true);
    }
}

TEST_F(Texture2DTest, SerializedFormRoundTripsAndRefusesInconsistentSizes)
{
    Texture2D* source = Make();
    ASSERT_TRUE(source->InitTexture(4, 2, kTexFormatRGBA32, Texture2D::kMipmapMask));
    uint8_t* pixels = source->GetRawImageData();
    for (int i = 0; i < int(source->GetImageSize()); ++i)
        pixels[i] = uint8_t(i);
    source->GetSettings().filterMode = 2;
    source->SetName("stone");
    const dynamic_array<uint8_t> bytes = WriteFields(*source);

    Texture2D* copy = Make();
    ReadFields(*copy, bytes);
    EXPECT_STREQ(copy->GetName(), "stone");
    EXPECT_EQ(copy->GetDataWidth(), 4);
    EXPECT_EQ(copy->GetMipmapCount(), 3);
    EXPECT_EQ(copy->GetSettings().filterMode, 2);
    ASSERT_NE(copy->GetSharedTextureData(), nullptr);
    ASSERT_EQ(copy->GetImageSize(), source->GetImageSize());
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), pixels, size_t(source->GetImageSize())), 0);

    // Field offsets of the stream: name (4 + 5 + 3 padding), width, height, image size, format, mip count.
    const struct
    {
        size_t offset;
        int32_t value;
        const char* message;
    } cases[] = {
        {12, 16385, "Texture has out of range width / height"},
        {12, 0, "Texture has out of range width / height"},
        {20, 8, "Texture data size does not match its description"},
        {24, 37, "TextureFormat is invalid!"},
        {28, 9, "Texture has an invalid mip count"},
    };
    for (const auto& c : cases)
    {
        dynamic_array<uint8_t> bad = bytes;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        Texture2D* broken = Make();
        LogCapture capture;
        ReadFields(*broken, bad);
        EXPECT_TRUE(capture.Contains(c.message)) << c.offset;
        EXPECT_EQ(broken->GetSharedTextureData(), nullptr) << c.offset;
        broken->UploadTexture(false);
        EXPECT_TRUE(device.uploads.empty());
    }
}
