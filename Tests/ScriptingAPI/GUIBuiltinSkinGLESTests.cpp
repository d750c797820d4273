// A GUI pass of a script behaviour with the built-in resource file as the tool writes it: the GUI's
// skin is the built-in "GameSkin/GameSkin.guiskin" read from the file, and a button draws its
// nine-sliced background from the skin's picture, read back from the GL ES device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Engine/SystemFontServices.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESBuiltinGUITest.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/BuiltinGUISkin.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

namespace BuiltinSkinPanels
{
// What the panel saw of the GUI's skin in its last pass.
struct Seen
{
    System::Ref<ZorvoEngine::GUISkin> skin;
    int passes = 0;
};
Seen& LastSeen()
{
    static Seen seen;
    return seen;
}

// One button with the skin's button style.
class ButtonPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ButtonPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        LastSeen().skin = ZorvoEngine::GUI::get_skin();
        ++LastSeen().passes;
        ZorvoEngine::GUI::Button(ZorvoEngine::Rect::Make(4, 4, 56, 24), System::String::New(u"OK"));
    }
};
ZORVO_DEFINE_CLASS_IN(ButtonPanel, "Assembly-CSharp.dll", "Panels", "BuiltinSkinButtonPanel")
{
    ZORVO_METHOD(OnGUI)
}
} // namespace BuiltinSkinPanels

namespace
{
::testing::Environment* const gBuiltinSkinEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                                   &RegisterMonoClasses, &RegisterMeshClass, &RegisterShaderClasses,
                                   &RegisterTextureClasses, &RegisterFontClass, &RegisterRendererClasses,
                                   &RegisterGUIClasses, &RegisterTextComponentClasses};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    },
    [] {
        InstallSystemFontServices();
        InitializeFontClass();
        SetFontTextureServices(&GetTexture2DFontTextureServices());
    });

// No input: the passes are repaints of a mouse at the origin.
class BuiltinSkinQueue : public GUIEventQueue
{
public:
    int GetCount() const override { return 0; }
    const InputEvent& Get(int) const override { return m_None; }
    void RemoveAt(int) override {}

private:
    InputEvent m_None;
};

class BuiltinSkinTest : public GLESBuiltinGUITest
{
protected:
    void SetUpGUI() override
    {
        IMGUIModuleStartup();
        SetGUIEventQueue(&m_Queue);
    }
    void TearDownGUI() override
    {
        BuiltinSkinPanels::LastSeen() = BuiltinSkinPanels::Seen();
        for (Zorvo::GameObject* go : m_Objects)
            DestroyGameObjectHierarchy(*go);
        SetGUIEventQueue(nullptr);
        IMGUIModuleShutdown();
        ReleaseScreenManager();
    }

    void AddPanel(System::ClassInfo* klass)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("panel", "Transform", nullptr);
        ASSERT_NE(ScriptTestSupport::AddScriptBehaviour(*go, klass), nullptr);
        m_Objects.push_back(go);
    }

    static void ExpectColor(const GUIPixel& seen, const BuiltinGUISkinColor& expected, const char* what)
    {
        EXPECT_LE(std::abs(seen.r - expected.r), 2) << what;
        EXPECT_LE(std::abs(seen.g - expected.g), 2) << what;
        EXPECT_LE(std::abs(seen.b - expected.b), 2) << what;
    }

    BuiltinSkinQueue m_Queue;
    std::vector<Zorvo::GameObject*> m_Objects;
};
} // namespace

// One test: the built-in objects are loaded once per process and live on the device they first met.
TEST_F(BuiltinSkinTest, AGUIPassDrawsWithTheBuiltinSkinFromTheResourceFile)
{
    AddPanel(BuiltinSkinPanels::ButtonPanel::StaticClass());
    m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    LogCapture log;
    GetGUIManagerPtr()->RepaintAll();
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : "");
    EXPECT_FALSE(log.ContainsSubstring("skin"));

    // The skin in use is the file's: its name, its settings and its button's look.
    const BuiltinSkinPanels::Seen& seen = BuiltinSkinPanels::LastSeen();
    ASSERT_GE(seen.passes, 1);
    ASSERT_TRUE(seen.skin.Get() != nullptr);
    EXPECT_EQ(ScriptingStringToUtf8(seen.skin->get_name().Get()), "GameSkin");
    const ::GUIStyle& button = *static_cast<::GUIStyle*>(seen.skin->get_button()->m_Ptr);
    EXPECT_EQ(button.m_Name, "button");
    EXPECT_EQ(button.m_Border.left, 4);
    EXPECT_EQ(button.m_Alignment, 4);
    ASSERT_NE(button.m_Normal.background, 0);
    EXPECT_EQ(GetBuiltinResourceManager().GetResourceInstanceID(ClassID_Texture2D, "GameSkin/button.png"),
              button.m_Normal.background);
    EXPECT_EQ(GetBuiltinResourceManager().GetResourceInstanceID(ClassID_Texture2D, "GameSkin/button hover.png"),
              button.m_Hover.background);
    EXPECT_EQ(seen.skin->get_settings()->get_cursorColor().r, 0.1f);
    ASSERT_TRUE(seen.skin->get_font().Get() != nullptr);
    EXPECT_EQ(GetManagedInstanceID(seen.skin->get_font().Get()),
              GetBuiltinResourceManager().GetResourceInstanceID(ClassID_Font, "Arial.ttf"));

    // The button's rectangle (4, 4, 56, 24) on the 64 x 32 target: the picture's outline on the
    // unscaled borders, its fill inside, nothing outside.
    ExpectColor(At(4, 16), {120, 124, 132, 255}, "left outline");
    ExpectColor(At(59, 27), {120, 124, 132, 255}, "lower right outline");
    ExpectColor(At(8, 16), kBuiltinButtonFill, "fill");
    ExpectColor(At(57, 25), kBuiltinButtonFill, "fill near the opposite corner");
    ExpectColor(At(3, 16), {0, 0, 0, 255}, "outside");
    ExpectColor(At(60, 16), {0, 0, 0, 255}, "outside");
    ExpectColor(At(30, 29), {0, 0, 0, 255}, "outside");
    // The caption is dark on the light fill: some pixel in the middle is much darker than the fill.
    int darkest = 255;
    for (int x = 20; x < 44; ++x)
        for (int y = 8; y < 24; ++y)
            darkest = std::min(darkest, At(x, y).g);
    EXPECT_LT(darkest, 120);
}
