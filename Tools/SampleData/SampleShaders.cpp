#include "Tools/SampleData/SampleShaders.h"

#include "Runtime/Canvas/CanvasShaderKeywords.h"
#include "ScriptingAPI/UI/StencilProperties.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/LightingShaders.h"

namespace
{
// The stencil properties that masks set on their material variants, with the defaults of an
// unmasked graphic: no reference, keep, always, all bits, all colour channels.
std::string UIStencilProperties()
{
    namespace SP = ZorvoEngine::UI::StencilProperties;
    return std::string(SP::kStencilComp) + " (\"Stencil Comparison\", Float) = 8 " + SP::kStencilRef +
           " (\"Stencil ID\", Float) = 0 " + SP::kStencilOp + " (\"Stencil Operation\", Float) = 0 " + SP::kWriteMask +
           " (\"Stencil Write Mask\", Float) = 255 " + SP::kReadMask + " (\"Stencil Read Mask\", Float) = 255 " +
           SP::kColourMask + " (\"Color Mask\", Float) = 15";
}

// A canvas graphic's pass state: depth tested as a camera's canvas (less or equal), blended, and
// masked by the stencil properties above.
std::string UIGraphicState()
{
    namespace SP = ZorvoEngine::UI::StencilProperties;
    return std::string("Cull Off ZTest [zorvo_GUIZTestMode] ZWrite Off Blend SrcAlpha OneMinusSrcAlpha ColorMask [") +
           SP::kColourMask + "] Stencil { Ref [" + SP::kStencilRef + "] Comp [" + SP::kStencilComp + "] Pass [" +
           SP::kStencilOp + "] ReadMask [" + SP::kReadMask + "] WriteMask [" + SP::kWriteMask + "] }";
}
} // namespace

namespace
{
// One variant of the UI shader's programs: the texture (plus the add for an alpha texture) times the
// vertex colour, then the clip rectangle's cut and the alpha clip where the variant has them. The
// uniforms are those of every variant, so the values a batch sets reach whichever one it draws with.
// The stages keep their declared precisions: full precision would cost less where reduced precision
// is lowered, but would move the filtered pixels of an atlas's sprites.
std::string UIDefaultProgram(bool es3, bool clipRect, bool alphaTexture, bool alphaClip)
{
    namespace SP = ZorvoEngine::UI::StencilProperties;
    const std::string uniforms = "uniform lowp sampler2D _MainTex;\nuniform mediump vec4 _TextureSampleAdd;\n"
                                 "uniform mediump float _UseClipRect;\nuniform highp vec4 _ClipRect;\nuniform mediump float " +
                                 std::string(SP::kAlphaClip) + ";\n";
    std::string varyings = "lowp vec4 color;\nmediump vec2 uv;\n";
    std::string vertex = "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;";
    std::string fragment = alphaTexture ? "lowp vec4 c = (TEX2D(_MainTex, uv) + _TextureSampleAdd) * color;\n"
                                        : "lowp vec4 c = TEX2D(_MainTex, uv) * color;\n";
    if (clipRect)
    {
        varyings += "highp vec2 canvasPosition;\n";
        vertex += " canvasPosition = POSITION.xy;";
        fragment += "highp vec2 inside = step(_ClipRect.xy, canvasPosition) * step(canvasPosition, _ClipRect.zw);"
                    " c.a *= inside.x * inside.y;\n";
    }
    if (alphaClip)
        fragment += "if (c.a < 0.001) discard;\n";
    return GLESProgramText(es3, uniforms, varyings, vertex, fragment + "FRAG_COLOR = c;");
}
} // namespace

std::string SampleUIDefaultShaderText()
{
    namespace SP = ZorvoEngine::UI::StencilProperties;
    const std::string properties = std::string("_MainTex (\"Texture\", 2D) = \"white\" {} ") + UIStencilProperties() + " " +
                                   SP::kAlphaClip + " (\"Use Alpha Clip\", Float) = 0";
    // Eight variants in each program, one per set of the three keywords (none: the plain one).
    std::string programs[2];
    for (int variant = 0; variant < 8; ++variant)
    {
        const bool clipRect = (variant & 1) != 0, alphaTexture = (variant & 2) != 0, alphaClip = (variant & 4) != 0;
        std::string keywords;
        if (clipRect)
            keywords += std::string(" \"") + ::UI::kUIClipRectKeyword + "\"";
        if (alphaTexture)
            keywords += std::string(" \"") + ::UI::kUIAlphaTextureKeyword + "\"";
        if (alphaClip)
            keywords += std::string(" \"") + ::UI::kUIAlphaClipKeyword + "\"";
        const std::string prefix = keywords.empty() ? std::string() : "Keywords {" + keywords + " } ";
        for (std::string& program : programs)
            program += "      SubProgram \"gles \" { " + prefix + "\"" + UIDefaultProgram(false, clipRect, alphaTexture, alphaClip) +
                       "\" }\n      SubProgram \"gles3 \" { " + prefix + "\"" +
                       UIDefaultProgram(true, clipRect, alphaTexture, alphaClip) + "\" }\n";
    }
    // In the transparent queue: canvases drawn by a camera keep their build order there (the opaque queue
    // would draw them front to back, children under their parents).
    return MakeGLESShaderText("UI/Default", properties,
                              "Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n"
                              "  Pass {\n    " +
                                  UIGraphicState() + "\n    Program \"vp\" {\n" + programs[0] + "    }\n    Program \"fp\" {\n" +
                                  programs[1] + "    }\n  }\n");
}

// The sample object's shader: one colour, unlit.
std::string SampleUnlitColorShaderText()
{
    return MakeGLESShaderText("Sample/Unlit Color", "_Color (\"Color\", Color) = (1, 1, 1, 1)",
                              MakeGLESPass("Cull Off ZTest LEqual ZWrite On", "uniform lowp vec4 _Color;\n", "",
                                           "gl_Position = glstate_matrix_mvp * POSITION;", "FRAG_COLOR = _Color;"));
}
// The lit object's shader: one colour times the main directional light's colour and the cosine
// between the light's direction and a normal facing the camera (-Z).
std::string SampleLitColorShaderText()
{
    return MakeGLESShaderText(
        "Sample/Lit Color", "_Color (\"Color\", Color) = (1, 1, 1, 1)",
        MakeGLESPass("Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Off ZTest LEqual ZWrite On",
                     "uniform lowp vec4 _Color;\nuniform mediump vec4 _WorldSpaceLightPos0;\nuniform mediump vec4 _LightColor0;\n", "",
                     "gl_Position = glstate_matrix_mvp * POSITION;",
                     "FRAG_COLOR = vec4(_Color.rgb * _LightColor0.rgb * max(0.0, -_WorldSpaceLightPos0.z), 1.0);"));
}
// The sample effect's shader: vertex colours, blended, each quad a round soft spot.
std::string SampleParticleShaderText()
{
    return MakeGLESShaderText("Sample/Particle Spot", "",
                              MakeGLESPass("Cull Off ZTest LEqual ZWrite Off Blend SrcAlpha OneMinusSrcAlpha", "",
                                           "lowp vec4 color;\nmediump vec2 uv;\n",
                                           "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;",
                                           "mediump vec2 d = uv * 2.0 - 1.0; lowp float m = clamp(1.5 - 1.5 * dot(d, d), 0.0, 1.0); "
                                           "FRAG_COLOR = vec4(color.rgb, color.a * m);"));
}

// The picture material's shader: the UI shader's colour with the alpha texture's red channel as alpha, depth
// tested and stencil masked as the UI shader is.
std::string SamplePictureShaderText()
{
    return MakeGLESShaderText(
        "UI/Picture", "_MainTex (\"Colour\", 2D) = \"white\" {} _AlphaTex (\"Alpha\", 2D) = \"white\" {} " + UIStencilProperties(),
        "Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n" +
            MakeGLESPass(UIGraphicState(),
                         "uniform lowp sampler2D _MainTex;\nuniform lowp sampler2D _AlphaTex;\n",
                         "lowp vec4 color;\nmediump vec2 uv;\n",
                         "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;",
                         "lowp vec4 c = vec4(TEX2D(_MainTex, uv).rgb, TEX2D(_AlphaTex, uv).r) * color;\nFRAG_COLOR = c;"));
}

// The probe light of the surface: the nine-coefficient evaluation along the world normal.
std::string SampleProbeLitShaderText()
{
    const std::string program = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = normalize(mat3(_Object2World) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
)" + std::string(kProbeLightUniformsGLSL) + R"(in mediump vec3 worldNormal;
out mediump vec4 fragColor;
void main()
{
    mediump vec4 n = vec4(normalize(worldNormal), 1.0);
    mediump vec3 c = vec3(dot(zorvo_SHAr, n), dot(zorvo_SHAg, n), dot(zorvo_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    c += vec3(dot(zorvo_SHBr, b), dot(zorvo_SHBg, b), dot(zorvo_SHBb, b));
    c += zorvo_SHC.rgb * (n.x * n.x - n.y * n.y);
    fragColor = vec4(max(c, vec3(0.0)), 1.0);
}
#endif
")";
    return "Shader \"Sample/Probe Lit\" {\n  SubShader {\n    Tags { \"RenderType\"=\"Opaque\" }\n    Pass {\n"
           "      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Back ZTest LEqual ZWrite On\n"
           "      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}\n";
}
