#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Textures/TextureAtlas.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Runtime/Graphics/TestDeviceInUse.h"

namespace
{
::testing::Environment* const gTexture2DEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses};
        startup.lastStage = kEngineStartClasses;
    });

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
    void Clear(uint32_t flags, const ColorRGBAf&, float, int) override
    {
        clears.push_back(flags);
        scissorAtClear = IsScissorEnabled() ? GetScissorRect() : RectInt();
    }
    void ImmediateTexCoord(int, float u, float v, float) override { texCoords.push_back({u, v}); }
    int GetCurrentTargetWidth() const override { return 64; }
    int GetCurrentTargetHeight() const override { return 32; }
    void UploadTextureCube(TextureID id, const uint8_t*, int dataSize, int faceSize, int size, int format, int mipCount,
                           uint32_t flags, int) override
    {
        uploads.push_back({id, size, faceSize, format, mipCount, dataSize, flags, {}});
    }
    void UploadTexture3D(TextureID id, const uint8_t*, int dataSize, int width, int height, int depth, int format,
                         int mipCount, uint32_t flags) override
    {
        uploads.push_back({id, width, height * 10000 + depth, format, mipCount, dataSize, flags, {}});
    }

    std::vector<Texture2DUpload> uploads;
    std::vector<Texture2DParams> params;
    std::vector<TextureID> deleted;
    std::vector<uint32_t> clears;
    RectInt scissorAtClear;
    std::vector<std::pair<float, float>> texCoords;
};

class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTestDevice(device);
    }
    void TearDown() override
    {
        for (Texture2D* texture : textures)
            DeleteObject(texture);
        for (Texture* texture : others)
            DeleteObject(texture);
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisoMode(Texture::kAnisoPerTexture, true);
        DropTestDevice();
    }
    template<class T>
    T* MakeOf()
    {
        T* texture = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        others.push_back(texture);
        return texture;
    }
    Texture2D* Make()
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        textures.push_back(texture);
        return texture;
    }

    Texture2DRecordingDevice device;
    std::vector<Texture2D*> textures;
    std::vector<Texture*> others;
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
    gGraphicsCaps.npotSupport = 0;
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

    // Blocks other than 4 x 4 have no padded copy: only the decoded, scaled texture is uploaded.
    device.uploads.clear();
    Texture2D* astc = Make();
    ASSERT_TRUE(astc->InitTexture(20, 20, kTexFormatASTC_RGB_12x12, 0));
    astc->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(device.uploads[0].width, 32);
    EXPECT_FALSE(astc->IsUnscaledUploaded());
}

TEST_F(Texture2DTest, RestrictedNPOTSupportWithoutMipsClampsTheWrapMode)
{
    Texture2D* texture = Make();
    gGraphicsCaps.npotSupport = 1;
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32, 0));
    EXPECT_EQ(texture->GetSettings().wrapMode, 1);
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

    // JPEG bytes load as RGB24.
    std::vector<uint8_t> grey(8 * 8 * 3, 128);
    dynamic_array<uint8_t> jpeg(kMemTexture);
    ASSERT_TRUE(WriteJPEG(grey.data(), 8, 8, 24, 90, jpeg, &AppendImageBytes));
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_NEAR(texture->GetRawImageData()[0], 128, 2);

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

    // A stored flag byte of any non-zero value reads as true.
    dynamic_array<uint8_t> flagged = bytes;
    flagged[32] = 205;
    Texture2D* readable = Make();
    ReadFields(*readable, flagged);
    EXPECT_TRUE(readable->IsReadable());
    EXPECT_EQ(WriteFields(*readable)[32], 1);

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

// A format whose images take no bytes matches any image count against no bytes at all: a stored
// count of millions of images must not pass (rebuilding their mipmaps would run for ever).
TEST_F(Texture2DTest, ImageCountsAreCheckedAgainstTheBytesPresent)
{
    constexpr int kZeroSizeFormat = 22;
    Texture2D* source = Make();
    ASSERT_TRUE(source->InitTexture(4, 4, kZeroSizeFormat, Texture2D::kMipmapMask));
    ASSERT_EQ(source->GetImageSize(), 0);
    source->SetName("stone"); // the stream's offsets as above
    const dynamic_array<uint8_t> bytes = WriteFields(*source);
    int32_t storedCount = 0;
    std::memcpy(&storedCount, bytes.data() + 36, 4);
    ASSERT_EQ(storedCount, 1) << "the image count is stored at offset 36";
    for (const int32_t count : {1, 2, 134217728})
    {
        dynamic_array<uint8_t> stored = bytes;
        std::memcpy(stored.data() + 36, &count, 4);
        Texture2D* read = Make();
        LogCapture capture;
        ReadFields(*read, stored);
        const bool refused = count > 1;
        EXPECT_EQ(capture.Contains("Texture data size does not match its description"), refused) << count;
        EXPECT_EQ(read->GetSharedTextureData() == nullptr, refused) << count;
        read->RebuildMipMap();
    }
}

TEST_F(Texture2DTest, CubemapsHaveSixSquareFacesAndUploadUnscaledAndClamped)
{
    Cubemap* cube = MakeOf<Cubemap>();
    LogCapture capture;
    EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32, 0));
    EXPECT_TRUE(capture.Contains("Cubemap faces must be square"));
    EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32, 0));
    EXPECT_TRUE(capture.Contains("Texture has non-power of two size"));
    ASSERT_TRUE(cube->InitTexture(1024, 1024, kTexFormatAlpha8, Texture2D::kMipmapMask, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);

    Texture::SetMasterTextureLimit(2, false);
    cube->GetSettings().wrapMode = 0;
    cube->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1024) << "no master limit for cube maps";
    EXPECT_EQ(device.uploads[0].height, int(cube->GetImageSize())) << "face size";
    EXPECT_EQ(device.uploads[0].dataSize, int(cube->GetImageSize()) * 6);
    EXPECT_EQ(device.uploads[0].mipCount, 11);
    EXPECT_EQ(device.uploads[0].flags, 3u);
    EXPECT_EQ(cube->GetSettings().wrapMode, 1);

    cube->GetSourceTextures().assign(6, PPtr<Texture2D>(textures.empty() ? nullptr : textures[0]));
    const dynamic_array<uint8_t> bytes = WriteFields(*cube);
    Cubemap* copy = MakeOf<Cubemap>();
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetSourceTextures().size(), 6u);
    EXPECT_EQ(copy->GetImageCount(), 6);
    EXPECT_EQ(WriteFields(*copy).size(), bytes.size());
}

TEST_F(Texture2DTest, VolumeTexturesCheckTheirSizeAndUploadOnlyWithDeviceSupport)
{
    Texture3D* volume = MakeOf<Texture3D>();
    ASSERT_TRUE(volume->Init(16, 16, 16, kTexFormatARGB32, true));
    EXPECT_EQ(volume->GetMipmapCount(), 5);
    EXPECT_EQ(volume->GetDataSize(), 4u * (4096 + 512 + 64 + 8 + 1));
    LogCapture capture;
    const struct
    {
        int w, h, d, format;
        const char* message;
    } cases[] = {
        {16, 12, 16, 5, "Texture3D has non-power of two size"},
        {16, 16, 16, 10, "Invalid texture format for Texture3D"},
        {4096, 1, 1, 5, "Texture3D has out of range width / height / depth"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(volume->Init(c.w, c.h, c.d, c.format, false));
        EXPECT_TRUE(capture.Contains(c.message));
    }
    EXPECT_EQ(volume->GetDepth(), 16) << "a refused init keeps the texture";

    gGraphicsCaps.has3DTextures = false;
    volume->Upload(false);
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(TextureObjectIdMapFind(volume->GetTextureID()), nullptr);
    gGraphicsCaps.has3DTextures = true;
    volume->Apply(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].flags, 2u);
    EXPECT_EQ(device.uploads[0].mipCount, 5);

    volume->GetData()[0] = 42;
    const dynamic_array<uint8_t> bytes = WriteFields(*volume);
    Texture3D* copy = MakeOf<Texture3D>();
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(copy->GetData()[0], 42);

    SparseTexture* sparse = MakeOf<SparseTexture>();
    ReadFields(*sparse, WriteFields(*sparse));
    others.pop_back();
    DeleteObject(sparse);
    EXPECT_TRUE(device.deleted.empty()) << "a sparse texture never made a device texture";
}

TEST_F(Texture2DTest, BuiltinTexturesAreMadeOnceWithTheirContentsAndBindings)
{
    gGraphicsCaps.has3DTextures = false;
    gGraphicsCaps.supportsTextureFormat[kTexFormatAlphaLum16] = false;
    BuiltinTextures::Init();
    const size_t uploads = device.uploads.size();
    BuiltinTextures::Init();
    EXPECT_EQ(device.uploads.size(), uploads) << "a second init creates nothing";

    Texture2D* halo = BuiltinTextures::GetHalo();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetRawImageData()[31 * 64 + 31], 255);
    EXPECT_EQ(halo->GetRawImageData()[0], 0);
    EXPECT_EQ(halo->GetSettings().wrapMode, 1);
    Texture2D* attenuation = BuiltinTextures::GetAttenuation();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8) << "no 16-bit lookups on this device";
    EXPECT_EQ(attenuation->GetRawImageData()[0], 255);
    EXPECT_NEAR(BuiltinTextures::LightAttenuation(655.0f / 1024.0f), 0.0589f, 0.001f);
    EXPECT_EQ(attenuation->GetRawImageData()[1023], 0);

    Texture2D* dither = dynamic_object_cast<Texture2D>(BuiltinTextures::Find("ZorvoDitherMask2D"));
    ASSERT_NE(dither, nullptr);
    const uint8_t* slice8 = dither->GetRawImageData() + 16 * 8;
    for (int j = 0; j < 16; ++j)
    {
        const bool set = j == 1 || j == 3 || j == 4 || j == 6 || j == 7 || j == 9 || j == 11 || j == 12 || j == 14;
        EXPECT_EQ(slice8[j], set ? 255 : 0) << j;
    }
    EXPECT_EQ(BuiltinTextures::Find("ZorvoDefault3D"), nullptr);
    EXPECT_EQ(BuiltinTextures::Find("ZorvoDitherMask3D"), nullptr);
    EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(3), 0u);
    EXPECT_NE(BuiltinTextures::GetDefaultTextureID(2), 0u);
    EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(5), BuiltinTextures::GetDefaultTextureID(2));
    EXPECT_EQ(Texture2D::GetWhiteTexture(), BuiltinTextures::GetWhite());

    int index = -1;
    ASSERT_TRUE(BuiltinShaderParamNames::FindTexture("white", index));
    EXPECT_EQ(device.GetBuiltinParamValues().texEnvs[index].textureID, BuiltinTextures::GetWhite()->GetTextureID());
    ASSERT_TRUE(BuiltinShaderParamNames::FindTexture("zorvo_SpecCube0", index));
    EXPECT_EQ(device.GetBuiltinParamValues().texEnvs[index].textureID, BuiltinTextures::GetBlackCubeTextureID());
    EXPECT_EQ(device.GetBuiltinParamValues().texEnvs[index].dimension, kTexDimCube);
    BuiltinTextures::Cleanup();
    EXPECT_EQ(BuiltinTextures::GetWhite(), nullptr);
}

TEST_F(Texture2DTest, ClearActiveTargetUsesTheDeviceOnlyForTheWholeTarget)
{
    RectInt viewport;
    viewport.x = 0, viewport.y = 0, viewport.width = 64, viewport.height = 32;
    device.SetViewport(viewport);
    ClearActiveTarget(kClearColor | kClearDepth, ColorRGBAf(1, 0, 0, 1), 0, 1.0f, nullptr);
    ASSERT_EQ(device.clears.size(), 1u);
    EXPECT_EQ(device.clears[0], uint32_t(kClearColor | kClearDepth));
    viewport.x = 1;
    device.SetViewport(viewport);
    ASSERT_FALSE(ClearShaderUsable());
    ClearActiveTarget(kClearColor, ColorRGBAf(1, 0, 0, 1), 0, 1.0f, nullptr);
    ASSERT_EQ(device.clears.size(), 2u) << "without the clear shader a partial viewport is a scissored clear";
    EXPECT_EQ(device.scissorAtClear.x, 1);
    EXPECT_EQ(device.scissorAtClear.width, 64);
    EXPECT_FALSE(device.IsScissorEnabled()) << "the scissor state is put back";

    DrawFullScreenQuad(device, nullptr, true, 0.5f, 0.75f);
    ASSERT_EQ(device.texCoords.size(), 4u);
    EXPECT_EQ(device.texCoords[0], std::make_pair(0.0f, 0.75f)) << "with flip the bottom edge samples the v extent";
    EXPECT_EQ(device.texCoords[1], std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(device.texCoords[2], std::make_pair(0.5f, 0.0f));
}

TEST_F(Texture2DTest, AtlasPackingCopiesSourcesIntoTheirRectangles)
{
    Texture2D* a = Make();
    Texture2D* b = Make();
    ASSERT_TRUE(a->InitTexture(64, 64, kTexFormatRGBA32, 0));
    ASSERT_TRUE(b->InitTexture(64, 64, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> red(64 * 64, ColorRGBA32(255, 0, 0, 255)), blue(64 * 64, ColorRGBA32(0, 0, 255, 255));
    a->SetPixels32(0, red.data(), 64 * 64);
    b->SetPixels32(0, blue.data(), 64 * 64);
    Texture2D* atlas = Make();
    Texture2D* sources[4] = {a, nullptr, b, a};
    std::vector<Rectf> rects;
    ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 2048, 4, sources, rects, 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_EQ(rects[3], rects[0]) << "a repeated source shares its rectangle";
    EXPECT_EQ(rects[0].width, 0.5f);
    EXPECT_EQ(rects[2].width, 0.5f);
    EXPECT_NE(rects[0].x, rects[2].x);
    // The pixel in the middle of each rectangle has its source's colour.
    for (auto [rect, color] : {std::pair{rects[0], ColorRGBA32(255, 0, 0, 255)}, {rects[2], ColorRGBA32(0, 0, 255, 255)}})
    {
        const ColorRGBAf c = atlas->GetPixel(0, int((rect.x + rect.width / 2) * 128), 32);
        EXPECT_EQ(ColorRGBA32(uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), uint8_t(c.a * 255)), color);
    }
    EXPECT_TRUE(atlas->IsUploaded());

    // DXT1 sources make a DXT1 atlas; one DXT5 source among them makes a DXT5 atlas.
    Texture2D* d1 = Make();
    Texture2D* d5 = Make();
    ASSERT_TRUE(d1->InitTexture(8, 8, kTexFormatDXT1, 0));
    ASSERT_TRUE(d5->InitTexture(8, 8, kTexFormatDXT5, 0));
    std::memset(d1->GetRawImageData(), 0x11, size_t(d1->GetImageSize()));
    Texture2D* dxtAtlas = Make();
    Texture2D* dxt1Only[1] = {d1};
    ASSERT_TRUE(PackTexturesIntoAtlas(*dxtAtlas, 2048, 1, dxt1Only, rects, 0, false));
    EXPECT_EQ(dxtAtlas->GetTextureFormat(), kTexFormatDXT1);
    Texture2D* mixed[2] = {d1, d5};
    ASSERT_TRUE(PackTexturesIntoAtlas(*dxtAtlas, 2048, 2, mixed, rects, 0, false));
    EXPECT_EQ(dxtAtlas->GetTextureFormat(), kTexFormatDXT5);
    // The DXT1 source's blocks got an opaque alpha block in front.
    const uint8_t* data = dxtAtlas->GetRawImageData();
    const size_t row = size_t(dxtAtlas->GetDataWidth() / 4) * 16;
    const size_t at = size_t(rects[0].y * dxtAtlas->GetDataHeight() / 4) * row + size_t(rects[0].x * dxtAtlas->GetDataWidth() / 4) * 16;
    EXPECT_EQ(data[at], 0xFF);
    EXPECT_EQ(data[at + 8], 0x11);
}

TEST_F(Texture2DTest, LowerResolutionBlitTextureIsASizedTextureWithoutPixels)
{
    LowerResBlitTexture* texture = LowerResBlitTexture::Create(320, 240);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetClassID(), ClassID_Texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetGLWidth(), 320);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    ImageDescriptor image;
    EXPECT_FALSE(texture->ExtractImage(image));
    DeleteObject(texture);
}

TEST_F(Texture2DTest, RenderTextureBindsItselfAsAGlobalTextureProperty)
{
    RenderTexture* target = MakeOf<RenderTexture>();
    target->SetWidth(32);
    target->SetHeight(16);
    target->PostLoad(kPostLoadCreated);
    const int32_t name = PropertyNameToIndex("_Texture2DTestLightBuffer");
    Quillon::PropertySheet* sheet = Quillon::GetGlobalShaderProperties().sheet;
    ASSERT_NE(sheet, nullptr);
    sheet->SetTextureWithScaleAndOffset(name, nullptr, 3, 3, 0.5f, 0.5f);
    target->SetGlobalShaderProperty(name);
    const int offset = sheet->FindTexture(name);
    ASSERT_GE(offset, 0);
    const Quillon::PropertyTextureValue* value = sheet->GetTextureAt(offset);
    EXPECT_EQ(value->texEnv->textureID, int32_t(target->GetTextureID()));
    EXPECT_EQ(value->texEnv->scale[0], 1.0f);
    EXPECT_EQ(value->texEnv->scale[1], 1.0f);
    EXPECT_EQ(value->texEnv->offset[0], 0.0f);
    EXPECT_EQ(value->texEnv->offset[1], 0.0f);
}

namespace
{
int gTexture2DTestShaderReloads = 0;
void CountTexture2DTestShaderReload()
{
    ++gTexture2DTestShaderReloads;
}
}

TEST_F(Texture2DTest, ReloadOfGraphicsResourcesFollowsItsFlags)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
    texture->Apply(false, false);
    RenderTexture* target = MakeOf<RenderTexture>();
    target->SetWidth(16);
    target->SetHeight(16);
    target->PostLoad(kPostLoadCreated);
    gGraphicsCaps.maxRenderTextureSize = 64;
    gGraphicsCaps.supportsRenderTextureFormat[0] = true;
    ASSERT_TRUE(target->Create());
    SetShaderReloadHook(&CountTexture2DTestShaderReload);
    gTexture2DTestShaderReloads = 0;

    const struct
    {
        uint32_t flags;
        bool reuploaded, shadersRebuilt, targetReleased;
    } cases[] = {
        {kReloadRenderTextures, false, false, true},
        {kReloadShaders, false, true, false},
        {kReloadTextures, true, false, false},
        {kReloadAllGraphicsResources, true, true, true},
    };
    for (const auto& c : cases)
    {
        if (!target->IsCreated())
        {
            ASSERT_TRUE(target->Create());
        }
        device.uploads.clear();
        device.deleted.clear();
        gTexture2DTestShaderReloads = 0;
        ReloadGraphicsResources(c.flags);
        const bool deleted = std::find(device.deleted.begin(), device.deleted.end(), texture->GetTextureID()) != device.deleted.end();
        const bool uploaded = std::any_of(device.uploads.begin(), device.uploads.end(),
                                          [&](const Texture2DUpload& u) { return u.id == texture->GetTextureID(); });
        EXPECT_EQ(deleted && uploaded, c.reuploaded) << c.flags;
        EXPECT_EQ(gTexture2DTestShaderReloads == 1, c.shadersRebuilt) << c.flags;
        EXPECT_EQ(!target->IsCreated(), c.targetReleased) << c.flags;
    }
    SetShaderReloadHook(&Shader::ReloadAllShaders);
}
