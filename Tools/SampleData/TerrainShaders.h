#pragma once
// The terrain's shader texts (OpenGL ES 2 and 3, unlit): the first splat pass mixing four layers by a
// control texture, the additive pass for each further four layers, and the base-map shader that far
// patches are drawn with.

#include <string>

// "Nature/Terrain/Diffuse": tag "SplatCount" = "4", with the dependencies "AddPassShader" and
// "BaseMapShader" naming the two shaders below.
std::string TerrainSplatFirstPassShaderText();
// "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass": the same mix, added onto the first pass.
std::string TerrainSplatAddPassShaderText();
// "Diffuse": _MainTex (with its scale and offset) times _Color.
std::string DiffuseShaderText();
