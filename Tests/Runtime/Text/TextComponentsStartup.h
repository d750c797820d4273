#pragma once
// The engine start of the programs that draw the text components on the GL ES device: the classes
// they register, and the font class made ready with its glyphs in textures once the engine runs.

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"

inline void RegisterTextComponentTestClasses(EngineStartup& startup)
{
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterMeshClass,
                               &RegisterShaderClasses,  &RegisterTextureClasses,  &RegisterFontClass,
                               &RegisterRendererClasses, &RegisterGUIClasses,     &RegisterTextComponentClasses};
}

inline void StartTestFontsOnTextures()
{
    InitializeFontClass();
    SetFontTextureServices(&GetTexture2DFontTextureServices());
}
