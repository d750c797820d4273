// GUI drawing read back from the GL ES device with the built-in resource file as the tool writes it:
// a label in the built-in font, textures through the blend and blit materials, a text field's cursor
// and selection, and a window's bordered background with its title.
#include <gtest/gtest.h>

#include "Tests/Runtime/Text/TextComponentsStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/FreshProcess.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Classes/Engine/SystemFontServices.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tests/Runtime/IMGUI/GUITextContent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/GLES/GLESBuiltinGUITest.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"

namespace
{
::testing::Environment* const gGUIDrawingEnvironment = AddEngineEnvironment(
    &RegisterTextComponentTestClasses, [] {
        InstallSystemFontServices();
        StartTestFontsOnTextures();
    });

// As the module does in a repaint: the clip's projection over the whole target and the clip texture
// over its visible part.
void GUIDrawingApplyClip(const GUIClipState& clip, const GUIClipEntry& entry)
{
    GfxDevice& device = GetGfxDevice();
    const int width = device.GetCurrentTargetWidth() > 0 ? device.GetCurrentTargetWidth() : 64;
    const int height = device.GetCurrentTargetHeight() > 0 ? device.GetCurrentTargetHeight() : 32;
    device.SetViewport(RectInt{0, 0, width, height});
    device.SetProjectionMatrix(ComputeGUIClipProjection(clip, entry, float(width), float(height), 1.0f));
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    const int32_t name = PropertyNameToIndex("_GUIClipTextureMatrix");
    const Matrix4x4f m = ComputeGUIClipTextureMatrix(clip.GetVisibleRect());
    std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(name) & ~kShaderPropBuiltinMask], m.m_Data, sizeof(m.m_Data));
}

class GUIDrawingTest : public GLESBuiltinGUITest
{
protected:
    void SetUpGUI() override
    {
        CreateGUIState();
        SetGUIClipApplyToDevice(&GUIDrawingApplyClip);
        SetGUIStyleDefaultFont(0);
        InputEvent repaint;
        repaint.type = kEventRepaint;
        GetGUIState().SetEvent(repaint);
        GetGUIState().clip.BeginPass(GetGUIState().GetEvent());
    }
    void TearDownGUI() override
    {
        if (GetGUIStatePtr() != nullptr)
        {
            GetGUIState().clip.EndPass(GetGUIState().GetEvent());
            DestroyGUIState();
        }
        SetGUIClipApplyToDevice(nullptr);
        for (Object* o : m_Objects)
            DeleteObject(o);
    }

    void ClearBlack() { m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // Pixels (GUI coordinates) where the test holds: their bounding box (x0, y0, x1, y1) and count.
    template <typename Test>
    int Box(int box[4], Test test)
    {
        box[0] = box[1] = 1 << 20;
        box[2] = box[3] = -1;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (test(At(x, y)))
                {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                    ++count;
                }
        return count;
    }

    // A texture of w x h pixels, each given by the function (point filtering, clamped).
    template <typename Fill>
    Texture2D* NewTexture(int w, int h, Fill fill)
    {
        Texture2D* t = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(t);
        EXPECT_TRUE(t->InitTexture(w, h, kTexFormatRGBA32, 0, 1));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const ColorRGBA32 c = fill(x, y);
                uint8_t* p = t->GetRawImageData() + (y * w + x) * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        t->SetFilterMode(0);
        t->SetWrapMode(1);
        t->Apply(false, false);
        return t;
    }

    GUIContent Text(const std::u16string& text) { return HeldTextContent(m_Text, text); }

    void CheckALabel();
    void CheckDrawTexture();
    void CheckTextFieldCursorAndSelection();
    void CheckAWindowBackground();

    std::vector<Object*> m_Objects;
    std::u16string m_Text;
};

bool GUIDrawingGreen(const GUIPixel& p) { return p.g >= 128 && p.r < 100 && p.b < 100; }
} // namespace

// One test: the built-in objects are loaded once per process and live on the device they first met.
TEST_F(GUIDrawingTest, StylesAndTexturesDrawWithTheBuiltinResources)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    {
        SCOPED_TRACE("a label");
        CheckALabel();
    }
    {
        SCOPED_TRACE("DrawTexture");
        CheckDrawTexture();
    }
    {
        SCOPED_TRACE("a text field");
        CheckTextFieldCursorAndSelection();
    }
    {
        SCOPED_TRACE("a window");
        CheckAWindowBackground();
    }
}

// A label with no font of its own draws in "Arial.ttf": glyph pixels inside its rectangle, none outside.
void GUIDrawingTest::CheckALabel()
{
    GUIStyle label;
    label.m_Normal.textColor = ColorRGBAf(0, 1, 0, 1);
    ASSERT_NE(label.GetFont(), nullptr);
    ClearBlack();
    const Rectf rect(20, 6, 40, 22);
    DoLabel(rect, Text(u"Hi"), label);
    int box[4];
    const int count = Box(box, GUIDrawingGreen);
    // "Hi" at 16 pixels: the H stem and bar and the i.
    EXPECT_GE(count, 20);
    EXPECT_GE(box[0], 20);
    EXPECT_GE(box[1], 6);
    EXPECT_LE(box[2], 60);
    EXPECT_LE(box[3], 28);
    EXPECT_GE(box[2] - box[0], 8);
    EXPECT_GE(box[3] - box[1], 10);
    // Upper-left alignment: the text starts at the rectangle's left edge, not centred.
    EXPECT_LE(box[0], 23);
}

// The blend material mixes by alpha; the blit material writes the texture as it is and cuts at the clip.
void GUIDrawingTest::CheckDrawTexture()
{
    Material* blend = GetGUIBlendMaterial();
    Material* blit = GetGUIBlitMaterial();
    ASSERT_NE(blend, nullptr);
    ASSERT_NE(blit, nullptr);
    Texture2D* halfRed = NewTexture(2, 2, [](int, int) { return ColorRGBA32(255, 0, 0, 128); });

    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    DrawGUITexture(Rectf(8, 8, 16, 8), halfRed, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), blend);
    GUIPixel mixed = At(12, 10);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 127, 3);
    EXPECT_EQ(At(7, 10).r, 0) << "nothing left of the rectangle";
    EXPECT_EQ(At(24, 10).r, 0) << "nothing right of it";
    EXPECT_EQ(At(12, 16).r, 0) << "nothing below it";

    // The same texture blitted: red replaces blue, alpha included; the vertex colour tints it.
    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    DrawGUITexture(Rectf(8, 8, 16, 8), halfRed, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), blit);
    GUIPixel copied = At(12, 10);
    EXPECT_EQ(copied.r, 255);
    EXPECT_EQ(copied.b, 0);
    EXPECT_NEAR(copied.a, 128, 1);

    // Inside a clip rectangle: the blit draws only where the clip is.
    GUIState& state = GetGUIState();
    m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    state.clip.Push(state.GetEvent(), Rectf(30, 4, 10, 6), Vector2f(0, 0), Vector2f(0, 0), false);
    // Local coordinates of the clip: the texture spans well past it.
    DrawGUITexture(Rectf(-10, -10, 60, 40), halfRed, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), blit);
    state.clip.Pop(state.GetEvent());
    int box[4];
    const int count = Box(box, [](const GUIPixel& p) { return p.r >= 200; });
    EXPECT_EQ(box[0], 30);
    EXPECT_EQ(box[1], 4);
    EXPECT_EQ(box[2], 40);
    EXPECT_EQ(box[3], 10);
    EXPECT_EQ(count, 60);
}

// A focused text field: a one-pixel cursor of the line's height after the text, or the selection box
// between two positions; without keyboard focus neither.
void GUIDrawingTest::CheckTextFieldCursorAndSelection()
{
    GUIStyle field;
    field.m_Padding = GUIRectOffset{3, 3, 2, 2};
    field.m_Normal.textColor = ColorRGBAf(1, 1, 1, 0); // the text itself stays invisible here
    field.m_Focused.textColor = field.m_Normal.textColor;
    const Rectf rect(4, 4, 56, 24);
    const GUIContent text = Text(u"abc");
    const ColorRGBAf red(1, 0, 0, 1), blue(0, 0, 1, 1);
    const float lineHeight = field.GetLineHeight();
    ASSERT_GT(lineHeight, 8.0f);
    auto isRed = [](const GUIPixel& p) { return p.r >= 200 && p.g < 50 && p.b < 50; };
    auto isBlue = [](const GUIPixel& p) { return p.b >= 200 && p.r < 50 && p.g < 50; };
    int box[4];

    ClearBlack();
    field.DrawWithTextSelection(rect, text, false, false, false, true, false, 3, 3, red, blue);
    const Vector2f end = field.GetCursorPixelPosition(rect, text, 3);
    EXPECT_GT(end.x, 7.0f + 10.0f) << "after three letters";
    int count = Box(box, isRed);
    EXPECT_EQ(box[2] - box[0], 1) << "one pixel wide";
    EXPECT_EQ(box[0], int(std::floor(end.x)));
    EXPECT_EQ(box[1], int(std::floor(end.y)));
    EXPECT_NEAR(float(box[3] - box[1]), lineHeight, 1.0f);
    EXPECT_EQ(count, box[3] - box[1]);

    ClearBlack();
    field.DrawWithTextSelection(rect, text, false, false, false, true, false, 2, 0, red, blue);
    const Vector2f p0 = field.GetCursorPixelPosition(rect, text, 0), p2 = field.GetCursorPixelPosition(rect, text, 2);
    count = Box(box, isBlue);
    EXPECT_EQ(Box(box, isRed), 0) << "no cursor with a selection";
    count = Box(box, isBlue);
    EXPECT_EQ(box[0], int(std::floor(p0.x)));
    EXPECT_EQ(box[2], int(std::floor(p2.x)) + 1) << "the selection ends one pixel past the last selected letter";
    EXPECT_NEAR(float(box[3] - box[1]), lineHeight, 1.0f);
    EXPECT_EQ(count, (box[2] - box[0]) * (box[3] - box[1])) << "a filled box";

    ClearBlack();
    field.DrawWithTextSelection(rect, text, false, false, false, false, false, 0, 2, red, blue);
    EXPECT_EQ(Box(box, isRed) + Box(box, isBlue), 0) << "without focus";
}

// A window: a background with a one-texel frame drawn nine-sliced over the window's rectangle (the frame
// stays one pixel), and the title in the built-in font over it.
void GUIDrawingTest::CheckAWindowBackground()
{
    Texture2D* framed = NewTexture(4, 4, [](int x, int y) {
        const bool frame = x == 0 || y == 0 || x == 3 || y == 3;
        return frame ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(0, 0, 255, 255);
    });
    GUIStyle window;
    window.m_Normal.background = framed->GetInstanceID();
    window.m_Normal.textColor = ColorRGBAf(0, 1, 0, 1);
    window.m_Border = GUIRectOffset{1, 1, 1, 1};
    window.m_Padding = GUIRectOffset{4, 4, 2, 2};
    window.m_Alignment = 1; // upper centre
    ClearBlack();
    const Rectf rect(8, 2, 48, 28);
    window.Draw(rect, Text(u"W"), false, false, false, false);

    auto isRed = [](const GUIPixel& p) { return p.r >= 200 && p.g < 50 && p.b < 50; };
    EXPECT_TRUE(isRed(At(8, 10))) << "left frame";
    EXPECT_TRUE(isRed(At(55, 10))) << "right frame";
    EXPECT_TRUE(isRed(At(30, 2))) << "top frame";
    EXPECT_TRUE(isRed(At(30, 29))) << "bottom frame";
    EXPECT_GE(At(9, 20).b, 200) << "inside";
    EXPECT_GE(At(54, 20).b, 200);
    EXPECT_EQ(At(7, 10).r + At(7, 10).b, 0) << "outside";
    EXPECT_EQ(At(56, 10).r + At(56, 10).b, 0);
    int box[4];
    const int count = Box(box, GUIDrawingGreen);
    EXPECT_GE(count, 10) << "the title's glyph";
    EXPECT_GE(box[1], 4);
    EXPECT_LE(box[3], 4 + 18);
    // Centred: the glyph's middle near the window's middle.
    EXPECT_NEAR((box[0] + box[2]) / 2.0f, 32.0f, 3.0f);
}
