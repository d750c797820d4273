#include "Runtime/ShaderBridge/GfxShaderDevice.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderDevice.h"

namespace
{
// While a device client records a display list, the stage whose value buffer is being prepared:
// each value taken from a property is reported to the client, which refreshes it when the list is
// played again.
struct GfxShaderPatchRecorder
{
    GfxDeviceClient* client = nullptr;
    int stage = 0;
    const uint8_t* base = nullptr;
};
thread_local GfxShaderPatchRecorder tGfxShaderPatchRecorder;

void GfxShaderReportPatch(int kind, int32_t cachedOffset, int32_t name, const uint8_t* at, int32_t extra0 = 0,
                          int32_t extra1 = 0)
{
    const GfxShaderPatchRecorder& r = tGfxShaderPatchRecorder;
    if (r.client != nullptr)
        r.client->RecordValuePatch(r.stage, kind, cachedOffset, name, uint32_t(at - r.base), extra0, extra1);
}

class GfxShaderProgram : public Quillon::ShaderGpuProgram
{
public:
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput output;
    std::string name;

    bool IsSupported() const override { return program != nullptr && program->IsSupported(); }
    int GetProgramType() const override { return program != nullptr ? program->m_ProgramKind : 0; }
    int GetValueBufferSize() const override
    {
        return output.GetParams() != nullptr ? output.GetParams()->GetValueBufferSize() : 0;
    }

    // The value buffer the device reads: each vector 16 bytes, each matrix a 4-byte size and 64
    // bytes, then one texture binding per texture parameter.
    void PrepareValues(const Quillon::PropertySheet* material, const Quillon::GlobalShaderProperties& globals,
                       uint8_t* out) const override
    {
        const GpuProgramParameters* params = output.GetParams();
        if (params == nullptr || out == nullptr)
            return;
        auto writeList = [&](const std::vector<GpuProgramParameters::ValueParameter>& list) {
            for (const GpuProgramParameters::ValueParameter& v : list)
            {
                if (v.isMatrix || v.arraySize != 1)
                {
                    const int32_t n = 16;
                    std::memcpy(out, &n, 4);
                    const float* m = Quillon::GetMatrixProperty(material, globals, v.name);
                    if (m != nullptr)
                        std::memcpy(out + 4, m, 64);
                    if (v.isMatrix && v.arraySize == 1 && v.rows == 4 && v.columns == 4)
                        GfxShaderReportPatch(kDisplayListPatchMatrix, -1, v.name, out + 4);
                    out += 68;
                    continue;
                }
                float value[4] = {};
                if (v.columns == 1)
                    value[0] = Quillon::GetFloatProperty(material, globals, v.name);
                else if (const float* vec = Quillon::GetVectorProperty(material, globals, v.name))
                    std::memcpy(value, vec, 16);
                std::memcpy(out, value, 16);
                GfxShaderReportPatch(v.columns == 1 ? kDisplayListPatchFloat : kDisplayListPatchVector, -1, v.name, out);
                out += 16;
            }
        };
        writeList(params->GetValueParams());
        for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
            writeList(cb.values);
        for (const GpuProgramParameters::TextureParameter& t : params->GetTextureParams())
        {
            GfxTextureParam binding;
            binding.textureUnit = t.unit;
            binding.samplerIndex = t.sampler;
            const Quillon::TexEnv* env = Quillon::GetTextureProperty(material, globals, t.name, t.dimension);
            if (env != nullptr)
                binding.textureID = TextureID(env->textureID);
            std::memcpy(out, &binding, sizeof(binding));
            if (tGfxShaderPatchRecorder.client != nullptr)
            {
                // Textures are refreshed only from the material's own slot; one found nowhere means
                // the recording cannot stand for later calls.
                const int slot = material != nullptr ? material->FindTexture(t.name) : -1;
                if (env == nullptr)
                    tGfxShaderPatchRecorder.client->MarkRecordingFailed();
                else if (slot >= 0)
                    GfxShaderReportPatch(kDisplayListPatchTexture, slot, t.name, out, t.unit, t.sampler);
            }
            out += sizeof(binding);
        }
    }

    void MarkUnsupported() override
    {
        if (program != nullptr)
            program->m_NotSupported = true;
    }

    void TakeDeclaredParameters(const Quillon::SubProgram& source) override
    {
        // Only Metal programs (kind 2) come without reflection; other devices always report theirs.
        constexpr int32_t kMetalProgramKind = 2;
        if (program == nullptr || program->m_ProgramKind != kMetalProgramKind || output.GetParams() != nullptr)
            return;
        GpuProgramParameters& params = output.CreateParams();
        auto addValues = [&](const std::vector<Quillon::ParserBinding>& vectors,
                             const std::vector<Quillon::ParserBinding>& matrices, int constantBuffer) {
            for (const Quillon::ParserBinding& v : vectors)
                params.AddVectorParam(PropertyNameToIndex(v.name.c_str()), v.index, v.type, std::clamp(v.count, 1, 4),
                                      constantBuffer, nullptr);
            for (const Quillon::ParserBinding& m : matrices)
                params.AddMatrixParam(PropertyNameToIndex(m.name.c_str()), m.index, m.type, std::clamp(m.count, 1, 4), 4,
                                      constantBuffer, nullptr);
        };
        for (const Quillon::ParserConstantBuffer& cb : source.constantBuffers)
            addValues(cb.vectors, cb.matrices, params.AddConstantBuffer(PropertyNameToIndex(cb.name.c_str()), cb.size));
        addValues(source.vectors, source.matrices, GpuProgramParameters::kLooseBuffer);
        for (const Quillon::ParserBinding& t : source.textures)
            params.AddTextureParam(PropertyNameToIndex(t.name.c_str()), t.index, t.count, t.dim, nullptr);
        params.MakeReady();
    }

    bool CopyParametersTo(Quillon::SubProgram& target) const override
    {
        const GpuProgramParameters* params = output.GetParams();
        if (params == nullptr)
            return false;
        auto nameOf = [](int32_t id) {
            const char* text = FastPropertyName::GetName(id);
            return std::string(text != nullptr ? text : "");
        };
        auto binding = [&](const GpuProgramParameters::ValueParameter& v) {
            Quillon::ParserBinding b;
            b.name = nameOf(v.name);
            b.type = v.type;
            b.index = v.index;
            b.count = v.isMatrix ? v.rows : v.columns;
            return b;
        };
        target.vectors.clear();
        target.matrices.clear();
        for (const GpuProgramParameters::ValueParameter& v : params->GetValueParams())
            (v.isMatrix ? target.matrices : target.vectors).push_back(binding(v));
        target.constantBuffers.clear();
        for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
        {
            Quillon::ParserConstantBuffer copy;
            copy.name = nameOf(cb.name);
            copy.size = cb.size;
            for (const GpuProgramParameters::ValueParameter& v : cb.values)
                (v.isMatrix ? copy.matrices : copy.vectors).push_back(binding(v));
            target.constantBuffers.push_back(std::move(copy));
        }
        target.textures.clear();
        for (const GpuProgramParameters::TextureParameter& t : params->GetTextureParams())
        {
            Quillon::ParserBinding b;
            b.name = nameOf(t.name);
            b.index = t.unit;
            b.count = t.sampler;
            b.dim = t.dimension;
            target.textures.push_back(std::move(b));
        }
        target.buffers.clear();
        for (const GpuProgramParameters::BufferParameter& b : params->GetBufferParams())
            target.buffers.emplace_back(nameOf(b.name), b.index);
        if (const Quillon::ChannelAssigns* channels = output.GetChannelAssigns())
        {
            Quillon::ParserChannelAssigns copy;
            for (int t = 0; t < Quillon::ChannelAssigns::kTargetSlotCount; ++t)
                if (channels->GetSourceForTarget(t) >= 0)
                    copy.Bind(channels->GetSourceForTarget(t), t, false, nullptr);
            target.channels = copy;
        }
        // The pass's list of the properties its programs read, with their value bytes.
        if (Quillon::PassParameterList* list = target.GetPassParameters())
        {
            for (const GpuProgramParameters::ValueParameter& v : params->GetValueParams())
                if (IsRegisteredPropertyName(v.name))
                    list->Add(v.name, v.isMatrix ? 68 : 16);
            for (const GpuProgramParameters::TextureParameter& t : params->GetTextureParams())
                if (IsRegisteredPropertyName(t.name))
                    list->Add(t.name, 12);
        }
        return true;
    }
};

int PropertyIDOfName(const char* name)
{
    return PropertyNameToIndex(name);
}

StoredPropertyName ComputeNameOf(const std::string& text)
{
    StoredPropertyName name;
    name.index = PropertyNameToIndex(text.c_str());
    return name;
}

// Fills a kernel's resource lists from what its program declares. Loaded lists that were resolved
// before keep their entries and take the program's bindings.
void ResolveComputeKernel(const ComputeProgramReflection& r, ComputeShaderKernel& kernel,
                          std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& looseParams,
                          bool resolved)
{
    if (!resolved)
    {
        kernel.textures.clear();
        kernel.builtinSamplers.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
    }
    kernel.cbs.clear();
    for (const ComputeProgramReflection::Value& u : r.uniforms)
    {
        ComputeShaderParam p;
        p.name = ComputeNameOf(u.name);
        p.type = u.type;
        p.offset = u.location;
        p.arraySize = u.arraySize;
        p.rowCount = u.rows;
        p.colCount = u.columns;
        looseParams.push_back(p);
    }
    for (const ComputeProgramReflection::ConstantBuffer& cb : r.constantBuffers)
    {
        const StoredPropertyName name = ComputeNameOf(cb.name);
        auto found = std::find_if(constantBuffers.begin(), constantBuffers.end(), [&](const ComputeShaderCB& e) {
            return e.name.index == name.index && e.byteSize == cb.size;
        });
        if (found == constantBuffers.end())
        {
            ComputeShaderCB entry;
            entry.name = name;
            entry.byteSize = cb.size;
            constantBuffers.push_back(entry);
            found = constantBuffers.end() - 1;
        }
        if (found->params.empty())
            for (const ComputeProgramReflection::Value& m : cb.members)
            {
                ComputeShaderParam p;
                p.name = ComputeNameOf(m.name);
                p.type = m.type;
                p.offset = m.location;
                p.arraySize = m.arraySize;
                p.rowCount = m.rows;
                p.colCount = m.columns;
                found->params.push_back(p);
            }
        ComputeShaderResource bind;
        bind.name = name;
        bind.bindPoint = cb.bindPoint;
        kernel.cbs.push_back(bind);
    }
    auto findNamed = [](std::vector<ComputeShaderResource>& list, int32_t index) -> ComputeShaderResource* {
        for (ComputeShaderResource& e : list)
            if (e.name.index == index)
                return &e;
        return nullptr;
    };
    for (const ComputeProgramReflection::Resource& b : r.storageBuffers)
    {
        const StoredPropertyName name = ComputeNameOf(b.name);
        if (!resolved)
        {
            ComputeShaderResource entry;
            entry.name = name;
            entry.bindPoint = b.binding;
            entry.counter.bindpoint = b.counterBinding;
            entry.counter.offset = b.counterOffset;
            kernel.inBuffers.push_back(entry);
            continue;
        }
        ComputeShaderResource* entry = findNamed(kernel.inBuffers, name.index);
        if (entry == nullptr)
            entry = findNamed(kernel.outBuffers, name.index);
        if (entry == nullptr)
            continue;
        entry->bindPoint = b.binding;
        if (b.counterBinding >= 0)
        {
            entry->counter.bindpoint = b.counterBinding;
            entry->counter.offset = b.counterOffset;
        }
    }
    if (!resolved)
    {
        for (const ComputeProgramReflection::Resource& s : r.samplers)
        {
            ComputeShaderResource entry;
            entry.name = ComputeNameOf(s.name);
            entry.bindPoint = s.binding;
            kernel.textures.push_back(entry);
            ComputeShaderBuiltinSampler none;
            none.sampler = 4;
            none.bindPoint = 0;
            kernel.builtinSamplers.push_back(none);
        }
    }
    else
    {
        // Textures the program does not sample any more are dropped with their sampler entry.
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            const int32_t generated = kernel.textures[i].generatedName.index;
            auto match = std::find_if(r.samplers.begin(), r.samplers.end(), [&](const ComputeProgramReflection::Resource& s) {
                return PropertyNameToIndex(s.name.c_str()) == generated;
            });
            if (match != r.samplers.end())
            {
                const int32_t unit = match->binding & 0xFFFF;
                kernel.textures[i].bindPoint = (kernel.textures[i].bindPoint & ~0xFFFF) | unit;
                if (i < kernel.builtinSamplers.size())
                    kernel.builtinSamplers[i].bindPoint = (kernel.builtinSamplers[i].bindPoint & ~0xFFFF) | unit;
                continue;
            }
            kernel.textures.erase(kernel.textures.begin() + std::ptrdiff_t(i));
            if (i < kernel.builtinSamplers.size())
                kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + std::ptrdiff_t(i));
        }
    }
    for (const ComputeProgramReflection::Resource& image : r.images)
    {
        const StoredPropertyName name = ComputeNameOf(image.name);
        if (!resolved)
        {
            ComputeShaderResource entry;
            entry.name = name;
            entry.bindPoint = image.binding;
            kernel.outBuffers.push_back(entry);
        }
        else if (ComputeShaderResource* entry = findNamed(kernel.outBuffers, name.index))
            entry->bindPoint = image.binding;
    }
}

class GfxShaderDevice final : public Quillon::ShaderDevice
{
public:
    int GetRenderer() const override
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr ? device->GetRenderer() : RendererNull;
    }

    const Quillon::ShaderDeviceCaps& GetCaps() const override
    {
        m_Caps.maxTexUnits = gGraphicsCaps.maxTexUnits;
        m_Caps.hasBlendAdvanced = gGraphicsCaps.gles.hasBlendAdvanced;
        // "DEFERRED" passes are kept when the device can draw the four G-buffer targets at once.
        m_Caps.hasDeferredShadingPath = gGraphicsCaps.maxMRTs >= 4;
        m_Caps.hasBlendLogicOps = false;
        return m_Caps;
    }

    const void* CreateBlendState(const Quillon::ShaderBlendDesc& d) override
    {
        GfxBlendState s;
        s.renderTargetWriteMask = d.writeMask;
        s.srcBlend = d.srcBlend;
        s.dstBlend = d.dstBlend;
        s.srcBlendAlpha = d.srcBlendAlpha;
        s.dstBlendAlpha = d.dstBlendAlpha;
        s.blendOp = d.blendOp;
        s.blendOpAlpha = d.blendOpAlpha;
        s.alphaToMask = d.alphaToMask;
        return GetGfxDevice().CreateBlendState(s);
    }
    const void* CreateDepthState(const Quillon::ShaderDepthDesc& d) override
    {
        GfxDepthState s;
        s.depthWrite = d.depthWrite;
        s.depthFunc = d.depthFunc;
        return GetGfxDevice().CreateDepthState(s);
    }
    const void* CreateStencilState(const Quillon::ShaderStencilDesc& d) override
    {
        GfxStencilState s;
        s.stencilEnable = d.enable;
        s.readMask = d.readMask;
        s.writeMask = d.writeMask;
        s.stencilFuncFront = d.funcFront;
        s.stencilPassOpFront = d.passFront;
        s.stencilFailOpFront = d.failFront;
        s.stencilZFailOpFront = d.zFailFront;
        s.stencilFuncBack = d.funcBack;
        s.stencilPassOpBack = d.passBack;
        s.stencilFailOpBack = d.failBack;
        s.stencilZFailOpBack = d.zFailBack;
        return GetGfxDevice().CreateStencilState(s);
    }
    const void* CreateRasterState(const Quillon::ShaderRasterDesc& d) override
    {
        GfxRasterState s;
        s.cullMode = d.cullMode;
        s.depthBias = d.depthBias;
        s.slopeScaledDepthBias = d.slopeScaledDepthBias;
        return GetGfxDevice().CreateRasterState(s);
    }
    void SetBlendState(const void* state) override { GetGfxDevice().SetBlendState(static_cast<const DeviceBlendState*>(state)); }
    void SetDepthState(const void* state) override { GetGfxDevice().SetDepthState(static_cast<const DeviceDepthState*>(state)); }
    void SetRasterState(const void* state) override { GetGfxDevice().SetRasterState(static_cast<const DeviceRasterState*>(state)); }
    void SetStencilState(const void* state, int ref) override
    {
        GetGfxDevice().SetStencilState(static_cast<const DeviceStencilState*>(state), ref);
    }
    void SetStencilRefBits(int bits) override { GetGfxDevice().SetStencilRefBits(bits); }

    int ClassifyProgram(const std::string& text) const override
    {
        return IsGpuProgramUnsupported(text.c_str()) ? Quillon::kProgramForOtherRenderer : Quillon::kProgramUsable;
    }

    Quillon::ShaderGpuProgram* CreateGpuProgram(const std::string& text, const std::string& name) override
    {
        GfxShaderProgram* wrapper = ZORVO_NEW(GfxShaderProgram, kMemShader)();
        wrapper->name = name;
        wrapper->output.m_ShaderName = wrapper->name.c_str();
        wrapper->program = GetGfxDevice().CreateGpuProgram(text, wrapper->output);
        if (wrapper->program == nullptr)
        {
            ZORVO_DELETE(wrapper, kMemShader);
            return nullptr;
        }
        GetGfxDevice().SetGpuProgramName(wrapper->program, wrapper->name.c_str());
        return wrapper;
    }

    void RegisterConstantBuffer(int nameID, int size) override
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->RegisterConstantBuffer(nameID, size);
    }

    void DestroyGpuProgram(Quillon::ShaderGpuProgram* program) override
    {
        GfxShaderProgram* wrapper = static_cast<GfxShaderProgram*>(program);
        if (wrapper == nullptr)
            return;
        for (GfxShaderProgram*& bound : m_Bound)
            if (bound == wrapper)
                bound = nullptr;
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DestroyGpuProgram(wrapper->program);
        ZORVO_DELETE(wrapper, kMemShader);
    }

    void SetShaders(Quillon::ShaderGpuProgram* const programs[6], const Quillon::PropertySheet* material,
                    const Quillon::GlobalShaderProperties& globals) override
    {
        for (int stage = 0; stage < 6; ++stage)
            m_Bound[stage] = static_cast<GfxShaderProgram*>(programs[stage]);
        if (GetGfxDevicePtr() != nullptr)
            ApplyValues(material, globals);
    }

    void ApplyValues(const Quillon::PropertySheet* material, const Quillon::GlobalShaderProperties& globals)
    {
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* buffers[kShaderStageCount] = {};
        // A device client recording a display list takes note of where each value came from.
        GfxDeviceClient* recordingClient = dynamic_cast<GfxDeviceClient*>(GetGfxDevicePtr());
        if (recordingClient != nullptr && !recordingClient->IsRecordingList())
            recordingClient = nullptr;
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            GfxShaderProgram* wrapper = m_Bound[stage];
            if (wrapper == nullptr || wrapper->output.GetParams() == nullptr)
                continue;
            std::vector<uint8_t>& buffer = m_Buffers[stage];
            buffer.assign(size_t(wrapper->GetValueBufferSize()) + 16, 0);
            if (recordingClient != nullptr)
                tGfxShaderPatchRecorder = {recordingClient, stage, buffer.data()};
            wrapper->PrepareValues(material, globals, buffer.data());
            tGfxShaderPatchRecorder = {};
            programs[stage] = wrapper->program;
            params[stage] = wrapper->output.GetParams();
            buffers[stage] = buffer.data();
        }
        GfxDevice& device = GetGfxDevice();
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, params, buffers);
        else
            device.SetShadersMainThread(programs, params, buffers);
    }

    // ---- compute programs
    void* CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        if (device == nullptr || code == nullptr || size == 0 || size > size_t(INT32_MAX))
            return nullptr;
        return device->CreateComputeProgram(code, int(size));
    }

    void DestroyComputeProgram(void*& program) override
    {
        ComputeProgramHandle handle = static_cast<ComputeProgramHandle>(program);
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && handle != nullptr)
            device->DestroyComputeProgram(handle);
        program = nullptr;
    }

    void CreateComputeConstantBuffers(int count, const int32_t* sizes, void** handles) override
    {
        std::vector<ConstantBufferHandle> created(size_t(std::max(count, 0)), nullptr);
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && count > 0)
            device->CreateComputeConstantBuffers(count, sizes, created.data());
        for (int i = 0; i < count; ++i)
            handles[i] = created[size_t(i)];
    }

    void DestroyComputeConstantBuffers(int count, void** handles) override
    {
        std::vector<ConstantBufferHandle> buffers(size_t(std::max(count, 0)), nullptr);
        for (int i = 0; i < count; ++i)
            buffers[size_t(i)] = static_cast<ConstantBufferHandle>(handles[i]);
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && count > 0)
            device->DestroyComputeConstantBuffers(count, buffers.data());
        for (int i = 0; i < count; ++i)
            handles[i] = nullptr;
    }

    void ResolveComputeProgramResources(void* program, ComputeShaderKernel& kernel,
                                        std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& looseParams, bool resolved) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        ComputeProgramReflection reflection;
        // A device that cannot say what the program declares leaves the kernel's lists as loaded.
        if (device == nullptr || program == nullptr ||
            !device->ReflectComputeProgram(static_cast<ComputeProgramHandle>(program), reflection))
            return;
        ResolveComputeKernel(reflection, kernel, constantBuffers, looseParams, resolved);
    }

    const Quillon::ChannelAssigns* GetChannelAssigns() const
    {
        GfxShaderProgram* vertex = m_Bound[0] != nullptr ? m_Bound[0] : m_Bound[1];
        return vertex != nullptr ? vertex->output.GetChannelAssigns() : nullptr;
    }

private:
    mutable Quillon::ShaderDeviceCaps m_Caps;
    GfxShaderProgram* m_Bound[6] = {};
    std::vector<uint8_t> m_Buffers[kShaderStageCount];
};

GfxShaderDevice* gDevice = nullptr;

static_assert(sizeof(Vector4f) == 4 * sizeof(float) && sizeof(Matrix4x4f) == 16 * sizeof(float),
              "built-in values are shared as plain float arrays");
static_assert(int(BuiltinParamValues::kVectorCount) == int(Quillon::BuiltinParamValues::kVectorCount) &&
                  int(BuiltinParamValues::kMatrixCount) == int(Quillon::BuiltinParamValues::kMatrixCount),
              "the device and the shader runtime index the same built-in tables");

// The shader runtime's built-in vectors and matrices are the current device's.
void DeviceBuiltinValueStorage(float (*&vectors)[4], float (*&matrices)[16])
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    BuiltinParamValues& values = device->GetBuiltinParamValues();
    vectors = reinterpret_cast<float(*)[4]>(values.vectors);
    matrices = reinterpret_cast<float(*)[16]>(values.matrices);
}
}


// ---- Grab passes -------------------------------------------------------------------------------

namespace
{
// A texture the screen is copied into: a device colour surface with a texture id of its own,
// reused by later frames when it is free and of the same size and format.
struct GrabTextureGLES
{
    TextureID texture = 0;
    RenderSurfaceHandle color = nullptr;
    int width = 0, height = 0, format = 0;
    bool inUse = false;
};

std::vector<GrabTextureGLES> gGrabTextures;
// This frame's grab textures by name (-1 the shared one), as indices into gGrabTextures.
std::vector<std::pair<int32_t, size_t>> gGrabbed;
GrabPassCameraFunc gGrabCamera = nullptr;
int32_t gGrabTextureName = -1;

size_t TakeGrabTexture(GfxDevice& device, int width, int height, int format)
{
    for (size_t i = 0; i < gGrabTextures.size(); ++i)
    {
        GrabTextureGLES& t = gGrabTextures[i];
        if (!t.inUse && t.width == width && t.height == height && t.format == format)
        {
            t.inUse = true;
            return i;
        }
    }
    GrabTextureGLES t;
    t.texture = device.CreateTextureID();
    t.color = device.CreateRenderColorSurface(t.texture, width, height, 1, 1, kTexDim2D, format, 0);
    t.width = width;
    t.height = height;
    t.format = format;
    t.inUse = true;
    device.SetTextureName(t.texture, "GrabPass Temp");
    gGrabTextures.push_back(t);
    return gGrabTextures.size() - 1;
}

void ReleaseGrabbed(bool release)
{
    if (release)
        for (const auto& entry : gGrabbed)
            gGrabTextures[entry.second].inUse = false;
    gGrabbed.clear();
}

void DestroyGrabTextures()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (GrabTextureGLES& t : gGrabTextures)
        if (device != nullptr)
        {
            device->DestroyRenderSurface(t.color);
            device->DeleteTexture(t.texture);
        }
    gGrabTextures.clear();
    gGrabbed.clear();
}

void GrabScreen(int32_t name)
{
    GfxDevice* device = GetGfxDevicePtr();
    RectInt cameraRect;
    bool hdr = false;
    if (device == nullptr || gGrabCamera == nullptr || !gGrabCamera(cameraRect, hdr))
        return;
    if (gGrabTextureName == -1)
        gGrabTextureName = PropertyNameToIndex("_GrabTexture");
    // The size of the active render texture, else of the camera's pixel rectangle.
    RenderSurfaceHandle active = device->GetActiveRenderColorSurface(0);
    const bool intoTexture = active != nullptr && !active->backBuffer;
    const int width = intoTexture ? active->width : cameraRect.width;
    const int height = intoTexture ? active->height : cameraRect.height;
    if (width <= 0 || height <= 0)
        return;
    const int format = hdr ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat();

    size_t index = 0;
    auto named = std::find_if(gGrabbed.begin(), gGrabbed.end(), [&](const auto& e) { return e.first == name; });
    if (name != -1 && named != gGrabbed.end())
        index = named->second; // every grab pass of this name sees the frame's first copy
    else
    {
        if (name == -1 && named != gGrabbed.end())
        {
            gGrabTextures[named->second].inUse = false;
            gGrabbed.erase(named);
        }
        index = TakeGrabTexture(*device, width, height, format);
        gGrabbed.emplace_back(name, index);
        const GrabTextureGLES& t = gGrabTextures[index];
        if (t.color == nullptr)
            return;
        const RectInt rect = intoTexture ? RectInt{0, 0, width, height} : cameraRect;
        device->GrabIntoRenderTexture(t.color, nullptr, rect.x, rect.y, rect.width, rect.height);
    }
    const GrabTextureGLES& t = gGrabTextures[index];
    device->SetTextureParams(t.texture, kTexDim2D, 1, 1, 0, 0.0f, false, 0);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    Quillon::ShaderTextureInfo info;
    info.textureID = int32_t(t.texture);
    info.dimension = kTexDim2D;
    info.width = t.width;
    info.height = t.height;
    info.texelWidth = 1.0f / float(t.width);
    info.texelHeight = 1.0f / float(t.height);
    globals.sheet->SetTextureWithScaleAndOffset(name == -1 ? gGrabTextureName : name, &info, 1, 1, 0, 0);
}
}

void SetGrabPassCameraFunc(GrabPassCameraFunc func) { gGrabCamera = func; }

void InstallGfxShaderDevice()
{
    if (gDevice == nullptr)
        gDevice = ZORVO_NEW(GfxShaderDevice, kMemShader)();
    SetPropertyNameToIDFunc(PropertyIDOfName);
    Quillon::SetShaderDevice(gDevice);
    Quillon::SetBuiltinValueStorageFunc(DeviceBuiltinValueStorage);
    Quillon::SetGrabPassFuncs(GrabScreen, ReleaseGrabbed);
}

void RemoveGfxShaderDevice()
{
    if (gDevice == nullptr)
        return;
    Quillon::SetShaderDevice(nullptr);
    Quillon::SetGrabPassFuncs(nullptr, nullptr);
    DestroyGrabTextures();
    Quillon::SetBuiltinValueStorageFunc(nullptr);
    Quillon::GetBuiltinParamValues().UseStorage(nullptr, nullptr);
    SetPropertyNameToIDFunc(nullptr);
    ZORVO_DELETE(gDevice, kMemShader);
    gDevice = nullptr;
}

void ApplyGfxShaderValues(const Quillon::PropertySheet* material, const Quillon::GlobalShaderProperties& globals)
{
    if (gDevice != nullptr && GetGfxDevicePtr() != nullptr)
        gDevice->ApplyValues(material, globals);
}

const Quillon::ChannelAssigns* GetGfxShaderChannelAssigns()
{
    return gDevice != nullptr ? gDevice->GetChannelAssigns() : nullptr;
}
