#pragma once
// Recorded lists of rendering commands that a camera runs at fixed points of its render, one list per
// camera event. A buffer is a byte stream of commands; the executor checks every command's size
// against the bytes left and stops the buffer at the first one that does not fit.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct RenderLoopContext;
class RenderTexture;

enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture,
    kCameraEventBeforeDepthNormalsTexture,
    kCameraEventAfterDepthNormalsTexture,
    kCameraEventBeforeGBuffer,
    kCameraEventAfterGBuffer,
    kCameraEventBeforeLighting,
    kCameraEventAfterLighting,
    kCameraEventBeforeFinalPass,
    kCameraEventAfterFinalPass,
    kCameraEventBeforeForwardOpaque,
    kCameraEventAfterForwardOpaque,
    kCameraEventBeforeImageEffectsOpaque,
    kCameraEventAfterImageEffectsOpaque,
    kCameraEventBeforeSkybox,
    kCameraEventAfterSkybox,
    kCameraEventBeforeForwardAlpha,
    kCameraEventAfterForwardAlpha,
    kCameraEventBeforeImageEffects,
    kCameraEventAfterImageEffects,
    kCameraEventAfterEverything,
    kCameraEventBeforeReflections,
    kCameraEventAfterReflections,
    kCameraEventCount,
};

enum RenderCommand
{
    kCommandDrawRenderer = 0,
    kCommandDrawMesh = 1,
    kCommandDrawProcedural = 2,
    kCommandDrawProceduralIndirect = 3,
    kCommandSetRenderTarget = 4,
    kCommandSetRenderTargetMulti = 5,
    kCommandBlit = 6,
    kCommandClearTarget = 7,
    kCommandAcquireTempTexture = 8,
    kCommandReleaseTempTexture = 9,
    kCommandSetGlobalFloat = 10,
    kCommandSetGlobalVector = 11,
    kCommandSetGlobalMatrix = 12,
    kCommandSetGlobalTexture = 13,
    kCommandPluginCallback = 14,
};

// A render target named by a texture reference, a built-in type (0 none, 1 the active target, 2 the
// camera's current target, 3-14 the render loop's slots) or a temporary's name id.
struct RenderTargetIdentifier
{
    int32_t texture = 0;
    int32_t builtin = 0;
    int32_t nameID = -1;
};

typedef void (*RenderPluginCallback)(int eventID);
// Plug-in callbacks a buffer may call: only registered ones run.
void RegisterRenderPluginCallback(RenderPluginCallback callback);
void UnregisterRenderPluginCallback(RenderPluginCallback callback);

class RenderingCommandBuffer
{
public:
    explicit RenderingCommandBuffer(const std::string& name = "");
    void Retain() { m_RefCount.fetch_add(1); }
    // Destroys the buffer when the last reference goes.
    void Release();
    const std::string& GetName() const { return m_Name; }

    // ---- Recording ----
    void DrawRenderer(int rendererInstanceID, int materialInstanceID, int subMesh, int pass);
    void DrawMesh(const Matrix4x4f& matrix, int meshInstanceID, int materialInstanceID, int subMesh, int pass);
    // Vertices the material's shader makes up itself (topology as GfxPrimitiveType), with the counts given
    // or read from a GPU buffer's arguments.
    void DrawProcedural(const Matrix4x4f& matrix, int materialInstanceID, int pass, int topology, int vertexCount,
                        int instanceCount);
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int materialInstanceID, int pass, int topology,
                                uint32_t argumentBuffer, int argumentOffset);
    // Copies the source into the destination, or draws it there through a material's pass (-1: all).
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, int materialInstanceID = 0,
              int pass = -1);
    void SetRenderTarget(const RenderTargetIdentifier& target, int mipLevel = 0, int cubeFace = -1);
    void ClearRenderTarget(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void GetTemporaryRT(int nameID, int width, int height, int depthFormat = 0, int filterMode = 0, int colorFormat = 7,
                        int readWrite = 0, int antiAliasing = 1);
    void ReleaseTemporaryRT(int nameID);
    void SetGlobalFloat(int nameID, float value);
    void SetGlobalVector(int nameID, const Vector4f& value);
    void SetGlobalMatrix(int nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int nameID, const RenderTargetIdentifier& texture);
    void IssuePluginEvent(RenderPluginCallback callback, int eventID);
    void Clear() { m_Commands.clear(); }
    // The raw stream (for buffers recorded elsewhere).
    std::vector<uint8_t>& GetCommands() { return m_Commands; }

    void Execute(RenderLoopContext* context);
    // Returns the temporaries still held to the pool.
    void ReleaseTemporaries();
    int GetTemporaryCount() const { return int(m_Temporaries.size()); }

private:
    ~RenderingCommandBuffer() = default;
    void Align(size_t alignment);
    void Put(const void* data, size_t size);
    template<class T> void Put(const T& value) { Put(&value, sizeof(T)); }
    void BeginCommand(int command);
    void PutIdentifier(const RenderTargetIdentifier& id);
    // A property and a value count of zero.
    void PutNoPropertyBlock();
    void PutProcedural(int command, const Matrix4x4f& matrix, int material, int pass, int topology, int32_t first, int32_t second);
    bool Resolve(const RenderTargetIdentifier& id, const char* label, RenderTexture*& texture, RenderLoopContext* context);

    std::vector<uint8_t> m_Commands;
    std::vector<std::pair<int32_t, RenderTexture*>> m_Temporaries;
    std::string m_Name;
    std::atomic<int> m_RefCount{1};
};

// A light's buffers, run at its shadow events (LightEvent); the list takes a reference.
class Light;
void AddLightCommandBuffer(Light& light, int event, RenderingCommandBuffer* buffer);
void RemoveLightCommandBuffer(Light& light, int event, RenderingCommandBuffer* buffer);
void ExecuteLightCommandBuffers(Light& light, int event, RenderLoopContext* context);

class CameraCommandBuffers
{
public:
    ~CameraCommandBuffers() { RemoveAll(); }
    // The list takes a reference.
    void Add(CameraEvent event, RenderingCommandBuffer* buffer);
    void Remove(CameraEvent event, RenderingCommandBuffer* buffer);
    int GetCount(CameraEvent event) const { return int(m_Lists[event].size()); }
    void Execute(CameraEvent event, RenderLoopContext& context);
    void ReleaseAllTemporaries();
    void RemoveAll();

private:
    std::vector<RenderingCommandBuffer*> m_Lists[kCameraEventCount];
};
