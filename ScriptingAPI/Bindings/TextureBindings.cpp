#include "ScriptingAPI/Bindings/TextureBindings.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

ZORVO_DEFINE_ENGINE_CLASS(Texture)
{
}

ZORVO_DEFINE_ENGINE_CLASS(RenderTexture)
{
}

// ---- managed side ----

namespace
{
// The wrapper as the internal calls take it.
System::Object* TextureSelf(Object* self) { return self; }
} // namespace

int32_t Texture::get_width()
{
    return ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.Texture::Internal_GetWidth(ZorvoEngine.Texture)")(TextureSelf(this));
}
int32_t Texture::get_height()
{
    return ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.Texture::Internal_GetHeight(ZorvoEngine.Texture)")(TextureSelf(this));
}
void Texture::set_filterMode(int32_t mode)
{
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.Texture::set_filterMode(ZorvoEngine.FilterMode)")(TextureSelf(this), mode);
}
void Texture::set_wrapMode(int32_t mode)
{
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.Texture::set_wrapMode(ZorvoEngine.TextureWrapMode)")(TextureSelf(this), mode);
}

void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth)
{
    Ctor(width, height, depth, 7);
}
void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    Ctor(width, height, depth, format, 0);
}
void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite)
{
    Object::Ctor();
    ZORVO_ICALL(void(System::Object*), "ZorvoEngine.RenderTexture::Internal_CreateRenderTexture(ZorvoEngine.RenderTexture)")(TextureSelf(this));
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.RenderTexture::Internal_SetWidth(ZorvoEngine.RenderTexture,System.Int32)")(TextureSelf(this), width);
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.RenderTexture::Internal_SetHeight(ZorvoEngine.RenderTexture,System.Int32)")(TextureSelf(this), height);
    set_depth(depth);
    set_format(format);
    const bool sRGB = readWrite == 2 || (readWrite == 0 && ::GetActiveColorSpace() == 1);
    ZORVO_ICALL(void(System::Object*, int32_t),
                "ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite(ZorvoEngine.RenderTexture,System.Boolean)")(TextureSelf(this), sRGB ? 1 : 0);
}
int32_t RenderTexture::get_width()
{
    return ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.RenderTexture::Internal_GetWidth(ZorvoEngine.RenderTexture)")(TextureSelf(this));
}
int32_t RenderTexture::get_height()
{
    return ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.RenderTexture::Internal_GetHeight(ZorvoEngine.RenderTexture)")(TextureSelf(this));
}
void RenderTexture::set_depth(int32_t bits)
{
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.RenderTexture::set_depth(System.Int32)")(TextureSelf(this), bits);
}
void RenderTexture::set_format(int32_t format)
{
    ZORVO_ICALL(void(System::Object*, int32_t), "ZorvoEngine.RenderTexture::set_format(ZorvoEngine.RenderTextureFormat)")(TextureSelf(this), format);
}

namespace
{
::Texture* TextureOf(ScriptingObjectPtr self) { return ScriptingNativeOrThrow<::Texture>(self); }
::RenderTexture* RenderTextureOf(ScriptingObjectPtr self) { return ScriptingNativeOrThrow<::RenderTexture>(self); }

int32_t Texture_Internal_GetWidth(ScriptingObjectPtr self) { return TextureOf(self)->GetDataWidth(); }
int32_t Texture_Internal_GetHeight(ScriptingObjectPtr self) { return TextureOf(self)->GetDataHeight(); }
void Texture_set_filterMode(ScriptingObjectPtr self, int32_t mode) { TextureOf(self)->SetFilterMode(mode); }
void Texture_set_wrapMode(ScriptingObjectPtr self, int32_t mode) { TextureOf(self)->SetWrapMode(mode); }

// The managed constructor made the wrapper; the native texture has the constructor's description.
// Without a render-texture implementation in the build the wrapper stays unbound, so that every later
// call through it reports the missing object.
void RenderTexture_Internal_CreateRenderTexture(ScriptingObjectPtr wrapper)
{
    ::Object* object = ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault);
    ::RenderTexture* texture = object != nullptr ? dynamic_cast<::RenderTexture*>(object) : nullptr;
    if (texture == nullptr)
    {
        if (object != nullptr)
            DeleteObject(object);
        return;
    }
    texture->ResetToDefaults();
    texture->SetReadableCopyGivenUp(true);
    if (wrapper != nullptr && texture->GetCachedScriptingObject() == nullptr)
    {
        SetManagedInstanceID(wrapper, texture->GetInstanceID());
        SetCachedNativePointer(wrapper, texture);
        texture->SetCachedScriptingObject(wrapper);
    }
    texture->PostLoad(kPostLoadCreated);
}

int32_t RenderTexture_Internal_GetWidth(ScriptingObjectPtr self) { return RenderTextureOf(self)->GetWidth(); }
int32_t RenderTexture_Internal_GetHeight(ScriptingObjectPtr self) { return RenderTextureOf(self)->GetHeight(); }
void RenderTexture_Internal_SetWidth(ScriptingObjectPtr self, int32_t width) { RenderTextureOf(self)->SetWidth(width); }
void RenderTexture_Internal_SetHeight(ScriptingObjectPtr self, int32_t height)
{
    RenderTextureOf(self)->SetHeight(height);
}
void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, int32_t sRGB)
{
    RenderTextureOf(self)->SetSRGBReadWrite(sRGB != 0);
}
// Bits of depth to the depth format: none, up to 16 bits, more.
void RenderTexture_set_depth(ScriptingObjectPtr self, int32_t bits)
{
    ::RenderTexture* texture = RenderTextureOf(self);
    texture->SetDepthFormat(bits <= 0 ? 0 : bits <= 16 ? 1 : 2);
}
void RenderTexture_set_format(ScriptingObjectPtr self, int32_t format) { RenderTextureOf(self)->SetColorFormat(format); }

// ---- Texture2D ----

::Texture2D* Texture2DOf(ScriptingObjectPtr self) { return ScriptingNativeOrThrow<::Texture2D>(self); }

// The calls that reach pixels refuse a texture whose pixel copy was given up.
::Texture2D* ReadableTexture2DOf(ScriptingObjectPtr self)
{
    ::Texture2D* texture = Texture2DOf(self);
    if (!texture->IsReadable())
        RaiseZorvoException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                            "make the texture readable in the Texture Import Settings.",
                            texture->GetName());
    return texture;
}

void Texture2D_Internal_Create(ScriptingObjectPtr wrapper, int32_t width, int32_t height, int32_t format, int32_t mipmap,
                               int32_t linear, intptr_t nativeTexture)
{
    ::Object* object = ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
    ::Texture2D* texture = object != nullptr ? dynamic_cast<::Texture2D*>(object) : nullptr;
    if (texture == nullptr)
    {
        if (object != nullptr)
            DeleteObject(object);
        RaiseZorvoException("Failed to create texture because of invalid parameters.");
    }
    texture->ResetToDefaults();
    if (!texture->InitTexture(width, height, format, mipmap != 0 ? ::Texture2D::kMipmapMask : 0, 1, -1, nativeTexture))
    {
        DeleteObject(texture);
        RaiseZorvoException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredAsSRGB(linear == 0);
    if (wrapper != nullptr && texture->GetCachedScriptingObject() == nullptr)
    {
        SetManagedInstanceID(wrapper, texture->GetInstanceID());
        SetCachedNativePointer(wrapper, texture);
        texture->SetCachedScriptingObject(wrapper);
    }
    texture->PostLoad(kPostLoadCreated);
}

ScriptingObjectPtr Texture2D_get_whiteTexture()
{
    ::Texture2D* white = ::Texture2D::GetWhiteTexture();
    return white != nullptr ? GetScriptingObjectOf(white) : nullptr;
}

void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const Color* color)
{
    ::Texture2D* texture = ReadableTexture2DOf(self);
    if (color != nullptr)
        texture->SetPixel(0, x, y, ColorRGBAf(color->r, color->g, color->b, color->a));
}

Color Texture2D_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    const ColorRGBAf c = ReadableTexture2DOf(self)->GetPixelBilinear(0, u, v);
    return Color::Make(c.r, c.g, c.b, c.a);
}

System::Ref<System::Array<Color32>> Texture2D_GetPixels32(ScriptingObjectPtr self, int32_t mipLevel)
{
    ::Texture2D* texture = ReadableTexture2DOf(self);
    const int mipCount = texture->GetMipmapCount();
    if (mipLevel < 0 || mipLevel >= mipCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "GetPixels32 failed: invalid miplevel, must be between 0 and %d", mipCount);
        ErrorStringObject(message, texture->GetInstanceID());
        return nullptr;
    }
    const int block = GetTextureFormatBlockSize(texture->GetTextureFormat());
    const int width = std::max(texture->GetDataWidth() >> mipLevel, block);
    const int height = std::max(texture->GetDataHeight() >> mipLevel, block);
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    System::Ref<System::Array<Color32>> result = System::Array<Color32>::New(width * height);
    if (texture->GetPixels32(mipLevel, pixels))
        std::memcpy(result->DataBytes(), pixels.data(), std::min(pixels.size(), size_t(width) * height) * 4);
    return result;
}

void Texture2D_Apply(ScriptingObjectPtr self, int32_t updateMipmaps, int32_t makeNoLongerReadable)
{
    ::Texture2D* texture = ReadableTexture2DOf(self);
    if (makeNoLongerReadable != 0)
        texture->SetReadableCopyGivenUp(true);
    texture->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

void Texture2D_INTERNAL_CALL_Compress(ScriptingObjectPtr self, int32_t highQuality)
{
    Texture2DOf(self)->Compress(highQuality != 0);
}

void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rect* source, int32_t destX, int32_t destY,
                                        int32_t recalculateMipMaps)
{
    ::Texture2D* texture = ReadableTexture2DOf(self);
    if (source == nullptr)
        return;
    const bool flip = IsGfxDeviceCreated() && GetGfxDevice().GetInvertProjectionMatrix();
    texture->ReadPixels(0, int(source->m_XMin), int(source->m_YMin), int(source->m_Width), int(source->m_Height), destX,
                        destY, flip, recalculateMipMaps != 0);
}

System::Ref<System::Array<uint8_t>> Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    ::Texture2D* texture = ReadableTexture2DOf(self);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (!texture->EncodeToPNG(png))
        return nullptr;
    System::Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(int32_t(png.size()));
    std::memcpy(bytes->DataBytes(), png.data(), png.size());
    return bytes;
}

// ---- Sprite ----

::Sprite* SpriteOf(ScriptingObjectPtr self) { return ScriptingNativeOrThrow<::Sprite>(self); }
Rect ToRect(const Rectf& r) { return Rect::Make(r.x, r.y, r.width, r.height); }
Vector4 ToVector4(const Vector4f& v) { return Vector4::Make(v.x, v.y, v.z, v.w); }

void Sprite_INTERNAL_get_rect(ScriptingObjectPtr self, Rect* out) { *out = ToRect(SpriteOf(self)->GetRect()); }
float Sprite_get_pixelsPerUnit(ScriptingObjectPtr self) { return SpriteOf(self)->GetPixelsToUnits(); }
ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    ::Texture2D* texture = SpriteOf(self)->GetRenderData().texture;
    return texture != nullptr ? GetScriptingObjectOf(texture) : nullptr;
}
void Sprite_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rect* out)
{
    ::Sprite* sprite = SpriteOf(self);
    if (sprite->GetRenderData().IsPackedTight())
        RaiseZorvoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *out = ToRect(sprite->GetRenderData().textureRect);
}
void Sprite_INTERNAL_get_border(ScriptingObjectPtr self, Vector4* out) { *out = ToVector4(SpriteOf(self)->GetBorder()); }
Vector4 DataUtility_GetPadding(ScriptingObjectPtr sprite) { return ToVector4(SpriteOf(sprite)->GetPadding()); }
Vector4 DataUtility_GetOuterUV(ScriptingObjectPtr sprite) { return ToVector4(SpriteOf(sprite)->GetOuterUV()); }
Vector4 DataUtility_GetInnerUV(ScriptingObjectPtr sprite) { return ToVector4(SpriteOf(sprite)->GetInnerUV()); }
void DataUtility_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2* out)
{
    const Vector2f size = SpriteOf(sprite)->GetMinSize();
    *out = Vector2::Make(size.x, size.y);
}
} // namespace

void RegisterTextureInternalCalls()
{
    RegisterInternalCallTyped("ZorvoEngine.Texture::Internal_GetWidth", &Texture_Internal_GetWidth);
    RegisterInternalCallTyped("ZorvoEngine.Texture::Internal_GetHeight", &Texture_Internal_GetHeight);
    RegisterInternalCallTyped("ZorvoEngine.Texture::set_filterMode", &Texture_set_filterMode);
    RegisterInternalCallTyped("ZorvoEngine.Texture::set_wrapMode", &Texture_set_wrapMode);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_CreateRenderTexture",
                              &RenderTexture_Internal_CreateRenderTexture);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_GetWidth", &RenderTexture_Internal_GetWidth);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_GetHeight", &RenderTexture_Internal_GetHeight);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_SetWidth", &RenderTexture_Internal_SetWidth);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_SetHeight", &RenderTexture_Internal_SetHeight);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite",
                              &RenderTexture_Internal_SetSRGBReadWrite);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::set_depth", &RenderTexture_set_depth);
    RegisterInternalCallTyped("ZorvoEngine.RenderTexture::set_format", &RenderTexture_set_format);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::Internal_Create", &Texture2D_Internal_Create);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::get_whiteTexture", &Texture2D_get_whiteTexture);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_INTERNAL_CALL_SetPixel);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::GetPixelBilinear", &Texture2D_GetPixelBilinear);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::GetPixels32", &Texture2D_GetPixels32);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::Apply", &Texture2D_Apply);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::INTERNAL_CALL_Compress", &Texture2D_INTERNAL_CALL_Compress);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::INTERNAL_CALL_ReadPixels", &Texture2D_INTERNAL_CALL_ReadPixels);
    RegisterInternalCallTyped("ZorvoEngine.Texture2D::EncodeToPNG", &Texture2D_EncodeToPNG);
    RegisterInternalCallTyped("ZorvoEngine.Sprite::INTERNAL_get_rect", &Sprite_INTERNAL_get_rect);
    RegisterInternalCallTyped("ZorvoEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
    RegisterInternalCallTyped("ZorvoEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterInternalCallTyped("ZorvoEngine.Sprite::INTERNAL_get_textureRect", &Sprite_INTERNAL_get_textureRect);
    RegisterInternalCallTyped("ZorvoEngine.Sprite::INTERNAL_get_border", &Sprite_INTERNAL_get_border);
    RegisterInternalCallTyped("ZorvoEngine.Sprites.DataUtility::GetPadding", &DataUtility_GetPadding);
    RegisterInternalCallTyped("ZorvoEngine.Sprites.DataUtility::GetOuterUV", &DataUtility_GetOuterUV);
    RegisterInternalCallTyped("ZorvoEngine.Sprites.DataUtility::GetInnerUV", &DataUtility_GetInnerUV);
    RegisterInternalCallTyped("ZorvoEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_Internal_GetMinSize);
}
} // namespace ZorvoEngine
