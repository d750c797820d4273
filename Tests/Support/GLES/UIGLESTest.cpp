#include "Tests/Support/GLES/UIGLESTest.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tools/SampleData/SampleData.h"

void UIGLESDeviceTest::SetUp()
{
    GLESDeviceTest::SetUp();
    if (HasFatalFailure())
        return;
    static bool fontsReady = false;
    if (!fontsReady)
    {
        InitializeFontClass();
        SetFontTextureServices(&GetTexture2DFontTextureServices());
        fontsReady = true;
    }
    InstallGfxShaderDevice();
    UITest::SetScreenSize(kWidth, kHeight);
    m_Shader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    m_Shader->SetScript(SampleUIDefaultShaderText());
    m_Shader->SetName("UI/Default");
    System::Ref<ZorvoEngine::Shader> shader =
        ZorvoEngine::CheckedCast<ZorvoEngine::Shader>(System::Ref<System::Object>(GetScriptingObjectOf(m_Shader)));
    m_Material = System::New<ZorvoEngine::Material>(shader);
    m_White = UITest::MakeSprite(4, 4, ZorvoEngine::Rect::Make(0, 0, 4, 4));
}

void UIGLESDeviceTest::TearDown()
{
    // Mask materials made from ours go with their masks; the frame drops the canvas's batches.
    UITest::Frame();
    m_Material = nullptr;
    m_White = nullptr;
    if (m_Shader != nullptr)
        DestroyObjectChecked(m_Shader);
    m_Shader = nullptr;
    ::Shader::ResetStatics();
    UITest::SetScreenSize(960, 540);
    RemoveGfxShaderDevice();
    GLESDeviceTest::TearDown();
}

void UIGLESDeviceTest::Draw(const std::vector<UITest::TouchPoint>& touches)
{
    UITest::Frame(touches);
    UseClipSpaceDrawing();
    ::UI::GetCanvasManagerPtr()->DrawOverlayCanvases();
}

UIGLESFont::UIGLESFont(const std::vector<uint8_t>& file, const char* name)
    : native(static_cast<TextRenderingPrivate::Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault))),
      glyphs(GetTexture2DFontTextureServices().CreateGlyphTexture()), material(::Material::CreateMaterialObject(0, kMemBaseObject))
{
    native->SetConvertCase(kDynamicFontConvertCase);
    native->SetFontSize(16);
    native->SetFontData(file.data(), file.size());
    native->SetFontNames({name});
    native->SetTexture(glyphs);
    const int32_t mainTex = PropertyNameToIndex("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = glyphs->GetInstanceID();
    material->SetTexture(mainTex, glyphs->GetInstanceID());
    native->SetMaterial(material);
    native->PostLoad(0);
    font = ZorvoEngine::CheckedCast<ZorvoEngine::Font>(System::Ref<System::Object>(GetScriptingObjectOf(native)));
}

UIGLESFont::~UIGLESFont()
{
    font = nullptr;
    DestroyObjectChecked(native);
    DestroyObjectChecked(glyphs);
    DestroyObjectChecked(material);
}

UIGLESBoxFont::UIGLESBoxFont() : UIGLESFont(WriteBoxFont(MakeStandardBoxFont("UI Box")), "UI Box")
{
}
