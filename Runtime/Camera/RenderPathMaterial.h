#pragma once
// The material a built-in render path draws with, made from the shader the graphics settings name.

class Material;
struct BuiltinShaderSettings;

// Creates the slot's material from the settings' shader on first use (hidden, not saved) and re-points
// it when the settings name another shader. A shader whose active subshader has fewer passes than
// required is refused with an error and the slot keeps what it had; without a shader nothing changes.
Material* GetRenderPathMaterial(const BuiltinShaderSettings& settings, Material*& slot, int minimumPasses);
