#pragma once
// A cube-map texture: six square power-of-two faces kept as the six images of a Texture2D data block,
// in the device's face order (+X, -X, +Y, -Y, +Z, -Z). Never scaled, padded or mip-limited.

#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/PPtr.h"

class Cubemap : public Texture2D
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Cubemap, Texture2D, ClassID_Cubemap)

    int GetDimension() const override { return kTexDimCube; }
    // The image count argument is ignored: a cube map always has six faces.
    bool InitTexture(int width, int height, int format, int flags = kMipmapMask, int imageCount = 6, int mipCount = -1,
                     intptr_t nativeTexture = 0) override;
    void UploadTexture(bool recreate) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterCubemapClass();
