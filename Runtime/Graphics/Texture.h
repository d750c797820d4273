#pragma once
// The base of every texture asset: the sampling settings, the GPU texture id, the usage mode and
// colour-space flag, the texel size and mip count, and the virtual interface through which renderers,
// materials and the device treat any texture alike. Also the process-wide texture state: the
// anisotropic-filtering limits and mode, the master texture limit and the map from texture id to the
// texture object that owns it.

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct ImageDescriptor;

// Sampling settings, serialized as "GLTextureSettings": four 32-bit fields, no alignment.
struct TextureSettings
{
    int filterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
    int aniso = 1;       // requested anisotropy; 0 counts as off
    float mipBias = 0.0f;
    int wrapMode = 0;    // 0 repeat, 1 clamp

    void Reset()
    {
        filterMode = 1;
        aniso = 1;
        mipBias = 0.0f;
        wrapMode = 0;
    }
    // Out-of-range filter and wrap modes from data are clamped.
    void Clamp();

    DECLARE_SERIALIZE_TYPE("GLTextureSettings", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(filterMode, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(mipBias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};
typedef TextureSettings GLTextureSettings;

// A stored bool is one byte of any value: after reading, the flag is made a proper true or false.
inline void NormalizeStoredBool(bool& flag)
{
    unsigned char raw;
    __builtin_memcpy(&raw, &flag, 1);
    flag = raw != 0;
}

class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject, ClassID_Texture)
public:
    enum AnisoMode
    {
        kAnisoDisabled = 0,
        kAnisoPerTexture = 1,
        kAnisoForced = 2,
    };

    explicit Texture(int memLabel);
    ~Texture() override;

    // Removes the id from the object map and returns it to the device.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    virtual int GetDimension() const = 0;
    // Copies one image (face) into the image record; false when impossible.
    virtual bool ExtractImage(ImageDescriptor& image, int imageIndex = 0) const;
    // The id of the copy kept at the data's own size.
    virtual TextureID GetUnscaledTextureID() const { return m_TextureID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int GetMipmapCount() const { return m_MipCount; }
    // Pushes the sampling settings to the device.
    virtual void ApplySettings();
    // Deletes the device texture; force also deletes textures that normally survive a reload.
    virtual void ReleaseGpuTexture(bool /*force*/) {}
    // Re-creates the device texture from what the object keeps.
    virtual void RestoreGpuTexture() {}

    TextureID GetTextureID() const { return m_TextureID; }
    SharedTextureData* GetSharedTextureData() const { return m_TextureData; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    void ResetTextureSettings() { m_TextureSettings.Reset(); }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    // Each stores the value and re-applies the settings only when it changed.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipBias(float bias);
    void SetUsageMode(int mode);
    void SetStoredAsSRGB(bool sRGB);
    // While a texture is being built, before its first upload.
    void SetStoredAsSRGBNoApply(bool sRGB) { m_ColorSpace = sRGB ? 1 : 0; }

    // Set once the texture keeps no readable copy of its pixels (also on render textures made by scripts).
    void SetReadableCopyGivenUp(bool givenUp) { m_ReadableCopyGivenUp = givenUp; }
    bool IsReadableCopyGivenUp() const { return m_ReadableCopyGivenUp; }

    // The global anisotropic-filtering limits (1 and 16 until changed). Out-of-range values are
    // reported and kept.
    static void GetAnisoLimits(int& minimum, int& maximum);
    static void SetAnisoLimits(int minimum, int maximum);
    static void SetGlobalAnisoLimits(int minimum, int maximum) { SetAnisoLimits(minimum, maximum); }
    static void GetGlobalAnisoLimits(int& minimum, int& maximum) { GetAnisoLimits(minimum, maximum); }
    // Mode 0 off, 1 per texture, 2 forced; re-applies the settings of every loaded texture on a change.
    static void SetAnisoMode(int mode, bool force = false);
    static int GetAnisoMode();
    // Top mip levels skipped when 2D textures are uploaded; reload re-creates every device texture.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    // Device resources rebuilt: unload and/or load every loaded texture in instance-ID order.
    static void ReloadAll(bool unload, bool load, bool forceUnload);
    // Applies the settings to any texture id (what ApplySettings does for its own).
    static void ApplyTextureSettings(TextureID id, int dimension, const TextureSettings& settings, bool hasMips,
                                     int colorSpace);

protected:
    // The colour space passed to the device: the stored flag while rendering in linear space, else 0.
    int GetActiveTextureColorSpace() const;

    TextureSettings m_TextureSettings;
    TextureID m_TextureID = 0;
    SharedTextureData* m_TextureData = nullptr;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
    bool m_ReadableCopyGivenUp = false;
};

// Whether the device can use a non-power-of-two texture with or without mip levels: with mips full
// support (2) is needed, without them restricted support (1) suffices.
bool IsNPOTSupported(bool hasMipMaps);
// The device's non-power-of-two level: 0 none, 1 restricted (no mips, clamp), 2 full.
int GetNPOTTextureSupport();

// The map from texture id to the texture that owns it (main thread only). Uploads insert, the
// texture's destruction erases; the device looks textures up in it.
void TextureObjectIdMapInsert(TextureID id, Texture* texture);
void TextureObjectIdMapErase(TextureID id);
Texture* TextureObjectIdMapFind(TextureID id);
size_t TextureObjectIdMapSize();

// Hooks the texture code calls up through: the procedural-material reload and the sprite marking that
// follow a master-limit change or a device reload. Null: nothing happens.
typedef void (*TextureReloadHook)(bool unload, bool load);
void SetProceduralTextureReloadHook(TextureReloadHook hook);
typedef void (*SpriteRenderDataHook)();
void SetSpriteRenderDataInvalidateHook(SpriteRenderDataHook hook);
