#pragma once
// Textures as the engine core uses them: the sampling settings, the mip-map query, the dimension and
// the global anisotropic-filtering limits. The texture classes of the graphics layer derive from this
// and implement the device-side operations.

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/NamedObject.h"

struct TextureSettings
{
    int filterMode = 1;
    int aniso = 1;
    float mipBias = 0.0f;
    int wrapMode = 0;

    void Reset()
    {
        filterMode = 1;
        aniso = 1;
        mipBias = 0.0f;
        wrapMode = 0;
    }
};

class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject, ClassID_Texture)
public:
    explicit Texture(int memLabel) : NamedObject(memLabel) {}

    // More than one mip level.
    virtual bool HasMipMap() const = 0;
    virtual int GetDimension() const = 0;
    // The size of the texture's data in texels.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // Applies m_TextureSettings to the GPU texture.
    virtual void ApplySettings() = 0;

    void ResetTextureSettings() { m_TextureSettings.Reset(); }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    // Store the setting when it changes and re-apply the settings to the GPU texture.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);

    // Set once the texture keeps no readable copy of its pixels (also on render textures made by scripts).
    void SetReadableCopyGivenUp(bool givenUp) { m_ReadableCopyGivenUp = givenUp; }
    bool IsReadableCopyGivenUp() const { return m_ReadableCopyGivenUp; }

    // The global anisotropic-filtering limits (1 and 16 until changed).
    static void GetAnisoLimits(int& minimum, int& maximum);
    static void SetAnisoLimits(int minimum, int maximum);

protected:
    TextureSettings m_TextureSettings;
    bool m_ReadableCopyGivenUp = false;
};
