#pragma once
// A shader device that takes every render state (each state object is the device itself) and sets
// shaders without drawing; the shader tests add the programs and calls they watch.

#include <string>

#include "Runtime/Shaders/ShaderDevice.h"

class AcceptingShaderDevice : public Quillon::ShaderDevice
{
public:
    Quillon::ShaderDeviceCaps caps;
    const Quillon::ShaderDeviceCaps& GetCaps() const override { return caps; }
    const void* CreateBlendState(const Quillon::ShaderBlendDesc&) override { return this; }
    const void* CreateDepthState(const Quillon::ShaderDepthDesc&) override { return this; }
    const void* CreateStencilState(const Quillon::ShaderStencilDesc&) override { return this; }
    const void* CreateRasterState(const Quillon::ShaderRasterDesc&) override { return this; }
    void SetBlendState(const void*) override {}
    void SetDepthState(const void*) override {}
    void SetRasterState(const void*) override {}
    void SetStencilState(const void*, int) override {}
    void SetStencilRefBits(int) override {}
    void SetShaders(Quillon::ShaderGpuProgram* const[6], const Quillon::PropertySheet*, const Quillon::GlobalShaderProperties&) override {}
};
