#pragma once
// Reloading the engine's device resources after the device lost them (context loss on GL ES).

#include <cstdint>

enum GraphicsResourceReloadFlags : uint32_t
{
    kReloadRenderTextures = 1u << 0, // every render texture released (recreated on next use)
    kReloadShaders = 1u << 1,        // every shader rebuilt; the cameras' own materials forgotten
    kReloadTextures = 1u << 2,       // every texture unloaded from and uploaded again to the device
    kReloadAllGraphicsResources = 7u,
};

// In this order: textures (procedural ones excepted), shaders, render textures; each when its bit is set.
void ReloadGraphicsResources(uint32_t flags);

// How the shaders are rebuilt (the shader side installs it at start-up). Null: bit 1 does nothing.
typedef void (*ShaderReloadHook)();
void SetShaderReloadHook(ShaderReloadHook hook);
