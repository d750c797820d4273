#pragma once
// A render target. This part holds the description (size, formats, dimension, sRGB, anti-aliasing,
// depth-surface option, discard flag) with its checks; the graphics layer derives the class that owns
// the GPU surfaces and registers it as the implementation of the RenderTexture class.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

enum
{
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatMaximum = 21,
};

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, ClassID_RenderTexture)
public:
    // 256 x 256, depth format 2, the device's default colour format, anti-aliasing 1, not created.
    explicit RenderTexture(int memLabel);

    // Creates the colour and depth surfaces; reports its own errors.
    virtual bool Create() = 0;
    virtual bool IsCreated() const = 0;
    // Tells the device to discard the colour and depth contents.
    virtual void DiscardContents() = 0;
    void DiscardContentsIfCreated()
    {
        if (IsCreated())
            DiscardContents();
    }

    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }

    // Each setter is refused with an error once the surfaces exist.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);   // 7 = the device's default
    void SetDepthFormat(int format);   // 0-2
    void SetDimension(int dimension);  // 2 = 2D, 4 = cube
    void SetSRGBReadWrite(bool sRGB);
    void SetAntiAliasing(int antiAliasing); // 1, 2, 4 or 8

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    int GetAntiAliasing() const { return m_AntiAliasing; }

    // Passed to the device as a depth-surface flag on creation.
    void SetDepthSurfaceOption(bool option) { m_DepthSurfaceOption = option ? 1 : 0; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceOption != 0; }
    void SetDiscardFlag(bool discard) { m_DiscardFlag = discard ? 1 : 0; }
    bool GetDiscardFlag() const { return m_DiscardFlag != 0; }

private:
    bool RefuseWhenCreated(const char* what);

    int m_Width;
    int m_Height;
    int m_AntiAliasing;
    int m_ColorFormat;
    int m_DepthFormat;
    int m_Dimension;
    bool m_SRGB;
    uint8_t m_DepthSurfaceOption;
    uint8_t m_DiscardFlag;
};
