#include "Tools/SampleData/TerrainShaders.h"

#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/ShadowShaders.h"

#include <utility>
#include <vector>

namespace
{
const char kSplatProperties[] =
    "_Control (\"Control (RGBA)\", 2D) = \"red\" {}\n"
    "_Splat3 (\"Layer 3 (A)\", 2D) = \"white\" {}\n"
    "_Splat2 (\"Layer 2 (B)\", 2D) = \"white\" {}\n"
    "_Splat1 (\"Layer 1 (G)\", 2D) = \"white\" {}\n"
    "_Splat0 (\"Layer 0 (R)\", 2D) = \"white\" {}\n"
    "_MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {}\n"
    "_Color (\"Main Color\", Color) = (1,1,1,1)";

const char kSplatUniforms[] =
    "uniform lowp sampler2D _Control;\n"
    "uniform lowp sampler2D _Splat0;\nuniform lowp sampler2D _Splat1;\n"
    "uniform lowp sampler2D _Splat2;\nuniform lowp sampler2D _Splat3;\n"
    "uniform highp vec4 _Splat0_ST;\nuniform highp vec4 _Splat1_ST;\n"
    "uniform highp vec4 _Splat2_ST;\nuniform highp vec4 _Splat3_ST;\n";

// The control texture covers the whole terrain (the patch's texture coordinate); each layer tiles
// by its own scale and offset.
const char kSplatFragment[] =
    "lowp vec4 w = TEX2D(_Control, uv);\n"
    "lowp vec3 c = w.r * TEX2D(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;\n"
    "c += w.g * TEX2D(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;\n"
    "c += w.b * TEX2D(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;\n"
    "c += w.a * TEX2D(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;\n"
    "FRAG_COLOR = vec4(c, 1.0);";

std::string SplatShader(const std::string& name, const std::string& tags, const std::string& state,
                        const std::string& dependencies)
{
    std::string text = MakeGLESShaderText(
        name, kSplatProperties,
        "Tags { " + tags + " }\n" +
            MakeGLESPass(state, kSplatUniforms, "highp vec2 uv;\n", "gl_Position = glstate_matrix_mvp * POSITION; uv = TEXCOORD0.xy;",
                         kSplatFragment));
    // The dependencies belong to the shader block: before its closing brace.
    if (!dependencies.empty())
        text.insert(text.rfind('}'), dependencies);
    return text;
}
} // namespace

std::string TerrainSplatFirstPassShaderText()
{
    return SplatShader("Nature/Terrain/Diffuse", "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-100\" \"RenderType\"=\"Opaque\"",
                       "Cull Back ZTest LEqual ZWrite On",
                       "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Diffuse-AddPass\"\n"
                       "Dependency \"BaseMapShader\" = \"Diffuse\"\n");
}

std::string TerrainSplatAddPassShaderText()
{
    return SplatShader("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
                       "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-99\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Opaque\"",
                       "Cull Back ZTest LEqual ZWrite Off Blend One One", "");
}

std::string DiffuseShaderText()
{
    return MakeGLESShaderText(
        "Diffuse", "_Color (\"Main Color\", Color) = (1,1,1,1)\n_MainTex (\"Base (RGB)\", 2D) = \"white\" {}",
        "Tags { \"RenderType\"=\"Opaque\" }\n" +
            MakeGLESPass("Cull Back ZTest LEqual ZWrite On",
                         "uniform lowp sampler2D _MainTex;\nuniform highp vec4 _MainTex_ST;\nuniform lowp vec4 _Color;\n",
                         "highp vec2 uv;\n",
                         "gl_Position = glstate_matrix_mvp * POSITION; uv = TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;",
                         "FRAG_COLOR = vec4(TEX2D(_MainTex, uv).rgb * _Color.rgb, 1.0);"));
}

namespace
{
// The detail shaders' shared part: the atlas image tinted by the vertex colour, cut out below
// _Cutoff and beyond the detail distance (squared distance from the camera in terrain space).
const char kDetailProperties[] =
    "_MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}\n"
    "_Cutoff (\"Cutoff\", float) = 0.5";

const char kDetailUniforms[] =
    "uniform lowp sampler2D _MainTex;\n"
    "uniform lowp float _Cutoff;\n"
    "uniform highp vec4 _CameraPosition;\n"
    "uniform highp vec4 _WaveAndDistance;\n"
    "uniform lowp vec4 _WavingTint;\n"
    "uniform highp vec4 _CameraRight;\n"
    "uniform highp vec4 _CameraUp;\n";

// Billboards read their corner offsets from the tangent (x sideways, y up); the common pass text
// has no tangent input, so the vertex stage gets its declaration inserted after its uniforms.
std::string WithTangentInput(std::string pass)
{
    const std::string es2 = "attribute highp vec4 _glesTANGENT;\n#define TANGENT _glesTANGENT\n";
    const std::string es3 = "in highp vec4 in_TANGENT0;\n#define TANGENT in_TANGENT0\n";
    // Each program kind's vertex stage starts with its first attribute line.
    for (const auto& [marker, declaration] : {std::pair<std::string, std::string>{"attribute highp vec4 _glesVertex;", es2},
                                              std::pair<std::string, std::string>{"in highp vec4 in_POSITION0;", es3}})
        for (size_t at = pass.find(marker); at != std::string::npos; at = pass.find(marker, at + declaration.size() + marker.size()))
            pass.insert(at, declaration);
    return pass;
}

const char kDetailVaryings[] = "highp vec2 uv;\nlowp vec4 tint;\nhighp float fade;\n";

// Sideways sway of the vertex by the waving time, scaled by the colour's alpha (0 at the roots).
const char kWave[] =
    "highp float sway = sin(_WaveAndDistance.x * 6.2831853 + p.x * 0.1 + p.z * 0.1) * _WaveAndDistance.z * 0.05 * COLOR.a;\n"
    "p.xz += sway;\n";

const char kDetailVertexEnd[] =
    "gl_Position = glstate_matrix_mvp * vec4(p, 1.0);\n"
    "uv = TEXCOORD0.xy;\n"
    "highp vec3 d = p - _CameraPosition.xyz;\n"
    "fade = dot(d, d) * _CameraPosition.w;\n";

const char kDetailFragment[] =
    "lowp vec4 c = TEX2D(_MainTex, uv);\n"
    "if (c.a < _Cutoff || fade > 1.0) discard;\n"
    "FRAG_COLOR = vec4(c.rgb * tint.rgb * 2.0, 1.0);";

std::string DetailShader(const std::string& name, bool tangent, const std::string& vertexStart, const std::string& tint)
{
    std::string pass = MakeGLESPass("Cull Off ZTest LEqual ZWrite On", kDetailUniforms, kDetailVaryings,
                                    vertexStart + kDetailVertexEnd + "tint = " + tint + ";", kDetailFragment);
    if (tangent)
        pass = WithTangentInput(pass);
    return MakeGLESShaderText(name, kDetailProperties,
                              "Tags { \"Queue\"=\"Geometry+200\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Grass\" }\n" + pass);
}
} // namespace

std::string TerrainDetailBillboardShaderText()
{
    return DetailShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass", true,
                        std::string("highp vec3 p = POSITION.xyz + TANGENT.x * _CameraRight.xyz + TANGENT.y * _CameraUp.xyz;\n") +
                            kWave,
                        "vec4(COLOR.rgb, 1.0) * mix(vec4(1.0), _WavingTint, COLOR.a * 0.5) * 0.5");
}

std::string TerrainDetailVertexLitShaderText()
{
    return DetailShader("Hidden/TerrainEngine/Details/Vertexlit", false, "highp vec3 p = POSITION.xyz;\n",
                        "vec4(COLOR.rgb, 1.0) * 0.5");
}

std::string TerrainDetailWavingShaderText()
{
    return DetailShader("Hidden/TerrainEngine/Details/WavingDoublePass", false,
                        std::string("highp vec3 p = POSITION.xyz;\n") + kWave,
                        "vec4(COLOR.rgb, 1.0) * mix(vec4(1.0), _WavingTint, COLOR.a * 0.5) * 0.5");
}

namespace
{
// A vertex input the common pass text does not declare, inserted before the first attribute line of
// each program kind's vertex stage.
std::string WithVertexInput(std::string pass, const std::string& es2Name, const std::string& es3Name, const std::string& macro)
{
    const std::string es2 = "attribute highp vec4 " + es2Name + ";\n#define " + macro + " " + es2Name + "\n";
    const std::string es3 = "in highp vec4 " + es3Name + ";\n#define " + macro + " " + es3Name + "\n";
    for (const auto& [marker, declaration] : {std::pair<std::string, std::string>{"attribute highp vec4 _glesVertex;", es2},
                                              std::pair<std::string, std::string>{"in highp vec4 in_POSITION0;", es3}})
        for (size_t at = pass.find(marker); at != std::string::npos; at = pass.find(marker, at + declaration.size() + marker.size()))
            pass.insert(at, declaration);
    return pass;
}

// The tree lights of the terrain's pass: the first two directional lights (towards the light, and
// colour), plus a constant sky term.
const char kTreeLightUniforms[] =
    "uniform highp vec4 _TerrainTreeLightDirections0;\nuniform highp vec4 _TerrainTreeLightDirections1;\n"
    "uniform lowp vec4 _TerrainTreeLightColors0;\nuniform lowp vec4 _TerrainTreeLightColors1;\n";
const char kTreeLighting[] =
    "lowp vec3 light = vec3(0.45) + _TerrainTreeLightColors0.rgb * max(0.0, dot(n, _TerrainTreeLightDirections0.xyz)) +\n"
    "    _TerrainTreeLightColors1.rgb * max(0.0, dot(n, _TerrainTreeLightDirections1.xyz));\n";
} // namespace

std::string TerrainBillboardTreeShaderText()
{
    // Four corners at the tree's position pushed apart along the billboard camera's axes (uv1), the
    // atlas column from uv0.x and the row from the sign of uv0.y; nothing beyond the tree distance.
    const std::string uniforms =
        "uniform lowp sampler2D _MainTex;\n"
        "uniform highp vec4 _TreeBillboardCameraRight;\nuniform highp vec4 _TreeBillboardCameraUp;\n"
        "uniform highp vec4 _TreeBillboardCameraFront;\nuniform highp vec4 _TreeBillboardCameraPos;\n"
        "uniform highp vec4 _TreeBillboardDistances;\n";
    const std::string vertex =
        "highp vec3 p = POSITION.xyz + _TreeBillboardCameraRight.xyz * TEXCOORD1.x + _TreeBillboardCameraUp.xyz * TEXCOORD1.y;\n"
        "gl_Position = glstate_matrix_mvp * vec4(p, 1.0);\n"
        "uv = vec2(TEXCOORD0.x, TEXCOORD0.y > 0.0 ? 1.0 : 0.0);\n"
        "tint = COLOR;\n"
        "highp vec2 d = POSITION.xz - _TreeBillboardCameraPos.xz;\n"
        "fade = dot(d, d) > _TreeBillboardDistances.x ? 2.0 : 0.0;";
    const std::string fragment =
        "lowp vec4 c = TEX2D(_MainTex, uv);\n"
        "if (c.a < 0.3 || fade > 1.0) discard;\n"
        "FRAG_COLOR = vec4(c.rgb * tint.rgb, 1.0);";
    const std::string pass = WithVertexInput(
        MakeGLESPass("Cull Off ZTest LEqual ZWrite On", uniforms, "highp vec2 uv;\nlowp vec4 tint;\nhighp float fade;\n", vertex, fragment),
        "_glesMultiTexCoord1", "in_TEXCOORD1", "TEXCOORD1");
    return MakeGLESShaderText("Hidden/TerrainEngine/BillboardTree", "_MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}",
                              "Tags { \"Queue\"=\"AlphaTest\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"TreeBillboard\" }\n" + pass);
}

namespace
{
// The shadow caster of a terrain tree: the mesh scaled, bent and squashed as the drawing pass does,
// pushed away from the light by the constant bias (the normal bias is left out: trees are thin).
const char* const kTreeCasterVertex = R"(
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 zorvo_LightShadowBias;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _TreeInstanceScale;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
in highp vec4 in_POSITION0;
out highp vec3 worldPos;
void main()
{
    highp vec3 p = in_POSITION0.xyz * _TreeInstanceScale.xyz;
    p = (_TerrainEngineBendTree * vec4(p, 0.0)).xyz;
    highp float plane = dot(p, _SquashPlaneNormal.xyz) + _SquashPlaneNormal.w;
    p = mix(p - plane * _SquashPlaneNormal.xyz, p, _SquashAmount);
    worldPos = (_Object2World * vec4(p, 1.0)).xyz;
    gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
#if !defined(SHADOWS_CUBE)
    gl_Position.z += clamp(zorvo_LightShadowBias.x / gl_Position.w, 0.0, 1.0);
#endif
}
)";

// A mesh tree: the mesh scaled by the tree, bent by the terrain's bend matrix and squashed towards
// the camera-facing plane over the fade band, lit by the tree lights; tinted by the tree's colour.
std::string TreeShader(const std::string& name, bool forBillboards, const std::string& dependencies)
{
    const std::string uniforms = std::string("uniform lowp sampler2D _MainTex;\nuniform lowp vec4 _Color;\n") +
                                 "uniform highp mat4 _TerrainEngineBendTree;\nuniform lowp vec4 _TreeInstanceColor;\n"
                                 "uniform highp vec4 _TreeInstanceScale;\nuniform highp vec4 _SquashPlaneNormal;\n"
                                 "uniform highp float _SquashAmount;\n" +
                                 kTreeLightUniforms;
    // The atlas renders the prefab as it is; the terrain's trees get their own scale and bend.
    const std::string place = forBillboards
                                  ? "highp vec3 p = POSITION.xyz;\nhighp vec3 n = normalize(NORMAL.xyz + vec3(0.0, 0.001, 0.0));\n"
                                  : "highp vec3 p = POSITION.xyz * _TreeInstanceScale.xyz;\n"
                                    "p = (_TerrainEngineBendTree * vec4(p, 0.0)).xyz;\n"
                                    "highp float plane = dot(p, _SquashPlaneNormal.xyz) + _SquashPlaneNormal.w;\n"
                                    "p = mix(p - plane * _SquashPlaneNormal.xyz, p, _SquashAmount);\n"
                                    "highp vec3 n = normalize((_TerrainEngineBendTree * vec4(NORMAL.xyz, 0.0)).xyz + vec3(0.0, 0.001, 0.0));\n";
    const std::string vertex = place + kTreeLighting +
                               "gl_Position = glstate_matrix_mvp * vec4(p, 1.0);\n"
                               "uv = TEXCOORD0.xy;\n" +
                               (forBillboards ? "tint = vec4(light, 1.0) * _Color;" : "tint = vec4(light, 1.0) * _Color * _TreeInstanceColor;");
    const std::string fragment = "lowp vec4 c = TEX2D(_MainTex, uv) * tint;\nFRAG_COLOR = vec4(c.rgb, 1.0);";
    const std::string pass = WithVertexInput(
        MakeGLESPass("Cull Off ZTest LEqual ZWrite On", uniforms, "highp vec2 uv;\nlowp vec4 tint;\n", vertex, fragment),
        "_glesNormal", "in_NORMAL0", "NORMAL");
    // The terrain's trees cast shadows placed as they are drawn; the atlas's prefab renders cast none.
    const std::string caster =
        forBillboards ? std::string()
                      : ShadowVariantPass("Tags { \"LightMode\"=\"ShadowCaster\" }\n    Cull Off ZTest LEqual ZWrite On", {{}, {"SHADOWS_CUBE"}},
                                          kTreeCasterVertex, kShadowCasterFragmentGLSL);
    std::string text = MakeGLESShaderText(name,
                                          "_Color (\"Main Color\", Color) = (1,1,1,1)\n"
                                          "_MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
                                          "_Cutoff (\"Alpha cutoff\", float) = 0.3",
                                          "Tags { \"RenderType\"=\"TreeOpaque\" }\n" + pass + caster);
    if (!dependencies.empty())
        text.insert(text.rfind('}'), dependencies);
    return text;
}
} // namespace

std::string TerrainTreeShaderText()
{
    return TreeShader("Nature/Tree Soft Occlusion Bark", false,
                      "Dependency \"BillboardShader\" = \"Hidden/Nature/Tree Soft Occlusion Bark Rendertex\"\n");
}

std::string TerrainTreeRendertexShaderText()
{
    return TreeShader("Hidden/Nature/Tree Soft Occlusion Bark Rendertex", true, "");
}

namespace
{
// The lit splat passes: the four-layer mix lit by the main directional light and the scene's ambient
// colour (forward base pass); the specular kind adds a Blinn highlight of _SpecColor whose strength
// is the layers' smoothness (alpha) and whose width is _Shininess.
const char kLitSplatUniforms[] =
    "uniform highp mat4 _Object2World;\n"
    "uniform mediump vec4 _WorldSpaceLightPos0;\nuniform lowp vec4 _LightColor0;\n"
    "uniform lowp vec4 glstate_lightmodel_ambient;\n"
    "uniform lowp vec4 _SpecColor;\nuniform mediump float _Shininess;\n";

// The main light's shadow on the lit passes (GL ES 3 programs; the GL ES 2 ones are unshadowed):
// TerrainShadow(world position, clip position) is 1 lit, down to 1 - strength in shadow. The block
// also declares the camera position.
std::string LitSplatShadowUniforms()
{
    return std::string("#if __VERSION__ >= 300\n") + kShadowReceiverGLSL +
           "uniform highp vec4 _ProjectionParams;\n"
           "highp float TerrainShadow(highp vec3 worldPos, highp vec4 clip)\n"
           "{\n"
           "    highp vec2 ndc = clip.xy / clip.w;\n"
           "    return ReceiverShadow(worldPos, vec2(ndc.x * 0.5 + 0.5, 0.5 - 0.5 * ndc.y * _ProjectionParams.x));\n"
           "}\n"
           "#else\n"
           "uniform highp vec4 _WorldSpaceCameraPos;\n"
           "highp float TerrainShadow(highp vec3 worldPos, highp vec4 clip) { return 1.0; }\n"
           "#endif\n";
}

// A lit pass with its main-light shadow variants: beside each GL ES 3 program without keywords, the
// same program with the directional light's shadow keywords defined.
std::string WithShadowVariants(std::string pass)
{
    const std::string open = "SubProgram \"gles3 \" { \"";
    for (size_t at = pass.find(open); at != std::string::npos; at = pass.find(open, at + 1))
    {
        const size_t begin = at + open.size();
        const size_t end = pass.find("\" }\n", begin);
        if (end == std::string::npos)
            break;
        const std::string program = pass.substr(begin, end - begin);
        const std::string indent = pass.substr(pass.rfind('\n', at) + 1, at - pass.rfind('\n', at) - 1);
        std::string variants;
        for (const std::vector<std::string>& keywords :
             std::vector<std::vector<std::string>>{{"SHADOWS_SCREEN"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}})
        {
            std::string defines, names;
            for (const std::string& k : keywords)
            {
                defines += "#define " + k + " 1\n";
                names += " \"" + k + "\"";
            }
            std::string text = program;
            const std::string version = "#version 300 es\n";
            for (size_t v = text.find(version); v != std::string::npos; v = text.find(version, v + version.size() + defines.size()))
                text.insert(v + version.size(), defines);
            variants += indent + "SubProgram \"gles3 \" { Keywords {" + names + " } \"" + text + "\" }\n";
        }
        const size_t lineEnd = end + 3;
        pass.insert(lineEnd, variants);
        at = lineEnd + variants.size() - 1;
    }
    return pass;
}

std::string LitSplatShader(const std::string& name, const std::string& tags, const std::string& state,
                           const std::string& dependencies, bool specular)
{
    const std::string properties = std::string(kSplatProperties) +
                                   (specular ? "\n_SpecColor (\"Specular Color\", Color) = (0.5,0.5,0.5,1)\n"
                                               "_Shininess (\"Shininess\", Range (0.03, 1)) = 0.078125"
                                             : "");
    const std::string vertex =
        "gl_Position = glstate_matrix_mvp * POSITION; uv = TEXCOORD0.xy;\n"
        "n = normalize(mat3(_Object2World) * NORMAL.xyz);\n"
        "worldPosition = (_Object2World * POSITION).xyz;\n"
        "clipPos = gl_Position;";
    const std::string fragment = std::string(
        "lowp vec4 w = TEX2D(_Control, uv);\n"
        "lowp vec4 c = w.r * TEX2D(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw);\n"
        "c += w.g * TEX2D(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw);\n"
        "c += w.b * TEX2D(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw);\n"
        "c += w.a * TEX2D(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw);\n"
        "mediump vec3 normal = normalize(n);\n"
        "mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);\n"
        "lowp float shadow = TerrainShadow(worldPosition, clipPos);\n"
        "lowp vec3 lit = c.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * max(0.0, dot(normal, toLight)) * shadow);\n") +
        (specular ? "mediump vec3 h = normalize(toLight + normalize(_WorldSpaceCameraPos.xyz - worldPosition));\n"
                    "lit += _LightColor0.rgb * _SpecColor.rgb * c.a * pow(max(0.0, dot(normal, h)), _Shininess * 128.0) * shadow;\n"
                  : "") +
        "FRAG_COLOR = vec4(lit, 1.0);";
    std::string text = MakeGLESShaderText(
        name, properties,
        "Tags { " + tags + " }\n" +
            WithShadowVariants(WithVertexInput(MakeGLESPass("Tags { \"LightMode\"=\"ForwardBase\" }\n    " + state,
                                                            std::string(kSplatUniforms) + kLitSplatUniforms + LitSplatShadowUniforms(),
                                                            "highp vec2 uv;\nmediump vec3 n;\nhighp vec3 worldPosition;\nhighp vec4 clipPos;\n",
                                                            vertex, fragment),
                                               "_glesNormal", "in_NORMAL0", "NORMAL")));
    if (!dependencies.empty())
        text.insert(text.rfind('}'), dependencies);
    return text;
}
} // namespace

std::string TerrainStandardFirstPassShaderText()
{
    return LitSplatShader("Nature/Terrain/Standard", "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-100\" \"RenderType\"=\"Opaque\"",
                          "Cull Back ZTest LEqual ZWrite On",
                          "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Standard-AddPass\"\n"
                          "Dependency \"BaseMapShader\" = \"Diffuse\"\n",
                          false);
}

std::string TerrainStandardAddPassShaderText()
{
    return LitSplatShader("Hidden/TerrainEngine/Splatmap/Standard-AddPass",
                          "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-99\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Opaque\"",
                          "Cull Back ZTest LEqual ZWrite Off Blend One One", "", false);
}

std::string TerrainSpecularFirstPassShaderText()
{
    return LitSplatShader("Nature/Terrain/Specular", "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-100\" \"RenderType\"=\"Opaque\"",
                          "Cull Back ZTest LEqual ZWrite On",
                          "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Specular-AddPass\"\n"
                          "Dependency \"BaseMapShader\" = \"Hidden/TerrainEngine/Splatmap/Specular-Base\"\n",
                          true);
}

std::string TerrainSpecularAddPassShaderText()
{
    return LitSplatShader("Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                          "\"SplatCount\"=\"4\" \"Queue\"=\"Geometry-99\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Opaque\"",
                          "Cull Back ZTest LEqual ZWrite Off Blend One One", "", true);
}

std::string TerrainSpecularBaseShaderText()
{
    // The base map carries the mixed colour and, in alpha, the smoothness of the highlight.
    const std::string uniforms = std::string("uniform lowp sampler2D _MainTex;\nuniform highp vec4 _MainTex_ST;\nuniform lowp vec4 _Color;\n") +
                                 kLitSplatUniforms + LitSplatShadowUniforms();
    const std::string vertex =
        "gl_Position = glstate_matrix_mvp * POSITION; uv = TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "n = normalize(mat3(_Object2World) * NORMAL.xyz);\n"
        "worldPosition = (_Object2World * POSITION).xyz;\n"
        "clipPos = gl_Position;";
    const std::string fragment =
        "lowp vec4 c = TEX2D(_MainTex, uv) * _Color;\n"
        "mediump vec3 normal = normalize(n);\n"
        "mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);\n"
        "lowp float shadow = TerrainShadow(worldPosition, clipPos);\n"
        "lowp vec3 lit = c.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * max(0.0, dot(normal, toLight)) * shadow);\n"
        "mediump vec3 h = normalize(toLight + normalize(_WorldSpaceCameraPos.xyz - worldPosition));\n"
        "lit += _LightColor0.rgb * _SpecColor.rgb * c.a * pow(max(0.0, dot(normal, h)), _Shininess * 128.0) * shadow;\n"
        "FRAG_COLOR = vec4(lit, 1.0);";
    return MakeGLESShaderText(
        "Hidden/TerrainEngine/Splatmap/Specular-Base",
        "_Color (\"Main Color\", Color) = (1,1,1,1)\n_MainTex (\"Base (RGB) Smoothness (A)\", 2D) = \"white\" {}\n"
        "_SpecColor (\"Specular Color\", Color) = (0.5,0.5,0.5,1)\n_Shininess (\"Shininess\", Range (0.03, 1)) = 0.078125",
        "Tags { \"RenderType\"=\"Opaque\" }\n" +
            WithShadowVariants(WithVertexInput(MakeGLESPass("Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Back ZTest LEqual ZWrite On",
                                                            uniforms, "highp vec2 uv;\nmediump vec3 n;\nhighp vec3 worldPosition;\nhighp vec4 clipPos;\n",
                                                            vertex, fragment),
                                               "_glesNormal", "in_NORMAL0", "NORMAL")));
}
