#pragma once
// The terrain's shader texts (OpenGL ES 2 and 3, unlit): the first splat pass mixing four layers by a
// control texture, the additive pass for each further four layers, the base-map shader that far
// patches are drawn with, and the three detail shaders (grass billboards, vertex-lit meshes, grass
// meshes).

#include <string>

// "Nature/Terrain/Diffuse": tag "SplatCount" = "4", with the dependencies "AddPassShader" and
// "BaseMapShader" naming the two shaders below.
std::string TerrainSplatFirstPassShaderText();
// "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass": the same mix, added onto the first pass.
std::string TerrainSplatAddPassShaderText();
// "Diffuse": _MainTex (with its scale and offset) times _Color.
std::string DiffuseShaderText();
// The detail shaders: the atlas image times the vertex colour, cut out below _Cutoff and beyond the
// detail distance; grass sways with _WaveAndDistance by its colour's alpha.
// "Hidden/TerrainEngine/Details/BillboardWavingDoublePass": quads facing the camera, corners from the
// tangent along _CameraRight and _CameraUp.
std::string TerrainDetailBillboardShaderText();
// "Hidden/TerrainEngine/Details/Vertexlit": meshes as placed.
std::string TerrainDetailVertexLitShaderText();
// "Hidden/TerrainEngine/Details/WavingDoublePass": meshes that sway.
std::string TerrainDetailWavingShaderText();
// "Hidden/TerrainEngine/BillboardTree": the far mesh trees' camera-facing quads showing the imposter
// atlas; corners from uv1 along _TreeBillboardCameraRight and _TreeBillboardCameraUp.
std::string TerrainBillboardTreeShaderText();
// "Nature/Tree Soft Occlusion Bark": a mesh tree scaled, bent and squashed by the terrain's per-tree
// values and lit by its tree lights, with the dependency "BillboardShader" naming the shader below.
std::string TerrainTreeShaderText();
// "Hidden/Nature/Tree Soft Occlusion Bark Rendertex": the same tree as the imposter atlas draws it.
std::string TerrainTreeRendertexShaderText();
// The lit terrain kinds: the four-layer mix lit by the main directional light and the ambient colour
// (forward base pass). "Nature/Terrain/Standard" with "Hidden/TerrainEngine/Splatmap/Standard-AddPass"
// (base map: "Diffuse"); "Nature/Terrain/Specular" with "Hidden/TerrainEngine/Splatmap/Specular-AddPass"
// and "Hidden/TerrainEngine/Splatmap/Specular-Base", adding a highlight of _SpecColor and _Shininess
// scaled by the layers' smoothness.
std::string TerrainStandardFirstPassShaderText();
std::string TerrainStandardAddPassShaderText();
std::string TerrainSpecularFirstPassShaderText();
std::string TerrainSpecularAddPassShaderText();
std::string TerrainSpecularBaseShaderText();
