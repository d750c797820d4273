#pragma once
// The drawing benchmarks' device: a GL ES 3 context made current, a back buffer of colour and
// depth-stencil renderbuffers of the given size, and the engine's GL ES device drawing into it with
// the shader device installed, its frame begun (the bare device: without the shader device, the
// depth-stencil renderbuffer or the device made current, as its options say). Also the plain loops'
// program made from the same two stage texts as a one-pass shader text (Tests/Support/GLES/ShaderText.h),
// the engine's start before the device, and a material of a shader text.

#include <GLES3/gl3.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Tests/Support/GLES/ShaderText.h"

struct GLESBenchmarkDevice
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

// What the back buffer and the device get beyond the colour renderbuffer and the begun frame.
struct GLESBenchmarkDeviceOptions
{
    bool depthStencil = true; // a depth-stencil renderbuffer attached
    bool current = true;      // the device made the current one before its frame begins
};

// The device without the shader device: for the benchmarks that drive programs on the device itself.
inline GLESBenchmarkDevice CreateGLESBenchmarkBareDevice(int width, int height, GLESBenchmarkDeviceOptions options = {})
{
    GLESBenchmarkDevice out;
    out.context = ios::GLContext::Create(ios::kGLESAPI3);
    ios::GLContext::SetCurrent(out.context.get());
    glGenRenderbuffers(1, &out.color);
    glBindRenderbuffer(GL_RENDERBUFFER, out.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    if (options.depthStencil)
    {
        glGenRenderbuffers(1, &out.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, out.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out.color);
    if (options.depthStencil)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, out.depth);
    RegisterGfxDeviceGLES();
    CreateTextureIdMap();
    out.device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(RendererOpenGLES3x));
    out.device->SetBackBufferFramebuffer(out.framebuffer, width, height);
    if (options.current)
        SetGfxDevice(out.device);
    out.device->BeginFrame();
    return out;
}

inline GLESBenchmarkDevice CreateGLESBenchmarkDevice(int width, int height)
{
    GLESBenchmarkDevice out = CreateGLESBenchmarkBareDevice(width, height);
    InstallGfxShaderDevice();
    return out;
}

// The engine started with the classes a drawing benchmark registers and a job queue, then its device
// as CreateGLESBenchmarkDevice makes it; once per process, as the engine starts once.
inline GLESBenchmarkDevice StartGLESBenchmarkEngine(std::vector<EngineStartStep> classes, int width, int height)
{
    EngineStartup startup;
    startup.registerClasses = std::move(classes);
    StartEngine(startup);
    if (!JobQueueExists())
        CreateJobQueue();
    return CreateGLESBenchmarkDevice(width, height);
}

// A material of its own shader, made from a shader text.
inline Material* MaterialOfShaderText(const std::string& text)
{
    Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    shader->SetScript(text);
    return Material::CreateFromShader(shader, 0);
}

// A back buffer as the player's shell builds it: the colour renderbuffer gets a drawable's storage from
// the layer (which must outlive it), and a depth-stencil renderbuffer is attached unless the player
// setting disableDepthAndStencilBuffers is on (depthAndStencil false). Leaves the framebuffer bound.
inline GLuint CreateDrawableBackBuffer(ios::GLContext& context, ios::GLLayer& layer, bool depthAndStencil)
{
    GLuint color = 0, framebuffer = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    context.RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depthAndStencil)
    {
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(layer.DrawableWidth()), GLsizei(layer.DrawableHeight()));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return framebuffer;
}

// The same stage texts compiled and linked for a plain GL loop, vertex attribute i bound to the i-th name.
inline GLuint LinkPlainProgram(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
{
    auto compile = [](GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    for (const char* name : attributes)
        glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// The plain loops' buffers, made while their vertex array is bound: three floats a vertex fed to one
// vertex attribute, and 16-bit indices.
inline GLuint PlainVertexAttribute(GLuint attribute, const void* vertices, size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(attribute);
    return buffer;
}

inline GLuint PlainIndexBuffer(const void* indices, size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), indices, GL_STATIC_DRAW);
    return buffer;
}

// How many pixels of the bound framebuffer's width x height corner, read as RGBA bytes, `counts`
// takes (it is given each pixel's four bytes): shown beside a drawing benchmark's timing to show
// that it really drew.
template<class Counts>
double CountPixels(int width, int height, Counts counts)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    double n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        n += counts(&pixels[i]) ? 1 : 0;
    return n;
}

// After a plain loop: no vertex array bound and no program in use, and the device told that the GL
// state is no longer what it set.
inline void EndPlainLoop(GfxDeviceGLES& device)
{
    glBindVertexArray(0);
    glUseProgram(0);
    device.InvalidateState();
}
