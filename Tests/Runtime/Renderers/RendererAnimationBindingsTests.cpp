#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Renderers/RendererAnimationBindings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kAnimBindingColorShader = R"(Shader "AnimBinding/Color" {
  Properties { _Color ("Color", Color) = (0.25, 0.5, 0.75, 1) }
  SubShader { Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } } }
})";
const char* const kAnimBindingGlossShader = R"(Shader "AnimBinding/Gloss" {
  Properties { _Glossiness ("Gloss", Range(0, 1)) = 0.5 }
  SubShader { Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } } }
})";

class RendererAnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        SetColorSpaceForTests(0);
        materialSlot = FindCustomAnimationBinding(ClassID_Renderer, kRendererMaterialReferenceBindingKind);
        materialProperty = FindCustomAnimationBinding(ClassID_Renderer, kRendererMaterialPropertyBindingKind);
        blendShape = FindCustomAnimationBinding(ClassID_SkinnedMeshRenderer, kBlendshapeBindingKind);
        ASSERT_NE(materialSlot, nullptr);
        ASSERT_NE(materialProperty, nullptr);
        ASSERT_NE(blendShape, nullptr);
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : objects)
            DestroyRendererObject(*go);
        for (Object* o : assets)
            DeleteObject(o);
        SetRealtimeEmissionUpdate(nullptr);
        SetColorSpaceForTests(-1);
    }
    Shader* MakeShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(text);
        assets.push_back(shader);
        return shader;
    }
    Material* MakeMaterial(const char* shaderText)
    {
        Material* m = Material::CreateFromShader(MakeShader(shaderText), 0);
        assets.push_back(m);
        return m;
    }
    MeshRenderer& MakeRenderer(std::initializer_list<Material*> materials)
    {
        Zorvo::GameObject& go = MakeRendererObject("Animated", {ClassID_MeshRenderer});
        objects.push_back(&go);
        MeshRenderer& r = GetComponentOf<MeshRenderer>(go);
        r.SetMaterialCount(int(materials.size()));
        int i = 0;
        for (Material* m : materials)
            r.SetMaterialIDAt(m->GetInstanceID(), i++);
        return r;
    }
    // Generates and binds a float curve on the renderer; the bound curve targets it.
    BoundGenericCurve BindProperty(Renderer& renderer, const char* path)
    {
        GenericBinding generic;
        EXPECT_TRUE(materialProperty->GenerateBinding(path, false, generic)) << path;
        BoundGenericCurve curve;
        EXPECT_EQ(materialProperty->BindValue(renderer, generic, curve.attribute), kAnimationBindingFloatValue);
        curve.targetObject = &renderer;
        return curve;
    }

    IAnimationBinding* materialSlot = nullptr;
    IAnimationBinding* materialProperty = nullptr;
    IAnimationBinding* blendShape = nullptr;
    std::vector<Zorvo::GameObject*> objects;
    std::vector<Object*> assets;
};

TEST_F(RendererAnimationBindingTest, MaterialPropertyPathsGiveKindComponentAndNameHash)
{
    const struct
    {
        const char* path;
        bool objectReference;
        bool accepted;
        uint32_t highBits;
        const char* name;
    } cases[] = {
        {"material._Color.a", false, true, 0x70000000u, "_Color"},
        {"material._Color.r", false, true, 0x40000000u, "_Color"},
        {"material._MainTex_ST.z", false, true, 0x20000000u, "_MainTex_ST"},
        {"material._MainTex_ST.x", false, true, 0x00000000u, "_MainTex_ST"},
        {"material._Glossiness", false, true, 0x80000000u, "_Glossiness"},
        {"material.", false, true, 0x80000000u, ""},
        {"material._Color.rgb", false, false, 0, nullptr},
        {"material._Color.q", false, false, 0, nullptr},
        {"material._Color.", false, false, 0, nullptr},
        {"material._Glossiness", true, false, 0, nullptr},
        {"materials._Glossiness", false, false, 0, nullptr},
    };
    MeshRenderer& renderer = MakeRenderer({});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        GenericBinding generic;
        ASSERT_EQ(materialProperty->GenerateBinding(c.path, c.objectReference, generic), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(generic.attribute & 0xF0000000u, c.highBits);
        EXPECT_EQ(generic.attribute & 0x0FFFFFFFu, ComputePropertyNameHash(c.name));
        // Binding replaces the hash with the name's index, which the name registered on generating.
        uint32_t bound = 0;
        EXPECT_EQ(materialProperty->BindValue(renderer, generic, bound), kAnimationBindingFloatValue);
        EXPECT_EQ(bound & 0xF0000000u, c.highBits);
        EXPECT_EQ(int32_t(bound & 0x0FFFFFFFu), PropertyNameToIndex(c.name) & 0x0FFFFFFF);
    }
}

TEST_F(RendererAnimationBindingTest, MaterialSlotCurvesReachOnlyExistingSlots)
{
    Material* first = MakeMaterial(kAnimBindingColorShader);
    Material* second = MakeMaterial(kAnimBindingGlossShader);
    Material* third = MakeMaterial(kAnimBindingGlossShader);
    MeshRenderer& r = MakeRenderer({first, second});

    const struct
    {
        const char* path;
        bool objectReference;
        bool accepted;
        uint32_t slot;
    } paths[] = {
        {"m_Materials.Array.data[1]", true, true, 1},
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[]", true, true, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[1", true, false, 0},
        {"m_Materials.Array.data[1]", false, false, 0},
        {"m_Material.Array.data[1]", true, false, 0},
    };
    for (const auto& p : paths)
    {
        SCOPED_TRACE(p.path);
        GenericBinding generic;
        ASSERT_EQ(materialSlot->GenerateBinding(p.path, p.objectReference, generic), p.accepted);
        if (p.accepted)
        {
            EXPECT_EQ(generic.attribute, p.slot);
        }
    }

    GenericBinding generic;
    ASSERT_TRUE(materialSlot->GenerateBinding("m_Materials.Array.data[2]", true, generic));
    BoundGenericCurve beyond;
    EXPECT_EQ(materialSlot->BindValue(r, generic, beyond.attribute), int(ClassID_Material));
    beyond.targetObject = &r;
    materialSlot->SetPPtrValue(beyond, third->GetInstanceID());
    EXPECT_EQ(r.GetMaterialCount(), 2);
    EXPECT_EQ(materialSlot->GetPPtrValue(beyond), 0);

    BoundGenericCurve slot1{1, &r};
    EXPECT_EQ(materialSlot->GetPPtrValue(slot1), second->GetInstanceID());
    materialSlot->SetPPtrValue(slot1, third->GetInstanceID());
    EXPECT_EQ(r.GetMaterial(1), third);
    EXPECT_EQ(materialSlot->GetPPtrValue(slot1), third->GetInstanceID());
}

TEST_F(RendererAnimationBindingTest, PropertyCurvesWriteTheBlockAndReadBlockThenMaterials)
{
    Material* gloss = MakeMaterial(kAnimBindingGlossShader);
    Material* color = MakeMaterial(kAnimBindingColorShader);
    MeshRenderer& r = MakeRenderer({gloss, color});

    // No block: the first material that has the property answers (the second here).
    BoundGenericCurve green = BindProperty(r, "material._Color.g");
    EXPECT_EQ(materialProperty->GetFloatValue(green), 0.5f);
    BoundGenericCurve glossiness = BindProperty(r, "material._Glossiness");
    EXPECT_EQ(materialProperty->GetFloatValue(glossiness), 0.5f);
    EXPECT_EQ(materialProperty->GetFloatValue(BindProperty(r, "material._Missing")), 0.0f);
    EXPECT_EQ(r.GetPropertyBlock(), nullptr);

    for (int space : {0, 1})
    {
        SCOPED_TRACE(space);
        SetColorSpaceForTests(space);
        BoundGenericCurve red = BindProperty(r, "material._Color.r");
        materialProperty->SetFloatValue(red, 0.5f);
        ASSERT_NE(r.GetPropertyBlock(), nullptr);
        EXPECT_NEAR(materialProperty->GetFloatValue(red), 0.5f, 1e-4f); // through the space conversions
        const float* stored = r.GetPropertyBlock()->GetVector(red.attribute & 0x0FFFFFFF);
        ASSERT_NE(stored, nullptr);
        EXPECT_NEAR(stored[0], space == 1 ? 0.214041f : 0.5f, 1e-5f); // linear space stores linear values
        r.DestroyPropertyBlock();
    }
    SetColorSpaceForTests(0);

    BoundGenericCurve z = BindProperty(r, "material._MainTex_ST.z");
    BoundGenericCurve f = BindProperty(r, "material._Glossiness");
    materialProperty->SetFloatValue(z, 3.0f);
    const uint32_t hashAfterVector = r.GetPropertyBlock()->GetHash();
    materialProperty->SetFloatValue(f, 0.25f);
    EXPECT_NE(r.GetPropertyBlock()->GetHash(), hashAfterVector); // recomputed on each write
    EXPECT_EQ(materialProperty->GetFloatValue(z), 3.0f);
    EXPECT_EQ(materialProperty->GetFloatValue(f), 0.25f);
    // Object-reference operations of this binding do nothing.
    EXPECT_EQ(materialProperty->GetPPtrValue(f), 0);
    EXPECT_EQ(materialProperty->CurveAttributeToPropertyPath(f.attribute), "");
}

std::vector<ColorRGBAf> gAnimBindingEmissionCalls;
void AnimBindingRecordEmission(Renderer&, const ColorRGBAf& color)
{
    gAnimBindingEmissionCalls.push_back(color);
}

TEST_F(RendererAnimationBindingTest, EmissionBlueReachesTheRealtimeGIOnlyWithARealtimeLightmap)
{
    MeshRenderer& r = MakeRenderer({MakeMaterial(kAnimBindingColorShader)});
    BoundGenericCurve blue = BindProperty(r, "material._EmissionColor.b");
    BoundGenericCurve z = BindProperty(r, "material._EmissionColor.z");
    BoundGenericCurve red = BindProperty(r, "material._EmissionColor.r");
    gAnimBindingEmissionCalls.clear();
    materialProperty->SetFloatValue(blue, 1.0f); // no manager yet
    SetRealtimeEmissionUpdate(&AnimBindingRecordEmission);
    r.SetLightmapIndexInt(0xFFFF, 1);
    materialProperty->SetFloatValue(blue, 1.0f);
    EXPECT_TRUE(gAnimBindingEmissionCalls.empty());
    r.SetLightmapIndexInt(3, 1);
    materialProperty->SetFloatValue(red, 0.5f);
    EXPECT_TRUE(gAnimBindingEmissionCalls.empty());
    materialProperty->SetFloatValue(blue, 0.75f);
    materialProperty->SetFloatValue(z, 0.25f);
    ASSERT_EQ(gAnimBindingEmissionCalls.size(), 2u);
    EXPECT_EQ(gAnimBindingEmissionCalls[0].r, 0.5f);
    EXPECT_EQ(gAnimBindingEmissionCalls[0].b, 0.75f);
    EXPECT_EQ(gAnimBindingEmissionCalls[1].b, 0.25f);
}

TEST_F(RendererAnimationBindingTest, BlendShapeCurvesBindByChannelName)
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    assets.push_back(mesh);
    const Vector3f v[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(v, 3);
    for (const char* name : {"smile", "blink"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = Crc32Finish(Crc32Update(Crc32Begin(), name, std::strlen(name)));
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    Zorvo::GameObject& go = MakeRendererObject("Face", {ClassID_SkinnedMeshRenderer});
    objects.push_back(&go);
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);

    GenericBinding blink, frown;
    ASSERT_TRUE(blendShape->GenerateBinding("blendShape.blink", false, blink));
    ASSERT_TRUE(blendShape->GenerateBinding("blendShape.frown", false, frown));
    EXPECT_FALSE(blendShape->GenerateBinding("blendShape.blink", true, blink));
    EXPECT_FALSE(blendShape->GenerateBinding("material.blink", false, blink));
    uint32_t bound = 77;
    EXPECT_EQ(blendShape->BindValue(r, blink, bound), kAnimationBindingUnbound); // no mesh yet
    r.SetMesh(mesh);
    EXPECT_EQ(blendShape->BindValue(r, frown, bound), kAnimationBindingUnbound);
    ASSERT_EQ(blendShape->BindValue(r, blink, bound), kAnimationBindingFloatValue);
    EXPECT_EQ(bound, 1u);

    BoundGenericCurve curve{bound, &r};
    blendShape->SetFloatValue(curve, 0.5f);
    EXPECT_EQ(r.GetBlendShapeWeight(1), 0.5f);
    EXPECT_EQ(blendShape->GetFloatValue(curve), 0.5f);
    {
        LogCapture log;
        blendShape->SetFloatValue(BoundGenericCurve{5, &r}, 1.0f);
        EXPECT_TRUE(log.Contains("Array index (5) is out of bounds (size=2)"));
    }

    EXPECT_EQ(blendShape->PropertyPathToCurveAttribute(r, "m_BlendShapeWeights.Array.data[1]"), "blendShape.blink");
    EXPECT_EQ(blendShape->PropertyPathToCurveAttribute(r, "m_BlendShapeWeights.Array.data[2]"), "");
    EXPECT_EQ(blendShape->PropertyPathToCurveAttribute(r, "m_Materials.Array.data[0]"), "");
    EXPECT_EQ(blendShape->CurveAttributeToPropertyPath(1), "m_BlendShapeWeights.Array.data[1]");
}
} // namespace

namespace
{
TEST_F(RendererAnimationBindingTest, SpriteCurvesSwapTheRenderersSprite)
{
    IAnimationBinding* sprite = FindCustomAnimationBinding(ClassID_SpriteRenderer, kSpriteBindingKind);
    ASSERT_NE(sprite, nullptr);
    GenericBinding generic;
    EXPECT_FALSE(sprite->GenerateBinding("m_Sprite", false, generic));
    EXPECT_FALSE(sprite->GenerateBinding("m_Color", true, generic));
    generic.attribute = 9;
    ASSERT_TRUE(sprite->GenerateBinding("m_Sprite", true, generic));
    EXPECT_EQ(generic.attribute, 0u);

    Zorvo::GameObject& go = MakeRendererObject("Sprite", {ClassID_SpriteRenderer});
    objects.push_back(&go);
    SpriteRenderer& r = GetComponentOf<SpriteRenderer>(go);
    BoundGenericCurve curve;
    EXPECT_EQ(sprite->BindValue(r, generic, curve.attribute), int(ClassID_Sprite));
    curve.targetObject = &r;
    Object* picture = ProduceObject(ClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(picture, nullptr);
    assets.push_back(picture);
    sprite->SetPPtrValue(curve, picture->GetInstanceID());
    EXPECT_EQ(r.GetSpriteID(), picture->GetInstanceID());
    EXPECT_EQ(sprite->GetPPtrValue(curve), picture->GetInstanceID());
    EXPECT_EQ(sprite->GetFloatValue(curve), 0.0f);
}
} // namespace
