#include "Runtime/Textures/ProceduralTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

int ProceduralUploadFormat(int outputFormat)
{
    switch (outputFormat)
    {
        case 0: return kTexFormatPVRTC_RGBA4;
        case 2: return kTexFormatPVRTC_RGB4;
        default: return kTexFormatRGBA32;
    }
}

IMPLEMENT_OBJECT_CLASS(ProceduralTexture)

ProceduralTexture::ProceduralTexture(int memLabel) : Texture(memLabel)
{
}

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::CleanupBeforeDestroy()
{
    ReleaseGpuTexture(true);
    Super::CleanupBeforeDestroy();
}

void ProceduralTexture::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_Output.textureID = GetInstanceID();
    if ((mode & 0x2) == 0 && m_Owner == nullptr)
        m_Owner = m_SubstanceMaterial;
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_Output.uploadState == kProceduralUploadNone || m_Output.uploadState == kProceduralUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_Output.uploadState == kProceduralUploadNone)
        UploadPlaceholder();
    UpdateUploadFormat();
}

void ProceduralTexture::UpdateUploadFormat()
{
    m_Output.uploadFormat = ProceduralUploadFormat(m_Output.format);
    if (m_UsageMode == 3)
        m_UsageMode = 4;
    m_Output.usageMode = m_UsageMode;
}

void ProceduralTexture::RegisterUpload()
{
    TextureObjectIdMapInsert(m_TextureID, this);
    m_Output.flags |= kProceduralOutputHasTexture;
}

void ProceduralTexture::ReleaseGpuTexture(bool)
{
    if ((m_Output.flags & kProceduralOutputHasTexture) != 0)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteTexture(m_TextureID);
    m_Output.flags &= ~uint32_t(kProceduralOutputHasTexture);
    m_Output.uploadState = kProceduralUploadNone;
}

void ProceduralTexture::RestoreGpuTexture()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedData();
    else if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(this);
}

void ProceduralTexture::UploadPlaceholder()
{
    ReleaseGpuTexture(true);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    static const uint8_t kPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    device->UploadTexture2D(m_TextureID, TextureDimension(2), kPixel, 4, 1, 1, kTexFormatARGB32, 1, 1, m_UsageMode, 0);
    RegisterUpload();
    m_Output.uploadState = kProceduralUploadPlaceholder;
    ApplyTextureSettings(m_TextureID, 2, m_TextureSettings, false, 0);
}

void ProceduralTexture::UploadBakedData()
{
    ReleaseGpuTexture(true);
    if (GetGfxDevicePtr() == nullptr || m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0)
        return;
    const int mips = std::max(m_BakedParameters.mipLevels, 1);
    // Baked pixels that do not cover their own description are not uploaded.
    const int64_t needed = ComputeMipChainSize(m_BakedParameters.width, m_BakedParameters.height,
                                               TextureFormat(m_BakedParameters.textureFormat), mips);
    if (needed <= 0 || int64_t(m_BakedData.size()) < needed)
    {
        ErrorStringObject("Procedural texture baked data does not match its description", GetInstanceID());
        return;
    }
    m_TexelSizeX = 1.0f / float(m_BakedParameters.width);
    m_TexelSizeY = 1.0f / float(m_BakedParameters.height);
    UploadTexture2DLevels(m_TextureID, m_BakedData.data(), int64_t(m_BakedData.size()), m_BakedParameters.width,
                          m_BakedParameters.height, mips, m_BakedParameters.textureFormat, 2, m_UsageMode,
                          GetActiveTextureColorSpace(), GetMasterTextureLimit());
    RegisterUpload();
    m_Output.uploadState = kProceduralUploadBaked;
    ApplyTextureSettings(m_TextureID, 2, m_TextureSettings, mips != 1, GetActiveTextureColorSpace());
    m_UploadedWidth = m_BakedParameters.width;
    m_UploadedHeight = m_BakedParameters.height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_BakedParameters.textureFormat;
    m_BakedData.clear();
}

void ProceduralTexture::UploadSubstanceOutput(ProceduralOutputRecord& record)
{
    if (record.pixels == nullptr || record.width <= 0 || record.height <= 0 || GetGfxDevicePtr() == nullptr)
        return;
    if (record.mipCount == 0)
        record.mipCount = ComputeMipLevelCount(record.width, record.height, 1);
    const int format = record.format >= 0 ? record.format : m_Output.uploadFormat;
    uint32_t flags = 0;
    if (record.width != m_UploadedWidth || record.height != m_UploadedHeight || record.mipCount != m_UploadedMipCount ||
        format != m_UploadedFormat)
    {
        ReleaseGpuTexture(true);
        flags = 2;
    }
    const int64_t dataSize = ComputeMipChainSize(record.width, record.height, TextureFormat(format), record.mipCount);
    m_TexelSizeX = 1.0f / float(record.width);
    m_TexelSizeY = 1.0f / float(record.height);
    UploadTexture2DLevels(m_TextureID, record.pixels, dataSize, record.width, record.height, record.mipCount, format, flags,
                          m_UsageMode, GetActiveTextureColorSpace(), GetMasterTextureLimit());
    RegisterUpload();
    m_UploadedWidth = record.width;
    m_UploadedHeight = record.height;
    m_UploadedMipCount = record.mipCount;
    m_UploadedFormat = format;
    if (m_Owner != nullptr && (m_Owner->GetData().flags & kProceduralReadable) != 0 &&
        (format == kTexFormatRGBA32 || format == kTexFormatARGB32))
    {
        // The whole chain: a later restore uploads every level from here.
        const size_t bytes = size_t(dataSize);
        m_BakedData.assign(record.pixels, record.pixels + bytes);
        m_BakedParameters = TextureParameters{record.width, record.height, record.mipCount, format};
    }
    if ((m_Output.flags & kProceduralOutputReplaceSource) != 0)
        AssignToClonedMaterial();
    ApplyTextureSettings(m_TextureID, 2, m_TextureSettings, record.mipCount != 1, GetActiveTextureColorSpace());
    m_Output.uploadState = kProceduralUploadGenerated;
}

void ProceduralTexture::AssignToClonedMaterial()
{
    if (m_Owner != nullptr)
    {
        if (m_Owner->GetProperties() == nullptr)
            m_Owner->RebuildProperties();
        if (Quillon::PropertySheet* sheet = m_Owner->GetProperties())
        {
            std::vector<int32_t> names;
            for (int i = sheet->GetBegin(Quillon::kPropTexture); i < sheet->GetEnd(Quillon::kPropTexture); ++i)
                if (sheet->GetTextureAt(sheet->GetOffset(i))->texEnv->textureID == int32_t(m_SourceTextureID))
                    names.push_back(sheet->GetName(i));
            for (int32_t name : names)
                m_Owner->SetTexture(name, GetInstanceID());
        }
    }
    m_Output.flags &= ~uint32_t(kProceduralOutputReplaceSource);
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(ProceduralMaterial* material)
{
    ProceduralTexture* clone =
        static_cast<ProceduralTexture*>(ProduceObject(ClassID_ProceduralTexture, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    clone->ResetToDefaults();
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material != nullptr ? material->GetInstanceID() : 0);
    clone->m_Owner = material;
    clone->PostLoad(4);
    const int32_t state = clone->m_Output.uploadState;
    const uint32_t flags = clone->m_Output.flags;
    clone->m_Output = m_Output;
    clone->m_Output.uploadState = state;
    clone->m_Output.flags = flags | kProceduralOutputReplaceSource;
    clone->m_Output.generated = m_UploadedWidth != 0;
    clone->m_Output.usageMode = m_UsageMode;
    clone->m_Output.textureID = clone->GetInstanceID();
    clone->m_SourceTextureID = m_TextureID;
    clone->SetName(GetName());
    clone->SetUsageMode(m_UsageMode);
    return clone;
}

void ProceduralTexture::UpdateOutput(const ProceduralTextureOutput& output)
{
    const int32_t state = m_Output.uploadState;
    const uint32_t flags = m_Output.flags;
    m_Output = output;
    m_Output.uploadState = state;
    m_Output.flags = flags;
    m_Output.generated = m_UploadedWidth != 0;
}

void ProceduralTexture::ResetUploadedSize()
{
    m_UploadedWidth = m_UploadedHeight = m_UploadedMipCount = 0;
    m_UploadedFormat = 62;
}

bool ProceduralTexture::CopyReadablePixels(ImageDescriptor& destination) const
{
    const char* owner = m_Owner != nullptr ? m_Owner->GetName() : "";
    if (m_Output.format != 1)
    {
        WarningStringObject(FormatString("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", owner),
                            GetInstanceID());
        return false;
    }
    if (m_Owner != nullptr && (m_Owner->GetData().flags & kProceduralReadable) == 0)
    {
        WarningStringObject(FormatString("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.",
                                         owner),
                            GetInstanceID());
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32) ||
        int64_t(m_BakedData.size()) < int64_t(m_BakedParameters.width) * m_BakedParameters.height * 4)
        return false;
    ImageDescriptor source = ImageView(format, m_BakedParameters.width, m_BakedParameters.height,
                                       int32_t(GetRowBytes(m_BakedParameters.width, TextureFormat(format))),
                                       const_cast<uint8_t*>(m_BakedData.data()));
    PixelImage::Blit(destination, source, 0);
    return true;
}

bool ProceduralTexture::ExtractImage(ImageDescriptor& image, int) const
{
    if (image.format == kTexFormatRGBA32)
    {
        if (!image.HasData())
            return false;
        if (!CopyReadablePixels(image))
        {
            ErrorStringObject("Texture data not accessible.", GetInstanceID());
            return false;
        }
        return true;
    }
    if (!image.HasData())
        return false;
    PixelImage temporary(m_BakedParameters.width, m_BakedParameters.height, kTexFormatRGBA32);
    ImageDescriptor& target = temporary;
    if (!target.HasData())
        return false;
    if (!CopyReadablePixels(target))
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    PixelImage::Blit(image, target, 2);
    return true;
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_Output.substanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Output.type, "Type");
    transfer.Transfer(m_Output.alphaSource, "AlphaSource");
    transfer.Transfer(m_Output.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Output.format, "Format");
    if (m_Output.format < 0 || m_Output.format > 3)
        m_Output.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData", kAlignBytesFlag);
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void RegisterProceduralTextureClass()
{
    SetClassImplementation(ClassID_ProceduralTexture, &ProceduralTexture::ProduceInstance, int(sizeof(ProceduralTexture)));
}
