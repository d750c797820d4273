#pragma once
// The engine textures realtime-GI results land in: 2D textures of radiosity systems and debug views
// (by GI texture type), and the cube maps the kit fills with dynamic environment lighting through an
// updater.

#include <cstdint>
#include <string>

#include "Platform/Enlighten/GpuTextures.h"

class Cubemap;
class Texture2D;

// Types: 0, 1 and 7 point-filtered sRGB; 2 point-filtered RGBM-style (lightmap format 2, linear); 3
// linear with lightmap format 2 and the default filter; 4-6 sRGB with the default filter. RGBA32,
// no mip maps, zero texels, uploaded; hide flags 61.
Texture2D* CreateGISystemTexture(int width, int height, int type, const std::string& name);
// "Zorvo GI cubemap": RGBA32, trilinear, lightmap format 2, linear, zero texels, uploaded.
Cubemap* CreateGICubemap(int faceSize, bool mipMaps);

// Writes an owned cube map's faces (each face's texels start one whole face image, all mip levels,
// after the previous one) and uploads them on commit.
class ZorvoGPUCubeMapTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    ZorvoGPUCubeMapTextureUpdater(Cubemap& cubemap, int32_t identifier);
    ~ZorvoGPUCubeMapTextureUpdater() override;
    void Release() override { delete this; }
    uint8_t* GetFaceTexels(int32_t face) override { return face >= 0 && face < 6 ? m_Faces[face] : nullptr; }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSlicePitch() const override { return -1; }
    int32_t GetMipCount() const override { return m_MipCount; }
    void Commit() override;
    bool HasIdentifier(int32_t identifier) const override { return identifier == m_Identifier; }
    int GetCubemapInstanceID() const { return m_Cubemap; }

private:
    int m_Cubemap;
    uint8_t* m_Faces[6];
    int32_t m_RowPitch;
    int32_t m_MipCount;
    int32_t m_Identifier;
};

class ZorvoGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit ZorvoGPUTexture(ZorvoGPUCubeMapTextureUpdater* updater) : m_Updater(updater) {}
    ~ZorvoGPUTexture() override;
    void Release() override { delete this; }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    ZorvoGPUCubeMapTextureUpdater* m_Updater;
};

class ZorvoGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    // A cube map with mip maps and its updater; null (logged) when it cannot be made.
    Enlighten::IGpuTexture* CreateCubeMap(int32_t faceSize, int32_t identifier) override;
};
