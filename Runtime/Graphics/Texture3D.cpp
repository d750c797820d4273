#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Texture3D)
IMPLEMENT_OBJECT_CLASS(SparseTexture)

namespace
{
bool IsPow2Volume(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int VolumeLevelCount(int width, int height, int depth)
{
    return ComputeMipLevelCount(width, height, depth);
}

int64_t VolumeDataSize(int width, int height, int depth, int format, int levels)
{
    int64_t total = 0;
    for (int level = 0; level < levels && level < 32; ++level)
        total += int64_t(GetBytesPerPixel(format)) * std::max(1, width >> level) * std::max(1, height >> level) *
                 std::max(1, depth >> level);
    return total;
}
}

Texture3D::Texture3D(int memLabel) : Texture(memLabel)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteGpuTexture();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        ZORVO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::DeleteGpuTexture()
{
    if (m_Uploaded && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_Uploaded = false;
}

void Texture3D::CleanupBeforeDestroy()
{
    DeleteGpuTexture();
    Texture::CleanupBeforeDestroy();
}

void Texture3D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

void Texture3D::ReleaseGpuTexture(bool)
{
    DeleteGpuTexture();
}

void Texture3D::PostLoad(int mode)
{
    Texture::PostLoad(mode);
    if ((mode == 0 || mode == kPostLoadCreated) && m_Data == nullptr)
        return;
    Upload(false);
}

bool Texture3D::Init(int width, int height, int depth, int format, bool mipmaps)
{
    if (!IsPow2Volume(width) || !IsPow2Volume(height) || !IsPow2Volume(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format > 9 || !IsValidTextureFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSize || height > kMaxSize || depth > kMaxSize)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int levels = mipmaps ? VolumeLevelCount(width, height, depth) : 1;
    const int64_t size = VolumeDataSize(width, height, depth, format, levels);
    if (size >= (int64_t(1) << 31))
    {
        ErrorStringObject("Texture3D is too large", GetInstanceID());
        return false;
    }
    const size_t bytes = size_t(size) + size_t(GetBytesPerPixel(format));
    uint8_t* data = static_cast<uint8_t*>(AllocateWithLabel(bytes, 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                                           __FILE__, __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, bytes);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = levels;
    FreeData();
    DeleteGpuTexture();
    m_Data = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    Upload(false);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The generator writes the whole chain: a buffer that does not hold it is left alone.
    if (VolumeDataSize(m_Width, m_Height, m_Depth, m_Format, VolumeLevelCount(m_Width, m_Height, m_Depth)) > m_DataSize)
        return;
    GenerateMipmaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Upload(bool recreate)
{
    if (!gGraphicsCaps.has3DTextures || !IsGfxDeviceCreated() || m_Data == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureID == 0)
        m_TextureID = device.CreateTextureID();
    const uint32_t flags = (recreate || !m_Uploaded) ? 2u : 0u;
    device.UploadTexture3D(m_TextureID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, GetMipmapCount(), flags);
    TextureObjectIdMapInsert(m_TextureID, this);
    ApplySettings();
    device.SetTextureName(m_TextureID, GetName());
    m_Uploaded = true;
}

bool Texture3D::ExtractImage(ImageDescriptor& image, int) const
{
    if (m_Data == nullptr || image.data == nullptr)
        return false;
    PixelImage::Blit(image, MakeImageDescriptor(m_Format, m_Width, m_Height, int(GetRowBytes(m_Width, m_Format)), m_Data), 2);
    return true;
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    int width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(depth, "m_Depth", 16);
    transfer.Transfer(format, "m_Format", 0);
    bool oldMipMap = false;
    bool readOld = false;
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(1))
        {
            readOld = true;
            transfer.Transfer(oldMipMap, "m_MipMap", 16);
        }
    }
    if (!readOld)
        transfer.Transfer(mipCount, "m_MipCount", 16);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        NormalizeStoredBool(oldMipMap);
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);

    if constexpr (TransferFunction::IsReading())
    {
        uint32_t stored = 0;
        transfer.TransferTypelessData(stored, "image data", 1);
        FreeData();
        DeleteGpuTexture();
        if (readOld)
            mipCount = oldMipMap ? VolumeLevelCount(width, height, depth) : 1;
        // Stored sizes are checked against the description before anything is allocated.
        const bool sane = format >= 1 && format <= 9 && IsValidTextureFormat(format) && width >= 1 && height >= 1 &&
                          depth >= 1 && width <= kMaxSize && height <= kMaxSize && depth <= kMaxSize && mipCount >= 1 &&
                          mipCount <= VolumeLevelCount(width, height, depth) &&
                          int64_t(stored) == VolumeDataSize(width, height, depth, format, mipCount);
        if (!sane)
        {
            transfer.TransferTypelessDataBody(stored, nullptr);
            if (stored != 0 || width != 0)
                ErrorStringObject("Texture3D data does not match its description", GetInstanceID());
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            return;
        }
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        m_Format = format;
        m_MipCount = mipCount;
        const size_t bytes = size_t(stored) + size_t(GetBytesPerPixel(format));
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(bytes, 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                                         __FILE__, __LINE__));
        if (m_Data == nullptr)
        {
            transfer.TransferTypelessDataBody(stored, nullptr);
            return;
        }
        m_DataSize = stored;
        m_TexelSizeX = 1.0f / float(width);
        m_TexelSizeY = 1.0f / float(height);
        transfer.TransferTypelessDataBody(stored, m_Data);
    }
    else
    {
        uint32_t bytes = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessData(bytes, "image data", 1);
        transfer.TransferTypelessDataBody(bytes, m_Data);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

SparseTexture::~SparseTexture()
{
    DeleteGpuTexture();
}

void SparseTexture::DeleteGpuTexture()
{
    if (m_Created && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_Created = false;
}

void SparseTexture::CleanupBeforeDestroy()
{
    DeleteGpuTexture();
    Texture::CleanupBeforeDestroy();
}

void SparseTexture::ReleaseGpuTexture(bool)
{
    DeleteGpuTexture();
}

template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

void RegisterTexture3DClasses()
{
    SetClassImplementation(ClassID_Texture3D, &Texture3D::ProduceInstance, int(sizeof(Texture3D)));
    SetClassImplementation(ClassID_SparseTexture, &SparseTexture::ProduceInstance, int(sizeof(SparseTexture)));
}
