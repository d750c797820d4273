// The material showcase: the log switch, variant shader names from a material's keywords, the
// panel's material settings, toggles and texture stepping, and the demo camera's drag, keys and
// limits.
#include "Game/Utilities/ShaderDemo.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const bool gShaderClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses);

using Game::DemoCameraController;
using Game::DemoCameraInput;
using Game::ShaderDemoPanel;
using Game::ShaderVariantResolver;
using System::Ref;
using System::String;
using ZorvoEngine::Material;
using ZorvoEngine::Vector3;
namespace Names = Game::ShaderDemoNames;

// A shader of that name, made once per process.
Ref<ZorvoEngine::Shader> MakeShader(const std::string& name)
{
    static std::map<std::string, Ref<ZorvoEngine::Shader>> made;
    Ref<ZorvoEngine::Shader>& shader = made[name];
    if (shader.Get() == nullptr)
    {
        ::Shader* native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        native->SetScript("Shader \"" + name + R"(" {
  Properties { _MainTex ("Base", 2D) = "white" {} }
  SubShader { Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } } }
})");
        native->SetName(name.c_str());
        shader = ZorvoEngine::Shader::Find(String::New(name));
    }
    return shader;
}

Ref<Material> MakeMaterial(const std::string& shader, const std::string& name, const std::vector<std::u16string>& keywords)
{
    Ref<Material> m = System::New<Material>(MakeShader(shader));
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(m.Get()), String::New(name));
    for (const std::u16string& k : keywords)
        m->EnableKeyword(String::New(k));
    return m;
}

std::string Utf8(const std::u16string& s) { return String::New(s)->ToUtf8(); }

class ShaderDemoTest : public ::testing::Test
{
protected:
    void SetUp() override { BehaviourTest::StartEngine(); }
};

TEST_F(ShaderDemoTest, LogWritesOnlyWhileTheLevelIsAboveZero)
{
    LogCapture capture;
    Game::DemoLog::Log(String::New("shown info"));
    Game::DemoLog::SetLevel(0);
    Game::DemoLog::Log(String::New("hidden info"));
    Game::DemoLog::Warning(String::New("hidden warning"));
    Game::DemoLog::Error(String::New("hidden error"));
    Game::DemoLog::SetLevel(1);
    Game::DemoLog::Error(String::New("shown error"));
    EXPECT_TRUE(capture.Contains("shown info"));
    EXPECT_TRUE(capture.Contains("shown error"));
    EXPECT_FALSE(capture.Contains("hidden info"));
    EXPECT_FALSE(capture.Contains("hidden warning"));
    EXPECT_FALSE(capture.Contains("hidden error"));
}

TEST_F(ShaderDemoTest, VariantNamesFollowTheGroupsInOrder)
{
    struct Case
    {
        const char* shader;
        std::vector<std::u16string> keywords;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"Demo/Plain", {}, "Demo/Base"},
        {"Demo/Plain", {u"UNKNOWN_ON"}, "Demo/Base"},
        {"Demo/Plain", {u"FRESNEL_ON", u"RIM_ON"}, "Demo/Variants/Base Rim Fresnel"},
        // Both keywords of the second group append its suffix twice.
        {"Demo/Plain", {u"GLOSS_MAP", u"GLOSS_ON"}, "Demo/Variants/Base Gloss Gloss"},
        {"Demo/SKIN Lit", {u"ALT_ON", u"SHADOW_ON"}, "Demo/Variants/Skin Shadow Alt"},
        {"Demo/SKIN Lit", {}, "Demo/Skin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Material> m = MakeMaterial(c.shader, "M", c.keywords);
        EXPECT_EQ(Utf8(ShaderVariantResolver::VariantName(m.Get())), c.name);
    }
    EXPECT_EQ(ShaderVariantResolver::Resolve(MakeMaterial("Demo/Plain", "M", {u"DARK_ON"}).Get()).Get(), nullptr);
    Ref<Material> m = MakeMaterial("Demo/Plain", "M", {u"RIM_ON"});
    Ref<ZorvoEngine::Shader> variant = MakeShader("Demo/Variants/Base Rim");
    EXPECT_EQ(ShaderVariantResolver::Resolve(m.Get()).Get(), variant.Get());
}

class PanelTest : public ShaderDemoTest
{
protected:
    void SetUp() override
    {
        ShaderDemoTest::SetUp();
        object = System::New<ZorvoEngine::GameObject>(String::New("Panel"));
        panel = object->AddComponent<ShaderDemoPanel>();
        first = MakeMaterial("Demo/Plain", "Stone", {});
        second = MakeMaterial("Demo/Plain", "HeroSkin", {});
        panel->materials = System::Array<Ref<Material>>::From({first, second});
        panel->textures = System::Array<Ref<ZorvoEngine::Object>>::From({first, second, object});
    }
    void TearDown() override { ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(object.Get())); }

    static bool Has(Material* m, const char16_t* keyword)
    {
        Ref<System::Array<Ref<String>>> keywords = m->get_shaderKeywords();
        for (int32_t i = 0; keywords.Get() != nullptr && i < keywords->get_Length(); ++i)
            if ((*keywords)[i]->View() == keyword)
                return true;
        return false;
    }

    Ref<ZorvoEngine::GameObject> object;
    Ref<ShaderDemoPanel> panel;
    Ref<Material> first, second;
};

TEST_F(PanelTest, ApplyingSetsKeywordsAndValuesByKindAndPicksTheVariantShader)
{
    Ref<ZorvoEngine::Shader> rimGlossGlowShadow = MakeShader("Demo/Variants/Base Rim Gloss Glow Shadow");
    Ref<ZorvoEngine::Shader> rimGlowShadowAlt = MakeShader("Demo/Variants/Base Rim Glow Shadow Alt");
    panel->currentTexture = object;
    LogCapture capture;
    panel->ApplyMaterials();
    // The defaults: keywords 1, 2, 4, 6 and 8 on; keyword 2 only on the first kind, 8 only on the second.
    EXPECT_TRUE(Has(first.Get(), Names::kKeywords[1]));
    EXPECT_FALSE(Has(second.Get(), Names::kKeywords[1]));
    EXPECT_FALSE(Has(first.Get(), Names::kKeywords[7]));
    EXPECT_TRUE(Has(second.Get(), Names::kKeywords[7]));
    EXPECT_FALSE(Has(first.Get(), Names::kKeywords[4]));
    EXPECT_EQ(first->get_shader().Get(), rimGlossGlowShadow.Get());
    EXPECT_EQ(second->get_shader().Get(), rimGlowShadowAlt.Get());
    EXPECT_TRUE(capture.Messages().empty());

    // A combination without a variant keeps the shader and names the material and its keywords.
    panel->keyword3 = true;
    panel->ApplyMaterials();
    EXPECT_EQ(first->get_shader().Get(), rimGlossGlowShadow.Get());
    EXPECT_TRUE(capture.Contains("No variant shader for material Stone: FRESNEL_ON,GLOSS_ON,HIGHLIGHT_ON,RIM_ON,SHADOW_ON"))
        << (capture.Messages().empty() ? "" : capture.Messages().front());

    Ref<ZorvoEngine::Shader> baked = MakeShader("Demo/Baked");
    Ref<ZorvoEngine::Shader> bakedSecond = MakeShader("Rim");
    panel->UseBakedShaders();
    EXPECT_EQ(first->get_shader().Get(), baked.Get());
    EXPECT_EQ(second->get_shader().Get(), bakedSecond.Get());
}

TEST_F(PanelTest, HighlightAndDarkExcludeEachOtherAndSetTheirColours)
{
    const Ref<String> colour = String::New(std::u16string_view(Names::kHighlightColour));
    panel->SetDark(true);
    EXPECT_TRUE(panel->keyword5);
    EXPECT_FALSE(panel->keyword4);
    EXPECT_EQ(first->GetColor(colour).a, 1.0f);
    EXPECT_EQ(first->GetColor(colour).r, 0.0f);
    panel->SetHighlight(true);
    EXPECT_TRUE(panel->keyword4);
    EXPECT_FALSE(panel->keyword5);
    EXPECT_FLOAT_EQ(first->GetColor(colour).a, 0.25f);
    EXPECT_FLOAT_EQ(second->GetColor(colour).b, 1.0f);
    EXPECT_FLOAT_EQ(second->GetColor(colour).a, 0.5f);
    // Switching one off changes nothing else.
    panel->SetHighlight(false);
    EXPECT_FALSE(panel->keyword4);
    EXPECT_FALSE(panel->keyword5);
    EXPECT_FLOAT_EQ(first->GetColor(colour).a, 0.25f);
}

TEST_F(PanelTest, TexturesStepAndWrapAtBothEnds)
{
    panel->currentTexture = (*panel->textures)[0];
    panel->PreviousTexture();
    EXPECT_EQ(panel->currentTexture.Get(), (*panel->textures)[2].Get());
    panel->NextTexture();
    EXPECT_EQ(panel->currentTexture.Get(), (*panel->textures)[0].Get());
    panel->NextTexture();
    EXPECT_EQ(panel->currentTexture.Get(), (*panel->textures)[1].Get());
    // A texture not in the list counts as the first.
    panel->currentTexture = nullptr;
    panel->NextTexture();
    EXPECT_EQ(panel->currentTexture.Get(), (*panel->textures)[1].Get());
}

class CameraTest : public ShaderDemoTest
{
protected:
    void SetUp() override
    {
        ShaderDemoTest::SetUp();
        object = System::New<ZorvoEngine::GameObject>(String::New("DemoCamera"));
        camera = object->get_transform();
        camera->set_position(Vector3{0, 1, -1});
        controller = object->AddComponent<DemoCameraController>();
        targetObject = System::New<ZorvoEngine::GameObject>(String::New("Figure"));
        controller->target = targetObject->get_transform();
        controller->Begin(*camera, Vector3{500, 500, 0});
    }
    void TearDown() override
    {
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(object.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(targetObject.Get()));
    }
    Ref<ZorvoEngine::GameObject> object, targetObject;
    Ref<ZorvoEngine::Transform> camera;
    Ref<DemoCameraController> controller;
};

TEST_F(CameraTest, APressOnThePanelStartsNoDragElsewhereTheDragSpinsTheTarget)
{
    DemoCameraInput press;
    press.mouse = Vector3{100, 100, 0};
    press.leftDown = press.leftHeld = true;
    controller->lastMouse = press.mouse;
    controller->Step(press, 0.0f, *camera);
    EXPECT_FALSE(controller->dragging);

    press.mouse = Vector3{500, 500, 0};
    controller->lastMouse = press.mouse;
    controller->Step(press, 0.0f, *camera);
    EXPECT_TRUE(controller->dragging);
    DemoCameraInput move;
    move.leftHeld = true;
    move.mouse = Vector3{540, 500, 0}; // 3 x 40 = 120, bounded to 50
    controller->Step(move, 0.0f, *camera);
    EXPECT_FLOAT_EQ(controller->spinVelocity.y, 50.0f);
    move.mouse = Vector3{550, 500, 0};
    controller->Step(move, 0.1f, *camera);
    EXPECT_NEAR(targetObject->get_transform()->get_eulerAngles().y, 8.0f, 0.01f); // (50 + 30) x 0.1
    DemoCameraInput release;
    release.mouse = move.mouse;
    controller->Step(release, 0.0f, *camera);
    EXPECT_FALSE(controller->dragging);
}

TEST_F(CameraTest, TheCameraStaysWithinItsHeightAndDepthLimits)
{
    DemoCameraInput in;
    in.mouse = Vector3{500, 500, 0};
    in.rightOrMiddleHeld = true;
    in.upArrow = true;
    for (int i = 0; i < 200; ++i)
    {
        in.mouse.y -= 30; // dragging down lifts
        in.scroll = 1.0f;
        controller->Step(in, 0.05f, *camera);
        const Vector3 p = camera->get_position();
        ASSERT_LE(p.y, 1.65f);
        ASSERT_GE(p.y, 0.3f);
        ASSERT_GE(p.z, -1.8f);
        ASSERT_LE(p.z, -0.6f);
    }
    EXPECT_FLOAT_EQ(camera->get_position().y, 1.65f);
    EXPECT_FLOAT_EQ(camera->get_position().z, -0.6f);
    in.upArrow = false;
    in.downArrow = true;
    for (int i = 0; i < 200; ++i)
    {
        in.mouse.y += 30;
        in.scroll = -1.0f;
        controller->Step(in, 0.05f, *camera);
    }
    EXPECT_FLOAT_EQ(camera->get_position().y, 0.3f);
    EXPECT_FLOAT_EQ(camera->get_position().z, -1.8f);

    DemoCameraInput reset;
    reset.mouse = in.mouse;
    reset.resetKey = true;
    controller->dollySpeed = 0;
    controller->liftVelocity = Vector3{};
    controller->Step(reset, 0.0f, *camera);
    EXPECT_FLOAT_EQ(camera->get_position().y, 1.0f);
    EXPECT_FLOAT_EQ(camera->get_position().z, -1.0f);
}

TEST_F(CameraTest, ArrowKeysSpinAndDampingSlowsToRest)
{
    DemoCameraInput in;
    in.mouse = Vector3{500, 500, 0};
    in.leftArrow = in.rightArrow = true; // left wins
    controller->Step(in, 0.0f, *camera);
    EXPECT_FLOAT_EQ(controller->spinVelocity.y, 15.0f);
    DemoCameraInput idle;
    idle.mouse = in.mouse;
    controller->Step(idle, 0.0625f, *camera); // damping factor 8 x dt = 0.5
    EXPECT_FLOAT_EQ(controller->spinVelocity.y, 7.5f);
    // Looking steeply down (x in [60, 180)) stops a positive spin.
    camera->set_localEulerAngles(Vector3{70, 0, 0});
    controller->Step(in, 0.0f, *camera);
    EXPECT_FLOAT_EQ(controller->spinVelocity.y, 0.0f);
}
} // namespace
