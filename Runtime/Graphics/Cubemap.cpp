#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Cubemap)

namespace
{
bool IsPow2Side(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
}

Cubemap::Cubemap(int memLabel) : Texture2D(memLabel)
{
    m_SourceTextures.reserve(6);
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int, int mipCount, intptr_t nativeTexture)
{
    if (!IsPow2Side(width) || !IsPow2Side(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool recreate)
{
    if (GetGLWidth() != GetGLHeight() || m_TextureData == nullptr || m_TextureData->GetImageCount() != 6)
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
    if (m_TextureData == nullptr || !IsGfxDeviceCreated())
        return;
    // A block without pixels (a failed allocation) has nothing to give the device.
    if (!m_TextureData->HasData() || m_TextureData->GetImageCount() < 1)
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureID == 0)
        m_TextureID = device.CreateTextureID();
    UnshareData();
    const int64_t faceSize = m_TextureData->GetImageSize();
    m_TextureData->Retain();
    const uint32_t flags = (recreate || !m_TextureUploaded) ? 3u : 1u;
    device.UploadTextureCube(m_TextureID, m_TextureData->GetData(), int(m_TextureData->GetDataSize()), int(faceSize),
                             GetGLWidth(), m_TextureData->GetFormat(), m_MipCount, flags, GetActiveTextureColorSpace());
    device.ReleaseSharedTextureData(m_TextureData);
    TextureObjectIdMapInsert(m_TextureID, this);
    m_TextureSettings.wrapMode = 1;
    Texture::ApplySettings();
    m_TextureUploaded = true;
    device.SetTextureName(m_TextureID, GetName());
    if (!m_IsReadable)
    {
        m_TextureData->Release(kMemTexture);
        m_TextureData = nullptr;
    }
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (m_TextureData != nullptr && IsCompressedTextureFormat(m_TextureData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TextureData == nullptr || m_TextureData->GetImageCount() != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    const int size = m_TextureData->GetWidth();
    const int format = m_TextureData->GetFormat();
    if (ComputeFullMipChainSize(size, size, format) > m_TextureData->GetImageSize())
        return;
    UnshareData();
    for (int face = 0; face < 6; ++face)
        GenerateMipmaps(m_TextureData->GetData() + m_TextureData->GetImageSize() * face, size, size, 1, format);
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void RegisterCubemapClass()
{
    SetClassImplementation(ClassID_Cubemap, &Cubemap::ProduceInstance, int(sizeof(Cubemap)));
}
