#pragma once
// Immediate texture drawing and GUI-layer hit tests as script code reaches them.

#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
// What the immediate-mode GUI hands over to draw one texture.
struct InternalDrawTextureArguments
{
    ZORVO_VALUE_TYPE(InternalDrawTextureArguments)
    Rect screenRect;
    System::Object* texture;
    Rect sourceRect;
    int32_t leftBorder, rightBorder, topBorder, bottomBorder;
    Color32 color;
    System::Object* material;
};

class Texture;
class RenderTexture;
class Material;

class Graphics
{
public:
    static void DrawTexture(InternalDrawTextureArguments& arguments);
    // Copies the source into the destination (null: the screen); without a source, the current
    // camera's part of the current target is copied into the destination.
    static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination);
    // Draws the destination over with the material's pass (-1: every pass), "_MainTex" set to the source.
    static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                     int32_t pass = -1);
};

class GUILayer : public Behaviour
{
    ZORVO_CLASS(GUILayer, Behaviour)

    // The GUI element under the screen position, as an engine object, or null.
    Ref<Object> HitTest(Vector3 screenPosition);
};

void RegisterGraphicsInternalCalls();
} // namespace ZorvoEngine
