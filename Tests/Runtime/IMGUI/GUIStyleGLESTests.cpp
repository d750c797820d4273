// Style measuring over a box font: text sizes, padding, empty labels, line heights and the wrapping
// minimum.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tests/Runtime/IMGUI/GUITextContent.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tools/BoxFont/BoxFont.h"

using TextRenderingPrivate::Font;

namespace
{
::testing::Environment* const gGUIStyleEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses, &RegisterFontClass};
    },
    [] {
        InitializeFontClass();
        SetFontTextureServices(&GetTexture2DFontTextureServices());
    });

class GUIStyleTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateGUIState();
        m_Font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
        const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("Style Box"));
        m_Font->SetConvertCase(kDynamicFontConvertCase);
        m_Font->SetFontSize(16);
        m_Font->SetFontData(file.data(), file.size());
        m_Font->SetFontNames({"Style Box"});
        m_Glyphs = GetTexture2DFontTextureServices().CreateGlyphTexture();
        m_Font->SetTexture(m_Glyphs);
        m_Font->PostLoad(0);
        m_Style.m_Font = m_Font->GetInstanceID();
        m_Style.m_Padding = GUIRectOffset{2, 3, 4, 5};
    }
    void TearDown() override
    {
        FlushTextMeshCache();
        if (m_Font != nullptr)
            DeleteObject(m_Font);
        if (m_Glyphs != nullptr)
            DeleteObject(m_Glyphs);
        DestroyGUIState();
        GLESDeviceTest::TearDown();
    }
    GUIContent Text(const std::u16string& text) { return HeldTextContent(m_Text, text); }

    Font* m_Font = nullptr;
    Texture* m_Glyphs = nullptr;
    GUIStyle m_Style;
    std::u16string m_Text;
};
} // namespace

TEST_F(GUIStyleTest, SizesOfTextAndEmptyLabels)
{
    // "DD": two advances of 6 on a 16-pixel line, plus the padding.
    Vector2f size = m_Style.CalcSize(Text(u"DD"));
    EXPECT_FLOAT_EQ(size.x, 12.0f + 5.0f);
    EXPECT_FLOAT_EQ(size.y, 16.0f + 9.0f);
    size = m_Style.CalcSize(GUIContent());
    EXPECT_FLOAT_EQ(size.x, 5.0f);
    EXPECT_FLOAT_EQ(size.y, 16.0f + 9.0f) << "an empty label keeps one line";
    EXPECT_FLOAT_EQ(m_Style.CalcHeight(Text(u"DD"), 100.0f), 16.0f + 9.0f);

    m_Style.m_FixedWidth = 40.0f;
    m_Style.m_FixedHeight = 30.0f;
    size = m_Style.CalcSize(Text(u"DD"));
    EXPECT_FLOAT_EQ(size.x, 40.0f);
    EXPECT_FLOAT_EQ(size.y, 30.0f);
    m_Style.m_FixedWidth = m_Style.m_FixedHeight = 0.0f;

    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 16.0f);
    m_Style.m_FontSize = 600;
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 500.0f) << "sizes above 500 measure as 500";
}

TEST_F(GUIStyleTest, MinMaxWidthWithWrapping)
{
    float minWidth = -1, maxWidth = -1;
    m_Style.CalcMinMaxWidth(Text(u"DDDDDDDD"), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, 48.0f + 5.0f);
    EXPECT_FLOAT_EQ(minWidth, 48.0f + 5.0f);
    m_Style.m_WordWrap = true;
    m_Style.CalcMinMaxWidth(Text(u"DDDDDDDD"), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 32.0f + 5.0f) << "a wrapping style never asks for more than 32";
    EXPECT_FLOAT_EQ(maxWidth, 48.0f + 5.0f);
    // Wrapped at the content width, the text takes two lines.
    EXPECT_FLOAT_EQ(m_Style.CalcHeight(Text(u"DDDDDDDD"), 30.0f + 5.0f), 32.0f + 9.0f);
}

TEST_F(GUIStyleTest, CursorPositionsAndIndexes)
{
    // Advances of 6 from the content rectangle's left edge (padding left 2, top 4).
    const Rectf rect(10, 20, 100, 30);
    const GUIContent text = Text(u"DDD");
    const Vector2f start = m_Style.GetCursorPixelPosition(rect, text, 0);
    EXPECT_FLOAT_EQ(start.x, 12.0f);
    EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(rect, text, 2).x, 24.0f);
    EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(rect, text, 99).x, 30.0f) << "past the end: the end";
    EXPECT_EQ(m_Style.GetCursorStringIndex(rect, text, Vector2f(25, start.y + 2)), 2);
    EXPECT_EQ(m_Style.GetCursorStringIndex(rect, text, Vector2f(500, start.y + 2)), 3);
    // The clip offset moves both ways alike.
    m_Style.m_ClipOffset = Vector2f(5, 0);
    EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(rect, text, 2).x, 29.0f);
    EXPECT_EQ(m_Style.GetCursorStringIndex(rect, text, Vector2f(30, start.y + 2)), 2);
}

TEST_F(GUIStyleTest, ClipTextureComesWithTheFirstGUIMaterial)
{
    GetGUIBlendMaterial();
    Texture2D* clip = GetGUIClipTexture();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), std::string("ZorvoGUIClip"));
    EXPECT_EQ(clip->GetDataWidth(), 16);
    EXPECT_EQ(clip->GetSettings().filterMode, 0);
    const uint8_t* data = clip->GetRawImageData();
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[15], 0);
    EXPECT_EQ(data[1 * 16 + 1], 255);
    EXPECT_EQ(data[14 * 16 + 14], 255);
    EXPECT_EQ(data[15 * 16 + 7], 0) << "a one-texel transparent frame";
    GetGUIBlitMaterial();
    EXPECT_EQ(GetGUIClipTexture(), clip) << "made once";
}
