#pragma once
// The 2D texture asset with CPU-side pixels: the pixels live in a shared, copy-on-write
// SharedTextureData; uploads scale or pad them when the device cannot use the size as it is; Apply
// pushes CPU-side changes to the device. Cubemaps derive from it with six images.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/DynamicArray.h"

class Texture2D : public Texture
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Texture2D, Texture, ClassID_Texture2D)

    // Creation flags of InitTexture.
    enum InitFlags
    {
        kMipmapMask = 1,
        kDeviceUploadFlag4 = 8,
        kNoFillMask = 16,
        kKeepDeviceTexturesMask = 32,
        kNativeTextureMask = 64,
    };
    // Upload flags handed to the device.
    enum UploadFlags : uint32_t
    {
        kUploadAlways = 1,
        kUploadCreate = 2,
        kUploadFlag4 = 4,
        kUploadReadable = 16,
    };
    static constexpr int kMaxTextureSize = 16384;

    ~Texture2D() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    void ResetToDefaults() override;

    // A stored 1 (the old "any") is a 2D texture; it becomes 2 at the first upload.
    int GetDimension() const override { return m_TextureDimension == kTexDim1D ? int(kTexDim2D) : m_TextureDimension; }
    bool ExtractImage(ImageDescriptor& image, int imageIndex = 0) const override;
    TextureID GetUnscaledTextureID() const override
    {
        return m_UnscaledTextureUploaded ? m_UnscaledTextureID : m_TextureID;
    }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void ReleaseGpuTexture(bool force) override;
    void RestoreGpuTexture() override;

    virtual void UploadTexture(bool recreate);
    virtual int GetTextureFormat() const { return m_TextureFormat; }
    // (Re)creates the texture with new storage; mipCount -1 is the full chain with kMipmapMask, else 1.
    virtual bool InitTexture(int width, int height, int format, int flags = kMipmapMask, int imageCount = 1,
                             int mipCount = -1, intptr_t nativeTexture = 0);
    virtual void RebuildMipsAndUpload();
    virtual void ReuploadImage();
    virtual void RebuildMipMap();

    // Copy-on-write: makes the pixel data private when it is shared.
    void UnshareData();
    // Level `level` of image `imageIndex` as an image record (uncompressed formats); unshares first.
    bool GetWritableImage(ImageDescriptor& image, int imageIndex = 0, int level = 0);
    void DeleteGpuTextures();
    void ReleaseData();
    // Pushes pixel changes to the device; makeNoLongerReadable drops the CPU pixels after the upload.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    bool GetKeepGpuCopy() const { return m_KeepGpuCopy; }
    void SetKeepGpuCopy(bool keep) { m_KeepGpuCopy = keep; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetInitFlags() const { return m_InitFlags; }
    int GetImageCount() const;
    int64_t GetImageSize() const;
    uint8_t* GetRawImageData(int imageIndex = 0);

    // The built-in white texture (set when the built-in textures are made); null before.
    static Texture2D* GetWhiteTexture();
    static void SetWhiteTexture(Texture2D* texture);

    // Drains the textures queued by loading threads (main thread).
    static void UploadPendingTextures();
    static size_t GetPendingUploadCount();

    // Pixel operations for scripts. Coordinates are in pixels of level `mip` (y from the bottom).
    void SetPixel(int image, int x, int y, const ColorRGBAf& color, int mip = 0);
    ColorRGBAf GetPixel(int image, int x, int y, int mip = 0) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v, int mip = 0) const;
    // Block of pixels; false with the logged error when it cannot be done.
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out, int image = 0) const;
    bool SetPixels(int x, int y, int width, int height, const ColorRGBAf* pixels, int pixelCount, int mip, int image = 0);
    bool GetPixels32(int mip, dynamic_array<ColorRGBA32>& out, int image = 0) const;
    bool SetPixels32(int mip, const ColorRGBA32* pixels, int pixelCount, int image = 0);
    // Reads a rectangle of the current render target into the texture at (destX, destY).
    void ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip, bool rebuildMipMaps);
    bool Resize(int width, int height, int format, bool mipmaps);
    // Logs when the texture is not readable; no compression is done here.
    void Compress(bool highQuality);
    // Encoder 0 PNG, 1 JPEG with the quality.
    bool EncodeTo(dynamic_array<uint8_t>& output, int encoder, int quality);
    bool EncodeToPNG(dynamic_array<uint8_t>& output) { return EncodeTo(output, 0, 0); }
    // The message the pixel operations log when the pixels cannot be reached; null when they can.
    bool CheckPixelAccess() const;

protected:
    template<class TransferFunction>
    void ReadData(TransferFunction& transfer, int width, int height, int imageSize, int format, int mipCount,
                  int imageCount, uint32_t storedBytes, bool swapped);
    bool InitTextureInternal(int width, int height, int format, int64_t imageSize, int flags, int imageCount,
                             int mipCount);
    void UpdatePOTFlag();
    // The data to upload to the main id and to the unscaled id (either may be null); references owned.
    void PrepareUploadData(SharedTextureData*& upload, SharedTextureData*& unscaled);
    SharedTextureData* CreateDeviceSizedData(int format) const;
    MemLabelIdentifier GetDataLabel() const;
    // Writes the upload through UploadTexture2DLevels and releases the block through the device.
    void UploadToDevice(TextureID id, SharedTextureData* data, uint32_t flags, int colorSpace);

    int m_TextureDimension = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = -1;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    int m_InitFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_KeepGpuCopy = false;
    TextureID m_UnscaledTextureID = 0;
};

// The size of the device texture for a data size: rounded up to the format's block size, and to a power
// of two when the device needs one.
int GetGLTextureSize(int size, bool hasMipMaps, int format);
// The level of a source chain that best matches a destination size.
int BestMatchingMipLevel(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);

// Level `level` of image `imageIndex` of the block as an image record; false for compressed formats.
bool SharedTextureDataGetImage(const SharedTextureData& data, ImageDescriptor& image, int imageIndex, int level);
// Copies (scaled, or at its own size with the edges repeated) the best matching level of the source into
// the destination record.
bool SharedTextureDataExtractImage(const SharedTextureData& source, ImageDescriptor& destination, bool scale,
                                   int imageIndex);

// Uploads the levels of a 2D texture after skipping the master limit's levels and levels above the
// device maximum.
void UploadTexture2DLevels(TextureID id, const uint8_t* data, int64_t dataSize, int width, int height, int mipCount,
                           int format, uint32_t flags, int usageMode, int colorSpace, int masterLimit);

// Fills a Texture2D from PNG or JPEG bytes. Bytes it cannot decode give the 8 x 8 placeholder picture
// and false. compress is accepted for callers and has no effect here.
bool LoadImageIntoTexture(Texture2D& texture, const void* data, size_t size, bool compress, bool makeNonReadable);
// LoadImageIntoTexture, then the mip levels are rebuilt and uploaded.
bool LoadImageAndApply(Texture2D& texture, const void* data, size_t size, bool compress, bool makeNonReadable);

void RegisterTexture2DClass();
