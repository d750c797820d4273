#pragma once
// The script classes of 2D textures, sprites, the sprite data queries and canvas groups, over the
// internal calls the engine registers for them; and the interface by which components filter where
// a raycast counts.

#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Camera;

// Answers whether a hit at a screen point, seen by a camera (or none), counts.
class IRaycastHitFilter : public System::Interface
{
    ZORVO_INTERFACE(IRaycastHitFilter, System::Interface)
    virtual bool AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera) = 0;
};

class Texture2D : public Texture
{
    ZORVO_CLASS(Texture2D, Texture)

    // A texture of the size and format (3: 24-bit RGB), with or without mip maps.
    void Ctor(int32_t width, int32_t height, int32_t format, bool mipmap);
    // The engine's shared small white texture, the same object on every call.
    static Ref<Texture2D> get_whiteTexture();
    // Copies the pixels of the rectangle of the frame being drawn into the texture at (x, y).
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    // The texture as PNG bytes; null when it cannot be encoded.
    Ref<System::Array<uint8_t>> EncodeToPNG();
    // Raises the engine's exception when the texture's pixels are not readable.
    Color GetPixelBilinear(float u, float v);
};

class Sprite : public Object
{
    ZORVO_CLASS(Sprite, Object)

    Rect get_rect();
    Rect get_textureRect();
    // Left, bottom, right, top in pixels.
    Vector4 get_border();
    float get_pixelsPerUnit();
    Ref<Texture2D> get_texture();
};

// A sprite's values read from its engine object in place, as the script calls answer them; alive
// false (and nothing read) when the sprite has no engine object.
struct SpriteInPlace
{
    bool alive = false;
    Rect rect{};
    Vector4 border{}, padding{}, outer{}, inner{};
    float pixelsPerUnit = 0.0f;
};
SpriteInPlace ReadSpriteInPlace(Sprite& sprite);

namespace Sprites
{
struct DataUtility
{
    static Vector4 GetOuterUV(const Ref<Sprite>& sprite);
    static Vector4 GetInnerUV(const Ref<Sprite>& sprite);
    static Vector4 GetPadding(const Ref<Sprite>& sprite);
    static Vector2 GetMinSize(const Ref<Sprite>& sprite);
};
} // namespace Sprites

class CanvasGroup : public Behaviour, public IRaycastHitFilter
{
    ZORVO_CLASS(CanvasGroup, Behaviour)

    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The blocks-raycasts flag, whatever the point and camera.
    bool AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera) override;
};
} // namespace ZorvoEngine
