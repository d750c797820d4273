#include "ScriptingAPI/Bindings/MaterialBindings.h"

#include <string>
#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

namespace
{
// The property names script colours and textures use when no name is given.
const char* const kMaterialMainColor = "_Color";
const char* const kMaterialMainTexture = "_MainTex";
} // namespace

ZORVO_DEFINE_ENGINE_CLASS(Shader)
{
}

ZORVO_DEFINE_ENGINE_CLASS(Material)
{
    ZORVO_METHOD(get_shader)
}

// ---- managed side ----

Ref<Shader> Shader::Find(const Ref<String>& name)
{
    return CheckedCast<Shader>(ZORVO_ICALL(Ref<Object>(String*), "ZorvoEngine.Shader::Find(System.String)")(name.Get()));
}
int32_t Shader::PropertyToID(const Ref<String>& name)
{
    return ZORVO_ICALL(int32_t(String*), "ZorvoEngine.Shader::PropertyToID(System.String)")(name.Get());
}

void Material::Ctor(const Ref<Shader>& shader)
{
    Object::Ctor();
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Material::Internal_CreateWithShader(ZorvoEngine.Material,ZorvoEngine.Shader)")(
        this, shader.Get());
}
void Material::Ctor(const Ref<Material>& source)
{
    Object::Ctor();
    ZORVO_ICALL(void(Object*, Object*),
                "ZorvoEngine.Material::Internal_CreateWithMaterial(ZorvoEngine.Material,ZorvoEngine.Material)")(this, source.Get());
}
Ref<Shader> Material::get_shader()
{
    return CheckedCast<Shader>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Material::get_shader()")(this));
}
void Material::set_shader(const Ref<Shader>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Material::set_shader(ZorvoEngine.Shader)")(this, value.Get());
}
Color Material::get_color() { return GetColor(ScriptingStringNew(kMaterialMainColor)); }
void Material::set_color(Color value) { SetColor(ScriptingStringNew(kMaterialMainColor), value); }
Ref<Object> Material::get_mainTexture() { return GetTexture(ScriptingStringNew(kMaterialMainTexture)); }
void Material::set_mainTexture(const Ref<Object>& value) { SetTexture(ScriptingStringNew(kMaterialMainTexture), value); }
Color Material::GetColor(const Ref<String>& name) { return GetColor(Shader::PropertyToID(name)); }
Color Material::GetColor(int32_t id)
{
    return ZORVO_ICALL(Color(Object*, int32_t), "ZorvoEngine.Material::GetColor(System.Int32)")(this, id);
}
void Material::SetColor(const Ref<String>& name, Color value) { SetColor(Shader::PropertyToID(name), value); }
void Material::SetColor(int32_t id, Color value)
{
    ZORVO_ICALL(void(Object*, int32_t, const Color*),
                "ZorvoEngine.Material::INTERNAL_CALL_SetColor(ZorvoEngine.Material,System.Int32,ZorvoEngine.Color&)")(this, id, &value);
}
Ref<Object> Material::GetTexture(const Ref<String>& name) { return GetTexture(Shader::PropertyToID(name)); }
Ref<Object> Material::GetTexture(int32_t id)
{
    return ZORVO_ICALL(Ref<Object>(Object*, int32_t), "ZorvoEngine.Material::GetTexture(System.Int32)")(this, id);
}
void Material::SetTexture(const Ref<String>& name, const Ref<Object>& texture) { SetTexture(Shader::PropertyToID(name), texture); }
void Material::SetTexture(int32_t id, const Ref<Object>& texture)
{
    ZORVO_ICALL(void(Object*, int32_t, Object*), "ZorvoEngine.Material::SetTexture(System.Int32,ZorvoEngine.Texture)")(
        this, id, texture.Get());
}
void Material::SetTextureScale(const Ref<String>& name, Vector2 scale)
{
    ZORVO_ICALL(void(Object*, String*, const Vector2*),
                "ZorvoEngine.Material::INTERNAL_CALL_SetTextureScale(ZorvoEngine.Material,System.String,ZorvoEngine.Vector2&)")(
        this, name.Get(), &scale);
}
void Material::SetFloat(const Ref<String>& name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void Material::SetFloat(int32_t id, float value)
{
    ZORVO_ICALL(void(Object*, int32_t, float), "ZorvoEngine.Material::SetFloat(System.Int32,System.Single)")(this, id, value);
}
void Material::SetInt(const Ref<String>& name, int32_t value) { SetFloat(name, float(value)); }
float Material::GetFloat(const Ref<String>& name) { return GetFloat(Shader::PropertyToID(name)); }
float Material::GetFloat(int32_t id)
{
    return ZORVO_ICALL(float(Object*, int32_t), "ZorvoEngine.Material::GetFloat(System.Int32)")(this, id);
}
bool Material::HasProperty(const Ref<String>& name) { return HasProperty(Shader::PropertyToID(name)); }
bool Material::HasProperty(int32_t id)
{
    return ZORVO_ICALL(bool(Object*, int32_t), "ZorvoEngine.Material::HasProperty(System.Int32)")(this, id);
}
void Material::set_renderQueue(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Material::set_renderQueue(System.Int32)")(this, value);
}
void Material::EnableKeyword(const Ref<String>& keyword)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Material::EnableKeyword(System.String)")(this, keyword.Get());
}
void Material::DisableKeyword(const Ref<String>& keyword)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Material::DisableKeyword(System.String)")(this, keyword.Get());
}
Ref<Array<Ref<String>>> Material::get_shaderKeywords()
{
    return ZORVO_ICALL(Ref<Array<Ref<String>>>(Object*), "ZorvoEngine.Material::get_shaderKeywords()")(this);
}

// ---- native side ----

namespace
{
::Material& MaterialOf(Object* self) { return *ScriptingNativeOrThrow<::Material>(self); }

Ref<Object> MaterialBindingWrapper(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

template<class T>
T* MaterialBindingNativeOrNull(Object* wrapper)
{
    return wrapper != nullptr ? dynamic_object_cast<T>(static_cast<::Object*>(GetCachedNativePointer(wrapper))) : nullptr;
}

void MaterialBindingAttach(Object* wrapper, ::Material* material)
{
    if (material == nullptr || wrapper == nullptr)
        return;
    SetManagedInstanceID(wrapper, material->GetInstanceID());
    SetCachedNativePointer(wrapper, material);
    material->SetCachedScriptingObject(wrapper);
}

Ref<Object> Shader_Find(String* name)
{
    if (name == nullptr)
        return Ref<Object>();
    const std::string text = ScriptingStringToUtf8(name);
    ::Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(text);
    if (shader == nullptr)
    {
        std::vector<::Object*> shaders;
        FindObjectsOfType(ClassID_Shader, shaders, false);
        for (::Object* object : shaders)
            if (text == object->GetName())
            {
                shader = static_cast<::Shader*>(object);
                break;
            }
    }
    return MaterialBindingWrapper(shader);
}
int32_t Shader_PropertyToID(String* name)
{
    return name != nullptr ? PropertyNameToIndex(ScriptingStringToUtf8(name).c_str()) : -1;
}

void Material_Internal_CreateWithShader(Object* self, Object* shader)
{
    MaterialBindingAttach(self, ::Material::CreateFromShader(MaterialBindingNativeOrNull<::Shader>(shader), 0));
}
void Material_Internal_CreateWithMaterial(Object* self, Object* source)
{
    ::Material* from = MaterialBindingNativeOrNull<::Material>(source);
    if (from == nullptr)
        ScriptingNativeOrThrow<::Material>(source);
    MaterialBindingAttach(self, ::Material::CreateFromMaterial(from, 0));
}
Ref<Object> Material_get_shader(Object* self) { return MaterialBindingWrapper(MaterialOf(self).GetShader()); }
void Material_set_shader(Object* self, Object* shader) { MaterialOf(self).SetShader(MaterialBindingNativeOrNull<::Shader>(shader)); }
Color Material_GetColor(Object* self, int32_t id)
{
    float c[4];
    MaterialOf(self).GetColor(id, c);
    return Color{c[0], c[1], c[2], c[3]};
}
void Material_INTERNAL_CALL_SetColor(Object* self, int32_t id, const Color* value)
{
    const float c[4] = {value->r, value->g, value->b, value->a};
    MaterialOf(self).SetColor(id, c);
}
Ref<Object> Material_GetTexture(Object* self, int32_t id)
{
    const int texture = MaterialOf(self).GetTexture(id);
    return texture != 0 ? MaterialBindingWrapper(DerefInstanceID(texture)) : Ref<Object>();
}
void Material_SetTexture(Object* self, int32_t id, Object* texture)
{
    MaterialOf(self).SetTexture(id, texture != nullptr ? GetManagedInstanceID(texture) : 0);
}
void Material_INTERNAL_CALL_SetTextureScale(Object* self, String* name, const Vector2* scale)
{
    ::Material& material = MaterialOf(self);
    if (name != nullptr)
        material.SetTextureScale(PropertyNameToIndex(ScriptingStringToUtf8(name).c_str()), scale->x, scale->y);
}
void Material_SetFloat(Object* self, int32_t id, float value) { MaterialOf(self).SetFloat(id, value); }
float Material_GetFloat(Object* self, int32_t id) { return MaterialOf(self).GetFloat(id); }
bool Material_HasProperty(Object* self, int32_t id) { return MaterialOf(self).HasProperty(id); }
void Material_set_renderQueue(Object* self, int32_t value) { MaterialOf(self).SetCustomRenderQueue(value); }
void Material_EnableKeyword(Object* self, String* keyword)
{
    if (keyword != nullptr)
        MaterialOf(self).EnableKeyword(ScriptingStringToUtf8(keyword).c_str());
}
void Material_DisableKeyword(Object* self, String* keyword)
{
    if (keyword != nullptr)
        MaterialOf(self).DisableKeyword(ScriptingStringToUtf8(keyword).c_str());
}
Ref<Array<Ref<String>>> Material_get_shaderKeywords(Object* self)
{
    const std::vector<std::string> names = MaterialOf(self).GetShaderKeywordNames();
    Ref<Array<Ref<String>>> array = Array<Ref<String>>::New(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*array)[int32_t(i)] = ScriptingStringNew(names[i].c_str());
    return array;
}
} // namespace

void RegisterMaterialInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Shader::Find", &Shader_Find);
    RegisterTypedInternalCall("ZorvoEngine.Shader::PropertyToID", &Shader_PropertyToID);
    RegisterTypedInternalCall("ZorvoEngine.Material::Internal_CreateWithShader", &Material_Internal_CreateWithShader);
    RegisterTypedInternalCall("ZorvoEngine.Material::Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial);
    RegisterTypedInternalCall("ZorvoEngine.Material::get_shader", &Material_get_shader);
    RegisterTypedInternalCall("ZorvoEngine.Material::set_shader", &Material_set_shader);
    RegisterTypedInternalCall("ZorvoEngine.Material::GetColor", &Material_GetColor);
    RegisterTypedInternalCall("ZorvoEngine.Material::INTERNAL_CALL_SetColor", &Material_INTERNAL_CALL_SetColor);
    RegisterTypedInternalCall("ZorvoEngine.Material::GetTexture", &Material_GetTexture);
    RegisterTypedInternalCall("ZorvoEngine.Material::SetTexture", &Material_SetTexture);
    RegisterTypedInternalCall("ZorvoEngine.Material::INTERNAL_CALL_SetTextureScale", &Material_INTERNAL_CALL_SetTextureScale);
    RegisterTypedInternalCall("ZorvoEngine.Material::SetFloat", &Material_SetFloat);
    RegisterTypedInternalCall("ZorvoEngine.Material::GetFloat", &Material_GetFloat);
    RegisterTypedInternalCall("ZorvoEngine.Material::HasProperty", &Material_HasProperty);
    RegisterTypedInternalCall("ZorvoEngine.Material::set_renderQueue", &Material_set_renderQueue);
    RegisterTypedInternalCall("ZorvoEngine.Material::EnableKeyword", &Material_EnableKeyword);
    RegisterTypedInternalCall("ZorvoEngine.Material::DisableKeyword", &Material_DisableKeyword);
    RegisterTypedInternalCall("ZorvoEngine.Material::get_shaderKeywords", &Material_get_shaderKeywords);
}
} // namespace ZorvoEngine
