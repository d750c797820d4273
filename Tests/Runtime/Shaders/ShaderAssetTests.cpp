#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kPrograms = R"(
  Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
  Program "fp" { SubProgram "gles3 " { "!!GLES3f" } })";

class ShaderClassEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterShaderClasses};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ShaderClassEnvironment());

Shader* NewShader()
{
    return static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
}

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
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    s->Transfer(write);
    write.GetCache().Finish();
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
}
