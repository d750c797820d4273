#pragma once
// Shader text for the drawing tests and benchmarks: one pass, its state lines given, whose vertex and
// fragment programs are both the same GL ES 3 program made of the two stage texts.

#include <string>

// Stage texts the tests' programs share.
// Positions through the model-view-projection matrix, nothing passed on.
inline constexpr char kMvpVertexStage[] = "#version 300 es\n"
                                          "uniform highp mat4 glstate_matrix_mvp;\n"
                                          "in highp vec4 in_POSITION0;\n"
                                          "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n";
// Positions already in clip space, the first texture coordinates passed on as uv.
inline constexpr char kClipUvVertexStage[] = "#version 300 es\n"
                                             "in highp vec4 in_POSITION0;\n"
                                             "in highp vec4 in_TEXCOORD0;\n"
                                             "out highp vec2 uv;\n"
                                             "void main() { gl_Position = in_POSITION0; uv = in_TEXCOORD0.xy; }\n";
// Through the model-view-projection matrix, the first texture coordinates passed on as uv.
inline constexpr char kMvpUvVertexStage[] = "#version 300 es\n"
                                            "uniform highp mat4 glstate_matrix_mvp;\n"
                                            "in highp vec4 in_POSITION0;\n"
                                            "in highp vec4 in_TEXCOORD0;\n"
                                            "out highp vec2 uv;\n"
                                            "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n";
// The head of a vertex stage through the model-view-projection matrix that passes on the first
// texture coordinates as uv and the vertex colour as color: its main (and any more outputs) follow.
inline constexpr char kMvpColorUvVertexHead[] = "#version 300 es\n"
                                                "uniform highp mat4 glstate_matrix_mvp;\n"
                                                "in highp vec4 in_POSITION0;\n"
                                                "in lowp vec4 in_COLOR0;\n"
                                                "in highp vec4 in_TEXCOORD0;\n"
                                                "out highp vec2 uv;\n"
                                                "out lowp vec4 color;\n";
// That stage passing on just those two.
inline const std::string kMvpColorUvVertexStage =
    std::string(kMvpColorUvVertexHead) +
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; color = in_COLOR0; }\n";
// The property block of a shader whose one texture is _MainTex, white unless set.
inline constexpr char kMainTexProperty[] = "_MainTex (\"Tex\", 2D) = \"white\" {}";
// The same with the first texture coordinates passed on as a cube direction.
inline constexpr char kMvpDirectionVertexStage[] =
    "#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\n"
    "in highp vec4 in_TEXCOORD0;\n"
    "out highp vec3 direction;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; direction = in_TEXCOORD0.xyz; }\n";
// Through the model-view-projection matrix, the world position passed on as worldPos.
inline constexpr char kMvpWorldPosVertexStage[] =
    "#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "uniform highp mat4 _Object2World;\n"
    "in highp vec4 in_POSITION0;\n"
    "out highp vec3 worldPos;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; worldPos = (_Object2World * in_POSITION0).xyz; }\n";
// The head of a fragment stage that samples _MainTex at uv into fragColor: its main follows.
inline constexpr char kMainTexFragmentHead[] = "#version 300 es\n"
                                               "uniform lowp sampler2D _MainTex;\n"
                                               "in highp vec2 uv;\n"
                                               "out mediump vec4 fragColor;\n";

// The head of the fragment stage that goes with the colour-and-uv vertex stage: _MainTex, uv and color
// in, lowp fragColor out; its main follows.
inline constexpr char kMainTexColorFragmentHead[] = "#version 300 es\n"
                                                    "uniform lowp sampler2D _MainTex;\n"
                                                    "in highp vec2 uv;\n"
                                                    "in lowp vec4 color;\n"
                                                    "out lowp vec4 fragColor;\n";

// A GL ES 3 program: "!!GLES3" and the two stages, each under its #ifdef.
inline std::string GLES3ProgramText(const std::string& vertex, const std::string& fragment)
{
    return "!!GLES3#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
}

// `subShaderTags`, when given, is the sub-shader's Tags block (its render queue, for one).
inline std::string OnePassGLES3ShaderText(const std::string& name, const std::string& properties, const std::string& passState,
                                          const char* vertex, const char* fragment, const std::string& subShaderTags = "")
{
    const std::string program = GLES3ProgramText(vertex, fragment);
    auto block = [&](const char* kind) { return std::string("    Program \"") + kind + "\" { SubProgram \"gles3 \" { \"" + program + "\" } }\n"; };
    return "Shader \"" + name + "\" {\n" + (properties.empty() ? std::string() : "  Properties { " + properties + " }\n") +
           "  SubShader { " + (subShaderTags.empty() ? std::string() : subShaderTags + " ") + "Pass {\n    " + passState + "\n" +
           block("vp") + block("fp") + "  } }\n}";
}
