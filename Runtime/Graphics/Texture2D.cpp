#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Texture2D)

namespace
{
Mutex gPendingMutex;
std::vector<Texture2D*> gPendingUploads;
constexpr size_t kPendingUploadUnlockLimit = 0x80000;

int NextPowerOfTwo(int value)
{
    unsigned v = unsigned(std::max(value, 1)) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

int HighestBit(unsigned value)
{
    int bit = -1;
    while (value != 0)
    {
        ++bit;
        value >>= 1;
    }
    return bit;
}

bool IsPow2Size(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int64_t LevelOffset(int width, int height, int format, int level)
{
    return ComputeMipChainSize(width, height, format, level);
}

// The format a stored -1 means.
int EffectiveFormat(int format)
{
    return format == -1 ? kTexFormatARGB32 : format;
}
}

// ---- SharedTextureData ---------------------------------------------------------------------------

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, int format, int64_t imageSize,
                                     int imageCount, int mipCount, bool fill)
    : m_Label(label)
    , m_Width(width)
    , m_Height(height)
    , m_Format(format)
    , m_ImageSize(imageSize)
    , m_ImageCount(imageCount)
    , m_MipCount(mipCount)
{
    const int64_t bytes = imageSize * imageCount + GetTextureDataPadding(format);
    if (bytes > 0)
    {
        m_Data = static_cast<uint8_t*>(ZORVO_MALLOC_NULL(label, size_t(bytes)));
        if (m_Data != nullptr)
        {
            m_AllocatedSize = bytes;
            if (fill)
                std::memset(m_Data, 0xCD, size_t(bytes));
        }
        else
        {
            m_ImageSize = 0;
            m_ImageCount = 0;
        }
    }
}

SharedTextureData::~SharedTextureData()
{
    if (m_Data != nullptr)
        ZORVO_FREE(m_Label, m_Data);
}

SharedTextureData* SharedTextureData::Clone(MemLabelIdentifier label) const
{
    SharedTextureData* copy = ZORVO_NEW(SharedTextureData, kMemTexture)(label, m_Width, m_Height, m_Format, m_ImageSize,
                                                                       m_ImageCount, m_MipCount, false);
    if (copy->m_Data != nullptr && m_Data != nullptr)
        std::memcpy(copy->m_Data, m_Data, size_t(std::min(copy->m_AllocatedSize, m_AllocatedSize)));
    return copy;
}

bool SharedTextureDataGetImage(const SharedTextureData& data, ImageDescriptor& image, int imageIndex, int level)
{
    if (!data.HasData() || IsCompressedTextureFormat(data.GetFormat()) || imageIndex < 0 ||
        imageIndex >= data.GetImageCount() || level < 0 || level >= data.GetMipCount())
        return false;
    const int w = std::max(1, data.GetWidth() >> level);
    const int h = std::max(1, data.GetHeight() >> level);
    const int64_t offset = data.GetImageSize() * imageIndex + LevelOffset(data.GetWidth(), data.GetHeight(), data.GetFormat(), level);
    if (offset + ComputeImageSize(w, h, data.GetFormat()) > data.GetDataSize())
        return false;
    ImageDescriptorInit(image, data.GetFormat(), w, h, int(GetRowBytes(w, data.GetFormat())),
                        const_cast<uint8_t*>(data.GetData()) + offset);
    return image.data != nullptr;
}

int BestMatchingMipLevel(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
    const int w = HighestBit(unsigned(NextPowerOfTwo(sourceWidth))) - HighestBit(unsigned(NextPowerOfTwo(destinationWidth)));
    const int h = HighestBit(unsigned(NextPowerOfTwo(sourceHeight))) - HighestBit(unsigned(NextPowerOfTwo(destinationHeight)));
    return std::max(std::max(w, h), 0);
}

bool SharedTextureDataExtractImage(const SharedTextureData& source, ImageDescriptor& destination, bool scale,
                                   int imageIndex)
{
    if (!source.HasData() || destination.data == nullptr || imageIndex < 0 || imageIndex >= source.GetImageCount())
        return false;
    const int level = std::min(source.GetMipCount() - 1, BestMatchingMipLevel(source.GetWidth(), source.GetHeight(),
                                                                              destination.width, destination.height));
    const int levelWidth = std::max(1, source.GetWidth() >> level);
    const int levelHeight = std::max(1, source.GetHeight() >> level);
    const int format = source.GetFormat();
    // Scaled to the destination, or copied to its corner with the edge pixels repeated past it.
    auto blitLevel = [&](const ImageDescriptor& image) {
        if (scale)
            PixelImage::Blit(destination, image, 2);
        else
        {
            PixelImage::Blit(destination, image, 0);
            FillImageBorder(destination, std::min(levelWidth, destination.width), std::min(levelHeight, destination.height));
        }
    };
    if (!IsCompressedTextureFormat(format))
    {
        ImageDescriptor levelImage;
        if (!SharedTextureDataGetImage(source, levelImage, imageIndex, level))
            return false;
        blitLevel(levelImage);
        return true;
    }

    // Every block format decodes through the one decoder path; data it cannot decode is refused.
    const int64_t offset = source.GetImageSize() * imageIndex + LevelOffset(source.GetWidth(), source.GetHeight(), format, level);
    const int64_t levelSize = ComputeImageSize(levelWidth, levelHeight, format);
    if (offset + levelSize > source.GetDataSize())
        return false;
    const int roundedWidth = (levelWidth + 3) & ~3;
    const int roundedHeight = (levelHeight + 3) & ~3;
    PixelImage decoded(roundedWidth, roundedHeight, kTexFormatRGBA32, kMemTexture);
    if (!decoded.HasData() || !DecompressNativeTextureFormat(format, levelWidth, levelHeight, source.GetData() + offset,
                                                             size_t(levelSize), roundedWidth, roundedHeight, decoded.data))
        return false;
    blitLevel(GetSubImage(decoded, 0, 0, levelWidth, levelHeight));
    return true;
}

namespace
{
// One level of a device-sized copy from the texture's own data.
void CopyInto(const SharedTextureData& source, SharedTextureData& destination, int image, int level, bool pad, bool scale)
{
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        return;
    const int dstFormat = destination.GetFormat();
    if (pad && IsCompressedTextureFormat(dstFormat))
    {
        // Block rows can be padded only for formats of 4 x 4 blocks.
        if (GetTextureFormatBlockSize(dstFormat) != 4)
            return;
        const int dstW = std::max(1, destination.GetWidth() >> level);
        const int dstH = std::max(1, destination.GetHeight() >> level);
        const int srcLevel = std::min(source.GetMipCount() - 1,
                                      BestMatchingMipLevel(source.GetWidth(), source.GetHeight(), dstW, dstH));
        const int srcW = std::max(1, source.GetWidth() >> srcLevel);
        const int srcH = std::max(1, source.GetHeight() >> srcLevel);
        const int64_t srcOffset = source.GetImageSize() * image + LevelOffset(source.GetWidth(), source.GetHeight(), dstFormat, srcLevel);
        const int64_t dstOffset = destination.GetImageSize() * image +
                                  LevelOffset(destination.GetWidth(), destination.GetHeight(), dstFormat, level);
        if (srcOffset + ComputeImageSize(srcW, srcH, dstFormat) > source.GetDataSize() ||
            dstOffset + ComputeImageSize(dstW, dstH, dstFormat) > destination.GetDataSize())
            return;
        CopyCompressedBlocksPadded(dstFormat, source.GetData() + srcOffset, srcW, srcH,
                                   destination.GetData() + dstOffset, dstW, dstH, true);
        return;
    }
    ImageDescriptor target;
    if (SharedTextureDataGetImage(destination, target, image, level))
        SharedTextureDataExtractImage(source, target, scale, image);
}
}

// ---- Device sizes and uploads --------------------------------------------------------------------

int GetGLTextureSize(int size, bool hasMipMaps, int format)
{
    const int block = GetTextureFormatBlockSize(format);
    int a = (size + block - 1) / block * block;
    if (GetNPOTTextureSupport() < 2 && gGraphicsCaps.npotExcludesCompressed && IsCompressedTextureFormat(format))
        a = NextPowerOfTwo(a);
    if (!IsNPOTSupported(hasMipMaps))
        a = NextPowerOfTwo(a);
    return a;
}

void UploadTexture2DLevels(TextureID id, const uint8_t* data, int64_t dataSize, int width, int height, int mipCount,
                           int format, uint32_t flags, int usageMode, int colorSpace, int masterLimit)
{
    if (!IsGfxDeviceCreated())
        return;
    int skip = std::min(masterLimit, mipCount - 1);
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    int skipped = 0;
    auto skipLevel = [&] {
        const int64_t size = ComputeImageSize(width, height, format);
        data += size;
        dataSize -= size;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++skipped;
    };
    while (skipped < skip)
        skipLevel();
    const int maxSize = gGraphicsCaps.maxTextureSize;
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();
    GfxDevice& device = GetGfxDevice();
    if (width > maxSize || height > maxSize || dataSize < 0)
    {
        static const uint8_t kTooLarge[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(id, kTexDim2D, kTooLarge, 4, 1, 1, kTexFormatARGB32, 1, flags, usageMode, colorSpace);
        return;
    }
    device.UploadTexture2D(id, kTexDim2D, data, int(std::min<int64_t>(dataSize, INT32_MAX)), width, height, format,
                           mipCount - skipped, flags, usageMode, colorSpace);
}

// ---- Texture2D -----------------------------------------------------------------------------------

Texture2D::Texture2D(int memLabel) : Texture(memLabel)
{
    m_UnscaledTextureID = IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureID() : 0;
}

Texture2D::~Texture2D()
{
    ReleaseData();
}

MemLabelIdentifier Texture2D::GetDataLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void Texture2D::CleanupBeforeDestroy()
{
    DeleteGpuTextures();
    if (m_UnscaledTextureID != 0)
    {
        TextureObjectIdMapErase(m_UnscaledTextureID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_UnscaledTextureID);
        m_UnscaledTextureID = 0;
    }
    {
        gPendingMutex.Lock();
        for (Texture2D*& pending : gPendingUploads)
            if (pending == this)
                pending = nullptr;
        gPendingMutex.Unlock();
    }
    Texture::CleanupBeforeDestroy();
}

void Texture2D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

bool Texture2D::IsNPOTAllowed() const
{
    const int support = GetNPOTTextureSupport();
    if (support == 0)
        return false;
    const int format = m_TextureData != nullptr ? m_TextureData->GetFormat() : EffectiveFormat(m_TextureFormat);
    if (support == 1 && gGraphicsCaps.npotExcludesCompressed && IsCompressedTextureFormat(format))
        return false;
    return IsNPOTSupported(HasMipMap());
}

bool Texture2D::ExtractImage(ImageDescriptor& image, int imageIndex) const
{
    if (m_TextureData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return SharedTextureDataExtractImage(*m_TextureData, image, true, imageIndex);
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_UnscaledTextureUploaded)
        ApplyTextureSettings(m_UnscaledTextureID, GetDimension(), m_TextureSettings, HasMipMap(),
                             GetActiveTextureColorSpace());
}

void Texture2D::ReleaseGpuTexture(bool force)
{
    if (m_KeepGpuCopy && !force)
        return;
    DeleteGpuTextures();
}

void Texture2D::RestoreGpuTexture()
{
    if (m_KeepGpuCopy)
        return;
    if (m_TextureData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were dropped after the upload: only the file can give them back.
    const TextureSettings saved = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(this);
    m_TextureSettings = saved;
    ApplySettings();
}

void Texture2D::PostLoad(int mode)
{
    Texture::PostLoad(mode);
    if ((mode & 32) != 0 || m_TextureData == nullptr || ((mode & 2) != 0 && m_TextureUploaded))
        return;
    UploadTexture(false);
}

void Texture2D::PostLoadThreaded()
{
    gPendingMutex.Lock();
    gPendingUploads.push_back(this);
    gPendingMutex.Unlock();
    ThreadSleep(0.001);
}

void Texture2D::UploadPendingTextures()
{
    gPendingMutex.Lock();
    std::vector<Texture2D*> pending;
    pending.swap(gPendingUploads);
    size_t total = 0;
    for (Texture2D* texture : pending)
        if (texture != nullptr && texture->m_TextureData != nullptr)
            total += size_t(texture->m_TextureData->GetImageSize());
    const bool keepLocked = total > kPendingUploadUnlockLimit;
    if (!keepLocked)
        gPendingMutex.Unlock();
    for (Texture2D* texture : pending)
        if (texture != nullptr && texture->m_TextureData != nullptr)
            texture->UploadTexture(false);
    if (keepLocked)
        gPendingMutex.Unlock();
}

size_t Texture2D::GetPendingUploadCount()
{
    gPendingMutex.Lock();
    const size_t count = gPendingUploads.size();
    gPendingMutex.Unlock();
    return count;
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    if (unsigned(width) > unsigned(kMaxTextureSize) || unsigned(height) > unsigned(kMaxTextureSize))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mips = (flags & kMipmapMask) != 0;
    if (mipCount == -1)
        mipCount = mips ? ComputeMipLevelCount(GetGLTextureSize(width, true, format), GetGLTextureSize(height, true, format), 1)
                        : 1;
    const int64_t imageSize = mips ? ComputeFullMipChainSize(width, height, format) : ComputeImageSize(width, height, format);
    if (imageCount < 0 || imageSize * imageCount > INT32_MAX || imageSize * imageCount + GetTextureDataPadding(format) > INT32_MAX)
        return false;
    if (nativeTexture != 0 && IsGfxDeviceCreated())
    {
        GetGfxDevice().RegisterNativeTexture(m_TextureID, nativeTexture, kTexDim2D);
        flags |= kNativeTextureMask;
    }
    return InitTextureInternal(width, height, format, imageSize, flags, imageCount, mipCount);
}

bool Texture2D::InitTextureInternal(int width, int height, int format, int64_t imageSize, int flags, int imageCount,
                                    int mipCount)
{
    if ((flags & kKeepDeviceTexturesMask) != 0)
    {
        if (m_TextureData != nullptr)
            m_TextureData->Release(kMemTexture);
        m_TextureData = nullptr;
    }
    else
        ReleaseData();
    m_InitFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    const bool mips = (flags & kMipmapMask) != 0;
    m_GLWidth = GetGLTextureSize(width, mips, format);
    m_GLHeight = GetGLTextureSize(height, mips, format);
    const int chain = ComputeMipLevelCount(m_GLWidth, m_GLHeight, 1);
    m_MipCount = mipCount >= 1 && mipCount <= chain ? mipCount : 1;
    if ((flags & kNativeTextureMask) == 0)
        m_TextureData = ZORVO_NEW(SharedTextureData, kMemTexture)(GetDataLabel(), width, height, format, imageSize,
                                                                   imageCount, m_MipCount, (flags & kNoFillMask) == 0);
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    UpdatePOTFlag();
    return true;
}

void Texture2D::UpdatePOTFlag()
{
    m_PowerOfTwo = IsPow2Size(m_Width) && IsPow2Size(m_Height);
    if (!m_PowerOfTwo && GetNPOTTextureSupport() == 1 && !HasMipMap())
        m_TextureSettings.wrapMode = 1;
}

int Texture2D::GetImageCount() const
{
    return m_TextureData != nullptr ? m_TextureData->GetImageCount() : 0;
}

int64_t Texture2D::GetImageSize() const
{
    return m_TextureData != nullptr ? m_TextureData->GetImageSize() : 0;
}

uint8_t* Texture2D::GetRawImageData(int imageIndex)
{
    if (m_TextureData == nullptr || imageIndex < 0 || imageIndex >= m_TextureData->GetImageCount())
        return nullptr;
    UnshareData();
    return m_TextureData->GetData() + m_TextureData->GetImageSize() * imageIndex;
}

void Texture2D::UnshareData()
{
    if (m_TextureData == nullptr || m_TextureData->RefCount() == 1)
        return;
    SharedTextureData* copy = m_TextureData->Clone(kMemTexture);
    m_TextureData->Release(kMemTexture);
    m_TextureData = copy;
}

bool Texture2D::GetWritableImage(ImageDescriptor& image, int imageIndex, int level)
{
    if (m_TextureData == nullptr)
        return false;
    UnshareData();
    return SharedTextureDataGetImage(*m_TextureData, image, imageIndex, level);
}

void Texture2D::DeleteGpuTextures()
{
    if (!IsGfxDeviceCreated())
    {
        m_TextureUploaded = m_UnscaledTextureUploaded = false;
        return;
    }
    if (m_TextureUploaded)
    {
        GetGfxDevice().DeleteTexture(m_TextureID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        GetGfxDevice().DeleteTexture(m_UnscaledTextureID);
        m_UnscaledTextureUploaded = false;
    }
}

void Texture2D::ReleaseData()
{
    if (m_TextureData != nullptr)
        m_TextureData->Release(kMemTexture);
    m_TextureData = nullptr;
    DeleteGpuTextures();
}

SharedTextureData* Texture2D::CreateDeviceSizedData(int format) const
{
    const bool mips = HasMipMap();
    const int w = GetGLTextureSize(m_TextureData->GetWidth(), mips, format);
    const int h = GetGLTextureSize(m_TextureData->GetHeight(), mips, format);
    const int mipCount = mips ? ComputeMipLevelCount(w, h, 1) : 1;
    const int64_t imageSize = mips ? ComputeFullMipChainSize(w, h, format) : ComputeImageSize(w, h, format);
    return ZORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, w, h, format, imageSize, m_TextureData->GetImageCount(),
                                                      mipCount, true);
}

void Texture2D::PrepareUploadData(SharedTextureData*& upload, SharedTextureData*& unscaled)
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    const int format = m_TextureData->GetFormat();
    const int block = GetTextureFormatBlockSize(format);
    if (m_TextureData->GetWidth() % block == 0 && m_TextureData->GetHeight() % block == 0 &&
        (m_PowerOfTwo || IsNPOTAllowed()))
    {
        m_TextureData->Retain();
        m_TextureData->Retain();
        upload = m_TextureData;
        unscaled = m_TextureData;
        m_TexelSizeX = 1.0f / float(m_TextureData->GetWidth());
        m_TexelSizeY = 1.0f / float(m_TextureData->GetHeight());
        return;
    }
    const bool padded = m_UsageMode == 6;
    upload = nullptr;
    unscaled = nullptr;
    if (!padded)
        upload = CreateDeviceSizedData(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    // A padded copy keeps the format: block formats other than 4 x 4 blocks (PVRTC, ASTC) have none.
    if (!IsCompressedTextureFormat(format) || block == 4)
        unscaled = CreateDeviceSizedData(format);
    for (int image = 0; image < m_TextureData->GetImageCount(); ++image)
        for (int level = 0; level < m_MipCount; ++level)
        {
            if (upload != nullptr && level < upload->GetMipCount())
                CopyInto(*m_TextureData, *upload, image, level, false, true);
            if (unscaled != nullptr && level < unscaled->GetMipCount())
                CopyInto(*m_TextureData, *unscaled, image, level, true, false);
        }
    if (padded)
    {
        upload = unscaled;
        m_TextureData->Retain();
        unscaled = m_TextureData;
    }
}

void Texture2D::UploadToDevice(TextureID id, SharedTextureData* data, uint32_t flags, int colorSpace)
{
    const int mipCount = HasMipMap() ? ComputeMipLevelCount(m_GLWidth, m_GLHeight, 1) : 1;
    UploadTexture2DLevels(id, data->GetData(), data->GetImageSize(), data->GetWidth(), data->GetHeight(),
                          std::min(mipCount, data->GetMipCount()), data->GetFormat(), flags, m_UsageMode, colorSpace,
                          GetMasterTextureLimit());
    TextureObjectIdMapInsert(id, this);
    ApplyTextureSettings(id, GetDimension(), m_TextureSettings, data->GetMipCount() > 1, colorSpace);
}

void Texture2D::UploadTexture(bool recreate)
{
    if (m_TextureData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_TextureData->GetWidth() == 0 || m_TextureData->GetHeight() == 0 || !m_TextureData->HasData() ||
        !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureID == 0)
        m_TextureID = device.CreateTextureID();
    if (m_UnscaledTextureID == 0)
        m_UnscaledTextureID = device.CreateTextureID();

    SharedTextureData* upload = nullptr;
    SharedTextureData* unscaled = nullptr;
    PrepareUploadData(upload, unscaled);
    if (upload == nullptr)
    {
        if (unscaled != nullptr)
            unscaled->Release(kMemTexture);
        return;
    }
    if (m_UsageMode == 6)
    {
        m_GLWidth = upload->GetWidth();
        m_GLHeight = upload->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    uint32_t flags = (recreate || !m_TextureUploaded) ? (kUploadAlways | kUploadCreate) : kUploadAlways;
    if (m_InitFlags & kDeviceUploadFlag4)
        flags |= kUploadFlag4;
    if (m_IsReadable)
        flags |= kUploadReadable;
    const int colorSpace = GetActiveTextureColorSpace();
    UploadToDevice(m_TextureID, upload, flags, colorSpace);
    m_TextureUploaded = true;
    device.ReleaseSharedTextureData(upload);

    const bool keepsOwnSize = m_TextureData->GetWidth() == m_GLWidth && m_TextureData->GetHeight() == m_GLHeight;
    if (unscaled != nullptr && (m_UsageMode == 6 || keepsOwnSize))
        unscaled->Release(kMemTexture);
    else if (unscaled != nullptr)
    {
        uint32_t unscaledFlags = (recreate || !m_UnscaledTextureUploaded) ? (kUploadAlways | kUploadCreate) : kUploadAlways;
        if (m_InitFlags & kDeviceUploadFlag4)
            unscaledFlags |= kUploadFlag4;
        UploadToDevice(m_UnscaledTextureID, unscaled, unscaledFlags, colorSpace);
        m_UnscaledTextureUploaded = true;
        device.ReleaseSharedTextureData(unscaled);
    }
    device.SetTextureName(m_TextureID, GetName());
    if (!m_IsReadable)
    {
        m_TextureData->Release(kMemTexture);
        m_TextureData = nullptr;
    }
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TextureData == nullptr)
        return;
    const int format = m_TextureData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The levels are written down to 1 x 1: a block that does not hold the whole chain is left alone.
    if (ComputeFullMipChainSize(m_TextureData->GetWidth(), m_TextureData->GetHeight(), format) > m_TextureData->GetImageSize())
        return;
    UnshareData();
    for (int image = 0; image < m_TextureData->GetImageCount(); ++image)
        GenerateMipmaps(m_TextureData->GetData() + m_TextureData->GetImageSize() * image, m_TextureData->GetWidth(),
                        m_TextureData->GetHeight(), 1, format);
}

void Texture2D::RebuildMipsAndUpload()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::ReuploadImage()
{
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_KeepGpuCopy = true;
    }
    const int format = m_TextureData != nullptr ? m_TextureData->GetFormat() : EffectiveFormat(m_TextureFormat);
    if (IsCompressedTextureFormat(format) || !updateMipmaps)
        ReuploadImage();
    else
        RebuildMipsAndUpload();
}

namespace
{
int gWhiteTextureID = 0;
}

Texture2D* Texture2D::GetWhiteTexture()
{
    return gWhiteTextureID != 0 ? dynamic_object_cast<Texture2D>(FindObjectInRegistry(gWhiteTextureID)) : nullptr;
}

void Texture2D::SetWhiteTexture(Texture2D* texture)
{
    gWhiteTextureID = texture != nullptr ? texture->GetInstanceID() : 0;
}

void RegisterTexture2DClass()
{
    SetClassImplementation(ClassID_Texture2D, &Texture2D::ProduceInstance, int(sizeof(Texture2D)));
}
