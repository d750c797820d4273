// The two material-colour components on a mesh renderer whose material has a colour and a float
// property: the alpha fade with its ticks, lifetime and finish, and the colour transition with its
// override.
#include "Game/Behaviour/ColourFade.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using System::Ref;
using ZorvoEngine::Color;

const bool gFadeClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                    BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                    BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

const char* const kFadeShader = R"(Shader "Game/FadeTest" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _Intensity ("Intensity", Float) = 0
  }
  SubShader {
    Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } }
  }
})";

struct FadeScene
{
    Ref<ZorvoEngine::GameObject> object;
    Ref<ZorvoEngine::Material> material;
};

// A game object with a mesh renderer; its material has the colour property unless told otherwise.
FadeScene MakeFadeScene(bool withColour = true)
{
    static Ref<ZorvoEngine::Shader> shader;
    if (shader.Get() == nullptr)
    {
        ::Shader* native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        native->SetScript(kFadeShader);
        native->SetName("Game/FadeTest");
        shader = ZorvoEngine::Shader::Find(System::String::New("Game/FadeTest"));
    }
    FadeScene scene;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Faded", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    scene.object = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(go)));
    scene.material = withColour ? System::New<ZorvoEngine::Material>(shader) : System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
    Ref<ZorvoEngine::Renderer> renderer = scene.object->GetComponent<ZorvoEngine::Renderer>();
    renderer->set_material(Ref<ZorvoEngine::Object>(scene.material.Get()));
    // The renderer's own instance is the material the components change.
    scene.material = System::As<ZorvoEngine::Material>(renderer->get_material());
    return scene;
}

void DestroyFadeScene(FadeScene& scene)
{
    if (!Game::IsDead(scene.object.Get()))
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(scene.object.Get()));
    BehaviourTest::Frame();
}

TEST(ColourFadeTest, AlphaFallsOneStepPerTickThenTheObjectGoesAndTheColourComesBack)
{
    FadeScene scene = MakeFadeScene();
    ASSERT_TRUE(scene.material.Get() != nullptr);
    scene.material->set_color(Color::Make(0.2f, 0.4f, 0.6f, 1.0f));
    Ref<Game::ColourFade> fade = scene.object->AddComponent<Game::ColourFade>();
    int finished = 0;
    fade->onFinished = [&] { ++finished; };
    fade->fadeColour = Color::Make(1, 0, 0, 1);
    BehaviourTest::Frame(0.02);
    ASSERT_TRUE(fade->IsActive());
    EXPECT_NEAR(fade->alphaStep, 1.0f / 3.0f * 0.02f * 5.0f, 1e-6f);
    EXPECT_EQ(fade->GetSavedColour().g, 0.4f);

    // At most one tick per frame: the timer runs out, the next frame ticks.
    int ticks = 0;
    float last = 1.0f;
    for (int frame = 0; frame < 200 && finished == 0; ++frame)
    {
        BehaviourTest::Frame(0.02);
        if (finished)
            break;
        const Color now = scene.material->get_color();
        if (now.a < last)
        {
            ++ticks;
            EXPECT_EQ(now.r, 1.0f);
            EXPECT_EQ(now.g, 0.0f);
            last = now.a;
        }
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ticks, 30);
    // Finished: object off, colour back, component gone at the end of the frame.
    EXPECT_FALSE(scene.object->get_activeSelf());
    EXPECT_EQ(scene.material->get_color().a, 1.0f);
    EXPECT_EQ(scene.material->get_color().b, 0.6f);
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(fade.Get()));
    DestroyFadeScene(scene);
}

TEST(ColourFadeTest, LifetimeZeroFinishesAtOnceAndNoRendererNeverFades)
{
    FadeScene scene = MakeFadeScene();
    scene.material->set_color(Color::Make(0.5f, 0.5f, 0.5f, 1.0f));
    Ref<Game::ColourFade> fade = scene.object->AddComponent<Game::ColourFade>();
    fade->lifetime = 0.0f;
    int finished = 0;
    fade->onFinished = [&] { ++finished; };
    BehaviourTest::Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene.material->get_color().r, 0.5f);
    DestroyFadeScene(scene);

    Ref<ZorvoEngine::GameObject> bare = System::New<ZorvoEngine::GameObject>(System::String::New("Bare"));
    Ref<Game::ColourFade> idle = bare->AddComponent<Game::ColourFade>();
    idle->lifetime = 0.0f;
    BehaviourTest::Frames(3);
    EXPECT_FALSE(idle->IsActive());
    EXPECT_TRUE(bare->get_activeSelf());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(bare.Get()));
}

TEST(ColourFadeTest, SetFadeDurationGivesTheSlowerStep)
{
    FadeScene scene = MakeFadeScene();
    Ref<Game::ColourFade> fade = scene.object->AddComponent<Game::ColourFade>();
    BehaviourTest::Frame();
    fade->SetFadeDuration(3.0f);
    EXPECT_NEAR(fade->alphaStep, 1.0f / 3.0f * 0.02f, 1e-6f);
    DestroyFadeScene(scene);
}

TEST(MaterialColorFadeTest, TransitionBlendsAndAnOverrideHoldsThenGivesWay)
{
    FadeScene scene = MakeFadeScene();
    scene.material->set_color(Color::Make(1, 1, 1, 1));
    Ref<Game::MaterialColorFade> fade = scene.object->AddComponent<Game::MaterialColorFade>();
    fade->SetTransition(0, 0, 0, 1, 2.0f, 3.0f);
    BehaviourTest::Frame(0.5);   // the transition starts
    BehaviourTest::Frames(2);    // 0.04 s later
    for (int i = 0; i < 48; ++i) // one second after its first update
        BehaviourTest::Frame(0.02);
    fade->UpdateFades();
    EXPECT_NEAR(scene.material->get_color().r, 0.5f, 1e-3f);
    EXPECT_EQ(scene.material->GetFloat(System::String::New("_Intensity")), 3.0f);
    for (int i = 0; i < 60; ++i)
        BehaviourTest::Frame(0.02);
    const float settled = scene.material->get_color().r;
    EXPECT_LT(settled, 0.05f);

    // An override on the finished transition: its colour for 0.5 s, then the transition's target.
    fade->SetOverride(0, 1, 0, 1, 0.5f, 7.0f);
    BehaviourTest::Frame(0.02);
    EXPECT_EQ(scene.material->get_color().g, 1.0f);
    EXPECT_EQ(scene.material->GetFloat(System::String::New("_Intensity")), 7.0f);
    for (int i = 0; i < 30; ++i)
        BehaviourTest::Frame(0.02);
    EXPECT_FALSE(fade->Override().has_value());
    EXPECT_EQ(scene.material->get_color().g, 0.0f);
    EXPECT_EQ(scene.material->get_color().r, 0.0f);
    EXPECT_EQ(scene.material->GetFloat(System::String::New("_Intensity")), 3.0f);
    DestroyFadeScene(scene);
}

TEST(MaterialColorFadeTest, AMaterialWithoutTheColourIsLeftAlone)
{
    FadeScene scene = MakeFadeScene(false);
    ASSERT_TRUE(scene.material.Get() != nullptr);
    Ref<Game::MaterialColorFade> fade = scene.object->AddComponent<Game::MaterialColorFade>();
    fade->SetTransition(0, 0, 0, 1, 2.0f, 3.0f);
    BehaviourTest::Frames(5);
    EXPECT_EQ(fade->Transition()->startTime, 0.0f);
    DestroyFadeScene(scene);
}
} // namespace
