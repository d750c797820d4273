// Script behaviours on a camera taking part in its rendering on the GL ES device: an OnRenderImage
// method that passes the picture through a material with Graphics.Blit, render textures made by
// script code, and OnRenderObject methods run after the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GraphicsBindings.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"

using System::Ref;

namespace ScriptImageEffectScripts
{
struct Seen
{
    int renderImageCalls = 0;
    int sourceWidth = 0, sourceHeight = 0;
    bool destinationGiven = false;
    std::vector<std::string> renderObjectCalls;
};
Seen& Record()
{
    static Seen seen;
    return seen;
}
Ref<ZorvoEngine::Material>& EffectMaterial()
{
    static Ref<ZorvoEngine::Material> material;
    return material;
}

// Inverts the picture through the effect material.
class InvertEffect : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(InvertEffect, ZorvoEngine::MonoBehaviour)
    void OnRenderImage(const Ref<ZorvoEngine::RenderTexture>& source, const Ref<ZorvoEngine::RenderTexture>& destination)
    {
        Seen& seen = Record();
        ++seen.renderImageCalls;
        seen.sourceWidth = source->get_width();
        seen.sourceHeight = source->get_height();
        seen.destinationGiven = destination.Get() != nullptr;
        ZorvoEngine::Graphics::Blit(source, destination, EffectMaterial());
    }
};

class FirstDrawer : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(FirstDrawer, ZorvoEngine::MonoBehaviour)
    void Start() { Record().renderObjectCalls.push_back("first start"); }
    void OnRenderObject() { Record().renderObjectCalls.push_back("first"); }
};

class SecondDrawer : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SecondDrawer, ZorvoEngine::MonoBehaviour)
    void OnRenderObject() { Record().renderObjectCalls.push_back("second"); }
};

ZORVO_DEFINE_CLASS_IN(InvertEffect, "Assembly-CSharp.dll", "Effects", "InvertEffect")
{
    ZORVO_METHOD(OnRenderImage)
}
ZORVO_DEFINE_CLASS_IN(FirstDrawer, "Assembly-CSharp.dll", "Effects", "FirstDrawer")
{
    ZORVO_METHOD(Start)
    ZORVO_METHOD(OnRenderObject)
}
ZORVO_DEFINE_CLASS_IN(SecondDrawer, "Assembly-CSharp.dll", "Effects", "SecondDrawer")
{
    ZORVO_METHOD(OnRenderObject)
}
} // namespace ScriptImageEffectScripts

namespace
{
using namespace ScriptImageEffectScripts;

class ScriptImageEffectEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                                   &RegisterMonoClasses,    &RegisterShaderClasses,   &RegisterMeshClass,
                                   &RegisterCameraModule,   &RegisterTextureClasses,  &RegisterScriptMapperClass};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        if (GetTempRenderTexturePool() == nullptr)
            CreateTempRenderTexturePool();
        InitializeLogMessagesOnce();
        if (GetScreenManagerPtr() == nullptr)
            SetScreenManager(new ScreenManagerHeadless(kScreenSize, kScreenSize));
    }
    static constexpr int kScreenSize = 64;
};
::testing::Environment* const gScriptImageEffectEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptImageEffectEnvironment());

std::string ScriptEffectInvertShaderText()
{
    const std::string program =
        "\"" +
        GLES3ProgramText(kMvpUvVertexStage,
                         std::string(kMainTexFragmentHead) + "void main() { mediump vec4 c = texture(_MainTex, uv); fragColor = vec4(1.0 - c.rgb, 1.0); }\n") +
        "\"";
    return "Shader \"Test/ScriptInvert\" {\n  Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n  SubShader {\n    Pass {\n"
           "      Cull Off ZTest Always ZWrite Off\n      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
}
} // namespace

class ScriptImageEffects : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        Record() = Seen();
        m_Shader = MakeShader(ScriptEffectInvertShaderText());
        m_Material = Material::CreateFromShader(m_Shader, 0);
        EffectMaterial() = System::As<ZorvoEngine::Material>(Ref<System::Object>(GetScriptingObjectOf(m_Material)));
        ASSERT_NE(EffectMaterial().Get(), nullptr);
    }
    void TearDownDrawing() override
    {
        EffectMaterial() = nullptr;
        for (const Ref<ZorvoEngine::GameObject>& go : m_Objects)
            if (::Object* native = GetCachedNativePointer(go.Get()))
                DestroyObjectChecked(native);
        if (m_Target != nullptr)
            DestroyObjectChecked(m_Target);
        DeleteObject(m_Material);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAll();
    }
    // A camera game object made by script code; the camera clears to solid red.
    Ref<ZorvoEngine::GameObject> NewCameraObject()
    {
        Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Camera"));
        m_Objects.push_back(go);
        return go;
    }
    Camera& AddCamera(const Ref<ZorvoEngine::GameObject>& go)
    {
        Zorvo::GameObject* native = static_cast<Zorvo::GameObject*>(GetCachedNativePointer(go.Get()));
        Camera& camera = *static_cast<Camera*>(AddComponent(*native, ClassID_Camera));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
        return camera;
    }
    // The script's render texture as the camera's target.
    void RenderIntoScriptTexture(Camera& camera)
    {
        Ref<ZorvoEngine::RenderTexture> texture = System::New<ZorvoEngine::RenderTexture>(16, 16, 24);
        m_Target = dynamic_cast<::RenderTexture*>(static_cast<::Object*>(GetCachedNativePointer(texture.Get())));
        ASSERT_NE(m_Target, nullptr);
        EXPECT_EQ(texture->get_width(), 16);
        EXPECT_EQ(m_Target->GetDepthFormat(), 2);
        camera.SetTargetTexture(m_Target);
    }
    void Render(Camera& camera)
    {
        CullingOutput output;
        camera.CullDefault(output);
        camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
    }
    uint32_t TargetPixel(int x, int y)
    {
        RenderTexture::SetActive(m_Target);
        return Pixel(x, y) & 0xFFFFFFu;
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    ::RenderTexture* m_Target = nullptr;
    std::vector<Ref<ZorvoEngine::GameObject>> m_Objects;
};

TEST_F(ScriptImageEffects, OnRenderImageBlitsThroughTheMaterial)
{
    Ref<ZorvoEngine::GameObject> go = NewCameraObject();
    Camera& camera = AddCamera(go);
    go->AddComponent<InvertEffect>();
    RenderIntoScriptTexture(camera);
    Render(camera);
    EXPECT_EQ(Record().renderImageCalls, 1);
    EXPECT_EQ(Record().sourceWidth, 16) << "the source is a temporary of the camera's size";
    EXPECT_EQ(Record().sourceHeight, 16);
    EXPECT_TRUE(Record().destinationGiven);
    EXPECT_EQ(TargetPixel(8, 8), 0xFFFF00u) << "red inverted to cyan";
    EXPECT_EQ(TargetPixel(0, 15), 0xFFFF00u);
}

// The behaviour was enabled before the camera was added: the camera takes it as a filter when it
// comes.
TEST_F(ScriptImageEffects, EffectEnabledBeforeTheCamera)
{
    Ref<ZorvoEngine::GameObject> go = NewCameraObject();
    go->AddComponent<InvertEffect>();
    Camera& camera = AddCamera(go);
    RenderIntoScriptTexture(camera);
    Render(camera);
    EXPECT_EQ(Record().renderImageCalls, 1);
    EXPECT_EQ(TargetPixel(8, 8), 0xFFFF00u);
}

TEST_F(ScriptImageEffects, OnRenderObjectRunsAfterTheSceneNewestFirst)
{
    Ref<ZorvoEngine::GameObject> go = NewCameraObject();
    Camera& camera = AddCamera(go);
    RenderIntoScriptTexture(camera);
    Ref<ZorvoEngine::GameObject> drawers = NewCameraObject();
    Ref<FirstDrawer> first = drawers->AddComponent<FirstDrawer>();
    drawers->AddComponent<SecondDrawer>();
    Render(camera);
    EXPECT_EQ(Record().renderObjectCalls, (std::vector<std::string>{"second", "first start", "first"}));

    // A disabled behaviour leaves the list; enabled again it runs first.
    Record().renderObjectCalls.clear();
    static_cast<::Behaviour*>(GetCachedNativePointer(first.Get()))->SetEnabled(false);
    Render(camera);
    EXPECT_EQ(Record().renderObjectCalls, (std::vector<std::string>{"second"}));
    static_cast<::Behaviour*>(GetCachedNativePointer(first.Get()))->SetEnabled(true);
    Record().renderObjectCalls.clear();
    Render(camera);
    EXPECT_EQ(Record().renderObjectCalls, (std::vector<std::string>{"first", "second"}));

    // An inactive game object's behaviours are not called.
    Record().renderObjectCalls.clear();
    drawers->SetActive(false);
    Render(camera);
    EXPECT_TRUE(Record().renderObjectCalls.empty());
}

// The script constructor's description reaches the native texture: size, depth bits as a depth
// format and the colour format.
TEST_F(ScriptImageEffects, ScriptRenderTextureDescription)
{
    struct Case
    {
        int depth, format, depthFormat;
    } cases[] = {{0, 0, 0}, {16, 2, 1}, {24, 0, 2}};
    for (const Case& c : cases)
    {
        Ref<ZorvoEngine::RenderTexture> texture = System::New<ZorvoEngine::RenderTexture>(8, 4, c.depth, c.format, 1);
        ::RenderTexture* native = dynamic_cast<::RenderTexture*>(static_cast<::Object*>(GetCachedNativePointer(texture.Get())));
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(texture->get_width(), 8);
        EXPECT_EQ(texture->get_height(), 4);
        EXPECT_EQ(native->GetDepthFormat(), c.depthFormat) << c.depth;
        EXPECT_EQ(native->GetColorFormat(), c.format);
        EXPECT_FALSE(native->GetSRGBReadWrite());
        DestroyObjectChecked(native);
    }
}
