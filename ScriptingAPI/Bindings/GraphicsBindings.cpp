#include "ScriptingAPI/Bindings/GraphicsBindings.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_VALUE_TYPE(InternalDrawTextureArguments)
{
}

ZORVO_DEFINE_ENGINE_CLASS(GUILayer)
{
}

void Graphics::DrawTexture(InternalDrawTextureArguments& arguments)
{
    ZORVO_ICALL(void(const InternalDrawTextureArguments*), "ZorvoEngine.Graphics::DrawTexture(ZorvoEngine.InternalDrawTextureArguments&)")(&arguments);
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination)
{
    ZORVO_ICALL(void(System::Object*, System::Object*), "ZorvoEngine.Graphics::Blit(ZorvoEngine.Texture,ZorvoEngine.RenderTexture)")(
        static_cast<System::Object*>(source.Get()), static_cast<System::Object*>(destination.Get()));
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material, int32_t pass)
{
    ZORVO_ICALL(void(System::Object*, System::Object*, System::Object*, int32_t),
                "ZorvoEngine.Graphics::Internal_BlitMaterial(ZorvoEngine.Texture,ZorvoEngine.RenderTexture,ZorvoEngine.Material,System.Int32,System.Boolean)")(
        static_cast<System::Object*>(source.Get()), static_cast<System::Object*>(destination.Get()),
        static_cast<System::Object*>(material.Get()), pass);
}

Ref<Object> GUILayer::HitTest(Vector3 screenPosition)
{
    return ZORVO_ICALL(Ref<Object>(Object*, const Vector3*),
                       "ZorvoEngine.GUILayer::INTERNAL_CALL_HitTest(ZorvoEngine.GUILayer,ZorvoEngine.Vector3&)")(this, &screenPosition);
}

namespace
{
template<class T>
T* GraphicsBindingNative(System::Object* wrapper)
{
    return wrapper != nullptr ? dynamic_object_cast<T>(static_cast<::Object*>(GetCachedNativePointer(wrapper))) : nullptr;
}

void Graphics_DrawTexture(const InternalDrawTextureArguments* a)
{
    const Rectf screen(a->screenRect.m_XMin, a->screenRect.m_YMin, a->screenRect.m_Width, a->screenRect.m_Height);
    const Rectf source(a->sourceRect.m_XMin, a->sourceRect.m_YMin, a->sourceRect.m_Width, a->sourceRect.m_Height);
    ColorRGBA32 color;
    color.r = a->color.r;
    color.g = a->color.g;
    color.b = a->color.b;
    color.a = a->color.a;
    DrawGUITexture(screen, GraphicsBindingNative<::Texture>(a->texture), source, a->leftBorder, a->rightBorder, a->topBorder,
                   a->bottomBorder, color, GraphicsBindingNative<::Material>(a->material));
}

void Graphics_Blit(System::Object* source, System::Object* destination)
{
    ImageFilterBlitCopy(GraphicsBindingNative<::Texture>(source), GraphicsBindingNative<::RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(System::Object* source, System::Object* destination, System::Object* material, int32_t pass)
{
    ImageFilterBlit(GraphicsBindingNative<::Texture>(source), GraphicsBindingNative<::RenderTexture>(destination),
                    GraphicsBindingNative<::Material>(material), pass, true, -1);
}

Ref<Object> GUILayer_INTERNAL_CALL_HitTest(Object* self, const Vector3* position)
{
    ::GUIElement* element = ScriptingNativeOrThrow<::GUILayer>(self)->HitTest(Vector3f(position->x, position->y, position->z));
    return element != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(element))) : Ref<Object>();
}
} // namespace

void RegisterGraphicsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Graphics::DrawTexture", &Graphics_DrawTexture);
    RegisterTypedInternalCall("ZorvoEngine.Graphics::Blit", &Graphics_Blit);
    RegisterTypedInternalCall("ZorvoEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
    RegisterTypedInternalCall("ZorvoEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
}
} // namespace ZorvoEngine
