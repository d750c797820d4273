#pragma once
// Canvases and UI objects for the UI library tests, made in one call, and the UI material on the
// sample content's UI shader.

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace ZorvoEngine
{
class Font;
} // namespace ZorvoEngine

namespace UITest
{
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using System::Ref;

// A root object with a rect transform and a canvas of the render mode (0 overlay).
Ref<GameObject> MakeCanvas(const char* name, int renderMode = 0);
// An object with a rect transform and a canvas renderer under the parent, its rectangle placed at
// (x, y) of the parent's lower left corner with the given size (anchors and pivot at 0, 0).
Ref<GameObject> MakeUIObject(const char* name, const Ref<GameObject>& parent, Rect rect);
// The rect transform of an object.
Ref<ZorvoEngine::RectTransform> RectOf(const Ref<GameObject>& go);
// A material on the UI shader (with its stencil properties), one per process.
Ref<ZorvoEngine::Material> UIMaterial();
void DestroyNow(const Ref<GameObject>& go);

// A sprite over a texture of the given size (pixels of the colour, alpha from the function when
// given), covering the texture rectangle, with a border (left, bottom, right, top) and 100 pixels
// per unit.
Ref<ZorvoEngine::Sprite> MakeSprite(int textureWidth, int textureHeight, Rect textureRect,
                                    ZorvoEngine::Vector4 border = {}, float (*alphaAt)(int x, int y) = nullptr);
// A static font of 'A' (advance 3) and 'B' (advance 4) of size 32.
Ref<ZorvoEngine::Font> MakeStaticFont();
// A static font of the printable ASCII characters, each 10 wide, of size 20.
Ref<ZorvoEngine::Font> MakeMonoFont();
} // namespace UITest
