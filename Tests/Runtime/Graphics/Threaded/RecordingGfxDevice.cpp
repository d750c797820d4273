#include "Tests/Runtime/Graphics/Threaded/RecordingGfxDevice.h"

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Memory/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/ImageDescriptor.h"

namespace
{
std::string RecFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string RecFormat(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
}

uint32_t RecordingChecksum(const void* data, size_t size)
{
    uint32_t hash = 2166136261u;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size && bytes != nullptr; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

RecordingGfxDevice::RecordingGfxDevice()
{
    m_Names[m_BackBufferColor] = "bbColor";
    m_Names[m_BackBufferDepth] = "bbDepth";
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // The buffers this device made (dynamic vertex buffer, default streams) go back through its own
    // deletion while it is still whole.
    SyncAllGeometryJobs();
    if (m_DynamicVBO != nullptr)
        ZORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
    ReleaseDeviceResources();
    for (VertexDeclaration* decl : m_Declarations)
        delete decl;
}

std::vector<std::string> RecordingGfxDevice::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
}

void RecordingGfxDevice::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.clear();
}

void RecordingGfxDevice::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.push_back(line);
}

std::string RecordingGfxDevice::Name(const void* object, const char* kind)
{
    if (object == nullptr)
        return "null";
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Names.find(object);
    if (found != m_Names.end())
        return found->second;
    std::string name = std::string(kind) + std::to_string(++m_Counts[kind]);
    m_Names[object] = name;
    return name;
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    Log(RecFormat("Clear(%u, %g %g %g %g, %g, %d)", clearFlags, color.r, color.g, color.b, color.a, depth, stencil));
}

const DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    const DeviceBlendState* result = NullGfxDevice::CreateBlendState(state);
    Log(RecFormat("CreateBlendState(mask %u, src %d) -> %s", state.renderTargetWriteMask, state.srcBlend,
                  Name(result, "blend").c_str()));
    return result;
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state) { Log("SetBlendState(" + Name(state, "blend") + ")"); }
void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state) { Log("SetDepthState(" + Name(state, "depth") + ")"); }
void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Log("SetStencilState(" + Name(state, "stencil") + ", " + std::to_string(stencilRef) + ")");
}
void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state) { Log("SetRasterState(" + Name(state, "raster") + ")"); }
void RecordingGfxDevice::SetWireframe(bool wire) { Log(RecFormat("SetWireframe(%d)", int(wire))); }

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& m)
{
    NullGfxDevice::SetWorldMatrix(m);
    Log(RecFormat("SetWorldMatrix(%08x)", RecordingChecksum(&m, sizeof(m))));
}
void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& m)
{
    NullGfxDevice::SetViewMatrix(m);
    Log(RecFormat("SetViewMatrix(%08x)", RecordingChecksum(&m, sizeof(m))));
}
void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& m)
{
    NullGfxDevice::SetProjectionMatrix(m);
    Log(RecFormat("SetProjectionMatrix(%08x)", RecordingChecksum(&m, sizeof(m))));
}
void RecordingGfxDevice::SetViewport(const RectInt& r) { Log(RecFormat("SetViewport(%d %d %d %d)", r.x, r.y, r.width, r.height)); }
void RecordingGfxDevice::SetScissorRect(const RectInt& r)
{
    Log(RecFormat("SetScissorRect(%d %d %d %d)", r.x, r.y, r.width, r.height));
}
void RecordingGfxDevice::DisableScissor() { Log("DisableScissor()"); }

void RecordingGfxDevice::SetTextures(int stage, int count, const GfxTextureParam* textures)
{
    std::string line = RecFormat("SetTextures(%d", stage);
    for (int i = 0; i < count; ++i)
        line += RecFormat(", %d/%d/%d", textures[i].textureUnit, textures[i].samplerIndex, int(textures[i].textureID));
    Log(line + ")");
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode,
                                          int anisoLevel, float mipBias, bool hasMipMap, int colorSpace)
{
    Log(RecFormat("SetTextureParams(%d, %d, %d, %d, %d, %g, %d, %d)", int(texture), int(dim), filterMode, wrapMode,
                  anisoLevel, mipBias, int(hasMipMap), colorSpace));
}

std::vector<std::vector<uint8_t>> RecordingGfxDevice::ShaderValues() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ShaderValues;
}

void RecordingGfxDevice::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                              const GpuProgramParameters* const params[kShaderStageCount],
                                              const uint8_t* const paramBuffers[kShaderStageCount])
{
    {
        const int size0 = params[0] && paramBuffers[0] ? params[0]->GetValueBufferSize() : 0;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ShaderValues.emplace_back(paramBuffers[0], paramBuffers[0] + size0);
    }
    std::string line = "SetShaders(";
    for (int i = 0; i < kShaderStageCount; ++i)
    {
        const int size = params[i] && paramBuffers[i] ? params[i]->GetValueBufferSize() : 0;
        line += RecFormat("%s%p:%08x", i ? ", " : "", (void*)programs[i], RecordingChecksum(paramBuffers[i], size_t(size)));
    }
    Log(line + ")");
}

IndexBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    IndexBuffer* buffer = new IndexBuffer();
    Log("CreateIndexBuffer() -> " + Name(buffer, "ib"));
    return buffer;
}

void RecordingGfxDevice::UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int label, int size, const void* data,
                                           uint32_t flags)
{
    buffer->size = size;
    Log(RecFormat("UpdateIndexBuffer(%s, %d, %d, %d, %08x, %u)", Name(buffer, "ib").c_str(), usageMode, label, size,
                  RecordingChecksum(data, data ? size_t(size) : 0), flags));
}

void RecordingGfxDevice::DeleteIndexBuffer(IndexBuffer* buffer)
{
    Log("DeleteIndexBuffer(" + Name(buffer, "ib") + ")");
    delete buffer;
}

VertexBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    VertexBuffer* buffer = new VertexBuffer();
    Log("CreateVertexBuffer() -> " + Name(buffer, "vb"));
    return buffer;
}

void RecordingGfxDevice::UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int label, int size, const void* data,
                                            uint32_t flags)
{
    buffer->size = size;
    std::vector<uint8_t>& store = m_VertexData[buffer];
    store.assign(size_t(size), 0);
    if (data != nullptr)
        std::memcpy(store.data(), data, size_t(size));
    Log(RecFormat("UpdateVertexBuffer(%s, %d, %d, %d, %08x, %u)", Name(buffer, "vb").c_str(), usageMode, label, size,
                  RecordingChecksum(data, data ? size_t(size) : 0), flags));
}

void* RecordingGfxDevice::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size)
{
    Log(RecFormat("BeginVertexBufferWrite(%s, %d, %d)", Name(buffer, "vb").c_str(), offset, size));
    return m_VertexData[buffer].data() + offset;
}

void RecordingGfxDevice::EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten)
{
    const std::vector<uint8_t>& store = m_VertexData[buffer];
    Log(RecFormat("EndVertexBufferWrite(%s, %d, %08x)", Name(buffer, "vb").c_str(), bytesWritten,
                  RecordingChecksum(store.data(), store.size())));
}

void RecordingGfxDevice::DeleteVertexBuffer(VertexBuffer* buffer)
{
    Log("DeleteVertexBuffer(" + Name(buffer, "vb") + ")");
    m_VertexData.erase(buffer);
    delete buffer;
}

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    VertexDeclaration* decl = new VertexDeclaration();
    m_Declarations.push_back(decl);
    Log(RecFormat("GetVertexDeclaration(%08x) -> %s", RecordingChecksum(&layout, sizeof(layout)),
                  Name(decl, "decl").c_str()));
    return decl;
}

void RecordingGfxDevice::DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* decl,
                                     const Quillon::ChannelAssigns& channels)
{
    std::string line = "DrawBuffers(" + Name(ib, "ib");
    for (int i = 0; i < streamCount; ++i)
        line += ", " + Name(streams[i].buffer, "vb") + "/" + std::to_string(streams[i].stride);
    line += RecFormat(", ranges %08x, ", RecordingChecksum(ranges, sizeof(DrawBuffersRange) * size_t(rangeCount)));
    line += Name(decl, "decl") + RecFormat(", %08x)", RecordingChecksum(&channels, sizeof(channels)));
    Log(line);
}

void RecordingGfxDevice::SetRenderTargets(const RenderSurfaceSetup& setup)
{
    std::string line = "SetRenderTargets(";
    for (int i = 0; i < setup.colorCount; ++i)
        line += Name(setup.color[i], "rs") + ", ";
    Log(line + "depth " + Name(setup.depth, "rs") + RecFormat(", face %d)", setup.cubeFace));
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                                 int depth, TextureDimension dim,
                                                                 RenderTextureFormat format, uint32_t createFlags)
{
    RenderSurfaceHandle rs =
        NullGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, createFlags);
    Log(RecFormat("CreateRenderColorSurface(%d, %d, %d, %d, %d, %d, %d, %u) -> ", int(texture), width, height, samples,
                  depth, int(dim), int(format), createFlags) +
        Name(rs, "rs"));
    return rs;
}

void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    Log("DestroyRenderSurface(" + Name(rs, "rs") + ")");
    NullGfxDevice::DestroyRenderSurface(rs);
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                         int usageMode, int colorSpace)
{
    Log(RecFormat("UploadTexture2D(%d, %d, %08x, %d, %d, %d, %d, %d, %u, %d, %d)", int(texture), int(dim),
                  RecordingChecksum(data, size_t(dataSize)), dataSize, width, height, format, mipCount, uploadFlags,
                  usageMode, colorSpace));
}

void RecordingGfxDevice::DeleteTexture(TextureID texture) { Log(RecFormat("DeleteTexture(%d)", int(texture))); }
void RecordingGfxDevice::BeginFrame() { Log("BeginFrame()"); }
void RecordingGfxDevice::EndFrame() { Log("EndFrame()"); }
void RecordingGfxDevice::PresentBackBuffer() { Log("PresentBackBuffer()"); }
void RecordingGfxDevice::FinishRendering() { Log("FinishRendering()"); }

void RecordingGfxDevice::ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels)
{
    Log(RecFormat("ImmediateBegin(%d, %08x)", int(type), channels ? RecordingChecksum(channels, sizeof(*channels)) : 0u));
}
void RecordingGfxDevice::ImmediateVertex(float x, float y, float z) { Log(RecFormat("ImmediateVertex(%g, %g, %g)", x, y, z)); }
void RecordingGfxDevice::ImmediateEnd() { Log("ImmediateEnd()"); }

bool RecordingGfxDevice::ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                                       int destY)
{
    Log(RecFormat("ReadbackImage(%d, %d, %d, %d, %d, %d)", left, bottom, width, height, destX, destY));
    if (image.data != nullptr)
        std::memset(image.data, 0x5A, size_t(image.rowBytes) * size_t(image.height));
    return true;
}

void RecordingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    Log(RecFormat("SetGlobalDepthBias(%g, %g)", bias, slopeBias));
}
void RecordingGfxDevice::SetTextureName(TextureID texture, const char* name)
{
    Log(RecFormat("SetTextureName(%d, \"%s\")", int(texture), name));
}
void RecordingGfxDevice::IssuePluginEvent(int eventID) { Log(RecFormat("IssuePluginEvent(%d)", eventID)); }
void RecordingGfxDevice::AcquireThreadOwnership() { Log("AcquireThreadOwnership()"); }
void RecordingGfxDevice::ReleaseThreadOwnership() { Log("ReleaseThreadOwnership()"); }

ComputeProgramHandle RecordingGfxDevice::CreateComputeProgram(const uint8_t* code, int size)
{
    ComputeProgramHandle handle = reinterpret_cast<ComputeProgramHandle>(m_NextHandle += 16);
    Log(RecFormat("CreateComputeProgram(%08x, %d) -> ", RecordingChecksum(code, size_t(size)), size) + Name(handle, "cs"));
    return handle;
}

void RecordingGfxDevice::DestroyComputeProgram(ComputeProgramHandle& program)
{
    Log("DestroyComputeProgram(" + Name(program, "cs") + ")");
    program = nullptr;
}

void RecordingGfxDevice::SetComputeProgram(ComputeProgramHandle program) { Log("SetComputeProgram(" + Name(program, "cs") + ")"); }

void RecordingGfxDevice::DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z)
{
    Log("DispatchComputeProgram(" + Name(program, "cs") + RecFormat(", %d, %d, %d)", x, y, z));
}

void RecordingGfxDevice::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out)
{
    std::string line = "CreateComputeConstantBuffers(";
    for (int i = 0; i < count; ++i)
    {
        out[i] = reinterpret_cast<ConstantBufferHandle>(m_NextHandle += 16);
        line += RecFormat("%d ", sizes[i]) + Name(out[i], "cb") + (i + 1 < count ? ", " : "");
    }
    Log(line + ")");
}

void RecordingGfxDevice::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers)
{
    std::string line = "DestroyComputeConstantBuffers(";
    for (int i = 0; i < count; ++i)
        line += Name(buffers[i], "cb") + (i + 1 < count ? ", " : "");
    Log(line + ")");
}

void RecordingGfxDevice::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                                      int dataSize, const uint8_t* data, const int* sizes,
                                                      const int* offsets, const int* bindPoints)
{
    std::string line = RecFormat("UpdateComputeConstantBuffers(%u, %08x", dirtyMask, RecordingChecksum(data, size_t(dataSize)));
    for (int i = 0; i < count; ++i)
        line += ", " + Name(buffers[i], "cb") + RecFormat(" %d/%d/%d", sizes[i], offsets[i], bindPoints[i]);
    Log(line + ")");
}

void RecordingGfxDevice::UpdateComputeResources(int count, const ComputeResourceBinding* resources)
{
    Log(RecFormat("UpdateComputeResources(%d, %08x)", count,
                  RecordingChecksum(resources, sizeof(ComputeResourceBinding) * size_t(count))));
}

void RecordingGfxDevice::BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels,
                                              uint32_t stride, VertexDeclaration* decl, int maxVertices, int maxIndices,
                                              GfxPrimitiveType topology)
{
    Log(RecFormat("BeginDynamicBatching(%08x, %u, %u, %s, %d, %d, %d)", RecordingChecksum(&channels, sizeof(channels)),
                  availableChannels, stride, Name(decl, "decl").c_str(), maxVertices, maxIndices, int(topology)));
}

void RecordingGfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                          uint32_t flags)
{
    Log(RecFormat("DynamicBatchMesh(%08x, %08x, %u, %u, %p, %u, %u)", RecordingChecksum(&matrix, sizeof(matrix)),
                  RecordingChecksum(&vertices, sizeof(vertices)), firstVertex, vertexCount, (const void*)indices,
                  indexCount, flags));
}

void RecordingGfxDevice::EndDynamicBatching(int transformType)
{
    Log(RecFormat("EndDynamicBatching(%d)", transformType));
}

void RecordingGfxDevice::DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                                uint64_t wordCount, uint64_t vertexCount, uint64_t indexCount)
{
    Log(RecFormat("DynamicBatchBillboards(%08x, %d, %08x, %llu, %llu, %llu)",
                  RecordingChecksum(shapes, size_t(shapeCount > 0 ? shapeCount : 0) * 80), shapeCount,
                  RecordingChecksum(instanceWords, size_t(wordCount) * 4), (unsigned long long)wordCount,
                  (unsigned long long)vertexCount, (unsigned long long)indexCount));
}

void RecordingGfxDevice::DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices,
                                                uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                                const ColorRGBA32& color)
{
    Log(RecFormat("DynamicBatchSpriteMesh(%08x, %p, %u, %p, %u, %08x)", RecordingChecksum(&matrix, sizeof(matrix)),
                  (const void*)vertices, vertexCount, (const void*)indices, indexCount,
                  RecordingChecksum(&color, sizeof(color))));
}

void RecordingGfxDevice::UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& param, int byteSize,
                                              const void* data)
{
    Log(RecFormat("UpdateComputeUniform(%s, %d %d %d %d %d, %d, %08x)", Name(program, "cs").c_str(), param.type,
                  param.location, param.arraySize, param.rows, param.columns, byteSize,
                  RecordingChecksum(data, size_t(byteSize > 0 ? byteSize : 0))));
}
