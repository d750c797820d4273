#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
using namespace Quillon;

const char* const kShaderText = R"(Shader "Mat/Test" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _Glossiness ("Gloss", Range(0, 1)) = 0.5
    _MainTex ("Tex", 2D) = "white" {}
    _Cull ("Cull", Float) = 2
  }
  SubShader { Tags { "Queue" = "Transparent" "RenderType" = "Opaque" }
    Pass { Cull [_Cull]
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } }
  }
})";

class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered by the environment of this test program (ShaderAssetTests).
        shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(kShaderText);
        SetColorSpaceForTests(0);
    }
    void TearDown() override
    {
        for (Material* m : materials)
            DeleteObject(m);
        DeleteObject(shader);
        Shader::ResetStatics();
        SetColorSpaceForTests(-1);
    }
    Material* Make()
    {
        Material* m = Material::CreateFromShader(shader, 0);
        materials.push_back(m);
        return m;
    }
    static dynamic_array<uint8_t> Write(Material& m) { return WriteFields(m, 0, kMemTempAlloc); }
    Material* Read(const dynamic_array<uint8_t>& bytes)
    {
        Material* m = static_cast<Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, 0));
        materials.push_back(m);
        ReadFields<ReadTransfer>(*m, bytes);
        m->PostLoad(3);
        return m;
    }
    Shader* shader = nullptr;
    std::vector<Material*> materials;
};

TEST_F(MaterialTest, BuildsItsSheetFromShaderDefaultsAndSavedValues)
{
    Material* m = Make();
    ASSERT_NE(m->GetProperties(), nullptr);
    EXPECT_EQ(m->GetRenderQueue(), 3000);
    EXPECT_EQ(m->GetPassCount(), 1);
    EXPECT_EQ(m->GetFloat(PropertyNameToIndex("_Glossiness")), 0.5f);
    // Declared properties entered the saved maps; the auxiliary vectors did not.
    EXPECT_EQ(m->GetSavedProperties().m_Floats.size(), 2u);
    EXPECT_EQ(m->GetSavedProperties().m_Colors.size(), 1u);
    EXPECT_EQ(m->GetSavedProperties().m_TexEnvs.size(), 1u);

    // A property that is not saved lives only in the sheet.
    int32_t extra = PropertyNameToIndex("_NotDeclared");
    m->SetFloat(extra, 4);
    EXPECT_EQ(m->GetFloat(extra), 4.0f);
    m->ReleasePropertySheet();
    EXPECT_EQ(m->GetFloat(extra), 0.0f);
    EXPECT_FALSE(m->HasProperty(extra));

    m->SetFloat(PropertyNameToIndex("_Glossiness"), 0.25f);
    m->ReleasePropertySheet();
    EXPECT_EQ(m->GetFloat(PropertyNameToIndex("_Glossiness")), 0.25f);
}

TEST_F(MaterialTest, GammaColoursInLinearSpace)
{
    SetColorSpaceForTests(1);
    Material* m = Make();
    int32_t color = PropertyNameToIndex("_Color");
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    m->SetColor(color, half);
    EXPECT_EQ(m->GetSavedProperties().m_Colors.at(color)[0], 0.5f);
    const float* inSheet = m->GetProperties()->GetVectorAt(m->GetProperties()->FindVectorOffset(color));
    EXPECT_NEAR(inSheet[0], 0.214f, 0.001f);
    EXPECT_EQ(inSheet[3], 0.5f);
    float out[4];
    m->GetColor(color, out);
    EXPECT_NEAR(out[0], 0.5f, 0.001f);
    EXPECT_EQ(out[3], 0.5f);

    // Applying saved values converts r, g and b only; 1.0 stays 1.0.
    m->GetSavedProperties().m_Colors[color] = {0.5f, 0.04f, 1.0f, 0.5f};
    m->ReleasePropertySheet();
    m->GetColor(color, out);
    const float* rebuilt = m->GetProperties()->GetVectorAt(m->GetProperties()->FindVectorOffset(color));
    EXPECT_NEAR(rebuilt[0], 0.2140f, 0.0001f);
    EXPECT_NEAR(rebuilt[1], 0.0030960f, 0.000001f);
    EXPECT_EQ(rebuilt[2], 1.0f);
    EXPECT_EQ(rebuilt[3], 0.5f);
}

TEST_F(MaterialTest, KeywordsTagsAndQueue)
{
    Material* m = Make();
    m->EnableKeyword("FOG_LINEAR");
    EXPECT_TRUE(m->HashesDirty());
    m->UpdateHashes();
    m->EnableKeyword("FOG_LINEAR");
    EXPECT_FALSE(m->HashesDirty());
    EXPECT_EQ(m->GetShaderKeywords(), "FOG_LINEAR");
    m->EnableKeyword("_EMISSION");
    EXPECT_EQ(m->GetShaderKeywords(), "FOG_LINEAR _EMISSION");
    m->DisableKeyword("FOG_LINEAR");
    EXPECT_EQ(m->GetShaderKeywords(), "_EMISSION");

    EXPECT_EQ(m->GetTag("RenderType", true, "none"), "Opaque");
    EXPECT_EQ(m->GetTag("Missing", false, "none"), "none");
    m->SetTag("RenderType", "Mine");
    EXPECT_EQ(m->GetTag("RenderType", true, "none"), "Mine");

    m->SetCustomRenderQueue(1234);
    EXPECT_EQ(m->GetRenderQueue(), 1234);
    m->SetShader(shader);
    EXPECT_EQ(m->GetCustomRenderQueue(), 3000);
}

TEST_F(MaterialTest, StatePropertiesMarkHashesAndApply)
{
    Material* m = Make();
    m->UpdateHashes();
    m->SetFloat(PropertyNameToIndex("_Glossiness"), 0.1f);
    EXPECT_FALSE(m->HashesDirty());
    m->SetFloat(PropertyNameToIndex("_Cull"), 0);
    EXPECT_TRUE(m->HashesDirty());
    GlobalShaderProperties& globals = GetGlobalShaderProperties();
    ShaderKeywordSet before = globals.keywords;
    m->EnableKeyword("_EMISSION");
    const ParserChannelAssigns* channels = m->SetPass(0, globals, 0);
    EXPECT_NE(channels, nullptr);
    EXPECT_FALSE(m->HashesDirty());
    EXPECT_EQ(globals.keywords, before);
    const auto& sets = shader->GetParsedForm()->subShaders[0]->passes[0]->state.deviceStates;
    bool found = false;
    for (const DeviceStateSet& s : sets)
        if (s.key == int(m->GetStateKeyHash()))
            found = s.rasterDesc.cullMode == 0;
    EXPECT_TRUE(found);
    // Out-of-range passes are skipped, never applied.
    EXPECT_EQ(m->SetPass(5, globals, 0), nullptr);
    EXPECT_TRUE(m->LastPassSkipped());
}

TEST_F(MaterialTest, WritesInNameOrderAndReadsBack)
{
    Material* m = Make();
    m->EnableKeyword("FOG_EXP");
    m->SetTag("A", "B");
    m->GetSavedProperties().m_Floats[PropertyNameToIndex("_Shininess")] = 3;
    m->GetSavedProperties().m_Floats[PropertyNameToIndex("_Cutoff")] = 0.5f;
    dynamic_array<uint8_t> bytes = Write(*m);
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_LT(text.find("_Cutoff"), text.find("_Shininess"));

    Material* copy = Read(bytes);
    EXPECT_EQ(copy->GetShader(), shader);
    EXPECT_EQ(copy->GetShaderKeywords(), "FOG_EXP");
    EXPECT_TRUE(copy->GetShaderKeywordSet().IsEnabled(21));
    EXPECT_EQ(copy->GetTag("A", false, ""), "B");
    EXPECT_EQ(copy->GetSavedProperties().m_Floats.at(PropertyNameToIndex("_Cutoff")), 0.5f);
    EXPECT_EQ(copy->ComputeContentHash(), m->ComputeContentHash());
    EXPECT_EQ(copy->GetLightmapFlags(), 5u);
}

TEST_F(MaterialTest, DamagedDataLoadsWithoutCrashing)
{
    Material* m = Make();
    dynamic_array<uint8_t> bytes = Write(*m);
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 5})
    {
        dynamic_array<uint8_t> damaged(kMemTempAlloc);
        for (size_t i = 0; i < bytes.size(); ++i)
            damaged.push_back(i >= cut && i < cut + 8 ? uint8_t(0xFF) : bytes[i]);
        LogCapture log;
        Material* loaded = Read(damaged);
        loaded->GetFloat(PropertyNameToIndex("_Glossiness"));
        EXPECT_LE(loaded->GetPassCount(), 1);
    }
}

TEST_F(MaterialTest, InstancesAndCopies)
{
    Material* m = Make();
    m->SetName("Base");
    Material* a = Material::GetInstantiatedMaterial(m, 100);
    materials.push_back(a);
    EXPECT_STREQ(a->GetName(), "Base (Instance)");
    EXPECT_EQ(Material::GetInstantiatedMaterial(a, 100), a);
    Material* b = Material::GetInstantiatedMaterial(a, 200);
    materials.push_back(b);
    EXPECT_STREQ(b->GetName(), "Base (Instance) (Instance)");
    EXPECT_NE(a->GetProperties(), m->GetProperties());

    Material* c = Material::CreateFromMaterial(m, 0);
    materials.push_back(c);
    m->SetFloat(PropertyNameToIndex("_Glossiness"), 0.9f);
    c->CopyPropertiesFromMaterial(*m);
    EXPECT_EQ(c->GetFloat(PropertyNameToIndex("_Glossiness")), 0.9f);
    EXPECT_TRUE(c->HashesDirty());
}

TEST(SavedProperties, AddFromSheetTakesTexturesButNotAuxiliaryVectors)
{
    PropertySheet sheet;
    sheet.GetOrCreateTextureProperty(PropertyNameToIndex("_OnlyTex"));
    sheet.SetTextureScale(PropertyNameToIndex("_OnlyTex"), 2, 3);
    ZorvoPropertySheet saved;
    EXPECT_TRUE(saved.AddFromSheet(sheet));
    EXPECT_TRUE(saved.m_Colors.empty());
    ASSERT_EQ(saved.m_TexEnvs.size(), 1u);
    EXPECT_EQ(saved.m_TexEnvs.begin()->second.m_Scale[1], 3.0f);
    EXPECT_EQ(saved.m_TexEnvs.begin()->second.m_Texture, 0);
    EXPECT_FALSE(saved.AddFromSheet(sheet));

    // A saved float the sheet lacks is not added to it.
    saved.m_Floats[PropertyNameToIndex("_Elsewhere")] = 1;
    saved.ApplyToSheet(sheet);
    EXPECT_LT(sheet.FindFloat(PropertyNameToIndex("_Elsewhere")), 0);
}

TEST_F(MaterialTest, ShaderReloadMarksMaterialHashesDirty)
{
    Material* m = Make();
    m->UpdateHashes();
    ASSERT_FALSE(m->HashesDirty());
    Shader::RecreateAllShaders({shader});
    EXPECT_TRUE(m->HashesDirty());
}
}

TEST_F(MaterialTest, TypeTreeCarriesTheMetaFlagsOfItsNodes)
{
    Material* m = Make();
    TypeTree tree;
    GenerateTypeTree(*m, tree, 0);
    const uint32_t kIgnored = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    struct Expected
    {
        const char* path;
        uint32_t flags;
    };
    const Expected expected[] = {
        {"m_Shader.m_FileID", 1},
        {"m_Shader.m_PathID", 1},
        {"m_LightmapFlags", 0},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Texture.m_PathID", 1},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale", 0x200000},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Offset", 0x200000},
        {"m_SavedProperties.m_Floats.Array.data.second", 0},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale.x", 0},
        {"m_SavedProperties.m_Colors.Array.data.second", 0x200000},
        {"m_SavedProperties.m_Colors.Array.data.second.r", 0},
        {"m_SavedProperties.m_Floats.Array", 0},
        {"m_SavedProperties.m_Floats.Array.data.first.name.Array", 1},
        {"m_SavedProperties.m_Floats.Array.data.first.name.Array.data", 0},
        {"m_SavedProperties.m_Floats.Array.data.first.name.Array.size", 0},
        {"m_ShaderKeywords", 0},
        {"m_ShaderKeywords.Array", 1},
        {"m_ShaderKeywords.Array.data", 0},
        {"stringTagMap.Array.data.first.Array", 1},
        {"stringTagMap.Array.data.second.Array", 1},
    };
    for (const Expected& e : expected)
    {
        TypeTreeIterator node = FindTypeTreeChildByPath(tree.Root(), e.path);
        ASSERT_FALSE(node.IsNull()) << e.path;
        EXPECT_EQ(node.MetaFlags() & ~kIgnored, e.flags) << e.path;
    }
}

TEST_F(MaterialTest, MarksItsShaderAndTexturesAsReferenced)
{
    Material* m = Make();
    m->SetTexture(PropertyNameToIndex("_MainTex"), 4242);
    std::vector<int> marked;
    m->MarkReferencedObjects([](int instanceID, void* user) { static_cast<std::vector<int>*>(user)->push_back(instanceID); },
                             &marked);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0], shader->GetInstanceID());
    EXPECT_EQ(marked[1], 4242);
}
