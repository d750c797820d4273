#pragma once
// A GL ES 3 context on the headless platform with a back buffer of its own (a framebuffer with colour
// and depth renderbuffers), and the OpenGL ES device made on it and installed as the current device.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GLES/GfxDeviceGLES.h"

class Matrix4x4f;
namespace ios
{
class GLContext;
}

// Reads the pixel at (x, y) of the device's current target, y from the bottom, as 0xAABBGGRR (0 where
// the read-back fails); answers whether it succeeded.
bool ReadPixel(GfxDevice& device, int x, int y, uint32_t& pixel);
// The device's current target read back whole (width x height, RGBA8 rows from the bottom); false in
// `read` when the read-back fails.
std::vector<uint8_t> ReadWholeTarget(GfxDevice& device, int width, int height, bool& read);
// The pixel (x, y) of such a read-back, as 0xAABBGGRR.
inline uint32_t PixelOfReadBack(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An immediate-mode quad over (x0, y0) .. (x1, y1) with the given channels.
void ImmediateQuad(GfxDevice& device, const Quillon::ChannelAssigns* channels, float x0, float y0, float x1, float y1);

// A colour (RGBA8) and depth-stencil (24/8) renderbuffer of the size on the current context, attached
// to a new framebuffer that is left bound.
void MakeRenderTarget(int width, int height, uint32_t& color, uint32_t& depth, uint32_t& framebuffer);

class GLESDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;

    void SetUp() override;
    void TearDown() override;

    // The pixel at (x, y) of the back buffer, y from the bottom, as 0xAABBGGRR.
    uint32_t Pixel(int x, int y);
    // The pixels of the back buffer at least half covered by green, as a bounding box (x0, y0, x1, y1)
    // and a count (magnified glyphs are filtered at their edges).
    void GreenBox(int box[4], int& count);
    // A program made through the device from "!!GLES3" text.
    GpuProgram* MakeProgram(const std::string& glsl, CreateGpuProgramOutput& output);
    // Binds the program with a value buffer that the parameters describe: every vector parameter gets
    // the value given for its name (others zero); every matrix the identity.
    void BindProgram(GpuProgram* program, const GpuProgramParameters& params,
                     const std::vector<std::pair<std::string, std::vector<float>>>& vectors);
    // No face culling, and the program bound with a value buffer whose first texture parameter samples
    // the texture (its values zero).
    void BindTexturedProgram(GpuProgram* program, CreateGpuProgramOutput& output, TextureID texture);
    // Positions are clip-space coordinates: identity projection, view and world matrices, no face
    // culling.
    void UseClipSpaceMatrices();
    // The same, and the back buffer cleared to opaque black.
    void UseClipSpaceDrawing();
    // An identity projection and the given view, no face culling.
    void UseUnculledView(const Matrix4x4f& view);
    // The back buffer's renderbuffers stored again at the size, and the device's back buffer of that size.
    void ResizeTarget(int width, int height);
    // A compute program made through the device from GLSL text (nullptr where it cannot be made).
    ComputeProgramHandle MakeKernel(const std::string& code)
    {
        return m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), int(code.size()));
    }
    // The buffer as storage a kernel writes at the bind point, with its counter (index -1: none) at the
    // byte offset.
    static ComputeResourceBinding WrittenBuffer(ComputeBufferID buffer, int32_t bindPoint = 0, int32_t counterIndex = -1,
                                                int32_t counterOffset = 0)
    {
        return {.buffer = buffer, .bindPoint = bindPoint, .written = true, .counterIndex = counterIndex, .counterOffset = counterOffset};
    }

    std::shared_ptr<ios::GLContext> m_Context;
    GfxDeviceGLES* m_Device = nullptr;
    uint32_t m_Framebuffer = 0;
    uint32_t m_Color = 0;
    uint32_t m_Depth = 0;
    std::vector<uint8_t> m_ValueBuffer;
};

// A plain coloured program: position through the model-view-projection matrix, colour from _Color.
extern const char* const kSolidColorGLSL;
// Position through the model-view-projection matrix, every pixel opaque green.
extern const char* const kGreenGLSL;
// Position through the model-view-projection matrix, colour from the vertices.
extern const char* const kVertexColorGLSL;
// A shader text named shaderName: one pass without culling or depth, both stages carrying kSolidColorGLSL,
// so it draws its _Color property (red by default).
std::string SolidColorShaderText(const std::string& shaderName);
// Position through the model-view-projection matrix, colour from _MainTex at the first UV set.
extern const char* const kTexturedGLSL;
// A shader text named shaderName: one pass without culling or depth drawing kTexturedGLSL, with
// _MainTex and the further properties given.
std::string TexturedShaderText(const std::string& shaderName, const std::string& properties = "");
