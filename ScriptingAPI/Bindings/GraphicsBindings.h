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

class Graphics
{
public:
    static void DrawTexture(InternalDrawTextureArguments& arguments);
};

class GUILayer : public Behaviour
{
    ZORVO_CLASS(GUILayer, Behaviour)

    // The GUI element under the screen position, as an engine object, or null.
    Ref<Object> HitTest(Vector3 screenPosition);
};

void RegisterGraphicsInternalCalls();
} // namespace ZorvoEngine
