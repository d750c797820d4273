// Realtime-GI output textures on the GL ES device: system textures by type, and the dynamic
// environment cube maps the kit writes through an updater.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/GIOutputTextures.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
class GIOutputTextures : public CameraGLESTest
{
};

bool AllZero(Texture2D& texture)
{
    const uint8_t* data = texture.GetRawImageData(0);
    for (int64_t i = 0; i < texture.GetImageSize(); ++i)
        if (data[i] != 0)
            return false;
    return true;
}
} // namespace

TEST_F(GIOutputTextures, SystemTexturesByType)
{
    const struct
    {
        int type;
        int usage;
        bool sRGB;
        bool point;
    } cases[] = {{0, 0, true, true}, {2, 2, false, true}, {3, 2, false, false}, {4, 0, true, false}, {7, 0, true, true}};
    for (const auto& c : cases)
    {
        Texture2D* texture = CreateGISystemTexture(64, 64, c.type, "Zorvo GI SystemTex RGBM");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetImageSize(), 16384) << c.type;
        EXPECT_TRUE(AllZero(*texture)) << c.type;
        EXPECT_EQ(texture->GetUsageMode(), c.usage) << c.type;
        EXPECT_EQ(texture->GetStoredColorSpace() != 0, c.sRGB) << c.type;
        EXPECT_EQ(texture->GetSettings().filterMode == 0, c.point) << c.type;
        EXPECT_EQ(texture->GetMipmapCount(), 1);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_STREQ(texture->GetName(), "Zorvo GI SystemTex RGBM");
        EXPECT_TRUE(texture->IsUploaded());
        DeleteObject(texture);
    }
}

TEST_F(GIOutputTextures, KitCubeMapsAndTheirUpdaters)
{
    ZorvoGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.CreateTexture2D(4, 4, 0), nullptr);
    Enlighten::IGpuTexture* texture = allocator.CreateCubeMap(32, 77);
    ASSERT_NE(texture, nullptr);
    auto* updater = static_cast<ZorvoGPUCubeMapTextureUpdater*>(texture->GetUpdater());
    Cubemap* cubemap = dynamic_object_cast<Cubemap>(FindObjectInRegistry(updater->GetCubemapInstanceID()));
    ASSERT_NE(cubemap, nullptr);
    EXPECT_STREQ(cubemap->GetName(), "Zorvo GI cubemap");
    EXPECT_EQ(cubemap->GetUsageMode(), 2);
    EXPECT_EQ(cubemap->GetStoredColorSpace(), 0);
    EXPECT_EQ(cubemap->GetSettings().filterMode, 2);
    EXPECT_EQ(updater->GetRowPitch(), 128);
    EXPECT_EQ(updater->GetMipCount(), 6);
    EXPECT_EQ(updater->GetSlicePitch(), -1);
    EXPECT_EQ(updater->GetFaceTexels(1) - updater->GetFaceTexels(0), cubemap->GetImageSize()) << "one face image, all mip levels";
    EXPECT_EQ(updater->GetFaceTexels(6), nullptr);
    EXPECT_TRUE(updater->HasIdentifier(77));
    EXPECT_FALSE(updater->HasIdentifier(78));
    // The kit writes a face and commits it.
    std::memset(updater->GetFaceTexels(3), 0xFF, 128);
    updater->Commit();
    EXPECT_EQ(cubemap->GetRawImageData(0)[size_t(3 * cubemap->GetImageSize())], 0xFF);
    const int id = cubemap->GetInstanceID();
    texture->Release();
    EXPECT_EQ(FindObjectInRegistry(id), nullptr) << "the cube map goes with its texture";
}
