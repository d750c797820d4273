#include "Tools/SampleData/TerrainShaders.h"

#include "Tools/SampleData/BuiltinResources.h"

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
