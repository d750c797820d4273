#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Lighting/Light.h"

#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

namespace
{
std::vector<RenderPluginCallback>& PluginCallbacks()
{
    static std::vector<RenderPluginCallback> callbacks;
    return callbacks;
}

bool IsRegisteredCallback(RenderPluginCallback callback)
{
    const std::vector<RenderPluginCallback>& list = PluginCallbacks();
    return callback != nullptr && std::find(list.begin(), list.end(), callback) != list.end();
}

constexpr int kMaxColorTargets = 8;
constexpr int kPropertyRecordSize = 16;

// Reads the stream with every read checked against the bytes left.
struct CommandReader
{
    const uint8_t* data;
    size_t size;
    size_t offset = 0;

    void Align(size_t alignment) { offset = (offset + alignment - 1) / alignment * alignment; }
    size_t Left() const { return offset <= size ? size - offset : 0; }
    bool Has(size_t bytes) const { return offset <= size && bytes <= size - offset; }
    template<class T>
    T Get()
    {
        T value;
        std::memcpy(&value, data + offset, sizeof(T));
        offset += sizeof(T);
        return value;
    }
    Matrix4x4f GetMatrix()
    {
        Matrix4x4f matrix;
        std::memcpy(matrix.m_Data, data + offset, sizeof(matrix.m_Data));
        offset += sizeof(matrix.m_Data);
        return matrix;
    }
    // A property and value count, then (when both are set) the block's records and values, read in
    // place: values are looked up within the recorded value count only. False when the block runs
    // past the end.
    bool GetPropertyBlock(std::optional<MaterialPropertyBlock>& block)
    {
        const uint32_t propertyCount = Get<uint32_t>();
        const uint32_t valueCount = Get<uint32_t>();
        if (propertyCount == 0 || valueCount == 0)
            return true;
        Align(4);
        const uint64_t blockBytes = uint64_t(propertyCount) * kPropertyRecordSize + uint64_t(valueCount) * 4;
        if (blockBytes > Left())
            return false;
        static_assert(sizeof(MaterialPropertyBlock::Property) == kPropertyRecordSize);
        const uint8_t* records = data + offset;
        block.emplace(reinterpret_cast<const MaterialPropertyBlock::Property*>(records), size_t(propertyCount),
                      reinterpret_cast<const uint32_t*>(records + size_t(propertyCount) * kPropertyRecordSize), size_t(valueCount));
        offset += size_t(blockBytes);
        return true;
    }
    RenderTargetIdentifier GetIdentifier()
    {
        RenderTargetIdentifier id;
        id.texture = Get<int32_t>();
        id.builtin = Get<int32_t>();
        id.nameID = Get<int32_t>();
        return id;
    }
};

template<class T>
T* Resolved(int instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(DerefInstanceID(instanceID)) : nullptr;
}

BaseRenderer* ResolvedRenderer(int instanceID)
{
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    return dynamic_cast<BaseRenderer*>(object);
}

// Passes of a material's active subshader: all (-1) or the one given; false with the message once for
// an index outside them.
bool PassRange(Material& material, int pass, const char* command, int& first, int& end)
{
    Shader* shader = material.GetShader();
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    const int count = form != nullptr && !form->subShaders.empty() ? form->GetActiveSubShader().GetPassCount() : 0;
    if (pass == -1)
    {
        first = 0;
        end = count;
        return true;
    }
    if (pass < 0 || pass >= count)
    {
        LogMessageOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, command).c_str(), 256, 0);
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}

const Quillon::ChannelAssigns* SetPassOf(Material& material, int pass, const MaterialPropertyBlock* block = nullptr)
{
    Shader* shader = material.GetShader();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material.SetPass(pass, globals, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) == nullptr || material.LastPassSkipped())
        return nullptr;
    ApplyGfxShaderValues(block != nullptr ? MaterialSheetWithPropertyBlock(material.GetProperties(), *block) : material.GetProperties(), globals);
    return GetGfxShaderChannelAssigns();
}

// Draws each pass of the material (all, or the one given) that sets up.
template<class Draw>
void DrawPasses(Material* material, int pass, const char* command, const MaterialPropertyBlock* block, Draw draw)
{
    int first = 0, end = 0;
    if (material == nullptr || material->GetShader() == nullptr || !PassRange(*material, pass, command, first, end))
        return;
    for (int p = first; p < end; ++p)
        if (const Quillon::ChannelAssigns* channels = SetPassOf(*material, p, block))
            draw(*channels);
}

void BindGlobalTexture(int nameID, RenderTexture* texture)
{
    SetGlobalRenderTexture(nameID, texture);
}
} // namespace

void RegisterRenderPluginCallback(RenderPluginCallback callback)
{
    if (callback != nullptr && !IsRegisteredCallback(callback))
        PluginCallbacks().push_back(callback);
}

void UnregisterRenderPluginCallback(RenderPluginCallback callback)
{
    std::vector<RenderPluginCallback>& list = PluginCallbacks();
    list.erase(std::remove(list.begin(), list.end(), callback), list.end());
}

// ---- Recording ----

RenderingCommandBuffer::RenderingCommandBuffer(const std::string& name) : m_Name(name) {}

void RenderingCommandBuffer::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

void RenderingCommandBuffer::Align(size_t alignment)
{
    while (m_Commands.size() % alignment != 0)
        m_Commands.push_back(0);
}

void RenderingCommandBuffer::Put(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Commands.insert(m_Commands.end(), bytes, bytes + size);
}

void RenderingCommandBuffer::BeginCommand(int command)
{
    Align(4);
    Put(int32_t(command));
}

void RenderingCommandBuffer::PutNoPropertyBlock()
{
    Put(uint32_t(0));
    Put(uint32_t(0));
}

void RenderingCommandBuffer::PutIdentifier(const RenderTargetIdentifier& id)
{
    Put(id.texture);
    Put(id.builtin);
    Put(id.nameID);
}

void RenderingCommandBuffer::DrawRenderer(int renderer, int material, int subMesh, int pass)
{
    BeginCommand(kCommandDrawRenderer);
    Put(int32_t(renderer));
    Put(int32_t(material));
    Put(int16_t(subMesh));
    Put(int16_t(pass));
}

void RenderingCommandBuffer::DrawMesh(const Matrix4x4f& matrix, int mesh, int material, int subMesh, int pass)
{
    BeginCommand(kCommandDrawMesh);
    Put(matrix.m_Data, sizeof(matrix.m_Data));
    Put(int32_t(mesh));
    Put(int32_t(material));
    Put(int16_t(subMesh));
    Put(int16_t(pass));
    PutNoPropertyBlock();
}

void RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, int material, int pass, int topology, int vertexCount,
                                            int instanceCount)
{
    PutProcedural(kCommandDrawProcedural, matrix, material, pass, topology, vertexCount, instanceCount);
}

void RenderingCommandBuffer::DrawProceduralIndirect(const Matrix4x4f& matrix, int material, int pass, int topology,
                                                    uint32_t argumentBuffer, int argumentOffset)
{
    PutProcedural(kCommandDrawProceduralIndirect, matrix, material, pass, topology, int32_t(argumentBuffer), argumentOffset);
}

// The direct form records a vertex and instance count, the indirect one an argument buffer and offset;
// neither records a property block.
void RenderingCommandBuffer::PutProcedural(int command, const Matrix4x4f& matrix, int material, int pass, int topology, int32_t first,
                                           int32_t second)
{
    BeginCommand(command);
    Put(matrix.m_Data, sizeof(matrix.m_Data));
    Put(int32_t(material));
    Put(int32_t(pass));
    Put(int32_t(topology));
    Put(first);
    Put(second);
    PutNoPropertyBlock();
}

void RenderingCommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, int material,
                                  int pass)
{
    BeginCommand(kCommandBlit);
    PutIdentifier(source);
    PutIdentifier(destination);
    Put(int32_t(material));
    Put(int16_t(pass));
    Put(int16_t(0));
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target, int mipLevel, int cubeFace)
{
    BeginCommand(kCommandSetRenderTarget);
    PutIdentifier(target);
    Put(int32_t(mipLevel));
    Put(int32_t(cubeFace));
}

void RenderingCommandBuffer::ClearRenderTarget(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    BeginCommand(kCommandClearTarget);
    const float c[4] = {color.r, color.g, color.b, color.a};
    Put(c, sizeof(c));
    Put(flags);
    Put(depth);
    Put(stencil);
}

void RenderingCommandBuffer::GetTemporaryRT(int nameID, int width, int height, int depthFormat, int filterMode, int colorFormat,
                                            int readWrite, int antiAliasing)
{
    BeginCommand(kCommandAcquireTempTexture);
    const int32_t values[8] = {nameID, width, height, colorFormat, depthFormat, filterMode, readWrite, antiAliasing};
    Put(values, sizeof(values));
}

void RenderingCommandBuffer::ReleaseTemporaryRT(int nameID)
{
    BeginCommand(kCommandReleaseTempTexture);
    Put(int32_t(nameID));
}

void RenderingCommandBuffer::SetGlobalFloat(int nameID, float value)
{
    BeginCommand(kCommandSetGlobalFloat);
    Put(int32_t(nameID));
    Put(value);
}

void RenderingCommandBuffer::SetGlobalVector(int nameID, const Vector4f& value)
{
    BeginCommand(kCommandSetGlobalVector);
    Put(int32_t(nameID));
    const float v[4] = {value.x, value.y, value.z, value.w};
    Put(v, sizeof(v));
}

void RenderingCommandBuffer::SetGlobalMatrix(int nameID, const Matrix4x4f& value)
{
    BeginCommand(kCommandSetGlobalMatrix);
    Put(int32_t(nameID));
    Put(value.m_Data, sizeof(value.m_Data));
}

void RenderingCommandBuffer::SetGlobalTexture(int nameID, const RenderTargetIdentifier& texture)
{
    BeginCommand(kCommandSetGlobalTexture);
    Put(int32_t(nameID));
    PutIdentifier(texture);
}

void RenderingCommandBuffer::IssuePluginEvent(RenderPluginCallback callback, int eventID)
{
    BeginCommand(kCommandPluginCallback);
    Align(8);
    const uint64_t pointer = uint64_t(reinterpret_cast<uintptr_t>(callback));
    Put(pointer);
    Put(int32_t(eventID));
    Put(int32_t(0));
}

// ---- Execution ----

bool RenderingCommandBuffer::Resolve(const RenderTargetIdentifier& id, const char* label, RenderTexture*& texture, RenderLoopContext* context)
{
    if (id.builtin >= 1 && id.builtin <= 14)
    {
        Camera* camera = GetCurrentCamera();
        texture = nullptr;
        if (camera != nullptr)
            texture = id.builtin == 2 ? camera->GetCurrentTarget()
                                      : (id.builtin == 1 ? nullptr : camera->GetRenderLoop().GetBuiltinTarget(id.builtin));
        if (id.builtin <= 2 || texture != nullptr)
            return true;
        LogMessageOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", id.builtin,
                                    m_Name.c_str(), label)
                           .c_str(),
                       kModeWarning, 0);
        return false;
    }
    if (id.nameID == -1)
        return true;
    for (const std::pair<int32_t, RenderTexture*>& t : m_Temporaries)
        if (t.first == id.nameID && t.second != nullptr)
        {
            texture = t.second;
            return true;
        }
    texture = nullptr;
    LogMessageOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                FastPropertyName::GetName(id.nameID), m_Name.c_str(), label)
                       .c_str(),
                   kModeWarning, 0);
    return false;
}

void RenderingCommandBuffer::Execute(RenderLoopContext* context)
{
    if (m_Commands.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard matrices(device);
    RenderSurfaceSetup saved;
    saved.colorCount = std::min(device.GetActiveRenderTargetCount(), int(kMaxSupportedRenderTargets));
    for (int i = 0; i < saved.colorCount; ++i)
        saved.color[i] = device.GetActiveRenderColorSurface(i);
    saved.depth = device.GetActiveRenderDepthSurface();
    saved.cubeFace = device.GetCurrentCubeFace();
    // The render texture behind the first saved surface, when the active one is it.
    RenderTexture* savedTextures[kMaxSupportedRenderTargets] = {};
    if (RenderTexture* active = RenderTexture::GetActive(); active != nullptr && active->GetColorSurface() == saved.color[0])
        savedTextures[0] = active;
    bool targetsChanged = false;
    int previous = 15;

    CommandReader reader{m_Commands.data(), m_Commands.size()};
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    bool stop = false;
    // A malformed command ends the run: what follows it cannot be found.
    auto malformed = [&](int command) {
        LogMessageOnce(FormatString("Malformed RenderingCommandBuffer command: %d (previous command: %d) in %s", command, previous,
                                    m_Name.c_str())
                           .c_str(),
                       256, 0);
        stop = true;
    };
    auto need = [&](int command, size_t bytes) {
        if (reader.Has(bytes))
            return true;
        malformed(command);
        return false;
    };
    auto needBlock = [&](int command, std::optional<MaterialPropertyBlock>& block) {
        if (reader.GetPropertyBlock(block))
            return true;
        malformed(command);
        return false;
    };
    while (!stop)
    {
        reader.Align(4);
        if (!reader.Has(4))
            break;
        const int command = reader.Get<int32_t>();
        switch (command)
        {
        case kCommandDrawRenderer:
        {
            if (!need(command, 12))
                break;
            BaseRenderer* renderer = ResolvedRenderer(reader.Get<int32_t>());
            Material* material = Resolved<Material>(reader.Get<int32_t>());
            const int subMesh = reader.Get<int16_t>();
            const int pass = reader.Get<int16_t>();
            if (renderer == nullptr)
                break;
            DrawPasses(material, pass, "DrawRenderer", nullptr, [&](const Quillon::ChannelAssigns& channels) {
                const TransformInfo& info = renderer->GetTransformInfo();
                ApplyNodeWorldMatrix(device, info.worldMatrix, info.transformType);
                renderer->Render(subMesh, channels);
            });
            break;
        }
        case kCommandDrawMesh:
        {
            if (!need(command, 84))
                break;
            const Matrix4x4f matrix = reader.GetMatrix();
            Mesh* mesh = Resolved<Mesh>(reader.Get<int32_t>());
            Material* material = Resolved<Material>(reader.Get<int32_t>());
            const int subMesh = reader.Get<int16_t>();
            const int pass = reader.Get<int16_t>();
            std::optional<MaterialPropertyBlock> block;
            if (!needBlock(command, block))
                break;
            if (mesh == nullptr)
                break;
            DrawPasses(material, pass, "DrawMesh", block ? &*block : nullptr, [&](const Quillon::ChannelAssigns& channels) {
                ApplyNodeWorldMatrix(device, matrix, 1);
                DrawUtil::DrawMeshRaw(channels, *mesh, subMesh);
            });
            break;
        }
        case kCommandSetRenderTarget:
        {
            if (!need(command, 20))
                break;
            const RenderTargetIdentifier id = reader.GetIdentifier();
            const int32_t mipLevel = reader.Get<int32_t>();
            const int32_t cubeFace = reader.Get<int32_t>();
            RenderTexture* texture = Resolved<RenderTexture>(id.texture);
            if (!Resolve(id, "SetRenderTarget", texture, context))
                break;
            RenderTexture::SetActive(texture, mipLevel, cubeFace, 0);
            targetsChanged = true;
            break;
        }
        case kCommandSetRenderTargetMulti:
        {
            if (!need(command, 120))
                break;
            const uint32_t count = reader.Get<uint32_t>();
            if (count > uint32_t(kMaxColorTargets))
            {
                malformed(command);
                break;
            }
            RenderTargetIdentifier colors[kMaxColorTargets];
            for (RenderTargetIdentifier& c : colors)
                c.texture = reader.Get<int32_t>();
            for (RenderTargetIdentifier& c : colors)
                c.builtin = reader.Get<int32_t>();
            for (RenderTargetIdentifier& c : colors)
                c.nameID = reader.Get<int32_t>();
            const RenderTargetIdentifier depthID = reader.GetIdentifier();
            const int32_t mipLevel = reader.Get<int32_t>();
            const int32_t cubeFace = reader.Get<int32_t>();
            // Nothing changes unless every identifier resolves.
            RenderTexture* textures[kMaxColorTargets] = {};
            RenderSurfaceHandle surfaces[kMaxColorTargets] = {};
            bool resolved = true;
            for (uint32_t i = 0; i < count && resolved; ++i)
            {
                textures[i] = Resolved<RenderTexture>(colors[i].texture);
                resolved = Resolve(colors[i], "SetRenderTarget color buffer", textures[i], context);
                textures[i] = RenderTexture::PrepareForActivation(textures[i]);
                surfaces[i] = textures[i] != nullptr ? textures[i]->GetColorSurface() : device.GetBackBufferColorSurface();
            }
            RenderTexture* depthTexture = Resolved<RenderTexture>(depthID.texture);
            if (!resolved || !Resolve(depthID, "SetRenderTarget depth buffer", depthTexture, context))
                break;
            depthTexture = RenderTexture::PrepareForActivation(depthTexture);
            RenderSurfaceHandle depth = depthTexture != nullptr ? depthTexture->GetDepthSurface() : device.GetBackBufferDepthSurface();
            RenderTexture::SetActiveSurfaces(int(count), surfaces, depth, textures, mipLevel, cubeFace, 0);
            targetsChanged = true;
            break;
        }
        case kCommandBlit:
        {
            if (!need(command, 32))
                break;
            const RenderTargetIdentifier sourceID = reader.GetIdentifier();
            const RenderTargetIdentifier destinationID = reader.GetIdentifier();
            Material* material = Resolved<Material>(reader.Get<int32_t>());
            const int pass = reader.Get<int16_t>();
            reader.offset += 2;
            RenderTexture* sourceTexture = Resolved<RenderTexture>(sourceID.texture);
            RenderTexture* destination = Resolved<RenderTexture>(destinationID.texture);
            if (!Resolve(sourceID, "Blit source", sourceTexture, context) ||
                !Resolve(destinationID, "Blit destination", destination, context))
                break;
            Texture* source = sourceTexture != nullptr ? sourceTexture : Resolved<Texture>(sourceID.texture);
            if (material != nullptr)
                ImageFilterBlit(source, destination, material, pass, true, -1);
            else
                ImageFilterBlitCopy(source, destination);
            targetsChanged = true;
            break;
        }
        case kCommandDrawProcedural:
        case kCommandDrawProceduralIndirect:
        {
            if (!need(command, 92))
                break;
            const Matrix4x4f matrix = reader.GetMatrix();
            Material* material = Resolved<Material>(reader.Get<int32_t>());
            const int pass = reader.Get<int32_t>();
            const GfxPrimitiveType topology = GfxPrimitiveType(reader.Get<int32_t>());
            const int32_t countOrBuffer = reader.Get<int32_t>();
            const int32_t instancesOrOffset = reader.Get<int32_t>();
            std::optional<MaterialPropertyBlock> block;
            if (!needBlock(command, block))
                break;
            const bool indirect = command == kCommandDrawProceduralIndirect;
            DrawPasses(material, pass, indirect ? "DrawProceduralIndirect" : "DrawProcedural", block ? &*block : nullptr,
                       [&](const Quillon::ChannelAssigns&) {
                           ApplyNodeWorldMatrix(device, matrix, 1);
                           if (indirect)
                               DrawUtil::DrawProceduralIndirect(topology, ComputeBufferID(countOrBuffer), instancesOrOffset);
                           else
                               DrawUtil::DrawProcedural(topology, countOrBuffer, instancesOrOffset);
                       });
            break;
        }
        case kCommandClearTarget:
        {
            if (!need(command, 28))
                break;
            const float r = reader.Get<float>(), g = reader.Get<float>(), b = reader.Get<float>(), a = reader.Get<float>();
            const uint32_t flags = reader.Get<uint32_t>();
            const float depth = reader.Get<float>();
            const uint32_t stencil = reader.Get<uint32_t>();
            device.Clear(flags & 7, ColorRGBAf(r, g, b, a), depth, int(stencil));
            break;
        }
        case kCommandAcquireTempTexture:
        {
            if (!need(command, 32))
                break;
            int32_t v[8];
            for (int32_t& x : v)
                x = reader.Get<int32_t>();
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            RenderTexture* texture = pool != nullptr ? pool->Get(v[1], v[2], v[4], v[3], 0, v[6], v[7]) : nullptr;
            if (texture != nullptr)
            {
                BindGlobalTexture(v[0], texture);
                m_Temporaries.emplace_back(v[0], texture);
            }
            break;
        }
        case kCommandReleaseTempTexture:
        {
            if (!need(command, 4))
                break;
            const int32_t name = reader.Get<int32_t>();
            for (size_t i = 0; i < m_Temporaries.size(); ++i)
                if (m_Temporaries[i].first == name)
                {
                    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                        pool->Release(m_Temporaries[i].second);
                    m_Temporaries[i] = m_Temporaries.back();
                    m_Temporaries.pop_back();
                    break;
                }
            break;
        }
        case kCommandSetGlobalFloat:
        case kCommandSetGlobalVector:
        case kCommandSetGlobalMatrix:
        {
            const size_t bytes = command == kCommandSetGlobalFloat ? 8 : command == kCommandSetGlobalVector ? 20 : 68;
            if (!need(command, bytes))
                break;
            const int32_t name = reader.Get<int32_t>();
            float values[16];
            std::memcpy(values, reader.data + reader.offset, bytes - 4);
            reader.offset += bytes - 4;
            if (globals.sheet == nullptr)
                break;
            if (command == kCommandSetGlobalFloat)
                globals.sheet->SetFloat(name, values[0]);
            else if (command == kCommandSetGlobalVector)
                globals.sheet->SetVector(name, values);
            else
                globals.sheet->SetMatrix(name, values);
            break;
        }
        case kCommandSetGlobalTexture:
        {
            if (!need(command, 16))
                break;
            const int32_t name = reader.Get<int32_t>();
            const RenderTargetIdentifier id = reader.GetIdentifier();
            RenderTexture* texture = Resolved<RenderTexture>(id.texture);
            if (Resolve(id, "SetGlobalTexture", texture, context))
                BindGlobalTexture(name, texture);
            break;
        }
        case kCommandPluginCallback:
        {
            reader.Align(8);
            if (!need(command, 16))
                break;
            const uint64_t pointer = reader.Get<uint64_t>();
            const int32_t eventID = reader.Get<int32_t>();
            reader.offset += 4;
            RenderPluginCallback callback = reinterpret_cast<RenderPluginCallback>(uintptr_t(pointer));
            // Only callbacks registered through this process are called: the stream is data.
            if (IsRegisteredCallback(callback))
                device.IssuePluginEventAndCallback(callback, eventID);
            break;
        }
        default:
            LogMessageOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", command, previous,
                                        m_Name.c_str())
                               .c_str(),
                           256, 0);
            stop = true;
            break;
        }
        previous = command;
    }
    if (targetsChanged && saved.colorCount > 0 && saved.color[0] != nullptr)
        RenderTexture::SetActiveSurfaces(saved.colorCount, saved.color, saved.depth, savedTextures, 0, saved.cubeFace, 0);
}

void RenderingCommandBuffer::ReleaseTemporaries()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (const std::pair<int32_t, RenderTexture*>& t : m_Temporaries)
            pool->Release(t.second);
    m_Temporaries.clear();
}

// ---- Lists ----

namespace
{
// A buffer may change the list it is in while it runs: walk a copy that holds its own references.
void ExecuteEach(std::vector<RenderingCommandBuffer*> list, RenderLoopContext* context)
{
    for (RenderingCommandBuffer* buffer : list)
        buffer->Retain();
    for (RenderingCommandBuffer* buffer : list)
        buffer->Execute(context);
    for (RenderingCommandBuffer* buffer : list)
        buffer->Release();
}
} // namespace

void CameraCommandBuffers::Add(CameraEvent event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kCameraEventCount || buffer == nullptr)
        return;
    buffer->Retain();
    m_Lists[event].push_back(buffer);
}

void CameraCommandBuffers::Remove(CameraEvent event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    std::vector<RenderingCommandBuffer*>& list = m_Lists[event];
    for (auto it = list.begin(); it != list.end();)
    {
        if (*it == buffer)
        {
            (*it)->Release();
            it = list.erase(it);
        }
        else
            ++it;
    }
}

void CameraCommandBuffers::Execute(CameraEvent event, RenderLoopContext& context)
{
    ExecuteEach(m_Lists[event], &context);
}

void CameraCommandBuffers::ReleaseAllTemporaries()
{
    for (const std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaries();
}

void CameraCommandBuffers::RemoveAll()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
    {
        for (RenderingCommandBuffer* buffer : list)
            buffer->Release();
        list.clear();
    }
}

void AddLightCommandBuffer(Light& light, int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr || event < 0 || event >= kLightEventCount)
        return;
    buffer->Retain();
    light.GetCommandBuffers(event).push_back(buffer);
}

void RemoveLightCommandBuffer(Light& light, int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kLightEventCount)
        return;
    std::vector<RenderingCommandBuffer*>& list = light.GetCommandBuffers(event);
    for (size_t i = 0; i < list.size();)
        if (list[i] == buffer)
        {
            list.erase(list.begin() + std::ptrdiff_t(i));
            buffer->Release();
        }
        else
            ++i;
}

void ExecuteLightCommandBuffers(Light& light, int event, RenderLoopContext* context)
{
    if (event < 0 || event >= kLightEventCount)
        return;
    ExecuteEach(light.GetCommandBuffers(event), context);
}
