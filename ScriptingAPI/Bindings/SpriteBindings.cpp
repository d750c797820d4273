#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/NativeSpriteRead.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Sprites/Sprite.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
ZORVO_DEFINE_INTERFACE_IN(IRaycastHitFilter, ZORVO_ENGINE_IMAGE, "ZorvoEngine", "ICanvasRaycastFilter")
{
    ZORVO_METHOD(AcceptsRaycastAt)
}

ZORVO_DEFINE_ENGINE_CLASS(Texture2D)
{
    ZORVO_STATIC_METHOD_SIG(get_whiteTexture, Ref<Texture2D>())
    ZORVO_METHOD(GetPixelBilinear)
}

void Texture2D::Ctor(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    Object::Ctor();
    ZORVO_ICALL(void(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t),
                "ZorvoEngine.Texture2D::Internal_Create(ZorvoEngine.Texture2D,System.Int32,System.Int32,ZorvoEngine.TextureFormat,"
                "System.Boolean,System.Boolean,System.IntPtr)")(this, width, height, format, mipmap ? 1 : 0, 0, 0);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const Rect*, int32_t, int32_t, int32_t),
                "ZorvoEngine.Texture2D::INTERNAL_CALL_ReadPixels(ZorvoEngine.Texture2D,ZorvoEngine.Rect&,System.Int32,System.Int32,"
                "System.Boolean)")(this, &source, destX, destY, 0);
}

Ref<System::Array<uint8_t>> Texture2D::EncodeToPNG()
{
    return ZORVO_ICALL(Ref<System::Array<uint8_t>>(ScriptingObjectPtr), "ZorvoEngine.Texture2D::EncodeToPNG(ZorvoEngine.Texture2D)")(this);
}

Ref<Texture2D> Texture2D::get_whiteTexture()
{
    System::Object* white = ZORVO_ICALL(System::Object*(), "ZorvoEngine.Texture2D::get_whiteTexture()")();
    return CheckedCast<Texture2D>(Ref<System::Object>(white));
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    return ZORVO_ICALL(Color(System::Object*, float, float),
                       "ZorvoEngine.Texture2D::GetPixelBilinear(ZorvoEngine.Texture2D,System.Single,System.Single)")(this, u, v);
}

SpriteInPlace ReadSpriteInPlace(Sprite& sprite)
{
    const auto* native = static_cast<const ::Sprite*>(GetCachedNativePointer(&sprite));
    return native != nullptr ? ReadSpriteInPlace(*native) : SpriteInPlace{};
}

SpriteInPlace ReadSpriteInPlace(const ::Sprite& sprite)
{
    SpriteInPlace facts;
    const ::Sprite* native = &sprite;
    auto vector4 = [](const Vector4f& v) { return Vector4::Make(v.x, v.y, v.z, v.w); };
    const Rectf& r = native->GetRect();
    facts.alive = true;
    facts.rect = Rect::Make(r.x, r.y, r.width, r.height);
    facts.border = vector4(native->GetBorder());
    facts.padding = vector4(native->GetPadding());
    facts.outer = vector4(native->GetOuterUV());
    facts.inner = vector4(native->GetInnerUV());
    facts.pixelsPerUnit = native->GetPixelsToUnits();
    return facts;
}

ZORVO_DEFINE_ENGINE_CLASS(Sprite)
{
    ZORVO_METHOD(get_rect)
    ZORVO_METHOD(get_textureRect)
    ZORVO_METHOD(get_border)
    ZORVO_METHOD(get_pixelsPerUnit)
    ZORVO_METHOD(get_texture)
}

Rect Sprite::get_rect()
{
    return InternalCallResult<Rect>(
        ZORVO_ICALL(void(System::Object*, Rect*), "ZorvoEngine.Sprite::INTERNAL_get_rect(ZorvoEngine.Sprite,ZorvoEngine.Rect&)"), this);
}

Rect Sprite::get_textureRect()
{
    Rect r{};
    ZORVO_ICALL(void(System::Object*, Rect*),
                "ZorvoEngine.Sprite::INTERNAL_get_textureRect(ZorvoEngine.Sprite,ZorvoEngine.Rect&)")(this, &r);
    return r;
}

Vector4 Sprite::get_border()
{
    Vector4 v{};
    ZORVO_ICALL(void(System::Object*, Vector4*),
                "ZorvoEngine.Sprite::INTERNAL_get_border(ZorvoEngine.Sprite,ZorvoEngine.Vector4&)")(this, &v);
    return v;
}

float Sprite::get_pixelsPerUnit()
{
    return ZORVO_ICALL(float(System::Object*), "ZorvoEngine.Sprite::get_pixelsPerUnit(ZorvoEngine.Sprite)")(this);
}

Ref<Texture2D> Sprite::get_texture()
{
    System::Object* texture = ZORVO_ICALL(System::Object*(System::Object*), "ZorvoEngine.Sprite::get_texture(ZorvoEngine.Sprite)")(this);
    return CheckedCast<Texture2D>(Ref<System::Object>(texture));
}

namespace Sprites
{
Vector4 DataUtility::GetOuterUV(const Ref<Sprite>& sprite)
{
    return ZORVO_ICALL(Vector4(System::Object*), "ZorvoEngine.Sprites.DataUtility::GetOuterUV(ZorvoEngine.Sprite)")(sprite.Get());
}

Vector4 DataUtility::GetInnerUV(const Ref<Sprite>& sprite)
{
    return ZORVO_ICALL(Vector4(System::Object*), "ZorvoEngine.Sprites.DataUtility::GetInnerUV(ZorvoEngine.Sprite)")(sprite.Get());
}

Vector4 DataUtility::GetPadding(const Ref<Sprite>& sprite)
{
    return ZORVO_ICALL(Vector4(System::Object*), "ZorvoEngine.Sprites.DataUtility::GetPadding(ZorvoEngine.Sprite)")(sprite.Get());
}

Vector2 DataUtility::GetMinSize(const Ref<Sprite>& sprite)
{
    Vector2 size{};
    ZORVO_ICALL(void(System::Object*, Vector2*),
                "ZorvoEngine.Sprites.DataUtility::Internal_GetMinSize(ZorvoEngine.Sprite,ZorvoEngine.Vector2&)")(sprite.Get(), &size);
    return size;
}
} // namespace Sprites

ZORVO_DEFINE_ENGINE_CLASS(CanvasGroup)
{
    b.Interface(IRaycastHitFilter::StaticClass());
    ZORVO_METHOD(get_alpha)
    ZORVO_METHOD(set_alpha)
    ZORVO_METHOD(get_interactable)
    ZORVO_METHOD(get_blocksRaycasts)
    ZORVO_METHOD(get_ignoreParentGroups)
    ZORVO_METHOD(AcceptsRaycastAt)
}

float CanvasGroup::get_alpha()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.CanvasGroup::get_alpha()")(this);
}

void CanvasGroup::set_alpha(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.CanvasGroup::set_alpha()")(this, value);
}

bool CanvasGroup::get_interactable()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.CanvasGroup::get_interactable()")(this) != 0;
}

bool CanvasGroup::get_blocksRaycasts()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.CanvasGroup::get_blocksRaycasts()")(this) != 0;
}

bool CanvasGroup::get_ignoreParentGroups()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.CanvasGroup::get_ignoreParentGroups()")(this) != 0;
}

bool CanvasGroup::AcceptsRaycastAt(Vector2, const Ref<Camera>&)
{
    return get_blocksRaycasts();
}
} // namespace ZorvoEngine
