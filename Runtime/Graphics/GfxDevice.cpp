#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/ClearQuadHook.h"

#include "Runtime/Core/ModuleInterfaces.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/ImmediateMode.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
std::atomic<GfxDevice*> gDevice{nullptr};
std::atomic<GfxDevice*> gRealDevice{nullptr};
std::atomic<uint32_t> gThreadingMode{0};
std::thread::id gRenderThread;
// The first id handed out is 11.
std::atomic<uint32_t> gTextureIDCounter{10};
std::atomic<uint32_t> gComputeBufferIDCounter{0};
GfxDeviceFactory gGLESFactory = nullptr;
GpuDriverInfoReader gDriverInfoReader = nullptr;
}

// ---- Shared records ----------------------------------------------------------------------------

int GetPrimitiveCount(int count, GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return std::max(count - 2, 0);
    case kPrimitiveQuads: return (count / 4) * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return std::max(count - 1, 0);
    case kPrimitivePoints: return count;
    }
    return 0;
}

BuiltinParamValues::BuiltinParamValues()
{
    for (Vector4f& v : vectors)
        v = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (Matrix4x4f& m : matrices)
        m.SetZero();
    // The eight light positions.
    for (int i = 8; i < 16; ++i)
        vectors[i].x = 1.0f;
}

int GetShaderChannelByName(const char* name)
{
    static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    if (name == nullptr)
        return -1;
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (int i = 0; i < 8; ++i)
        if (upper == kNames[i])
            return i;
    return -1;
}

void FlipRectY(RectInt& rect, int targetHeight)
{
    const int t = targetHeight - rect.y;
    const int newY = std::max(0, std::min(t - rect.height, t));
    const int top = std::max(t - rect.height, t);
    rect.y = newY;
    rect.height = std::max(top - newY, 0);
}

bool IsOpenGLRenderer(int renderer)
{
    return renderer >= 8 && renderer - 8 < 32 && ((521u >> (renderer - 8)) & 1u) != 0;
}

// ---- Statistics --------------------------------------------------------------------------------

uint64_t GetGfxStatsTicks()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

double GetGfxStatsTime()
{
    return double(GetGfxStatsTicks()) * 1e-9;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backColor, int resolvedColor, int depth, int sampleCount)
{
    screenWidth = width;
    screenHeight = height;
    if (backColor >= 0)
        backColorBytes = backColor;
    if (resolvedColor >= 0)
        resolvedColorBytes = resolvedColor;
    if (depth >= 0)
        depthBytes = depth;
    if (sampleCount >= 0)
        samples = sampleCount;
    const int64_t bytes = int64_t(width) * height * (resolvedColorBytes + std::max(samples, 1) * (backColorBytes + depthBytes));
    screenBytes = int32_t(bytes);
}

void GfxDeviceStats::ResetFrame()
{
    renderTargetChanges = 0;
    vertexBufferUploads = vertexBufferUploadBytes = indexBufferUploads = indexBufferUploadBytes = 0;
    drawCalls = 0;
    ranges = primitives = primitives2 = vertices = 0;
    draws = objectsDrawn = drawPrimitives = drawVertices = 0;
    batches = batchedDraws = batchedPrimitives = batchedVertices = 0;
    setPassCalls = 0;
    dynamicBatchingTicks = 0;
    shadowCasterDraws = 0;
    clearTicks = 0;
}

void GfxDeviceStats::CopyFrameFieldsFrom(const GfxDeviceStats& o)
{
    renderTargetChanges = o.renderTargetChanges;
    vertexBufferUploads = o.vertexBufferUploads;
    vertexBufferUploadBytes = o.vertexBufferUploadBytes;
    indexBufferUploads = o.indexBufferUploads;
    indexBufferUploadBytes = o.indexBufferUploadBytes;
    drawCalls = o.drawCalls;
    ranges = o.ranges;
    primitives = o.primitives;
    primitives2 = o.primitives2;
    vertices = o.vertices;
    draws = o.draws;
    objectsDrawn = o.objectsDrawn;
    drawPrimitives = o.drawPrimitives;
    drawVertices = o.drawVertices;
    batches = o.batches;
    batchedDraws = o.batchedDraws;
    batchedPrimitives = o.batchedPrimitives;
    batchedVertices = o.batchedVertices;
    setPassCalls = o.setPassCalls;
    dynamicBatchingTicks = o.dynamicBatchingTicks;
    shadowCasterDraws = o.shadowCasterDraws;
    clearTicks = o.clearTicks;
    clientFrameTime = o.clientFrameTime;
    renderThreadFrameTime = o.renderThreadFrameTime;
}

// ---- The device --------------------------------------------------------------------------------

GfxDevice::GfxDevice(GfxDeviceRenderer renderer) : m_Renderer(renderer)
{
    for (int i = 0; i < kShaderStageCount; ++i)
        m_BuiltinMatrixBindings[i] = m_DummyMatrixBindings;
    m_IndexBufferList.prev = m_IndexBufferList.next = &m_IndexBufferList;
    m_VertexBufferList.prev = m_VertexBufferList.next = &m_VertexBufferList;
    m_Immediate = ZORVO_NEW(ImmediateModeRecorder, kMemGfxDevice)(*this);
    m_GeometryJobs = ZORVO_NEW(GeometryJobTable, kMemGfxDevice)();
}

void DestroyDynamicBatchState(DynamicBatchState* state);

GfxDevice::~GfxDevice()
{
    SyncAllGeometryJobs();
    DestroyDynamicBatchState(m_Batch);
    m_Batch = nullptr;
    if (m_DynamicVBO != nullptr)
        ZORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
    ZORVO_DELETE(m_GeometryJobs, kMemGfxDevice);
    m_GeometryJobs = nullptr;
    // Backends normally released the recorder already; a device that never did lets it go here
    // without touching its (already destroyed) buffer operations.
    if (m_Immediate != nullptr)
        ZORVO_DELETE(m_Immediate, kMemGfxDevice);
    m_Immediate = nullptr;
    // Whatever buffers are still listed belong to the backend, which is gone: unlink them.
    while (m_IndexBufferList.next != &m_IndexBufferList)
        m_IndexBufferList.next->RemoveFromList();
    while (m_VertexBufferList.next != &m_VertexBufferList)
        m_VertexBufferList.next->RemoveFromList();
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForceCullMode = -1;
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentVertex();
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinParamValues.vectors[BuiltinParamValues::kProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& proj = m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixProj];
    proj[5] = -proj[5];
    proj[13] = -proj[13];
    // The combined view-projection follows the flipped projection, as it does when either is set.
    MultiplyMatrices4x4(proj, m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixView],
                        m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixViewProj]);
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    SetInvertWinding((transformType & 4) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLClipSpace, bool invertY) const
{
    if (usesOpenGLClipSpace)
        return;
    if (invertY)
    {
        m[1] = -m[1];
        m[5] = -m[5];
        m[9] = -m[9];
        m[13] = -m[13];
    }
    for (int c = 0; c < 4; ++c)
        m.Get(2, c) = 0.5f * m.Get(2, c) + 0.5f * m.Get(3, c);
}

void GfxDevice::SetLODFade(float fade)
{
    const float f = std::floor(16.0f * fade);
    const float q = f > 15.0f ? 0.9375f : f / 16.0f;
    m_BuiltinParamValues.vectors[BuiltinParamValues::kLODFade] = Vector4f(fade, q, 0.0f, 0.0f);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr)
        ZORVO_DELETE(program, kMemGfxDevice);
}

void GfxDevice::AddBatchingStats(int primitives, int vertices, int batchedDraws)
{
    ++m_Stats.batches;
    m_Stats.batchedDraws += batchedDraws;
    m_Stats.batchedPrimitives += primitives;
    m_Stats.batchedVertices += vertices;
}

void GfxDevice::AddDrawCallStats(int primitives, int vertices, int batchedDraws)
{
    m_Stats.AddDrawCall(batchedDraws, primitives, vertices);
}

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release(kMemVertexData);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        data->Release(kMemTexture);
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* arg)
{
    if (arg != nullptr)
        arg->Release(kMemGfxDevice);
}

int GfxDevice::GetCurrentTargetWidth() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs != nullptr ? rs->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs != nullptr ? rs->height : 0;
}

void GfxDevice::SetBackBufferColorSurface(RenderSurfaceBase* rs)
{
    if (m_BackBufferColor != nullptr)
        AliasRenderSurface(m_BackBufferColor, rs);
}

void GfxDevice::SetBackBufferDepthSurface(RenderSurfaceBase* rs)
{
    if (m_BackBufferDepth != nullptr)
        AliasRenderSurface(m_BackBufferDepth, rs);
}

// Render textures are limited by the largest texture the device takes; the capability record is
// the backend's, which answers through its own override. The base knows no limit beyond this.
bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int, int) const
{
    return width > 0 && height > 0;
}

TextureID GfxDevice::CreateTextureID()
{
    return gTextureIDCounter.fetch_add(1) + 1;
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return gComputeBufferIDCounter.fetch_add(1) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension)
{
    if (TextureIdMap* map = GetTextureIdMap())
        map->Insert(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    if (TextureIdMap* map = GetTextureIdMap())
        map->Erase(texture);
}

void GfxDevice::FinishDynamicVBOFrame()
{
    GetDynamicVBO().NewFrame();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.timing = true;
    m_Stats.frameStartTime = GetGfxStatsTime();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.timing = false;
    m_Stats.clientFrameTime += float(GetGfxStatsTime() - m_Stats.frameStartTime);
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    (void)eventID;
    // No native render plugin registers an event callback in this program: nothing to call.
}

void GfxDevice::IssuePluginEventAndCallback(void (*callback)(int), int eventID)
{
    BeginPluginRendering();
    if (callback != nullptr)
        callback(eventID);
    EndPluginRendering();
}

void GfxDevice::ReleaseDeviceResources()
{
    if (m_Immediate != nullptr)
    {
        m_Immediate->ReleaseBuffers();
        ZORVO_DELETE(m_Immediate, kMemGfxDevice);
        m_Immediate = nullptr;
    }
    for (VertexBuffer*& vb : m_DefaultVertexStreams)
    {
        if (vb != nullptr)
            DeleteVertexBuffer(vb);
        vb = nullptr;
    }
}

namespace
{
void LinkAtTail(ListElement& head, ListElement* element)
{
    element->RemoveFromList();
    element->prev = head.prev;
    element->next = &head;
    head.prev->next = element;
    head.prev = element;
}

int CountList(const ListElement& head)
{
    int n = 0;
    for (const ListElement* e = head.next; e != &head; e = e->next)
        ++n;
    return n;
}
}

void GfxDevice::RegisterIndexBuffer(IndexBuffer* buffer) { LinkAtTail(m_IndexBufferList, buffer); }
void GfxDevice::RegisterVertexBuffer(VertexBuffer* buffer) { LinkAtTail(m_VertexBufferList, buffer); }
void GfxDevice::UnregisterIndexBuffer(IndexBuffer* buffer) { buffer->RemoveFromList(); }
void GfxDevice::UnregisterVertexBuffer(VertexBuffer* buffer) { buffer->RemoveFromList(); }
int GfxDevice::CountIndexBuffers() const { return CountList(m_IndexBufferList); }
int GfxDevice::CountVertexBuffers() const { return CountList(m_VertexBufferList); }

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

VertexStreamSource GfxDevice::GetDefaultVertexStream(int kind, uint32_t vertexCount)
{
    kind = kind == 1 ? 1 : 0;
    uint32_t n = std::max<uint32_t>(vertexCount, 1);
    VertexBuffer*& vb = m_DefaultVertexStreams[kind];
    if (vb == nullptr)
        vb = CreateVertexBuffer();
    if (vb != nullptr && vb->size < int64_t(8) * n)
    {
        uint32_t rounded = 1;
        while (rounded < n)
            rounded <<= 1;
        const uint32_t a = kind == 1 ? 0x00FF0000u : 0xFFFFFFFFu;
        const uint32_t b = kind == 1 ? 0x000000FFu : 0u;
        uint32_t* data = static_cast<uint32_t*>(ZORVO_MALLOC(kMemTempAlloc, size_t(rounded) * 8));
        for (uint32_t i = 0; i < rounded; ++i)
        {
            data[i * 2] = a;
            data[i * 2 + 1] = b;
        }
        UpdateVertexBuffer(vb, 0, 1, int(rounded * 8), data, 0);
        ZORVO_FREE(kMemTempAlloc, data);
    }
    VertexStreamSource source;
    source.buffer = vb;
    source.stride = 8;
    return source;
}

void GfxDevice::SetBuiltinMatrixBindings(int stage, const BuiltinInstanceMatrixBinding* bindings)
{
    m_BuiltinMatrixBindings[stage] = bindings != nullptr ? bindings : m_DummyMatrixBindings;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                                               const uint8_t* const*)
{
    LogMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0, __FILE__, __LINE__,
               kModeError, 0);
}

void GfxThreadableDevice::ReleaseDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        ZORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
}

// ---- Access and creation -----------------------------------------------------------------------

GfxDevice* GetGfxDevicePtr() { return gDevice.load(); }
GfxDevice& GetGfxDevice() { return *gDevice.load(); }
GfxDevice& GetGfxDevice2() { return *gDevice.load(); }
bool IsGfxDeviceCreated() { return gDevice.load() != nullptr; }
void SetGfxDevice(GfxDevice* device) { gDevice.store(device); }

GfxDevice* GetRealGfxDevicePtr()
{
    GfxDevice* real = gRealDevice.load();
    return real != nullptr ? real : gDevice.load();
}
GfxDevice& GetRealGfxDevice() { return *GetRealGfxDevicePtr(); }
GfxDevice& GetRealGfxDevice2() { return *GetRealGfxDevicePtr(); }

void SetRealGfxDevice(GfxDevice* device)
{
    gRealDevice.store(device);
    SetRenderThreadToCurrent();
}

void SetRenderThreadToCurrent() { gRenderThread = std::this_thread::get_id(); }
bool IsRenderThread() { return gRenderThread == std::this_thread::get_id(); }

void DestroyRealGfxDevice()
{
    GfxDevice* real = gRealDevice.exchange(nullptr);
    if (real != nullptr)
        ZORVO_DELETE(real, kMemGfxDevice);
}

namespace
{
ClearQuadHook gClearQuadHook = nullptr;
}

void SetClearQuadHook(ClearQuadHook hook) { gClearQuadHook = hook; }
ClearQuadHook GetClearQuadHook() { return gClearQuadHook; }

void SetGfxThreadingMode(uint32_t mode) { gThreadingMode.store(mode); }
uint32_t GetGfxThreadingMode() { return gThreadingMode.load(); }

void SetGLESGfxDeviceFactory(GfxDeviceFactory factory) { gGLESFactory = factory; }

GfxDevice* CreateRealGfxDevice(int renderer)
{
    if (renderer == RendererNull)
        return ZORVO_NEW(NullGfxDevice, kMemGfxDevice)();
    if (IsOpenGLRenderer(renderer) && gGLESFactory != nullptr)
        return gGLESFactory(renderer);
    return nullptr;
}

void DestroyGfxDevice(GfxDevice* device)
{
    if (device != nullptr)
        ZORVO_DELETE(device, kMemGfxDevice);
}

bool InitializeGfxDevice(int renderingAPI)
{
    SetGfxThreadingMode(0);
    int renderer = RendererNull;
    switch (renderingAPI)
    {
    case 2: renderer = RendererOpenGLES20; break;
    case 3: renderer = RendererOpenGLES3x; break;
    case 4: renderer = RendererMetal; break;
    default: renderer = RendererNull; break;
    }
    GfxDevice* device = renderer == RendererNull ? nullptr : CreateRealGfxDevice(renderer);
    SetGfxDevice(device);
    // A project set to linear renders linear only where the device has sRGB textures and targets.
    SetLinearRenderingCapabilityQuery([] { return GetGfxDevicePtr() != nullptr && gGraphicsCaps.gles.hasSRGB; });
    CreateTextureIdMap();
    return device != nullptr;
}

bool ReadbackImageTopRowFirst(GfxDevice& device, int x, int y, int width, int height, uint8_t* rgbaPixels)
{
    if (width <= 0 || height <= 0 || rgbaPixels == nullptr)
        return false;
    ImageDescriptor image = ImageView(4, width, height, width * 4, rgbaPixels);
    if (!device.ReadbackImage(image, x, y, width, height, 0, 0))
        return false;
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    for (int r = 0; r < height / 2; ++r)
    {
        uint8_t* a = rgbaPixels + row * size_t(r);
        uint8_t* b = rgbaPixels + row * size_t(height - 1 - r);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

// ---- GPU requirement check ---------------------------------------------------------------------

std::string GetGpuRequirementError(int renderer, const GpuDriverInfo& driver)
{
    const int version = driver.majorVersion * 10 + driver.minorVersion;
    const char* name = driver.rendererString.c_str();
    if (renderer == RendererOpenGLES20 || renderer == RendererOpenGLES3x)
    {
        switch (driver.level)
        {
        case 1:
            if (version > 19)
                return std::string();
            return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        case 2:
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", name);
            if (version > 29)
                return std::string();
            return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        case 3:
        case 4:
            if (version > 30)
                return std::string();
            return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        default:
            return std::string();
        }
    }
    if (renderer == RendererOpenGLCore && version <= 31)
        return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", name,
                      driver.majorVersion, driver.minorVersion);
    return std::string();
}

void SetGpuDriverInfoReader(GpuDriverInfoReader reader) { gDriverInfoReader = reader; }

std::string CheckGPUSupport()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !IsOpenGLRenderer(device->GetRenderer()))
        return std::string();
    GpuDriverInfo driver;
    driver.level = device->GetDeviceLevel();
    // The OpenGL ES module reads the driver's version and renderer strings; without it only the
    // level is known.
    if (gDriverInfoReader != nullptr)
        gDriverInfoReader(driver);
    return GetGpuRequirementError(device->GetRenderer(), driver);
}
