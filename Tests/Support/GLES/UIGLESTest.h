#pragma once
// The UI library drawn through the OpenGL ES device on the headless context: the GL ES device test
// with the font services, the shader device, a screen the size of the back buffer (canvas units
// are pixels), the sample content's UI shader (stencil and clip rectangle) as a material of this
// device, and a white sprite. Draw runs a frame and draws the overlay canvases into the back buffer.

#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <vector>

class Material;
class Shader;
class Texture;
namespace TextRenderingPrivate
{
class Font;
}

class UIGLESDeviceTest : public GLESDeviceTest
{
protected:
    void SetUp() override;
    // The canvases are destroyed first by the derived fixtures; the frame here drops their batches.
    void TearDown() override;
    void Draw(const std::vector<UITest::TouchPoint>& touches = {});

    ::Shader* m_Shader = nullptr;
    System::Ref<ZorvoEngine::Material> m_Material;
    System::Ref<ZorvoEngine::Sprite> m_White;
};

// The pixels of one kind read back: how many and their bounding box (pixel columns, and rows from
// the bottom).
struct Ink
{
    int count = 0, left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
    void Add(int x, int y)
    {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    bool Holds(const Ink& other) const
    {
        return left <= other.left && right >= other.right && bottom <= other.bottom && top >= other.top;
    }
};

// A dynamic font over a font file's bytes at 16 pixels, its glyph texture in its material.
struct UIGLESFont
{
    UIGLESFont(const std::vector<uint8_t>& file, const char* name);
    ~UIGLESFont();
    UIGLESFont(const UIGLESFont&) = delete;
    UIGLESFont& operator=(const UIGLESFont&) = delete;

    TextRenderingPrivate::Font* native = nullptr;
    ::Texture* glyphs = nullptr;
    ::Material* material = nullptr;
    System::Ref<ZorvoEngine::Font> font;
};

// The font over the box font's file (Tools/BoxFont): at the size a text asks for, 'D' draws as a solid
// box a quarter of the size wide and half of it tall (8 x 16 at 32 pixels), with an advance of 3/8 of
// the size.
struct UIGLESBoxFont : UIGLESFont
{
    UIGLESBoxFont();
};
