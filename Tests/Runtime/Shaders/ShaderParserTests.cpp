#include <gtest/gtest.h>

#include <cstring>
#include <pthread.h>
#include <memory>
#include <string>
#include <tuple>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
using namespace Quillon;

struct Parsed
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader;
};

Parsed Parse(const std::string& text, int renderer = 11)
{
    Parsed p;
    p.shader.reset(ParseShaderText(text.data(), text.size(), renderer, p.errors));
    return p;
}

std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> out;
    for (const ShaderError& e : errors.Errors())
        out.push_back(e.message + "@" + std::to_string(e.line) + (e.warning ? "w" : ""));
    return out;
}

ParserPass& NormalPass(const Parsed& p, size_t subShader, size_t pass)
{
    ParserBasePass* base = p.shader->subShaders.at(subShader)->passes.at(pass);
    EXPECT_EQ(base->type, kPassNormal);
    return *static_cast<ParserPass*>(base);
}

TEST(ShaderParser, MinimalShader)
{
    Parsed p = Parse("Shader \"Min\" { SubShader { Pass { } } }");
    ASSERT_NE(p.shader, nullptr);
    EXPECT_TRUE(p.errors.Empty());
    EXPECT_EQ(p.shader->name, "Min");
    EXPECT_EQ(g_CurrentShaderName, "Min");
    EXPECT_TRUE(p.shader->properties.empty());
    ASSERT_EQ(p.shader->subShaders.size(), 1u);
    ASSERT_EQ(p.shader->subShaders[0]->passes.size(), 1u);
    const ParserPass& pass = NormalPass(p, 0, 0);
    // Reset values of a fresh scope.
    EXPECT_EQ(pass.state.zTest, FloatVal::Const(4));
    EXPECT_EQ(pass.state.cull, FloatVal::Const(2));
    EXPECT_EQ(pass.state.colorMask, FloatVal::Const(15));
    EXPECT_EQ(pass.state.color.val[3], FloatVal::Const(1.1f));
    EXPECT_EQ(pass.state.stencil[3], FloatVal::Const(8));
    EXPECT_EQ(pass.state.gpuProgramID, -1);
    EXPECT_EQ(pass.state.fogMode, -1);
    EXPECT_EQ(pass.state.fogStart.property, PropertyNameToIndex("zorvo_FogStart"));
}

TEST(ShaderParser, SyntaxErrorsEndTheParse)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"A\" { SubShader { Pass { } }\n\n", 3}, // missing closing brace: line of the end of text
        {"Shader \"A\" { SubShader { } }", 1},             // a sub-shader needs a pass
        {"Shader \"A\" { SubShader { Pass { } Tags { } } }", 1},
        {"Shader \"A\" {\n Properties { _C (\"c\", Color) = (1,1) }\n SubShader { Pass {} } }", 2},
        {"Shader \"A\" { SubShader { Pass { } } } trailing", 1},
        {"Shader \"A\" { SubShader { Pass { Cull Off ZWrite Up } } }", 1},
        {"Shader \"A\" { SubShader {\n#line 120\nPass { Blend } } }", 120},
        {"", 1},
        {"Shader \"A\" { SubShader { Pass { BindChannels { } } } }", 1},
        {"Shader \"A\" { SubShader { Pass { Tags { \"a\" = b } } } }", 1},
    };
    for (const Case& c : cases)
    {
        Parsed p = Parse(c.text);
        EXPECT_EQ(p.shader, nullptr) << c.text;
        EXPECT_EQ(Messages(p.errors), std::vector<std::string>{"Parse error: syntax error@" + std::to_string(c.line)})
            << c.text;
    }
}

TEST(ShaderParser, ScannerErrorsAreReportedBeforeTheSyntaxError)
{
    Parsed p = Parse("Shader \"A\" { SubShader { Pass { } }\n/* open\n");
    EXPECT_EQ(p.shader, nullptr);
    EXPECT_EQ(Messages(p.errors), (std::vector<std::string>{"Parse error: Block comment not closed (EOF in comment)@3",
                                                            "Parse error: syntax error@3"}));
}

std::string NestedCategories(int depth, bool closed)
{
    std::string text = "Shader \"Nest\" { ";
    for (int i = 0; i < depth; ++i)
        text += "Category { ";
    if (!closed)
        return text;
    text += "SubShader { Pass { } } ";
    for (int i = 0; i < depth; ++i)
        text += "} ";
    return text + "}";
}

TEST(ShaderParser, DeepNestingExhaustsTheStack)
{
    const struct
    {
        int depth;
        bool closed;
        bool parses;
    } cases[] = {{100, true, true}, {256, true, true}, {257, true, false}, {3000, false, false}, {100000, false, false}};
    for (const auto& c : cases)
    {
        Parsed p = Parse(NestedCategories(c.depth, c.closed));
        EXPECT_EQ(p.shader != nullptr, c.parses) << c.depth;
        if (!c.parses)
        {
            EXPECT_EQ(Messages(p.errors), std::vector<std::string>{"Parse error: memory exhausted@1"}) << c.depth;
        }
    }
}

// The nesting limit bounds the parser's recursion, so deep input fails cleanly on a small thread
// stack as well (sanitized builds use several times the stack per level).
TEST(ShaderParser, DeepNestingFailsCleanlyOnASmallStack)
{
    struct Job
    {
        std::string text;
        bool parsed = true;
        std::vector<std::string> messages;
    } job{NestedCategories(3000, false), true, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, [](void* data) -> void* {
                  Job& j = *static_cast<Job*>(data);
                  Parsed p = Parse(j.text);
                  j.parsed = p.shader != nullptr;
                  j.messages = Messages(p.errors);
                  return nullptr;
              }, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_FALSE(job.parsed);
    EXPECT_EQ(job.messages, std::vector<std::string>{"Parse error: memory exhausted@1"});
}

TEST(ShaderParser, LongNamesAndByteOrderMark)
{
    std::string name(5000, 'n');
    std::string text = "\xEF\xBB\xBFShader \"" + name + "\" { Properties { _" + name + " (\"d\", Float) = 1 } SubShader { Pass { } } }";
    Parsed p = Parse(text);
    ASSERT_NE(p.shader, nullptr);
    EXPECT_EQ(p.shader->name, name);
    EXPECT_EQ(p.shader->properties[0].name, "_" + name);

    // Only a full mark is skipped.
    Parsed partial = Parse("\xEF\xBBShader \"A\" { SubShader { Pass { } } }");
    EXPECT_EQ(partial.shader, nullptr);
    Parsed onlyMark = Parse("\xEF\xBB\xBF");
    EXPECT_EQ(Messages(onlyMark.errors), std::vector<std::string>{"Parse error: syntax error@1"});
}

TEST(ShaderParser, Properties)
{
    Parsed p = Parse(R"(Shader "P" {
      Properties {
        [HDR] [sRGB] [MyAttr] _Color ("Main Color", Color) = (1, 0.5, 0.25)
        _Vec ("Vec", Vector) = (1, 2, 3, 4)
        _FVec ("FVec", Float) = (5, 6, 7, 8)
        [hideininspector] _F ("F", Float) = 0.5
        _I ("I", Int) = 3
        _R ("R", Range(0, 10)) = 2
        _MainTex ("Base", 2D) = "white" { TexGen SphereMap Matrix [_M] LightmapMode }
        _Cube ("Cube", Cube) = "" {}
      }
      SubShader { Pass { } } })");
    ASSERT_NE(p.shader, nullptr);
    const auto& props = p.shader->properties;
    ASSERT_EQ(props.size(), 8u);
    EXPECT_EQ(props[0].kind, kParserPropColor);
    EXPECT_EQ(props[0].flags, kPropFlagHDR | kPropFlagGamma);
    EXPECT_EQ(props[0].attributes, std::vector<std::string>{"MyAttr"});
    EXPECT_EQ(props[0].description, "Main Color");
    EXPECT_EQ(props[0].defaults[3], 1.0f);
    EXPECT_EQ(props[1].kind, kParserPropVector);
    EXPECT_EQ(props[2].kind, kParserPropVector);
    EXPECT_EQ(props[2].defaults[3], 8.0f);
    EXPECT_EQ(props[3].kind, kParserPropFloat);
    EXPECT_EQ(props[3].flags, kPropFlagHideInInspector);
    EXPECT_EQ(props[4].defaults[0], 3.0f);
    EXPECT_EQ(props[5].kind, kParserPropRange);
    EXPECT_EQ((std::vector<float>{props[5].defaults[0], props[5].defaults[1], props[5].defaults[2]}),
              (std::vector<float>{2, 0, 10}));
    EXPECT_EQ(props[6].kind, kParserPropTexture);
    EXPECT_EQ(props[6].defaultTexture, "white");
    EXPECT_EQ(props[6].texDim, 2);
    EXPECT_EQ(props[7].texDim, 4);
    EXPECT_EQ(props[3].texDim, 5);
    EXPECT_EQ(Messages(p.errors), (std::vector<std::string>{
                                      "Fixed function TexGen used; it doesn't do anything now@9w",
                                      "Fixed function texture matrix '_M' used; they don't do anything now@9w"}));
}

TEST(ShaderParser, TextureWithoutOptionsLeavesTheStageKeywords)
{
    const char* withFloat = "Shader \"A\" { Properties { _T (\"t\", 2D) = \"white\" _F (\"f\", Float) = 1 } SubShader { Pass { } } }";
    EXPECT_NE(Parse(withFloat).shader, nullptr);
    const char* withColor = "Shader \"A\" { Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }";
    EXPECT_EQ(Parse(withColor).shader, nullptr);
}

TEST(ShaderParser, RenderStateIsInheritedDownwards)
{
    Parsed p = Parse(R"(Shader "S" {
      Category {
        Cull Off
        SubShader { Pass { } Pass { Cull Back } }
        SubShader { ZWrite Off Pass { } }
      }
      SubShader { Pass { } ZWrite Off Pass { } }
    })");
    ASSERT_NE(p.shader, nullptr);
    ASSERT_EQ(p.shader->subShaders.size(), 3u);
    EXPECT_EQ(NormalPass(p, 0, 0).state.cull, FloatVal::Const(0));
    EXPECT_EQ(NormalPass(p, 0, 1).state.cull, FloatVal::Const(2));
    EXPECT_EQ(NormalPass(p, 1, 0).state.cull, FloatVal::Const(0));
    EXPECT_EQ(NormalPass(p, 1, 0).state.zWrite, FloatVal::Const(0));
    EXPECT_EQ(NormalPass(p, 2, 0).state.cull, FloatVal::Const(2));
    EXPECT_EQ(NormalPass(p, 2, 0).state.zWrite, FloatVal::Const(1));
    EXPECT_EQ(NormalPass(p, 2, 1).state.zWrite, FloatVal::Const(0));
}

TEST(ShaderParser, StateCommands)
{
    Parsed p = Parse(R"(Shader "S" { SubShader { Pass {
        Name "forwardBase"
        Tags { "LightMode" = "ForwardBase" "LightMode" = "Always" }
        Blend SrcAlpha OneMinusSrcAlpha
        BlendOp Min, [_AOp]
        ColorMask RGB
        ZTest [_ZT] Offset -1, [_Units]
        AlphaTest Greater 0.5
        AlphaToMask On
        Lighting On SeparateSpecular Off
        Color (1, 0.5, [_C])
        Material { Diffuse [_Diff] Shininess 0.7 }
        Fog { Color (0,0,1) Mode Exp2 Density 0.1 Range 2, [_FogEnd] }
        Stencil { Ref [_Ref] ReadMask 7 Comp Equal Pass Replace ZFailBack IncrWrap CompFront Less }
        ColorMaterial Emission
        GpuProgramID 42
        LOD 300
      } } })");
    ASSERT_NE(p.shader, nullptr) << Messages(p.errors).front();
    const ParserPass& pass = NormalPass(p, 0, 0);
    const ParserRenderState& s = pass.state;
    EXPECT_EQ(pass.name, "FORWARDBASE");
    ASSERT_EQ(pass.tags.size(), 1u);
    EXPECT_EQ(pass.tags.begin()->first, kTagLightMode);
    EXPECT_STREQ(GetShaderTagName(pass.tags.begin()->second), "Always");
    EXPECT_EQ(s.srcBlend, FloatVal::Const(5));
    EXPECT_EQ(s.destBlend, FloatVal::Const(10));
    EXPECT_EQ(s.srcBlendAlpha, FloatVal::Const(5));
    EXPECT_EQ(s.destBlendAlpha, FloatVal::Const(10));
    EXPECT_EQ(s.blendOp, FloatVal::Const(3));
    EXPECT_EQ(s.blendOpAlpha.property, PropertyNameToIndex("_AOp"));
    EXPECT_EQ(s.colorMask, FloatVal::Const(14));
    EXPECT_EQ(s.zTest.property, PropertyNameToIndex("_ZT"));
    EXPECT_EQ(s.zTest.val, 0.0f);
    EXPECT_EQ(s.offsetFactor, FloatVal::Const(-1));
    EXPECT_EQ(s.offsetUnits.property, PropertyNameToIndex("_Units"));
    EXPECT_EQ(s.alphaTestCompare, 5);
    EXPECT_EQ(s.alphaTestRef, FloatVal::Const(0.5f));
    EXPECT_EQ(s.alphaToMask, FloatVal::Const(1));
    EXPECT_EQ(s.lighting, 1);
    EXPECT_EQ(s.color.val[2].property, PropertyNameToIndex("_C"));
    EXPECT_EQ(s.color.val[3], FloatVal::Const(1));
    EXPECT_EQ(s.matDiffuse.vectorProperty, PropertyNameToIndex("_Diff"));
    EXPECT_EQ(s.matDiffuse.name, "_Diff");
    EXPECT_EQ(s.shininess, FloatVal::Const(0.7f));
    EXPECT_EQ(s.fogMode, 3);
    EXPECT_EQ(s.fogDensity, FloatVal::Const(0.1f));
    EXPECT_EQ(s.fogStart, FloatVal::Const(2));
    EXPECT_EQ(s.fogEnd.property, PropertyNameToIndex("_FogEnd"));
    EXPECT_EQ(s.stencilRef.property, PropertyNameToIndex("_Ref"));
    EXPECT_EQ(s.stencilReadMask, FloatVal::Const(7));
    EXPECT_EQ(s.stencilWriteMask, FloatVal::Const(255));
    // pass, fail, depth-fail, comparison
    EXPECT_EQ(s.stencil[0], FloatVal::Const(2));
    EXPECT_EQ(s.stencil[3], FloatVal::Const(3));
    EXPECT_EQ(s.stencilFront[3], FloatVal::Const(2));
    EXPECT_EQ(s.stencilBack[3], FloatVal::Const(8)); // unsuffixed items write the both-faces block
    EXPECT_EQ(s.stencilFront[0], FloatVal::Const(0));
    EXPECT_EQ(s.stencilBack[2], FloatVal::Const(6));
    EXPECT_EQ(s.stencilFront[2], FloatVal::Const(0));
    EXPECT_EQ(s.colorMaterial, 1);
    EXPECT_EQ(s.gpuProgramID, 42);
    EXPECT_EQ(pass.lod, 300);
}

TEST(ShaderParser, BlendAndSwitchForms)
{
    Parsed p = Parse("Shader \"B\" { SubShader { Pass { Blend Off ZTest Off Cull Off ColorMask 0 } "
                     "Pass { Blend One Zero, SrcAlpha DstAlpha ZTest On ZWrite [_ZW] } } }");
    ASSERT_NE(p.shader, nullptr);
    const ParserRenderState& a = NormalPass(p, 0, 0).state;
    EXPECT_EQ(a.srcBlend, FloatVal::Const(1));
    EXPECT_EQ(a.destBlendAlpha, FloatVal::Const(0));
    EXPECT_EQ(a.zTest, FloatVal::Const(0));
    EXPECT_EQ(a.cull, FloatVal::Const(0));
    EXPECT_EQ(a.colorMask, FloatVal::Const(0));
    const ParserRenderState& b = NormalPass(p, 0, 1).state;
    EXPECT_EQ(b.srcBlendAlpha, FloatVal::Const(5));
    EXPECT_EQ(b.destBlendAlpha, FloatVal::Const(7));
    EXPECT_EQ(b.zTest, FloatVal::Const(4));
    EXPECT_EQ(b.zWrite.property, PropertyNameToIndex("_ZW"));
}

TEST(ShaderParser, FallbackDependencyEditorAndPassKinds)
{
    Parsed p = Parse(R"(Shader "F" {
      SubShader { Tags { Queue = Transparent } LOD 200
        UsePass "Other/SHADOWCASTER"
        GrabPass { "_Grab" Name "grab" Tags { "A" = "B" } }
        Pass { }
      }
      Fallback "Diffuse", 2
      Dependency "BaseMap" = "Base/Shader"
      CustomEditor "MyEditor"
    })");
    ASSERT_NE(p.shader, nullptr);
    EXPECT_EQ(p.shader->fallback, "Diffuse");
    EXPECT_EQ(p.shader->fallbackOff, 0);
    ASSERT_EQ(p.shader->dependencies.size(), 1u);
    EXPECT_EQ(p.shader->dependencies[0].first, "BaseMap");
    EXPECT_EQ(p.shader->dependencies[0].second, "Base/Shader");
    EXPECT_EQ(p.shader->customEditor, "MyEditor");
    const ParserSubShader& ss = *p.shader->subShaders[0];
    EXPECT_EQ(ss.lod, 200);
    EXPECT_EQ(ss.tags.at(kTagQueue), GetShaderTagID("Transparent"));
    ASSERT_EQ(ss.passes.size(), 3u);
    EXPECT_EQ(static_cast<ParserUsePass*>(ss.passes[0])->name, "Other/SHADOWCASTER");
    auto* grab = static_cast<ParserGrabPass*>(ss.passes[1]);
    EXPECT_EQ(grab->type, kPassGrab);
    EXPECT_EQ(grab->textureName, "_Grab");
    EXPECT_EQ(grab->name, "GRAB");
    EXPECT_EQ(grab->tags.size(), 1u);
    // The pass scope inherits the sub-shader's tags and LOD.
    EXPECT_EQ(NormalPass(p, 0, 2).tags.at(kTagQueue), GetShaderTagID("Transparent"));
    EXPECT_EQ(NormalPass(p, 0, 2).lod, 200);

    Parsed off = Parse("Shader \"F\" { SubShader { Pass { } } Fallback Off }");
    ASSERT_NE(off.shader, nullptr);
    EXPECT_EQ(off.shader->fallback, "");
    EXPECT_EQ(off.shader->fallbackOff, 1);
}

TEST(ShaderParser, ChannelBindings)
{
    Parsed p = Parse("Shader \"C\" { SubShader { Pass { BindChannels { Bind \"Vertex\", vertex Bind \"normal\", normal "
                     "Bind \"COLOR\", color Bind \"color\", normal Bind \"texcoord1\", texcoord0 } } } }");
    ASSERT_NE(p.shader, nullptr);
    EXPECT_EQ(Messages(p.errors), std::vector<std::string>{"Invalid channel binding (2 to 2)@0"});
    const ParserChannelAssigns& ch = NormalPass(p, 0, 0).state.channels;
    EXPECT_EQ(ch.sources[0], 0);
    EXPECT_EQ(ch.sources[2], 1);
    EXPECT_EQ(ch.sources[1], 2);
    EXPECT_EQ(ch.sources[4], 4);
    EXPECT_EQ(ch.targetMask, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4));
    EXPECT_EQ(ch.sourceMask, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4));

    ShaderErrors errors;
    struct Case
    {
        int source, target;
        bool valid;
    } cases[] = {{0, 0, true},  {5, -1, true}, {0, 12, true}, {0, 27, true}, {1, 2, true},  {2, 1, true},
                 {3, 3, true},  {7, 11, true}, {2, 2, false}, {0, 1, false}, {1, 3, false}, {-1, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ValidateChannelBinding(c.source, c.target, &errors), c.valid) << c.source << " " << c.target;
}

TEST(ShaderParser, ProgramsAndSubPrograms)
{
    Parsed p = Parse(R"(Shader "G" { SubShader { Pass {
      Program "vp" { SubProgram "d3d11 " { "old" } }
      Program "vp" {
        SubProgram "gles3 " {
          Keywords { "FOG_LINEAR" "_EMISSION" }
          Bind "vertex" Vertex
          Bind "texcoord" TexCoord0
          Vector 0 [_Global]
          Float 1 [_F]
          Matrix 2 [_M] 3
          ConstBuffer "$Globals" 64
          Vector 0 [_InBuffer] 2
          MatrixHalf 16 [_MH]
          ScalarInt 80 [_I]
          BindCB "$Globals" 1
          SetTexture 0 [_MainTex] 2D 3
          SetTexture [_Other] Cube
          SetBuffer 2 [_Buf]
          "#version 300 es
void main() {}"
        }
        SubProgram "d3d11 " { "dx" }
        SubProgram "gles " { "es2" }
        SubProgram { "any" }
      }
      Program "fp" { }
      Program "xx" { }
    } } })");
    ASSERT_NE(p.shader, nullptr) << Messages(p.errors).front();
    EXPECT_EQ(Messages(p.errors), (std::vector<std::string>{"Shader program of type 'vp' already exists@25",
                                                            "Shader program had errors@27"}));
    const ParserPass& pass = NormalPass(p, 0, 0);
    ASSERT_NE(pass.programs[1], nullptr);
    ASSERT_NE(pass.programs[2], nullptr);
    EXPECT_EQ(pass.programs[0], nullptr);
    EXPECT_EQ(pass.programs[3], nullptr);
    EXPECT_TRUE(pass.programs[2]->subPrograms.empty());
    const auto& subs = pass.programs[1]->subPrograms;
    ASSERT_EQ(subs.size(), 2u); // gles3 and the one without a renderer list
    EXPECT_EQ(subs[1]->text, "any");
    const ParserSubProgram& sp = *subs[0];
    EXPECT_EQ(sp.text, "#version 300 es\nvoid main() {}");
    EXPECT_TRUE(sp.keywords.IsEnabled(20));
    EXPECT_TRUE(sp.keywords.IsEnabled(23));
    EXPECT_EQ(sp.keywords.Count(), 2);
    EXPECT_EQ(sp.channels.sources[0], 0);
    EXPECT_EQ(sp.channels.sources[4], 3);
    ASSERT_EQ(sp.vectors.size(), 2u);
    EXPECT_EQ(sp.vectors[0].name, "_Global");
    EXPECT_EQ(sp.vectors[0].count, 4);
    EXPECT_EQ(sp.vectors[1].count, 1);
    ASSERT_EQ(sp.matrices.size(), 1u);
    EXPECT_EQ(sp.matrices[0].count, 3);
    ASSERT_EQ(sp.constantBuffers.size(), 1u);
    const ParserConstantBuffer& cb = sp.constantBuffers[0];
    EXPECT_EQ(cb.size, 64);
    ASSERT_EQ(cb.vectors.size(), 2u);
    EXPECT_EQ(cb.vectors[0].count, 2);
    EXPECT_EQ(cb.vectors[1].type, 1);
    ASSERT_EQ(cb.matrices.size(), 1u);
    EXPECT_EQ(cb.matrices[0].type, 3);
    EXPECT_EQ(cb.matrices[0].count, 4);
    EXPECT_EQ(sp.constantBufferBinds.at(0).second, 1);
    ASSERT_EQ(sp.textures.size(), 2u);
    EXPECT_EQ(sp.textures[0].index, 0);
    EXPECT_EQ(sp.textures[0].count, 3);
    EXPECT_EQ(sp.textures[0].dim, 2);
    EXPECT_EQ(sp.textures[1].index, 1);
    EXPECT_EQ(sp.textures[1].count, 1);
    EXPECT_EQ(sp.textures[1].dim, 4);
    EXPECT_EQ(sp.buffers.at(0).first, "_Buf");
}

TEST(ShaderParser, RendererFilter)
{
    SetProgramKindNames({});
    EXPECT_FALSE(IsProgramForOtherRenderer(11, nullptr));
    EXPECT_FALSE(IsProgramForOtherRenderer(11, "gles gles3 "));
    EXPECT_TRUE(IsProgramForOtherRenderer(11, "d3d11 "));
    EXPECT_FALSE(IsProgramForOtherRenderer(8, "gles "));
    EXPECT_TRUE(IsProgramForOtherRenderer(2, "d3d9 "));
    EXPECT_FALSE(IsProgramForOtherRenderer(2, "d3d11 "));
    EXPECT_FALSE(IsProgramForOtherRenderer(4, "anything"));
    SetProgramKindNames({"glcore ", "gles "});
    EXPECT_FALSE(IsProgramForOtherRenderer(17, "gles "));
    EXPECT_TRUE(IsProgramForOtherRenderer(17, "gles3 "));
    SetProgramKindNames({});
}

TEST(ShaderParser, TextureStages)
{
    Parsed p = Parse(R"(Shader "T" { SubShader { Pass {
      SetTexture [_MainTex] { constantColor (1,0,0,1) combine texture * primary double, texture alpha + previous }
      SetTexture [_Other] { combine previous lerp(texture) constant matrix [zorvo_LightmapMatrix] }
      SetTexture [_Third] { combine texture * previous +- constant matrix [_Mine] }
      SetTexture [_Last]
    } } })");
    ASSERT_NE(p.shader, nullptr) << Messages(p.errors).front();
    EXPECT_EQ(Messages(p.errors), (std::vector<std::string>{
                                      "Fixed function texture matrix '_Mine' used; they don't do anything now@4w",
                                      "Support for SetTexture combiner *+- has been removed@4w"}));
    const auto& stages = NormalPass(p, 0, 0).stages;
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[0].texture, PropertyNameToIndex("_MainTex"));
    EXPECT_EQ(stages[0].hasConstantColor, 1);
    EXPECT_NE(stages[0].combColor, stages[0].combAlpha);
    EXPECT_EQ(stages[1].usesLightmapMatrix, 1);
    EXPECT_EQ(stages[3].combColor, 0x01010000u);
    EXPECT_EQ(stages[3].combAlpha, 0x01050004u);
}
}

TEST(ShaderParser, RecycledRecordsStartClean)
{
    const std::string full = R"(Shader "Full" { SubShader { Tags { "Queue" = "Transparent" }
      Pass { Cull Off ZWrite Off Stencil { Ref 3 Comp Always }
        Program "vp" { SubProgram "gles3 " { Keywords { "FOG_LINEAR" "_EMISSION" }
          Bind "vertex" Vertex Bind "texcoord" TexCoord0
          Matrix 0 [glstate_matrix_mvp_long_name] Vector 4 [_Color] SetTexture 0 [_MainTex] 2D 0
          ConstBuffer "$Globals" 64 Vector 0 [_A] BindCB "$Globals" 1 SetBuffer 2 [_Buf]
          "a program text long enough to live outside the string's own small buffer"
        } } } } })";
    const std::string plain = R"(Shader "Plain" { SubShader { Pass { Program "vp" { SubProgram "gles3 " { "x" } } } } })";

    auto snapshot = [](const Parsed& p) {
        const ParserPass& pass = NormalPass(p, 0, 0);
        const ParserSubProgram& sp = *pass.programs[1]->subPrograms.at(0);
        return std::make_tuple(sp.text, sp.keywords.Count(), sp.channels.targetMask, sp.vectors.size(), sp.matrices.size(),
                               sp.textures.size(), sp.buffers.size(), sp.constantBuffers.size(), sp.constantBufferBinds.size(),
                               pass.state.cull.val, pass.state.zWrite.val, pass.state.stencilRef.val,
                               p.shader->subShaders[0]->tags.size());
    };
    const auto fresh = snapshot(Parse(plain));
    {
        Parsed p = Parse(full);
        ASSERT_NE(p.shader, nullptr) << Messages(p.errors).front();
        const ParserSubProgram& sp = *NormalPass(p, 0, 0).programs[1]->subPrograms.at(0);
        EXPECT_EQ(sp.keywords.Count(), 2);
        EXPECT_EQ(sp.vectors.size(), 1u);
    }
    const size_t pooled = GetParserSubProgramPoolSize();
    EXPECT_GE(pooled, 1u) << "the destroyed tree gave its sub-program back";
    Parsed again = Parse(plain);
    ASSERT_NE(again.shader, nullptr);
    EXPECT_EQ(GetParserSubProgramPoolSize(), pooled - 1) << "the next parse took it";
    EXPECT_EQ(snapshot(again), fresh);
}

TEST(ShaderParser, ProgramsThatNoPassTakesOverAreFreed)
{
    const char* const texts[] = {
        // a program block at sub-shader level, before the pass
        R"(Shader "L" { SubShader { Program "vp" { SubProgram "gles3 " { "a" } } Pass { } } })",
        // a syntax error after the program, inside the pass
        R"(Shader "L" { SubShader { Pass { Program "vp" { SubProgram "gles3 " { "a" } } ; } } })",
        // the text ends after the program
        R"(Shader "L" { SubShader { Pass { Program "fp" { SubProgram "gles3 " { "a" } })",
    };
#if !defined(ZORVO_REPLACE_GLOBAL_NEW)
    GTEST_SKIP() << "the parser's records are not made through the memory manager in this build";
#endif
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(kMemNewDelete);
    ASSERT_NE(allocator, nullptr);
    {
        // The count sees what the parser's records are made with: one kept is one more.
        const int before = allocator->GetAllocationCount();
        ParserProgram* kept = new ParserProgram();
        ASSERT_EQ(allocator->GetAllocationCount(), before + 1) << "the count cannot see a record left behind";
        delete kept;
        ASSERT_EQ(allocator->GetAllocationCount(), before);
    }
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        auto parseOnce = [text] {
            ShaderErrors errors;
            DestroyParserShader(ParseShaderText(text, std::strlen(text), 11, errors));
        };
        parseOnce(); // pools of reused records fill on the first parse
        const int before = allocator->GetAllocationCount();
        for (int i = 0; i < 5; ++i)
            parseOnce();
        EXPECT_EQ(allocator->GetAllocationCount(), before);
    }
}
