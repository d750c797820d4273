#include "Runtime/Text/FontTexture2D.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstring>

bool Texture2DFontTextureServices::IsGlyphTexture(Texture& texture)
{
    return texture.IsDerivedFrom(ClassID_Texture2D);
}

bool Texture2DFontTextureServices::UsesCPUImage()
{
    return !IsGfxDeviceCreated();
}

int Texture2DFontTextureServices::GetMaxTextureSize()
{
    return IsGfxDeviceCreated() ? gGraphicsCaps.maxTextureSize : 4096;
}

bool Texture2DFontTextureServices::PrepareGlyphTexture(Texture& texture, int width, int height)
{
    Texture2D& target = static_cast<Texture2D&>(texture);
    target.SetIsReadable(true);
    const bool sized = target.GetDataWidth() == width && target.GetDataHeight() == height &&
                       target.GetRawImageData() != nullptr && target.GetTextureFormat() == kTexFormatAlpha8;
    if (sized && (target.IsUploaded() || !IsGfxDeviceCreated()))
        return true;
    if (!sized && !target.InitTexture(width, height, kTexFormatAlpha8, 0, 1))
        return false;
    target.Apply(false, false);
    return true;
}

void Texture2DFontTextureServices::WriteGlyphPixels(Texture& texture, int x, int y, int width, int height,
                                                    const uint8_t* pixels)
{
    Texture2D& target = static_cast<Texture2D&>(texture);
    const int textureWidth = target.GetDataWidth();
    const int textureHeight = target.GetDataHeight();
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > textureWidth || y + height > textureHeight)
        return;
    if (uint8_t* image = target.GetRawImageData())
        for (int row = 0; row < height; ++row)
            std::memcpy(image + size_t(y + row) * size_t(textureWidth) + size_t(x), pixels + size_t(row) * size_t(width),
                        size_t(width));
    if (IsGfxDeviceCreated() && target.IsUploaded())
        GetGfxDevice().UploadTextureSubData2D(target.GetTextureID(), pixels, width * height, 0, x, y, width, height,
                                              kTexFormatAlpha8,
                                              GetActiveColorSpace() == 1 ? target.GetStoredColorSpace() : 0);
}

void Texture2DFontTextureServices::ApplyGlyphTexture(Texture& texture)
{
    static_cast<Texture2D&>(texture).Apply(false, false);
}

Texture* Texture2DFontTextureServices::CreateGlyphTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->PostLoad(0);
    return texture;
}

Texture2DFontTextureServices& GetTexture2DFontTextureServices()
{
    static Texture2DFontTextureServices services;
    return services;
}
