#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace Quillon;

// A device that records what the shader runtime asks of it.
class RecordingDevice : public ShaderDevice
{
public:
    struct Program : ShaderGpuProgram
    {
        bool supported = true;
        std::string text;
        bool IsSupported() const override { return supported; }
        void MarkUnsupported() override { supported = false; }
    };
    std::vector<std::pair<int, int>> constantBuffers;
    void RegisterConstantBuffer(int nameID, int size) override { constantBuffers.emplace_back(nameID, size); }

    int renderer = 11;
    ShaderDeviceCaps caps;
    std::vector<std::string> failing; // texts whose programs report unsupported
    int created = 0;
    const void* blend = nullptr;
    const void* stencil = nullptr;
    int stencilRef = -1;
    int stencilRefBits = -1;
    ShaderGpuProgram* shaders[6] = {};
    std::deque<ShaderBlendDesc> blends;
    std::deque<ShaderStencilDesc> stencils;
    std::deque<ShaderDepthDesc> depths;
    std::deque<ShaderRasterDesc> rasters;

    int GetRenderer() const override { return renderer; }
    const ShaderDeviceCaps& GetCaps() const override { return caps; }
    const void* CreateBlendState(const ShaderBlendDesc& d) override { blends.push_back(d); return &blends.back(); }
    const void* CreateDepthState(const ShaderDepthDesc& d) override { depths.push_back(d); return &depths.back(); }
    const void* CreateStencilState(const ShaderStencilDesc& d) override { stencils.push_back(d); return &stencils.back(); }
    const void* CreateRasterState(const ShaderRasterDesc& d) override { rasters.push_back(d); return &rasters.back(); }
    void SetBlendState(const void* s) override { blend = s; }
    void SetDepthState(const void*) override {}
    void SetRasterState(const void*) override {}
    void SetStencilState(const void* s, int ref) override
    {
        stencil = s;
        stencilRef = ref;
    }
    void SetStencilRefBits(int bits) override { stencilRefBits = bits; }
    int ClassifyProgram(const std::string& text) const override
    {
        if (text.rfind("!!GLES3", 0) == 0 || text.rfind("!!GLES", 0) == 0)
            return kProgramUsable;
        if (text.rfind("metal_", 0) == 0)
            return kProgramForOtherRenderer;
        return kProgramUnknownFormat;
    }
    ShaderGpuProgram* CreateGpuProgram(const std::string& text, const std::string&) override
    {
        ++created;
        auto* p = new Program();
        p->text = text;
        for (const std::string& f : failing)
            if (text == f)
                p->supported = false;
        return p;
    }
    void DestroyGpuProgram(ShaderGpuProgram* program) override { delete program; }
    void SetShaders(ShaderGpuProgram* const programs[6], const PropertySheet*, const GlobalShaderProperties&) override
    {
        for (int i = 0; i < 6; ++i)
            shaders[i] = programs[i];
    }
    std::string Text(int stage) const { return shaders[stage] ? static_cast<Program*>(shaders[stage])->text : ""; }
};

class Lookup : public ShaderLookup
{
public:
    std::map<std::string, RuntimeShader*> shaders;
    RuntimeShader* FindShader(const std::string& name, bool& found) override
    {
        auto it = shaders.find(name);
        found = it != shaders.end();
        return found ? it->second : nullptr;
    }
};

struct Built
{
    ShaderErrors errors;
    ParserShader* parsed = nullptr;
    RuntimeShader* shader = nullptr;
    ~Built()
    {
        DestroyParserShader(parsed);
        if (shader != nullptr)
            ZORVO_DELETE(shader, kMemShader);
    }
};

class RuntimeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetShaderDevice(&device);
        SetGlobalMaximumLOD(2147483647);
    }
    void TearDown() override
    {
        SetShaderDevice(nullptr);
        SetErrorShader(nullptr);
        GetGlobalShaderProperties().keywords.Reset();
    }
    std::unique_ptr<Built> Build(const std::string& text, ShaderLookup* lookup = nullptr, bool persistent = true)
    {
        auto b = std::make_unique<Built>();
        b->shader = ParseShader(text.data(), text.size(), &b->parsed, b->errors, device.renderer, lookup, persistent);
        if (b->shader != nullptr)
            b->shader->ChooseSubShaders();
        return b;
    }
    RecordingDevice device;
};

const char* const kPassPrograms = R"(
      Program "vp" { SubProgram "gles3 " { "!!GLES3vertex" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3fragment" } })";

std::string SimpleShader(const std::string& name, const std::string& passBody, const std::string& extra = "")
{
    return "Shader \"" + name + "\" { SubShader { Pass { " + passBody + kPassPrograms + " } } " + extra + " }";
}

TEST_F(RuntimeShaderTest, ProgramVariantChoice)
{
    ShaderKeywordMap::Init();
    int a = ShaderKeywordMap::Create("VARIANT_A");
    int b = ShaderKeywordMap::Create("VARIANT_B");
    auto variant = [&](std::initializer_list<int> keywords, const char* text) {
        auto* sp = new SubProgram(text, nullptr);
        ShaderKeywordSet set;
        for (int k : keywords)
            set.Enable(k);
        sp->SetKeywords(set);
        return sp;
    };
    auto set = [](std::initializer_list<int> keywords) {
        ShaderKeywordSet s;
        for (int k : keywords)
            s.Enable(k);
        return s;
    };
    struct Case
    {
        std::vector<std::vector<int>> variants;
        std::vector<int> wanted;
        int expected;
    } cases[] = {
        {{{}, {a}}, {a}, 1},
        {{{}, {a}}, {}, 0},
        {{{a}, {b}}, {a, b}, 0},
        {{{a, b}, {}}, {a}, 1},
        {{{a}, {b}}, {}, 0}, // every variant has an unwanted keyword: the best score still wins
    };
    for (const Case& c : cases)
    {
        Program program(2, 1);
        for (const auto& v : c.variants)
        {
            ShaderKeywordSet k;
            for (int i : v)
                k.Enable(i);
            auto* sp = new SubProgram("!!GLES3x", nullptr);
            sp->SetKeywords(k);
            program.AddSubProgram(sp);
        }
        ShaderKeywordSet wanted;
        for (int i : c.wanted)
            wanted.Enable(i);
        EXPECT_EQ(program.FindBestSubProgram(wanted), c.expected);
    }

    // The cache answers a repeated set and tells apart sets that differ only above keyword 63.
    Program program(2, 1);
    program.AddSubProgram(variant({}, "!!GLES3none"));
    SubProgram* high = variant({100}, "!!GLES3high");
    program.AddSubProgram(high);
    ShaderKeywordSet used;
    int status = -1;
    SubProgram* first = program.GetMatchingSubProgram(set({}), used, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(program.GetMatchingSubProgram(set({}), used, status), first);
    EXPECT_EQ(program.GetMatchingSubProgram(set({100}), used, status), high);
    EXPECT_EQ(used, high->GetKeywords());
    EXPECT_EQ(SubProgramCache::Hash(0) & 31, SubProgramCache::Hash(set({100}).bits[0]) & 31);

    // A variant whose GPU program cannot run is reported once and then avoided.
    device.failing = {"!!GLES3bad"};
    Program failing(2, 1);
    failing.AddSubProgram(variant({}, "!!GLES3good"));
    failing.AddSubProgram(variant({a}, "!!GLES3bad"));
    EXPECT_NE(failing.GetMatchingSubProgram(set({a}), used, status), nullptr);
    EXPECT_EQ(status, 2);
    SubProgram* again = failing.GetMatchingSubProgram(set({a}), used, status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetKeywords().IsEmpty());

    // On the null renderer an unsupported program is still used.
    device.renderer = 4;
    Program onNull(1, 1);
    SubProgram* bad = variant({a}, "!!GLES3bad");
    bad->CreateGpuProgram();
    onNull.AddSubProgram(bad);
    EXPECT_EQ(onNull.GetMatchingSubProgram(set({a}), used, status), bad);
    EXPECT_EQ(status, 0);
}

TEST_F(RuntimeShaderTest, CacheGrowsPastHalfFull)
{
    SubProgramCache cache;
    for (int i = 0; i < 17; ++i)
    {
        ShaderKeywordSet k;
        k.bits[0] = uint64_t(i) * 977;
        cache.Insert(k, nullptr);
    }
    EXPECT_EQ(cache.BucketCount(), 64u);
    EXPECT_EQ(cache.Size(), 17u);
    for (int i = 0; i < 17; ++i)
    {
        ShaderKeywordSet k;
        k.bits[0] = uint64_t(i) * 977;
        SubProgram* v = reinterpret_cast<SubProgram*>(1);
        EXPECT_TRUE(cache.Find(k, v));
        EXPECT_EQ(v, nullptr);
    }
}

TEST_F(RuntimeShaderTest, BuildsPassesWithStatesAndDefaults)
{
    auto b = Build(R"(Shader "Built" {
      Properties {
        _Color ("Color", Color) = (1, 0, 0, 1)
        [Gamma] _Scale ("Scale", Float) = 2
        _MainTex ("Tex", 2D) = "white" {}
        _Cull ("Cull", Float) = 2
      }
      SubShader { Tags { "Queue" = "Overlay+10" } LOD 100
        Pass { Name "base" Tags { "LightMode" = "ForwardBase" } Cull [_Cull] Blend SrcAlpha OneMinusSrcAlpha
               Stencil { Ref [_Ref] Comp Always Pass Replace } )" +
                   std::string(kPassPrograms) + R"( }
      }
    })");
    ASSERT_NE(b->shader, nullptr);
    RuntimeShader& s = *b->shader;
    EXPECT_EQ(s.queue, 4010);
    ASSERT_EQ(s.subShaders.size(), 1u);
    Pass& pass = *s.subShaders[0]->passes[0];
    EXPECT_EQ(pass.name, "BASE");
    EXPECT_EQ(pass.state.lightMode, 4);
    ASSERT_EQ(pass.state.deviceStates.size(), 1u);
    const DeviceStateSet& set = pass.state.deviceStates[0];
    EXPECT_EQ(set.blendDesc.srcBlend, 5);
    EXPECT_EQ(set.blendDesc.dstBlendAlpha, 10);
    EXPECT_EQ(set.stencilDesc.enable, 1);
    EXPECT_EQ(set.stencilDesc.passFront, 2);
    // Stencil reference property enters the pass parameter list.
    EXPECT_EQ(pass.parameters.names, std::vector<int32_t>{PropertyNameToIndex("_Ref")});
    EXPECT_EQ(pass.parameters.byteTotal, 4);
    // The cull property is declared; state properties list it.
    EXPECT_EQ(s.stateProperties, std::vector<int32_t>{PropertyNameToIndex("_Cull")});
    EXPECT_FALSE(pass.state.dependsOnUndeclared);
    // Defaults: colour and gamma-flagged properties are marked.
    const PropertySheet& d = *s.defaults;
    EXPECT_EQ(d.GetFlags(d.FindPropertyPosition(PropertyNameToIndex("_Color"))), 1);
    EXPECT_EQ(d.GetFlags(d.FindPropertyPosition(PropertyNameToIndex("_Scale"))), 1);
    EXPECT_EQ(d.GetFlags(d.FindPropertyPosition(PropertyNameToIndex("_Cull"))), 0);
    EXPECT_GE(d.FindTexture(PropertyNameToIndex("_MainTex")), 0);
    // The first variant's GPU program is made at build time.
    EXPECT_EQ(device.created, 2);
}

TEST_F(RuntimeShaderTest, ApplyPassResolvesStateFromProperties)
{
    auto b = Build(SimpleShader("Apply", "Cull Off Stencil { Ref [_Ref] Comp Equal } Blend [_Src] [_Dst]"));
    ASSERT_NE(b->shader, nullptr);
    Pass& pass = *b->shader->subShaders[0]->passes[0];
    EXPECT_TRUE(pass.state.dependsOnUndeclared);

    PropertySheet material;
    material.SetFloat(PropertyNameToIndex("_Ref"), 3.7f);
    material.SetFloat(PropertyNameToIndex("_Src"), 12);
    material.SetFloat(PropertyNameToIndex("_Dst"), -1);
    GlobalShaderProperties& globals = GetGlobalShaderProperties();
    const ParserChannelAssigns* channels = pass.ApplyPass(0, &material, globals, b->shader);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->sources[0], 0);
    EXPECT_EQ(device.stencilRef, 3);
    const auto* blend = static_cast<const ShaderBlendDesc*>(device.blend);
    EXPECT_EQ(blend->srcBlend, 10);
    EXPECT_EQ(blend->dstBlend, 0);
    const auto* stencil = static_cast<const ShaderStencilDesc*>(device.stencil);
    EXPECT_EQ(stencil->funcFront, 3); // cull off: the both-faces block on both faces
    EXPECT_EQ(stencil->funcBack, 3);
    EXPECT_EQ(device.Text(1), "!!GLES3vertex");
    EXPECT_EQ(device.Text(2), "!!GLES3fragment");

    g_ApplyPassStencil = false;
    device.stencil = nullptr;
    pass.ApplyPass(0, &material, globals, b->shader);
    EXPECT_EQ(device.stencil, nullptr);
    EXPECT_EQ(device.stencilRefBits, 3);
    g_ApplyPassStencil = true;
}

TEST_F(RuntimeShaderTest, StencilFaceChoiceAndShadowCasterOffset)
{
    auto b = Build(SimpleShader("Faces", "Cull Back Stencil { Comp Less } Offset 1, 1 Tags { \"LightMode\" = \"ShadowCaster\" }"));
    ASSERT_NE(b->shader, nullptr);
    const DeviceStateSet& set = b->shader->subShaders[0]->passes[0]->state.deviceStates[0];
    EXPECT_EQ(set.stencilDesc.funcFront, 2);
    EXPECT_EQ(set.stencilDesc.funcBack, 8); // the back block is default and stays off
    EXPECT_EQ(set.rasterDesc.depthBias, 0);
    EXPECT_EQ(set.rasterDesc.slopeScaledDepthBias, 0.0f);

    auto keep = Build(SimpleShader("Faces2", "Offset 1, 2 Tags { \"LightMode\" = \"ShadowCaster\" }"));
    ASSERT_NE(keep->shader, nullptr);
    EXPECT_EQ(keep->shader->subShaders[0]->passes[0]->state.deviceStates[0].rasterDesc.depthBias, 2);
}

TEST_F(RuntimeShaderTest, SubShaderChoiceByLOD)
{
    std::string text = "Shader \"Lod\" { SubShader { LOD 300 Pass { " + std::string(kPassPrograms) +
                       " } } SubShader { LOD 100 Pass { " + kPassPrograms + " } } }";
    SetGlobalMaximumLOD(200);
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    EXPECT_EQ(b->shader->activeSubShader, 1);
    SetGlobalMaximumLOD(50);
    b->shader->ChooseSubShaders();
    EXPECT_EQ(b->shader->activeSubShader, 0);
}

TEST_F(RuntimeShaderTest, QueueNames)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {{"Geometry", true, 2000},      {"Overlay+10", true, 4010}, {"transparent-100", true, 2900},
                 {"AlphaTest", true, 2450},     {"Background", true, 1000}, {"Geometry+", false, 0},
                 {"Nothing", false, 0}};
    for (const Case& c : cases)
    {
        int q = 0;
        EXPECT_EQ(ParseQueue(c.text, q), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(q, c.queue) << c.text;
        }
    }
    LogCapture log;
    auto b = Build(SimpleShader("Q", "", "").replace(std::string("Shader \"Q\" { SubShader {").size(), 0, " Tags { \"Queue\" = \"Later\" } "));
    ASSERT_NE(b->shader, nullptr);
    EXPECT_EQ(b->shader->queue, 2000);
    EXPECT_EQ(b->shader->subShaders[0]->queue, -1);
    EXPECT_GE(log.Count("Undefined Queue: 'Later'"), 1);
}

TEST_F(RuntimeShaderTest, UnsupportedPassesAndPaths)
{
    LogCapture log;
    // A forward-add pass that cannot run takes the forward-base pass with it.
    device.caps.hasBlendMinMax = false;
    std::string text = "Shader \"Paths\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } " +
                       std::string(kPassPrograms) + " } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } BlendOp Max " +
                       kPassPrograms + " } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " + kPassPrograms + " } } }";
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    ASSERT_EQ(b->shader->subShaders[0]->passes.size(), 1u);
    EXPECT_EQ(b->shader->subShaders[0]->shadowCasterPass, 0);

    // A pass without a light mode that cannot run drops the sub-shader, and the shader with it.
    auto none = Build("Shader \"NoVS\" { SubShader { Pass { } } }");
    EXPECT_EQ(none->shader, nullptr);
    EXPECT_NE(log.ConsoleText().find("Unsupported: 'NoVS' - Pass '' has no vertex shader\n"), std::string::npos);
    ASSERT_EQ(none->errors.Size(), 1u);
    EXPECT_EQ(none->errors.Errors().begin()->message, "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    auto runtime = Build("Shader \"NoVS\" { SubShader { Pass { } } }", nullptr, false);
    EXPECT_EQ(runtime->errors.Errors().begin()->message,
              "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?");
    auto off = Build("Shader \"NoVS\" { SubShader { Pass { } } Fallback Off }");
    EXPECT_TRUE(off->errors.Empty());
}

TEST_F(RuntimeShaderTest, FallbackUsePassAndDependencies)
{
    LogCapture log;
    auto base = Build(SimpleShader("Base", "Name \"Shared\""));
    ASSERT_NE(base->shader, nullptr);
    Lookup lookup;
    lookup.shaders["Base"] = base->shader;

    auto user = Build("Shader \"User\" { SubShader { UsePass \"Base/SHARED\" } Fallback \"Base\" Dependency \"X\" = \"Missing\" }", &lookup);
    ASSERT_NE(user->shader, nullptr);
    ASSERT_EQ(user->shader->subShaders.size(), 2u); // its own, then the fallback's clone
    Pass* shared = base->shader->subShaders[0]->passes[0];
    EXPECT_EQ(user->shader->subShaders[0]->passes[0], shared);
    EXPECT_EQ(shared->GetRefCount(), 3);
    EXPECT_NE(log.ConsoleText().find("Shader 'User': dependency 'X' shader 'Missing' not found\n"), std::string::npos);

    auto self = Build(SimpleShader("Self", "", "Fallback \"Self\""), &lookup);
    ASSERT_NE(self->shader, nullptr);
    EXPECT_EQ(self->shader->fallback, "");
    EXPECT_EQ(self->errors.Errors().begin()->message, "can't fallback to the same shader name 'Self'");

    auto badUse = Build("Shader \"BadUse\" { SubShader { UsePass \"/x\" } SubShader { UsePass \"Nope/X\" } }", &lookup);
    EXPECT_EQ(badUse->shader, nullptr);
    EXPECT_EQ(badUse->errors.Errors().begin()->message, "UsePass: unable to separate shader/passname part in '/x'");

    auto missingFallback = Build(SimpleShader("MF", "", "Fallback \"Gone\""), &lookup);
    EXPECT_NE(log.ConsoleText().find("Shader 'MF': fallback shader 'Gone' not found\n"), std::string::npos);
    user.reset();
    EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST_F(RuntimeShaderTest, LightingDeferredAndUnknownFormats)
{
    LogCapture log;
    std::string text = "Shader \"L\" { SubShader { Pass { Lighting On " + std::string(kPassPrograms) +
                       " } Pass { Tags { \"LightMode\" = \"Deferred\" } " + kPassPrograms + " } "
                       "Pass { Program \"vp\" { SubProgram \"gles3 \" { \"metal_vsX\" } SubProgram \"gles3 \" { \"??\" } "
                       "SubProgram \"gles3 \" { \"!!GLES3v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3f\" } } } } }";
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    const SubShader& s = *b->shader->subShaders[0];
    ASSERT_EQ(s.passes.size(), 2u);
    EXPECT_EQ(s.passes[0]->tags.at(kTagLightMode), kTagVertex);
    EXPECT_EQ(s.passes[1]->state.programs[1]->GetSubPrograms().size(), 1u);
    EXPECT_EQ(log.Count("Failed to create a shader variant in 'L'. You probably have precompiled shader asset from an old Zorvo version."), 1);
}

TEST_F(RuntimeShaderTest, FailedVariantFallsBackToTheErrorShaderOrSkips)
{
    ClearLogMessagesOnce(); // the message is logged once per run of the engine
    device.failing = {"!!GLES3vertex"};
    device.caps.maxTexUnits = 16;
    std::string text = "Shader \"Fails\" { SubShader { Pass { "
                       "Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3ok\" } SubProgram \"gles3 \" { Keywords { \"FAIL_ME\" } \"!!GLES3vertex\" } } "
                       "Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3frag\" } SubProgram \"gles3 \" { Keywords { \"FAIL_ME\" } \"!!GLES3frag2\" } } } } }";
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    Pass& pass = *b->shader->subShaders[0]->passes[0];
    GlobalShaderProperties& globals = GetGlobalShaderProperties();
    globals.keywords.Reset();
    globals.keywords.Enable(ShaderKeywordMap::Create("FAIL_ME"));
    LogCapture log;
    // The failing variant is dropped from both stages and the plain variants are chosen.
    pass.ApplyPass(0, nullptr, globals, b->shader);
    EXPECT_FALSE(pass.state.skipped);
    EXPECT_EQ(device.Text(1), "!!GLES3ok");
    EXPECT_EQ(device.Text(2), "!!GLES3frag");

    // When every variant fails and no error shader exists, the draw is skipped and logged once.
    device.failing = {"!!GLES3only"};
    auto lone = Build("Shader \"Lone\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3first\" } "
                      "SubProgram \"gles3 \" { Keywords { \"FAIL_ME\" } \"!!GLES3only\" } } "
                      "Program \"fp\" { SubProgram \"gles3 \" { Keywords { \"FAIL_ME\" } \"!!GLES3f\" } } } } }");
    ASSERT_NE(lone->shader, nullptr);
    Pass& lonePass = *lone->shader->subShaders[0]->passes[0];
    lonePass.ApplyPass(0, nullptr, globals, lone->shader);
    EXPECT_TRUE(lonePass.state.skipped);
    lonePass.ApplyPass(0, nullptr, globals, lone->shader);
    EXPECT_EQ(log.Count("Error shader not found: draws whose shader variant failed are skipped"), 1);
    globals.keywords.Reset();
}

TEST_F(RuntimeShaderTest, BlendSupportFollowsCaps)
{
    struct Case
    {
        const char* blend;
        bool ShaderDeviceCaps::*flag;
    } cases[] = {
        {"Blend Zero DstColor", &ShaderDeviceCaps::hasFullBlendFactorSet},
        {"Blend One Zero, SrcAlpha Zero", &ShaderDeviceCaps::hasSeparateAlphaBlend},
        {"BlendOp Sub", &ShaderDeviceCaps::hasBlendSub},
        {"BlendOp LogicalXor", &ShaderDeviceCaps::hasBlendLogicOps},
        {"BlendOp Multiply", &ShaderDeviceCaps::hasBlendAdvanced},
    };
    for (const Case& c : cases)
    {
        device.caps = ShaderDeviceCaps();
        device.caps.hasBlendLogicOps = device.caps.hasBlendAdvanced = true;
        auto ok = Build(SimpleShader("Blend", std::string("Tags { \"LightMode\" = \"Always\" } ") + c.blend));
        EXPECT_NE(ok->shader, nullptr) << c.blend;
        device.caps.*c.flag = false;
        auto dropped = Build(SimpleShader("Blend", c.blend));
        EXPECT_EQ(dropped->shader, nullptr) << c.blend;
    }
    device.caps = ShaderDeviceCaps();
    device.caps.hasBlendAdvanced = true;
    auto mixed = Build(SimpleShader("Mixed", "BlendOp Multiply, Add"));
    EXPECT_EQ(mixed->shader, nullptr);
}

TEST_F(RuntimeShaderTest, SubShaderTagsAndPaths)
{
    std::string text = "Shader \"Tags\" { SubShader { Tags { \"ForceNoShadowCasting\" = \"True\" \"IgnoreProjector\" = \"true\" } "
                       "Pass { " + std::string(kPassPrograms) + " } Pass { Tags { \"LightMode\" = \"Always\" } " + kPassPrograms + " } } }";
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    const SubShader& s = *b->shader->subShaders[0];
    EXPECT_EQ(s.renderPathMask, 5);
    EXPECT_FALSE(s.lit);
    EXPECT_FALSE(s.castsShadows);
    EXPECT_TRUE(b->shader->ignoreProjector);
    EXPECT_EQ(GetShaderTagID("lightmode"), 0);
    EXPECT_STREQ(GetShaderTagName(0), "LIGHTMODE");
    EXPECT_EQ(b->shader->subShaderPerPath[0], 0);
}
}

TEST_F(RuntimeShaderTest, ConstantBuffersAreRegisteredAndProgramsNeedingTooManyUnitsAreUnsupported)
{
    // The first sub-shader's vertex program reads two textures; the second one none.
    const std::string text = std::string(R"(Shader "Units" {
      SubShader { Pass {
        Program "vp" { SubProgram "gles3 " {
          ConstBuffer "Lights" 40
          Vector 0 [_LightA]
          SetTexture 0 [_TexA] 2D 0
          SetTexture 1 [_TexB] 2D 1
          "!!GLES3two" } }
        Program "fp" { SubProgram "gles3 " { "!!GLES3fragment" } } } }
      SubShader { Pass { )") + kPassPrograms + " } } }";
    device.caps.maxTexUnits = 1;
    auto b = Build(text);
    ASSERT_NE(b->shader, nullptr);
    ASSERT_EQ(device.constantBuffers.size(), 1u);
    EXPECT_EQ(device.constantBuffers[0].first, PropertyNameToIndex("Lights"));
    EXPECT_EQ(device.constantBuffers[0].second, 48) << "the size rounds up to 16 bytes";
    ASSERT_EQ(b->shader->subShaders.size(), 1u) << "the sub-shader whose program needs two units is unsupported";
    EXPECT_EQ(b->shader->GetActiveSubShader().passes[0]->state.programs[1]->GetSubPrograms()[0]->GetText(), "");
    device.caps.maxTexUnits = 16;
    auto again = Build(text);
    ASSERT_NE(again->shader, nullptr);
    EXPECT_EQ(again->shader->subShaders.size(), 2u) << "with enough units both stay";
}
