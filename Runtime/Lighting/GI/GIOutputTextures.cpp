#include "Runtime/Lighting/GI/GIOutputTextures.h"

#include <cstring>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kGITextureFormat = 4; // four 8-bit channels

template<class T>
T* NewGITexture(int classID)
{
    T* texture = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->PostLoad(kPostLoadCreated);
    texture->SetHideFlags(61);
    return texture;
}

void ZeroAllImages(Texture2D& texture)
{
    texture.UnshareData();
    const int images = texture.GetImageCount();
    for (int i = 0; i < images; ++i)
        if (uint8_t* data = texture.GetRawImageData(i))
            std::memset(data, 0, size_t(texture.GetImageSize()));
}
} // namespace

Texture2D* CreateGISystemTexture(int width, int height, int type, const std::string& name)
{
    Texture2D* texture = NewGITexture<Texture2D>(ClassID_Texture2D);
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(width, height, kGITextureFormat, 0, 1);
    texture->SetName(name.c_str());
    const bool rgbm = type == 2 || type == 3;
    texture->SetUsageMode(rgbm ? 2 : 0);
    texture->SetStoredAsSRGBNoApply(!rgbm);
    if (type == 0 || type == 1 || type == 2 || type == 7)
        texture->SetFilterMode(0);
    ZeroAllImages(*texture);
    texture->UploadTexture(true);
    return texture;
}

Cubemap* CreateGICubemap(int faceSize, bool mipMaps)
{
    Cubemap* cubemap = NewGITexture<Cubemap>(ClassID_Cubemap);
    if (cubemap == nullptr)
        return nullptr;
    if (!cubemap->InitTexture(faceSize, faceSize, kGITextureFormat, mipMaps ? int(Texture2D::kMipmapMask) : 0, 6))
    {
        DeleteObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(2);
    cubemap->SetName("Zorvo GI cubemap");
    cubemap->SetUsageMode(2);
    cubemap->SetStoredAsSRGBNoApply(false);
    ZeroAllImages(*cubemap);
    cubemap->UploadTexture(true);
    return cubemap;
}

ZorvoGPUCubeMapTextureUpdater::ZorvoGPUCubeMapTextureUpdater(Cubemap& cubemap, int32_t identifier)
    : m_Cubemap(cubemap.GetInstanceID()), m_Identifier(identifier)
{
    cubemap.UnshareData();
    uint8_t* data = cubemap.GetRawImageData(0);
    for (int face = 0; face < 6; ++face)
        m_Faces[face] = data != nullptr ? data + size_t(face) * size_t(cubemap.GetImageSize()) : nullptr;
    int format = cubemap.GetTextureFormat();
    if (data == nullptr && format <= 0)
        format = 5;
    m_RowPitch = int32_t(GetRowBytes(cubemap.GetDataWidth(), TextureFormat(format)));
    m_MipCount = cubemap.GetMipmapCount();
}

ZorvoGPUCubeMapTextureUpdater::~ZorvoGPUCubeMapTextureUpdater()
{
    if (Object* cubemap = FindObjectInRegistry(m_Cubemap))
        DeleteObject(cubemap);
}

void ZorvoGPUCubeMapTextureUpdater::Commit()
{
    if (Cubemap* cubemap = dynamic_object_cast<Cubemap>(FindObjectInRegistry(m_Cubemap)))
        cubemap->Apply(false, false);
}

ZorvoGPUTexture::~ZorvoGPUTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}

Enlighten::IGpuTexture* ZorvoGPUTextureAllocator::CreateCubeMap(int32_t faceSize, int32_t identifier)
{
    Cubemap* cubemap = CreateGICubemap(faceSize, true);
    if (cubemap == nullptr)
    {
        LogMessage("Error allocating texture for dynamic cubemap.", 0, "", 0, kModeError, 0);
        return nullptr;
    }
    return new ZorvoGPUTexture(new ZorvoGPUCubeMapTextureUpdater(*cubemap, identifier));
}
