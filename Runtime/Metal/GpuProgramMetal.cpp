#include "Runtime/Metal/GpuProgramMetal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Metal/Metal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Metal/GfxDeviceMetal.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Bytes a value takes in the value buffer; matrices carry their float count in front.
size_t MtlpValueBytes(const uint8_t* at, const GpuProgramParameters::ValueParameter& v)
{
    if (!v.isMatrix && v.arraySize == 1)
        return 16;
    int32_t n = 0;
    std::memcpy(&n, at, 4);
    return 4 + size_t(std::max(n, 0)) * 4;
}

template<class T>
void MtlpStore(uint8_t* out, int index, T value)
{
    std::memcpy(out + size_t(index) * sizeof(T), &value, sizeof(T));
}

// n values converted to a parameter type: 0 floats, 2 bytes (1 when not 0), 3 halves, 4 16-bit
// integers (unsigned for matrices), other 32-bit integers; conversions truncate toward zero.
void MtlpWrite(uint8_t* out, const float* values, int n, int type, bool matrix)
{
    for (int i = 0; i < n; ++i)
    {
        const float v = values[i];
        switch (type)
        {
        case 0: MtlpStore<float>(out, i, v); break;
        case 2: MtlpStore<uint8_t>(out, i, v != 0.0f ? 1 : 0); break;
        case 3: MtlpStore<uint16_t>(out, i, GfxDeviceMetal::FloatToHalf(v)); break;
        case 4:
            if (matrix)
                MtlpStore<uint16_t>(out, i, uint16_t(std::trunc(std::clamp(v, 0.0f, 65535.0f))));
            else
                MtlpStore<int16_t>(out, i, int16_t(std::trunc(std::clamp(v, -32768.0f, 32767.0f))));
            break;
        default: MtlpStore<int32_t>(out, i, int32_t(std::trunc(std::clamp(v, -2147483648.0f, 2147483520.0f)))); break;
        }
    }
}

int MtlpTypeBytes(int type)
{
    return type == 2 ? 1 : type == 3 || type == 4 ? 2 : 4;
}
}

GpuProgramMetal::GpuProgramMetal(int stage) : m_Stage(stage == 1 ? 1 : 2)
{
    m_ProgramKind = kProgramKindMetal;
}

std::shared_ptr<mtl::Library> CompileMetalLibrary(mtl::Device& device, const std::string& source)
{
    std::shared_ptr<mtl::Error> error;
    std::shared_ptr<mtl::Library> library = device.NewLibraryWithSource(source, error);
    if (error)
    {
        const std::string& description = error->localizedDescription;
        ConsolePrintf("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                      error->localizedFailureReason.c_str());
        size_t start = 0;
        while (start < source.size())
        {
            size_t end = source.find('\n', start);
            if (end == std::string::npos)
                end = source.size();
            if (end > start)
            {
                const std::string line = source.substr(start, std::min<size_t>(end - start, 1023));
                ConsolePrintf("%s\n", line.c_str());
            }
            start = end + 1;
        }
    }
    return library;
}

GpuProgramMetal* GpuProgramMetal::Create(mtl::Device& device, const std::string& text)
{
    const bool vertex = text.compare(0, 8, "metal_vs") == 0;
    GpuProgramMetal* program = ZORVO_NEW(GpuProgramMetal, kMemGfxDevice)(vertex ? 1 : 2);
    const std::string source = text.size() > 8 ? text.substr(8) : std::string();
    // The library lives as long as the entry function needs it.
    if (std::shared_ptr<mtl::Library> library = CompileMetalLibrary(device, source))
    {
        program->m_EntryFunction = library->NewFunctionWithName("xlatMtlMain");
        if (!program->m_EntryFunction)
            ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", "xlatMtlMain");
    }
    if (!program->m_EntryFunction)
        program->m_NotSupported = true;
    return program;
}

void GpuProgramMetal::WriteParameters(GfxDeviceMetal& device, const GpuProgramParameters& params,
                                      const uint8_t* valueBuffer) const
{
    if (valueBuffer == nullptr)
        return;
    const uint8_t* p = valueBuffer;
    for (const GpuProgramParameters::ValueParameter& v : params.GetValueParams())
        p += MtlpValueBytes(p, v);
    uint8_t* area = device.ConstantRingStageAddress(m_Stage);
    const int32_t areaSize = device.GetConstantRing().stageSizes[m_Stage];
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    for (size_t b = 0; b < buffers.size(); ++b)
    {
        for (const GpuProgramParameters::ValueParameter& v : buffers[b].values)
        {
            const size_t bytes = MtlpValueBytes(p, v);
            if (b == 0 && area != nullptr && v.arraySize == 1)
            {
                const bool matrix = v.isMatrix != 0;
                float values[16] = {};
                int n = 0;
                if (matrix)
                {
                    int32_t count = 0;
                    std::memcpy(&count, p, 4);
                    if (count == 16)
                    {
                        std::memcpy(values, p + 4, 64);
                        n = 16;
                    }
                }
                else
                {
                    std::memcpy(values, p, 16);
                    n = std::clamp(int(v.columns), 1, 4);
                }
                const int32_t size = n * MtlpTypeBytes(v.type);
                if (n > 0 && v.index >= 0 && v.index + size <= areaSize)
                    MtlpWrite(area + v.index, values, n, v.type, matrix);
            }
            p += bytes;
        }
    }
    const int textures = int(params.GetTextureParams().size());
    if (textures > 0)
        device.SetTextures(m_Stage, textures, reinterpret_cast<const GfxTextureParam*>(p));
}
