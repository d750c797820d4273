#pragma once
// A texture property of a material property block holds the texture's id in its first value word;
// bound through a program's texture parameter, it goes to that parameter's unit and sampler.

#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/GpuProgram.h"

inline GfxTextureParam BlockTextureBinding(const GpuProgramParameters::TextureParameter& parameter, const uint32_t* value)
{
    GfxTextureParam binding;
    binding.textureUnit = parameter.unit;
    binding.samplerIndex = parameter.sampler;
    int32_t id;
    std::memcpy(&id, value, 4);
    binding.textureID = TextureID(id);
    return binding;
}
