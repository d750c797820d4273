#include "ScriptingAPI/Bindings/MaterialBindings.h"

#include <algorithm>
#include <string>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

using System::Ref;
using System::String;

namespace
{
::Material* MaterialBindingsNative(const Ref<ZorvoEngine::Material>& material)
{
    return static_cast<::Material*>(GetCachedNativePointer(material.Get()));
}
Ref<String> MaterialBindingsText(const char* text)
{
    return ScriptingStringNew(text);
}

const char* const kMaterialBindingsShader = R"(Shader "Script/Glow" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _Steps ("Steps", Float) = 1
    _MainTex ("Tex", 2D) = "white" {}
  }
  SubShader {
    Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } }
  }
})";
} // namespace

TEST(MaterialBindings, ScriptMaterialsCarryValuesKeywordsAndCopies)
{
    ::Shader* nativeShader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    ASSERT_NE(nativeShader, nullptr);
    ASSERT_TRUE(nativeShader->SetScript(kMaterialBindingsShader));
    nativeShader->SetName("Script/Glow");
    Ref<ZorvoEngine::Shader> shader = ZorvoEngine::Shader::Find(MaterialBindingsText("Script/Glow"));
    ASSERT_TRUE(shader.Get() != nullptr);
    EXPECT_TRUE(ZorvoEngine::Shader::Find(MaterialBindingsText("No/Such Shader")).Get() == nullptr);
    EXPECT_EQ(ZorvoEngine::Shader::PropertyToID(MaterialBindingsText("_Glow")), PropertyNameToIndex("_Glow"));

    Ref<ZorvoEngine::Material> material = System::New<ZorvoEngine::Material>(shader);
    ::Material* native = MaterialBindingsNative(material);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetClassID(), ClassID_Material);
    EXPECT_TRUE(material->get_shader().Get() == shader.Get());

    // The colour property reads back what it was given, by name and by ID alike.
    material->set_color(ZorvoEngine::Color{0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(material->get_color().g, 0.5f);
    EXPECT_EQ(material->GetColor(ZorvoEngine::Shader::PropertyToID(MaterialBindingsText("_Color"))).b, 0.75f);
    material->SetInt(MaterialBindingsText("_Steps"), 3);
    EXPECT_EQ(material->GetFloat(MaterialBindingsText("_Steps")), 3.0f);
    EXPECT_TRUE(material->HasProperty(MaterialBindingsText("_Steps")));
    material->set_renderQueue(2450);
    EXPECT_EQ(native->GetCustomRenderQueue(), 2450);

    material->EnableKeyword(MaterialBindingsText("GLOW_ON"));
    auto keywords = material->get_shaderKeywords();
    ASSERT_EQ(keywords->get_Length(), 1);
    EXPECT_EQ(ScriptingStringToUtf8((*keywords)[0].Get()), "GLOW_ON");
    material->DisableKeyword(MaterialBindingsText("GLOW_ON"));
    EXPECT_EQ(material->get_shaderKeywords()->get_Length(), 0);

    // A copy is a separate engine material with the same values.
    Ref<ZorvoEngine::Material> copy = System::New<ZorvoEngine::Material>(material);
    ASSERT_NE(MaterialBindingsNative(copy), nullptr);
    EXPECT_NE(MaterialBindingsNative(copy), native);
    EXPECT_EQ(copy->GetFloat(MaterialBindingsText("_Steps")), 3.0f);
    EXPECT_TRUE(copy->get_mainTexture().Get() == nullptr);

    DestroyObjectChecked(MaterialBindingsNative(copy), true);
    DestroyObjectChecked(native, true);
    DestroyObjectChecked(nativeShader, true);
}
