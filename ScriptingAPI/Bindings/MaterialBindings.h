#pragma once
// Shaders and materials as script code finds, creates and changes them.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Shader : public Object
{
    ZORVO_CLASS(Shader, Object)

    static Ref<Shader> Find(const Ref<System::String>& name);
    static int32_t PropertyToID(const Ref<System::String>& name);
};

class Material : public Object
{
    ZORVO_CLASS(Material, Object)

    // The engine object constructor, then a material for the shader, or a copy of another material.
    void Ctor(const Ref<Shader>& shader);
    void Ctor(const Ref<Material>& source);
    Ref<Shader> get_shader();
    void set_shader(const Ref<Shader>& value);
    Color get_color();
    void set_color(Color value);
    Ref<Object> get_mainTexture();
    void set_mainTexture(const Ref<Object>& value);
    Color GetColor(const Ref<System::String>& name);
    Color GetColor(int32_t id);
    void SetColor(const Ref<System::String>& name, Color value);
    void SetColor(int32_t id, Color value);
    // Textures travel as engine objects.
    Ref<Object> GetTexture(const Ref<System::String>& name);
    Ref<Object> GetTexture(int32_t id);
    void SetTexture(const Ref<System::String>& name, const Ref<Object>& texture);
    void SetTexture(int32_t id, const Ref<Object>& texture);
    void SetTextureScale(const Ref<System::String>& name, Vector2 scale);
    void SetFloat(const Ref<System::String>& name, float value);
    void SetFloat(int32_t id, float value);
    void SetInt(const Ref<System::String>& name, int32_t value);
    float GetFloat(const Ref<System::String>& name);
    float GetFloat(int32_t id);
    bool HasProperty(const Ref<System::String>& name);
    bool HasProperty(int32_t id);
    void set_renderQueue(int32_t value);
    void EnableKeyword(const Ref<System::String>& keyword);
    void DisableKeyword(const Ref<System::String>& keyword);
    Ref<System::Array<Ref<System::String>>> get_shaderKeywords();
};

void RegisterMaterialInternalCalls();
} // namespace ZorvoEngine
