// The material highlights of a unit's model: the blinking and held outline, the red hit flash and
// the normal tint, on a model whose renderer has a material with the three properties.
#include "BattleTestSupport.h"

#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;

const bool gHighlightClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                         BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                         BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

const char* const kUnitShader = R"(Shader "Game/BattleUnitTest" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _OutlineColor ("Outline", Color) = (0, 0, 0, 1)
    _Outline ("Outline width", Float) = 1
  }
  SubShader {
    Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } }
  }
})";

class BattleHighlightTest : public BattleTest::Fixture
{
protected:
    void SetUp() override
    {
        BattleTest::Fixture::SetUp();
        Tweening::Tweens::ResetForTests();
        static Ref<ZorvoEngine::Shader> shader;
        if (!shader)
        {
            ::Shader* native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
            native->SetScript(kUnitShader);
            native->SetName("Game/BattleUnitTest");
            shader = ZorvoEngine::Shader::Find(String::New("Game/BattleUnitTest"));
        }
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Unit", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        model = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
        material = System::New<ZorvoEngine::Material>(shader);
        model->GetComponent<ZorvoEngine::Renderer>()->set_sharedMaterial(Ref<ZorvoEngine::Object>(material.Get()));
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        if (!IsDead(model.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(model.Get()));
        BattleTest::Fixture::TearDown();
    }
    float Width() { return material->GetFloat(String::New("_Outline")); }
    Color Outline() { return material->GetColor(String::New("_OutlineColor")); }
    Color Tint() { return material->GetColor(String::New("_Color")); }
    static void Run(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            Tweening::Tweens::Update(0.05f);
    }

    Ref<ZorvoEngine::GameObject> model;
    Ref<ZorvoEngine::Material> material;
};

TEST_F(BattleHighlightTest, OutlinesBlinkHoldAndGoOffAndHitsFlashRed)
{
    ASSERT_TRUE(gHighlightClassesRegistered);
    BattleUnit& u = BattleTest::Place(0, 0);
    u.view->SetModel(model);
    const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    u.view->StartOutlineBlink();
    EXPECT_EQ(Outline(), yellow);
    Run(0.5f);
    EXPECT_NEAR(Width(), 7.0f, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(Width(), 1.0f, 1e-3f);
    Run(0.25f);
    EXPECT_NEAR(Width(), 5.5f, 1e-3f) << "blinks on (the kit's default ease)";

    u.view->SetOutline(true); // held: the blink keeps its tween until the outline goes off
    EXPECT_FLOAT_EQ(Width(), 5.0f);
    u.view->SetOutline(false);
    EXPECT_FLOAT_EQ(Width(), 1.0f);
    EXPECT_EQ(Outline(), (Color{0, 0, 0, 1}));
    Run(0.5f);
    EXPECT_FLOAT_EQ(Width(), 1.0f) << "the blink stopped";

    u.view->FlashHit();
    EXPECT_EQ(Tint(), (Color{1, 0, 0, 1}));
    Run(0.35f);
    EXPECT_EQ(Tint(), (Color{189.0f / 255.0f, 189.0f / 255.0f, 189.0f / 255.0f, 1}));

    // A reset clears both; a view without a model changes nothing.
    u.view->StartOutlineBlink();
    u.view->FlashHit();
    u.view->Reset();
    EXPECT_FLOAT_EQ(Width(), 1.0f);
    EXPECT_EQ(Tint(), (Color{189.0f / 255.0f, 189.0f / 255.0f, 189.0f / 255.0f, 1}));
    u.view->FlashHit();
    EXPECT_EQ(Tint(), (Color{189.0f / 255.0f, 189.0f / 255.0f, 189.0f / 255.0f, 1}));
}
} // namespace
} // namespace Game
