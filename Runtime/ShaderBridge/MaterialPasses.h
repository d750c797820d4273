#pragma once
// Draws with every pass of a material that applies: a pass the active sub-shader skips, or one that
// binds nothing, is passed over; the others get the material's values before draw(channels) runs
// with the vertex channel bindings of the program the pass bound.

#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

template<class Draw>
void DrawMaterialPasses(Material& material, Quillon::GlobalShaderProperties& globals, Draw&& draw)
{
    Shader* shader = material.GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
    {
        if (material.SetPass(pass, globals, subShader) == nullptr || material.LastPassSkipped())
            continue;
        ApplyGfxShaderValues(material.GetProperties(), globals);
        if (const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns())
            draw(*channels);
    }
}
