// The bag tests start the engine through the behaviour tests' environment; the windows' tests need
// the UI library's classes in it too.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace
{
const bool gUiClassesRegistered = [] {
    for (void (*registration)() : {&RegisterTexture2DClass, &RegisterCanvasClasses, &RegisterMeshClass, &RegisterRendererClasses,
                                   &RegisterShaderClasses, &RegisterCameraClass, &RegisterGUIClasses, &RegisterFontClass,
                                   &RegisterSpriteClass, &RegisterRenderTextureClass})
        BehaviourTest::AddClassRegistration(registration);
    return true;
}();
} // namespace
