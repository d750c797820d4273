#pragma once
// A texture whose storage is a set of device render surfaces that the engine draws into: camera
// targets, temporary buffers, grab passes and script-created targets. Holds the description (size,
// formats, dimension, sRGB, anti-aliasing, mips) with its checks, creates and releases the surfaces
// with the device's capability fallbacks, and owns the notion of the active render target.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

struct Rectf;

enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatMaximum = 21,
};

// Activation flags of SetActive / SetActiveSurfaces.
enum
{
    kRTActivateKeepViewport = 1 << 0,
    kRTActivateDeviceFlag1 = 1 << 1,
    kRTActivateDontLoadColor = 1 << 2,
    kRTActivateDontLoadDepth = 1 << 3,
    kRTActivateDeviceFlag4 = 1 << 4,
};

class RenderTexture : public Texture
{
    DECLARE_SERIALIZED_OBJECT_CLASS(RenderTexture, Texture, ClassID_RenderTexture)

    // 256 x 256, depth format 2, the device's default colour format, anti-aliasing 1, clamp, not created.
    ~RenderTexture() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    int64_t GetMemoryUsage() const override { return GetRuntimeMemorySize(); }

    // Creates the colour and depth surfaces; true when created now or before; reports its own errors.
    virtual bool Create();
    virtual bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    // Tells the device to discard the colour and depth contents.
    virtual void DiscardContents() { DiscardContents(true, true); }
    void DiscardContents(bool color, bool depth);
    void DiscardContentsIfCreated()
    {
        if (IsCreated())
            DiscardContents();
    }
    // Releases the surfaces; the texture can be created again.
    void Release();

    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;

    // Each setter is refused with an error once the surfaces exist.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);   // 7 = the device's default
    void SetDepthFormat(int format);   // 0-2
    void SetDimension(int dimension);  // 2 = 2D, 3 = volume, 4 = cube
    void SetSRGBReadWrite(bool sRGB);
    void SetAntiAliasing(int antiAliasing); // 1, 2, 4 or 8
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    // The older name of SetGenerateMips.
    void SetAutoGenerateMips(bool generate) { SetGenerateMips(generate); }
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }

    // Passed to the device as depth create flag 0x20 (temporary textures asked for it).
    void SetDepthSurfaceOption(bool option) { m_DepthSurfaceFlag20 = option; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceFlag20; }
    // Creation marks both surfaces through the device's surface flags (script-made and reused textures).
    void SetDiscardFlag(bool discard) { m_SurfaceFlag2 = discard; }
    bool GetDiscardFlag() const { return m_SurfaceFlag2; }
    void SetVRUsage(bool usage) { m_VRUsage = usage; }

    void ResolveAntiAliasedSurface();
    // Binds this texture to a texture property of the global shader properties, scale (1, 1), offset (0, 0).
    void SetGlobalShaderProperty(int32_t propertyName);
    // Copies a rectangle of the current colour target into this texture (grab pass).
    void ResolveAntiAliasedRect(int x, int y, int width, int height);
    // Sign of the vertical texel size: positive while rendered into, unless targets are stored bottom up.
    void SetFlipForTarget(bool renderingInto);
    int GetRuntimeMemorySize() const;
    void UpdateTexelSizeAndMipCount(bool useMips);

    static bool IsEnabled();
    // Binds one render texture (or the back buffer for null) as the only colour target.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture** textures, int mipLevel, int cubeFace, uint32_t flags);
    static RenderTexture* GetActive();
    // The texture, created if needed, when it can be a target; else null (use the back buffer).
    static RenderTexture* PrepareForActivation(RenderTexture* texture);
    // Back buffer active, then every render texture released (device reload).
    static void ReleaseAll();
    // Discards a texture's contents, or the back buffer's for null.
    static void DiscardContents(RenderTexture* texture);
    static bool IsDepthFormat(int format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }
    static int GetBytesPerPixel(int format);
    // Bytes a render texture of that description takes: colour bytes (six faces for a cube, dimension 4)
    // plus the depth buffer's (depth format 0 none, 1 16-bit, 2 24-bit).
    static int64_t EstimateRenderTextureSize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, int flags);
    // Memory of every created render texture.
    static int64_t GetTotalMemory();
    static size_t GetListedCount();

private:
    static int ComputeLevelCount(int size);
    bool RefuseWhenCreated(const char* what);
    void DestroySurfaces();
    bool IsNativeDepth() const;
    void Link();
    void Unlink();

    int m_Width;
    int m_Height;
    int m_AntiAliasing;
    int m_VolumeDepth;
    int m_ColorFormat;
    int m_DepthFormat;
    int m_Dimension;
    bool m_MipMap;
    bool m_GenerateMips;
    bool m_SRGB;
    bool m_VRUsage;
    bool m_ColorSurfaceFlag10;
    bool m_SurfaceFlag2;
    bool m_DepthSurfaceFlag20;
    bool m_HasDepthTexture;
    TextureID m_DepthTextureID;
    RenderSurfaceHandle m_ColorSurface;
    RenderSurfaceHandle m_ResolveSurface;
    RenderSurfaceHandle m_DepthSurface;
    int m_RuntimeMemorySize;
    RenderTexture* m_ListPrevious;
    RenderTexture* m_ListNext;
    bool m_Listed;
};

// Asked before a surface of a render texture is destroyed: the camera side clears the target of any
// camera that renders into it (and reports it). Null: nothing happens.
typedef void (*RenderTextureSurfaceReleaseHook)(RenderTexture& texture, RenderSurfaceHandle surface);
void SetRenderTextureSurfaceReleaseHook(RenderTextureSurfaceReleaseHook hook);
// The pixel rectangle of the camera that is rendering now, for back-buffer activation; false when no
// camera renders. Null: the screen size is used.
typedef bool (*RenderingCameraPixelRectQuery)(Rectf& rect);
void SetRenderingCameraPixelRectQuery(RenderingCameraPixelRectQuery query);

// Writes a texture into the global shader properties under a property name (the shader side installs
// it at start-up). Null: SetGlobalShaderProperty does nothing.
typedef void (*GlobalTexturePropertyHook)(Texture& texture, int32_t propertyName);
void SetGlobalTexturePropertyHook(GlobalTexturePropertyHook hook);

void RegisterRenderTextureClass();
