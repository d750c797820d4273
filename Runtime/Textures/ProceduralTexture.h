#pragma once
// One output texture of a procedural material: a one-pixel placeholder until anything else exists,
// the baked pixels stored with the asset, then the outputs the kit generates. It also carries the
// description of its output that its material copies before every generation.
#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Textures/ProceduralMaterial.h"

struct TextureParameters
{
    DECLARE_SERIALIZE(TextureParameters)
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 62;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

enum ProceduralOutputFlags : uint32_t
{
    kProceduralOutputHasTexture = 0x2,
    kProceduralOutputReplaceSource = 0x4,
};

// One generated output as the kit hands it over: pixels already in the output's upload format.
struct ProceduralOutputRecord
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 0;
    // The texture format of the pixels; negative: the output's upload format.
    int32_t format = -1;
};

// The upload format of an output format: 0 and 2 are compressed, 1 and 3 raw.
int ProceduralUploadFormat(int outputFormat);

class ProceduralTexture : public Texture
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ProceduralTexture, Texture, ClassID_ProceduralTexture)
    ~ProceduralTexture() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override { UpdateUploadFormat(); }

    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageDescriptor& image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int GetMipmapCount() const override { return m_UploadedMipCount; }
    void ReleaseGpuTexture(bool force) override;
    void RestoreGpuTexture() override;

    void UpdateUploadFormat();
    void UploadPlaceholder();
    void UploadBakedData();
    void UploadSubstanceOutput(ProceduralOutputRecord& record);
    ProceduralTexture* CloneForMaterial(ProceduralMaterial* material);
    void AssignToClonedMaterial();
    // Takes the description the material computed, keeping the upload state and flags.
    void UpdateOutput(const ProceduralTextureOutput& output);
    void ResetUploadedSize();

    ProceduralTextureOutput& GetOutput() { return m_Output; }
    const ProceduralTextureOutput& GetOutput() const { return m_Output; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    int GetSubstanceMaterialID() const { return m_SubstanceMaterial.GetInstanceID(); }
    void SetOwner(ProceduralMaterial* material) { m_Owner = material; }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    int GetUploadedFormat() const { return m_UploadedFormat; }

private:
    bool CopyReadablePixels(ImageDescriptor& destination) const;
    void RegisterUpload();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    int32_t m_UploadedWidth = 0;
    int32_t m_UploadedHeight = 0;
    int32_t m_UploadedMipCount = 0;
    int32_t m_UploadedFormat = 62;
    dynamic_array<uint8_t> m_BakedData{kMemTexture};
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
    ProceduralTextureOutput m_Output;
};

// A material flag: its textures keep readable pixels.
constexpr uint32_t kProceduralReadable = 0x1000;

void RegisterProceduralTextureClass();
