#pragma once
// Built-in shader texts of lighting (OpenGL ES 3): "Standard", lit by light probes and the ambient
// probe, reflecting its reflection probes, with the meta pass that realtime GI draws albedo and
// emission with; "Unlit/Color"; and the two realtime-GI debug shaders.

#include <string>

// The probe light's constants, as the engine sets them for the object: zorvo_SHA* (constant and linear
// terms), zorvo_SHB* and zorvo_SHC (quadratic terms).
extern const char* const kProbeLightUniformsGLSL;

// "Standard": _Color x _MainTex lit by the object's probe light (zorvo_SHA*, zorvo_SHB*, zorvo_SHC)
// plus its first reflection probe scaled by _Glossiness, plus _EmissionColor; pass "META" writes
// albedo (zorvo_MetaFragmentControl.x) or emission (.y) at the object's lightmap coordinates.
std::string StandardShaderText();
// "Unlit/Color": _Color.
std::string UnlitColorShaderText();
// "Hidden/GIDebug/TextureUV": _MainTex, decoded by _Decode_HDR (x > 0: RGBM with that range) and
// converted to linear space when _ConvertToLinearSpace is 1; texture coordinates from the second or
// third channel by _StaticUV1.
std::string GIDebugTextureUVShaderText();
// "Hidden/GIDebug/UV1sAsPositions": the mesh drawn at its lightmap coordinates (second channel when
// _StaticUV1 is 1, else third) in _Color.
std::string GIDebugUV1sAsPositionsShaderText();
// "Hidden/CubeBlend": the cube-face quad of the cubemap filters, writing mix(_TexA, _TexB, _value) at
// mip level _Level along the face direction (texture coordinate 0); reflection probes copy their
// capture through it (both textures the same).
std::string CubeBlendShaderText();
