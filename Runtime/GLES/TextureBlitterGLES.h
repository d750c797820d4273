#pragma once
// Draws a texture onto the current target with one textured triangle that covers the viewport:
// how grabs copy out of a render texture whatever the two formats are.

#include <cstdint>

#include "Runtime/GLES/ApiGLES.h"

class GfxDeviceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

class TextureBlitterGLES
{
public:
    TextureBlitterGLES() = default;
    ~TextureBlitterGLES() = default;
    TextureBlitterGLES(const TextureBlitterGLES&) = delete;
    TextureBlitterGLES& operator=(const TextureBlitterGLES&) = delete;

    // colorMode 0 writes alpha 1, 1 copies alpha. True when a program exists.
    bool Create(GfxDeviceGLES& device, int colorMode);
    // Deletes the program and both buffers and forgets every member.
    void Release(ApiGLES& api);
    // Draws the texture over the viewport with uv = corner uv * scale + offset
    // (uvOffsetAndScale = offset x, offset y, scale x, scale y).
    void Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);
    // Draws the source rectangle of a width x height texture into the destination rectangle of the
    // current target; viewport and scissor are restored afterwards.
    void DrawIntoRect(GfxDeviceGLES& device, int width, int height, TextureID texture, const RectInt& source,
                      const RectInt& destination);

    GLuint GetProgram() const { return m_Program; }

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TexLocation = -1;
    GLint m_UVLocation = -1;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
