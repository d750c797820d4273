// The serialized form of Texture2D.
#include "Runtime/Graphics/Texture2D.h"

#include <type_traits>

#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

namespace
{
template<class TF>
constexpr bool Texture2DIsTolerant()
{
    return std::is_same_v<TF, TolerantReadTransfer>;
}

template<class TF>
bool Texture2DSwaps(TF& transfer)
{
    if constexpr (requires { transfer.ConvertEndianess(); })
        return transfer.ConvertEndianess();
    else
        return false;
}

void SwapPixelBytes(uint8_t* data, int64_t size, int format)
{
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        for (int64_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    }
    else if (format == kTexFormatARGBFloat)
    {
        for (int64_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
}
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    UnshareData();

    int width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_TextureData != nullptr)
        {
            width = m_TextureData->GetWidth();
            height = m_TextureData->GetHeight();
            imageSize = int(m_TextureData->GetImageSize());
            format = m_TextureData->GetFormat();
            mipCount = m_TextureData->GetMipCount();
            imageCount = m_TextureData->GetImageCount();
        }
    }
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(imageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(format, "m_TextureFormat", 1);

    bool oldMipMap = false;
    bool readOldMipMap = false;
    if constexpr (Texture2DIsTolerant<TransferFunction>())
    {
        if (transfer.IsOldVersion(1))
        {
            readOldMipMap = true;
            transfer.Transfer(oldMipMap, "m_MipMap", 16);
        }
    }
    if (!readOldMipMap)
        transfer.Transfer(mipCount, "m_MipCount", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 0);
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        NormalizeStoredBool(m_IsReadable);
        NormalizeStoredBool(m_ReadAllowed);
        NormalizeStoredBool(oldMipMap);
    }
    transfer.Transfer(imageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    transfer.Transfer(m_UsageMode, "m_LightmapFormat", 0);
    transfer.Transfer(m_ColorSpace, "m_ColorSpace", 0);

    if constexpr (TransferFunction::IsReading())
    {
        uint32_t storedBytes = 0;
        transfer.TransferTypelessData(storedBytes, "image data", 1);
        ReadData(transfer, width, height, imageSize, format, readOldMipMap ? (oldMipMap ? -1 : 1) : mipCount, imageCount,
                 storedBytes, Texture2DSwaps(transfer));
    }
    else
    {
        uint32_t bytes = m_TextureData != nullptr ? uint32_t(m_TextureData->GetDataSize()) : 0;
        transfer.TransferTypelessData(bytes, "image data", 1);
        transfer.TransferTypelessDataBody(bytes, m_TextureData != nullptr ? m_TextureData->GetData() : nullptr);
    }
}

template<class TransferFunction>
void Texture2D::ReadData(TransferFunction& transfer, int width, int height, int imageSize, int format, int mipCount,
                         int imageCount, uint32_t storedBytes, bool swapped)
{
    ReleaseData();
    m_Width = m_Height = 0;
    m_GLWidth = m_GLHeight = 0;
    m_TextureFormat = format;
    m_MipCount = 1;

    // Stored sizes are checked before anything is allocated: a valid format, sides within 1-16384,
    // the mip count inside the chain, one image at least as large as its mip chain and exactly the
    // stored byte count. Anything else leaves the texture without pixels.
    const char* problem = nullptr;
    if (!IsValidTextureFormat(format))
        problem = "TextureFormat is invalid!";
    else if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        problem = "Texture has out of range width / height";
    int levels = mipCount;
    if (problem == nullptr)
    {
        const int glWidth = GetGLTextureSize(width, mipCount != 1, format);
        const int glHeight = GetGLTextureSize(height, mipCount != 1, format);
        const int chain = ComputeMipLevelCount(glWidth, glHeight, 1);
        if (levels == -1)
            levels = chain;
        if (levels < 1 || levels > chain)
            problem = "Texture has an invalid mip count";
        else if (imageCount < 0 || imageSize < 0 ||
                 int64_t(imageSize) < ComputeMipChainSize(width, height, format, std::min(levels, ComputeMipLevelCount(width, height, 1))) ||
                 int64_t(imageSize) * imageCount > INT32_MAX || int64_t(imageSize) * imageCount != int64_t(storedBytes) ||
                 // Images of no bytes would match any count: beyond one, each must bring a byte.
                 (imageCount > 1 && int64_t(imageCount) > int64_t(storedBytes)))
            problem = "Texture data size does not match its description";
        else
        {
            m_GLWidth = glWidth;
            m_GLHeight = glHeight;
        }
    }
    if (problem != nullptr)
    {
        transfer.TransferTypelessDataBody(storedBytes, nullptr);
        ErrorStringObject(problem, GetInstanceID());
        return;
    }

    m_Width = width;
    m_Height = height;
    m_MipCount = levels;
    m_TextureData = ZORVO_NEW(SharedTextureData, kMemTexture)(GetDataLabel(), width, height, format, imageSize, imageCount,
                                                               levels, true);
    m_TexelSizeX = 1.0f / float(m_GLWidth);
    m_TexelSizeY = 1.0f / float(m_GLHeight);
    UpdatePOTFlag();
    if (!m_TextureData->HasData() && storedBytes != 0)
    {
        transfer.TransferTypelessDataBody(storedBytes, nullptr);
        ReleaseData();
        return;
    }
    transfer.TransferTypelessDataBody(storedBytes, m_TextureData->GetData());
    if (swapped)
        SwapPixelBytes(m_TextureData->GetData(), m_TextureData->GetDataSize(), format);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
