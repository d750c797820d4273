#pragma once
// Volume textures (power-of-two sides, uncompressed formats 1-9, one contiguous pixel buffer with every
// mip level) and sparse textures (a serializable description whose device texture is only deleted).

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class Texture3D : public Texture
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Texture3D, Texture, ClassID_Texture3D)

    static constexpr int kMaxSize = 2048;

    ~Texture3D() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    int64_t GetMemoryUsage() const override { return m_DataSize; }

    int GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(ImageDescriptor& image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ReleaseGpuTexture(bool force) override;
    void RestoreGpuTexture() override { Upload(true); }

    // Refused (with the old state kept) for non-power-of-two sides, formats other than 1-9, sides above
    // 2048 and 2 GB or more of pixels.
    bool Init(int width, int height, int depth, int format, bool mipmaps);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    void Upload(bool recreate);

    int GetDepth() const { return m_Depth; }
    int GetFormat() const { return m_Format; }
    uint8_t* GetData() { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    void FreeData();
    void DeleteGpuTexture();

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    int m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};

class SparseTexture : public Texture
{
    DECLARE_OBJECT_CLASS(SparseTexture, Texture, ClassID_SparseTexture)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SparseTexture(int memLabel) : Texture(memLabel) {}
    ~SparseTexture() override;

    void CleanupBeforeDestroy() override;
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ReleaseGpuTexture(bool force) override;

    int GetFormat() const { return m_Format; }

private:
    void DeleteGpuTexture();

    int m_Width = 0;
    int m_Height = 0;
    int m_Format = 5;
    bool m_Created = false;
};

void RegisterTexture3DClasses();
