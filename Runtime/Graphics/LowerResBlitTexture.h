#pragma once
// The device texture that the screen manager renders into when the game draws at a lower resolution
// than the display: a texture object with a size and no pixels of its own. It reports the Texture class
// and serializes like it.

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(int memLabel) : Texture(memLabel) {}
    ~LowerResBlitTexture() override;

    // A new one with an instance ID and hide flags 61.
    static LowerResBlitTexture* Create(int width, int height);

    int GetClassID() const override { return ClassID_Texture; }
    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageDescriptor&, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override {}
    void ReleaseGpuTexture(bool) override {}
    void RestoreGpuTexture() override {}

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
};
