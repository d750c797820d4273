#pragma once
// The drawing benchmarks' device: a GL ES 3 context made current, a back buffer of colour and
// depth-stencil renderbuffers of the given size, and the engine's GL ES device drawing into it with
// the shader device installed, its frame begun.

#include <GLES3/gl3.h>

#include <memory>

#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"

struct GLESBenchmarkDevice
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    GLuint framebuffer = 0;
};

inline GLESBenchmarkDevice CreateGLESBenchmarkDevice(int width, int height)
{
    GLESBenchmarkDevice out;
    out.context = ios::GLContext::Create(ios::kGLESAPI3);
    ios::GLContext::SetCurrent(out.context.get());
    GLuint color = 0, depth = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    RegisterGfxDeviceGLES();
    CreateTextureIdMap();
    out.device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(RendererOpenGLES3x));
    out.device->SetBackBufferFramebuffer(out.framebuffer, width, height);
    SetGfxDevice(out.device);
    out.device->BeginFrame();
    InstallGfxShaderDevice();
    return out;
}
