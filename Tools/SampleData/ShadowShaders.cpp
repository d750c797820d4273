#include "Tools/SampleData/ShadowShaders.h"

#include "Tools/SampleData/BuiltinResources.h"

const char* const kLightAttenuationGLSL = R"(highp float LightAttenuation(highp float t)
{
    if (t > 1.0)
        return 0.0;
    highp float a = 1.0 / (1.0 + 25.0 * t);
    return t < 0.64 ? a : a * (1.0 - (t - 0.64) / 0.36);
}
)";

const char* const kShadowReceiverGLSL = R"(
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
#if defined(SHADOWS_SCREEN)
uniform mediump sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) && defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
highp float ShadowFade(highp vec3 worldPos)
{
    highp float d = length(worldPos - _WorldSpaceCameraPos.xyz);
    return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
highp float ReceiverShadow(highp vec3 worldPos, highp vec2 screenUV)
{
#if defined(SHADOWS_SCREEN)
    return texture(_ShadowMapTexture, screenUV).r;
#elif defined(SHADOWS_CUBE)
    highp vec3 d = worldPos - _LightPositionRange.xyz;
    highp float dist = length(d) * _LightPositionRange.w;
    highp float stored = texture(_ShadowMapTexture, d).r;
    highp float lit = stored < dist * 0.97 ? _LightShadowData.x : 1.0;
    return clamp(lit + ShadowFade(worldPos), 0.0, 1.0);
#elif defined(SHADOWS_DEPTH)
    highp vec4 c = _World2Shadow * vec4(worldPos, 1.0);
    c.xyz /= c.w;
#if defined(SHADOWS_NATIVE)
    highp float lit = texture(_ShadowMapTexture, vec3(c.xy, c.z - 0.0005));
#else
    highp float lit = texture(_ShadowMapTexture, c.xy).r < c.z - 0.0005 ? 0.0 : 1.0;
#endif
    return clamp(mix(_LightShadowData.x, 1.0, lit) + ShadowFade(worldPos), 0.0, 1.0);
#else
    return 1.0;
#endif
}
)";

std::string ShadowVariantProgram(const std::vector<std::string>& keywords, const std::string& vertex, const std::string& fragment)
{
    std::string defines;
    for (const std::string& k : keywords)
        defines += "#define " + k + " 1\n";
    return "!!GLES3#ifdef VERTEX\n#version 300 es\n" + defines + vertex + "#endif\n#ifdef FRAGMENT\n#version 300 es\n" + defines + fragment +
           "#endif\n";
}

std::string ShadowVariantPass(const std::string& state, const std::vector<std::vector<std::string>>& variants, const std::string& vertex,
                              const std::string& fragment)
{
    auto program = [&](const char* kind) {
        std::string text = std::string("    Program \"") + kind + "\" {\n";
        for (const std::vector<std::string>& keywords : variants)
        {
            text += "      SubProgram \"gles3 \" { ";
            if (!keywords.empty())
            {
                text += "Keywords {";
                for (const std::string& k : keywords)
                    text += " \"" + k + "\"";
                text += " } ";
            }
            text += "\"" + ShadowVariantProgram(keywords, vertex, fragment) + "\" }\n";
        }
        return text + "    }\n";
    };
    return "  Pass {\n    " + state + "\n" + program("vp") + program("fp") + "  }\n";
}

namespace
{
const char* const kCollectorVertex = R"(
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
}
)";

// The collector: the pixel's world position from the camera's depth texture and its view ray, the
// cascade that covers it (by split spheres, or by view depth), and the shadow map compared there;
// filtered (five by five) for soft shadows.
std::string CollectorFragment(bool pcf)
{
    std::string text = R"(
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 zorvo_ShadowSplitSpheres0;
uniform highp vec4 zorvo_ShadowSplitSpheres1;
uniform highp vec4 zorvo_ShadowSplitSpheres2;
uniform highp vec4 zorvo_ShadowSplitSpheres3;
uniform highp vec4 zorvo_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec3 ray;
out mediump vec4 fragColor;
highp float Lit(highp vec3 c)
{
#if defined(SHADOWS_NATIVE)
    return texture(_ShadowMapTexture, vec3(c.xy, c.z - 0.0005));
#else
    return texture(_ShadowMapTexture, c.xy).r < c.z - 0.0005 ? 0.0 : 1.0;
#endif
}
void main()
{
    highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraDepthTexture, 0));
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec4 wpos = _CameraToWorld * vec4(ray * (eye / ray.z), 1.0);
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = wpos.xyz - zorvo_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = wpos.xyz - zorvo_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = wpos.xyz - zorvo_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = wpos.xyz - zorvo_ShadowSplitSpheres3.xyz;
    highp vec4 weights = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zorvo_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
#else
    highp vec4 weights = vec4(greaterThanEqual(vec4(eye), _LightSplitsNear)) * vec4(lessThan(vec4(eye), _LightSplitsFar));
#endif
    highp vec4 c = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y + (_World2Shadow2 * wpos) * weights.z +
                   (_World2Shadow3 * wpos) * weights.w;
)";
    if (pcf)
        text += R"(
    highp vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    highp float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += Lit(vec3(c.xy + vec2(float(x), float(y)) * texel, c.z));
    lit /= 25.0;
)";
    else
        text += "    highp float lit = Lit(c.xyz);\n";
    text += R"(
    highp float atten = mix(_LightShadowData.x, 1.0, lit);
    atten = clamp(atten + clamp(eye * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
    fragColor = vec4(atten, atten, atten, 1.0);
}
)";
    return text;
}
} // namespace

std::string CollectShadowsShaderText()
{
    const std::vector<std::vector<std::string>> variants = {{"SHADOWS_DEPTH"},
                                                            {"SHADOWS_DEPTH", "SHADOWS_NATIVE"},
                                                            {"SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES"},
                                                            {"SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"}};
    const std::string state = "ZTest Always Cull Off ZWrite Off";
    return "Shader \"Hidden/Internal-PrePassCollectShadows\" {\nSubShader {\n" +
           ShadowVariantPass(state, variants, kCollectorVertex, CollectorFragment(false)) +
           "}\nSubShader {\n  Tags { \"ShadowmapFilter\"=\"PCF_5x5\" }\n" +
           ShadowVariantPass(state, variants, kCollectorVertex, CollectorFragment(true)) + "}\n}\n";
}

namespace
{
const char* const kLitVertex = R"(
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPos;
out highp vec3 worldNormal;
out highp vec4 clipPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    clipPos = gl_Position;
    worldPos = (_Object2World * in_POSITION0).xyz;
    worldNormal = mat3(_Object2World) * in_NORMAL0;
}
)";

const char* const kLitCommon = R"(
uniform mediump vec4 _Color;
uniform mediump float _Ambient;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _ProjectionParams;
in highp vec3 worldPos;
in highp vec3 worldNormal;
in highp vec4 clipPos;
out mediump vec4 fragColor;
// The screen position as the screen-space shadow mask stores it (render textures are drawn upside down).
highp vec2 ScreenUV()
{
    highp vec2 ndc = clipPos.xy / clipPos.w;
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - 0.5 * ndc.y * _ProjectionParams.x);
}
)";

const char* const kLitBase = R"(
void main()
{
    highp vec3 n = normalize(worldNormal);
    highp float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    highp float atten = ReceiverShadow(worldPos, ScreenUV());
    fragColor = vec4(_Color.rgb * (_LightColor0.rgb * diffuse * atten + _Ambient), 1.0);
}
)";

const char* const kLitAddLight = R"(
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
)";

const char* const kLitAdd = R"(void main()
{
    highp vec3 n = normalize(worldNormal);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
    highp float diffuse = max(0.0, dot(n, normalize(toLight)));
    highp vec4 lc = _LightMatrix0 * vec4(worldPos, 1.0);
    highp float atten = 1.0;
#if defined(POINT)
    atten = LightAttenuation(dot(lc.xyz, lc.xyz));
#elif defined(SPOT)
    atten = lc.w > 0.0 ? texture(_LightTexture0, lc.xy / lc.w + 0.5).a * LightAttenuation(dot(lc.xyz, lc.xyz)) : 0.0;
#endif
    atten *= ReceiverShadow(worldPos, ScreenUV());
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * atten, 1.0);
}
)";

// The G-buffer of the built-in deferred shading: albedo, no specular, the world normal, and the
// ambient light as the light buffer's start (exp2-encoded in low dynamic range).
const char* const kLitDeferred = R"(
uniform mediump vec4 _Color;
uniform mediump float _Ambient;
in highp vec3 worldPos;
in highp vec3 worldNormal;
in highp vec4 clipPos;
layout(location = 0) out mediump vec4 gb0;
layout(location = 1) out mediump vec4 gb1;
layout(location = 2) out mediump vec4 gb2;
layout(location = 3) out mediump vec4 gb3;
void main()
{
    gb0 = vec4(_Color.rgb, 1.0);
    gb1 = vec4(0.0);
    gb2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
#if defined(ZORVO_HDR_ON)
    gb3 = vec4(_Color.rgb * _Ambient, 1.0);
#else
    gb3 = vec4(exp2(-_Color.rgb * _Ambient), 1.0);
#endif
}
)";

const char* const kCasterVertex = R"(
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 zorvo_LightShadowBias;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPos;
void main()
{
    highp vec4 wp = _Object2World * in_POSITION0;
    highp vec4 position = in_POSITION0;
    // Normal bias: the surface moves in along its normal, the more the steeper the light grazes it.
    if (zorvo_LightShadowBias.z != 0.0 && dot(in_NORMAL0, in_NORMAL0) > 0.0)
    {
        highp vec3 wn = normalize(mat3(_Object2World) * in_NORMAL0);
        highp vec3 wl = _WorldSpaceLightPos0.w == 0.0 ? normalize(_WorldSpaceLightPos0.xyz) : normalize(_WorldSpaceLightPos0.xyz - wp.xyz);
        highp float c = dot(wn, wl);
        wp.xyz -= wn * (zorvo_LightShadowBias.z * sqrt(max(0.0, 1.0 - c * c)));
        position = _World2Object * wp;
    }
    worldPos = wp.xyz;
    gl_Position = glstate_matrix_mvp * position;
#if !defined(SHADOWS_CUBE)
    gl_Position.z += clamp(zorvo_LightShadowBias.x / gl_Position.w, 0.0, 1.0);
#endif
}
)";

} // namespace

const char* const kShadowCasterFragmentGLSL = R"(
uniform highp vec4 _LightPositionRange;
in highp vec3 worldPos;
out highp vec4 fragColor;
void main()
{
#if defined(SHADOWS_CUBE)
    fragColor = vec4(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
    fragColor = vec4(0.0);
#endif
}
)";

std::string ShadowedLitShaderText(const std::string& name, float r, float g, float b)
{
    const std::string fragmentBase = std::string(kLitCommon) + kShadowReceiverGLSL + kLitBase;
    const std::string fragmentAdd = std::string(kLitCommon) + kShadowReceiverGLSL + kLitAddLight + kLightAttenuationGLSL + kLitAdd;
    const std::vector<std::vector<std::string>> baseVariants = {
        {}, {"SHADOWS_SCREEN"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}};
    std::vector<std::vector<std::string>> addVariants;
    for (const char* light : {"POINT", "SPOT", "DIRECTIONAL"})
    {
        addVariants.push_back({light});
        if (std::string(light) == "POINT")
            addVariants.push_back({light, "SHADOWS_CUBE"});
        else
        {
            addVariants.push_back({light, "SHADOWS_DEPTH"});
            addVariants.push_back({light, "SHADOWS_DEPTH", "SHADOWS_NATIVE"});
            if (std::string(light) == "DIRECTIONAL")
                addVariants.push_back({light, "SHADOWS_SCREEN"});
        }
    }
    const std::string color = "(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", 1)";
    return "Shader \"" + name + "\" {\nProperties { _Color (\"Color\", Color) = " + color +
           " _Ambient (\"Ambient\", Float) = 0.2 }\nSubShader {\n" +
           ShadowVariantPass("Tags { \"LightMode\"=\"ForwardBase\" }\n    ZTest LEqual ZWrite On", baseVariants, kLitVertex, fragmentBase) +
           ShadowVariantPass("Tags { \"LightMode\"=\"ForwardAdd\" }\n    ZTest LEqual ZWrite Off Blend One One", addVariants, kLitVertex,
                             fragmentAdd) +
           ShadowVariantPass("Tags { \"LightMode\"=\"ShadowCaster\" }\n    ZTest LEqual ZWrite On", {{}, {"SHADOWS_CUBE"}}, kCasterVertex,
                             kShadowCasterFragmentGLSL) +
           ShadowVariantPass("Tags { \"LightMode\"=\"Deferred\" }\n    ZTest LEqual ZWrite On", {{}, {"ZORVO_HDR_ON"}}, kLitVertex, kLitDeferred) +
           "}\n}\n";
}
