#include "Runtime/Camera/InternalShaders.h"

#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

Shader* FindInternalShader(const char* shaderName, const char* resourceName)
{
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        if (Shader* shader = mapper->FindShader(shaderName))
            return shader;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resourceName == nullptr || !resources.IsFullySetUp())
        return nullptr;
    return dynamic_object_cast<Shader>(resources.GetResource(ClassID_Shader, resourceName));
}

Material* GetInternalMaterial(const char* shaderName, const char* resourceName, PPtr<Material>& kept)
{
    if (Material* material = kept)
    {
        if (material->GetShader() != nullptr)
            return material;
        // Its shader went with the unloaded resources: the material is remade from the current one.
        DeleteObject(material);
        kept = PPtr<Material>();
    }
    Shader* shader = FindInternalShader(shaderName, resourceName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateFromShader(shader, 61);
    kept = PPtr<Material>(material);
    return material;
}
