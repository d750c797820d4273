// The rich-text label drawn through the OpenGL ES device and read back: a link's box covers the
// pixels its glyphs light, a tap on those pixels raises the link and a tap on other text does not,
// and its underline bar lights the gap between its glyphs on the box's lower edge. The 64 x 32 back
// buffer is the screen, so canvas units are pixels.
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "Tests/Game/UI/RichText/LinkClicks.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tools/SampleData/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using Game::LinkBox;
using Game::LinkRecord;
using Game::RichTextLabel;

namespace
{
class RichTextGLESTest : public UIGLESDeviceTest
{
protected:
    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Box glyphs at 32 pixels: 'D' is a solid 8 x 16 box, 12 pixels of advance.
        m_Font = static_cast<TextRenderingPrivate::Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
        const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("Rich Box"));
        m_Font->SetConvertCase(kDynamicFontConvertCase);
        m_Font->SetFontSize(32);
        m_Font->SetFontData(file.data(), file.size());
        m_Font->SetFontNames({"Rich Box"});
        m_Glyphs = GetTexture2DFontTextureServices().CreateGlyphTexture();
        m_Font->SetTexture(m_Glyphs);
        m_FontMaterial = ::Material::CreateMaterialObject(0, kMemBaseObject);
        const int32_t mainTex = PropertyNameToIndex("_MainTex");
        m_FontMaterial->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = m_Glyphs->GetInstanceID();
        m_FontMaterial->SetTexture(mainTex, m_Glyphs->GetInstanceID());
        m_Font->SetMaterial(m_FontMaterial);
        m_Font->PostLoad(0);

        m_Canvas = UITest::MakeCanvas("RichGLESCanvas");
        m_Canvas->AddComponent<GraphicRaycaster>();
        m_Events = System::New<GameObject>(System::String::New("Events"));
        m_Events->AddComponent<EventSystem>();
        m_Events->AddComponent<TouchInputModule>();
        m_Label = UITest::MakeUIObject("Label", m_Canvas, Rect::Make(2, 1, 60, 30))->AddComponent<RichTextLabel>();
        m_Label->set_material(m_Material);
        m_Label->set_font(CheckedCast<Font>(Ref<System::Object>(GetScriptingObjectOf(m_Font))));
        m_Label->set_fontSize(32);
        m_Label->set_horizontalOverflow(1);
        m_Label->set_verticalOverflow(1);
        m_Label->set_color(Color::Make(0, 1, 0, 1));
        m_Label->set_receivesRaycasts(true);
        // The pool images keep the factory's centred anchors, so the label's local space is
        // centred too, as the windows' labels are.
        m_Label->get_rectTransform()->set_pivot(Vector2{0.5f, 0.5f});
        m_Label->get_rectTransform()->set_anchoredPosition(Vector2{32, 16});
    }
    void TearDown() override
    {
        UITest::DestroyNow(m_Events);
        UITest::DestroyNow(m_Canvas);
        m_Label = nullptr;
        UITest::Frame();
        FlushTextMeshCache();
        for (::Object* object : {static_cast<::Object*>(m_Font), static_cast<::Object*>(m_Glyphs), static_cast<::Object*>(m_FontMaterial)})
            if (object != nullptr)
                DestroyObjectChecked(object);
        UIGLESDeviceTest::TearDown();
    }

    // The pixels whose red, respectively green, channel is lit (the other one dark).
    Ink Find(bool red)
    {
        Ink ink;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint32_t p = Pixel(x, y);
                const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF);
                if (red ? (r > 128 && g < 64) : (g > 128 && r < 64))
                    ink.Add(x, y);
            }
        return ink;
    }
    bool IsRed(int x, int y)
    {
        const uint32_t p = Pixel(x, y);
        return (p & 0xFF) > 128 && ((p >> 8) & 0xFF) < 64;
    }
    // The box in screen pixels (the label's local space moved by its place on the canvas).
    Rect ScreenRect(const LinkBox& box)
    {
        const Vector3 low = m_Label->get_transform()->TransformPoint(Vector3{box.x, box.y, 0});
        return Rect::Make(low.x, low.y, box.width, box.height);
    }
    void Tap(float x, float y)
    {
        Draw({{0, x, y, 0}});
        Draw({{0, x, y, 3}});
        Draw();
    }

    TextRenderingPrivate::Font* m_Font = nullptr;
    ::Texture* m_Glyphs = nullptr;
    ::Material* m_FontMaterial = nullptr;
    Ref<GameObject> m_Canvas, m_Events;
    Ref<RichTextLabel> m_Label;
};
} // namespace

TEST_F(RichTextGLESTest, ALinksBoxCoversItsGlyphsAndATapOnThemRaisesIt)
{
    LinkClicks clicks;
    m_Label->set_text(System::String::New("<color=#ff0000>[link]5:42:_DD[/link]</color> DD"));
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "<color=#ff0000>DD</color> DD");
    Draw();
    const Ink red = Find(true), green = Find(false);
    // Two 8 x 16 glyphs of the link, two of the plain text.
    ASSERT_EQ(red.count, 2 * 8 * 16);
    ASSERT_EQ(green.count, 2 * 8 * 16);
    ASSERT_EQ(m_Label->Boxes().size(), 1u);
    const LinkBox box = m_Label->Boxes()[0];
    EXPECT_EQ(box.colour.r, 1.0f);
    EXPECT_EQ(box.colour.g, 0.0f);
    // The box holds every lit pixel of the link (pixel centres) and none of the plain text's.
    const Rect r = ScreenRect(box);
    EXPECT_LE(r.m_XMin, red.left + 0.5f);
    EXPECT_GE(r.m_XMin + r.m_Width, red.right + 0.5f);
    EXPECT_LE(r.m_YMin, red.bottom + 0.5f);
    EXPECT_GE(r.m_YMin + r.m_Height, red.top + 0.5f);
    EXPECT_LT(r.m_XMin + r.m_Width, green.left + 0.5f);
    // ... and is no more than a pixel larger than them.
    EXPECT_GE(r.m_XMin, red.left - 1);
    EXPECT_LE(r.m_XMin + r.m_Width, red.right + 2);

    // The bar: images of the label's pools draw with the test's material and a white sprite.
    Draw();
    ASSERT_EQ(m_Label->UnderlinePool()->get_Count(), 1);
    Ref<Image> bar = m_Label->UnderlinePool()->get_Item(0);
    bar->set_material(m_Material);
    bar->set_sprite(m_White);
    Draw();
    // Between the link's two glyphs, on the box's lower edge, the bar is lit in the link's colour;
    // above it the gap stays dark.
    const int gapX = red.left + 8 + 2;
    EXPECT_FALSE(IsRed(gapX, red.bottom + 6));
    EXPECT_TRUE(IsRed(gapX, int(r.m_YMin))) << "bar row " << r.m_YMin;
    EXPECT_FALSE(IsRed(green.left + 8 + 2, int(r.m_YMin))) << "the plain text has no bar";

    Tap(float(red.left + red.right) * 0.5f + 0.5f, float(red.bottom + red.top) * 0.5f + 0.5f);
    ASSERT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(clicks.heard[0].kind, 5);
    EXPECT_EQ(clicks.heard[0].parameters[0], 42);
    Tap(float(green.left + 4), float(green.bottom + 8));
    EXPECT_EQ(clicks.heard.size(), 1u);
}
