#include "Runtime/Shaders/ShaderDevice.h"

#include <cstring>
#include <deque>

namespace Quillon
{
namespace
{
// Keeps one copy of every distinct descriptor, so equal descriptors share one state object.
template<class Desc>
const void* Intern(std::deque<Desc>& store, const Desc& desc)
{
    for (const Desc& d : store)
        if (std::memcmp(&d, &desc, sizeof(Desc)) == 0)
            return &d;
    store.push_back(desc);
    return &store.back();
}

class NullShaderDevice : public ShaderDevice
{
public:
    int GetRenderer() const override { return 4; }
    const ShaderDeviceCaps& GetCaps() const override { return m_Caps; }
    const void* CreateBlendState(const ShaderBlendDesc& d) override { return Intern(m_Blend, d); }
    const void* CreateDepthState(const ShaderDepthDesc& d) override { return Intern(m_Depth, d); }
    const void* CreateStencilState(const ShaderStencilDesc& d) override { return Intern(m_Stencil, d); }
    const void* CreateRasterState(const ShaderRasterDesc& d) override { return Intern(m_Raster, d); }
    void SetBlendState(const void*) override {}
    void SetDepthState(const void*) override {}
    void SetRasterState(const void*) override {}
    void SetStencilState(const void*, int) override {}
    void SetStencilRefBits(int) override {}
    ShaderGpuProgram* CreateGpuProgram(const std::string&, const std::string&) override { return new ShaderGpuProgram(); }
    void DestroyGpuProgram(ShaderGpuProgram* program) override { delete program; }
    void SetShaders(ShaderGpuProgram* const[6], const PropertySheet*, const GlobalShaderProperties&) override {}

private:
    ShaderDeviceCaps m_Caps;
    std::deque<ShaderBlendDesc> m_Blend;
    std::deque<ShaderDepthDesc> m_Depth;
    std::deque<ShaderStencilDesc> m_Stencil;
    std::deque<ShaderRasterDesc> m_Raster;
};

ShaderDevice* g_Device = nullptr;
}

ShaderDevice& GetShaderDevice()
{
    if (g_Device != nullptr)
        return *g_Device;
    static NullShaderDevice nullDevice;
    return nullDevice;
}

void SetShaderDevice(ShaderDevice* device)
{
    g_Device = device;
}
}
