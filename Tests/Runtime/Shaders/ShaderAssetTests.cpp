#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Runtime/Shaders/AcceptingShaderDevice.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
const char* const kPrograms = R"(
  Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
  Program "fp" { SubProgram "gles3 " { "!!GLES3f" } })";

::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterShaderClasses};
        startup.lastStage = kEngineStartClasses;
    },
    [] {
        // Messages logged once per run are remembered from here on, as in the player.
        InitializeLogMessagesOnce();
    });

Shader* NewShader()
{
    return static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
}

// A script mapper in its manager slot for the life of the scope.
struct MapperScope
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(ProduceObject(ClassID_ScriptMapper, 0, kMemBaseObject, 0));
    MapperScope() { SetManagerInSlot(kScriptMapper, mapper); }
    ~MapperScope()
    {
        SetManagerInSlot(kScriptMapper, nullptr);
        DeleteObject(mapper);
    }
    ScriptMapper* operator->() { return mapper; }
};

class ShaderAssetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Shader* s : m_Shaders)
            DeleteObject(s);
        Shader::ResetStatics();
    }
    Shader* Make(const std::string& text)
    {
        Shader* s = NewShader();
        m_Shaders.push_back(s);
        s->SetScript(text);
        return s;
    }
    std::vector<Shader*> m_Shaders;
};

TEST_F(ShaderAssetTest, NameShadowCasterAndQueries)
{
    Shader* s = Make(std::string("Shader \"Declared/Name\" { SubShader { Tags { \"DisableBatching\" = \"LodFading\" } "
                                 "Pass { Tags { \"LightMode\" = \"ForwardBase\" } ") + kPrograms +
                     " } Pass { Tags { \"LightMode\" = \"shadowcaster\" } " + kPrograms + " } } }");
    s->SetName("asset name");
    EXPECT_EQ(s->GetShaderName(), "Declared/Name");
    EXPECT_TRUE(s->IsSupported());
    ASSERT_NE(s->GetShadowCasterPass(), nullptr);
    EXPECT_EQ(s->GetShadowCasterPassIndex(), 1);
    int index = -1;
    EXPECT_EQ(s->GetShadowCasterPassOfSubShader(0, index), s->GetShadowCasterPass());
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(s->IsBatchingDisabled(0));
    EXPECT_TRUE(s->IsBatchingDisabled(1));
    EXPECT_EQ(s->FindSubShaderWithTagValue(Quillon::GetShaderTagID("DisableBatching"), Quillon::GetShaderTagID("LodFading")), 0);
    Quillon::PropertySheet* sheet = s->CreatePropertySheet(kMemShader);
    ASSERT_NE(sheet, nullptr);
    sheet->Release(kMemShader);
}

TEST_F(ShaderAssetTest, UnusableTextFallsToTheErrorForm)
{
    ClearLogMessagesOnce(); // the message is logged once per run of the engine
    LogCapture log;
    Shader* broken = Make("Shader \"Broken\" { SubShader { Pass { } } ");
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_EQ(broken->GetParsedForm(), Shader::GetSharedErrorForm());
    EXPECT_NE(log.ConsoleText().find("WARNING: Shader Unsupported: 'Broken' - Setting to default shader.\n"), std::string::npos);
    EXPECT_TRUE(log.ContainsSubstring("Parse error: syntax error"));

    // No built-in error shader here: asking for it logs once and answers null.
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    EXPECT_EQ(log.Count("Internal-ErrorShader.shader not found"), 1);
}

TEST_F(ShaderAssetTest, WrittenShadersAreBakedAndDependenciesResolve)
{
    Shader* base = Make(std::string("Shader \"Dep/Base\" { SubShader { Pass { Name \"P\" ") + kPrograms + " } } }");
    MapperScope mapper;
    mapper->AddShader(base, "Dep/Base");
    Shader* user = Make("Shader \"Dep/User\" { SubShader { UsePass \"Dep/Base/P\" } Dependency \"Other\" = \"Dep/Base\" }");
    EXPECT_TRUE(user->IsSupported());
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    EXPECT_EQ(user->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());
    EXPECT_EQ(user->GetDependency("Other"), base);
    EXPECT_EQ(user->GetDependency("None"), nullptr);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    EXPECT_FALSE(user->IsBaked());
    user->Transfer(write);
    write.GetCache().Finish();
    EXPECT_EQ(bytes.size() % 4, 0u);

    Shader* copy = NewShader();
    m_Shaders.push_back(copy);
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    EXPECT_TRUE(copy->IsBaked());
    ASSERT_EQ(copy->GetDependencies().size(), 1u);
    EXPECT_EQ(copy->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());
}

TEST_F(ShaderAssetTest, DamagedSerializedShaderLoadsAsTheErrorForm)
{
    Shader* s = Make(std::string("Shader \"Good\" { SubShader { Pass { ") + kPrograms + " } } }");
    dynamic_array<uint8_t> bytes = WriteFields(*s, 0, kMemTempAlloc);
    // Damage the text and the dependency count.
    for (size_t i = 12; i < bytes.size() && i < 40; ++i)
        bytes[i] = uint8_t(0xFF ^ bytes[i]);
    Shader* loaded = NewShader();
    m_Shaders.push_back(loaded);
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    loaded->Transfer(read);
    LogCapture log;
    loaded->PostLoad(0);
    EXPECT_FALSE(loaded->IsSupported());
}

TEST_F(ShaderAssetTest, PendingFallbacksSwitchToTheErrorForm)
{
    Shader* s = Make(std::string("Shader \"Pending\" { SubShader { Pass { ") + kPrograms + " } } }");
    ASSERT_TRUE(s->IsSupported());
    Shader::QueueErrorFallback(s);
    Shader::ProcessPendingFallbacks();
    EXPECT_FALSE(s->IsSupported());
    EXPECT_EQ(s->GetShadowCasterPass(), nullptr);

    Shader* again = Make(std::string("Shader \"Reload\" { SubShader { Pass { ") + kPrograms + " } } }");
    Shader::DeleteAllShaders({again});
    EXPECT_EQ(again->GetParsedForm(), nullptr);
    EXPECT_TRUE(again->NeedsParsing());
    Shader::RecreateAllShaders({again});
    EXPECT_TRUE(again->IsSupported());
}

TEST_F(ShaderAssetTest, ScriptMapperFindsByNameAliasAndHideFlags)
{
    Shader* legacy = Make(std::string("Shader \"Legacy Shaders/Diffuse\" { SubShader { Pass { ") + kPrograms + " } } }");
    Shader* first = Make(std::string("Shader \"Twice\" { SubShader { Pass { ") + kPrograms + " } } }");
    Shader* second = Make(std::string("Shader \"Twice\" { SubShader { Pass { ") + kPrograms + " } } }");
    MapperScope mapper;
    mapper->AddShader(legacy, "Legacy Shaders/Diffuse");
    mapper->AddShader(first, "Twice");
    mapper->AddShader(second, "Twice");
    EXPECT_EQ(mapper->FindShader("Diffuse"), legacy);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), legacy);
    EXPECT_EQ(mapper->FindShader("diffuse"), nullptr);
    // The later entry in instance-ID order wins unless it is hidden and not saved.
    Shader* earlier = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    Shader* later = earlier == first ? second : first;
    EXPECT_EQ(mapper->FindShader("Twice"), later);
    later->SetHideFlags(61);
    EXPECT_EQ(mapper->FindShader("Twice"), earlier);
    EXPECT_STREQ(FindLegacyShaderAlias("RenderFX/Skybox"), "Skybox/6 Sided");
    EXPECT_STREQ(FindLegacyShaderAlias("Transparent/Cutout/Bumped Diffuse"), "Legacy Shaders/Transparent/Cutout/Bumped Diffuse");

    // A baked shader resolves only among its stored dependencies.
    std::vector<PPtr<Shader>> none;
    EXPECT_EQ(FindShaderForDependency("Twice", none, true), nullptr);
    std::vector<PPtr<Shader>> recorded;
    EXPECT_EQ(FindShaderForDependency("Diffuse", recorded, false), legacy);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(FindShaderForDependency("Diffuse", recorded, true), legacy);

    // The stored map survives a write and a read.
    dynamic_array<uint8_t> bytes = WriteFields(*mapper.mapper, 0, kMemTempAlloc);
    ScriptMapper* copy = static_cast<ScriptMapper*>(ProduceObject(ClassID_ScriptMapper, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    EXPECT_EQ(copy->FindShader("Diffuse"), legacy);
    DeleteObject(copy);
}

TEST_F(ShaderAssetTest, MissingScriptMapperIsLoggedOnce)
{
    ClearLogMessagesOnce(); // the message is logged once per run of the engine
    LogCapture log;
    Shader* s = Make(std::string("Shader \"NoMapper\" { SubShader { Pass { ") + kPrograms + " } } Fallback \"Other\" }");
    Make(std::string("Shader \"NoMapper2\" { SubShader { Pass { ") + kPrograms + " } } Fallback \"Other\" }");
    EXPECT_TRUE(s->IsSupported());
    EXPECT_EQ(log.Count("Script mapper not found: shaders cannot be found by name"), 1);
}

// Accepts every program and state; counts frames and warm-up draws.
class WarmUpDevice : public AcceptingShaderDevice
{
public:
    bool insideFrame = false;
    bool valid = true;
    int begins = 0, ends = 0, draws = 0;
    int GetRenderer() const override { return 11; }
    Quillon::ShaderGpuProgram* CreateGpuProgram(const std::string&, const std::string&) override { return new Quillon::ShaderGpuProgram(); }
    void DestroyGpuProgram(Quillon::ShaderGpuProgram* p) override { delete p; }
    bool IsInsideFrame() const override { return insideFrame; }
    void BeginFrame() override { ++begins; }
    void EndFrame() override { ++ends; }
    bool IsValidState() override { return valid; }
    bool PrepareWarmUpTriangle() override { return true; }
    void DrawWarmUpTriangle(const Quillon::ParserChannelAssigns*) override { ++draws; }
};

TEST_F(ShaderAssetTest, VariantCollectionWarmsListedPassesOnce)
{
    WarmUpDevice device;
    Quillon::SetShaderDevice(&device);
    Shader* s = Make(std::string("Shader \"Warm\" { SubShader { LOD 900 Pass { Tags { \"LightMode\" = \"ShadowCaster\" } ") + kPrograms +
                     " } } SubShader { GrabPass { Tags { \"LightMode\" = \"ForwardAdd\" } } Pass { Tags { \"LightMode\" = \"ForwardBase\" } " + kPrograms +
                     " } } SubShader { Pass { Tags { \"LightMode\" = \"ForwardAdd\" } " + kPrograms + " } } }");
    Quillon::SetGlobalMaximumLOD(500);
    auto* collection = static_cast<ShaderVariantCollection*>(ProduceObject(ClassID_ShaderVariantCollection, 0, kMemBaseObject, 0));
    ShaderVariantCollection::ShaderInfo info;
    for (int type : {4, 5, 8, 12})
    {
        ShaderVariantCollection::VariantInfo v;
        ParseShaderKeywords("FOG_LINEAR", v.keywords);
        v.passType = type;
        info.variants.push_back(v);
    }
    collection->GetShaders().emplace(PPtr<Shader>(s), info);

    // A write and a read keep the list; the keywords travel as names.
    dynamic_array<uint8_t> bytes = WriteFields(*collection, 0, kMemTempAlloc);
    auto* copy = static_cast<ShaderVariantCollection*>(ProduceObject(ClassID_ShaderVariantCollection, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    ASSERT_EQ(copy->GetShaders().size(), 1u);
    ASSERT_EQ(copy->GetShaders().begin()->second.variants.size(), 4u);
    EXPECT_TRUE(copy->GetShaders().begin()->second.variants[0].keywords.IsEnabled(20));

    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    globals.keywords.Reset();
    globals.keywords.Enable(3);
    copy->WarmUp();
    // ForwardBase from the second sub-shader; ForwardAdd's first match is a grab pass (nothing drawn);
    // the shadow caster is above the LOD limit; type 12 is ignored.
    EXPECT_EQ(copy->GetWarmedPasses(), (std::vector<std::pair<int, int>>{{s->GetInstanceID(), 4}}));
    EXPECT_EQ(device.draws, 1);
    EXPECT_EQ(device.begins, 1);
    EXPECT_EQ(device.ends, 1);
    EXPECT_TRUE(globals.keywords.IsEnabled(3));
    EXPECT_FALSE(globals.keywords.IsEnabled(20));
    copy->WarmUp();
    EXPECT_EQ(device.draws, 1);

    // A device in an invalid state abandons the warm-up for good.
    device.valid = false;
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(device.draws, 1);
    EXPECT_EQ(device.ends, 2);

    Quillon::SetGlobalMaximumLOD(2147483647);
    Quillon::SetShaderDevice(nullptr);
    DeleteObject(collection);
    DeleteObject(copy);
}
}
