#include "Tools/SampleData/LightingShaders.h"

#include "Tools/SampleData/BuiltinResources.h"

const char* const kProbeLightUniformsGLSL = R"(uniform mediump vec4 zorvo_SHAr;
uniform mediump vec4 zorvo_SHAg;
uniform mediump vec4 zorvo_SHAb;
uniform mediump vec4 zorvo_SHBr;
uniform mediump vec4 zorvo_SHBg;
uniform mediump vec4 zorvo_SHBb;
uniform mediump vec4 zorvo_SHC;
)";

namespace
{
// One GL ES 3 pass from the vertex and fragment programs (without their #version lines).
std::string ES3Pass(const std::string& state, const std::string& vertex, const std::string& fragment)
{
    const std::string program =
        "\"!!GLES3#ifdef VERTEX\n#version 300 es\n" + vertex + "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\n" +
        fragment + "#endif\n\"";
    return "  Pass {\n    " + state + "\n    Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n    Program \"fp\" { SubProgram \"gles3 \" { " +
           program + " } }\n  }\n";
}

const char kStandardProperties[] = "_Color (\"Color\", Color) = (1,1,1,1)\n"
                                   "_MainTex (\"Albedo\", 2D) = \"white\" {}\n"
                                   "_Glossiness (\"Smoothness\", Range(0,1)) = 0.5\n"
                                   "_EmissionColor (\"Emission\", Color) = (0,0,0,1)";

// Probe light of the object for a world normal: the nine-coefficient evaluation the constants are
// packed for (constant, linear and quadratic terms).
const char kShadeSH9[] = R"(mediump vec3 ShadeSH9(mediump vec4 n)
{
    mediump vec3 c = vec3(dot(zorvo_SHAr, n), dot(zorvo_SHAg, n), dot(zorvo_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    c += vec3(dot(zorvo_SHBr, b), dot(zorvo_SHBg, b), dot(zorvo_SHBb, b));
    c += zorvo_SHC.rgb * (n.x * n.x - n.y * n.y);
    return c;
}
)";
} // namespace

std::string StandardShaderText()
{
    const std::string forwardVertex = R"(uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize(mat3(_Object2World) * in_NORMAL0);
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
)";
    const std::string forwardFragment = std::string(kProbeLightUniformsGLSL) + kShadeSH9 + R"(uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform lowp vec4 _EmissionColor;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump samplerCube zorvo_SpecCube0;
uniform mediump vec4 zorvo_SpecCube0_HDR;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPosition;
out mediump vec4 fragColor;
void main()
{
    mediump vec3 n = normalize(worldNormal);
    lowp vec3 albedo = texture(_MainTex, uv).rgb * _Color.rgb;
    mediump vec3 diffuse = albedo * max(ShadeSH9(vec4(n, 1.0)), vec3(0.0));
    mediump vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    mediump vec4 probe = textureLod(zorvo_SpecCube0, reflect(view, n), (1.0 - _Glossiness) * 6.0);
    mediump vec3 reflection = probe.rgb * zorvo_SpecCube0_HDR.x * _Glossiness;
    fragColor = vec4(diffuse + reflection + _EmissionColor.rgb, _Color.a);
}
)";
    const std::string metaVertex = R"(uniform highp vec4 _MainTex_ST;
uniform highp vec4 zorvo_LightmapST;
uniform highp vec4 zorvo_DynamicLightmapST;
uniform highp vec4 zorvo_MetaVertexControl;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
in highp vec4 in_TEXCOORD2;
out highp vec2 uv;
void main()
{
    // Lightmap space as the render target: x picks the baked coordinates, y the realtime ones.
    highp vec2 lightmap = zorvo_MetaVertexControl.x > 0.0 ? in_TEXCOORD1.xy * zorvo_LightmapST.xy + zorvo_LightmapST.zw
                                                          : in_TEXCOORD2.xy * zorvo_DynamicLightmapST.xy + zorvo_DynamicLightmapST.zw;
    gl_Position = vec4(lightmap * 2.0 - 1.0, 0.0, 1.0);
    uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
)";
    const std::string metaFragment = R"(uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _EmissionColor;
uniform highp vec4 zorvo_MetaFragmentControl;
uniform highp float zorvo_OneOverOutputBoost;
uniform highp float zorvo_MaxOutputValue;
uniform highp float zorvo_UseLinearSpace;
in highp vec2 uv;
out mediump vec4 fragColor;
void main()
{
    mediump vec4 result = vec4(0.0);
    if (zorvo_MetaFragmentControl.x > 0.0)
    {
        mediump vec3 albedo = texture(_MainTex, uv).rgb * _Color.rgb;
        albedo = clamp(pow(albedo, vec3(zorvo_OneOverOutputBoost)), 0.0, zorvo_MaxOutputValue);
        result = vec4(albedo, 1.0);
    }
    if (zorvo_MetaFragmentControl.y > 0.0)
    {
        mediump vec3 emission = zorvo_UseLinearSpace > 0.0 ? _EmissionColor.rgb : pow(_EmissionColor.rgb, vec3(2.2));
        result = vec4(emission, 1.0);
    }
    fragColor = result;
}
)";
    return MakeGLESShaderText("Standard", kStandardProperties,
                              "Tags { \"RenderType\"=\"Opaque\" }\n" +
                                  ES3Pass("Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Back ZTest LEqual ZWrite On", forwardVertex,
                                          forwardFragment) +
                                  ES3Pass("Tags { \"LightMode\"=\"Meta\" }\n    Cull Off", metaVertex, metaFragment));
}

std::string UnlitColorShaderText()
{
    return MakeGLESShaderText("Unlit/Color", "_Color (\"Main Color\", Color) = (1,1,1,1)",
                              "Tags { \"RenderType\"=\"Opaque\" }\n" +
                                  MakeGLESPass("Cull Back ZTest LEqual ZWrite On", "uniform lowp vec4 _Color;\n", "",
                                               "gl_Position = glstate_matrix_mvp * POSITION;", "FRAG_COLOR = _Color;"));
}

std::string CubeBlendShaderText()
{
    const std::string program = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec3 direction;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    direction = in_TEXCOORD0.xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
in highp vec3 direction;
out mediump vec4 fragColor;
void main()
{
    fragColor = mix(textureLod(_TexA, direction, _Level), textureLod(_TexB, direction, _Level), _value);
}
#endif
")";
    return "Shader \"Hidden/CubeBlend\" {\n  Properties { _TexA (\"A\", Cube) = \"\" {} _TexB (\"B\", Cube) = \"\" {} "
           "_value (\"t\", Float) = 0 }\n  SubShader {\n    Pass {\n      Cull Off ZTest Always ZWrite Off\n"
           "      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}\n";
}

std::string GIDebugTextureUVShaderText()
{
    const std::string vertex = R"(uniform highp mat4 glstate_matrix_mvp;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
)";
    const std::string fragment = R"(uniform mediump sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 uv;
out mediump vec4 fragColor;
void main()
{
    mediump vec4 c = texture(_MainTex, uv);
    // RGBM with the range in x; a range of -1 leaves the texel as it is.
    mediump vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * c.a * _Decode_HDR.x : c.rgb;
    if (_ConvertToLinearSpace > 0.0)
        rgb = pow(rgb, vec3(2.2));
    fragColor = vec4(rgb, 1.0);
}
)";
    return MakeGLESShaderText("Hidden/GIDebug/TextureUV",
                              "_MainTex (\"Texture\", 2D) = \"white\" {}\n_StaticUV1 (\"Static UV1\", Float) = 0\n"
                              "_Decode_HDR (\"Decode\", Vector) = (-1,1,0,0)\n_ConvertToLinearSpace (\"Linear\", Float) = 0",
                              ES3Pass("Cull Off ZTest Always ZWrite Off", vertex, fragment));
}

std::string GIDebugUV1sAsPositionsShaderText()
{
    const std::string vertex = R"(uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 zorvo_LightmapST;
uniform highp vec4 zorvo_DynamicLightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD1;
in highp vec4 in_TEXCOORD2;
void main()
{
    highp vec2 lightmap = _StaticUV1 > 0.0 ? in_TEXCOORD1.xy * zorvo_LightmapST.xy + zorvo_LightmapST.zw
                                           : in_TEXCOORD2.xy * zorvo_DynamicLightmapST.xy + zorvo_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(lightmap, 0.0, 1.0);
}
)";
    const std::string fragment = R"(uniform lowp vec4 _Color;
out mediump vec4 fragColor;
void main() { fragColor = _Color; }
)";
    return MakeGLESShaderText("Hidden/GIDebug/UV1sAsPositions", "_Color (\"Color\", Color) = (1,1,1,1)\n_StaticUV1 (\"Static UV1\", Float) = 1",
                              ES3Pass("Cull Off ZTest Always ZWrite Off", vertex, fragment));
}
