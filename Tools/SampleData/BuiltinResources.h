#pragma once
// The engine's built-in resource file ("zorvo default resources" in the application's data folder):
// the shaders the renderer falls back on or draws with by name (error, blit copy, clear, GUI texture, the
// immediate-mode GUI's clip, clip-text and blit shaders, the font shader), the font "Arial.ttf", the GUI skin
// "GameSkin/GameSkin.guiskin" with its pictures, and the
// primitive meshes (quad, cube), the default sprite shader and material, the deferred shading and deferred
// reflections shaders, the halo, lens-flare and shadow-collector shaders, the terrain's splat and
// base-map shaders and the soft spot cookie, each at the local identifier the engine's table gives it. Shader texts carry programs
// for OpenGL ES 2 and 3 (the deferred ones for OpenGL ES 3 only: they need several colour targets).

// The G-buffer the deferred shaders read, written by a surface's "Deferred" pass:
//   target 0: albedo (rgb), occlusion (a); target 1: specular colour (rgb), smoothness (a);
//   target 2: world normal * 0.5 + 0.5 (rgb); target 3: the light buffer's start (emission and ambient),
//   exp2(-x) encoded unless the camera renders in high dynamic range (keyword ZORVO_HDR_ON).

#include <string>

// The installed font the built-in font "Arial.ttf" is made from (metric-compatible with Arial).
inline constexpr const char kBuiltinFontSourcePath[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The file's name in the data folder.
inline constexpr const char kBuiltinResourcesFileName[] = "zorvo default resources";

// Local identifiers of the objects in the file.
namespace BuiltinResourceIDs
{
inline constexpr long long kErrorShader = 17;
inline constexpr long long kBlitCopyShader = 66;
inline constexpr long long kClearShader = 68;
inline constexpr long long kGUITextureClipShader = 9000;
inline constexpr long long kGUITextureClipTextShader = 9001;
inline constexpr long long kGUITextureShader = 9002;
inline constexpr long long kGUITextureBlitShader = 9003;
inline constexpr long long kFontMaterial = 10100;
inline constexpr long long kFontShader = 10101;
inline constexpr long long kFont = 10102;
inline constexpr long long kFontTexture = 10103;
inline constexpr long long kCubeMesh = 10202;
inline constexpr long long kQuadMesh = 10210;
inline constexpr long long kIcosphereMesh = 10211;
inline constexpr long long kIcosahedronMesh = 10212;
inline constexpr long long kPyramidMesh = 10213;
inline constexpr long long kSpritesDefaultShader = 10753;
inline constexpr long long kSpritesDefaultMaterial = 10754;
inline constexpr long long kDeferredShadingShader = 10760;
inline constexpr long long kDeferredReflectionsShader = 10761;
inline constexpr long long kCollectShadowsShader = 64;
inline constexpr long long kFlareShader = 102;
inline constexpr long long kHaloShader = 105;
inline constexpr long long kSoftSpotCookie = 10001;
inline constexpr long long kDiffuseShader = 10770;
inline constexpr long long kTerrainSplatFirstPassShader = 10771;
inline constexpr long long kTerrainSplatAddPassShader = 10772;
inline constexpr long long kTerrainDetailBillboardShader = 10773;
inline constexpr long long kTerrainDetailVertexLitShader = 10774;
inline constexpr long long kTerrainDetailWavingShader = 10775;
inline constexpr long long kTerrainBillboardTreeShader = 10776;
inline constexpr long long kTerrainTreeShader = 10777;
inline constexpr long long kTerrainTreeRendertexShader = 10778;
inline constexpr long long kTerrainStandardFirstPassShader = 10790;
inline constexpr long long kTerrainStandardAddPassShader = 10791;
inline constexpr long long kTerrainSpecularFirstPassShader = 10792;
inline constexpr long long kTerrainSpecularAddPassShader = 10793;
inline constexpr long long kTerrainSpecularBaseShader = 10794;
inline constexpr long long kStandardShader = 10780;
inline constexpr long long kUnlitColorShader = 10781;
inline constexpr long long kGIDebugTextureUVShader = 10782;
inline constexpr long long kGIDebugUV1sAsPositionsShader = 10783;
inline constexpr long long kCubeBlendShader = 10784;
}

// One pass of a shader text: its state lines and GLSL shared by both program kinds. The vertex body
// reads the attributes through the macros POSITION, COLOR and TEXCOORD0 (vec4) and writes the
// varyings declared in `varyings` (lines "type name;"); the fragment body samples with TEX2D and sets
// FRAG_COLOR. `uniforms` (lines "uniform type name;") are seen by both stages, with
// glstate_matrix_mvp always declared. With kHighpFragment the ES 3 fragment stage declares every float
// highp (the ES 2 one keeps the declared precisions).
enum GLESFragmentPrecision
{
    kDeclaredFragmentPrecision,
    kHighpFragment
};
std::string MakeGLESPass(const std::string& state, const std::string& uniforms, const std::string& varyings,
                         const std::string& vertexBody, const std::string& fragmentBody,
                         GLESFragmentPrecision precision = kDeclaredFragmentPrecision);
// The program text of one kind ("gles3 " text when es3, else "gles ") that MakeGLESPass makes of the
// same texts: for a pass whose programs come in keyword variants.
std::string GLESProgramText(bool es3, const std::string& uniforms, const std::string& varyings, const std::string& vertexBody,
                            const std::string& fragmentBody, GLESFragmentPrecision precision = kDeclaredFragmentPrecision);
// The built-in sprite shader's program of one kind ("gles3 " text when es3, else "gles "), its ES 3
// fragment stage at the given precision (the shader itself is written with kHighpFragment).
std::string SpritesDefaultProgramText(bool es3, GLESFragmentPrecision precision);
// The same pass with Metal programs beside the GL ES ones: each is a sub-program "metal " holding the
// tagged source ("metal_vs" or "metal_fs", entry function xlatMtlMain) followed by the bindings the
// compiled program reads (Bind, ConstBuffer, Matrix, BindCB lines), which Metal cannot reflect.
struct MetalProgramText
{
    std::string source;
    std::string bindings;
};
std::string MakeGLESAndMetalPass(const std::string& state, const std::string& uniforms, const std::string& varyings,
                                 const std::string& vertexBody, const std::string& fragmentBody,
                                 const MetalProgramText& metalVertex, const MetalProgramText& metalFragment,
                                 GLESFragmentPrecision precision = kDeclaredFragmentPrecision);
// A shader text: its name, the inside of its Properties block (may be empty) and its passes.
std::string MakeGLESShaderText(const std::string& name, const std::string& properties, const std::string& passes);

// Writes the file. False with a reason when it cannot be written.
bool WriteBuiltinResourcesFile(const std::string& path, std::string* error = nullptr);
