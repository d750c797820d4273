#include "ScriptingAPI/Bindings/TextureBindings.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"

#include <cstdint>

namespace ZorvoEngine
{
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
}
} // namespace ZorvoEngine
